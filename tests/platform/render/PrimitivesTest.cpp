/*
 * Checks the built-in meshes for winding, normals, size and faceting. A table of shapes drives
 * three tests, which build each mesh by name and compare it with the bounds and flags of its row.
 * Open shapes have no inside to face away from, so a separate test settles which way plane and
 * quad look.
 */
#include "platform/render/Mesh.h"
#include "platform/render/Primitives.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace Ostrel::Platform;

namespace {

struct Shape {
    const char* name;
    glm::vec3 min;
    glm::vec3 max;
    bool closed; // a solid every face of which looks away from the centre
    bool faceNormals; // flat faces only, so it looks faceted without per-pixel faceting
};

class PrimitiveShapes : public ::testing::TestWithParam<Shape> {};

// Culling keeps clockwise front faces: a face wound the other way is invisible from outside.
TEST_P(PrimitiveShapes, FacesAreWoundOutwardAndNormalsAgree)
{
    const Shape& shape = GetParam();
    Mesh mesh;
    ASSERT_TRUE(Primitives::Build(shape.name, mesh));
    ASSERT_FALSE(mesh.indices().empty());
    const auto& v = mesh.vertices();
    const auto& idx = mesh.indices();
    for (std::size_t i = 0; i < idx.size(); i += 3) {
        glm::vec3 a = v[idx[i]].position, b = v[idx[i + 1]].position, c = v[idx[i + 2]].position;
        // In the left-handed world this cross product points at the viewer who sees a, b, c run
        // clockwise, so it is the direction the triangle faces.
        glm::vec3 face = glm::cross(b - a, c - a);
        // The length is twice the triangle's area. One without area has no direction, and the sign
        // checks below would mean nothing.
        ASSERT_GT(glm::length(face), 1e-7f) << shape.name << ": degenerate triangle " << i / 3;
        // Only the sign of the dot product matters, so the sum need not be averaged or normalized.
        glm::vec3 normals = v[idx[i]].normal + v[idx[i + 1]].normal + v[idx[i + 2]].normal;
        EXPECT_GT(glm::dot(face, normals), 0.0f) << shape.name << ": triangle " << i / 3 << " faces inward";
        if (shape.closed) {
            glm::vec3 centroid = (a + b + c) / 3.0f;
            // Comparing with the centre of the bounds works because the closed shapes in the table
            // are convex: a face that looks outward there looks away from the centre.
            EXPECT_GT(glm::dot(face, centroid - mesh.boundsCenter()), 0.0f) << shape.name << ": triangle " << i / 3;
        }
    }
}

TEST_P(PrimitiveShapes, HasTheDocumentedSize)
{
    const Shape& shape = GetParam();
    Mesh mesh;
    ASSERT_TRUE(Primitives::Build(shape.name, mesh));
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(mesh.boundsMin()[axis], shape.min[axis], 1e-4f) << shape.name << " axis " << axis;
        EXPECT_NEAR(mesh.boundsMax()[axis], shape.max[axis], 1e-4f) << shape.name << " axis " << axis;
    }
    glm::vec3 halfDiagonal = (shape.max - shape.min) * 0.5f;
    // This is only an upper limit: a box reaches the half diagonal of about 0.87, while a sphere
    // of the same bounds needs just 0.5.
    EXPECT_LE(mesh.boundsRadius(), glm::length(halfDiagonal) + 1e-4f);
}

TEST_P(PrimitiveShapes, FlattenedCopyGivesEveryTriangleItsFaceNormal)
{
    Mesh smooth;
    ASSERT_TRUE(Primitives::Build(GetParam().name, smooth));
    Mesh flat = smooth.Flattened("flat");
    EXPECT_EQ(smooth.hasFaceNormals(), GetParam().faceNormals);
    EXPECT_TRUE(flat.hasFaceNormals());
    EXPECT_NE(flat.id(), smooth.id());
    EXPECT_EQ(flat.indices().size(), smooth.indices().size());
    const auto& v = flat.vertices();
    // Reading vertices in threes relies on the flattened mesh sharing no corners and storing them
    // triangle by triangle.
    for (std::size_t i = 0; i < v.size(); i += 3) {
        glm::vec3 n = glm::normalize(glm::cross(v[i + 1].position - v[i].position, v[i + 2].position - v[i].position));
        // As n has unit length, a dot product of 1 rules out a tilted unit normal as well as a
        // parallel one of the wrong length.
        for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(glm::dot(v[i + k].normal, n), 1.0f, 1e-4f);
    }
}

// Eight-sided circles include the vertices on both axes, so round shapes reach their full radius.
const Shape shapes[] = {
    {"box", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true, true},
    {"sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true, false},
    {"cylinder", {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, true, false},
    {"cone", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true, false},
    {"capsule", {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, true, false},
    {"plane", {-5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, 5.0f}, false, true},
    {"quad", {-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, false, true},
};

INSTANTIATE_TEST_SUITE_P(Primitives, PrimitiveShapes, ::testing::ValuesIn(shapes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Primitives, OpenShapesFaceTheDocumentedWay)
{
    Mesh plane = Primitives::Plane();
    Mesh quad = Primitives::Quad();
    const auto& p = plane.vertices();
    const auto& pi = plane.indices();
    // The order of the indices decides the facing, so the corners are fetched through them and not
    // taken in vertex order.
    EXPECT_GT(glm::cross(p[pi[1]].position - p[pi[0]].position, p[pi[2]].position - p[pi[0]].position).y, 0.0f);
    const auto& q = quad.vertices();
    const auto& qi = quad.indices();
    // A negative z means that the quad faces a viewer who looks along +z.
    EXPECT_LT(glm::cross(q[qi[1]].position - q[qi[0]].position, q[qi[2]].position - q[qi[0]].position).z, 0.0f);
}

TEST(Primitives, UnknownNameIsNotBuilt)
{
    Mesh mesh;
    // Build reports an unknown name through its result and does not throw.
    EXPECT_FALSE(Primitives::Build("teapot", mesh));
}

} // namespace
