/*
 * Supplies the project description that the framework test scenes share, built once on first use.
 * The journal is emptied before each scene, so entries of one test do not reach the next.
 */
#include "framework/FrameworkScene.h"

namespace Ostrel::Testing {

const FixtureProject& FrameworkProject()
{
    static const FixtureProject project{
        .folder = FrameworkFixtures,
        .projectFile = FrameworkFixtures / "project.json",
        .templates = {},
        .scenes = std::nullopt,
        .types = &FrameworkTestRegistry(),
        .beforeEachScene = [] { HookJournal().clear(); },
        .pickThroughPhysics = false,
    };
    return project;
}

} // namespace Ostrel::Testing
