/*
 * Copies the player's resource counts into the HUD labels. OnInit subscribes, looks up the labels
 * and fills them once; after that a signal names one resource, and its label is rewritten and its
 * widget pulsed. All text goes through Write, which reads the record afresh each time, so no count
 * is cached here.
 */
#include "resources/UISystem.h"

#include "data/signals/SignalRegistry.h"
#include "platform/core/Scene.h"
#include "platform/loop/Engine.h"
#include "platform/run/StateDump.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Text.h"
#include "resources/CounterText.h"

namespace Ostrel {

namespace {

// RefreshResourceCounts is overloaded, so the cast picks the version that takes a resource.
// Subscribe and Unsubscribe share this constant and so name the same method.
constexpr auto Listener = static_cast<void (UISystem::*)(EResources)>(&UISystem::RefreshResourceCounts);

Platform::Text* FirstLabel(const Platform::Ref<Platform::Transform>& widget)
{
    if (!widget) return nullptr;
    return widget->sceneObject().GetComponentInChildren<Platform::Text>(true);
}

// Null when the record lacks that counter or the value matches no case. The pointer leads into the
// player's record, so it is used at once and not kept.
const PlayerResource* Counter(const PlayerData& player, EResources res)
{
    switch (res) {
    case EResources::wood: return player.woods ? &*player.woods : nullptr;
    case EResources::stone: return player.stones ? &*player.stones : nullptr;
    case EResources::gold: return player.gold ? &*player.gold : nullptr;
    }
    return nullptr;
}

std::string LabelText(const Platform::Ref<Platform::Text>& label)
{
    return label ? label->text : std::string();
}

} // namespace

void UISystem::OnInit()
{
    refreshResourcesSignal = SignalRegistry::Get<RefreshResourcesSignal>();
    refreshResourcesSignal->Subscribe<Listener>(*this);
    // The labels must be found before the first refresh, since Write skips a null label.
    woodText = FirstLabel(woodTransform);
    stoneText = FirstLabel(stoneTransform);
    goldText = FirstLabel(goldTransform);
    RefreshResourceCounts();

    // What the counters show, for scenario runs (--dump-state "hud").
    Platform::Ref<UISystem> self(this);
    // The dump callback holds a reference it can test instead of a bare this, and reports null
    // once the system is gone.
    hudDump = Platform::StateDumpSection(services().Get<Platform::StateDump>(), "hud", [self]() -> nlohmann::ordered_json {
        if (!self) return nullptr;
        return {{"wood", LabelText(self->woodText)}, {"stone", LabelText(self->stoneText)}, {"gold", LabelText(self->goldText)}};
    });
}

void UISystem::Write(const Platform::Ref<Platform::Text>& label, EResources res) const
{
    if (!label) return;
    // With no player or no such counter the label shows a formatted 0 instead of keeping its old
    // text.
    const PlayerResource* counter = player ? Counter(*player, res) : nullptr;
    label->SetText(CounterText::Format(counter ? counter->count : 0.0f));
}

void UISystem::RefreshResourceCounts()
{
    Write(woodText, EResources::wood);
    Write(stoneText, EResources::stone);
    Write(goldText, EResources::gold);
}

void UISystem::RefreshResourceCounts(EResources res)
{
    // A value outside these cases changes no label and starts no pulse.
    switch (res) {
    case EResources::wood:
        Write(woodText, res);
        if (woodTransform) ActivateRefreshEffect(*woodTransform);
        break;
    case EResources::stone:
        Write(stoneText, res);
        if (stoneTransform) ActivateRefreshEffect(*stoneTransform);
        break;
    case EResources::gold:
        Write(goldText, res);
        if (goldTransform) ActivateRefreshEffect(*goldTransform);
        break;
    }
}

void UISystem::ActivateRefreshEffect(Platform::Transform& resTransform)
{
    auto& tweens = scene().Module<Platform::TweenManager>();
    Platform::Ref<Platform::Transform> target(resTransform);
    auto sequence = tweens.CreateSequence();
    // Grows to 1.3 in 0.1 seconds and returns to 1 in another 0.1, so a pulse lasts 0.2 seconds.
    sequence.Append(tweens.Scale(resTransform, PulseScale, PulseHalf))
        .Append(tweens.Scale(resTransform, 1.0f, PulseHalf))
        .SetTarget(resTransform);
    sequence.OnComplete([target, &tweens]() {
        // The widget may have been destroyed while the pulse ran.
        if (!target) return;
        // A second pulse started within the first one's time is cut here; the widget must not be
        // left halfway through it.
        tweens.KillTweensOf(*target);
        target->SetLocalScale(glm::vec3(1.0f));
    });
}

void UISystem::OnDestroy()
{
    // The pointer is still null if OnInit never ran.
    if (refreshResourcesSignal) refreshResourcesSignal->Unsubscribe<Listener>(*this);
}

} // namespace Ostrel
