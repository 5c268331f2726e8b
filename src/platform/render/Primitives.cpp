/*
 * Generates the vertices and indices of simple solids and flat shapes. Each shape function fills a
 * local Builder with positions and outward normals, joins the returned indices into triangles or
 * quads, and ends with Finish, which hands the lists to a Mesh. Winding is settled in one place
 * from the normals, so a shape needs correct normals rather than a careful corner order. No state
 * is shared between calls, and Build picks a shape by name with its default detail.
 */
#include "platform/render/Primitives.h"

#include <glm/gtc/constants.hpp>

#include <cmath>
#include <string>

namespace Ostrel::Platform::Primitives {

namespace {

// Vertices are never merged: corners that share a position but not a normal stay separate, which
// keeps edges hard.
class Builder {
public:
    // Accepts a normal of any length but zero, as it is normalized here; Cone relies on that.
    // Vertices are only appended, so a returned index stays valid until Finish.
    std::uint32_t Add(glm::vec3 position, glm::vec3 normal)
    {
        vertices.push_back(MeshVertex{position, glm::normalize(normal), glm::vec4(1.0f)});
        return static_cast<std::uint32_t>(vertices.size() - 1);
    }
    // Orders the corners clockwise seen from the side the vertex normals point to, so the shape
    // code below never has to reason about winding.
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c)
    {
        glm::vec3 pa = vertices[a].position, pb = vertices[b].position, pc = vertices[c].position;
        glm::vec3 face = glm::cross(pb - pa, pc - pa);
        glm::vec3 outward = vertices[a].normal + vertices[b].normal + vertices[c].normal;
        // With corners (0,0,0), (1,0,0), (0,0,1) and normals pointing up, the cross product is
        // (0,-1,0) and the dot product with the summed normals is -3, so b and c swap and the face
        // turns up.
        if (glm::dot(face, outward) < 0.0f) std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    }
    // Corners in order around the quad.
    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d)
    {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    // Moves both lists out, so this must be the last call on a builder.
    Mesh Finish(std::string name) { return Mesh(std::move(name), std::move(vertices), std::move(indices)); }

private:
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
};

// Angle 0 lies on +Z and a quarter turn on +X. With radius 1 it also serves to make side normals.
glm::vec3 Around(float angle, float radius, float y)
{
    return {std::sin(angle) * radius, y, std::cos(angle) * radius};
}

// A flat disc of `segments` sides at height y, facing up or down.
void Cap(Builder& b, int segments, float radius, float y, bool up)
{
    glm::vec3 n(0.0f, up ? 1.0f : -1.0f, 0.0f);
    std::uint32_t centre = b.Add({0.0f, y, 0.0f}, n);
    // Goes one past the last side to repeat the first rim position and close the disc: 8 segments
    // give 9 rim vertices and 8 triangles. Rim indices are consecutive, so v - 1 is the previous
    // rim vertex.
    for (int i = 0; i <= segments; ++i) {
        float angle = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
        std::uint32_t v = b.Add(Around(angle, radius, y), n);
        if (i > 0) b.Triangle(centre, v - 1, v);
    }
}

} // namespace

Mesh Box()
{
    Builder b;
    const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {-1.0f, 1.0f}) {
            glm::vec3 n = axes[axis] * side;
            // The other two axes span the face: for axis 0, u is half a metre along Y and w half a
            // metre along Z. Each face adds its own four corners, 24 in all, so the edges shade
            // hard.
            glm::vec3 u = axes[(axis + 1) % 3] * 0.5f;
            glm::vec3 w = axes[(axis + 2) % 3] * 0.5f;
            glm::vec3 c = n * 0.5f;
            // C++ leaves the order of these Add calls open. Each index still reaches its own
            // corner parameter, so only the vertex numbering could differ.
            b.Quad(b.Add(c - u - w, n), b.Add(c + u - w, n), b.Add(c + u + w, n), b.Add(c - u + w, n));
        }
    }
    return b.Finish("box");
}

Mesh Sphere(int segments, int rings)
{
    Builder b;
    const float radius = 0.5f;
    std::vector<std::uint32_t> grid;
    for (int r = 0; r <= rings; ++r) {
        float polar = glm::pi<float>() * static_cast<float>(r) / static_cast<float>(rings);
        // The last column repeats the first position, which makes each row segments + 1 vertices
        // long.
        for (int s = 0; s <= segments; ++s) {
            float angle = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
            glm::vec3 n(std::sin(polar) * std::sin(angle), std::cos(polar), std::sin(polar) * std::cos(angle));
            grid.push_back(b.Add(n * radius, n));
        }
    }
    // Row stride is segments + 1: with 8 segments, at(2, 3) is entry 21.
    auto at = [&](int r, int s) { return grid[static_cast<std::size_t>(r * (segments + 1) + s)]; };
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            // All vertices of a pole row sit at one point, so a quad there would include a
            // triangle of no area. The first and last bands take one triangle per segment instead.
            if (r == 0) b.Triangle(at(0, s), at(1, s), at(1, s + 1));
            else if (r == rings - 1) b.Triangle(at(r, s), at(r, s + 1), at(r + 1, s));
            else b.Quad(at(r, s), at(r, s + 1), at(r + 1, s + 1), at(r + 1, s));
        }
    }
    return b.Finish("sphere");
}

