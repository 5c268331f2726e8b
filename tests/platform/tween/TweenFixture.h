#pragma once

#include "platform/core/Scene.h"
#include "platform/loop/Engine.h"
#include "platform/tween/TweenManager.h"

#include <gtest/gtest.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

#include <memory>
#include <string>

namespace Ostrel::Platform::Testing {

inline constexpr float FrameTime = 1.0f / 60.0f;

// An engine with an empty scene and its tween manager; frames of 1/60 s.
class TweenFixture : public ::testing::Test {
protected:
    TweenFixture()
    {
        engine.SetScene(std::make_unique<Scene>());
        scene = &engine.scene();
        tweens = &scene->Module<TweenManager>();
    }

    Transform& NewTransform(const std::string& name = "Node", glm::vec3 position = glm::vec3(0.0f))
    {
        Transform& t = scene->CreateObject(name).transform();
        t.SetPosition(position);
        return t;
    }
    void Frames(int count) { engine.RunFrames(count, FrameTime); }
    // Enough frames for `seconds` of tween time to pass for sure, despite float sums.
    void RunFor(float seconds) { Frames(static_cast<int>(seconds * 60.0f + 0.5f) + 1); }

    Engine engine;
    Scene* scene = nullptr;
    TweenManager* tweens = nullptr;
};

inline void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Degrees between two rotations; atan2 keeps small angles accurate where acos of a dot would not.
inline float AngleBetween(const glm::quat& a, const glm::quat& b)
{
    const glm::quat d = glm::conjugate(glm::normalize(a)) * glm::normalize(b);
    return glm::degrees(2.0f * std::atan2(glm::length(glm::vec3(d.x, d.y, d.z)), std::abs(d.w)));
}

} // namespace Ostrel::Platform::Testing
