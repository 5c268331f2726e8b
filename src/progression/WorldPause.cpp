/*
 * Freezes the world by zeroing the engine clock's time scale and remembers the old scale for
 * Resume.
 */
#include "progression/WorldPause.h"

#include "platform/core/Scene.h"
#include "platform/loop/Engine.h"

namespace Ostrel {

WorldPause::~WorldPause() { Resume(); }

void WorldPause::Pause()
{
    Platform::Engine* engine = scene().engine();
    // A second Pause would otherwise store 0 as the scale to restore, and Resume would leave the
    // world frozen.
    if (isPaused || !engine) return;
    resumeScale = engine->clock().timeScale;
    engine->clock().timeScale = 0.0f;
    isPaused = true;
}

void WorldPause::Resume()
{
    if (!isPaused) return;
    isPaused = false;
    if (Platform::Engine* engine = scene().engine()) engine->clock().timeScale = resumeScale;
}

} // namespace Ostrel
