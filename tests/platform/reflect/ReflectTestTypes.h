/*
 * Supplies the enum, asset and component types that the reflection, cloning and scene loading
 * tests share. A type lists its fields once in a Fields template, which hands names and references
 * to whatever visitor is passed, so one list serves dumping, reading and reference walks. Tests
 * call RegisterReflectTestTypes on a registry before they load files that name these types.
 */
#pragma once

#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/reflect/TypeRegistry.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Ostrel::Platform::Testing {

enum class Resource { wood, stone, gold };

} // namespace Ostrel::Platform::Testing

// Written outside Testing because a specialisation must stand in a namespace that encloses the
// primary template. The names follow the enumerators' order, so a new Resource value needs its
// name at the same position.
template <>
struct Ostrel::Platform::EnumNames<Ostrel::Platform::Testing::Resource> {
    static constexpr std::string_view typeName = "Resource";
    static constexpr std::array<std::string_view, 3> names{"wood", "stone", "gold"};
};

namespace Ostrel::Platform::Testing {

// A plain struct with Fields nests as a JSON object, for example {"resource": "stone", "amount":
// 2}.
struct Cost {
    Resource resource = Resource::wood;
    int amount = 0;
    template <class V>
    void Fields(V& v)
    {
        v("resource", resource);
        v("amount", amount);
    }
};

class TestConfig : public Asset {
    OSTREL_TYPE(TestConfig)

public:
    template <class V>
    void Fields(V& v)
    {
        v("speed", speed);
        v("title", title);
        v("costs", costs);
        v("next", next);
    }
    float speed = 1.0f;
    std::string title;
    std::vector<Cost> costs;
    // Lets one asset refer to another of its type, including in a circle, as the scene loading
    // fixture does.
    Ref<TestConfig> next;
};

// One field of every kind a Fields declaration may use.
class ProbeComponent : public Component {
    OSTREL_TYPE(ProbeComponent)

public:
    // The order counts: the reference walk is expected to report fields in this sequence, and the
    // unknown field message lists the known names starting with flag and count.
    template <class V>
    void Fields(V& v)
    {
        v("flag", flag);
        v("count", count);
        v("mask", mask);
        v("big", big);
        v("speed", speed);
        v("precise", precise);
        v("label", label);
        v("size", size);
        v("offset", offset);
        v("weights", weights);
        v("turn", turn);
        v("tint", tint);
        v("kind", kind);
        v("cost", cost);
        v("curve", curve);
        v("costs", costs);
        v("stock", stock);
        v("table", table);
        v("target", target);
        v("anchor", anchor);
        v("peer", peer);
        v("config", config);
        v("prefab", prefab);
        v("parts", parts);
    }

    bool flag = false;
    int count = 0;
    unsigned mask = 0;
    std::int64_t big = 0;
    float speed = 0.0f;
    double precise = 0.0;
    std::string label;
    glm::vec2 size{0.0f};
    glm::vec3 offset{0.0f};
    glm::vec4 weights{0.0f};
    // The w component comes first, so this is the identity rotation.
    glm::quat turn{1.0f, 0.0f, 0.0f, 0.0f};
    Color tint;
    Resource kind = Resource::wood;
    Cost cost;
    std::vector<float> curve;
    std::vector<Cost> costs;
    std::map<Resource, int> stock;
    std::map<int, float> table;
    Ref<SceneObject> target;
    Ref<Transform> anchor;
    Ref<ProbeComponent> peer;
    Ref<TestConfig> config;
    Ref<SceneObject> prefab;
    std::vector<Ref<Transform>> parts;
};

// A node of a linked tree, for cloning: what its Awake saw tells whether the clone was wired first.
class LinkComponent : public Component {
    OSTREL_TYPE(LinkComponent)

public:
    template <class V>
    void Fields(V& v)
    {
        v("value", value);
        v("parentLink", parentLink);
        v("root", root);
        v("outside", outside);
    }
    void Awake() override
    {
        // Awake stores what it finds rather than asserting, so a test can check afterwards whether
        // references, other objects and the engine were already in place.
        parentAtAwake = parentLink.Get();
        playerFoundAtAwake = scene().Find("/Player") != nullptr;
        engineAtAwake = scene().engine() != nullptr;
    }

    int value = 0;
    Ref<LinkComponent> parentLink;
    Ref<SceneObject> root;
    Ref<Transform> outside;
    // These three results are left out of Fields, so the visitors never see them and they are
    // neither dumped nor read.
    LinkComponent* parentAtAwake = nullptr;
    bool playerFoundAtAwake = false;
    bool engineAtAwake = false;
};

// Cost and Resource need no entry, as they are reached through the fields of the registered types.
// Inline lets several test files include this header.
inline void RegisterReflectTestTypes(TypeRegistry& registry)
{
    registry.Register<TestConfig>();
    registry.Register<ProbeComponent>();
    registry.Register<LinkComponent>();
}

} // namespace Ostrel::Platform::Testing
