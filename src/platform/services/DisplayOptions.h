#pragma once

namespace Ostrel::Platform {

// What the player chose for the display, as an engine service: the window run applies the
// fullscreen flag and the frame cap every frame, the renderer reads the shadow quality (the
// default: shadows on at the scene's own shadowResolution).
struct DisplayOptions {
    bool fullscreen = false;
    int frameCap = 60;     // frames per second at most; 0: no cap and no vsync
    bool shadows = true;   // off: no shadow pass at all
    int shadowMapSize = 0; // texels along a side; 0: the scene's shadowResolution
};

} // namespace Ostrel::Platform
