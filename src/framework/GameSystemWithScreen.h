#pragma once

#include "framework/GameSystem.h"

namespace Ostrel {

// A system that drives one typed UI screen, which injection hands it from the UI registry's screens.
template <class TScreen>
class GameSystemWithScreen : public GameSystem {
public:
    void ForEachBaseRefField(const std::function<void(const Platform::RefFieldInfo&)>& fn) override
    {
        GameSystem::ForEachBaseRefField(fn);
        fn(Platform::RefFieldInfo{"screen", screen, Platform::RefTargetOf<TScreen>()});
    }

protected:
    Platform::Ref<TScreen> screen;
};

} // namespace Ostrel
