/*
 * Tallies what a frame would cost to draw. Submit starts the counts afresh and walks the batches;
 * DrawUi adds to them, so it must come after Submit to be in that frame's totals.
 */
#include "platform/render/CountingBackend.h"

#include "platform/render/Mesh.h"
#include "platform/render/UiDrawList.h"

namespace Ostrel::Platform {

void CountingBackend::Submit(const RenderFrame& frame)
{
    stats = {};
    uploaded.assign(frame.instances.begin(), frame.instances.end());
    auto count = [&](const std::vector<DrawBatch>& batches) {
        for (const auto& batch : batches) {
            ++stats.drawCalls;
            stats.instances += batch.instanceCount;
            // Ten instances of a 36-index mesh add 120 triangles but one draw call.
            stats.triangles += batch.instanceCount * (batch.mesh->indices().size() / 3);
        }
    };
    if (frame.shadow.enabled) {
        count(frame.shadow.casters);
        count(frame.shadow.movingCasters);
    }
    for (const auto& view : frame.views) {
        // The sky counts as one draw, with no triangles added.
        if (view.clearFlags == CameraClearFlags::Skybox) ++stats.drawCalls;
        count(view.opaque);
        count(view.dithered);
        count(view.transparent);
    }
}

void CountingBackend::DrawUi(const UiDrawList& list, int, int)
{
    stats.drawCalls += list.batches.size();
    for (const auto& batch : list.batches) stats.triangles += batch.indexCount / 3;
}

} // namespace Ostrel::Platform
