#pragma once

#include <string_view>

namespace Ostrel::Platform {

// The progression milestones an analytics service understands.
enum class ProgressKind {
    GameplayStarted,
    TutorialStepStarted,
    TutorialStepCompleted,
    LevelCompleted,
};

// The stable name written to analytics files; changing one breaks dashboards built on them.
constexpr std::string_view ProgressKindName(ProgressKind kind)
{
    switch (kind) {
    case ProgressKind::GameplayStarted: return "gameplayStarted";
    case ProgressKind::TutorialStepStarted: return "tutorialStepStarted";
    case ProgressKind::TutorialStepCompleted: return "tutorialStepCompleted";
    case ProgressKind::LevelCompleted: return "levelCompleted";
    }
    return "unknown";
}

} // namespace Ostrel::Platform
