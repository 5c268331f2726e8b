/*
 * Checks that a sound is heard when the game says it is. A silent run finds the nearest tree, then
 * a second run walks there with SDL writing its audio output to a file. The dump of that run gives
 * the time of the first chop and the lead-in, from which the test works out the expected sample.
 * It then slides the chop's own WAV along the recording around that point and judges both the
 * likeness and the offset.
 */
#include "platform/services/TempFolder.h"
#include "scenario/OstrelProcess.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

// A short gathering run with sound on SDL's file-writing audio driver: the chop the game asked for
// must be in the written samples where its game time puts it.
namespace Ostrel::Testing {
namespace {

const std::filesystem::path Assets(OSTREL_ASSET_DIR);
constexpr int Rate = 44100;

// The mono mix (left + right) of a 16-bit stereo raw file.
std::vector<float> ReadStereoRaw(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<float> mono;
    std::int16_t frame[2];
    // An incomplete frame at the end fails the read and is dropped. Dividing the sum by 65536
    // keeps the mix within -1..1 even when both channels are at full scale.
    while (in.read(reinterpret_cast<char*>(frame), sizeof frame))
        mono.push_back((static_cast<float>(frame[0]) + static_cast<float>(frame[1])) / 65536.0f);
    return mono;
}

// Returns an empty list both when the file cannot be loaded and when its format is not the
// expected one; nothing is converted, so sample indices here match those of the recording.
std::vector<float> ReadMonoWav(const std::filesystem::path& file)
{
    SDL_AudioSpec format{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    std::vector<float> samples;
    if (!SDL_LoadWAV(file.string().c_str(), &format, &buffer, &length)) return samples;
    if (format.format == AUDIO_S16SYS && format.channels == 1 && format.freq == Rate) {
        const auto* pcm = reinterpret_cast<const std::int16_t*>(buffer);
        // `length` is in bytes, and each sample takes two.
        for (Uint32 i = 0; i < length / 2; ++i) samples.push_back(static_cast<float>(pcm[i]) / 32768.0f);
    }
    SDL_FreeWAV(buffer);
    return samples;
}

// How well `pattern` matches `signal` from sample `at` on: the normalised correlation, -1..1.
double MatchAt(const std::vector<float>& signal, const std::vector<float>& pattern, std::int64_t at)
{
    double dot = 0.0, signalEnergy = 0.0, patternEnergy = 0.0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const std::int64_t j = at + static_cast<std::int64_t>(i);
        // Positions before the start or past the end of the signal count as silence, so `at` may
        // be negative.
        const double s = j >= 0 && j < static_cast<std::int64_t>(signal.size()) ? signal[static_cast<std::size_t>(j)] : 0.0;
        dot += s * pattern[i];
        signalEnergy += s * s;
        patternEnergy += static_cast<double>(pattern[i]) * pattern[i];
    }
    // Dividing by both energies makes the result independent of volume: {0.5, -0.5} against {1,
    // -1} gives 1 / sqrt(0.5 * 2) = 1. A silent side gives 0 instead of a division by zero.
    return signalEnergy > 0.0 && patternEnergy > 0.0 ? dot / std::sqrt(signalEnergy * patternEnergy) : 0.0;
}

// Sets an environment variable for the length of a scope and removes it at the end, also when an
// assertion returns early. The name is kept as a pointer, so it must outlive the object; string
// literals do.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name(name) { setenv(name, value.c_str(), 1); }
    ~ScopedEnv() { unsetenv(name); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name;
};

TEST(SoundScenario, TheChopIsInTheWrittenSamplesAtItsGameTime)
{
    Platform::Testing::TempFolder folder;
    const auto data = (folder / "data").string();
    const ProcessResult look = RunOstrelProcess(
        {"--headless", "--frames", "2", "--save-dir", data, "--dump-state", (folder / "start.json").string()}, folder.Path());
    ASSERT_EQ(look.exitCode, 0) << look.output;
    const auto start = ReadJsonFile(folder / "start.json");
    const nlohmann::json* tree = nullptr;
    float best = std::numeric_limits<float>::max();
    const auto& p = start["player"]["position"];
    for (const auto& object : start["objects"]) {
        // Only an active wood node that is not marked as an enemy will do. Missing flags count as
        // not an enemy and not active.
        if (object.value("kind", "") != "resource" || object.value("type", "") != "wood" || object.value("enemy", false) ||
            !object.value("active", false))
            continue;
        const float d = std::hypot(object["position"][0].get<float>() - p[0].get<float>(),
                                   object["position"][2].get<float>() - p[2].get<float>());
        if (d < best) {
            best = d;
            tree = &object;
        }
    }
    ASSERT_NE(tree, nullptr) << "no tree in the level";
    WriteJsonFile(folder / "walk.json",
                  nlohmann::json::array({{{"at", 0.2}, {"walkTo", {(*tree)["position"][0], (*tree)["position"][2]}}}}));

    const auto raw = folder / "sound.raw";
    // Set after the first run and before the second, so that only the child process with sound
    // picks them up.
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv output("SDL_DISKAUDIOFILE", raw.string());
    // The walk is timed at 3 m/s with 2 s on top for the start and the chop: a tree 6 m away gives
    // a 4 s run.
    const ProcessResult run = RunOstrelProcess({"--headless", "--sound", "--seconds", std::to_string(2.0f + best / 3.0f),
                                                "--input", (folder / "walk.json").string(), "--save-dir", data,
                                                "--dump-state", (folder / "run.json").string()},
                                               folder.Path());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto dump = ReadJsonFile(folder / "run.json");
    ASSERT_TRUE(dump["audio"].contains("leadInSamples")) << "the run had no sound device: " << run.output;
    double chopAt = -1.0;
    for (const auto& cue : dump["audio"]["played"])
        if (cue["cue"] == "chop") {
            // The first chop is the one measured; later ones are ignored.
            chopAt = cue["at"];
            break;
        }
    ASSERT_GE(chopAt, 0.0) << "the character never chopped: " << dump["audio"].dump();

    const std::vector<float> written = ReadStereoRaw(raw);
    const std::vector<float> chop = ReadMonoWav(Assets / "sounds" / "chop.wav");
    ASSERT_FALSE(chop.empty()) << "chop.wav is not 16-bit mono at 44.1 kHz";
    // Game time counts from after the lead-in. With 1000 lead-in samples and a chop at 2.5 s, the
    // expected position is 1000 + 110250 = 111250.
    const auto expected = dump["audio"]["leadInSamples"].get<std::int64_t>() + std::llround(chopAt * Rate);
    ASSERT_LT(expected + static_cast<std::int64_t>(chop.size()), static_cast<std::int64_t>(written.size()))
        << "the recording ends before the chop";

    // While SDL opens the device it writes whole buffers (one frame of samples each) of silence
    // before any mixing; past those, the chop starts on the very sample its game time gives. The
    // driver writes in real time here, so the opening takes a few buffers at most.
    const std::int64_t buffer = Rate / 60;
    std::int64_t bestAt = 0;
    double bestMatch = -1.0;
    // Tries openings from 0 to 2 s in whole buffers of 735 samples, each with a slip of up to 16
    // samples either way, and keeps the best match.
    for (std::int64_t opening = 0; opening <= 2 * Rate; opening += buffer)
        for (std::int64_t slip = -16; slip <= 16; slip += 2) {
            const double match = MatchAt(written, chop, expected + opening + slip);
            if (match > bestMatch) {
                bestMatch = match;
                bestAt = opening + slip;
            }
        }
    EXPECT_GT(bestMatch, 0.6) << "nothing like the chop near game time " << chopAt << "; the run said: " << run.output;
    // Reduces the offset to its signed distance from the nearest whole buffer. For 1472 this is
    // (1472 + 367) % 735 - 367 = 2. Adding half a buffer first keeps the operand positive, as the
    // smallest offset tried is -16.
    const std::int64_t slip = (bestAt + buffer / 2) % buffer - buffer / 2;
    EXPECT_LE(std::abs(slip), 2) << "the chop is " << bestAt << " samples after game time " << chopAt
                                 << " said, not a whole number of " << buffer << "-sample buffers";
}

} // namespace
} // namespace Ostrel::Testing
