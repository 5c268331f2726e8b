#pragma once

#include "framework/GameUIScreen.h"
#include "platform/core/Ref.h"
#include "platform/ui/Text.h"

#include <vector>

namespace Ostrel {

struct FinishSummary;

// The screen the portal opens: the run's summary and the two buttons (wired by FinishSystem).
class FinishScreen : public GameUIScreen {
    OSTREL_TYPE(FinishScreen)

public:
    template <class V>
    void Fields(V& v)
    {
        GameUIScreen::Fields(v);
        v("summaryLabels", summaryLabels);
        v("summaryValues", summaryValues);
    }

    // One label and one value text per summary line, in the summary's order; lines past the
    // shorter list are not shown.
    std::vector<Platform::Ref<Platform::Text>> summaryLabels;
    std::vector<Platform::Ref<Platform::Text>> summaryValues;

    void ShowSummary(const FinishSummary& summary);
};

} // namespace Ostrel
