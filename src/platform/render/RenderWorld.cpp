#include "platform/render/RenderWorld.h"

#include "platform/render/Camera.h"

#include <algorithm>

namespace Ostrel::Platform {

void RenderWorld::AddCamera(Camera& camera)
{
    if (std::find(cameraList.begin(), cameraList.end(), &camera) == cameraList.end()) cameraList.push_back(&camera);
}

void RenderWorld::RemoveCamera(Camera& camera)
{
    std::erase(cameraList, &camera);
}

} // namespace Ostrel::Platform
