/*
 * Turns the static solids of a physics world into one shared list of world-space triangles, with a
 * record per solid of what it added. Collect empties the lists, finds the lowest point of the
 * solids and then passes them one at a time to Add. Add picks the routine for the shape, and all
 * of these append through Vertex and Triangle. A solid's triangles and outline corners lie in one
 * unbroken run, so one solid must be finished before the next begins. Bounds, outline and
 * signature are worked out from the vertices just appended.
 */
#include "platform/nav/detail/NavGeometry.h"

#include "platform/physics/PhysicsWorld.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace Ostrel::Platform {

namespace {

// FNV-1a over the bytes of the source's triangles.
std::uint64_t Hash(const float* data, std::size_t count, std::uint64_t seed)
{
    // The seed alters the starting value, so equal bytes under two different seeds never give the
    // same result. The comparison is by bits: 0.0 and -0.0 hash differently although they are
    // equal as floats.
    std::uint64_t h = 1469598103934665603ull ^ seed;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < count * sizeof(float); ++i) {
        h ^= bytes[i];
        h *= 1099511628211ull;
    }
    return h;
}

} // namespace

void NavGeometry::Clear()
{
    // Clearing a vector keeps its capacity, so a later collection can reuse the memory.
    vertexData.clear();
    triangleData.clear();
    sourceList.clear();
    footprintData.clear();
    totalBounds = {};
}

void NavGeometry::Collect(PhysicsWorld& physics, std::uint32_t layerMask)
{
    Clear();
    // The solids' mesh views stay valid here: nothing changes the world during the collection.
    std::vector<StaticSolid> solids;
    // The solids are gathered first because the lowest point of them all must be known before the
    // first box is added.
    physics.ForEachStaticSolid(layerMask, [&solids](const StaticSolid& solid) { solids.push_back(solid); });
    float floor = std::numeric_limits<float>::max();
    for (const StaticSolid& s : solids) floor = std::min(floor, s.bounds.min.y);
    for (const StaticSolid& s : solids) Add(s, floor);
}

// Appends without looking for an equal vertex and returns the new index: with 6 floats stored, the
// list grows to 9 and the result is 2.
int NavGeometry::Vertex(const glm::vec3& p)
{
    vertexData.insert(vertexData.end(), {p.x, p.y, p.z});
    return static_cast<int>(vertexData.size() / 3) - 1;
}

// Recast reads a triangle as walkable by the normal of (b - a) x (c - a): it must point out of the
// solid, so that tops face up and undersides down.
void NavGeometry::Triangle(int a, int b, int c, const glm::vec3& outward)
{
    auto at = [this](int i) {
        return glm::vec3(vertexData[static_cast<std::size_t>(i) * 3], vertexData[static_cast<std::size_t>(i) * 3 + 1],
                         vertexData[static_cast<std::size_t>(i) * 3 + 2]);
    };
    const glm::vec3 normal = glm::cross(at(b) - at(a), at(c) - at(a));
    // Swapping two corners reverses the normal, so callers may pass them in either order. A dot
    // product of zero, as for a triangle without area, keeps the order given.
    if (glm::dot(normal, outward) < 0.0f) std::swap(b, c);
    triangleData.insert(triangleData.end(), {a, b, c});
}

void NavGeometry::AddBox(const StaticSolid& box, float floor)
{
    int corner[8];
    for (int i = 0; i < 8; ++i) {
        // Each bit of the corner number picks the side along one axis: corner 5 (binary 101) lies
        // on the plus side of axes 0 and 2 and the minus side of axis 1.
        const glm::vec3 sign((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
        corner[i] = Vertex(box.center + box.axes[0] * (sign.x * box.halfExtents.x) +
                           box.axes[1] * (sign.y * box.halfExtents.y) + box.axes[2] * (sign.z * box.halfExtents.z));
    }
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = 0; side < 2; ++side) {
            const int bit = 1 << axis;
            int face[4];
            int n = 0;
            for (int i = 0; i < 8; ++i)
                if (((i & bit) != 0) == (side == 1)) face[n++] = corner[i];
            // Corners 0,1,3,2 of the face go round it (bit order), whatever the axis.
            const glm::vec3 outward = box.axes[axis] * (side == 1 ? 1.0f : -1.0f);
            // The underside of the level's lowest slab roofs nothing over, and would only double
            // the voxel spans of the whole ground.
            if (outward.y < -0.99f) {
                bool lowest = true;
                for (int k = 0; k < 4; ++k)
                    lowest = lowest && vertexData[static_cast<std::size_t>(face[k]) * 3 + 1] <= floor + 0.01f;
                // Only the two triangles are left out. The corners stay in the vertex list, so
                // bounds, outline and signature still describe the whole box.
                if (lowest) continue;
            }
            // The two triangles share the diagonal from face[0] to face[3]. For axis 0, side 1,
            // the face holds corners 1, 3, 5, 7 and the triangles are 1-3-7 and 1-7-5.
            Triangle(face[0], face[1], face[3], outward);
            Triangle(face[0], face[3], face[2], outward);
        }
    }
}

