#pragma once

#include "platform/render/Mesh.h"

#include <string_view>

namespace Ostrel::Platform {

// The built-in low-poly shapes, centred on the origin, in the sizes level art is laid out with:
// box 1 m; sphere 1 m across; cylinder and capsule 2 m tall, 1 m across; cone 1 m tall, 1 m
// across; plane 10 x 10 m facing up; quad 1 x 1 m facing -Z (towards a camera looking along +Z).
// Triangles are clockwise seen from outside. Round shapes have smooth normals; Mesh::Flattened
// gives their faceted look.
namespace Primitives {

Mesh Box();
Mesh Sphere(int segments = 8, int rings = 6);
Mesh Cylinder(int segments = 8);
Mesh Cone(int segments = 8);
Mesh Capsule(int segments = 8, int capRings = 2);
Mesh Plane();
Mesh Quad();

// By name ("box", "sphere", ...); false when the name is not a built-in.
bool Build(std::string_view name, Mesh& out);

} // namespace Primitives

} // namespace Ostrel::Platform
