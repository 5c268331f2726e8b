/*
 * Runs the game session in-process for tests, with its saved record in a temporary folder. The
 * store links the steps: a session starts from it, and the record helpers open it themselves to
 * read or replace the record. Frames and scene access need a session made by Start.
 */
#include "night/NightGame.h"

#include "framework/PlayerDataInstaller.h"
#include "framework/SaveExtension.h"
#include "platform/services/SqliteKeyValueStore.h"

#include <stdexcept>

namespace Ostrel::Testing {

namespace {

App::Options Headless(const std::filesystem::path& data)
{
    App::Options options;
    options.headless = true;
    options.saveDir = data.string();
    return options;
}

} // namespace

NightGame::NightGame() : data(folder.Path() / "data") {}

NightGame::~NightGame() { Stop(); }

void NightGame::PrepareRecord(const std::function<void(PlayerData&)>& edit)
{
    Start();
    Frames(1);
    // The session ends before the store is written, so it cannot save over the edit.
    Stop();
    PlayerData record = StoredRecord();
    edit(record);
    Platform::SqliteKeyValueStore store(data);
    SaveExtension::Save(store, record, PlayerDataInstaller::saveKey);
}

PlayerData NightGame::StoredRecord() const
{
    Platform::SqliteKeyValueStore store(data);
    const auto text = store.GetString(PlayerDataInstaller::saveKey);
    if (!text) throw std::runtime_error("nothing is stored in " + data.string());
    PlayerData record;
    SaveExtension::Decode(*text, record);
    return record;
}

void NightGame::Start()
{
    // Without this the new session would be built while the old one still ran on the same folder.
    Stop();
    running = std::make_unique<App::GameSession>(Headless(data), false);
}

void NightGame::Stop() { running.reset(); }

void NightGame::Frames(int count) { running->engine().RunFrames(count, FrameTime); }

Platform::Scene& NightGame::scene() { return running->engine().scene(); }

void FinishedTutorial(PlayerData& player, float timesOfDay, int day)
{
    player.tutor = false;
    player.timesOfDay = timesOfDay;
    player.day = day;
}

} // namespace Ostrel::Testing
