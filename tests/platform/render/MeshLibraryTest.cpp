/*
 * Checks what MeshLibrary::Find returns for mesh files and for built-in shapes. The file tests
 * write small OBJ or JSON texts into a temporary folder that the fixture has made the library's
 * asset root, then look the mesh up by file name and inspect its vertices and indices. Broken
 * files share one parameterized test that expects a DataError. A missing file throws, while a name
 * that is neither file nor shape gives null.
 */
#include "platform/core/Errors.h"
#include "platform/render/MeshLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace Ostrel::Platform;

namespace {

class MeshFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A parameterized test's name contains a slash, as in
        // FailWithTheFileAndWhatIsWrong/index_obj, so the path gains a level and
        // create_directories is needed to make both.
        folder = std::filesystem::temp_directory_path() /
                 ("ostrel-mesh-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        library.SetAssetRoot(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    // The temporary stream closes at the end of the statement, so the text is on disk before Find
    // reads it.
    void Write(const std::string& name, const std::string& text) { std::ofstream(folder / name) << text; }

    std::filesystem::path folder;
    MeshLibrary library;
};

TEST_F(MeshFiles, ObjWithVertexColoursIsMirroredIntoTheLeftHandedWorldAndStaysOutwardFacing)
{
    // A right-handed, counter-clockwise triangle facing +z (towards a right-handed viewer at +z).
    Write("tri.obj", "# a triangle\nv 0 0 0 1 0 0\nv 1 0 0 0 1 0\nv 0 1 0 0 0 1\nf 1 2 3\n");
    const Mesh* mesh = library.Find("tri.obj");
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->vertices().size(), 3u);
    // Mirrored: it now faces -z, and its normal says so.
    for (const auto& v : mesh->vertices()) EXPECT_NEAR(v.normal.z, -1.0f, 1e-5f);
    // Vertices are matched by position, so the order in which the loader emits them does not
    // matter.
    for (const auto& v : mesh->vertices()) {
        if (v.position == glm::vec3(0, 0, 0)) {
            EXPECT_EQ(v.color, glm::vec4(1, 0, 0, 1));
        } else if (v.position == glm::vec3(0, 1, 0)) {
            EXPECT_EQ(v.color, glm::vec4(0, 0, 1, 1));
        }
    }
    EXPECT_EQ(library.Find("tri.obj"), mesh) << "loaded once";
}

TEST_F(MeshFiles, ObjPolygonsAreFannedAndNegativeIndicesCountBack)
{
    // With four vertices read, -4 means the first and -1 the last, so the face is 1 2 3 4. Its
    // corners mix slashed and bare forms, and the fan gives two triangles, hence 6 indices.
    Write("quad.obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf -4/1/1 -3/2/1 -2 -1\n");
    const Mesh* mesh = library.Find("quad.obj");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->indices().size(), 6u);
}

TEST_F(MeshFiles, JsonMeshWithColoursLoads)
{
    // The edges (0,1,0) and (1,0,0) have the cross product (0,0,-1), so the expected normal shows
    // that JSON triangles keep their winding, unlike the mirrored OBJ ones. A colour may have
    // three or four components.
    Write("rock.json", R"({"vertices": [[0,0,0],[0,1,0],[1,0,0]], "colors": [[1,0,0],[0,1,0],[0,0,1,0.5]],
                           "triangles": [[0,1,2]]})");
    const Mesh* mesh = library.Find("rock.json");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->indices().size(), 3u);
    EXPECT_NEAR(mesh->vertices()[0].normal.z, -1.0f, 1e-5f) << "clockwise seen from -z faces -z";
    EXPECT_FLOAT_EQ(mesh->vertices()[2].color.a, 0.5f);
}

struct BadFile {
    const char* name;
    const char* text;
    const char* expected; // part of the message
};

// MeshFiles already derives from Test, so the parameter comes in through WithParamInterface, not
// TestWithParam.
class BadMeshFiles : public MeshFiles, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadMeshFiles, FailWithTheFileAndWhatIsWrong)
{
    const BadFile& bad = GetParam();
    Write(bad.name, bad.text);
    try {
        library.Find(bad.name);
        FAIL() << "expected a DataError";
    } catch (const DataError& error) {
        std::string message = error.what();
        EXPECT_NE(message.find(bad.name), std::string::npos) << message;
        EXPECT_NE(message.find(bad.expected), std::string::npos) << message;
    }
}

// OBJ indices start at 1, which makes 0 invalid; JSON ones start at 0, so 3 is one past the last
// of three vertices. The colours row has one colour for three vertices.
const BadFile badFiles[] = {
    {"index.obj", "v 0 0 0\nv 1 0 0\nf 1 2 7\n", ":3: face index 7 names no vertex"},
    {"zero.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 2\n", "face index 0 names no vertex"},
    {"word.obj", "v 0 0 zero\n", ":1: bad number 'zero'"},
    {"short.obj", "v 0 0\n", "a vertex needs x y z"},
    {"empty.obj", "v 0 0 0\n", "no faces"},
    {"syntax.json", "{\"vertices\": [", "syntax.json"},
    {"novertices.json", "{\"triangles\": [[0,1,2]]}", "field \"vertices\""},
    {"badpoint.json", "{\"vertices\": [[0,0]], \"triangles\": []}", "field \"vertices[0]\""},
    {"badindex.json", "{\"vertices\": [[0,0,0],[1,0,0],[0,1,0]], \"triangles\": [[0,1,3]]}", "field \"triangles[0]\""},
    {"colours.json", "{\"vertices\": [[0,0,0],[1,0,0],[0,1,0]], \"colors\": [[1,1,1]], \"triangles\": [[0,1,2]]}",
     "field \"colors\""},
};

INSTANTIATE_TEST_SUITE_P(MeshFiles, BadMeshFiles, ::testing::ValuesIn(badFiles), [](const auto& info) {
    std::string name = info.param.name;
    // gtest accepts only letters, digits and underscores in parameter names, so index.obj becomes
    // index_obj.
    for (char& c : name)
        if (c == '.') c = '_';
    return name;
});

TEST_F(MeshFiles, MissingFileIsAnErrorAndUnknownNameIsNull)
{
    EXPECT_THROW(library.Find("nowhere.obj"), DataError);
    EXPECT_EQ(library.Find("teapot"), nullptr);
}

TEST_F(MeshFiles, BuiltInsComeSmoothOrFaceted)
{
    const Mesh* smooth = library.Find("sphere");
    const Mesh* flat = library.Find("sphere", true);
    ASSERT_NE(smooth, nullptr);
    ASSERT_NE(flat, nullptr);
    // Facets cannot share a corner whose normals differ, so the flat sphere is a second mesh with
    // more vertices.
    EXPECT_NE(smooth, flat);
    EXPECT_GT(flat->vertices().size(), smooth->vertices().size());
}

} // namespace
