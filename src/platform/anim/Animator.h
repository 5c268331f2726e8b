#pragma once

#include "platform/anim/AnimatorController.h"
#include "platform/anim/AnimatorProgram.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Ostrel::Platform {

class Transform;

// Plays an AnimatorController on the transforms below its object: per layer, one state at a time,
// cross-fading into the next when a transition's conditions hold; clips pose local position,
// rotation and scale; clip events call AnimationEventReceiver components on this object.
//
// It runs after the other components' Update (ExecutionOrder 1000), so parameters set in an Update
// show in the same frame. While disabled it does nothing and the pose stays; enabling it again
// starts every layer over in its default state. Parameter values are kept across that.
// A transform a clip animates but no state of the current frame does returns to the pose it had
// when the animator woke.
class Animator : public Component {
    OSTREL_TYPE(Animator)
public:
    static constexpr int ExecutionOrder = 1000;
    // A frame longer than this many passes of a looping clip fires each event at most this often.
    static constexpr int MaxLoopsPerFrame = 4;

    template <class V>
    void Fields(V& v)
    {
        v("controller", controller);
        v("speed", speed);
    }

    // Read when the animator wakes; later edits take effect only through Rebuild().
    AnimatorController controller;
    float speed = 1.0f;

    // Unknown names are content mistakes: warned once per name, otherwise ignored.
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);

    // Switches the layer to a state at once, from its start.
    void Play(std::string_view stateName, int layer = 0);
    std::string_view CurrentStateName(int layer = 0) const;
    // The state being faded into; empty when not in a transition.
    std::string_view NextStateName(int layer = 0) const;
    bool IsInTransition(int layer = 0) const { return NextStateName(layer).size() > 0; }
    // Seconds the current state has played (its speed included).
    double StateTime(int layer = 0) const;

    // Runs the animator forward: state times, events, transitions, then the pose. Update calls it
    // with the frame time; tests may drive it directly.
    void Advance(float deltaTime);

    // Checks the controller (DataError naming the field), binds the animated transforms and takes
    // their rest pose. Done on wake-up.
    void Rebuild();
    // What it plays from, shared with the animators of equal controllers; null until awake.
    const AnimatorProgram* Program() const { return program.get(); }

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    // One per channel of the program. The bone is held by its handle and address: a handle that
    // still resolves is still that bone, so the pose needs no typed lookup per bone and frame.
    struct Binding {
        Handle handle;
        Transform* target = nullptr;
        glm::vec3 restVector{0.0f};
        glm::quat restRotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    struct Playhead {
        int state = -1;
        double time = 0.0;
        bool fresh = true; // entered and not advanced yet: events at time 0 are still due
    };
    struct LayerRun {
        Playhead current;
        Playhead next; // state -1: no transition
        float elapsed = 0.0f;
        float duration = 0.0f;
    };
    struct Value {
        glm::vec3 vector{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };

    // The controller as the animator plays it: the shared program's once awake, the field before.
    const AnimatorController& Playing() const { return program ? program->controller : controller; }
    void EnsureValues();
    const AnimationClip* ClipOf(int layer, int state) const;
    void Step(int layer, Playhead& playhead, double seconds);
    void FireEvents(const AnimationClip& clip, double from, double to);
    void Dispatch(const std::string& function);
    void TryTransitions(int layer);
    void Enter(int layer, int state, float duration);
    bool Sample(int layer, int state, double time, std::size_t binding, Value& out) const;
    void ApplyPose();
    int LayerIndex(int layer) const;
    void Warn(const std::string& key, const std::string& message);

    bool ready = false;
    std::shared_ptr<const AnimatorProgram> program;
    std::vector<bool> values;
    std::vector<LayerRun> runs;
    std::vector<Binding> bindings;
    std::set<std::string> warned;
};

} // namespace Ostrel::Platform
