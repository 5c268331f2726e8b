/*
 * Keeps a tower's resource labels showing how many pieces of each kind are still to land. Setup
 * hides the three known kinds, then shows those the tower lists and caches their rects and texts
 * in list order. Index i therefore means the same resource in the types, costs, landed counts and
 * both caches. One refresh rewrites every listed label; the other rewrites a single kind and plays
 * its refresh effect.
 */
#include "buildings/TowerReqirementsSubSystem.h"

#include "data/records/GameData.h"
#include "buildings/BuildingEffects.h"
#include "platform/core/Scene.h"
#include "platform/ui/Text.h"
#include "world/TowerComponent.h"

#include <string>

namespace Ostrel {

namespace {

struct KindLabel {
    Platform::Text* text = nullptr;
    Platform::Transform* rect = nullptr;
};

KindLabel LabelOf(const TowerComponent& tower, EResources kind)
{
    switch (kind) {
    case EResources::wood: return {tower.woodText.Get(), tower.woodRect.Get()};
    case EResources::stone: return {tower.stoneText.Get(), tower.stoneRect.Get()};
    case EResources::gold: return {tower.goldText.Get(), tower.goldRect.Get()};
    }
    // A value outside the three cases gives null pointers, so the text is tested before use.
    return {};
}

// An absent landed count reads as zero: a cost of 10 with 4 landed gives 6, with no count 10. The
// caller must keep i within costs, which is not checked here.
int Missing(const TowerComponent& tower, std::size_t i)
{
    const int landed = tower.currentResources && i < tower.currentResources->size() ? (*tower.currentResources)[i] : 0;
    return tower.costs[i] - landed;
}

} // namespace

void TowerReqirementsSubSystem::OnInit()
{
    for (const auto& ref : game->levelTowers)
        if (TowerComponent* tower = ref.Get()) InitTowerRequirements(*tower);
}

void TowerReqirementsSubSystem::InitTowerRequirements(TowerComponent& tower)
{
    // Emptied first, so running the setup again does not append a second set and break the index
    // match.
    tower.countTexts.clear();
    tower.resRects.clear();
    for (EResources kind : {EResources::wood, EResources::stone, EResources::gold})
        BuildingEffects::SetActive(LabelOf(tower, kind).rect, false);
    for (std::size_t i = 0; i < tower.resTypes.size(); ++i) {
        const KindLabel label = LabelOf(tower, tower.resTypes[i]);
        BuildingEffects::SetActive(label.rect, true);
        if (label.text) label.text->sceneObject().SetActive(true);
        // Added even when null, since skipping one would shift every later index.
        tower.resRects.emplace_back(label.rect);
        tower.countTexts.emplace_back(label.text);
    }
    RefreshText(tower);
}

void TowerReqirementsSubSystem::RefreshText(TowerComponent& tower)
{
    for (std::size_t i = 0; i < tower.resTypes.size() && i < tower.costs.size(); ++i)
        if (Platform::Text* text = LabelOf(tower, tower.resTypes[i]).text) text->SetText(std::to_string(Missing(tower, i)));
}

void TowerReqirementsSubSystem::RefreshText(TowerComponent& tower, EResources resType)
{
    for (std::size_t i = 0; i < tower.resTypes.size() && i < tower.costs.size(); ++i) {
        if (tower.resTypes[i] != resType) continue;
        if (i < tower.countTexts.size() && tower.countTexts[i]) tower.countTexts[i]->SetText(std::to_string(Missing(tower, i)));
        if (i < tower.resRects.size()) BuildingEffects::ActivateRefreshEffect(scene(), tower.resRects[i].Get());
    }
}

} // namespace Ostrel
