#include "platform/render/MeshRenderer.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/RenderWorld.h"

namespace Ostrel::Platform {

const Mesh* MeshRenderer::ResolvedMesh()
{
    if ((resolved || resolveFailed) && resolvedName == mesh) return resolved;
    resolvedName = mesh;
    resolved = nullptr;
    resolveFailed = false;
    try {
        // Faceting is done per pixel from the welded mesh (see InstanceFlags::Faceted): a third of
        // the vertices of an unwelded copy, which a software rasteriser feels.
        resolved = MeshLibrary::Global().Find(mesh);
        if (!resolved) Log::Error(Path() + ": no mesh named \"" + mesh + "\" (a primitive name or a .obj/.json file)");
    } catch (const std::exception& error) {
        Log::Error(Path() + ": mesh \"" + mesh + "\": " + error.what());
    }
    resolveFailed = resolved == nullptr;
    return resolved;
}

void MeshRenderer::OnEnable()
{
    scene().Module<RenderWorld>().AddRenderer(*this);
}

void MeshRenderer::OnDisable()
{
    if (auto* world = scene().FindModule<RenderWorld>()) world->RemoveRenderer(*this);
}

} // namespace Ostrel::Platform
