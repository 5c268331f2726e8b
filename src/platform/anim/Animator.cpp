/*
 * Turns frame time into poses. Rebuild validates the controller, fetches the program and binds a
 * transform for each of its channels; after that Advance moves the playheads layer by layer, fires
 * clip events, tries transitions and finally writes the blended pose. Parameter values, layer runs
 * and bindings belong to this animator, and a binding's index is also its channel's index in the
 * program. Until a Rebuild has succeeded, `ready` keeps Advance idle and makes calls that take a
 * layer throw.
 */
#include "platform/anim/Animator.h"

#include "platform/anim/AnimationEventReceiver.h"
#include "platform/core/CallbackGuard.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/loop/Clock.h"

#include <algorithm>
#include <cmath>

namespace Ostrel::Platform {

void Animator::Awake() { Rebuild(); }

void Animator::OnEnable()
{
    // Without a finished Rebuild there are no runs to reset; Rebuild calls this method itself once
    // they exist.
    if (!ready) return;
    for (std::size_t l = 0; l < runs.size(); ++l) {
        runs[l] = LayerRun{};
        runs[l].current = Playhead{program->defaultState[l], 0.0, true};
    }
}

void Animator::Update() { Advance(Time::deltaTime()); }

void Animator::Rebuild()
{
    // Cleared before the check, so a controller that fails it leaves the animator idle instead of
    // playing the previous program.
    ready = false;
    program.reset();
    if (std::string problem = controller.Problem(); !problem.empty())
        throw DataError(Path() + ": field \"controller." + problem + "\"");

    program = AnimatorProgram::For(controller);
    EnsureValues();

    bindings.clear();
    for (const AnimatorProgram::Channel& channel : program->channels) {
        // A channel whose transform is not found still gets an entry, with a null target; skipping
        // it would shift every later binding away from its channel.
        Binding binding{{}, nullptr, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f)};
        SceneObject* target = channel.path.empty() ? &sceneObject() : sceneObject().Find(channel.path);
        if (target) {
            Transform& t = target->transform();
            binding.handle = t.GetHandle();
            binding.target = &t;
            binding.restVector = channel.property == AnimatedProperty::Scale ? t.localScale() : t.localPosition();
            binding.restRotation = t.localRotation();
        } else {
            // This search only serves the warning, which names the first clip that has a curve for
            // the channel.
            const auto clip = std::find_if(controller.clips.begin(), controller.clips.end(), [&](const AnimationClip& c) {
                return std::any_of(c.curves.begin(), c.curves.end(), [&](const AnimationCurve& curve) {
                    return curve.path == channel.path && curve.property == channel.property;
                });
            });
            Warn("path:" + channel.path, Path() + ": clip \"" + clip->name + "\" animates \"" + channel.path +
                                             "\", which is not below this object");
        }
        bindings.push_back(std::move(binding));
    }
    runs.assign(controller.layers.size(), LayerRun{});
    ready = true;
    OnEnable();
}

void Animator::Warn(const std::string& key, const std::string& message)
{
    // The insert succeeds only for a new key, so each message is logged once per animator, across
    // rebuilds too. Prefixes such as \"param:\" and \"event:\" keep equal names of different kinds
    // apart.
    if (warned.insert(key).second) Log::Warning(message);
}

void Animator::EnsureValues()
{
    // Parameters may be set before the animator wakes (its object still inactive); those values count.
    const AnimatorController& playing = Playing();
    // A matching count leaves the values alone, which is how those set before waking survive
    // Rebuild. Otherwise all are reset: a bool to its declared default, a trigger to unset.
    if (values.size() == playing.parameters.size()) return;
    values.clear();
    for (const AnimatorParameter& parameter : playing.parameters)
        values.push_back(parameter.type == AnimatorParameterType::Bool && parameter.defaultValue);
}

void Animator::SetBool(std::string_view name, bool value)
{
    const int index = Playing().ParameterIndex(name);
    if (index < 0) {
        Warn("param:" + std::string(name), Path() + ": no animator parameter \"" + std::string(name) + "\"");
        return;
    }
    EnsureValues();
    values[static_cast<std::size_t>(index)] = value;
}

