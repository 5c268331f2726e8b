#pragma once

#include "framework/UIScreen.h"

namespace Ostrel {

// The game's typed screen: reachable by type and injectable, unlike a plain UIScreen.
class GameUIScreen : public UIScreen {
    OSTREL_TYPE(GameUIScreen)

public:
    template <class V>
    void Fields(V& v)
    {
        UIScreen::Fields(v);
    }
};

} // namespace Ostrel
