/*
 * Hands the resource systems and the floating label component to the type registry it is given,
 * one Register call per class, and keeps nothing itself.
 */
#include "resources/ResourcesTypes.h"

#include "platform/reflect/TypeRegistry.h"
#include "resources/ConvertResourcesSystem.h"
#include "resources/ConvertStonesSubSystem.h"
#include "resources/ConvertWoodsSubSystem.h"
#include "resources/FloatingLabelComponent.h"
#include "resources/HapticSystem.h"
#include "resources/ResourceExtractSystem.h"
#include "resources/ReusableResourceSystem.h"
#include "resources/UISystem.h"

namespace Ostrel {

// Register is instantiated with each class, so their headers are included here, while callers need
// only the forward declared registry.
void RegisterResourcesTypes(Platform::TypeRegistry& registry)
{
    registry.Register<ResourceExtractSystem>();
    registry.Register<ReusableResourceSystem>();
    registry.Register<UISystem>();
    registry.Register<HapticSystem>();
    registry.Register<FloatingLabelComponent>();
    registry.Register<ConvertResourcesSystem>();
    registry.Register<ConvertStonesSubSystem>();
    registry.Register<ConvertWoodsSubSystem>();
}

} // namespace Ostrel
