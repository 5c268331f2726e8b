#pragma once

#include "data/signals/TutorChangeStateSignal.h"
#include "framework/GameSystem.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/run/StateDumpSection.h"

#include <glm/glm.hpp>

#include <memory>
#include <vector>

namespace Ostrel {

// The guided start of a new game: a bobbing arrow over the next thing to do. The resource, tower
// and fence systems report reached goals through TutorChangeStateSignal (the step that should now
// be current); a step past the last arrow ends the tutorial, which also lets the clock run.
class TutorSystem : public GameSystem {
    OSTREL_GAME_SYSTEM(TutorSystem)

public:
    template <class V>
    void Fields(V& v)
    {
        v("tutorArrows", tutorArrows);
    }

    static constexpr float BobDrop = 1.0f;     // metres the arrow sinks at the bottom of its bob
    static constexpr float BobHalf = 0.5f;     // seconds down, then as long up
    static constexpr float BobStretch = 1.3f;  // local z scale at the bottom

    std::vector<Platform::Ref<Platform::Transform>> tutorArrows; // one per step, at its spot, hidden
    std::vector<glm::vec3> startPos;
    std::vector<glm::vec3> endPos;

    void OnInit() override;
    void NextStep(int state);
    void MoveArrow(Platform::Transform& arrow);
    void OnDestroy() override;

    // The arrow shown now, or null once the tutorial is over (or before it was set up).
    Platform::Transform* ShownArrow() const;

private:
    void KillAndHide(Platform::Transform* arrow);
    void ReportStepStarted() const;

    std::shared_ptr<TutorChangeStateSignal> tutorChangeStateSignal;
    Platform::StateDumpSection arrowDump; // --dump-state: the arrow shown, under "objects"
};

} // namespace Ostrel
