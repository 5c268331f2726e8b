/*
 * Builds a synthetic physics scene entirely in its constructor: the engine receives a scene, which
 * is filled with ground, obstacles, zones, agents and a character, and the world then takes one
 * step. Random placements come from one running number sequence, so the order of creation decides
 * the layout. Nothing here moves the agents afterwards; a caller asks AgentPosition for a given
 * time, writes the transforms and steps the world itself.
 */
#pragma once

#include "platform/core/Scene.h"
#include "platform/loop/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace Ostrel::Platform::Bench {

// A level shaped like the game's, made in code: a 100 m by 100 m ground, 300 static obstacles
// (trees as capsules, rocks, fences, towers as boxes), ten trigger zones (building sites), moving
// agents with a solid capsule and a weapon trigger, and one dynamic character body.
struct BenchLevel {
    // The values index the layer names in Settings() and serve callers as bit positions in masks,
    // so 1u << Obstacle is 4.
    enum Layer { Ground = 1, Obstacle = 2, Enemy = 3, Player = 4, Zone = 5 };
    static constexpr int Obstacles = 300;

    // Declared first and so destroyed last; it holds the scene, while the raw pointers below only
    // refer to objects inside it.
    Engine engine{Settings()};
    std::vector<SceneObject*> agents;
    std::vector<SceneObject*> fences;
    SceneObject* character = nullptr;
    Rigidbody* characterBody = nullptr;
    std::uint32_t seed = 12345;

    static ProjectSettings Settings()
    {
        ProjectSettings s;
        s.layers[Ground] = "Ground";
        s.layers[Obstacle] = "Obstacle";
        s.layers[Enemy] = "Enemy";
        s.layers[Player] = "Player";
        s.layers[Zone] = "Zone";
        return s;
    }

    explicit BenchLevel(int agentCount)
    {
        engine.SetScene(std::make_unique<Scene>(Settings()));
        Scene& scene = engine.scene();
        SceneObject& level = scene.CreateObject("Level");
        SceneObject& ground = scene.CreateObject("Ground", &level);
        ground.SetLayer(Ground);
        // The box is 1 m high and centred at -0.5, so its top lies at y = 0, the height at which
        // obstacles and agents stand.
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<BoxCollider>().size = {100, 1, 100};
        for (int i = 0; i < Obstacles; ++i) {
            SceneObject& o = scene.CreateObject("Obstacle", &level);
            o.SetLayer(Obstacle);
            const glm::vec3 at(Uniform(-46, 46), 0, Uniform(-46, 46));
            o.transform().SetPosition(at);
            o.transform().SetEulerAngles({0, Uniform(0, 360), 0});
            // The index picks the kind: 0-119 are trees, 120-199 rocks, 200-269 fences and 270-299
            // towers. Each shape is centred at half its height, so it rests on the ground.
            if (i < 120) { // trees
                auto& c = o.AddComponent<CapsuleCollider>();
                c.radius = 0.4f;
                c.height = 4.0f;
                c.center = {0, 2, 0};
            } else if (i < 200) { // rocks
                auto& c = o.AddComponent<BoxCollider>();
                // Rocks draw one number more than the other kinds, so moving the index limits also
                // shifts the placements drawn later. A size of 2 gives a box 1.4 m high centred at
                // 0.7.
                const float s = Uniform(1.0f, 2.0f);
                c.size = {s, s * 0.7f, s};
                c.center = {0, s * 0.35f, 0};
            } else if (i < 270) { // fences
                auto& c = o.AddComponent<BoxCollider>();
                c.size = {3, 1.5f, 0.2f};
                c.center = {0, 0.75f, 0};
                fences.push_back(&o);
            } else { // towers
                auto& c = o.AddComponent<BoxCollider>();
                c.size = {2, 5, 2};
                c.center = {0, 2.5f, 0};
            }
            // Comes after the branches because only then are the sizes and centres final.
            RefreshColliders(o);
        }
        for (int i = 0; i < 10; ++i) {
            SceneObject& z = scene.CreateObject("Zone", &level);
            z.SetLayer(Zone);
            z.transform().SetPosition({Uniform(-40, 40), 0.5f, Uniform(-40, 40)});
            auto& c = z.AddComponent<BoxCollider>();
            c.size = {3, 1, 3};
            c.SetIsTrigger(true);
        }
        for (int i = 0; i < agentCount; ++i) {
            SceneObject& a = scene.CreateObject("Agent");
            a.SetLayer(Enemy);
            a.transform().SetPosition(AgentPosition(i, 0.0f));
            // Kinematic bodies are not pushed by contacts, so agents stay on the path their
            // transforms are given.
            a.AddComponent<Rigidbody>().isKinematic = true;
            auto& body = a.AddComponent<CapsuleCollider>();
            body.radius = 0.4f;
            body.height = 1.8f;
            body.center = {0, 0.9f, 0};
            body.Refresh();
            SceneObject& weapon = scene.CreateObject("Weapon", &a);
            weapon.SetLayer(Enemy);
            // As a child the weapon follows its agent; the 1 m long blade reaches from 0.3 to 1.3
            // m ahead of it.
            weapon.transform().SetLocalPosition({0, 1, 0.8f});
            auto& blade = weapon.AddComponent<BoxCollider>();
            blade.size = {0.3f, 0.3f, 1.0f};
            blade.SetIsTrigger(true);
            agents.push_back(&a);
        }
        character = &scene.CreateObject("Player");
        character->SetLayer(Player);
        character->transform().SetPosition({0, 0.05f, 0});
        auto& capsule = character->AddComponent<CapsuleCollider>();
        capsule.radius = 0.4f;
        capsule.height = 1.8f;
        capsule.center = {0, 0.9f, 0};
        capsule.Refresh();
        characterBody = &character->AddComponent<Rigidbody>();
        // Without this, contacts could tip the capsule over.
        characterBody->constraints = RigidbodyConstraints::FreezeRotation();
        world().Step(0.02f);
    }

    PhysicsWorld& world() { return engine.scene().Module<PhysicsWorld>(); }

    // Agents walk circles around the middle of the level, each at its own radius and phase.
    glm::vec3 AgentPosition(int i, float time) const
    {
        // Ten radii from 8 to 39.5 m repeat over the agents. Dividing by the radius below gives
        // them all the same 3 m/s along the circle: agent 13 walks at 18.5 m, starting from angle
        // 11.7.
        const float radius = 8.0f + static_cast<float>(i % 10) * 3.5f;
        const float angle = static_cast<float>(i) * 0.9f + time * 3.0f / radius;
        return {radius * std::cos(angle), 0.0f, radius * std::sin(angle)};
    }

    float Uniform(float lo, float hi)
    {
        // Unsigned overflow wraps, which keeps the sequence modulo 2^32. The upper 24 bits fit a
        // float exactly, so the fraction runs from 0 to just below 1; a fraction of 0.5 turns
        // (-46, 46) into 0.
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    }

private:
    static void RefreshColliders(SceneObject& o)
    {
        for (Collider* c : o.GetComponents<Collider>()) c->Refresh();
    }
};

} // namespace Ostrel::Platform::Bench
