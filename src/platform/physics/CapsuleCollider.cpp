/*
 * Describes a capsule collider to the physics world and checks its fields in order, reporting only
 * the first problem found.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/physics/ShapeChecks.h"

#include <cmath>

namespace Ostrel::Platform {

ColliderShape CapsuleCollider::Shape() const
{
    ColliderShape shape;
    shape.kind = ColliderShapeKind::Capsule;
    shape.center = center;
    shape.radius = radius;
    shape.height = height;
    shape.direction = direction;
    return shape;
}

std::string CapsuleCollider::ShapeProblem() const
{
    using namespace ShapeChecks;
    if (auto p = CheckFinite("center", center); !p.empty()) return p;
    if (auto p = CheckPositive("radius", radius); !p.empty()) return p;
    // Zero is allowed, as the caps alone still form a sphere.
    if (!std::isfinite(height) || height < 0.0f) return FieldProblem("height", "must be 0 or more", Text(height));
    // The field is a plain int, so authored data can hold values outside the Axis enum.
    if (direction < 0 || direction > 2)
        return FieldProblem("direction", "must be 0 (X), 1 (Y) or 2 (Z)", std::to_string(direction));
    return {};
}

} // namespace Ostrel::Platform
