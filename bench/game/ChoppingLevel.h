#pragma once

#include "../services/BenchFolder.h"

#include "app/CommandLine.h"
#include "app/GameSession.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneModule.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "world/ResourceComponent.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <chrono>
#include <string>
#include <memory>
#include <stdexcept>
#include <vector>

namespace Ostrel::Bench {

// Times the physics steps inside real frames: the step starts after the last FixedUpdate hook and
// ends with the physics world's stage, which is the only module work of a fixed step.
struct PhysicsStepClock {
    std::chrono::steady_clock::time_point start;
    double frameMicros = 0.0; // physics time of the frame being run
};

class PhysicsStepStart : public Platform::Component {
    OSTREL_TYPE(PhysicsStepStart)
public:
    static constexpr int ExecutionOrder = 1 << 20; // after every other FixedUpdate
    template <class V>
    void Fields(V&)
    {}
    PhysicsStepClock* clock = nullptr;
    void FixedUpdate() override { clock->start = std::chrono::steady_clock::now(); }
};

class PhysicsStepEnd final : public Platform::SceneModule {
public:
    using SceneModule::SceneModule;
    PhysicsStepClock* clock = nullptr;
    void OnStage(Platform::FrameStage stage) override
    {
        if (stage != Platform::FrameStage::FixedStep || !clock) return;
        clock->frameMicros += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - clock->start).count();
    }
};

// The real level in a headless session (the program's own start-up, store and services) with the
// character standing at a tree and chopping it. When the tree is used up, NextTree() puts the
// character in front of the next standing tree of the level, so any number of frames can be
// measured while it works.
class ChoppingLevel {
public:
    static constexpr float FrameTime = 1.0f / 60.0f;

    ChoppingLevel()
    {
        App::Options options;
        options.headless = true;
        options.saveDir = folder.Path().string();
        session = std::make_unique<App::GameSession>(options, false);
        Frames(2); // start-up, then the first frame of the game state
        for (ResourceComponent* node : session->engine().scene().FindObjectsOfType<ResourceComponent>())
            if (node->resourceType == EResources::wood && node->neutralResource) trees.emplace_back(node);
        Platform::SceneObject* found = session->engine().scene().FindWithTag("Player");
        if (!found || trees.empty()) throw std::runtime_error("the level has no player or no trees");
        player = found;
        // Made after the scene's physics world, so it runs after the world's step.
        Platform::Scene& scene = session->engine().scene();
        scene.CreateObject("Physics Step Timer").AddComponent<PhysicsStepStart>().clock = &physicsClock;
        scene.Module<PhysicsStepEnd>().clock = &physicsClock;
        NextTree();
    }

    // Runs one frame; returns its physics time in microseconds.
    double Frame()
    {
        physicsClock.frameMicros = 0.0;
        session->engine().RunFrame(FrameTime);
        return physicsClock.frameMicros;
    }

    Platform::Engine& engine() { return session->engine(); }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) session->engine().RunFrame(FrameTime);
    }

    bool Chopping() const { return static_cast<bool>(current); }

    // Stands the character just off the next tree's trunk, facing it, and lets the attack start.
    void NextTree()
    {
        while (next < trees.size() && !trees[next]) ++next;
        if (next >= trees.size()) throw std::runtime_error("every tree of the level has been used up (" + std::to_string(trees.size()) + " trees)");
        current = trees[next++];
        const glm::vec3 tree = current->transform().position();
        float radius = 0.6f;
        if (auto* capsule = current->GetComponent<Platform::CapsuleCollider>())
            radius = capsule->radius * current->transform().lossyScale().x;
        const glm::vec3 stand = tree - glm::vec3(0.0f, 0.0f, radius + 0.4f);
        Platform::Transform& t = player->transform();
        t.SetPositionAndRotation({stand.x, t.position().y, stand.z}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        if (auto* body = player->GetComponent<Platform::Rigidbody>()) body->SetVelocity(glm::vec3(0.0f));
        Frames(30); // the probe finds the tree and the swing begins
    }

private:
    PhysicsStepClock physicsClock;
    Platform::Bench::BenchFolder folder;
    std::unique_ptr<App::GameSession> session;
    Platform::Ref<Platform::SceneObject> player;
    std::vector<Platform::Ref<ResourceComponent>> trees;
    Platform::Ref<ResourceComponent> current;
    std::size_t next = 0;
};

} // namespace Ostrel::Bench