// Makes 34 vertices: two poles and four rings of eight. A sphere comes in with a equal to b; its
// axis is then taken as straight up and its two middle rings coincide.
void NavGeometry::AddCapsule(const glm::vec3& a, const glm::vec3& b, float radius)
{
    constexpr int Segments = 8;
    glm::vec3 axis = b - a;
    const float length = glm::length(axis);
    axis = length > 1e-6f ? axis / length : glm::vec3(0.0f, 1.0f, 0.0f);
    // The helper must not be nearly parallel to the axis, or the cross product would be close to
    // zero and could not be normalized.
    const glm::vec3 helper = std::abs(axis.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    const glm::vec3 u = glm::normalize(glm::cross(axis, helper));
    const glm::vec3 v = glm::cross(axis, u);
    // Rings from the bottom cap's pole to the top cap's; the caps get one ring at 45 degrees.
    struct Ring {
        glm::vec3 center;
        float latitude;
    };
    const float q = glm::quarter_pi<float>();
    const Ring rings[] = {{a, -q}, {a, 0.0f}, {b, 0.0f}, {b, q}};
    const int bottomPole = Vertex(a - axis * radius);
    int ringStart[4];
    for (int r = 0; r < 4; ++r) {
        ringStart[r] = vertexCount();
        for (int s = 0; s < Segments; ++s) {
            const float theta = glm::two_pi<float>() * static_cast<float>(s) / Segments;
            const glm::vec3 around = u * std::cos(theta) + v * std::sin(theta);
            Vertex(rings[r].center + radius * (std::cos(rings[r].latitude) * around + std::sin(rings[r].latitude) * axis));
        }
    }
    const int topPole = Vertex(b + axis * radius);
    const glm::vec3 middle = (a + b) * 0.5f;
    auto outward = [&](int i, int j, int k) {
        auto at = [this](int n) {
            return glm::vec3(vertexData[static_cast<std::size_t>(n) * 3], vertexData[static_cast<std::size_t>(n) * 3 + 1],
                             vertexData[static_cast<std::size_t>(n) * 3 + 2]);
        };
        const glm::vec3 centroid = (at(i) + at(j) + at(k)) / 3.0f;
        // The clamp finds the nearest point of the segment, so cap triangles are judged from the
        // segment's end and side triangles from the axis beside them.
        const float along = glm::clamp(glm::dot(centroid - a, axis), 0.0f, length);
        glm::vec3 out = centroid - (a + axis * along);
        if (glm::dot(out, out) < 1e-12f) out = centroid - middle;
        return out;
    };
    for (int s = 0; s < Segments; ++s) {
        // Wraps round to close the ring: after segment 7 comes 0.
        const int next = (s + 1) % Segments;
        const int b0 = ringStart[0] + s;
        const int b1 = ringStart[0] + next;
        Triangle(bottomPole, b0, b1, outward(bottomPole, b0, b1));
        for (int r = 0; r < 3; ++r) {
            const int p0 = ringStart[r] + s;
            const int p1 = ringStart[r] + next;
            const int q0 = ringStart[r + 1] + s;
            const int q1 = ringStart[r + 1] + next;
            Triangle(p0, p1, q1, outward(p0, p1, q1));
            Triangle(p0, q1, q0, outward(p0, q1, q0));
        }
        const int t0 = ringStart[3] + s;
        const int t1 = ringStart[3] + next;
        Triangle(t0, t1, topPole, outward(t0, t1, topPole));
    }
}

void NavGeometry::AddMesh(const StaticSolid& mesh)
{
    const glm::mat3 rotation = glm::mat3_cast(mesh.pose.rotation);
    // Mesh indices count from the mesh's own first vertex. With 34 vertices already stored, its
    // index 2 becomes 36.
    const int base = vertexCount();
    for (std::size_t i = 0; i + 2 < mesh.meshVertices.size(); i += 3) {
        const glm::vec3 local(mesh.meshVertices[i], mesh.meshVertices[i + 1], mesh.meshVertices[i + 2]);
        Vertex(mesh.pose.position + rotation * local);
    }
    for (std::size_t i = 0; i + 2 < mesh.meshIndices.size(); i += 3) {
        const int a = base + mesh.meshIndices[i];
        const int b = base + mesh.meshIndices[i + 1];
        const int c = base + mesh.meshIndices[i + 2];
        // Mesh colliders are two-sided; walkable faces are the ones that face up, whichever way
        // the mesh was wound.
        Triangle(a, b, c, glm::vec3(0.0f, 1.0f, 0.0f));
    }
}

// The convex hull, on the ground plane, of the source's vertices (monotone chain).
void NavGeometry::AddFootprint(Source& source, std::size_t firstFloat)
{
    std::vector<glm::vec2> points;
    for (std::size_t i = firstFloat; i < vertexData.size(); i += 3) points.emplace_back(vertexData[i], vertexData[i + 2]);
    // The chain needs its points in order of x, then z (held in y here). Sorting also puts equal
    // points side by side for unique: an axis-aligned box's eight corners shrink to four.
    std::sort(points.begin(), points.end(), [](const glm::vec2& a, const glm::vec2& b) {
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    });
    points.erase(std::unique(points.begin(), points.end()), points.end());
    if (points.size() < 3) return;
    auto cross = [](const glm::vec2& o, const glm::vec2& a, const glm::vec2& b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    std::vector<glm::vec2> hull(points.size() * 2);
    std::size_t k = 0;
    for (const glm::vec2& p : points) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0.0f) --k;
        hull[k++] = p;
    }
    // Goes back from the last point but one, since the last already ends the first chain. The
    // bound `lower` keeps this pass from removing points of that chain.
    for (std::size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i]) <= 0.0f) --k;
        hull[k++] = points[i];
    }
    // The second chain ends on the starting point again, so the last entry is dropped.
    hull.resize(k - 1);
    if (hull.size() < 3) return;
    // Counted in corners, not floats. The early returns above leave the count at 0, which means no
    // outline.
    source.footprintFirst = static_cast<int>(footprintData.size() / 3);
    source.footprintCount = static_cast<int>(hull.size());
    for (const glm::vec2& p : hull) footprintData.insert(footprintData.end(), {p.x, 0.0f, p.y});
}

