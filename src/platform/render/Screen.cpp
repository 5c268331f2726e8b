#include "platform/render/Screen.h"

#include "platform/core/CallbackGuard.h"
#include "platform/core/Scene.h"
#include "platform/loop/Engine.h"

#include <algorithm>

namespace Ostrel::Platform {

void Screen::SetSize(int width, int height)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width == w && height == h) return;
    w = width;
    h = height;
    ++sizeVersion;
    auto copy = listeners; // a listener may remove itself
    for (auto& [id, listener] : copy) GuardedCall("OnScreenResize", "Screen", [&] { listener(w, h); });
}

int Screen::AddResizeListener(ResizeListener listener)
{
    listeners.emplace_back(nextListenerId, std::move(listener));
    return nextListenerId++;
}

void Screen::RemoveResizeListener(int id)
{
    std::erase_if(listeners, [id](const auto& entry) { return entry.first == id; });
}

Screen& Screen::Of(const Scene& scene)
{
    ServiceRegistry& services = scene.services();
    if (Screen* screen = services.Find<Screen>()) return *screen;
    // The engine's own defaults know nothing of drawing; a scene without a window gets the
    // default size the first time something asks.
    return services.SetDefault<Screen, Screen>();
}

} // namespace Ostrel::Platform
