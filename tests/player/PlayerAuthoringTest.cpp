/*
 * Gives the player's components wrong tag and layer names and checks that each complaint names the
 * field and the offending value. Tags are checked when the object becomes active and reported in
 * the log, while layers are resolved when the mask is requested and reported by an exception.
 */
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "world/PlayerComponent.h"
#include "world/PlayerTriggerListenerComponent.h"

#include <gtest/gtest.h>

namespace Ostrel::Testing {
namespace {

Platform::ProjectSettings Settings()
{
    Platform::ProjectSettings settings;
    settings.tags = {"Untagged", "FenceZone", "Portal"};
    settings.layers[13] = "Resource";
    return settings;
}

// A tag or layer that is misspelt in the template would leave a zone or the attack silently dead.
TEST(PlayerAuthoring, MisspeltTagsAndLayersAreNamedWithTheirField)
{
    Platform::Scene scene(Settings());
    Platform::SceneObject& character = scene.CreateObject("Player");
    // Kept inactive until the tags are filled in, because activation triggers the check.
    character.SetActive(false);
    auto& listener = character.AddComponent<PlayerTriggerListenerComponent>();
    listener.fenceZoneTag = "FenseZone";
    listener.portalTag = "Portal";
    {
        // Opened before the activation, so that the messages it causes are captured.
        Platform::ScopedLogCapture log;
        character.SetActive(true);
        EXPECT_TRUE(log.Contains("/Player:PlayerTriggerListenerComponent")) << log.Text();
        EXPECT_TRUE(log.Contains("fenceZoneTag: \"FenseZone\" is not a tag of the project")) << log.Text();
        EXPECT_TRUE(log.Contains("unlockZoneTag: no tag is set")) << log.Text();
        // The correctly spelt tag must stay out of the log.
        EXPECT_FALSE(log.Contains("portalTag")) << log.Text();
    }

    auto& parts = character.AddComponent<PlayerComponent>();
    parts.attackableLayer = {"Resource"};
    // Settings puts Resource at index 13, so the mask has just that bit set.
    EXPECT_EQ(parts.AttackableLayerMask(), 1u << 13);
    parts.attackableLayer = {"Resource", "Enemies"};
    try {
        parts.AttackableLayerMask();
        ADD_FAILURE() << "an unknown layer was accepted";
    } catch (const Platform::DataError& error) {
        // The index in the message counts from zero: Resource is [0] and passes, Enemies is [1].
        EXPECT_NE(std::string(error.what()).find("attackableLayer[1]: \"Enemies\" is not a layer"), std::string::npos)
            << error.what();
    }
}

} // namespace
} // namespace Ostrel::Testing
