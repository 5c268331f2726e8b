/*
 * Plays tweens out of a pool of slots that handles name by index and generation. The factory
 * methods only fill a slot; once per Tweens stage OnStage moves each top-level tween's clock
 * through Goto, which calls Begin when the delay is over, writes the value with Apply or steps a
 * sequence's children, and fires the callbacks. Getters, setters and callbacks are user code that
 * may kill or restart a tween, so code that goes on after one compares generation, and where
 * needed epoch, first. Retire merely marks a slot dead, and Flush recycles it after the walk, so
 * slot references stay usable until then.
 */
#include "platform/tween/TweenManager.h"

#include "platform/core/CallbackGuard.h"
#include "platform/core/Component.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/loop/Clock.h"
#include "platform/tween/PunchWave.h"
#include "platform/tween/detail/TweenSlot.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Ostrel::Platform {

namespace {

// A loop far shorter than a frame would otherwise fire thousands of step callbacks in one update.
constexpr int MaxLoopCallbacksPerUpdate = 64;

glm::vec4 FromVec3(const glm::vec3& v) { return {v, 0.0f}; }
glm::vec4 FromQuat(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
// glm::quat's constructor takes w first, while the slot keeps w last, so these two conversions
// must stay a matching pair.
glm::quat ToQuat(const glm::vec4& v) { return glm::quat(v.w, v.x, v.y, v.z); }
glm::vec4 FromColor(const Color& c) { return {c.r, c.g, c.b, c.a}; }
Color ToColor(const glm::vec4& v) { return Color(v.r, v.g, v.b, v.a); }

// Bits 1, 2 and 4 of the mask stand for x, y and z. A mask of 5 takes x and z from value and keeps
// the current y.
glm::vec3 Masked(const glm::vec3& current, const glm::vec3& value, std::uint8_t mask)
{
    return {mask & 1 ? value.x : current.x, mask & 2 ? value.y : current.y, mask & 4 ? value.z : current.z};
}

// Begin, Apply and CurrentValue use this to decide whether to fetch a transform. A new kind lands
// in the default and counts as driving one, so a kind without a transform has to be listed among
// the false cases.
bool IsTransformKind(TweenKind kind)
{
    switch (kind) {
    case TweenKind::Value:
    case TweenKind::FloatTo:
    case TweenKind::ColorTo:
    case TweenKind::Sequence: return false;
    default: return true;
    }
}

const char* KindName(TweenKind kind)
{
    switch (kind) {
    case TweenKind::Position: return "move";
    case TweenKind::LocalPosition: return "local move";
    case TweenKind::Scale: return "scale";
    case TweenKind::Rotation: return "rotate";
    case TweenKind::LocalRotation: return "local rotate";
    case TweenKind::PunchPosition: return "punch position";
    case TweenKind::PunchScale: return "punch scale";
    case TweenKind::PunchRotation: return "punch rotation";
    case TweenKind::Value: return "value";
    case TweenKind::FloatTo: return "float";
    case TweenKind::ColorTo: return "colour";
    case TweenKind::Path: return "path";
    case TweenKind::Sequence: return "sequence";
    }
    return "?";
}

Transform* DrivenTransform(const TweenSlot& slot)
{
    // The handle was taken from a Transform and is generation-checked, so whatever it resolves to
    // is that transform.
    return static_cast<Transform*>(ObjectTable::Resolve(slot.driven));
}

} // namespace

// Reduces a transform to its scene object, so that a tween made on a transform is found by
// KillTweensOf and IsTweening whether they are given the transform or the object. Other targets,
// components included, keep their own handle as the key.
Handle TweenKeyOf(const Object& target)
{
    if (const auto* transform = dynamic_cast<const Transform*>(&target)) return transform->sceneObject().GetHandle();
    return target.GetHandle();
}

// The anchor gives the manager an entry in the object table. Tween handles store the anchor's
// handle as their owner instead of a pointer, so FromHandle can answer null once the manager, and
// the anchor with it, is gone.
TweenManager::TweenManager(Scene& scene) : SceneModule(scene), anchor(std::make_unique<Anchor>(*this)) {}

// Destroying the chunk arrays needs the full definition of TweenSlot, which is included here.
TweenManager::~TweenManager() = default;

TweenManager* TweenManager::FromHandle(Handle handle)
{
    auto* found = dynamic_cast<Anchor*>(ObjectTable::Resolve(handle));
    return found ? &found->manager : nullptr;
}

// The high bits of the index pick the chunk and the low bits the place in it, which relies on
// ChunkSize being 1 << ChunkBits. Chunks are separate allocations, so a TweenSlot& survives growth
// of the pool, and callers keep such references across callbacks that create new tweens.
TweenSlot& TweenManager::SlotAt(std::uint32_t index) const { return chunks[index >> ChunkBits][index & (ChunkSize - 1)]; }

// The one gate between a handle and its slot. The generation rejects handles to an earlier tween
// in the same slot, and the state rejects slots that are dead or free. The result is null in those
// cases and for an index past the slots handed out so far.
TweenSlot* TweenManager::Find(std::uint32_t index, std::uint32_t generation) const
{
    if (index >= slotCount) return nullptr;
    TweenSlot& slot = SlotAt(index);
    return slot.generation == generation && slot.state == SlotState::Active ? &slot : nullptr;
}

// Index and generation are unique only within one manager; a handle from another scene could match
// a live slot here by chance, so the public queries test the owner first.
bool TweenManager::Owns(const Tween& tween) const { return tween.owner == anchor->GetHandle(); }

Tween TweenManager::HandleOf(std::uint32_t index) const
{
    return Tween(anchor->GetHandle(), index, SlotAt(index).generation);
}

// Reuses the slot freed last, or else takes the next unused one, adding a chunk whenever slotCount
// reaches a multiple of ChunkSize. The duration is checked before a slot is taken, so a throw
// there costs the pool nothing. The new index goes to the end of live, which is also the order in
// which tweens are updated.
std::uint32_t TweenManager::Allocate(TweenKind kind, float duration)
{
    CheckTweenSeconds(duration, "duration");
    std::uint32_t index;
    if (!freeSlots.empty()) {
        index = freeSlots.back();
        freeSlots.pop_back();
    } else {
        if (slotCount % ChunkSize == 0) chunks.push_back(std::make_unique<TweenSlot[]>(ChunkSize));
        index = slotCount++;
    }
    TweenSlot& slot = SlotAt(index);
    // The generation has to survive the reset: if it fell back to its initial value, old handles
    // to this slot could match again.
    const std::uint32_t generation = slot.generation;
    slot = TweenSlot{};
    slot.generation = generation;
    slot.state = SlotState::Active;
    slot.kind = kind;
    slot.duration = duration;
    // A punch's swing is its own easing, and a sequence's clock must keep the times it was built with.
    const bool ownShape = kind == TweenKind::Sequence || kind == TweenKind::PunchPosition ||
                          kind == TweenKind::PunchScale || kind == TweenKind::PunchRotation;
    slot.ease = ownShape ? Ease::Linear : defaultEase;
    live.push_back(index);
    ++activeCount;
    return index;
}

// Stores the goal but reads no start value; Begin does that when the delay is over. A tween that
// waits behind another one therefore starts from wherever the target is by then. driven names the
// transform to write to, and key the scene object that the kill functions match.
Tween TweenManager::TransformTween(Transform& target, TweenKind kind, const glm::vec4& end, float duration,
                                   std::uint8_t axisMask, bool uniform)
{
    const std::uint32_t index = Allocate(kind, duration);
    TweenSlot& slot = SlotAt(index);
    slot.driven = target.GetHandle();
    slot.key = target.sceneObject().GetHandle();
    slot.to = end;
    slot.axisMask = axisMask;
    slot.uniform = uniform;
    return HandleOf(index);
}

Tween TweenManager::Move(Transform& t, const glm::vec3& end, float d)
{
    return TransformTween(t, TweenKind::Position, FromVec3(end), d);
}
Tween TweenManager::MoveX(Transform& t, float end, float d)
{
    // The zeros for the other axes are placeholders. Apply sees an axis mask other than 7 and
    // keeps the target's current y and z.
    return TransformTween(t, TweenKind::Position, {end, 0, 0, 0}, d, 1);
}
Tween TweenManager::MoveY(Transform& t, float end, float d)
{
    return TransformTween(t, TweenKind::Position, {0, end, 0, 0}, d, 2);
}
Tween TweenManager::MoveZ(Transform& t, float end, float d)
{
    return TransformTween(t, TweenKind::Position, {0, 0, end, 0}, d, 4);
}
Tween TweenManager::LocalMove(Transform& t, const glm::vec3& end, float d)
{
    return TransformTween(t, TweenKind::LocalPosition, FromVec3(end), d);
}
Tween TweenManager::LocalMoveX(Transform& t, float end, float d)
{
    return TransformTween(t, TweenKind::LocalPosition, {end, 0, 0, 0}, d, 1);
}
Tween TweenManager::LocalMoveY(Transform& t, float end, float d)
{
    return TransformTween(t, TweenKind::LocalPosition, {0, end, 0, 0}, d, 2);
}
Tween TweenManager::LocalMoveZ(Transform& t, float end, float d)
{
    return TransformTween(t, TweenKind::LocalPosition, {0, 0, end, 0}, d, 4);
}
Tween TweenManager::Scale(Transform& t, float end, float d)
{
    // The uniform flag is what later lets ChangeEnd accept a single float and spread it over the
    // three axes.
    return TransformTween(t, TweenKind::Scale, {end, end, end, 0}, d, 7, true);
}
Tween TweenManager::Scale(Transform& t, const glm::vec3& end, float d)
{
    return TransformTween(t, TweenKind::Scale, FromVec3(end), d);
}
Tween TweenManager::ScaleX(Transform& t, float end, float d)
{
    return TransformTween(t, TweenKind::Scale, {end, 0, 0, 0}, d, 1);
}
Tween TweenManager::ScaleY(Transform& t, float end, float d)
{
    return TransformTween(t, TweenKind::Scale, {0, end, 0, 0}, d, 2);
}
Tween TweenManager::ScaleZ(Transform& t, float end, float d)
{
    return TransformTween(t, TweenKind::Scale, {0, 0, end, 0}, d, 4);
}
Tween TweenManager::Rotate(Transform& t, const glm::vec3& endEuler, float d)
{
    return TransformTween(t, TweenKind::Rotation, FromQuat(EulerToQuat(endEuler)), d);
}
Tween TweenManager::Rotate(Transform& t, const glm::quat& end, float d)
{
    // The slerp in Apply expects unit quaternions, hence the normalize. It also takes the shorter
    // way round, so a local turn of 270 degrees from no rotation plays as 90 degrees in the other
    // direction.
    return TransformTween(t, TweenKind::Rotation, FromQuat(glm::normalize(end)), d);
}
Tween TweenManager::LocalRotate(Transform& t, const glm::vec3& endEuler, float d)
{
    return TransformTween(t, TweenKind::LocalRotation, FromQuat(EulerToQuat(endEuler)), d);
}
Tween TweenManager::LocalRotate(Transform& t, const glm::quat& end, float d)
{
    return TransformTween(t, TweenKind::LocalRotation, FromQuat(glm::normalize(end)), d);
}

// vibrato is checked before TransformTween takes a slot, so the throw leaves no half-made tween
// behind. The swing vector and vibrato share one vec4, with vibrato in w, where Apply picks it up.
// A punch has no end value: it returns to its start.
Tween TweenManager::MakePunch(Transform& target, TweenKind kind, const glm::vec3& punch, float duration, int vibrato,
                              float elasticity)
{
    if (vibrato < 0) throw ArgumentError("punch vibrato must be >= 0, got " + std::to_string(vibrato));
    Tween tween = TransformTween(target, kind, glm::vec4(0.0f), duration);
    TweenSlot& slot = SlotAt(tween.index);
    slot.punch = glm::vec4(punch, static_cast<float>(vibrato));
    slot.elasticity = std::clamp(elasticity, 0.0f, 1.0f);
    return tween;
}

Tween TweenManager::PunchRotation(Transform& t, const glm::vec3& punch, float d, int vibrato, float elasticity)
{
    return MakePunch(t, TweenKind::PunchRotation, punch, d, vibrato, elasticity);
}
Tween TweenManager::PunchScale(Transform& t, const glm::vec3& punch, float d, int vibrato, float elasticity)
{
    return MakePunch(t, TweenKind::PunchScale, punch, d, vibrato, elasticity);
}
Tween TweenManager::PunchPosition(Transform& t, const glm::vec3& punch, float d, int vibrato, float elasticity)
{
    return MakePunch(t, TweenKind::PunchPosition, punch, d, vibrato, elasticity);
}

// The start is known here, so Begin reads nothing for this kind. last keeps the value most
// recently written, because there is no getter that ChangeEnd could ask when it snaps the start.
Tween TweenManager::Value(float from, float to, float duration, std::function<void(float)> setter)
{
    if (!setter) throw ArgumentError("a value tween needs a setter");
    const std::uint32_t index = Allocate(TweenKind::Value, duration);
    TweenSlot& slot = SlotAt(index);
    slot.from.x = from;
    slot.to.x = to;
    slot.last.x = from;
    slot.Extras().floatSetter = std::move(setter);
    return HandleOf(index);
}

Tween TweenManager::FloatTo(std::function<float()> getter, std::function<void(float)> setter, float end,
                            float duration)
{
    if (!getter || !setter) throw ArgumentError("a float tween needs a getter and a setter");
    const std::uint32_t index = Allocate(TweenKind::FloatTo, duration);
    TweenSlot& slot = SlotAt(index);
    slot.to.x = end;
    slot.Extras().floatGetter = std::move(getter);
    slot.Extras().floatSetter = std::move(setter);
    return HandleOf(index);
}

Tween TweenManager::ColorTo(std::function<Color()> getter, std::function<void(Color)> setter, const Color& end,
                            float duration)
{
    if (!getter || !setter) throw ArgumentError("a colour tween needs a getter and a setter");
    const std::uint32_t index = Allocate(TweenKind::ColorTo, duration);
    TweenSlot& slot = SlotAt(index);
    slot.to = FromColor(end);
    slot.Extras().colorGetter = std::move(getter);
    slot.Extras().colorSetter = std::move(setter);
    return HandleOf(index);
}

Tween TweenManager::Path(Transform& target, std::vector<glm::vec3> waypoints, float duration, PathType type,
                         int resolution)
{
    Tween tween = TransformTween(target, TweenKind::Path, glm::vec4(0.0f), duration);
    // Only the waypoints are stored now. Begin builds the path from the target's position at the
    // moment the tween starts.
    SlotAt(tween.index).Extras().path = std::make_unique<TweenPath>(std::move(waypoints), type, resolution);
    return tween;
}

// An unset handle counts as no target and does not end the tween. driven is resolved if there is
// one; key is resolved as well when SetTarget replaced it, or when nothing is driven, as with a
// value tween that was given a target. For a plain transform tween one lookup is enough.
bool TweenManager::TargetsLive(const TweenSlot& slot) const
{
    if (slot.driven && !ObjectTable::Resolve(slot.driven)) return false;
    // A transform tween's default key is its own scene object, which lives exactly as long.
    if (slot.key && (slot.separateKey || !slot.driven) && !ObjectTable::Resolve(slot.key)) return false;
    return true;
}

// Builds the text that names a tween in error reports, such as "move tween on" followed by the
// object's path. The guarded calls pass it as a lambda, so the string need not be built when
// nothing goes wrong.
std::string TweenManager::Describe(std::uint32_t index) const
{
    const TweenSlot& slot = SlotAt(index);
    std::string text = std::string(KindName(slot.kind)) + " tween";
    if (Object* object = ObjectTable::Resolve(slot.driven ? slot.driven : slot.key)) {
        if (const auto* transform = dynamic_cast<const Transform*>(object)) {
            text += " on " + transform->sceneObject().Path();
        } else if (const auto* sceneObject = dynamic_cast<const SceneObject*>(object)) {
            text += " on " + sceneObject->Path();
        } else if (const auto* component = dynamic_cast<const Component*>(object)) {
            text += " on " + component->Path();
        }
    }
    if (slot.id) text += " (id " + std::to_string(slot.id) + ")";
    return text;
}

// Runs one of the three user callbacks if it is set. The callback may kill or restart this very
// tween, so callers have to check that before they touch the slot again. A failing OnUpdate is
// removed, but only if it is still the one installed; a replacement set during the call stays.
void TweenManager::Fire(std::uint32_t index, Hook hook)
{
    TweenSlot& slot = SlotAt(index);
    if (!slot.extras) return;
    // A copy keeps the closure alive even if it replaces itself on the tween.
    SharedCallback callback = hook == Hook::Update         ? slot.extras->onUpdate
                              : hook == Hook::StepComplete ? slot.extras->onStepComplete
                                                           : slot.extras->onComplete;
    if (!callback || !*callback) return;
    const char* name = hook == Hook::Update         ? "tween OnUpdate"
                       : hook == Hook::StepComplete ? "tween OnStepComplete"
                                                    : "tween OnComplete";
    const bool ok = GuardedCall(name, [this, index] { return Describe(index); }, [&callback] { (*callback)(); });
    // A broken update callback would log every frame; one line is enough.
    if (!ok && hook == Hook::Update && slot.extras->onUpdate == callback) slot.extras->onUpdate.reset();
}

// Reads the start value when the tween first plays and marks it started. Goto has checked
// TargetsLive just before, which is why the transform is used without a null test. Returns false
// when the tween is gone afterwards, either retired here after a failing getter or killed by the
// getter itself.
bool TweenManager::Begin(std::uint32_t index)
{
    TweenSlot& slot = SlotAt(index);
    const std::uint32_t generation = slot.generation;
    Transform* t = IsTransformKind(slot.kind) ? DrivenTransform(slot) : nullptr;
    switch (slot.kind) {
    case TweenKind::Position: slot.from = FromVec3(t->position()); break;
    case TweenKind::LocalPosition:
    case TweenKind::PunchPosition: slot.from = FromVec3(t->localPosition()); break;
    case TweenKind::Scale:
    case TweenKind::PunchScale: slot.from = FromVec3(t->localScale()); break;
    case TweenKind::Rotation: slot.from = FromQuat(t->rotation()); break;
    case TweenKind::LocalRotation: slot.from = FromQuat(t->localRotation()); break;
    case TweenKind::PunchRotation:
        slot.from = FromQuat(t->localRotation());
        // The swing is added to Euler angles, so the start is kept in that form too. The
        // quaternion in from remains the exact value to return to.
        slot.punchEuler = t->localEulerAngles();
        break;
    case TweenKind::Value: break;
    case TweenKind::FloatTo: {
        float value = 0.0f;
        if (!GuardedCall("tween getter", [this, index] { return Describe(index); },
                         [&] { value = slot.extras->floatGetter(); })) {
            Retire(index);
            return false;
        }
        slot.from.x = value;
        break;
    }
    case TweenKind::ColorTo: {
        Color value;
        if (!GuardedCall("tween getter", [this, index] { return Describe(index); },
                         [&] { value = slot.extras->colorGetter(); })) {
            Retire(index);
            return false;
        }
        slot.from = FromColor(value);
        break;
    }
    case TweenKind::Path: slot.extras->path->Build(t->position()); break;
    case TweenKind::Sequence:
        // Items may have been inserted in any order of time. The stable sort keeps items with
        // equal times in the order they were added, so two callbacks at 1.0 s hold their sequence.
        std::stable_sort(slot.extras->items.begin(), slot.extras->items.end(),
                         [](const SequenceItem& a, const SequenceItem& b) { return a.at < b.at; });
        slot.extras->position = 0.0f;
        break;
    }
    // A getter can kill the tween and still return normally, so success of the call alone does not
    // prove that the slot is alive.
    if (slot.generation != generation) return false; // the getter killed it
    slot.started = true;
    return true;
}

// Writes the value for eased progress e to the target. e is not limited to 0..1: with a Back ease
// at 1.1, a move from 2 to 6 writes 6.4. Returns false if the tween was retired, because its
// transform is gone or its setter failed. A true result does not rule out that the setter killed
// or restarted the tween, so Goto still calls same().
bool TweenManager::Apply(std::uint32_t index, float e)
{
    TweenSlot& slot = SlotAt(index);
    Transform* t = nullptr;
    if (IsTransformKind(slot.kind)) {
        t = DrivenTransform(slot);
        // Goto checks the targets on entry, but a step callback fired since then may have
        // destroyed the transform.
        if (!t) {
            Retire(index);
            return false;
        }
    }
    const glm::vec3 from(slot.from);
    const glm::vec3 to(slot.to);
    switch (slot.kind) {
    case TweenKind::Position: {
        glm::vec3 value = from + (to - from) * e;
        // The other axes are read afresh on each update, so a MoveX and a MoveY on the same
        // transform can run side by side without overwriting each other.
        if (slot.axisMask != 7) value = Masked(t->position(), value, slot.axisMask);
        t->SetPosition(value);
        break;
    }
    case TweenKind::LocalPosition: {
        glm::vec3 value = from + (to - from) * e;
        if (slot.axisMask != 7) value = Masked(t->localPosition(), value, slot.axisMask);
        t->SetLocalPosition(value);
        break;
    }
    case TweenKind::Scale: {
        glm::vec3 value = from + (to - from) * e;
        if (slot.axisMask != 7) value = Masked(t->localScale(), value, slot.axisMask);
        t->SetLocalScale(value);
        break;
    }
    case TweenKind::Rotation: t->SetRotation(glm::slerp(ToQuat(slot.from), ToQuat(slot.to), e)); break;
    case TweenKind::LocalRotation: t->SetLocalRotation(glm::slerp(ToQuat(slot.from), ToQuat(slot.to), e)); break;
    case TweenKind::PunchPosition:
    case TweenKind::PunchScale:
    case TweenKind::PunchRotation: {
        // With vibrato 10 and a duration of 0.3 s there are 6 half-swings. The first peak, at e =
        // 1/12, has full reach. At e = 1/4 the sine is -1 and the envelope 0.9, so elasticity 1
        // gives -0.9 and elasticity 0 gives +0.9.
        const float wave = PunchWave(e, slot.punch.w, slot.duration, slot.elasticity);
        const glm::vec3 offset = glm::vec3(slot.punch) * wave;
        if (slot.kind == TweenKind::PunchPosition) {
            t->SetLocalPosition(from + offset);
        } else if (slot.kind == TweenKind::PunchScale) {
            t->SetLocalScale(from + offset);
        } else if (wave == 0.0f) {
            // Exactly the start rotation, not a round trip through Euler angles.
            t->SetLocalRotation(ToQuat(slot.from));
        } else {
            t->SetLocalRotation(EulerToQuat(slot.punchEuler + offset));
        }
        break;
    }
    case TweenKind::Value:
    case TweenKind::FloatTo: {
        const float value = slot.from.x + (slot.to.x - slot.from.x) * e;
        // Stored before the setter runs, so a ChangeEndValue with snap made inside the setter
        // starts from this value and not from the previous one.
        slot.last.x = value;
        if (!GuardedCall("tween setter", [this, index] { return Describe(index); },
                         [&] { slot.extras->floatSetter(value); })) {
            Retire(index);
            return false;
        }
        break;
    }
    case TweenKind::ColorTo: {
        const Color value = Color::Lerp(ToColor(slot.from), ToColor(slot.to), e);
        if (!GuardedCall("tween setter", [this, index] { return Describe(index); },
                         [&] { slot.extras->colorSetter(value); })) {
            Retire(index);
            return false;
        }
        break;
    }
    case TweenKind::Path: t->SetPosition(slot.extras->path->Evaluate(e)); break;
    case TweenKind::Sequence: break;
    }
    return true;
}

// Moves a tween's clock to newElapsed, delay included, and does all that follows from it: start
// it, close the loops that were passed, write the value, then fire OnUpdate, OnStepComplete and
// OnComplete in that order for the end. Going backward corrects the loop count and value but fires
// no step or complete callback of this tween. force lets a call through although the clock does
// not move.
void TweenManager::Goto(std::uint32_t index, float newElapsed, bool force)
{
    TweenSlot& slot = SlotAt(index);
    const std::uint32_t generation = slot.generation;
    const std::uint32_t epoch = slot.epoch;
    // False once a callback killed or restarted the tween: it must not be touched further.
    const auto same = [&slot, generation, epoch] { return slot.generation == generation && slot.epoch == epoch; };

    if (!TargetsLive(slot)) {
        Retire(index);
        return;
    }
    const float previous = slot.elapsed;
    const bool backward = newElapsed < previous;
    // Still inside the delay: the time is noted, but nothing is read or written, so the target
    // remains free to move until the delay is over.
    if (newElapsed < slot.delay) {
        slot.elapsed = newElapsed;
        // A sequence rewinding past a child's delay puts the child back on its start value.
        if (backward && slot.started && previous >= slot.delay) {
            slot.completed = false;
            slot.completedLoops = 0;
            if (slot.kind == TweenKind::Sequence) {
                SequenceGoto(index, 0.0f);
            } else {
                Apply(index, 0.0f);
            }
        }
        return;
    }
    if (!slot.started) {
        if (!Begin(index)) return;
    } else if (newElapsed == previous && !force) {
        return;
    }
    slot.elapsed = newElapsed;

    const float local = newElapsed - slot.delay;
    const bool endless = slot.loops < 0;
    // plays matters for the ending only. An endless tween counts as one play, which gives an
    // endless tween of zero length an end instead of a division by zero below.
    const int plays = endless ? 1 : slot.loops;
    bool finished;
    int loop;
    float fraction;
    if (slot.duration <= 0.0f) {
        finished = true;
        loop = plays - 1;
        fraction = 1.0f;
    } else {
        // With delay 0.5, duration 2 and 3 loops, a clock of 4 gives local 3.5, loop 1 and
        // fraction 0.75. From 6.5 on the tween is finished and is pinned to the last loop at
        // fraction 1, not to the start of a fourth.
        finished = !endless && local >= slot.duration * static_cast<float>(plays);
        if (finished) {
            loop = plays - 1;
            fraction = 1.0f;
        } else {
            loop = static_cast<int>(std::floor(local / slot.duration));
            fraction = std::clamp((local - static_cast<float>(loop) * slot.duration) / slot.duration, 0.0f, 1.0f);
        }
    }
    const bool yoyo = slot.loopType == LoopType::Yoyo;
    const bool isSequence = slot.kind == TweenKind::Sequence;

    if (backward) {
        slot.completed = false;
        slot.completedLoops = loop;
    } else {
        // Skipped loops count as done without a callback. With 10 loops closed and loop at 200,
        // the count jumps to 136 and the remaining 64 fire.
        if (loop - slot.completedLoops > MaxLoopCallbacksPerUpdate) slot.completedLoops = loop - MaxLoopCallbacksPerUpdate;
        while (slot.completedLoops < loop) {
            const int ending = slot.completedLoops;
            if (isSequence) {
                // Play the rest of the loop that ends, so its children finish and its callbacks fire.
                const bool reversed = yoyo && (ending % 2 == 1);
                if (!SequenceGoto(index, reversed ? 0.0f : slot.duration) || !same()) return;
            }
            // Counted before the callback fires, so that a Kill(true) from inside OnStepComplete,
            // which runs Goto again on this slot, does not report the same loop twice.
            ++slot.completedLoops;
            Fire(index, Hook::StepComplete);
            if (!same()) return;
            // A restarting sequence has to put its children back before the next loop plays. A
            // yoyo skips this, because its next loop runs the same children backward from where
            // they are.
            if (isSequence && !yoyo && !RewindSequence(index)) return;
        }
    }

    // Odd loops of a yoyo run backward by mirroring the fraction before easing. In loop 1 at
    // fraction 0.75 the ease is asked for 0.25, so the way back retraces the same curve.
    const bool reversed = yoyo && (loop % 2 == 1);
    const float eased = EaseValue(slot.ease, reversed ? 1.0f - fraction : fraction);
    if (isSequence) {
        // The eased progress becomes a position on the sequence's own timeline, so an ease set on
        // a sequence bends the time that its children see.
        if (!SequenceGoto(index, eased * slot.duration) || !same()) return;
    } else if (!Apply(index, eased) || !same()) {
        return;
    }
    Fire(index, Hook::Update);
    if (!same()) return;
    if (endless && !backward && slot.completedLoops >= 2 && slot.duration > 0.0f) {
        // Keep the clock of an endless tween small so a long session does not round its frames
        // away; two loops at a time keep a yoyo's direction.
        slot.elapsed -= 2.0f * slot.duration;
        // Clock and count must shrink together. With duration 0.5 and no delay, a clock of 1.1 has
        // closed 2 loops and becomes 0.1 with 0 closed, the same point of the same forward loop.
        slot.completedLoops -= 2;
    }
    if (!finished || backward) return;

    // The loop above stops short of the last play, because loop is at most plays - 1 once
    // finished. Its step callback comes here, after the final value has been written and reported.
    if (slot.completedLoops < plays) {
        slot.completedLoops = plays;
        Fire(index, Hook::StepComplete);
        if (!same()) return;
    }
    if (!slot.completed) {
        // Set before the callback, so a Kill(true) inside OnComplete finds the tween completed and
        // retires it without firing OnComplete again.
        slot.completed = true;
        Fire(index, Hook::Complete);
        if (!same()) return;
    }
    // A child of a sequence stays in its slot after its end, since the sequence may still rewind
    // or loop it. Retiring the sequence retires its children.
    if (slot.parent == NoParent) Retire(index);
}

// Gives the value that a snapped ChangeEnd starts from. Transforms and getters are asked directly,
// so changes made by other code are included. If a getter fails, the old start value stands. The
// caller must have checked TargetsLive, because the transform is used without a null test.
glm::vec4 TweenManager::CurrentValue(std::uint32_t index)
{
    TweenSlot& slot = SlotAt(index);
    Transform* t = IsTransformKind(slot.kind) ? DrivenTransform(slot) : nullptr;
    switch (slot.kind) {
    case TweenKind::Position: return FromVec3(t->position());
    case TweenKind::LocalPosition: return FromVec3(t->localPosition());
    case TweenKind::Scale: return FromVec3(t->localScale());
    case TweenKind::Rotation: return FromQuat(t->rotation());
    case TweenKind::LocalRotation: return FromQuat(t->localRotation());
    case TweenKind::Value: return glm::vec4(slot.last.x, 0, 0, 0);
    case TweenKind::FloatTo: {
        glm::vec4 value = slot.from;
        GuardedCall("tween getter", [this, index] { return Describe(index); },
                    [&] { value.x = slot.extras->floatGetter(); });
        return value;
    }
    case TweenKind::ColorTo: {
        glm::vec4 value = slot.from;
        GuardedCall("tween getter", [this, index] { return Describe(index); },
                    [&] { value = FromColor(slot.extras->colorGetter()); });
        return value;
    }
    default: return slot.from;
    }
}

// Replaces the goal and leaves the clock alone. The kind is matched before anything is written, so
// a throw leaves the tween as it was. Punches, paths and sequences accept no kind of end value and
// throw for each.
void TweenManager::ChangeEnd(std::uint32_t index, const glm::vec4& end, EndKind kind, bool snap)
{
    TweenSlot& slot = SlotAt(index);
    const bool vectorKind =
        slot.kind == TweenKind::Position || slot.kind == TweenKind::LocalPosition || slot.kind == TweenKind::Scale;
    const bool rotationKind = slot.kind == TweenKind::Rotation || slot.kind == TweenKind::LocalRotation;
    const bool singleAxis = slot.axisMask == 1 || slot.axisMask == 2 || slot.axisMask == 4;
    switch (kind) {
    case EndKind::Vector:
        if (vectorKind) {
            slot.to = end;
        } else if (rotationKind) {
            slot.to = FromQuat(EulerToQuat(glm::vec3(end)));
        } else {
            throw ArgumentError("ChangeEndValue(vec3) does not fit a " + std::string(KindName(slot.kind)) + " tween");
        }
        break;
    case EndKind::Scalar:
        if (slot.kind == TweenKind::Value || slot.kind == TweenKind::FloatTo) {
            slot.to.x = end.x;
        } else if (vectorKind && slot.uniform) {
            slot.to = glm::vec4(end.x, end.x, end.x, 0.0f);
        } else if (vectorKind && singleAxis) {
            // The mask bits become factors of 0 or 1 that put the number on the tween's own axis:
            // mask 2 with an end of 5 gives (0, 5, 0).
            slot.to = glm::vec4(end.x) * glm::vec4(slot.axisMask & 1, (slot.axisMask >> 1) & 1, (slot.axisMask >> 2) & 1, 0);
        } else {
            throw ArgumentError("ChangeEndValue(float) does not fit a " + std::string(KindName(slot.kind)) + " tween");
        }
        break;
    case EndKind::Colour:
        if (slot.kind != TweenKind::ColorTo)
            throw ArgumentError("ChangeEndValue(Color) does not fit a " + std::string(KindName(slot.kind)) + " tween");
        slot.to = end;
        break;
    case EndKind::Quaternion:
        if (!rotationKind)
            throw ArgumentError("ChangeEndValue(quat) does not fit a " + std::string(KindName(slot.kind)) + " tween");
        slot.to = FromQuat(glm::normalize(ToQuat(end)));
        break;
    }
    // Before the start the start value is read anyway; a dead target has no value to read.
    if (snap && slot.started && TargetsLive(slot)) slot.from = CurrentValue(index);
}

// Takes a tween out of play without running its callbacks. A second call on a dead slot returns at
// once, so it is counted and queued for recycling one time. The generation skips 0 when it wraps,
// since 0 means an empty handle. Children of a sequence are retired with it, nested sequences by
// recursion.
void TweenManager::Retire(std::uint32_t index)
{
    TweenSlot& slot = SlotAt(index);
    if (slot.state != SlotState::Active) return;
    slot.state = SlotState::Dead;
    // Handles go stale at once; the slot itself is recycled after the pass.
    slot.generation = slot.generation == UINT32_MAX ? 1 : slot.generation + 1;
    --activeCount;
    retired.push_back(index);
    if (slot.kind == TweenKind::Sequence && slot.extras) {
        for (const SequenceItem& item : slot.extras->items)
            if (!item.callback && Find(item.index, item.generation)) Retire(item.index);
    }
}

// Jumps a tween to its end, so the last value is written and OnComplete fires, then retires it.
// With delay 0.5, duration 2 and 3 loops the clock goes straight to 6.5. A tween that has already
// completed, or whose target is gone, is retired without the jump.
void TweenManager::Complete(std::uint32_t index)
{
    TweenSlot& slot = SlotAt(index);
    if (slot.completing) return; // the outer Kill(true) finishes the job
    const std::uint32_t generation = slot.generation;
    if (!slot.completed && TargetsLive(slot)) {
        // An endless tween needs a finite end to jump to. With one loop closed it gets 2 plays; if
        // it is a yoyo, that second play runs backward and ends on the start value.
        if (slot.loops < 0) slot.loops = slot.completedLoops + 1; // finish the play it is in
        slot.completing = true;
        // Forced, because the clock may already stand at the end time, as it does for a restarted
        // tween of zero length without delay.
        Goto(index, slot.delay + slot.duration * static_cast<float>(slot.loops), true);
        slot.completing = false;
    }
    // Also when OnComplete restarted it: the caller asked for it to go.
    if (slot.generation == generation) Retire(index);
}

// Writes the start value again without touching the clock, which Restart sets afterwards. Progress
// 0 is the start under every ease, so no easing is needed here.
void TweenManager::Rewind(std::uint32_t index)
{
    TweenSlot& slot = SlotAt(index);
    if (!TargetsLive(slot)) {
        Retire(index);
        return;
    }
    if (slot.kind == TweenKind::Sequence) {
        RewindSequence(index);
    } else {
        Apply(index, 0.0f);
    }
}

// started stays set, so Begin does not run again: the replay uses the start value read the first
// time, even if the target has moved since. A tween that has not started has nothing to undo, and
// only its clock and flags are reset.
void TweenManager::Restart(std::uint32_t index, bool includeDelay)
{
    TweenSlot& slot = SlotAt(index);
    if (slot.parent != NoParent) return; // children follow their sequence's clock
    const std::uint32_t generation = slot.generation;
    if (slot.started) {
        Rewind(index);
        // Rewinding can retire the tween, through a dead target or a failing setter, and the slot
        // must then stay as Retire left it.
        if (slot.generation != generation) return;
    }
    slot.elapsed = includeDelay ? 0.0f : slot.delay;
    slot.completedLoops = 0;
    slot.completed = false;
    slot.paused = false;
    // The generation stays the same, so handles remain valid. The new epoch tells a Goto that is
    // still running further up the call stack, for instance when OnComplete called Restart, to
    // stop and not retire the tween.
    ++slot.epoch;
}

void TweenManager::Kill(std::uint32_t index, bool complete)
{
    if (complete) {
        Complete(index);
    } else {
        Retire(index);
    }
}

// Follows parent through nested sequences up to the tween that OnStage itself drives; a tween
// outside a sequence is its own root.
std::uint32_t TweenManager::RootOf(std::uint32_t index) const
{
    while (SlotAt(index).parent != NoParent) index = SlotAt(index).parent;
    return index;
}

// Kills the outermost sequence of every match, not just the matching child, and returns the number
// of roots killed. A sequence with three children on the target therefore counts as 1.
template <class Match>
int TweenManager::KillMatching(Match match, bool complete)
{
    int killed = 0;
    if (!complete) {
        // Retire adds nothing to live and removes nothing from it, so the walk by index holds.
        // Children that fell with their root are no longer Active and are skipped.
        for (std::size_t i = 0; i < live.size(); ++i) {
            const TweenSlot& slot = SlotAt(live[i]);
            if (slot.state != SlotState::Active || !match(slot)) continue;
            const std::uint32_t root = RootOf(live[i]);
            if (SlotAt(root).state != SlotState::Active) continue;
            Retire(root);
            ++killed;
        }
        return killed;
    }
    // Completing runs callbacks that may add or kill tweens, so pick the victims first.
    std::vector<Tween> victims;
    for (std::size_t i = 0; i < live.size(); ++i) {
        const TweenSlot& slot = SlotAt(live[i]);
        if (slot.state != SlotState::Active || !match(slot)) continue;
        const Tween root = HandleOf(RootOf(live[i]));
        // Several children can lead to the same root, which must be completed once. Keeping
        // handles rather than indices lets the next loop notice victims that are already gone.
        if (std::find(victims.begin(), victims.end(), root) == victims.end()) victims.push_back(root);
    }
    for (const Tween& victim : victims) {
        if (!Find(victim.index, victim.generation)) continue; // an earlier OnComplete killed it
        Complete(victim.index);
        ++killed;
    }
    return killed;
}

int TweenManager::KillTweensOf(const Object& target, bool complete)
{
    const Handle key = TweenKeyOf(target);
    return KillMatching([key](const TweenSlot& slot) { return slot.key == key; }, complete);
}

int TweenManager::KillTweensWithId(std::uint64_t id, bool complete)
{
    if (id == 0) return 0; // 0 means "no id"
    return KillMatching([id](const TweenSlot& slot) { return slot.id == id; }, complete);
}

// Matching roots is enough, since each takes its children along, and the count stays one per
// sequence or single tween.
int TweenManager::KillAll(bool complete)
{
    return KillMatching([](const TweenSlot& slot) { return slot.parent == NoParent; }, complete);
}

bool TweenManager::IsActive(const Tween& tween) const { return Owns(tween) && Find(tween.index, tween.generation); }

bool TweenManager::IsPlaying(const Tween& tween) const
{
    const TweenSlot* slot = Owns(tween) ? Find(tween.index, tween.generation) : nullptr;
    return slot && !slot->paused;
}

// Tweens that are paused, still in their delay or part of a sequence count too. Retired ones do
// not, even before Flush has removed them from live.
bool TweenManager::IsTweening(const Object& target) const
{
    const Handle key = TweenKeyOf(target);
    for (const std::uint32_t index : live) {
        const TweenSlot& slot = SlotAt(index);
        if (slot.state == SlotState::Active && slot.key == key) return true;
    }
    return false;
}

// Recycles the slots retired since the last call. Resetting a slot drops its closures, which is
// why this waits until the walk is over: Retire may be running inside one of those closures. It
// also shortens live, so it must not run while live is being walked.
void TweenManager::Flush()
{
    if (retired.empty()) return;
    std::erase_if(live, [this](std::uint32_t index) { return SlotAt(index).state != SlotState::Active; });
    for (const std::uint32_t index : retired) {
        TweenSlot& slot = SlotAt(index);
        const std::uint32_t generation = slot.generation;
        slot = TweenSlot{};
        slot.generation = generation;
        freeSlots.push_back(index);
    }
    retired.clear();
}

// Advances the tweens once per frame. Children are skipped, because their sequence moves them
// through its own Goto and they would otherwise advance twice.
void TweenManager::OnStage(FrameStage stage)
{
    if (stage != FrameStage::Tweens) return;
    const float dt = Time::deltaTime();
    const float unscaledDt = Time::unscaledDeltaTime();
    // Tweens added by callbacks land past `count` and wait for the next frame; killed ones stay
    // in place as tombstones until Flush, so indices and slots hold still during the walk.
    const std::size_t count = live.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t index = live[i];
        TweenSlot& slot = SlotAt(index);
        if (slot.state != SlotState::Active || slot.parent != NoParent) continue;
        if (slot.paused) {
            // Goto does not run for a paused tween, so its targets are checked here; otherwise a
            // paused tween on a destroyed object would hold its slot until someone killed it.
            if (!TargetsLive(slot)) Retire(index);
            continue;
        }
        Goto(index, slot.elapsed + (slot.unscaled ? unscaledDt : dt));
    }
    Flush();
}

} // namespace Ostrel::Platform
