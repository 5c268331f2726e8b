#pragma once

namespace Ostrel::Platform {

// How Rigidbody::AddForce and AddTorque read their vector.
enum class ForceMode {
    Force,          // newtons, spread over the next physics step; mass matters
    Impulse,        // newton-seconds, a kick applied at once; mass matters
    Acceleration,   // metres per second squared over the next step; mass ignored
    VelocityChange, // metres per second added at once; mass ignored
};

} // namespace Ostrel::Platform
