/*
 * Holds the exact geometry behind physics queries and triggers: bounds, overlap tests and raycasts
 * for boxes, spheres, capsules and triangle meshes. ShapesOverlap and RaycastShape pick a routine
 * by shape kind, and the helpers above them work mostly on squared distances to spare square
 * roots. Box and mesh tests first move the other shape or ray into local space, which relies on
 * the axes being an orthonormal rotation. Touching counts as overlap, while a ray that starts
 * inside a sphere, box or capsule doesn't hit it.
 */
#include "platform/physics/detail/WorldShape.h"

#include <btBulletCollisionCommon.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Ostrel::Platform {

namespace {

// Compared with lengths, squared lengths and determinants alike, so the real tolerance depends on
// the place of use.
constexpr float Epsilon = 1e-6f;

float LengthSquared(const glm::vec3& v) { return glm::dot(v, v); }

// Projects p onto the line and clamps the parameter to the ends: for a segment from x = 0 to x = 4
// and p at x = 6, t is 1.5, clamped to 1, which gives b.
glm::vec3 ClosestOnSegment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b)
{
    const glm::vec3 ab = b - a;
    const float denominator = LengthSquared(ab);
    // A segment without length would divide by zero; returning a makes such a capsule act as a
    // sphere.
    if (denominator < Epsilon * Epsilon) return a;
    const float t = glm::clamp(glm::dot(p - a, ab) / denominator, 0.0f, 1.0f);
    return a + ab * t;
}

