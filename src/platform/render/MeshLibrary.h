#pragma once

#include "platform/render/Mesh.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace Ostrel::Platform {

// Every mesh a renderer can name: the built-in primitives ("box", "sphere", ...) and mesh files
// under the asset folder ("meshes/rock.obj", "meshes/tree.json"). Loaded once, on first use, and
// kept for the process, so renderers hold plain pointers to meshes.
//
// File forms:
//   .obj   "v x y z [r g b]" and "f i j k ..." lines (right-handed, as most tools write them;
//          mirrored on load into our left-handed world, faces kept outward); other lines are ignored.
//   .json  {"vertices": [[x, y, z], ...], "colors": [[r, g, b(, a)], ...] (optional),
//           "triangles": [[i, j, k], ...] (clockwise seen from outside), "smooth": false}
// Files are drawn faceted unless they ask for "smooth"; vertex colours multiply the material colour.
class MeshLibrary {
public:
    static MeshLibrary& Global();

    void SetAssetRoot(std::filesystem::path root) { assetRoot = std::move(root); }
    const std::filesystem::path& assetRootPath() const { return assetRoot; }

    // The mesh by name, faceted when flat is true (built-ins only; files keep their own look).
    // Null for a name that is neither a built-in nor a file; DataError naming the file and line
    // for a file that cannot be read.
    const Mesh* Find(std::string_view name, bool flat = false);
    // Registers a mesh made at run time (tests, generated geometry) under its name.
    const Mesh& Add(Mesh mesh);

    static Mesh LoadObj(const std::filesystem::path& path);
    static Mesh LoadJson(const std::filesystem::path& path);

private:
    std::filesystem::path assetRoot{OSTREL_ASSET_DIR};
    std::map<std::string, std::unique_ptr<Mesh>, std::less<>> meshes;
};

} // namespace Ostrel::Platform