Mesh Cylinder(int segments)
{
    Builder b;
    const float radius = 0.5f, half = 1.0f;
    for (int s = 0; s < segments; ++s) {
        float a0 = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
        float a1 = glm::two_pi<float>() * static_cast<float>(s + 1) / static_cast<float>(segments);
        // Neighbouring sides have separate vertices but equal normals along their shared edge, so
        // the wall still shades smoothly.
        glm::vec3 n0 = Around(a0, 1.0f, 0.0f), n1 = Around(a1, 1.0f, 0.0f);
        b.Quad(b.Add(Around(a0, radius, -half), n0), b.Add(Around(a1, radius, -half), n1),
               b.Add(Around(a1, radius, half), n1), b.Add(Around(a0, radius, half), n0));
    }
    // The caps add their own rim vertices with vertical normals, which keeps the rim a hard edge.
    Cap(b, segments, radius, half, true);
    Cap(b, segments, radius, -half, false);
    return b.Finish("cylinder");
}

Mesh Cone(int segments)
{
    Builder b;
    const float radius = 0.5f, half = 0.5f;
    // Side normals lean up by the slope so the smooth look reads as a cone, not a cylinder.
    const float slope = radius / (2.0f * half);
    for (int s = 0; s < segments; ++s) {
        float a0 = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
        float a1 = glm::two_pi<float>() * static_cast<float>(s + 1) / static_cast<float>(segments);
        // The tip has no single normal, so each side adds its own tip vertex with the normal of
        // its middle angle.
        float am = (a0 + a1) * 0.5f;
        glm::vec3 n0 = Around(a0, 1.0f, slope), n1 = Around(a1, 1.0f, slope), nm = Around(am, 1.0f, slope);
        b.Triangle(b.Add(Around(a0, radius, -half), n0), b.Add(Around(a1, radius, -half), n1),
                   b.Add({0.0f, half, 0.0f}, nm));
    }
    Cap(b, segments, radius, -half, false);
    return b.Finish("cone");
}

Mesh Capsule(int segments, int capRings)
{
    Builder b;
    const float radius = 0.5f, straight = 0.5f; // 2 m tall: two half-spheres around a 1 m cylinder
    const int rings = capRings * 2;              // polar steps over the two caps
    std::vector<std::uint32_t> grid;
    for (int r = 0; r <= rings + 1; ++r) {
        // Rows 0..capRings cover the top cap, capRings+1..rings+1 the bottom one; the band between
        // rows capRings and capRings+1 is the cylinder.
        int polarStep = r <= capRings ? r : r - 1;
        // The equator is emitted twice, once per cap: with capRings 2, rows 2 and 3 both get polar
        // step 2 of 4, a quarter turn with horizontal normals, at y 0.5 and -0.5.
        float polar = glm::pi<float>() * static_cast<float>(polarStep) / static_cast<float>(rings);
        float y = r <= capRings ? straight : -straight;
        for (int s = 0; s <= segments; ++s) {
            float angle = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
            glm::vec3 n(std::sin(polar) * std::sin(angle), std::cos(polar), std::sin(polar) * std::cos(angle));
            grid.push_back(b.Add(n * radius + glm::vec3(0.0f, y, 0.0f), n));
        }
    }
    auto at = [&](int r, int s) { return grid[static_cast<std::size_t>(r * (segments + 1) + s)]; };
    // Band r joins rows r and r + 1. With capRings 2 there are bands 0 to 4, and band 2 is the
    // straight wall.
    for (int r = 0; r <= rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            if (r == 0) b.Triangle(at(0, s), at(1, s), at(1, s + 1));
            else if (r == rings) b.Triangle(at(r, s), at(r, s + 1), at(r + 1, s));
            else b.Quad(at(r, s), at(r, s + 1), at(r + 1, s + 1), at(r + 1, s));
        }
    }
    return b.Finish("capsule");
}

Mesh Plane()
{
    Builder b;
    glm::vec3 n(0.0f, 1.0f, 0.0f);
    b.Quad(b.Add({-5, 0, -5}, n), b.Add({5, 0, -5}, n), b.Add({5, 0, 5}, n), b.Add({-5, 0, 5}, n));
    return b.Finish("plane");
}

Mesh Quad()
{
    Builder b;
    glm::vec3 n(0.0f, 0.0f, -1.0f);
    b.Quad(b.Add({-0.5f, -0.5f, 0}, n), b.Add({0.5f, -0.5f, 0}, n), b.Add({0.5f, 0.5f, 0}, n),
           b.Add({-0.5f, 0.5f, 0}, n));
    return b.Finish("quad");
}

// Matches the exact lower-case name; out is left untouched when nothing matches.
bool Build(std::string_view name, Mesh& out)
{
    if (name == "box" || name == "cube") out = Box();
    else if (name == "sphere") out = Sphere();
    else if (name == "cylinder") out = Cylinder();
    else if (name == "cone") out = Cone();
    else if (name == "capsule") out = Capsule();
    else if (name == "plane") out = Plane();
    else if (name == "quad") out = Quad();
    else return false;
    return true;
}

} // namespace Ostrel::Platform::Primitives
