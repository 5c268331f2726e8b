/*
 * Supplies the single project description behind the resource scenes, built on first use and then
 * shared; its scene hook empties the probe journal of earlier entries.
 */
#include "resources/ResourceScene.h"

#include "resources/ResourceTestTypes.h"

namespace Ostrel::Testing {

const FixtureProject& ResourceProject()
{
    static const FixtureProject project{
        .folder = ResourceFixtures,
        .projectFile = ResourceFixtures / "project.json",
        .templates = {},
        .scenes = std::nullopt,
        .types = &ResourceTestRegistry(),
        .beforeEachScene = [] { DestroyProbe::Journal().clear(); },
        .pickThroughPhysics = false,
    };
    return project;
}

} // namespace Ostrel::Testing
