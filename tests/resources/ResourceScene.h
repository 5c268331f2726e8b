#pragma once

#include "support/GameScene.h"

#include <filesystem>

namespace Ostrel::Testing {

inline const std::filesystem::path ResourceFixtures = std::filesystem::path(OSTREL_TEST_FIXTURES) / "resources";

const FixtureProject& ResourceProject();

// A scene of tests/fixtures/resources made of the gathering systems and their test stand-ins.
// `sharedStore` lets a second scene start from what the first one saved.
class ResourceScene : public GameScene {
public:
    static constexpr int Extraction = 0;
    static constexpr int Regrow = 1;

    explicit ResourceScene(int buildIndex = Extraction, Platform::MemoryKeyValueStore* sharedStore = nullptr)
        : GameScene(ResourceProject(), buildIndex, sharedStore)
    {}
};

} // namespace Ostrel::Testing
