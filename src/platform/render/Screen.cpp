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

const Screen& Screen::Of(const Scene& scene)
{
    static const Screen fallback;
    if (Engine* engine = scene.engine())
        if (Screen* screen = engine->services().Find<Screen>()) return *screen;
    return fallback;
}

} // namespace Ostrel::Platform
