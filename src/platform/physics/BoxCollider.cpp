/*
 * Describes a box collider to the physics world and rejects boxes that have no volume.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/physics/ShapeChecks.h"

namespace Ostrel::Platform {

ColliderShape BoxCollider::Shape() const
{
    // Fields a box does not use keep their defaults, so they never make two descriptions differ.
    ColliderShape shape;
    shape.kind = ColliderShapeKind::Box;
    shape.center = center;
    shape.size = size;
    return shape;
}

std::string BoxCollider::ShapeProblem() const
{
    using namespace ShapeChecks;
    if (auto p = CheckFinite("center", center); !p.empty()) return p;
    // A flat box such as (1, 0, 1) is refused as well.
    if (!Finite(size) || !(size.x > 0.0f) || !(size.y > 0.0f) || !(size.z > 0.0f))
        return FieldProblem("size", "must be above 0 on every axis", Text(size));
    return {};
}

} // namespace Ostrel::Platform