// Squared distance between segments p1-q1 and p2-q2 (closest points by clamped parameters).
float SegmentSegmentDistanceSquared(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2,
                                    const glm::vec3& q2)
{
    const glm::vec3 d1 = q1 - p1;
    const glm::vec3 d2 = q2 - p2;
    const glm::vec3 r = p1 - p2;
    const float a = LengthSquared(d1);
    const float e = LengthSquared(d2);
    const float f = glm::dot(d2, r);
    float s = 0.0f;
    float t = 0.0f;
    // Both segments are points, so the distance between their starts is the answer.
    if (a <= Epsilon && e <= Epsilon) return LengthSquared(r);
    if (a <= Epsilon) {
        // The first segment is a point, so its projection onto the second settles t.
        t = glm::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= Epsilon) {
            s = glm::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2);
            const float denominator = a * e - b * b;
            // Parallel segments have no single closest pair; s = 0 is as good a start as another,
            // and t is then derived from it.
            s = denominator > Epsilon ? glm::clamp((b * f - c * e) / denominator, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // Once t is clamped to an end, the s found for the free t no longer fits and is solved
            // again for that end point. For (0,0,0)-(4,0,0) against (6,1,0)-(6,5,0), t comes out
            // as -0.25 and becomes 0, s is clamped to 1, and the squared distance is 4 + 1 = 5.
            if (t < 0.0f) {
                t = 0.0f;
                s = glm::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = glm::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    return LengthSquared((p1 + d1 * s) - (p2 + d2 * t));
}

// The transpose equals the inverse only for orthonormal axes, so scale must already be in the half
// extents and not in the axes.
glm::vec3 ToBoxLocal(const WorldShape& box, const glm::vec3& p) { return glm::transpose(box.axes) * (p - box.center); }

// A point inside the box is its own clamped point, which gives zero. With half extents of 1, the
// point (3, 0, 0) clamps to (1, 0, 0) and gives 4.
float PointBoxDistanceSquared(const glm::vec3& local, const glm::vec3& half)
{
    const glm::vec3 clamped = glm::clamp(local, -half, half);
    return LengthSquared(local - clamped);
}

// Clips the segment against the box slabs (box-local space); true when part of it is inside.
bool SegmentTouchesBox(const glm::vec3& p, const glm::vec3& q, const glm::vec3& half)
{
    float t0 = 0.0f;
    float t1 = 1.0f;
    const glm::vec3 d = q - p;
    for (int i = 0; i < 3; ++i) {
        // A segment parallel to this slab can't be clipped by division; it is outside for its
        // whole length or not limited by this axis.
        if (std::abs(d[i]) < Epsilon) {
            if (p[i] < -half[i] || p[i] > half[i]) return false;
            continue;
        }
        float near = (-half[i] - p[i]) / d[i];
        float far = (half[i] - p[i]) / d[i];
        if (near > far) std::swap(near, far);
        t0 = std::max(t0, near);
        t1 = std::min(t1, far);
        // Equal values pass, so a segment that only grazes the box still touches it.
        if (t0 > t1) return false;
    }
    return true;
}

// The squared distance from a point of the segment to the box is convex along the segment, so a
// golden-section search finds its minimum without the edge-by-edge case analysis.
float SegmentBoxDistanceSquared(const glm::vec3& p, const glm::vec3& q, const glm::vec3& half)
{
    // The search below would only close in on zero for a crossing segment, which could fail
    // against a very small radius; this gives zero exactly.
    if (SegmentTouchesBox(p, q, half)) return 0.0f;
    const float ratio = 0.618033988f;
    float lo = 0.0f;
    float hi = 1.0f;
    // With the golden ratio one of the two probes can be reused after each cut, so a round costs a
    // single new distance.
    float x1 = hi - ratio * (hi - lo);
    float x2 = lo + ratio * (hi - lo);
    float f1 = PointBoxDistanceSquared(glm::mix(p, q, x1), half);
    float f2 = PointBoxDistanceSquared(glm::mix(p, q, x2), half);
    // Forty rounds shrink the interval to about 4e-9 of its length, beyond what a float parameter
    // near 1 can resolve.
    for (int i = 0; i < 40; ++i) {
        if (f1 < f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - ratio * (hi - lo);
            f1 = PointBoxDistanceSquared(glm::mix(p, q, x1), half);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + ratio * (hi - lo);
            f2 = PointBoxDistanceSquared(glm::mix(p, q, x2), half);
        }
    }
    // The probes approach the ends without landing on them, so a minimum at p or q is measured
    // directly.
    const float ends = std::min(PointBoxDistanceSquared(p, half), PointBoxDistanceSquared(q, half));
    return std::min({f1, f2, ends});
}

// Separating axis test over fifteen axes: three face normals of each box and the nine cross
// products of their edges. Aligned boxes with half extents of 1 and centres 2.5 apart on x are
// separated, as 2.5 exceeds 1 + 1; at a distance of 2 they touch and count as overlapping.
bool BoxBox(const WorldShape& a, const WorldShape& b)
{
    float r[3][3];
    float absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Column j of r is b's axis j seen in a's frame, so the tests below need no
            // world-space vectors.
            r[i][j] = glm::dot(a.axes[i], b.axes[j]);
            // The epsilon keeps near-parallel edges from producing a null cross axis.
            absR[i][j] = std::abs(r[i][j]) + Epsilon;
        }
    const glm::vec3 d = b.center - a.center;
    const float t[3] = {glm::dot(d, a.axes[0]), glm::dot(d, a.axes[1]), glm::dot(d, a.axes[2])};
    const glm::vec3& ea = a.halfExtents;
    const glm::vec3& eb = b.halfExtents;
    for (int i = 0; i < 3; ++i) {
        const float ra = ea[i];
        // The reach of b along a's axis i: each half extent weighted by how far its axis leans
        // that way.
        const float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
        if (std::abs(t[i]) > ra + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
        const float rb = eb[j];
        if (std::abs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) > ra + rb) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            // The axis is a's edge i crossed with b's edge j. An edge adds nothing along its own
            // cross product, so only the two other half extents of each box appear.
            const float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
            const float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
            if (std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb) return false;
        }
    }
    return true;
}

