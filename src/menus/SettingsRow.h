#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

#include <string>

namespace Ostrel {

// One line of the settings screen: the setting it shows (by its stored field name, e.g.
// "masterVolume"), the label that shows the value, and the smaller buttons a pointer uses to step
// it down and up. The row's own Button takes the focus; pressing it steps the value up (booleans
// flip, choices and volumes go round).
class SettingsRow : public Platform::Component {
    OSTREL_TYPE(SettingsRow)

public:
    template <class V>
    void Fields(V& v)
    {
        v("setting", setting);
        v("valueText", valueText);
        v("decreaseButton", decreaseButton);
        v("increaseButton", increaseButton);
    }

    std::string setting;
    Platform::Ref<Platform::Text> valueText;
    Platform::Ref<Platform::Button> decreaseButton;
    Platform::Ref<Platform::Button> increaseButton;
};

} // namespace Ostrel
