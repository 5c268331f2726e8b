/*
 * Throws the error for dereferencing a null Ref; the type name's spelling depends on the compiler.
 */
#include "platform/core/Ref.h"

namespace Ostrel::Platform {

void RefBase::ThrowNull(const std::type_info& type)
{
    throw NullReferenceError(std::string("null reference to ") + type.name() +
                             " (never set, or its target was destroyed)");
}

} // namespace Ostrel::Platform
