#pragma once

#include "framework/FrameworkTestTypes.h"
#include "support/GameScene.h"

#include <filesystem>

namespace Ostrel::Testing {

inline const std::filesystem::path FrameworkFixtures = std::filesystem::path(OSTREL_TEST_FIXTURES) / "framework";

const FixtureProject& FrameworkProject();

// The framework fixture scene (tests/fixtures/framework/scenes/framework.json) made of the
// framework's test types. `sharedStore` lets several scenes share one store (a restart).
class FrameworkScene : public GameScene {
public:
    explicit FrameworkScene(Platform::MemoryKeyValueStore* sharedStore = nullptr) : GameScene(FrameworkProject(), 0, sharedStore) {}
};

} // namespace Ostrel::Testing
