/*
 * The object takes the main camera's orientation in LateUpdate, or leaves it unchanged when there
 * is no main camera. Start must run first, because Face rebuilds the position from the place
 * stored there.
 */
#include "night/CameraBillboard.h"

#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

namespace Ostrel {

void CameraBillboard::Start() { localStartPosition = transform().localPosition(); }

void CameraBillboard::LateUpdate()
{
    const Platform::Camera* camera = Platform::Camera::Main(scene());
    if (!camera) return;
    const Platform::Transform& view = camera->transform();
    Face(view.forward(), view.up());
}

void CameraBillboard::Face(const glm::vec3& cameraForward, const glm::vec3& cameraUp)
{
    Platform::Transform& self = transform();
    self.LookAt(self.position() + cameraForward, cameraUp);
    if (!(BillboardX && BillboardY && BillboardZ)) {
        const glm::vec3 angles = self.eulerAngles();
        self.SetEulerAngles(glm::vec3(BillboardX ? angles.x : 0.0f, BillboardY ? angles.y : 0.0f,
                                      BillboardZ ? angles.z : 0.0f));
    }
    // Going back to the starting place first keeps the offset from adding up: with -1 the object
    // stays 1 unit away instead of drifting 1 further each frame.
    self.SetLocalPosition(localStartPosition);
    self.SetPosition(self.position() + self.forward() * OffsetToCamera);
}

} // namespace Ostrel
