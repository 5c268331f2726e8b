#pragma once

namespace Ostrel::Platform {

// Whether a ray or overlap query reports trigger volumes.
enum class QueryTriggerInteraction {
    UseGlobal, // follow PhysicsWorld::queriesHitTriggers
    Ignore,
    Collide,
};

} // namespace Ostrel::Platform
