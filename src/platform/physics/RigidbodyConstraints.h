#pragma once

namespace Ostrel::Platform {

// Axes along which a body may not move or about which it may not turn, in world space.
struct RigidbodyConstraints {
    bool freezePositionX = false;
    bool freezePositionY = false;
    bool freezePositionZ = false;
    bool freezeRotationX = false;
    bool freezeRotationY = false;
    bool freezeRotationZ = false;

    template <class V>
    void Fields(V& v)
    {
        v("freezePositionX", freezePositionX);
        v("freezePositionY", freezePositionY);
        v("freezePositionZ", freezePositionZ);
        v("freezeRotationX", freezeRotationX);
        v("freezeRotationY", freezeRotationY);
        v("freezeRotationZ", freezeRotationZ);
    }

    bool operator==(const RigidbodyConstraints&) const = default;

    static RigidbodyConstraints FreezeRotation()
    {
        RigidbodyConstraints c;
        c.freezeRotationX = c.freezeRotationY = c.freezeRotationZ = true;
        return c;
    }
};

} // namespace Ostrel::Platform
