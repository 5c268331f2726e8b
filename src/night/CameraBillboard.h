#pragma once

#include "platform/core/Component.h"

#include <glm/vec3.hpp>

namespace Ostrel {

// Keeps a world-space display (an enemy's health bar) turned like the main camera: with all three
// axes flagged it faces the view squarely, otherwise only the flagged Euler angles follow. Then it
// sits `OffsetToCamera` along its own forward from where it was placed (negative: toward the camera).
class CameraBillboard : public Platform::Component {
    OSTREL_TYPE(CameraBillboard)

public:
    template <class V>
    void Fields(V& v)
    {
        v("BillboardX", BillboardX);
        v("BillboardY", BillboardY);
        v("BillboardZ", BillboardZ);
        v("OffsetToCamera", OffsetToCamera);
    }

    bool BillboardX = true;
    bool BillboardY = true;
    bool BillboardZ = true;
    float OffsetToCamera = 0.0f;

    void Start() override;
    void LateUpdate() override;

    // One turn toward a camera of the given forward and up directions.
    void Face(const glm::vec3& cameraForward, const glm::vec3& cameraUp);

private:
    glm::vec3 localStartPosition{0.0f};
};

} // namespace Ostrel