// Finds which region of the triangle p lies over, a corner, an edge or the face, and projects onto
// that feature. The corner and edge checks must come before the face formula, which holds only
// when p projects inside.
glm::vec3 ClosestOnTriangle(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c)
{
    const glm::vec3 ab = b - a;
    const glm::vec3 ac = c - a;
    const glm::vec3 ap = p - a;
    const float d1 = glm::dot(ab, ap);
    const float d2 = glm::dot(ac, ap);
    if (d1 <= 0.0f && d2 <= 0.0f) return a;
    const glm::vec3 bp = p - b;
    const float d3 = glm::dot(ab, bp);
    const float d4 = glm::dot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3) return b;
    const float vc = d1 * d4 - d3 * d2;
    // Edge ab. With a = (0,0,0), b = (4,0,0), c = (0,4,0) and p = (2,-1,0), d1 is 8, d3 is -8 and
    // vc is -64, so the result is halfway along ab, at (2,0,0).
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) return a + ab * (d1 / (d1 - d3));
    const glm::vec3 cp = p - c;
    const float d5 = glm::dot(ab, cp);
    const float d6 = glm::dot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6) return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // Inside the face: va, vb and vc are the unscaled weights of a, b and c, and dividing by their
    // sum makes them add up to 1.
    const float denominator = 1.0f / (va + vb + vc);
    return a + ab * (vb * denominator) + ac * (vc * denominator);
}

// Solves for the barycentric coordinates u and v and the parameter t where the segment's line
// meets the triangle's plane, and rejects as soon as one is out of range.
bool SegmentCrossesTriangle(const glm::vec3& p, const glm::vec3& q, const glm::vec3& a, const glm::vec3& b,
                            const glm::vec3& c)
{
    const glm::vec3 d = q - p;
    const glm::vec3 e1 = b - a;
    const glm::vec3 e2 = c - a;
    const glm::vec3 h = glm::cross(d, e2);
    const float det = glm::dot(e1, h);
    // A segment parallel to the plane, or a triangle without area, has no single crossing point.
    // The capsule test covers such cases by its distance checks.
    if (std::abs(det) < Epsilon) return false;
    const float inv = 1.0f / det;
    const glm::vec3 s = p - a;
    const float u = inv * glm::dot(s, h);
    if (u < 0.0f || u > 1.0f) return false;
    const glm::vec3 qv = glm::cross(s, e1);
    const float v = inv * glm::dot(d, qv);
    if (v < 0.0f || u + v > 1.0f) return false;
    const float t = inv * glm::dot(e2, qv);
    // The line may cross the triangle beyond the segment's ends; only 0 to 1 lies between p and q.
    return t >= 0.0f && t <= 1.0f;
}

// Separating axis test of a triangle against a box centred at the origin (box-local space).
bool TriangleBox(glm::vec3 v0, glm::vec3 v1, glm::vec3 v2, const glm::vec3& h)
{
    // Three groups of axes follow: box axes crossed with triangle edges, the box's own faces, and
    // the triangle's plane. One gap on one axis is enough to return false.
    const glm::vec3 edges[3] = {v1 - v0, v2 - v1, v0 - v2};
    const glm::vec3 verts[3] = {v0, v1, v2};
    for (const glm::vec3& e : edges) {
        for (int axisIndex = 0; axisIndex < 3; ++axisIndex) {
            glm::vec3 unit(0.0f);
            unit[axisIndex] = 1.0f;
            const glm::vec3 axis = glm::cross(unit, e);
            // An edge parallel to the box axis gives a null cross product, on which everything
            // projects to about zero and nothing can be told apart.
            if (LengthSquared(axis) < Epsilon * Epsilon) continue;
            float lo = std::numeric_limits<float>::max();
            float hi = -lo;
            for (const glm::vec3& v : verts) {
                const float p = glm::dot(v, axis);
                lo = std::min(lo, p);
                hi = std::max(hi, p);
            }
            const float r = h.x * std::abs(axis.x) + h.y * std::abs(axis.y) + h.z * std::abs(axis.z);
            if (lo > r || hi < -r) return false;
        }
    }
    for (int i = 0; i < 3; ++i) {
        const float lo = std::min({v0[i], v1[i], v2[i]});
        const float hi = std::max({v0[i], v1[i], v2[i]});
        if (lo > h[i] || hi < -h[i]) return false;
    }
    const glm::vec3 normal = glm::cross(edges[0], edges[1]);
    const float r = h.x * std::abs(normal.x) + h.y * std::abs(normal.y) + h.z * std::abs(normal.z);
    // All three vertices project to the same value on the normal, so one stands for the plane. A
    // triangle without area gives 0 <= 0 here and leaves the answer to the axes above.
    return std::abs(glm::dot(normal, v0)) <= r;
}

