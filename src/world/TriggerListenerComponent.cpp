/*
 * Forwards trigger contacts as events carrying the other collider's transform, so handlers
 * identify the object from that alone.
 */
#include "world/TriggerListenerComponent.h"

#include "platform/physics/Collider.h"

namespace Ostrel {

void TriggerListenerComponent::OnTriggerEnter(Platform::Collider& other) { OnEnterEvent.Raise(other.transform()); }

void TriggerListenerComponent::OnTriggerExit(Platform::Collider& other) { OnExitEvent.Raise(other.transform()); }

} // namespace Ostrel
