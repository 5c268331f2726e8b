/*
 * Adds the Animator type to the registry that the caller passes in.
 */
#include "platform/anim/RegisterAnimTypes.h"

#include "platform/anim/Animator.h"
#include "platform/reflect/TypeRegistry.h"

namespace Ostrel::Platform {

void RegisterAnimTypes(TypeRegistry& registry) { registry.Register<Animator>(); }

} // namespace Ostrel::Platform