// A shape re-expressed in a mesh's local space (inverse of the mesh's rigid placement).
WorldShape IntoMeshSpace(const WorldShape& shape, const WorldShape& mesh)
{
    // The placement has no scale, so radius and half extents carry over unchanged and only points
    // and axes are converted.
    const glm::mat3 inverse = glm::transpose(mesh.axes);
    WorldShape local = shape;
    local.center = inverse * (shape.center - mesh.center);
    local.axes = inverse * shape.axes;
    local.segmentA = inverse * (shape.segmentA - mesh.center);
    local.segmentB = inverse * (shape.segmentB - mesh.center);
    return local;
}

// Tests one shape against one triangle; both must be in the same space, which ConvexMesh sees to.
bool ConvexTriangle(const WorldShape& s, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c)
{
    switch (s.kind) {
    case ColliderShapeKind::Sphere: {
        return LengthSquared(ClosestOnTriangle(s.center, a, b, c) - s.center) <= s.radius * s.radius;
    }
    case ColliderShapeKind::Capsule: {
        const float r2 = s.radius * s.radius;
        // Needed besides the distances: a thin capsule through the middle of a large triangle can
        // have both its ends and all three edges farther away than its radius.
        if (SegmentCrossesTriangle(s.segmentA, s.segmentB, a, b, c)) return true;
        if (LengthSquared(ClosestOnTriangle(s.segmentA, a, b, c) - s.segmentA) <= r2) return true;
        if (LengthSquared(ClosestOnTriangle(s.segmentB, a, b, c) - s.segmentB) <= r2) return true;
        // If the segment doesn't cross the face and neither end is near it, the closest point of
        // the triangle lies on an edge.
        return SegmentSegmentDistanceSquared(s.segmentA, s.segmentB, a, b) <= r2 ||
               SegmentSegmentDistanceSquared(s.segmentA, s.segmentB, b, c) <= r2 ||
               SegmentSegmentDistanceSquared(s.segmentA, s.segmentB, c, a) <= r2;
    }
    case ColliderShapeKind::Box: {
        const glm::mat3 inverse = glm::transpose(s.axes);
        return TriangleBox(inverse * (a - s.center), inverse * (b - s.center), inverse * (c - s.center), s.halfExtents);
    }
    case ColliderShapeKind::Mesh:
        return false;
    }
    return false;
}

// Receives the triangles Bullet finds near the shape and remembers whether one overlaps. It keeps
// a reference, so the shape must outlive the walk.
class TriangleOverlapCallback final : public btTriangleCallback {
public:
    explicit TriangleOverlapCallback(const WorldShape& shape) : shape(shape) {}
    void processTriangle(btVector3* triangle, int, int) override
    {
        // The callback can't stop Bullet's walk, so after the first overlap the remaining
        // triangles are passed over cheaply.
        if (found) return;
        auto v = [](const btVector3& p) { return glm::vec3(p.x(), p.y(), p.z()); };
        found = ConvexTriangle(shape, v(triangle[0]), v(triangle[1]), v(triangle[2]));
    }
    bool found = false;

private:
    const WorldShape& shape;
};

bool ConvexMesh(const WorldShape& convex, const WorldShape& mesh)
{
    if (!mesh.mesh) return false;
    const WorldShape local = IntoMeshSpace(convex, mesh);
    // Bullet expects the search box in the mesh's space, so the bounds are taken from the
    // converted shape and not from its world bounds.
    const Aabb bounds = BoundsOf(local);
    TriangleOverlapCallback callback(local);
    mesh.mesh->processAllTriangles(&callback, btVector3(bounds.min.x, bounds.min.y, bounds.min.z),
                                   btVector3(bounds.max.x, bounds.max.y, bounds.max.z));
    return callback.found;
}

