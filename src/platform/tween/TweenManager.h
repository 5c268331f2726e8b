#pragma once

#include "platform/core/Color.h"
#include "platform/core/Object.h"
#include "platform/core/SceneModule.h"
#include "platform/tween/Ease.h"
#include "platform/tween/PathType.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Ostrel::Platform {

class Transform;
struct TweenSlot;
enum class TweenKind : std::uint8_t;

// The scene's tweens: obtained with scene.Module<TweenManager>() and advanced once per frame at
// FrameStage::Tweens (after routines, before LateUpdate) by Time::deltaTime(), or by the unscaled
// frame time for tweens that ask for it.
//
// A tween reads its start value when it starts (after its delay), eases toward its end value
// (default ease OutQuad, Linear for punches and sequences) and is killed once it completes. A
// tween whose target is destroyed is killed silently before its next update: no value is written,
// no callback runs.
//
// Callbacks may create and kill tweens freely, the running one and KillAll included. Tweens made
// during the tween pass (from a callback) join from the next frame; tweens made earlier in the
// frame (from Update) advance in this frame's pass. Killed tweens are only recycled after the
// pass, so a handle to a killed tween stays harmless. Every callback runs through GuardedCall: a
// throwing callback is logged and the other tweens go on. A value setter or getter that throws
// kills its tween (it could not animate anything); an OnUpdate that throws is dropped from its
// tween, so it is logged once rather than every frame.
class TweenManager final : public SceneModule {
public:
    explicit TweenManager(Scene& scene);
    ~TweenManager() override;

