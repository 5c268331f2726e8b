/*
 * Enters the four configuration asset classes into the caller's registry; their headers are
 * included because Register is instantiated on each complete type.
 */
#include "data/DataTypes.h"

#include "data/config/ConversionData.h"
#include "data/config/GameConfig.h"
#include "data/config/StarterData.h"
#include "data/config/UpgradeData.h"
#include "platform/reflect/TypeRegistry.h"

namespace Ostrel {

void RegisterDataTypes(Platform::TypeRegistry& registry)
{
    registry.Register<GameConfig>();
    registry.Register<StarterData>();
    registry.Register<UpgradeData>();
    registry.Register<ConversionData>();
}

} // namespace Ostrel