// Entry distance along a unit direction. For a sphere of radius 1 at (5,0,0) and a ray from the
// origin along +x, b is -5, cc is 24 and the discriminant 1, so the result is 5 - 1 = 4.
std::optional<float> RaySphere(const glm::vec3& o, const glm::vec3& d, const glm::vec3& c, float r)
{
    const glm::vec3 m = o - c;
    const float b = glm::dot(m, d);
    const float cc = LengthSquared(m) - r * r;
    if (cc <= 0.0f) return std::nullopt; // starts inside
    // The origin is outside and the ray leads away from the centre, so the sphere lies behind it.
    if (b > 0.0f) return std::nullopt;
    const float discriminant = b * b - cc;
    if (discriminant < 0.0f) return std::nullopt;
    // The smaller root is the entry. It can't be negative here, because cc is positive and so the
    // square root stays below -b.
    return -b - std::sqrt(discriminant);
}

// Keeps the nearest triangle hit of a mesh raycast. With no flags set, back faces are reported
// too.
class RayMeshCallback final : public btTriangleRaycastCallback {
public:
    RayMeshCallback(const btVector3& from, const btVector3& to) : btTriangleRaycastCallback(from, to, kF_None) {}
    btScalar reportHit(const btVector3& hitNormalLocal, btScalar hitFraction, int, int) override
    {
        if (hitFraction < bestFraction) {
            bestFraction = hitFraction;
            normal = glm::vec3(hitNormalLocal.x(), hitNormalLocal.y(), hitNormalLocal.z());
            hit = true;
        }
        // Bullet takes the returned fraction as the new limit, so farther triangles are dropped
        // from then on.
        return hitFraction;
    }
    bool hit = false;
    float bestFraction = 1.0f;
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
};

} // namespace

Aabb BoundsOf(const WorldShape& shape)
{
    switch (shape.kind) {
    case ColliderShapeKind::Box: {
        glm::vec3 extent(0.0f);
        // Each half extent spreads over the world axes by its axis' absolute components: half
        // extents (2,1,1) turned 90 degrees about z give (1,2,1).
        for (int i = 0; i < 3; ++i) extent += glm::abs(shape.axes[i]) * shape.halfExtents[i];
        return {shape.center - extent, shape.center + extent};
    }
    case ColliderShapeKind::Sphere:
        return {shape.center - glm::vec3(shape.radius), shape.center + glm::vec3(shape.radius)};
    case ColliderShapeKind::Capsule:
        return {glm::min(shape.segmentA, shape.segmentB) - glm::vec3(shape.radius),
                glm::max(shape.segmentA, shape.segmentB) + glm::vec3(shape.radius)};
    case ColliderShapeKind::Mesh: {
        if (!shape.mesh) return {shape.center, shape.center};
        btTransform placement;
        const glm::mat3& m = shape.axes;
        // btMatrix3x3 takes its values row by row while glm indexes columns first, hence the
        // swapped order; m[0], m[1], m[2] in sequence would give the inverse rotation.
        placement.setBasis(btMatrix3x3(m[0][0], m[1][0], m[2][0], m[0][1], m[1][1], m[2][1], m[0][2], m[1][2], m[2][2]));
        placement.setOrigin(btVector3(shape.center.x, shape.center.y, shape.center.z));
        btVector3 lo;
        btVector3 hi;
        shape.mesh->getAabb(placement, lo, hi);
        return {glm::vec3(lo.x(), lo.y(), lo.z()), glm::vec3(hi.x(), hi.y(), hi.z())};
    }
    }
    return {shape.center, shape.center};
}

