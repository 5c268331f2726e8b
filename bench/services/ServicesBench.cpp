/*
 * Times writing a 4096-byte value through the key-value store and through a raw upsert, and
 * turning 4096 bytes into Base64 and back. Inputs are built before the timing loops, so their cost
 * stays out of the figures. The two write benchmarks use the same key and the same text, which
 * lets their results be set side by side.
 */
#include "BenchFolder.h"
#include "RawUpsert.h"

#include "platform/services/Base64.h"
#include "platform/services/SqliteKeyValueStore.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace Ostrel::Platform::Bench {
namespace {

std::string SaveLikeText(std::size_t size)
{
    // Base64-looking text, as a real save value is.
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // A fixed seed gives the same text on every run, so figures from different runs stay
    // comparable.
    std::mt19937 engine(1);
    std::string text(size, 'A');
    for (auto& c : text) {
        // 64 divides the engine's 2^32 values evenly, so no letter is favoured, and the index
        // stops at 63, short of the literal's closing null.
        c = alphabet[engine() % 64];
    }
    return text;
}

std::string RandomBytes(std::size_t size)
{
    std::mt19937 engine(2);
    std::string bytes(size, '\0');
    for (auto& byte : bytes) {
        byte = static_cast<char>(engine());
    }
    return bytes;
}

void BM_KvStoreSave(benchmark::State& state)
{
    BenchFolder folder;
    SqliteKeyValueStore store(folder.Path());
    const std::string text = SaveLikeText(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        store.SetString("saveKey", text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_KvStoreSave)->Arg(4096);

void BM_SqliteRawUpsert(benchmark::State& state)
{
    BenchFolder folder;
    RawUpsert raw(folder.Path());
    const std::string text = SaveLikeText(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        raw.Upsert("saveKey", text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_SqliteRawUpsert)->Arg(4096);

void BM_Base64Encode(benchmark::State& state)
{
    const std::string bytes = RandomBytes(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::string text = Base64::Encode(bytes);
        // Keeps the optimizer from dropping work whose result is otherwise unread.
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Base64Encode)->Arg(4096);

void BM_Base64Decode(benchmark::State& state)
{
    const std::string text = Base64::Encode(RandomBytes(static_cast<std::size_t>(state.range(0))));
    for (auto _ : state) {
        std::string bytes = Base64::Decode(text);
        benchmark::DoNotOptimize(bytes.data());
    }
    // Measured against the decoded size, the same bytes the encoder is credited with.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Base64Decode)->Arg(4096);

} // namespace
} // namespace Ostrel::Platform::Bench
