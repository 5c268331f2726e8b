#include "data/signals/SignalRegistry.h"

namespace Ostrel {

std::unordered_map<std::type_index, std::shared_ptr<SignalBase>>& SignalRegistry::Instances()
{
    static std::unordered_map<std::type_index, std::shared_ptr<SignalBase>> instances;
    return instances;
}

void SignalRegistry::Clear()
{
    // Swapped out first: destroying a signal must not find the map half cleared.
    std::unordered_map<std::type_index, std::shared_ptr<SignalBase>> old;
    old.swap(Instances());
}

} // namespace Ostrel
