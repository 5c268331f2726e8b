/*
 * Turns the player's authored layer names into a bit mask, stopping at the first unknown name.
 */
#include "world/PlayerComponent.h"

#include "platform/core/Errors.h"
#include "platform/core/Scene.h"

namespace Ostrel {

std::uint32_t PlayerComponent::AttackableLayerMask() const
{
    std::uint32_t mask = 0;
    for (std::size_t i = 0; i < attackableLayer.size(); ++i) {
        const int layer = scene().settings().LayerIndex(attackableLayer[i]);
        if (layer < 0) {
            throw Platform::DataError(Path() + ": attackableLayer[" + std::to_string(i) + "]: \"" + attackableLayer[i] +
                                      "\" is not a layer of the project");
        }
        // One bit per layer index: layers 3 and 5 give 8 | 32 = 40. An empty list leaves the mask
        // 0.
        mask |= 1u << layer;
    }
    return mask;
}

} // namespace Ostrel