bool ShapesOverlap(const WorldShape& first, const WorldShape& second)
{
    // Sorting by kind halves the pairs to handle. The switch relies on the order box, sphere,
    // capsule, mesh in ColliderShapeKind; if that order changes, some pairs fall through to false.
    const bool ordered = first.kind <= second.kind;
    const WorldShape& a = ordered ? first : second;
    const WorldShape& b = ordered ? second : first;
    using K = ColliderShapeKind;
    switch (a.kind) {
    case K::Box:
        switch (b.kind) {
        case K::Box:
            return BoxBox(a, b);
        case K::Sphere:
            return PointBoxDistanceSquared(ToBoxLocal(a, b.center), a.halfExtents) <= b.radius * b.radius;
        case K::Capsule:
            return SegmentBoxDistanceSquared(ToBoxLocal(a, b.segmentA), ToBoxLocal(a, b.segmentB), a.halfExtents) <=
                   b.radius * b.radius;
        case K::Mesh:
            return ConvexMesh(a, b);
        }
        break;
    case K::Sphere:
        switch (b.kind) {
        case K::Sphere: {
            const float r = a.radius + b.radius;
            return LengthSquared(a.center - b.center) <= r * r;
        }
        case K::Capsule: {
            const float r = a.radius + b.radius;
            return LengthSquared(ClosestOnSegment(a.center, b.segmentA, b.segmentB) - a.center) <= r * r;
        }
        case K::Mesh:
            return ConvexMesh(a, b);
        default:
            break;
        }
        break;
    case K::Capsule:
        if (b.kind == K::Capsule) {
            const float r = a.radius + b.radius;
            return SegmentSegmentDistanceSquared(a.segmentA, a.segmentB, b.segmentA, b.segmentB) <= r * r;
        }
        if (b.kind == K::Mesh) return ConvexMesh(a, b);
        break;
    case K::Mesh:
        // Two meshes are not tested against each other and report no overlap.
        return false;
    }
    return false;
}

