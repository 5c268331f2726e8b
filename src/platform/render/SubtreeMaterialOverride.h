#pragma once

#include "platform/core/Ref.h"
#include "platform/render/Material.h"

#include <utility>
#include <vector>

namespace Ostrel::Platform {

class MeshRenderer;
class SceneObject;

// One look laid over every renderer of a subtree (a character made of many parts drawn in a single
// see-through material), and each renderer's own material given back afterwards.
//
// Renderers are gathered when the look is applied, inactive ones included, so a tool shown later
// wears the look too. A renderer destroyed meanwhile is skipped on restore; one added to the
// subtree after Apply keeps its own material (it was never overridden).
class SubtreeMaterialOverride {
public:
    // Lays `look` over the subtree of `root`. Applying again while applied first gives the old
    // renderers back their own, so originals are never lost to a second look.
    void Apply(SceneObject& root, const Material& look);
    // Gives every overridden renderer its own material back; nothing when none is applied.
    void Restore();
    bool applied() const { return isApplied; }

private:
    std::vector<std::pair<Ref<MeshRenderer>, Material>> own;
    bool isApplied = false;
};

} // namespace Ostrel::Platform
