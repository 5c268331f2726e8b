#pragma once

#include "app/CommandLine.h"
#include "framework/DevelopmentMode.h"
#include "framework/SaveFolder.h"
#include "platform/audio/Audio.h"
#include "platform/audio/SoundCatalogue.h"
#include "platform/core/Ref.h"
#include "platform/loop/Engine.h"
#include "platform/services/DisplayOptions.h"
#include "platform/render/Screen.h"
#include "platform/run/RunControl.h"
#include "platform/run/StateDump.h"
#include "platform/services/DataFolderLock.h"
#include "platform/services/Random.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Ostrel::Platform {
class Analytics;
class Haptics;
class SceneObject;
class KeyValueStore;
} // namespace Ostrel::Platform

namespace Ostrel::App {

// One run of the game: the data folder (locked against a second copy of the game) and its store, analytics, haptics,
// sound, the seeded random
// source, the screen, the engine and its first scene. Services outlive the engine, so scene
// objects may still save from OnDestroy; on destruction analytics are flushed and the store closed.
class GameSession {
public:
    // Throws (StorageError, DataError, EngineError) naming what failed.
    GameSession(const Options& options, bool windowed);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    Platform::Engine& engine() { return *gameEngine; }
    Platform::Screen& screen() { return gameScreen; }
    Platform::RunControl& control() { return runControl; }
    Platform::StateDump& dump() { return stateDump; }
    Platform::Analytics& analytics() { return *analyticsService; }
    Platform::Audio& audio() { return *audioService; }
    Platform::DisplayOptions& display() { return displayOptions; }
    Platform::KeyValueStore& store() { return *keyValueStore; }
    const std::filesystem::path& dataFolder() const { return folder; }
    const std::filesystem::path& assetRoot() const { return assets; }
    std::uint64_t seed() const { return seedValue; }

    // Tears the scene and the engine down (scene objects may still save); engine() is gone after it.
    void EndGame();

    // The world position of the object tagged "Player" (active or not); nullopt without one.
    std::optional<glm::vec3> PlayerPosition() const;
    // The JSON --dump-state writes: the run's own parts, then the game's contributors.
    nlohmann::ordered_json DumpState() const;
    // Only the named parts of it (see StateDump::Build), each as in the whole dump.
    nlohmann::ordered_json DumpState(const std::vector<std::string>& parts) const;

private:
    Platform::SceneObject* FindPlayer() const;
    nlohmann::ordered_json DumpBase() const;

    std::filesystem::path folder;
    std::optional<Platform::DataFolderLock> folderLock; // held until the store is closed
    SaveFolder saveFolder; // the same folder, as the service the save installer reads
    DevelopmentMode development;
    std::filesystem::path assets;
    std::uint64_t seedValue = 1;
    std::unique_ptr<Platform::KeyValueStore> keyValueStore;
    std::unique_ptr<Platform::Analytics> analyticsService;
    std::unique_ptr<Platform::Haptics> haptics;
    Platform::SoundCatalogue sounds;
    std::unique_ptr<Platform::Audio> audioService;
    Platform::DisplayOptions displayOptions;
    Platform::Random random;
    Platform::Screen gameScreen;
    Platform::RunControl runControl;
    Platform::StateDump stateDump;
    std::unique_ptr<Platform::Engine> gameEngine; // last: goes first
    mutable Platform::Ref<Platform::SceneObject> playerObject; // the player found last, see FindPlayer
};

} // namespace Ostrel::App
