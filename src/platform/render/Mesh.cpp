/*
 * Checks and stores triangle meshes, and derives their bounds and a flag telling whether vertex
 * normals match their faces. The constructor validates the indices first, so the later passes can
 * index vertices unchecked. Normals can then be smoothed in place, or a flat-shaded copy made as a
 * new mesh with its own id.
 */
#include "platform/render/Mesh.h"

#include "platform/core/Errors.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace Ostrel::Platform {

namespace {
// Atomic, so meshes built on different threads still get different ids.
std::atomic<std::uint32_t> nextMeshId{1};
}

Mesh::Mesh(std::string name, std::vector<MeshVertex> vertices, std::vector<std::uint32_t> indices)
    : meshName(std::move(name)), vertexList(std::move(vertices)), indexList(std::move(indices)),
      meshId(nextMeshId++)
{
    if (indexList.size() % 3 != 0) throw DataError("mesh " + meshName + ": index count is not a multiple of 3");
    for (std::uint32_t index : indexList)
        if (index >= vertexList.size())
            throw DataError("mesh " + meshName + ": index " + std::to_string(index) + " is past the last vertex");
    ComputeBounds();
    FindFaceNormals();
}

void Mesh::FindFaceNormals()
{
    faceNormals = true;
    for (std::size_t i = 0; i + 2 < indexList.size() && faceNormals; i += 3) {
        glm::vec3 a = vertexList[indexList[i]].position;
        glm::vec3 face = glm::cross(vertexList[indexList[i + 1]].position - a, vertexList[indexList[i + 2]].position - a);
        float length = glm::length(face);
        // The cross product's length is twice the triangle's area; skipping tiny ones also avoids
        // a division by zero.
        if (length < 1e-12f) continue; // a sliver shows no normal of its own
        face /= length;
        for (std::size_t k = 0; k < 3; ++k) {
            glm::vec3 n = vertexList[indexList[i + k]].normal;
            // The absolute value accepts normals pointing into the face too. The limit allows
            // about 0.8 degrees of tilt, and scaling by the normal's length spares normalizing it.
            if (std::abs(glm::dot(face, n)) < 0.9999f * glm::length(n)) faceNormals = false;
        }
    }
}

void Mesh::ComputeBounds()
{
    if (vertexList.empty()) return;
    minCorner = maxCorner = vertexList.front().position;
    for (const auto& v : vertexList) {
        minCorner = glm::min(minCorner, v.position);
        maxCorner = glm::max(maxCorner, v.position);
    }
    // The sphere is centred on the box, so it holds every vertex but need not be the smallest that
    // does.
    center = (minCorner + maxCorner) * 0.5f;
    radius = 0.0f;
    for (const auto& v : vertexList) radius = std::max(radius, glm::length(v.position - center));
}

void Mesh::Paint(const glm::vec4& color)
{
    for (auto& v : vertexList) v.color = color;
}

void Mesh::ComputeSmoothNormals()
{
    std::vector<glm::vec3> sums(vertexList.size(), glm::vec3(0.0f));
    for (std::size_t i = 0; i + 2 < indexList.size(); i += 3) {
        glm::vec3 a = vertexList[indexList[i]].position;
        glm::vec3 face = glm::cross(vertexList[indexList[i + 1]].position - a, vertexList[indexList[i + 2]].position - a);
        // Left unnormalized, so larger triangles weigh more. Sums are per vertex index: vertices
        // that share a position but not an index keep a hard edge.
        for (std::size_t k = 0; k < 3; ++k) sums[indexList[i + k]] += face;
    }
    for (std::size_t i = 0; i < vertexList.size(); ++i) {
        float length = glm::length(sums[i]);
        // A vertex used by no triangle, or whose faces cancel out, keeps its old normal.
        if (length > 1e-12f) vertexList[i].normal = sums[i] / length;
    }
    // The flag describes the old normals until this runs again.
    FindFaceNormals();
}

Mesh Mesh::Flattened(std::string flatName) const
{
    std::vector<MeshVertex> flat;
    std::vector<std::uint32_t> indices;
    flat.reserve(indexList.size());
    indices.reserve(indexList.size());
    for (std::size_t i = 0; i + 2 < indexList.size(); i += 3) {
        // Copies, because each corner needs its own normal: a cube with 8 vertices and 36 indices
        // becomes 36 vertices.
        MeshVertex a = vertexList[indexList[i]];
        MeshVertex b = vertexList[indexList[i + 1]];
        MeshVertex c = vertexList[indexList[i + 2]];
        // Left-handed world with clockwise front faces: (b - a) x (c - a) points out of the face.
        glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
        float length = glm::length(n);
        n = length > 1e-12f ? n / length : a.normal;
        for (MeshVertex* v : {&a, &b, &c}) {
            v->normal = n;
            indices.push_back(static_cast<std::uint32_t>(flat.size()));
            flat.push_back(*v);
        }
    }
    return Mesh(std::move(flatName), std::move(flat), std::move(indices));
}

} // namespace Ostrel::Platform
