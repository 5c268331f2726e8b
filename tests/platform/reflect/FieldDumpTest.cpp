/*
 * Checks how a component's fields are turned into JSON and how its reference fields are enumerated
 * and assigned. The first test fills a ProbeComponent, compares its dump with a literal, reads the
 * dump into a second component and dumps that one again, then dumps the whole object tree. The
 * second walks the reference fields and offers each of them several objects, so that only those of
 * a fitting type may be stored.
 */
#include "ReflectTestTypes.h"

#include "platform/core/AssetLibrary.h"
#include "platform/core/Scene.h"
#include "platform/reflect/FieldDump.h"
#include "platform/reflect/JsonFieldReader.h"
#include "platform/reflect/RefFields.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace Ostrel::Platform::Testing {
namespace {

using nlohmann::json;

TEST(DumpFields, GivesEveryFieldValueInTheDataFileForm)
{
    TypeRegistry types;
    RegisterReflectTestTypes(types);
    AssetLibrary assets(std::filesystem::path(OSTREL_TEST_FIXTURES) / "reflect", types);
    Scene scene;
    SceneObject& root = scene.CreateObject("Root");
    SceneObject& child = scene.CreateObject("Child", &root);
    auto& probe = root.AddComponent<ProbeComponent>();
    probe.flag = true;
    probe.count = -3;
    probe.mask = 7;
    // 2^40 is 1099511627776, beyond 32 bits, so a dump that narrowed the value would fail.
    probe.big = 1LL << 40;
    // Widened to double, 0.1f is about 0.100000001, which does not equal the 0.1 parsed below. The
    // dump has to give the short decimal form.
    probe.speed = 0.1f;
    probe.precise = 0.25;
    probe.label = "hello";
    probe.size = {1, 2};
    probe.offset = {1, 2, 3};
    probe.weights = {1, 2, 3, 4};
    // Stored as a quaternion but expected in the dump as Euler angles in degrees, [0, 90, 0].
    probe.turn = EulerToQuat({0, 90, 0});
    probe.tint = Color(0.5f, 0.25f, 0, 1);
    probe.kind = Resource::gold;
    probe.cost = {Resource::stone, 2};
    probe.curve = {0.5f};
    probe.costs = {{Resource::wood, 1}};
    // The map keyed by the enum is written under the enumerator's name, "stone"; the one keyed by
    // int is written under the text "3".
    probe.stock = {{Resource::stone, 9}};
    probe.table = {{3, 1.5f}};
    probe.target = child;
    probe.anchor = child.transform();
    // A component reference is written as the object's path, a colon and the type name, while a
    // transform is written as the path alone.
    probe.peer = probe;
    probe.config = assets.Load<TestConfig>("config/probe.json");
    // The null entry must survive as null, since dropping it would shift the positions in the
    // list.
    probe.parts = {child.transform(), nullptr};
    probe.SetEnabled(false);

    const json expected = json::parse(R"({
        "type": "ProbeComponent", "enabled": false,
        "flag": true, "count": -3, "mask": 7, "big": 1099511627776, "speed": 0.1, "precise": 0.25,
        "label": "hello", "size": [1, 2], "offset": [1, 2, 3], "weights": [1, 2, 3, 4], "turn": [0, 90, 0],
        "tint": [0.5, 0.25, 0, 1], "kind": "gold", "cost": {"resource": "stone", "amount": 2}, "curve": [0.5],
        "costs": [{"resource": "wood", "amount": 1}], "stock": {"stone": 9}, "table": {"3": 1.5},
        "target": "/Root/Child", "anchor": "/Root/Child", "peer": "/Root:ProbeComponent",
        "config": "asset:config/probe.json", "prefab": null, "parts": ["/Root/Child", null]
    })");
    const json dumped = DumpFields(probe);
    EXPECT_EQ(dumped, expected) << dumped.dump(2);

    // The dump reads back into an equal object (references aside, which need a resolver).
    json plain = dumped;
    for (const char* ref : {"target", "anchor", "peer", "config", "parts", "enabled"}) plain.erase(ref);
    ProbeComponent& copy = child.AddComponent<ProbeComponent>();
    // No resolver is passed, which works because the one reference left in the JSON, prefab, is
    // null. "type" is not a field of the component, so it is named separately as a key to accept.
    ReadFieldsFromJson(copy, copy.GetTypeInfo(), plain, "dump", nullptr, {"type"});
    json copyDump = DumpFields(copy);
    // "enabled" is not erased here although plain lacks it, so the dump of the enabled copy is
    // expected to leave that key out.
    for (const char* ref : {"target", "anchor", "peer", "config", "parts"}) copyDump.erase(ref);
    EXPECT_EQ(copyDump, plain);

    const json object = DumpSceneObject(root, true);
    EXPECT_EQ(object["name"], "Root");
    EXPECT_EQ(object["layer"], "Default");
    EXPECT_EQ(object["components"][0]["label"], "hello");
    EXPECT_EQ(object["children"][0]["name"], "Child");
}

TEST(ForEachRefField, EnumeratesEveryReferenceWithItsTargetAndAssignsOnlyWhatFits)
{
    Scene scene;
    SceneObject& root = scene.CreateObject("Root");
    auto& probe = root.AddComponent<ProbeComponent>();
    auto& link = root.AddComponent<LinkComponent>();
    // Two empty entries give the walk something to visit, reported as parts[0] and parts[1].
    probe.parts.resize(2);

    std::vector<std::string> seen;
    ForEachRefField(probe, [&](const RefFieldInfo& field) {
        seen.push_back(std::string(field.path) + ":" + std::string(field.target.typeName));
        // What injection by field type does: hand the field every item that fits.
        for (Object* item : std::initializer_list<Object*>{&root, &root.transform(), &probe, &link})
            if (field.target.accepts(item)) AssignRef(field.ref, field.target, item);
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"target:SceneObject", "anchor:Transform", "peer:ProbeComponent",
                                              "config:TestConfig", "prefab:SceneObject", "parts[0]:Transform",
                                              "parts[1]:Transform"}));
    EXPECT_EQ(probe.target.Get(), &root);
    EXPECT_EQ(probe.anchor.Get(), &root.transform());
    EXPECT_EQ(probe.peer.Get(), &probe);
    EXPECT_EQ(probe.parts[1].Get(), &root.transform());
    EXPECT_FALSE(probe.config);
    // A refused assignment returns false and leaves the earlier target in place.
    EXPECT_FALSE(AssignRef(probe.anchor, RefTargetOf<Transform>(), &link));
    EXPECT_EQ(probe.anchor.Get(), &root.transform());
}

} // namespace
} // namespace Ostrel::Platform::Testing
