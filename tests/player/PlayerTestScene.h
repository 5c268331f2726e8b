#pragma once

#include "support/GameScene.h"

#include <filesystem>
#include <string>

namespace Ostrel::Testing {

inline const std::filesystem::path PlayerFixtures = std::filesystem::path(OSTREL_TEST_FIXTURES) / "player";

// The project of a scene of tests/fixtures/player/scenes: the game's project settings and its own
// templates (the real Player and PlayerSystems), presses reaching 3D buttons through physics.
FixtureProject PlayerProject(const std::string& sceneFile);

class PlayerTestScene : public GameScene {
public:
    explicit PlayerTestScene(const std::string& sceneFile = "player.json") : GameScene(PlayerProject(sceneFile)) {}
};

} // namespace Ostrel::Testing
