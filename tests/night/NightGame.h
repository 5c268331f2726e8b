#pragma once

#include "app/GameSession.h"
#include "data/records/PlayerData.h"
#include "platform/services/TempFolder.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace Ostrel::Testing {

// The real level, headless and in-process, on a data folder of its own. The record it starts
// from is made by a first start of the level (a new game) and then changed by the test through
// the record's own types, the way a player's long game would have left it.
class NightGame {
public:
    static constexpr float FrameTime = 1.0f / 60.0f;

    NightGame();
    ~NightGame();

    // A new game started and stopped once, its record then edited and stored.
    void PrepareRecord(const std::function<void(PlayerData&)>& edit);
    // What the store holds now.
    PlayerData StoredRecord() const;

    void Start();
    void Stop();
    void Frames(int count);
    void Seconds(float seconds) { Frames(static_cast<int>(seconds / FrameTime + 0.999f)); }

    Platform::Scene& scene();
    App::GameSession& session() { return *running; }
    nlohmann::ordered_json Dump() const { return running->DumpState(); }
    const std::filesystem::path& dataFolder() const { return data; }

private:
    Platform::Testing::TempFolder folder;
    std::filesystem::path data;
    std::unique_ptr<App::GameSession> running;
};

// A record after the tutorial with the given clock; equipment levels as given.
void FinishedTutorial(PlayerData& player, float timesOfDay, int day);

} // namespace Ostrel::Testing
