/*
 * Builds small scenes, steps them through an engine, and checks when component hooks run, when
 * destroyed objects really go, how a throwing hook is contained and what lookups find. The
 * ordering cases share one path: build a four-object tree, run one frame, clear the journal, apply
 * one action, compare the whole journal. Destruction takes effect only as frames run, so the
 * reference tests look both before and after stepping the engine. The tag and type lookups use a
 * scene without an engine.
 */
#include "platform/core/Scene.h"
#include "platform/loop/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TestComponents.h"

#include <gtest/gtest.h>

#include <functional>

namespace Ostrel::Platform {
namespace {

using Testing::JournalComponent;
using Journal = std::vector<std::string>;

// Root "A" with children "B" and "C"; "B" has a child "D". Every object carries a journal.
struct SmallTree {
    Journal journal; // outlives the engine, whose teardown still writes to it
    Engine engine;
    SceneObject* a = nullptr;
    SceneObject* b = nullptr;
    SceneObject* c = nullptr;
    SceneObject* d = nullptr;

    // The tree is complete, journal pointers included, before Adopt hands it to the scene, so
    // hooks that adoption sets off find somewhere to write. The raw pointers stay valid because
    // moving the unique_ptr moves ownership, not the objects.
    SmallTree()
    {
        engine.SetScene(std::make_unique<Scene>());
        auto root = std::make_unique<SceneObject>("A");
        a = root.get();
        b = &a->CreateChild("B");
        c = &a->CreateChild("C");
        d = &b->CreateChild("D");
        for (SceneObject* o : {a, b, c, d}) o->AddComponent<JournalComponent>().journal = &journal;
        engine.scene().Adopt(std::move(root));
    }
};

struct LifecycleCase {
    const char* name;
    std::function<void(SmallTree&)> act;
    // Compared for equality with the whole journal, so an extra, missing or misplaced hook fails
    // the case.
    Journal expected;
};

class LifecycleOrder : public ::testing::TestWithParam<LifecycleCase> {};

TEST_P(LifecycleOrder, HooksFireInDefinedOrder)
{
    SmallTree tree;
    // This frame gets the first-time hooks and one Update out of the way; clearing the journal
    // then leaves only what the action causes.
    tree.engine.RunFrame(1.0f / 60.0f);
    tree.journal.clear();
    GetParam().act(tree);
    EXPECT_EQ(tree.journal, GetParam().expected);
}

const LifecycleCase lifecycleCases[] = {
    {"DeactivateRunsChildrenFirst", [](SmallTree& t) { t.b->SetActive(false); }, {"D.OnDisable", "B.OnDisable"}},
    {"ReactivateRunsParentsFirst",
     [](SmallTree& t) {
         t.b->SetActive(false);
         // Drops the two OnDisable entries of the setup step, so only the reactivation is
         // compared.
         t.journal.clear();
         t.b->SetActive(true);
     },
     {"B.OnEnable", "D.OnEnable"}},
    {"DestroyWaitsForEndOfFrameThenChildrenFirst",
     [](SmallTree& t) {
         // Destroy only schedules: the marker lands first, and B and D still get their Update in
         // the next frame. After the updates, both OnDisable calls come before the first
         // OnDestroy, child before parent each time.
         t.engine.scene().Destroy(*t.b);
         t.journal.push_back("--destroy called");
         t.engine.RunFrame(1.0f / 60.0f);
     },
     {"--destroy called", "A.Update", "B.Update", "D.Update", "C.Update", "D.OnDisable", "B.OnDisable", "D.OnDestroy",
      "B.OnDestroy"}},
    {"StartRunsOnceBeforeFirstUpdateForLateObjects",
     [](SmallTree& t) {
         // Awake and OnEnable come with adoption. Start comes in the first frame, ahead of
         // A.Update, and is absent from the second, while E.Update appears in both.
         auto object = std::make_unique<SceneObject>("E");
         object->AddComponent<JournalComponent>().journal = &t.journal;
         t.engine.scene().Adopt(std::move(object));
         t.engine.RunFrame(1.0f / 60.0f);
         t.engine.RunFrame(1.0f / 60.0f);
     },
     {"E.Awake", "E.OnEnable", "E.Start", "A.Update", "B.Update", "D.Update", "C.Update", "E.Update", "A.Update",
      "B.Update", "D.Update", "C.Update", "E.Update"}},
    {"InactiveObjectGetsAwakeOnlyWhenActivated",
     [](SmallTree& t) {
         auto object = std::make_unique<SceneObject>("F");
         // Must come before Adopt: an object adopted while active would log its Awake ahead of the
         // marker. No Start is expected, as no frame runs after the activation.
         object->SetActive(false);
         object->AddComponent<JournalComponent>().journal = &t.journal;
         SceneObject& f = t.engine.scene().Adopt(std::move(object));
         t.journal.push_back("--adopted");
         f.SetActive(true);
     },
     {"--adopted", "F.Awake", "F.OnEnable"}},
    {"DisabledComponentSkipsUpdateButKeepsAwake",
     [](SmallTree& t) {
         // Only the component is switched off, not its object: OnDisable follows at once and
         // C.Update is missing from the frame.
         t.c->GetComponent<JournalComponent>()->SetEnabled(false);
         t.engine.RunFrame(1.0f / 60.0f);
     },
     {"C.OnDisable", "A.Update", "B.Update", "D.Update"}},
};

INSTANTIATE_TEST_SUITE_P(Scene, LifecycleOrder, ::testing::ValuesIn(lifecycleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SceneRefs, RefStaysReadableUntilEndOfFrameThenReadsNull)
{
    Engine engine;
    engine.SetScene(std::make_unique<Scene>());
    SceneObject& object = engine.scene().CreateObject("Doomed");
    auto& quiet = object.AddComponent<Testing::QuietComponent>();
    Ref<SceneObject> objectRef = &object;
    Ref<Testing::QuietComponent> componentRef = &quiet;
    Ref<Transform> transformRef = &object.transform();

    engine.scene().Destroy(object);
    EXPECT_TRUE(objectRef);
    EXPECT_EQ(objectRef->name(), "Doomed");
    engine.scene().Destroy(object); // a second destroy is harmless

    engine.RunFrame(1.0f / 60.0f);
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(componentRef);
    EXPECT_FALSE(transformRef);
    // Going through an emptied Ref throws instead of touching freed memory.
    EXPECT_THROW((void)objectRef->name(), NullReferenceError);
}

TEST(SceneRefs, DelayedDestroyWaitsForGameTime)
{
    Engine engine;
    engine.SetScene(std::make_unique<Scene>());
    Ref<SceneObject> object = &engine.scene().CreateObject("Later");
    engine.scene().Destroy(*object, 0.5f);
    // 29 frames make about 0.483 s, short of the 0.5 s delay; two more make about 0.517 s. The
    // check skips frame 30, which falls on the limit, where rounding could tip it either way.
    engine.RunFrames(29, 1.0f / 60.0f);
    EXPECT_TRUE(object);
    engine.RunFrames(2, 1.0f / 60.0f);
    EXPECT_FALSE(object);
}

class Thrower : public Component {
    OSTREL_TYPE(Thrower)

public:
    template <class V>
    void Fields(V&)
    {}
    int updates = 0;
    void Update() override
    {
        // Counted before the throw, so the count shows that the hook was entered even though it
        // never finishes.
        ++updates;
        Ref<SceneObject> none;
        (void)none->name();
    }
};

TEST(SceneFailures, AThrowingHookIsLoggedAndTheFrameGoesOn)
{
    Journal journal;
    Engine engine;
    engine.SetScene(std::make_unique<Scene>());
    auto& thrower = engine.scene().CreateObject("Bad").AddComponent<Thrower>();
    engine.scene().CreateObject("Good").AddComponent<JournalComponent>().journal = &journal;
    ScopedLogCapture log;
    engine.RunFrames(2, 1.0f / 60.0f);
    EXPECT_EQ(thrower.updates, 2);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Good.Update"), 2);
    // One error per frame: a component that throws is neither muted nor dropped after its first
    // failure.
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains("Update failed on /Bad:Thrower")) << log.Text();
}

TEST(SceneLookups, TagsAndTypesAreFound)
{
    ProjectSettings settings;
    settings.tags.push_back("Player");
    Scene scene(settings);
    SceneObject& root = scene.CreateObject("Root");
    SceneObject& hero = root.CreateChild("Hero");
    hero.SetTag("Player");
    hero.AddComponent<Testing::QuietComponent>();
    EXPECT_EQ(scene.FindWithTag("Player"), &hero);
    EXPECT_EQ(scene.Find("/Root/Hero"), &hero);
    EXPECT_EQ(scene.FindObjectOfType<Testing::QuietComponent>(), hero.GetComponent<Testing::QuietComponent>());
    EXPECT_EQ(root.GetComponentInChildren<Testing::QuietComponent>(), hero.GetComponent<Testing::QuietComponent>());
    hero.SetActive(false);
    // The tag is still listed but its only bearer is inactive, so the result is null, not an
    // error. The flag of GetComponentsInChildren decides whether inactive objects count: one hit
    // with true, none with false.
    EXPECT_EQ(scene.FindWithTag("Player"), nullptr);
    EXPECT_EQ(root.GetComponentsInChildren<Testing::QuietComponent>(true).size(), 1u);
    EXPECT_TRUE(root.GetComponentsInChildren<Testing::QuietComponent>(false).empty());
    try {
        (void)scene.FindWithTag("Enemy");
        // Reached only if the call did not throw. The catch is written out because the message
        // must also name the tag.
        FAIL() << "unknown tag accepted";
    } catch (const UnknownTagError& error) {
        EXPECT_NE(std::string(error.what()).find("Enemy"), std::string::npos);
    }
}

TEST(SceneLookups, QuietComponentsStayOffTheUpdateList)
{
    Engine engine;
    engine.SetScene(std::make_unique<Scene>());
    for (int i = 0; i < 50; ++i) engine.scene().CreateObject("Q").AddComponent<Testing::QuietComponent>();
    // Its journal stays null, so its hooks record nothing; it is here only because it overrides
    // Update, which makes it the one entry expected beside 50 quiet components.
    engine.scene().CreateObject("J").AddComponent<JournalComponent>();
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(engine.scene().UpdateListSize(), 1u);
}

} // namespace
} // namespace Ostrel::Platform
