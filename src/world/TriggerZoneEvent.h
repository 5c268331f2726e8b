#pragma once

#include "framework/FrameworkEvent.h"
#include "platform/core/Transform.h"

namespace Ostrel {

// What the trigger listeners raise: the transform of the other collider's object (the zone's or the
// weapon's volume). Subscribers are called in the order they subscribed; pass the subscriber as
// owner so a destroyed system is never called back.
using TriggerZoneEvent = FrameworkEvent<Platform::Transform&>;

} // namespace Ostrel
