/*
 * Checks when trigger callbacks are raised, in which order, and on which objects. TriggerJournal
 * components append lines such as "Zone.Enter(Mover)" to one shared journal, and the tests compare
 * that journal as a whole. The parameterised cases start from ZoneAndMover, run an action that
 * moves, disables or destroys something and steps the physics, then match the lines left. Two
 * separate tests cover a pair of triggers and a collider added to a body that already exists.
 */
#include "platform/physics/PhysicsFixture.h"

#include <gtest/gtest.h>

namespace Ostrel::Platform {
namespace {

using Testing::PhysicsFixture;
using Testing::TriggerJournal;
using Journal = std::vector<std::string>;

// A trigger box "Zone" at the origin and a kinematic sphere "Mover" (on its own object, or on a
// child "Hand" of it) far away; both keep journals.
struct ZoneAndMover {
    // Declared before the fixture, so it is destroyed after it: the journal components in the
    // scene hold a pointer to this vector.
    Journal journal;
    PhysicsFixture physics;
    SceneObject* zone = nullptr;
    SceneObject* mover = nullptr;
    SceneObject* hand = nullptr;
    Collider* moverCollider = nullptr;

    // The zone is 4 wide and reaches from -2 to 2 on each axis, so the mover at x = -10 starts
    // well clear of it.
    explicit ZoneAndMover(bool colliderOnChild = false, int moverLayer = Testing::PlayerLayer)
    {
        zone = &physics.Box("Zone", {0, 0, 0}, {4, 4, 4}, Testing::ZoneLayer, true).sceneObject();
        zone->AddComponent<TriggerJournal>().journal = &journal;
        mover = &physics.Object("Mover", {-10, 0, 0}, moverLayer);
        mover->AddComponent<Rigidbody>().isKinematic = true;
        mover->AddComponent<TriggerJournal>().journal = &journal;
        // The Rigidbody stays on the mover in both set-ups; only the collider goes to the holder.
        // With colliderOnChild the collider therefore belongs to a body on its parent object.
        SceneObject* holder = mover;
        if (colliderOnChild) {
            hand = &physics.Object("Hand", {-10, 0, 0}, moverLayer, mover);
            hand->AddComponent<TriggerJournal>().journal = &journal;
            holder = hand;
        }
        moverCollider = &holder->AddComponent<SphereCollider>();
        // Running frames here lets a wrongly raised enter show up before the action starts; the
        // test asserts an empty journal first.
        physics.Frames(2);
    }
    // MoveIn and MoveOut only place the transform. The caller has to run frames afterwards before
    // looking for callbacks in the journal.
    void MoveIn() { mover->transform().SetPosition({0, 0, 0}); }
    void MoveOut() { mover->transform().SetPosition({10, 0, 0}); }
    void Step() { physics.Frames(2); }
};

// The expected lines are what the journal holds when act returns, so an act that clears it midway
// is judged only on what follows the clearing.
struct TriggerCase {
    const char* name;
    bool colliderOnChild;
    int moverLayer;
    std::function<void(ZoneAndMover&)> act;
    Journal expected;
};

class TriggerPairs : public ::testing::TestWithParam<TriggerCase> {};

// Comparing the whole journal makes a missing, repeated or reordered callback fail alike.
TEST_P(TriggerPairs, RaiseEnterAndExitOnlyWhenThePairChanges)
{
    ZoneAndMover s(GetParam().colliderOnChild, GetParam().moverLayer);
    ASSERT_TRUE(s.journal.empty());
    GetParam().act(s);
    EXPECT_EQ(s.journal, GetParam().expected);
}

const TriggerCase triggerCases[] = {
    {"EnterOnceOnBothSides", false, Testing::PlayerLayer,
     [](ZoneAndMover& s) {
         s.MoveIn();
         s.Step();
     },
     {"Zone.Enter(Mover)", "Mover.Enter(Zone)"}},
    {"StayingInsideRaisesNothingMore", false, Testing::PlayerLayer,
     [](ZoneAndMover& s) {
         s.MoveIn();
         s.Step();
         s.journal.clear();
         // Half a unit along x is still inside the zone, which reaches to 2, so the pair persists
         // for the 30 frames and nothing new may be raised.
         s.mover->transform().SetPosition({0.5f, 0, 0});
         s.physics.Frames(30);
     },
     {}},
    {"LeavingExitsOnce", false, Testing::PlayerLayer,
     [](ZoneAndMover& s) {
         s.MoveIn();
         s.Step();
         s.journal.clear();
         s.MoveOut();
         s.physics.Frames(10);
     },
     {"Zone.Exit(Mover)", "Mover.Exit(Zone)"}},
    {"DisablingInsideLeavesWithoutExit", false, Testing::PlayerLayer,
     [](ZoneAndMover& s) {
         s.MoveIn();
         s.Step();
         s.journal.clear();
         s.moverCollider->SetEnabled(false);
         s.physics.Frames(10);
         // Moving away after the pair has ended must not bring a late exit either.
         s.MoveOut();
         s.physics.Frames(10);
     },
     {}},
    {"ReEnablingInsideEntersAgain", false, Testing::PlayerLayer,
     [](ZoneAndMover& s) {
         s.MoveIn();
         s.Step();
         // The journal is not cleared in this case, so it shows both rounds of enters, with no
         // exit between them because disabling raises none.
         s.moverCollider->SetEnabled(false);
         s.Step();
         s.moverCollider->SetEnabled(true);
         s.Step();
     },
     {"Zone.Enter(Mover)", "Mover.Enter(Zone)", "Zone.Enter(Mover)", "Mover.Enter(Zone)"}},
    {"DeactivatingInsideLeavesWithoutExit", false, Testing::PlayerLayer,
     [](ZoneAndMover& s) {
         s.MoveIn();
         s.Step();
         s.journal.clear();
         s.mover->SetActive(false);
         s.physics.Frames(10);
     },
     {}},
    {"DestroyingInsideLeavesWithoutExit", false, Testing::PlayerLayer,
     [](ZoneAndMover& s) {
         s.MoveIn();
         s.Step();
         s.journal.clear();
         s.physics.scene().Destroy(*s.mover);
         s.physics.Frames(10);
     },
     {}},
    {"LayerMatrixHidesTheMover", false, Testing::GhostLayer,
     [](ZoneAndMover& s) {
         // The mover goes in and out on a layer that the matrix keeps apart from the zone's, so
         // neither an enter nor an exit is expected.
         s.MoveIn();
         s.Step();
         s.MoveOut();
         s.Step();
     },
     {}},
    {"ChildColliderReportsToItsObjectAndTheBodysObject", true, Testing::PlayerLayer,
     [](ZoneAndMover& s) {
         // The zone hears one enter, naming Hand, which has the collider. On the other side both
         // Hand and Mover, which has the body, are told.
         s.MoveIn();
         s.Step();
     },
     {"Zone.Enter(Hand)", "Hand.Enter(Zone)", "Mover.Enter(Zone)"}},
    {"CallbackMayDestroyTheOtherObject", false, Testing::PlayerLayer,
     [](ZoneAndMover& s) {
         s.zone->GetComponent<TriggerJournal>()->onEnter = [](TriggerJournal& self, Collider& other) {
             self.scene().Destroy(other.sceneObject());
         };
         s.MoveIn();
         s.physics.Frames(10);
     },
     // The mover is freed at the end of the frame; it still hears its own enter, and never an exit.
     {"Zone.Enter(Mover)", "Mover.Enter(Zone)"}},
    {"CallbackMayDeactivateTheObjectBeingNotified", false, Testing::PlayerLayer,
     [](ZoneAndMover& s) {
         s.zone->GetComponent<TriggerJournal>()->onEnter = [](TriggerJournal& self, Collider&) {
             self.sceneObject().SetActive(false);
         };
         s.MoveIn();
         s.physics.Frames(10);
     },
     // The zone left the world inside its own callback, so the pair is gone before the mover hears.
     {"Zone.Enter(Mover)"}},
};

// The case name becomes part of the test's name, so it must be unique and contain only characters
// GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Cases, TriggerPairs, ::testing::ValuesIn(triggerCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TriggerPairs, TwoTriggersSeeEachOther)
{
    Journal journal;
    PhysicsFixture physics;
    auto& a = physics.Sphere("A", {0, 0, 0}, 1.0f, Testing::ZoneLayer, true);
    auto& b = physics.Sphere("B", {5, 0, 0}, 1.0f, Testing::PlayerLayer, true);
    a.sceneObject().AddComponent<TriggerJournal>().journal = &journal;
    b.sceneObject().AddComponent<TriggerJournal>().journal = &journal;
    physics.Frames(2);
    // Two radii of 1 touch at a distance of 2. The centres start 5 apart, which is clear, and end
    // 1.5 apart, which overlaps.
    b.transform().SetPosition({1.5f, 0, 0});
    physics.Frames(2);
    EXPECT_EQ(journal, (Journal{"A.Enter(B)", "B.Enter(A)"}));
    // Both sides are notified, yet the two triggers count as a single pair.
    EXPECT_EQ(physics.world().triggerPairCount(), 1u);
}

TEST(TriggerPairs, ColliderAddedAtRunTimeJoinsItsBody)
{
    Journal journal;
    PhysicsFixture physics;
    physics.Box("Zone", {0, 0, 0}, {4, 4, 4}, Testing::ZoneLayer, true)
        .sceneObject()
        .AddComponent<TriggerJournal>()
        .journal = &journal;
    SceneObject& enemy = physics.Object("Enemy", {0, 5, 0});
    auto& body = enemy.AddComponent<Rigidbody>();
    // Without gravity the body waits at y = 5 until its capsule exists, so the fall starts with
    // the collider already attached.
    body.useGravity = false;
    SceneObject& part = physics.Object("Part", {0, 5, 0}, Testing::DefaultLayer, &enemy);
    physics.Frames(2);
    auto& capsule = part.AddComponent<CapsuleCollider>();
    capsule.radius = 0.2f;
    EXPECT_EQ(capsule.attachedRigidbody(), &body);
    body.useGravity = true;
    physics.Frames(60);
    // The zone's top face is at y = 2, so a body below that has fallen into it.
    EXPECT_LT(enemy.transform().position().y, 2.0f);
    // Only the zone keeps a journal here. Its line names Part, the object with the capsule, and
    // not Enemy, which has the body.
    EXPECT_EQ(journal, (Journal{"Zone.Enter(Part)"}));
}

} // namespace
} // namespace Ostrel::Platform
