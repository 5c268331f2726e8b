/*
 * Describes a sphere in unscaled local units and reports the first bad field, centre before
 * radius; the physics scene applies the scale when it builds the shape.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/physics/ShapeChecks.h"

namespace Ostrel::Platform {

ColliderShape SphereCollider::Shape() const
{
    ColliderShape shape;
    shape.kind = ColliderShapeKind::Sphere;
    shape.center = center;
    shape.radius = radius;
    return shape;
}

std::string SphereCollider::ShapeProblem() const
{
    using namespace ShapeChecks;
    if (auto p = CheckFinite("center", center); !p.empty()) return p;
    return CheckPositive("radius", radius);
}

} // namespace Ostrel::Platform
