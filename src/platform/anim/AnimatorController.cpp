/*
 * Resolves names within a controller to indices and checks the whole controller before it is
 * played. The check stops at the first problem and returns its field path with the reason, or an
 * empty string when there is none. Parameters and clips are checked before the layers that refer
 * to them, and the lookups used for those references are the same ones the animator uses.
 */
#include "platform/anim/AnimatorController.h"

#include <cmath>
#include <set>

namespace Ostrel::Platform {

namespace {

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

} // namespace

// Returns the first match, or -1. Problem rejects duplicate names within a layer, so in a checked
// controller the match is the only one.
int AnimatorLayer::StateIndex(std::string_view name) const
{
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::ParameterIndex(std::string_view name) const
{
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::ClipIndex(std::string_view name) const
{
    for (std::size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == name) return static_cast<int>(i);
    return -1;
}

std::string AnimatorController::Problem() const
{
    // Holds views of the controller's own strings, which stay unchanged during the check. It is
    // cleared between groups, so a clip may share its name with a parameter, and two layers may
    // each have a state of the same name.
    std::set<std::string_view> names;
    for (std::size_t p = 0; p < parameters.size(); ++p) {
        const std::string at = "parameters[" + std::to_string(p) + "].name";
        if (parameters[p].name.empty()) return at + ": a parameter needs a name";
        if (!names.insert(parameters[p].name).second) return at + ": " + Quoted(parameters[p].name) + " is declared twice";
    }
    names.clear();
    for (std::size_t c = 0; c < clips.size(); ++c) {
        const std::string at = "clips[" + std::to_string(c) + "]";
        if (clips[c].name.empty()) return at + ".name: a clip needs a name";
        if (!names.insert(clips[c].name).second) return at + ".name: " + Quoted(clips[c].name) + " is declared twice";
        // The clip reports a path relative to itself, so a bad length in the second clip becomes
        // \"clips[1].length: ...\".
        if (std::string problem = clips[c].Problem(); !problem.empty()) return at + "." + problem;
    }
    if (layers.empty()) return "layers: an animator needs at least one layer";
    for (std::size_t l = 0; l < layers.size(); ++l) {
        const AnimatorLayer& layer = layers[l];
        const std::string at = "layers[" + std::to_string(l) + "]";
        if (layer.states.empty()) return at + ".states: a layer needs at least one state";
        // Written as a negated range test so that NaN fails too; the duration and exit time checks
        // below do the same.
        if (!(layer.weight >= 0.0f && layer.weight <= 1.0f)) return at + ".weight: must lie in 0..1";
        names.clear();
        for (std::size_t s = 0; s < layer.states.size(); ++s) {
            const AnimatorState& state = layer.states[s];
            const std::string where = at + ".states[" + std::to_string(s) + "]";
            // The name that stands for any state is reserved, since a transition starting from a
            // state so named could not be told from one that starts anywhere.
            if (state.name.empty() || state.name == AnimatorTransition::AnyState) return where + ".name: a state needs a name other than \"*\"";
            if (!names.insert(state.name).second) return where + ".name: " + Quoted(state.name) + " is declared twice";
            // An empty clip name is allowed and makes a state that animates nothing; only a name
            // that matches no clip is an error.
            if (!state.clip.empty() && ClipIndex(state.clip) < 0) return where + ".clip: no clip " + Quoted(state.clip);
            if (!std::isfinite(state.speed) || state.speed < 0.0f) return where + ".speed: must be 0 or more";
        }
        if (!layer.defaultState.empty() && layer.StateIndex(layer.defaultState) < 0)
            return at + ".defaultState: no state " + Quoted(layer.defaultState);
        for (std::size_t t = 0; t < layer.transitions.size(); ++t) {
            const AnimatorTransition& transition = layer.transitions[t];
            const std::string where = at + ".transitions[" + std::to_string(t) + "]";
            if (transition.from != AnimatorTransition::AnyState && layer.StateIndex(transition.from) < 0)
                return where + ".from: no state " + Quoted(transition.from) + " (\"*\" means any state)";
            if (layer.StateIndex(transition.to) < 0) return where + ".to: no state " + Quoted(transition.to);
            // The animator treats an empty condition list as met, so without an exit time such a
            // transition would be taken as soon as its source state is current.
            if (transition.conditions.empty() && !transition.hasExitTime)
                return where + ".conditions: a transition without an exit time needs a condition";
            if (!(transition.duration >= 0.0f)) return where + ".duration: must be 0 or more seconds";
            if (!(transition.exitTime >= 0.0f)) return where + ".exitTime: must be 0 or more";
            for (std::size_t c = 0; c < transition.conditions.size(); ++c) {
                const AnimatorCondition& condition = transition.conditions[c];
                const std::string cond = where + ".conditions[" + std::to_string(c) + "].parameter";
                const int index = ParameterIndex(condition.parameter);
                if (index < 0) return cond + ": no parameter " + Quoted(condition.parameter);
                // Taking a transition clears its triggers, so they are meant to be waited for as
                // set, never as unset.
                if (parameters[static_cast<std::size_t>(index)].type == AnimatorParameterType::Trigger && !condition.isTrue)
                    return cond + ": a trigger can only be waited for being set";
            }
        }
    }
    return {};
}

} // namespace Ostrel::Platform
