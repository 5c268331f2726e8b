#pragma once

#include "platform/render/RenderBackend.h"
#include "platform/render/RenderFrame.h"

#include <vector>

namespace Ostrel::Platform {

// A backend without GL: it does the CPU part of a submission (copies the instance data as an
// upload would, walks every batch) and counts draw calls, so submit costs can be measured and
// batching checked anywhere.
class CountingBackend final : public RenderBackend {
public:
    void Submit(const RenderFrame& frame) override;
    void DrawUi(const UiDrawList& list, int screenWidth, int screenHeight) override;
    Stats LastStats() const override { return stats; }

private:
    Stats stats;
    std::vector<InstanceData> uploaded;
};

} // namespace Ostrel::Platform