bool Animator::GetBool(std::string_view name) const
{
    const AnimatorController& playing = Playing();
    const int index = playing.ParameterIndex(name);
    if (index < 0) return false;
    // This const method cannot fill `values`, so until that has happened the declared default
    // answers.
    if (values.size() != playing.parameters.size()) return playing.parameters[static_cast<std::size_t>(index)].defaultValue;
    return values[static_cast<std::size_t>(index)];
}

// A trigger shares the storage of the bools and stays set until a transition that waits for it is
// taken or ResetTrigger clears it.
void Animator::SetTrigger(std::string_view name) { SetBool(name, true); }
void Animator::ResetTrigger(std::string_view name) { SetBool(name, false); }

// Returns the layer unchanged or throws, also while the animator is not ready, so callers can
// index `runs` and the program with the result.
int Animator::LayerIndex(int layer) const
{
    if (!ready || layer < 0 || layer >= static_cast<int>(runs.size()))
        throw ArgumentError(Path() + ": no animator layer " + std::to_string(layer));
    return layer;
}

void Animator::Play(std::string_view stateName, int layer)
{
    const auto index = static_cast<std::size_t>(LayerIndex(layer)); // throws before the program is read
    const int state = program->controller.layers[index].StateIndex(stateName);
    if (state >= 0) {
        LayerRun& run = runs[index];
        // Resetting the whole run also drops a fade in progress. Playing the state that is already
        // current restarts it.
        run = LayerRun{};
        run.current = Playhead{state, 0.0, true};
        return;
    }
    throw ArgumentError(Path() + ": no state \"" + std::string(stateName) + "\" in layer " + std::to_string(layer));
}

std::string_view Animator::CurrentStateName(int layer) const
{
    const LayerRun& run = runs[static_cast<std::size_t>(LayerIndex(layer))];
    return program->controller.layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(run.current.state)].name;
}

std::string_view Animator::NextStateName(int layer) const
{
    const LayerRun& run = runs[static_cast<std::size_t>(LayerIndex(layer))];
    if (run.next.state < 0) return {};
    return program->controller.layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(run.next.state)].name;
}

double Animator::StateTime(int layer) const { return runs[static_cast<std::size_t>(LayerIndex(layer))].current.time; }

// Null means no state or a state without a clip: such a state fires no events, leaves the pose to
// lower layers and measures exit times in seconds.
const AnimationClip* Animator::ClipOf(int layer, int state) const
{
    if (state < 0) return nullptr;
    const int clip = program->ClipOfState(layer, state);
    return clip < 0 ? nullptr : &program->controller.clips[static_cast<std::size_t>(clip)];
}

void Animator::Advance(float deltaTime)
{
    // The negated comparison stops NaN as well as zero and negative frame times. A `speed` of 0
    // passes: state times stand still, but transitions are still tried and the pose is still
    // applied.
    if (!ready || !(deltaTime > 0.0f)) return;
    const double seconds = static_cast<double>(deltaTime) * static_cast<double>(std::max(speed, 0.0f));
    for (int l = 0; l < static_cast<int>(runs.size()); ++l) {
        Step(l, runs[static_cast<std::size_t>(l)].current, seconds);
        LayerRun& run = runs[static_cast<std::size_t>(l)];
        // Checked only after the step, since an event fired there may have called Play on this
        // layer and ended the fade.
        if (run.next.state >= 0) {
            Step(l, run.next, seconds);
            LayerRun& fading = runs[static_cast<std::size_t>(l)];
            // Fades follow the animator's `speed` but not the state's own: at speed 2, a fade of
            // 0.5 lasts a quarter of a second.
            fading.elapsed += static_cast<float>(seconds);
            if (fading.elapsed >= fading.duration) {
                // The incoming state keeps the time it gathered during the fade, so its clip runs
                // on without a restart.
                fading.current = fading.next;
                fading.next = Playhead{};
            }
        } else {
            // Tried only while no fade is running; a trigger set during a fade stays set and is
            // looked at once the fade is over.
            TryTransitions(l);
        }
    }
    ApplyPose();
}

