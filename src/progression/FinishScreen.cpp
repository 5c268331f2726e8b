/*
 * Writes the finish summary into paired label and value texts, row by row, and skips any text that
 * is not set.
 */
#include "progression/FinishScreen.h"

#include "platform/ui/Text.h"
#include "progression/FinishSummary.h"

#include <algorithm>

namespace Ostrel {

void FinishScreen::ShowSummary(const FinishSummary& summary)
{
    const auto lines = summary.Lines();
    // With eight lines, eight labels and six values, six rows are written.
    const std::size_t shown = std::min({lines.size(), summaryLabels.size(), summaryValues.size()});
    for (std::size_t i = 0; i < shown; ++i) {
        if (summaryLabels[i]) summaryLabels[i]->SetText(lines[i].first);
        if (summaryValues[i]) summaryValues[i]->SetText(lines[i].second);
    }
}

} // namespace Ostrel
