#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace Ostrel::Platform {

class Scene;

// The size of what the cameras draw into, in pixels: the window's drawable, the screenshot's size,
// or the --size of a headless run (so picking and field-of-view adaptation behave alike in all
// three). The app owns one and installs it as an engine service.
class Screen {
public:
    using ResizeListener = std::function<void(int width, int height)>;

    Screen(int width = DefaultWidth, int height = DefaultHeight) : w(width), h(height) {}

    static constexpr int DefaultWidth = 1280;
    static constexpr int DefaultHeight = 720;

    int width() const { return w; }
    int height() const { return h; }
    float aspect() const { return h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 1.0f; }
    // Grows on every change of size, for code that adapts lazily.
    std::uint64_t version() const { return sizeVersion; }
    // Whether anything draws what the cameras see: not in a headless run, where effects that only
    // change how things look (a tree fading out of the camera's way) may skip their work.
    bool drawn() const { return isDrawn; }
    void SetDrawn(bool value) { isDrawn = value; }

    // Listeners run in the order added; each call is guarded, a throwing one is logged and skipped.
    void SetSize(int width, int height);
    int AddResizeListener(ResizeListener listener);
    void RemoveResizeListener(int id);

    // The screen installed on the scene's engine, or a fixed default one for bare scenes.
    static Screen& Of(const Scene& scene);

private:
    int w;
    int h;
    std::uint64_t sizeVersion = 1;
    bool isDrawn = true;
    int nextListenerId = 1;
    std::vector<std::pair<int, ResizeListener>> listeners;
};

} // namespace Ostrel::Platform