void Animator::Step(int layer, Playhead& playhead, double seconds)
{
    const int state = playhead.state;
    const float stateSpeed = program->controller.layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(state)].speed;
    // Events are due when they lie after `from` and no later than `to`, so one at 0.5 fires in the
    // step from 0.4 to 0.5 and not again in the next. Starting a fresh playhead at -1 brings an
    // event at time 0 into that window.
    const double from = playhead.fresh ? -1.0 : playhead.time;
    playhead.fresh = false;
    playhead.time += seconds * static_cast<double>(stateSpeed);
    const double to = playhead.time;
    // The state was read above: an event may switch states (Play) and rewrite the playhead.
    if (const AnimationClip* clip = ClipOf(layer, state)) FireEvents(*clip, from, to);
}

void Animator::FireEvents(const AnimationClip& clip, double from, double to)
{
    if (clip.events.empty() || !(to > from)) return;
    const double length = static_cast<double>(clip.length);
    const auto due = [&](double at) { return from < at && at <= to; };
    if (!clip.loop) {
        // The playhead runs on past the end of the clip, but event times stay within it, so each
        // is passed just once.
        for (const AnimationEvent& event : clip.events)
            if (due(static_cast<double>(event.time))) Dispatch(event.function);
        return;
    }
    // Playhead time is not wrapped, so each pass shifts the events by one clip length. With length
    // 1 and an event at 0.2, a step from 0.9 to 1.3 covers passes 0 and 1: 0.2 is already behind,
    // 1.2 is due.
    const double firstLoop = std::max(0.0, std::floor(from / length));
    const double lastLoop = std::min(std::floor(to / length), firstLoop + MaxLoopsPerFrame);
    for (double loop = firstLoop; loop <= lastLoop; loop += 1.0)
        for (const AnimationEvent& event : clip.events)
            if (due(loop * length + static_cast<double>(event.time))) Dispatch(event.function);
}

void Animator::Dispatch(const std::string& function)
{
    bool handled = false;
    for (const auto& component : sceneObject().components()) {
        if (!component->isActiveAndEnabled()) continue;
        auto* receiver = dynamic_cast<AnimationEventReceiver*>(component.get());
        if (!receiver) continue;
        Component* target = component.get();
        // Every enabled receiver is asked, even after one has answered true; |= keeps an earlier
        // yes.
        GuardedCall("animation event " + function, [target] { return target->Path(); },
                    [&] { handled |= receiver->OnAnimationEvent(function); });
    }
    if (!handled) Warn("event:" + function, Path() + ": animation event \"" + function + "\" has no receiver");
}

void Animator::TryTransitions(int l)
{
    LayerRun& run = runs[static_cast<std::size_t>(l)];
    const int current = run.current.state;
    const AnimationClip* clip = ClipOf(l, current);
    // Measured in clip lengths and not wrapped: 5 seconds into a looping clip of 2 gives 2.5, so
    // an exit time of 0.9 stays met after the first pass.
    const double played = run.current.time / static_cast<double>(clip ? clip->length : 1.0f);

    // From any state first (the program keeps them in front), then from this one.
    for (const AnimatorProgram::Transition& transition : program->Transitions(l)) {
        const bool fromAny = transition.from == AnimatorProgram::AnyState;
        // A transition from any state is skipped when it leads to the current one; otherwise it
        // would restart that state for as long as its conditions hold.
        if (fromAny ? transition.to == current : transition.from != current) continue;
        if (transition.hasExitTime && played < static_cast<double>(transition.exitTime)) continue;
        bool hold = true;
        // All conditions must hold. A transition with none passes on its exit time alone.
        for (int c = 0; c < transition.conditionCount && hold; ++c) {
            const AnimatorProgram::Condition& condition = program->ConditionAt(transition.firstCondition + c);
            hold = values[static_cast<std::size_t>(condition.parameter)] == condition.isTrue;
        }
        if (!hold) continue;
        // Triggers are used up only once the whole transition holds, so a failing condition does
        // not cost one. Layers run in order and share the values, so later layers already see the
        // trigger cleared.
        for (int c = 0; c < transition.conditionCount; ++c) {
            const AnimatorProgram::Condition& condition = program->ConditionAt(transition.firstCondition + c);
            if (condition.trigger) values[static_cast<std::size_t>(condition.parameter)] = false;
        }
        Enter(l, transition.to, transition.duration);
        return;
    }
}

