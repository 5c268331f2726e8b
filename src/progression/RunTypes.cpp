/*
 * Registers the tutorial, portal, finish and cheat types of a run with the registry passed in, one
 * template call for each type.
 */
#include "progression/RunTypes.h"

#include "platform/reflect/TypeRegistry.h"
#include "progression/CheatSystem.h"
#include "progression/FinishScreen.h"
#include "progression/FinishSystem.h"
#include "progression/PortalSystem.h"
#include "progression/TutorSystem.h"

namespace Ostrel {

void RegisterRunTypes(Platform::TypeRegistry& registry)
{
    registry.Register<TutorSystem>();
    registry.Register<PortalSystem>();
    registry.Register<FinishSystem>();
    registry.Register<FinishScreen>();
    registry.Register<CheatSystem>();
}

} // namespace Ostrel
