/*
 * Holds a triangle mesh for collision and describes it by version and counts instead of by its
 * points, which keeps comparing shapes cheap. The full data is walked only when the mesh is
 * checked.
 */
#include "platform/physics/MeshCollider.h"

#include "platform/physics/ShapeChecks.h"

namespace Ostrel::Platform {

void MeshCollider::SetMesh(std::vector<glm::vec3> newVertices, std::vector<int> newTriangles)
{
    vertices = std::move(newVertices);
    triangles = std::move(newTriangles);
    // A new mesh with the same counts would otherwise compare equal to the old one and go
    // unnoticed. The bump must come before Refresh.
    ++version;
    Refresh();
}

ColliderShape MeshCollider::Shape() const
{
    ColliderShape shape;
    shape.kind = ColliderShapeKind::Mesh;
    shape.meshVersion = version;
    shape.vertexCount = vertices.size();
    shape.indexCount = triangles.size();
    return shape;
}

std::string MeshCollider::ShapeProblem() const
{
    using namespace ShapeChecks;
    if (triangles.empty()) return FieldProblem("triangles", "must hold at least one triangle", "none");
    // The loop below reads indices in threes and relies on this.
    if (triangles.size() % 3 != 0)
        return FieldProblem("triangles", "must hold three indices per triangle",
                            std::to_string(triangles.size()) + " indices");
    for (std::size_t i = 0; i < vertices.size(); ++i)
        if (!Finite(vertices[i])) return FieldProblem("vertices", "must be finite points", Text(vertices[i]) + " at " + std::to_string(i));
    bool anyArea = false;
    for (std::size_t i = 0; i < triangles.size(); i += 3) {
        for (std::size_t k = 0; k < 3; ++k) {
            const int index = triangles[i + k];
            // With 4 vertices, 3 is the last good index; -1 and 4 are refused before the corners
            // are read.
            if (index < 0 || static_cast<std::size_t>(index) >= vertices.size())
                return FieldProblem("triangles", "must index the " + std::to_string(vertices.size()) + " vertices",
                                    std::to_string(index) + " at " + std::to_string(i + k));
        }
        const glm::vec3& a = vertices[static_cast<std::size_t>(triangles[i])];
        const glm::vec3& b = vertices[static_cast<std::size_t>(triangles[i + 1])];
        const glm::vec3& c = vertices[static_cast<std::size_t>(triangles[i + 2])];
        // The cross product's length is twice the area, compared here squared. Legs of 0.01 at a
        // right angle give 1e-8 and count; three points in a line give 0. One such triangle is
        // enough, but the loop goes on so that every index is checked.
        if (glm::dot(glm::cross(b - a, c - a), glm::cross(b - a, c - a)) > 1e-12f) anyArea = true;
    }
    if (!anyArea) return FieldProblem("triangles", "must hold a triangle with an area", "only degenerate ones");
    return {};
}

} // namespace Ostrel::Platform
