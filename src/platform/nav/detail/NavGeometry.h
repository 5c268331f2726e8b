#pragma once

#include "platform/physics/Aabb.h"
#include "platform/physics/StaticSolid.h"

#include <cstdint>
#include <vector>

namespace Ostrel::Platform {

class PhysicsWorld;

// The world-space triangles of the static, solid colliders a navigation mesh is built from, one
// source per collider. Boxes are exact; spheres and capsules are low-poly hulls around the true
// shape, which is all a walkable-area voxelisation needs. Each source carries a signature of its
// triangles, so a rebuild can tell which parts of the level changed.
class NavGeometry {
public:
    struct Source {
        Aabb bounds;
        std::uint64_t signature = 0;
        int firstTriangle = 0;
        int triangleCount = 0;
        // An upright solid's outline on the ground (x, y, z per corner, convex) and its height
        // range: voxelising only its surface would leave it hollow, so the builder marks what lies
        // inside as not walkable. No outline (count 0) for other shapes.
        int footprintFirst = 0;
        int footprintCount = 0;
    };

    void Collect(PhysicsWorld& physics, std::uint32_t layerMask);
    void Clear();

    const std::vector<float>& vertices() const { return vertexData; }
    const std::vector<int>& triangles() const { return triangleData; }
    const std::vector<Source>& sources() const { return sourceList; }
    const std::vector<float>& footprints() const { return footprintData; }
    int vertexCount() const { return static_cast<int>(vertexData.size() / 3); }
    bool empty() const { return sourceList.empty(); }
    // Union of the sources' bounds; only meaningful when not empty.
    Aabb bounds() const { return totalBounds; }

private:
    void Add(const StaticSolid& solid, float floor);
    int Vertex(const glm::vec3& p);
    void Triangle(int a, int b, int c, const glm::vec3& outward);
    void AddBox(const StaticSolid& box, float floor);
    void AddFootprint(Source& source, std::size_t firstFloat);
    void AddCapsule(const glm::vec3& a, const glm::vec3& b, float radius);
    void AddMesh(const StaticSolid& mesh);

    std::vector<float> vertexData;
    std::vector<int> triangleData;
    std::vector<Source> sourceList;
    std::vector<float> footprintData;
    Aabb totalBounds;
};

} // namespace Ostrel::Platform