void Animator::Enter(int l, int state, float duration)
{
    LayerRun& run = runs[static_cast<std::size_t>(l)];
    if (duration <= 0.0f) {
        run = LayerRun{};
        run.current = Playhead{state, 0.0, true};
        return;
    }
    // The current state is left in place: it goes on playing and being sampled until Advance
    // completes the fade.
    run.next = Playhead{state, 0.0, true};
    run.elapsed = 0.0f;
    run.duration = duration;
}

// On false, `out` is left untouched, and ApplyPose relies on this by filling it with the pose from
// below first.
bool Animator::Sample(int layer, int state, double time, std::size_t binding, Value& out) const
{
    const AnimationClip* clip = ClipOf(layer, state);
    if (!clip) return false;
    // The subtraction gives the clip's index because ClipOf returns a pointer into this same
    // vector.
    const int curve = program->CurveOf(static_cast<int>(clip - program->controller.clips.data()), binding);
    if (curve < 0) return false;
    const glm::vec3 sample = clip->curves[static_cast<std::size_t>(curve)].Sample(clip->LocalTime(time));
    if (program->channels[binding].property == AnimatedProperty::Rotation) out.rotation = EulerToQuat(sample);
    else out.vector = sample;
    return true;
}

void Animator::ApplyPose()
{
    // The bones of a creature lie apart from each other and from the animator, and in a crowd
    // they are rarely in the cache: ask for them all before working out the pose. A bone gone
    // with its object is forgotten for good (its handle never resolves again).
    for (Binding& binding : bindings) {
        if (!binding.target) continue;
        if (ObjectTable::Resolve(binding.handle)) binding.target->PrefetchLocal();
        else binding.target = nullptr;
    }
    for (std::size_t b = 0; b < bindings.size(); ++b) {
        Binding& binding = bindings[b];
        if (!binding.target) continue;
        Transform* target = binding.target;
        const AnimatedProperty property = program->channels[b].property;
        const bool rotation = property == AnimatedProperty::Rotation;
        // Each frame starts from the rest pose, not from last frame's result, so blends do not
        // build up over time.
        Value pose{binding.restVector, binding.restRotation};
        for (int l = 0; l < static_cast<int>(runs.size()); ++l) {
            const LayerRun& run = runs[static_cast<std::size_t>(l)];
            // If only one of the two states animates this channel, the other side of the fade is
            // the pose below. From a sampled 2 towards a state without a curve over a rest value
            // of 0, halfway gives 1.
            Value from = pose, to = pose;
            const bool hasFrom = Sample(l, run.current.state, run.current.time, b, from);
            const bool hasTo = run.next.state >= 0 && Sample(l, run.next.state, run.next.time, b, to);
            if (!hasFrom && !hasTo) continue; // this layer leaves it to the ones below
            Value layerValue = from;
            if (run.next.state >= 0) {
                const float t = run.duration > 0.0f ? std::clamp(run.elapsed / run.duration, 0.0f, 1.0f) : 1.0f;
                if (rotation) layerValue.rotation = glm::slerp(from.rotation, to.rotation, t);
                else layerValue.vector = glm::mix(from.vector, to.vector, t);
            }
            // The base layer's own weight is ignored. Above it, a layer value of 4 over a pose of
            // 0 at weight 0.25 gives 1.
            const float weight = l == 0 ? 1.0f : program->controller.layers[static_cast<std::size_t>(l)].weight;
            // Only the value this binding animates is blended, and a layer of full weight (the base
            // one always) simply replaces what lies below it.
            if (rotation) pose.rotation = weight == 1.0f ? layerValue.rotation : glm::slerp(pose.rotation, layerValue.rotation, weight);
            else pose.vector = weight == 1.0f ? layerValue.vector : glm::mix(pose.vector, layerValue.vector, weight);
        }
        // A pose that has not moved (a held key, a clip at rest) is not written again: every write
        // marks the bone and all below it as moved, for physics and everything else that follows them.
        if (rotation) {
            // Stored normalised once more, as the transform keeps it.
            const glm::quat value = glm::normalize(pose.rotation);
            if (glm::normalize(value) != target->localRotation()) target->SetLocalRotation(value);
        } else if (property == AnimatedProperty::Scale) {
            if (pose.vector != target->localScale()) target->SetLocalScale(pose.vector);
        } else if (pose.vector != target->localPosition()) {
            target->SetLocalPosition(pose.vector);
        }
    }
}

} // namespace Ostrel::Platform
