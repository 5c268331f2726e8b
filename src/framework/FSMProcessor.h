#pragma once

#include "framework/FrameworkEvent.h"
#include "framework/LogExtensions.h"
#include "platform/core/Errors.h"
#include "platform/reflect/EnumInfo.h"

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Ostrel {

// A finite-state machine over keyed states. It only names the current state and announces
// changes; the states themselves react to OnStateEnter/OnStateExit, filtering on their own key.
template <class TKey, class TState>
class FSMProcessor {
public:
    using StatePtr = std::shared_ptr<TState>;

    FrameworkEvent<TKey> OnStateEnter;
    FrameworkEvent<TKey> OnStateExit;

    TKey CurrentStateKey() const { return currentKey; }
    const StatePtr& CurrentState() const { return current; }

    // A second state under a key already present is ignored: the first one stays.
    void AddState(TKey key, StatePtr state)
    {
        if (Find(key)) return;
        states.emplace_back(key, std::move(state));
    }

    const StatePtr& GetState(TKey key) const
    {
        if (const StatePtr* state = Find(key)) return *state;
        throw Platform::ArgumentError("the state machine has no state " + KeyName(key));
    }

    std::vector<StatePtr> GetAllStates() const
    {
        std::vector<StatePtr> all;
        all.reserve(states.size());
        for (const auto& entry : states) all.push_back(entry.second);
        return all;
    }

    // Leaves the current state (if any) and enters `key`. A key without a state throws after the
    // exit has been announced; the current state is then left as it was.
    void ChangeState(TKey key)
    {
        if (current) OnStateExit.Raise(currentKey);
        LogExtensions::Log("State changed to <color=orange>" + KeyName(key) + "</color>");
        current = GetState(key);
        currentKey = key;
        OnStateEnter.Raise(key);
    }

    static std::string KeyName(TKey key)
    {
        if constexpr (std::is_enum_v<TKey>) {
            const auto name = Platform::EnumInfoOf<TKey>().NameOf(static_cast<int>(key));
            if (!name.empty()) return std::string(name);
            return std::to_string(static_cast<long long>(key));
        } else {
            return std::to_string(key);
        }
    }

private:
    const StatePtr* Find(TKey key) const
    {
        for (const auto& entry : states)
            if (entry.first == key) return &entry.second;
        return nullptr;
    }

    std::vector<std::pair<TKey, StatePtr>> states; // in the order they were added
    TKey currentKey{};
    StatePtr current;
};

} // namespace Ostrel