void NavGeometry::Add(const StaticSolid& shape, float floor)
{
    Source source;
    source.firstTriangle = static_cast<int>(triangleData.size() / 3);
    const std::size_t firstFloat = vertexData.size();
    switch (shape.kind) {
    case ColliderShapeKind::Box:
        AddBox(shape, floor);
        break;
    case ColliderShapeKind::Sphere:
        AddCapsule(shape.center, shape.center, shape.radius);
        break;
    case ColliderShapeKind::Capsule:
        AddCapsule(shape.segmentA, shape.segmentB, shape.radius);
        break;
    case ColliderShapeKind::Mesh:
        AddMesh(shape);
        break;
    }
    source.triangleCount = static_cast<int>(triangleData.size() / 3) - source.firstTriangle;
    // An empty mesh stops here, before its first vertex would be read below and before the total
    // bounds could grow.
    if (source.triangleCount == 0) return;
    glm::vec3 lo(vertexData[firstFloat], vertexData[firstFloat + 1], vertexData[firstFloat + 2]);
    glm::vec3 hi = lo;
    for (std::size_t i = firstFloat; i < vertexData.size(); i += 3) {
        const glm::vec3 p(vertexData[i], vertexData[i + 1], vertexData[i + 2]);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    source.bounds = {lo, hi};
    // Upright boxes and standing capsules (buildings, rocks, trees): their outline is exactly the
    // ground they cover from bottom to top.
    const bool upright = (shape.kind == ColliderShapeKind::Box && std::abs(shape.axes[1].y) > 0.999f) ||
                         (shape.kind == ColliderShapeKind::Capsule &&
                          std::abs(glm::normalize(shape.segmentB - shape.segmentA + glm::vec3(0, 1e-6f, 0)).y) > 0.999f);
    // The limit of 0.999 allows a lean of about 2.5 degrees. The tiny upward offset gives a
    // capsule of zero length a direction, so it counts as standing.
    if (upright) AddFootprint(source, firstFloat);
    // The positions are in world space, so moving a solid changes the bytes hashed.
    source.signature = Hash(vertexData.data() + firstFloat, vertexData.size() - firstFloat,
                            static_cast<std::uint64_t>(shape.kind) + 1);
    // The first source replaces the default bounds instead of being merged with them, so this must
    // come before the push.
    totalBounds = sourceList.empty() ? source.bounds : Aabb{glm::min(totalBounds.min, lo), glm::max(totalBounds.max, hi)};
    sourceList.push_back(source);
}

} // namespace Ostrel::Platform