// Returns the first entry point within maxDistance and the outward normal there. The direction
// must have unit length, or the distances and the sphere formula are wrong.
std::optional<ShapeRayHit> RaycastShape(const WorldShape& shape, const glm::vec3& origin, const glm::vec3& direction,
                                        float maxDistance)
{
    switch (shape.kind) {
    case ColliderShapeKind::Sphere: {
        const auto t = RaySphere(origin, direction, shape.center, shape.radius);
        if (!t || *t > maxDistance) return std::nullopt;
        return ShapeRayHit{*t, glm::normalize(origin + direction * *t - shape.center)};
    }
    case ColliderShapeKind::Box: {
        const glm::mat3 inverse = glm::transpose(shape.axes);
        const glm::vec3 o = inverse * (origin - shape.center);
        const glm::vec3 d = inverse * direction;
        const glm::vec3& h = shape.halfExtents;
        // The entry distance would be negative from inside, so such a ray is turned away before
        // the slab walk.
        if (std::abs(o.x) <= h.x && std::abs(o.y) <= h.y && std::abs(o.z) <= h.z) return std::nullopt;
        float tNear = -std::numeric_limits<float>::max();
        float tFar = std::numeric_limits<float>::max();
        int entryAxis = 0;
        float entrySign = 1.0f;
        for (int i = 0; i < 3; ++i) {
            if (std::abs(d[i]) < Epsilon) {
                if (o[i] < -h[i] || o[i] > h[i]) return std::nullopt;
                continue;
            }
            float t1 = (-h[i] - o[i]) / d[i];
            float t2 = (h[i] - o[i]) / d[i];
            float sign = -1.0f; // entering through the -h face
            if (t1 > t2) {
                std::swap(t1, t2);
                sign = 1.0f;
            }
            // The ray is inside the box only after entering every slab, so the latest entry names
            // the face that is hit. From (-5,0,0) along +x against half extents of 1, t1 is 4 with
            // sign -1, and the normal is the box's -x axis.
            if (t1 > tNear) {
                tNear = t1;
                entryAxis = i;
                entrySign = sign;
            }
            tFar = std::min(tFar, t2);
            if (tNear > tFar) return std::nullopt;
        }
        // A negative entry means the box lies behind the origin.
        if (tNear < 0.0f || tNear > maxDistance) return std::nullopt;
        return ShapeRayHit{tNear, shape.axes[entryAxis] * entrySign};
    }
    case ColliderShapeKind::Capsule: {
        const glm::vec3& a = shape.segmentA;
        const glm::vec3& b = shape.segmentB;
        const float r = shape.radius;
        if (LengthSquared(ClosestOnSegment(origin, a, b) - origin) <= r * r) return std::nullopt;
        float best = std::numeric_limits<float>::max();
        glm::vec3 normal(0.0f, 1.0f, 0.0f);
        const glm::vec3 axis = b - a;
        const float axisLength2 = LengthSquared(axis);
        if (axisLength2 > Epsilon * Epsilon) {
            // The side: points whose distance to the infinite axis is r, between the cap centres.
            const glm::vec3 n = axis / std::sqrt(axisLength2);
            const glm::vec3 m = origin - a;
            // Dropping the parts along the axis turns the side into a circle hit in the plane
            // across it. For an axis from (0,0,0) to (0,4,0), radius 1 and a ray from (-5,2,0)
            // along +x, qa is 1, qb -5 and qc 24, so t is 4 and `along` is 2, within the side.
            const glm::vec3 dPerp = direction - n * glm::dot(direction, n);
            const glm::vec3 mPerp = m - n * glm::dot(m, n);
            const float qa = LengthSquared(dPerp);
            const float qb = glm::dot(mPerp, dPerp);
            const float qc = LengthSquared(mPerp) - r * r;
            const float discriminant = qb * qb - qa * qc;
            // A ray parallel to the axis has no component across it and can enter only through a
            // cap; dividing by qa would blow up.
            if (qa > Epsilon && discriminant >= 0.0f) {
                const float t = (-qb - std::sqrt(discriminant)) / qa;
                if (t >= 0.0f) {
                    const glm::vec3 p = origin + direction * t;
                    const float along = glm::dot(p - a, n);
                    if (along >= 0.0f && along * along <= axisLength2) {
                        best = t;
                        normal = glm::normalize(p - (a + n * along));
                    }
                }
            }
        }
        // The caps are tested as whole spheres. Their inner halves lie within the side, which the
        // ray enters first, so the smaller distance picks the right surface.
        for (const glm::vec3& cap : {a, b}) {
            const auto t = RaySphere(origin, direction, cap, r);
            if (t && *t < best) {
                best = *t;
                normal = glm::normalize(origin + direction * *t - cap);
            }
        }
        if (best > maxDistance) return std::nullopt;
        return ShapeRayHit{best, normal};
    }
    case ColliderShapeKind::Mesh: {
        if (!shape.mesh) return std::nullopt;
        const glm::mat3 inverse = glm::transpose(shape.axes);
        const glm::vec3 from = inverse * (origin - shape.center);
        // The end point needs a finite maxDistance, and the fraction found is measured against it.
        const glm::vec3 to = inverse * (origin + direction * maxDistance - shape.center);
        const btVector3 btFrom(from.x, from.y, from.z);
        const btVector3 btTo(to.x, to.y, to.z);
        RayMeshCallback callback(btFrom, btTo);
        const_cast<btBvhTriangleMeshShape*>(shape.mesh)->performRaycast(&callback, btFrom, btTo);
        if (!callback.hit) return std::nullopt;
        glm::vec3 normal = shape.axes * callback.normal;
        const float length = glm::length(normal);
        // A normal too short to normalize falls back to up instead of dividing by almost zero.
        normal = length > Epsilon ? normal / length : glm::vec3(0.0f, 1.0f, 0.0f);
        // Hit from the back: report the side the ray came from.
        if (glm::dot(normal, direction) > 0.0f) normal = -normal;
        // The placement keeps lengths, so the fraction scales straight to world distance: 0.25 of
        // a reach of 40 is 10.
        return ShapeRayHit{callback.bestFraction * maxDistance, normal};
    }
    }
    return std::nullopt;
}

} // namespace Ostrel::Platform