    // World position; the X/Y/Z forms drive one axis and leave the others as they are each frame.
    Tween Move(Transform& target, const glm::vec3& end, float duration);
    Tween MoveX(Transform& target, float end, float duration);
    Tween MoveY(Transform& target, float end, float duration);
    Tween MoveZ(Transform& target, float end, float duration);
    Tween LocalMove(Transform& target, const glm::vec3& end, float duration);
    Tween LocalMoveX(Transform& target, float end, float duration);
    Tween LocalMoveY(Transform& target, float end, float duration);
    Tween LocalMoveZ(Transform& target, float end, float duration);
    // Local scale.
    Tween Scale(Transform& target, float uniformEnd, float duration);
    Tween Scale(Transform& target, const glm::vec3& end, float duration);
    Tween ScaleX(Transform& target, float end, float duration);
    Tween ScaleY(Transform& target, float end, float duration);
    Tween ScaleZ(Transform& target, float end, float duration);
    // World or local rotation to Euler angles (degrees) or a quaternion, the shortest way round.
    Tween Rotate(Transform& target, const glm::vec3& endEulerDegrees, float duration);
    Tween Rotate(Transform& target, const glm::quat& end, float duration);
    Tween LocalRotate(Transform& target, const glm::vec3& endEulerDegrees, float duration);
    Tween LocalRotate(Transform& target, const glm::quat& end, float duration);
    // A shake that swings out to `punch` (degrees per axis, added to the local Euler angles; or a
    // local scale / local position offset) and back, in decaying swings, ending exactly on the
    // start value. vibrato: swings per second (at least one out and one back); elasticity 0..1:
    // how far a back swing goes past the start (0: never, 1: as far as the decay allows).
    Tween PunchRotation(Transform& target, const glm::vec3& punchDegrees, float duration, int vibrato = 10,
                        float elasticity = 1.0f);
    Tween PunchScale(Transform& target, const glm::vec3& punch, float duration, int vibrato = 10,
                     float elasticity = 1.0f);
    Tween PunchPosition(Transform& target, const glm::vec3& punch, float duration, int vibrato = 10,
                        float elasticity = 1.0f);
    // A number from `from` to `to` handed to the setter on every update (a progress value).
    Tween Value(float from, float to, float duration, std::function<void(float)> setter);
    // A property read by the getter when the tween starts and written through the setter.
    Tween FloatTo(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
    Tween ColorTo(std::function<Color()> getter, std::function<void(Color)> setter, const Color& end,
                  float duration);
    // World position along the waypoints, starting where the target stands when the tween starts,
    // at constant speed. resolution: samples per curve segment (Catmull-Rom only).
    Tween Path(Transform& target, std::vector<glm::vec3> waypoints, float duration,
               PathType type = PathType::Linear, int resolution = 10);
    Sequence CreateSequence();

    // Kill every tween on the target (a scene object and its transform count as one target),
    // and every sequence that animates it. Returns how many were killed.
    int KillTweensOf(const Object& target, bool complete = false);
    int KillTweensWithId(std::uint64_t id, bool complete = false);
    // Tweens made by OnComplete callbacks that KillAll(true) fires survive it.
    int KillAll(bool complete = false);

    bool IsActive(const Tween& tween) const;
    bool IsPlaying(const Tween& tween) const;
    bool IsTweening(const Object& target) const;
    std::size_t ActiveCount() const { return activeCount; }

    void SetDefaultEase(Ease ease) { defaultEase = ease; }
    Ease DefaultEase() const { return defaultEase; }

    void OnStage(FrameStage stage) override;

private:
    template <class>
    friend class TweenApi;
    friend class Tween;
    friend class Sequence;

    // Gives the manager a generation-checked handle, so tween handles never reach a dead manager.
    class Anchor : public Object {
    public:
        explicit Anchor(TweenManager& manager) : manager(manager) {}
        TweenManager& manager;
    };

    static TweenManager* FromHandle(Handle handle);
    TweenSlot& SlotAt(std::uint32_t index) const;
    TweenSlot* Find(std::uint32_t index, std::uint32_t generation) const;
    bool Owns(const Tween& tween) const;
    Tween HandleOf(std::uint32_t index) const;

    std::uint32_t Allocate(TweenKind kind, float duration);
    Tween TransformTween(Transform& target, TweenKind kind, const glm::vec4& end, float duration,
                         std::uint8_t axisMask = 7, bool uniform = false);
    Tween MakePunch(Transform& target, TweenKind kind, const glm::vec3& punch, float duration, int vibrato,
                    float elasticity);

    // Moves a tween to `elapsed` seconds (delay included): applies its value and fires its
    // callbacks; a finished top-level tween is retired.
    void Goto(std::uint32_t index, float elapsed, bool force = false);
    bool Begin(std::uint32_t index);
    bool Apply(std::uint32_t index, float eased);
    bool SequenceGoto(std::uint32_t index, float position);
    bool RewindSequence(std::uint32_t index);
    bool TargetsLive(const TweenSlot& slot) const;
    glm::vec4 CurrentValue(std::uint32_t index);
    enum class Hook { Update, StepComplete, Complete };
    void Fire(std::uint32_t index, Hook hook);
    void Retire(std::uint32_t index);
    void Complete(std::uint32_t index);
    void Rewind(std::uint32_t index);
    std::uint32_t RootOf(std::uint32_t index) const;
    std::string Describe(std::uint32_t index) const;
    void Flush();

    // Handle operations.
    void Restart(std::uint32_t index, bool includeDelay);
    void Kill(std::uint32_t index, bool complete);
    enum class EndKind { Vector, Scalar, Colour, Quaternion };
    void ChangeEnd(std::uint32_t index, const glm::vec4& end, EndKind kind, bool snap);
    enum class Placement { Append, Join, Insert, Interval, AppendCallback, InsertCallback };
    void AddToSequence(std::uint32_t sequence, std::uint32_t generation, const Tween* child,
                       std::function<void()> callback, Placement placement, float seconds);

    template <class Match>
    int KillMatching(Match match, bool complete);

    static constexpr std::uint32_t ChunkBits = 10;
    static constexpr std::uint32_t ChunkSize = 1u << ChunkBits;

    std::unique_ptr<Anchor> anchor;
    // Slots live in fixed chunks so a slot never moves while a callback runs.
    std::vector<std::unique_ptr<TweenSlot[]>> chunks;
    std::uint32_t slotCount = 0;
    std::vector<std::uint32_t> live;    // slots in use or killed this pass, in creation order
    std::vector<std::uint32_t> retired; // killed, recycled after the pass
    std::vector<std::uint32_t> freeSlots;
    std::size_t activeCount = 0;
    Ease defaultEase = Ease::OutQuad;
};

} // namespace Ostrel::Platform
