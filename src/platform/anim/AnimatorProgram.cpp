/*
 * Turns an authored controller into index tables and shares one program among equal controllers.
 * The constructor works on its own copy of the controller: it numbers the distinct path and
 * property pairs as channels, fills the clip-by-channel curve table, then resolves each layer's
 * states, transitions and conditions to indices. For searches a mutex-guarded list of weak
 * references, so the list itself keeps no program alive.
 */
#include "platform/anim/AnimatorProgram.h"

#include <algorithm>
#include <mutex>

namespace Ostrel::Platform {

AnimatorProgram::AnimatorProgram(const AnimatorController& source) : controller(source)
{
    // Channels in the order the clips first animate them.
    std::vector<std::vector<std::size_t>> channelOfCurve(controller.clips.size());
    for (std::size_t c = 0; c < controller.clips.size(); ++c) {
        for (const AnimationCurve& curve : controller.clips[c].curves) {
            auto found = std::find_if(channels.begin(), channels.end(), [&](const Channel& channel) {
                return channel.path == curve.path && channel.property == curve.property;
            });
            if (found == channels.end()) {
                channels.push_back({curve.path, curve.property});
                found = channels.end() - 1;
            }
            channelOfCurve[c].push_back(static_cast<std::size_t>(found - channels.begin()));
        }
    }
    // One row per clip, one column per channel: with 3 channels, clip 2's curve for channel 1 sits
    // at 2 * 3 + 1 = 7. The row length needs the final channel count, hence the second pass. If
    // two curves of a clip share a channel, the later one wins.
    curveOfChannel.assign(controller.clips.size() * channels.size(), -1);
    for (std::size_t c = 0; c < controller.clips.size(); ++c)
        for (std::size_t k = 0; k < channelOfCurve[c].size(); ++k)
            curveOfChannel[c * channels.size() + channelOfCurve[c][k]] = static_cast<int>(k);

    for (const AnimatorLayer& layer : controller.layers) {
        std::vector<int> clips;
        for (const AnimatorState& state : layer.states) clips.push_back(state.clip.empty() ? -1 : controller.ClipIndex(state.clip));
        clipOfState.push_back(std::move(clips));
        // A name that is not found gives -1, which max turns into state 0.
        defaultState.push_back(layer.defaultState.empty() ? 0 : std::max(0, layer.StateIndex(layer.defaultState)));

        std::vector<Transition> list;
        // Transitions from any state come first, as they usually interrupt (a death, a hit).
        for (int pass = 0; pass < 2; ++pass) {
            for (const AnimatorTransition& t : layer.transitions) {
                const bool fromAny = t.from == AnimatorTransition::AnyState;
                if (fromAny != (pass == 0)) continue;
                // The conditions of all layers share one list, and its size before the appends
                // below marks where this transition's run starts: with 5 stored and 2 to add, the
                // run is 5 and 6.
                Transition made{fromAny ? AnyState : layer.StateIndex(t.from),
                                layer.StateIndex(t.to),
                                static_cast<int>(conditions.size()),
                                static_cast<int>(t.conditions.size()),
                                t.hasExitTime,
                                t.exitTime,
                                t.duration};
                for (const AnimatorCondition& c : t.conditions) {
                    const int parameter = controller.ParameterIndex(c.parameter);
                    conditions.push_back({parameter, c.isTrue,
                                          controller.parameters[static_cast<std::size_t>(parameter)].type == AnimatorParameterType::Trigger});
                }
                list.push_back(made);
            }
        }
        transitions.push_back(std::move(list));
    }
}

std::shared_ptr<const AnimatorProgram> AnimatorProgram::For(const AnimatorController& controller)
{
    static std::mutex lock;
    static std::vector<std::weak_ptr<const AnimatorProgram>> known;
    const std::lock_guard guard(lock);
    std::erase_if(known, [](const std::weak_ptr<const AnimatorProgram>& p) { return p.expired(); });
    // lock() holds a strong reference during the comparison, so the program cannot vanish if
    // another thread drops its last owner.
    for (const auto& entry : known)
        if (auto program = entry.lock(); program && program->controller == controller) return program;
    auto made = std::make_shared<const AnimatorProgram>(controller);
    known.push_back(made);
    return made;
}

} // namespace Ostrel::Platform
