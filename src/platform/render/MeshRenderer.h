#pragma once

#include "platform/core/Component.h"
#include "platform/render/Material.h"

#include <cstddef>
#include <string>

namespace Ostrel::Platform {

class Mesh;

// Draws a mesh from the MeshLibrary (a built-in primitive or a mesh file) with a material. Turning
// the component off hides it; swapping `material` changes the look at once.
class MeshRenderer : public Component {
    OSTREL_TYPE(MeshRenderer)
public:
    template <class V>
    void Fields(V& v)
    {
        v("mesh", mesh);
        v("flatShaded", flatShaded);
        v("material", material);
        v("castShadows", castShadows);
        v("receiveShadows", receiveShadows);
    }

    std::string mesh = "box";
    bool flatShaded = false; // faceted look: one normal per triangle
    Material material;
    bool castShadows = true;
    bool receiveShadows = true;
    // How much of the mesh is drawn, 0..1, set at run time by effects such as OccluderFade; below 1
    // it is drawn dithered. Not saved: a scene always starts fully drawn.
    float coverage = 1.0f;

    // The mesh `mesh` names, looked up again only when the name changes. Null, with one logged
    // error per name, when the library has no such mesh or its file is bad.
    const Mesh* ResolvedMesh();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderWorld;
    std::size_t worldSlot = 0;
    const Mesh* resolved = nullptr;
    std::string resolvedName;
    bool resolveFailed = false;
};

} // namespace Ostrel::Platform
