/*
 * Turns a mesh name into a Mesh that the library owns. A lookup tries the stored meshes first,
 * then the built-in primitives, then a file under the asset root, and stores what it built so that
 * the next lookup by that key costs one map search. The two file readers work alike: they check
 * the input as they read it, throw a DataError that points at the bad spot, then hand vertices and
 * indices to a Mesh and settle its normals. Both check each index against the vertex count, so a
 * mesh from a file refers only to vertices it has.
 */
#include "platform/render/MeshLibrary.h"

#include "platform/core/Errors.h"
#include "platform/core/JsonFile.h"
#include "platform/render/Primitives.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <sstream>

namespace Ostrel::Platform {

namespace {

// Joins the two so that a message reads like "rock.obj:12".
std::string Describe(const std::filesystem::path& path, std::size_t line)
{
    return path.string() + ":" + std::to_string(line);
}

// OBJ indices are 1-based, negative ones count back from the last vertex read so far.
std::uint32_t ObjIndex(const std::string& token, std::size_t vertexCount, const std::filesystem::path& path,
                       std::size_t line)
{
    // Only the part before the first slash is the position index: "7/2/5" gives "7", and a token
    // without a slash is taken whole.
    std::string first = token.substr(0, token.find('/'));
    long value = 0;
    try {
        std::size_t used = 0;
        value = std::stol(first, &used);
        // stol stops at the first character it cannot use, so "3x" would pass as 3 without this
        // check. The throw lands in the catch below, with the other parse failures.
        if (used != first.size()) throw std::invalid_argument(first);
    } catch (const std::exception&) {
        throw DataError(Describe(path, line) + ": bad face index '" + token + "'");
    }
    // With 8 vertices read, 1 becomes 0 and -1 becomes 7; 9 becomes 8 and -9 becomes -1, which the
    // range check rejects.
    long resolved = value > 0 ? value - 1 : static_cast<long>(vertexCount) + value;
    if (value == 0 || resolved < 0 || resolved >= static_cast<long>(vertexCount))
        throw DataError(Describe(path, line) + ": face index " + first + " names no vertex");
    return static_cast<std::uint32_t>(resolved);
}

} // namespace

MeshLibrary& MeshLibrary::Global()
{
    static MeshLibrary library;
    return library;
}

const Mesh* MeshLibrary::Find(std::string_view name, bool flat)
{
    std::string key(name);
    // The suffix keeps the faceted and the plain form of one primitive apart in the map.
    if (flat) key += "#flat";
    // Stored meshes come first, so in a plain lookup one already registered through Add wins over
    // a built-in or a file of the same name.
    if (auto it = meshes.find(key); it != meshes.end()) return it->second.get();

    Mesh built;
    if (Primitives::Build(name, built)) {
        if (flat) built = built.Flattened(key);
    } else {
        std::filesystem::path path = assetRoot / std::filesystem::path(std::string(name));
        std::string extension = path.extension().string();
        // Another extension, or none, means the name is no mesh file and gives null, while a .obj
        // or .json name whose file is absent throws. The match is case-sensitive. Neither outcome
        // is stored, so a later call tries again.
        if (extension != ".obj" && extension != ".json") return nullptr;
        if (!std::filesystem::exists(path)) throw DataError("mesh file " + path.string() + " does not exist");
        built = extension == ".obj" ? LoadObj(path) : LoadJson(path);
    }
    auto stored = std::make_unique<Mesh>(std::move(built));
    // Taken before the move: the mesh stays where it is on the heap when its owner goes into the
    // map.
    const Mesh* result = stored.get();
    meshes.emplace(key, std::move(stored));
    return result;
}

const Mesh& MeshLibrary::Add(Mesh mesh)
{
    // The name is copied out first because the mesh is moved from on the next line. A mesh already
    // stored under that name is replaced.
    std::string key = mesh.name();
    auto stored = std::make_unique<Mesh>(std::move(mesh));
    const Mesh& result = *stored;
    meshes[key] = std::move(stored);
    return result;
}

Mesh MeshLibrary::LoadObj(const std::filesystem::path& path)
{
    std::ifstream in(path);
    if (!in) throw DataError("cannot read mesh file " + path.string());
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::string text;
    std::size_t line = 0;
    while (std::getline(in, text)) {
        ++line;
        std::istringstream words(text);
        std::string kind;
        words >> kind;
        if (kind == "v") {
            std::vector<float> values;
            std::string token;
            while (words >> token) {
                try {
                    values.push_back(std::stof(token));
                } catch (const std::exception&) {
                    throw DataError(Describe(path, line) + ": bad number '" + token + "'");
                }
            }
            // Exactly 3 or 6 numbers, so a line with a fourth coordinate such as "v 1 2 3 1" is
            // rejected.
            if (values.size() != 3 && values.size() != 6)
                throw DataError(Describe(path, line) + ": a vertex needs x y z and optionally r g b");
            MeshVertex v;
            v.position = {values[0], values[1], -values[2]};
            if (values.size() == 6) v.color = {values[3], values[4], values[5], 1.0f};
            vertices.push_back(v);
        } else if (kind == "f") {
            // Corners are resolved against the vertices read so far, so a face must come after the
            // vertices it uses.
            std::vector<std::uint32_t> face;
            std::string token;
            while (words >> token) face.push_back(ObjIndex(token, vertices.size(), path, line));
            // The face is cut into a fan around its first corner: a b c d gives (a, c, b) and (a,
            // d, c). Fewer than 3 corners would add no triangle and the face would vanish without
            // a word.
            if (face.size() < 3) throw DataError(Describe(path, line) + ": a face needs at least 3 vertices");
            // The file's faces are counter-clockwise seen from outside in its right-handed world;
            // after the mirror they still are, so the order is reversed to our clockwise fronts.
            for (std::size_t i = 1; i + 1 < face.size(); ++i) indices.insert(indices.end(), {face[0], face[i + 1], face[i]});
        }
    }
    if (indices.empty()) throw DataError(path.string() + ": the mesh has no faces");
    Mesh mesh(path.filename().string(), std::move(vertices), std::move(indices));
    // Flattening gives each triangle its face normal, which replaces the placeholder normals set
    // above; normals in the file are not read.
    return mesh.Flattened(path.filename().string());
}

Mesh MeshLibrary::LoadJson(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw DataError("cannot read mesh file " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    const nlohmann::json doc = ParseJsonText(text.str(), path.string());
    // Builds the error without throwing it, so each failed check still shows its own throw.
    auto fail = [&](const std::string& field, const std::string& why) {
        return DataError(path.string() + ": field \"" + field + "\": " + why);
    };
    if (!doc.is_object()) throw DataError(path.string() + ": a mesh file holds one JSON object");
    if (!doc.contains("vertices") || !doc["vertices"].is_array()) throw fail("vertices", "missing or not an array");
    if (!doc.contains("triangles") || !doc["triangles"].is_array()) throw fail("triangles", "missing or not an array");

    std::vector<MeshVertex> vertices;
    const auto& points = doc["vertices"];
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto& p = points[i];
        if (!p.is_array() || p.size() != 3 || !p[0].is_number() || !p[1].is_number() || !p[2].is_number())
            throw fail("vertices[" + std::to_string(i) + "]", "expected [x, y, z]");
        const glm::vec3 position(p[0].get<float>(), p[1].get<float>(), p[2].get<float>());
        // A JSON number can be finite as a double yet too large for a float: 1e39 arrives here as
        // infinity.
        if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z))
            throw fail("vertices[" + std::to_string(i) + "]", "is out of range for a float");
        // The position is taken as it stands, with no mirroring as in LoadObj. The up normal is a
        // placeholder until the end of the function.
        vertices.push_back(MeshVertex{position, {0, 1, 0}, glm::vec4(1.0f)});
    }
    if (doc.contains("colors")) {
        const auto& colors = doc["colors"];
        if (!colors.is_array() || colors.size() != vertices.size())
            throw fail("colors", "needs one colour per vertex (" + std::to_string(vertices.size()) + ")");
        for (std::size_t i = 0; i < colors.size(); ++i) {
            const auto& c = colors[i];
            if (!c.is_array() || (c.size() != 3 && c.size() != 4))
                throw fail("colors[" + std::to_string(i) + "]", "expected [r, g, b] or [r, g, b, a]");
            for (const auto& channel : c)
                if (!channel.is_number()) throw fail("colors[" + std::to_string(i) + "]", "channels must be numbers");
            vertices[i].color = {c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), c.size() == 4 ? c[3].get<float>() : 1.0f};
        }
    }
    std::vector<std::uint32_t> indices;
    const auto& triangles = doc["triangles"];
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        const auto& t = triangles[i];
        std::string where = "triangles[" + std::to_string(i) + "]";
        if (!t.is_array() || t.size() != 3) throw fail(where, "expected [i, j, k]");
        for (const auto& index : t) {
            // Negative and fractional numbers are not unsigned integers, so -1 and 1.0 both fail.
            // With 4 vertices, 0 to 3 pass. The bound is tested at full width, before the value is
            // narrowed to 32 bits.
            if (!index.is_number_unsigned() || index.get<std::size_t>() >= vertices.size())
                throw fail(where, "index must name one of the " + std::to_string(vertices.size()) + " vertices");
            indices.push_back(index.get<std::uint32_t>());
        }
    }
    if (indices.empty()) throw fail("triangles", "the mesh has no triangles");
    bool smooth = doc.value("smooth", false);
    Mesh mesh(path.filename().string(), std::move(vertices), std::move(indices));
    // Smooth normals are averaged over the faces that share a vertex, so that path keeps the
    // shared vertices instead of splitting them.
    if (!smooth) return mesh.Flattened(path.filename().string());
    mesh.ComputeSmoothNormals();
    return mesh;
}

} // namespace Ostrel::Platform
