/*
 * Measures four costs of the framework: saving the player's record, decoding it, dispatching a
 * signal and updating a game state. The record benchmarks start from the same FillLevelRecord
 * data; the full save goes through a running scene and Bootstrap's static functions, while the raw
 * upsert writes texts encoded beforehand, so comparing the two shows what the save adds to
 * SQLite's work. The signal and state benchmarks need no store or engine: they build their
 * listeners or systems first and time only the call.
 */
#include "LevelRecord.h"
#include "../services/BenchFolder.h"
#include "../services/RawUpsert.h"

#include "data/enums/EHapticType.h"
#include "data/signals/HapticSignal.h"
#include "framework/Bootstrap.h"
#include "framework/GameState.h"
#include "framework/GameStateComponent.h"
#include "framework/GameStateInstaller.h"
#include "framework/PlayerDataInstaller.h"
#include "framework/SaveExtension.h"
#include "framework/StartupError.h"
#include "platform/core/Scene.h"
#include "platform/loop/Engine.h"
#include "platform/services/SqliteKeyValueStore.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace Ostrel::Bench {
namespace {

// A scene with just what saving needs: the bootstrap, one state and the player data installer.
struct SavingScene {
    explicit SavingScene(const std::filesystem::path& folder) : store(folder)
    {
        // The store is registered before any component exists, so it is in place when start-up
        // runs in the first frame.
        engine.services().Set<Platform::KeyValueStore>(store);
        engine.SetScene(std::make_unique<Platform::Scene>());
        Platform::Scene& scene = engine.scene();
        Platform::SceneObject& root = scene.CreateObject("Bootstrap");
        root.AddComponent<Bootstrap>();
        auto& states = root.AddComponent<GameStateInstaller>();
        states.firstGameState = GameStateID::Game;
        root.AddComponent<PlayerDataInstaller>();
        scene.CreateObject("Game").AddComponent<GameStateComponent>().id = GameStateID::Game;
        // One frame carries out start-up, and a failure there is read from StartupFailure
        // afterwards. The record is filled last, so start-up cannot replace the level's values.
        engine.RunFrame(1.0f / 60.0f);
        if (StartupFailure::Current()) throw std::runtime_error(*StartupFailure::Current());
        FillLevelRecord(Bootstrap::PlayerDataRecord());
    }
    // Declared before the engine, so it is built first and destroyed last: the engine never
    // outlives the store it was given.
    Platform::SqliteKeyValueStore store;
    Platform::Engine engine;
};

// As a gathering hit does: a counter and a node change, then the whole record is saved.
void GatheringHit(PlayerData& record)
{
    // Dereferences woods and level, so the record must have been through FillLevelRecord, which
    // also creates node 45.
    record.woods->count += 1.0f;
    record.level->woodsResources[45].active = !record.level->woodsResources[45].active;
}

std::string LevelRecordText()
{
    PlayerData record;
    FillLevelRecord(record);
    return SaveExtension::Encode(record);
}

void BM_SaveGame(benchmark::State& state)
{
    Platform::Bench::BenchFolder folder;
    // Declared after the folder, so the store inside is closed before the folder object goes.
    SavingScene scene(folder.Path());
    PlayerData& live = Bootstrap::PlayerDataRecord();
    for (auto _ : state) {
        GatheringHit(live);
        Bootstrap::SaveGame();
    }
    // The sizes come from a freshly filled record, not the live one, whose counter depends on how
    // many iterations ran.
    PlayerData record;
    FillLevelRecord(record);
    state.counters["recordBytes"] = static_cast<double>(Platform::BinarySerializer::Serialize(record).size());
    state.counters["base64Bytes"] = static_cast<double>(LevelRecordText().size());
}
BENCHMARK(BM_SaveGame)->Name("BM_SaveGame/level");

// The floor for the save above: bare UPSERTs of the same texts the saves write. Each differs from
// the one before, as in the game; SQLite skips the page writes of a value written unchanged, so
// upserting one fixed text would measure an empty write.
void BM_SqliteRawUpsertLevel(benchmark::State& state)
{
    Platform::Bench::BenchFolder folder;
    Platform::Bench::RawUpsert raw(folder.Path());
    PlayerData record;
    FillLevelRecord(record);
    std::vector<std::string> texts;
    // Encoding happens here, outside the timing. The wood counter runs from 38 in the first text
    // to 101 in the last, so the step from text 63 back to text 0 changes the value too; the
    // node's flag alone would repeat every second text.
    for (int i = 0; i < 64; ++i) {
        GatheringHit(record);
        texts.push_back(SaveExtension::Encode(record));
    }
    std::size_t next = 0;
    for (auto _ : state) {
        raw.Upsert("saveKey", texts[next]);
        next = (next + 1) % texts.size();
    }
}
BENCHMARK(BM_SqliteRawUpsertLevel)->Name("BM_SqliteRawUpsert/level");

void BM_LoadRecord(benchmark::State& state)
{
    const std::string text = LevelRecordText();
    for (auto _ : state) {
        // A new record for each pass, so nothing is left over from the previous decode; its
        // construction and destruction are part of the measured time.
        PlayerData record;
        SaveExtension::Decode(text, record);
        benchmark::DoNotOptimize(record.level->towersDictionary.size());
    }
}
BENCHMARK(BM_LoadRecord)->Name("BM_LoadRecord/level")->Unit(benchmark::kMicrosecond);

// A listening system in miniature.
struct HapticListener : Platform::Object {
    void Activate(EHapticType type) { benchmark::DoNotOptimize(last = type); }
    EHapticType last = EHapticType::upgrade;
};

void BM_SignalDispatch(benchmark::State& state)
{
    HapticSignal signal;
    // Held by pointer so that each listener keeps its address when the vector grows after it was
    // subscribed.
    std::vector<std::unique_ptr<HapticListener>> listeners;
    for (int i = 0; i < state.range(0); ++i) {
        listeners.push_back(std::make_unique<HapticListener>());
        signal.Subscribe<&HapticListener::Activate>(*listeners.back());
    }
    for (auto _ : state) signal.Dispatch(EHapticType::woodExtraction);
}
BENCHMARK(BM_SignalDispatch)->Arg(10);

// Overrides OnUpdate, which puts it among the state's UpdatingSystems; IdleBenchSystem overrides
// only OnInit and should be left out.
class UpdatingBenchSystem : public GameSystem {
    OSTREL_GAME_SYSTEM(UpdatingBenchSystem)
public:
    void OnUpdate() override { benchmark::DoNotOptimize(++ticks); }
    int ticks = 0;
};

class IdleBenchSystem : public GameSystem {
    OSTREL_GAME_SYSTEM(IdleBenchSystem)
public:
    void OnInit() override {}
};

void BM_StateFrame(benchmark::State& state)
{
    Platform::Scene scene;
    std::vector<StateSystem> systems;
    for (int i = 0; i < state.range(0); ++i) {
        Platform::SceneObject& object = scene.CreateObject("System " + std::to_string(i));
        // Every fourth system updates: with 40 these are 0, 4, ... 36, ten in all. The casts give
        // both branches of the conditional one type.
        GameSystem* system = i % 4 == 0 ? static_cast<GameSystem*>(&object.AddComponent<UpdatingBenchSystem>())
                                        : static_cast<GameSystem*>(&object.AddComponent<IdleBenchSystem>());
        systems.push_back({system, system->GetHandle()});
    }
    GameState gameState(GameStateID::Game, systems, nullptr);
    // Guards the measurement against a change in how GameState picks its updating systems. The 10
    // is tied to Arg(40), so another argument needs another number here.
    if (gameState.data().UpdatingSystems.size() != 10) throw std::logic_error("expected 10 updating systems");
    for (auto _ : state) gameState.Update();
}
BENCHMARK(BM_StateFrame)->Arg(40);

} // namespace
} // namespace Ostrel::Bench
