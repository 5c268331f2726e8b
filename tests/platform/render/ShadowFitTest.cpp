#include "platform/render/ShadowFit.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Ostrel::Platform;

namespace {

// Where a fixed world point lands on the shadow map, in texels.
glm::vec2 Texel(const ShadowFit::Result& fit, glm::vec3 world, int resolution)
{
    glm::vec4 clip = fit.lightViewProjection * glm::vec4(world, 1.0f);
    return (glm::vec2(clip) * 0.5f + 0.5f) * static_cast<float>(resolution);
}

ShadowFit BaseFit()
{
    ShadowFit fit;
    fit.eye = {3, 12, -9};
    fit.forward = glm::normalize(glm::vec3(0.1f, -0.6f, 1.0f));
    fit.lightDirection = glm::normalize(glm::vec3(0.4f, -1.0f, 0.3f));
    fit.resolution = 2048;
    return fit;
}

// Stable shadows: as the camera glides, the map may only slide by whole texels, so every shadow
// edge samples the same depths frame after frame instead of shimmering.
TEST(ShadowFit, MovingTheCameraSlidesTheMapByWholeTexels)
{
    ShadowFit fit = BaseFit();
    const glm::vec3 anchor(2.0f, 0.0f, 14.0f);
    glm::vec2 first = Texel(fit.Compute(), anchor, fit.resolution);
    for (int step = 1; step <= 40; ++step) {
        fit.eye += glm::vec3(0.013f, 0.0f, 0.021f);
        glm::vec2 now = Texel(fit.Compute(), anchor, fit.resolution);
        glm::vec2 moved = now - first;
        EXPECT_NEAR(moved.x, std::round(moved.x), 2e-2f) << "step " << step;
        EXPECT_NEAR(moved.y, std::round(moved.y), 2e-2f) << "step " << step;
    }
}

TEST(ShadowFit, TurningTheCameraKeepsTheMapScale)
{
    ShadowFit fit = BaseFit();
    float radius = fit.Compute().radius;
    for (float yaw = 0.0f; yaw < 360.0f; yaw += 17.0f) {
        float r = glm::radians(yaw);
        fit.forward = glm::normalize(glm::vec3(std::sin(r), -0.5f, std::cos(r)));
        EXPECT_EQ(fit.Compute().radius, radius);
    }
}

// Every corner of the view slice out to the shadow distance lies inside the map and its depth range.
void ExpectCoversTheView(const ShadowFit& fit)
{
    ShadowFit::Result result = fit.Compute();
    float tanY = std::tan(glm::radians(fit.verticalFov) * 0.5f);
    glm::vec3 forward = glm::normalize(fit.forward);
    glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0, 1, 0), forward));
    glm::vec3 up = glm::cross(forward, right);
    for (float distance : {fit.nearClip, fit.shadowDistance * 0.5f, fit.shadowDistance}) {
        for (float sx : {-1.0f, 1.0f}) {
            for (float sy : {-1.0f, 1.0f}) {
                glm::vec3 corner = fit.eye + forward * distance + right * (sx * tanY * fit.aspect * distance) +
                                   up * (sy * tanY * distance);
                glm::vec4 clip = result.lightViewProjection * glm::vec4(corner, 1.0f);
                EXPECT_LE(std::abs(clip.x), 1.0f + 1e-4f);
                EXPECT_LE(std::abs(clip.y), 1.0f + 1e-4f);
                EXPECT_LE(std::abs(clip.z), 1.0f + 1e-4f);
            }
        }
    }
}

TEST(ShadowFit, CoversTheViewOutToTheShadowDistance)
{
    ShadowFit fit = BaseFit();
    ExpectCoversTheView(fit);
    // A caster well above the view, towards the sun, still lands in the map's depth range.
    ShadowFit::Result result = fit.Compute();
    glm::vec4 high = result.lightViewProjection * glm::vec4(result.center - fit.lightDirection * (result.radius + 30.0f), 1.0f);
    EXPECT_GE(high.z, -1.0f);
}

// With a snap step the projection changes only now and then as the camera glides (so a drawn map
// can be kept), yet at every position it still covers the whole view and slides by whole texels.
TEST(ShadowFit, ASnappedMapChangesOnlyEveryStepAndStillCoversTheView)
{
    ShadowFit fit = BaseFit();
    fit.snapStep = 2.0f;
    const glm::vec3 anchor(2.0f, 0.0f, 14.0f);
    glm::vec2 first = Texel(fit.Compute(), anchor, fit.resolution);
    glm::mat4 last = fit.Compute().lightViewProjection;
    int changes = 0;
    for (int step = 1; step <= 100; ++step) {
        fit.eye += glm::vec3(0.013f, 0.0f, 0.021f); // 2.5 m in all
        ShadowFit::Result now = fit.Compute();
        if (now.lightViewProjection != last) ++changes;
        last = now.lightViewProjection;
        ExpectCoversTheView(fit);
        glm::vec2 moved = Texel(now, anchor, fit.resolution) - first;
        EXPECT_NEAR(moved.x, std::round(moved.x), 2e-2f) << "step " << step;
        EXPECT_NEAR(moved.y, std::round(moved.y), 2e-2f) << "step " << step;
    }
    EXPECT_GE(changes, 1);
    EXPECT_LE(changes, 6);
}

} // namespace
