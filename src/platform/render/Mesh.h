#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace Ostrel::Platform {

struct MeshVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec4 color{1.0f}; // linear RGBA, multiplied by the material colour
};

// Triangle geometry in model space. Immutable once handed to the renderer: the GPU copy is made
// once per mesh id and never refreshed.
class Mesh {
public:
    Mesh() = default;
    Mesh(std::string name, std::vector<MeshVertex> vertices, std::vector<std::uint32_t> indices);
    // Copies would share the id the GPU copy is keyed by.
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;
    Mesh(Mesh&&) = default;
    Mesh& operator=(Mesh&&) = default;

    const std::string& name() const { return meshName; }
    const std::vector<MeshVertex>& vertices() const { return vertexList; }
    const std::vector<std::uint32_t>& indices() const { return indexList; }
    // Process-unique, in order of creation; sorts batches and keys GPU buffers.
    std::uint32_t id() const { return meshId; }

    // Bounding sphere in model space, for culling.
    glm::vec3 boundsCenter() const { return center; }
    float boundsRadius() const { return radius; }
    glm::vec3 boundsMin() const { return minCorner; }
    glm::vec3 boundsMax() const { return maxCorner; }

    // Vertex colours, one for every vertex.
    void Paint(const glm::vec4& color);
    // Smooth normals: each vertex gets the area-weighted mean of its faces' normals.
    void ComputeSmoothNormals();

    // A copy with every triangle given its own vertices and face normal: the faceted look.
    Mesh Flattened(std::string flatName) const;
    // Whether every vertex normal already is its triangle's face normal (a box, a plane): such a
    // mesh looks faceted without the per-pixel faceting.
    bool hasFaceNormals() const { return faceNormals; }

private:
    void ComputeBounds();
    void FindFaceNormals();

    std::string meshName;
    std::vector<MeshVertex> vertexList;
    std::vector<std::uint32_t> indexList;
    std::uint32_t meshId = 0;
    glm::vec3 center{0.0f};
    float radius = 0.0f;
    bool faceNormals = false;
    glm::vec3 minCorner{0.0f};
    glm::vec3 maxCorner{0.0f};
};

} // namespace Ostrel::Platform
