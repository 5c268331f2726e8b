/*
 * Sells a resource for gold, with derived classes choosing the resource, rate entry, button type
 * and analytics text. OnInit checks the rate before it is used as a divisor. OpenZone computes two
 * offers from the current holding, writes them on the zone's labels and lets presses count. A
 * press then tests the holding again, moves the counts, announces them, saves and recomputes the
 * offers, or shows a message when the player has too little. The offers and currentZone are shared
 * by these steps, so a zone must be opened before a press can use them.
 */
#include "resources/ConvertSubSystem.h"

#include "platform/audio/Audio.h"
#include "platform/core/ServiceRegistry.h"
#include "data/SoundCues.h"
#include "data/records/PlayerData.h"
#include "data/signals/SignalRegistry.h"
#include "framework/Bootstrap.h"
#include "platform/core/Errors.h"
#include "platform/core/Scene.h"
#include "platform/loop/Engine.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Text.h"
#include "resources/CounterText.h"

#include <cmath>

namespace Ostrel {

void ConvertSubSystem::OnInit()
{
    refreshResourcesSignal = SignalRegistry::Get<RefreshResourcesSignal>();
    clickConvertButtonSignal = SignalRegistry::Get<OnWorldSpaceButtonDownSignal>();
    clickConvertButtonSignal->Subscribe<&ConvertSubSystem::OnClickConvertButton>(*this, 0);

    // A missing or non-positive rate would make the smallest offer infinite: an authoring
    // mistake, reported at start instead of as offers nobody can pay.
    if (!conversionConfig) throw Platform::DataError(Path() + ".conversionConfig is empty");
    const auto& rates = conversionConfig->conversionRates;
    if (rates.size() <= RateIndex()) {
        throw Platform::DataError(Path() + ".conversionConfig: conversionRates has " + std::to_string(rates.size()) +
                                  " entries; the stone rate is entry 0 and the wood rate entry 1");
    }
    rate = rates[RateIndex()].cost;
    // Written as a negated comparison so that NaN fails as well; the second test catches infinity.
    if (!(rate > 0.0f) || !std::isfinite(rate)) {
        throw Platform::DataError(Path() + ".conversionConfig: conversionRates[" + std::to_string(RateIndex()) +
                                  "].cost is " + CounterText::Format(rate) + "; a rate must be positive");
    }
    // A rate of 0.25 gold per piece makes 4 pieces the smallest offer.
    minimalCost = ConversionOffers::MinimalCost(rate);
}

void ConvertSubSystem::OnDestroy()
{
    if (clickConvertButtonSignal) clickConvertButtonSignal->Unsubscribe<&ConvertSubSystem::OnClickConvertButton>(*this);
}

PlayerResource& ConvertSubSystem::Holding() const
{
    // Any resource other than stone is taken from the wood counter.
    auto& counter = Resource() == EResources::stone ? player->stones : player->woods;
    if (!counter) throw Platform::EngineError(Path() + ": the player record has no counter to convert from");
    return *counter;
}

PlayerResource& ConvertSubSystem::Gold() const
{
    if (!player->gold) throw Platform::EngineError(Path() + ": the player record has no gold counter");
    return *player->gold;
}

void ConvertSubSystem::CalculateConvertVariant(ConvertZoneComponent& zone)
{
    const float holding = Holding().count;
    const float percents[2] = {conversionPercentVariant_1, conversionPercentVariant_2};
    const Platform::Ref<Platform::Text>* inTexts[2] = {&zone.inText_1, &zone.inText_2};
    const Platform::Ref<Platform::Text>* toTexts[2] = {&zone.toText_1, &zone.toText_2};
    for (std::size_t k = 0; k < 2; ++k) {
        // Both offers come from the same reading of the holding: 200 pieces at 50 percent and rate
        // 0.25 ask 100 for 25 gold.
        offers[k] = ConversionOffers::Compute(holding, percents[k], rate);
        if (*inTexts[k]) (*inTexts[k])->SetText(std::to_string(offers[k].pay));
        if (*toTexts[k]) (*toTexts[k])->SetText(CounterText::Format(static_cast<float>(offers[k].gold)));
    }
    // Kept so that a sale can refresh these labels and a refusal can find the pressed button.
    currentZone = &zone;
}

void ConvertSubSystem::OpenZone(ConvertZoneComponent& zone)
{
    // Offers and currentZone are in place before zoneOpen lets a press through.
    CalculateConvertVariant(zone);
    zoneOpen = true;
}

void ConvertSubSystem::OnClickConvertButton(EWorldSpaceButtonsType buttonType, int convertType)
{
    // The forge holds the same button signal, so presses of other button types arrive here too and
    // are dropped.
    if (buttonType != ButtonType()) return;
    if (convertType != 1 && convertType != 2) return;
    // The offers are those of the zone the player stands in; once it is left they are stale.
    if (!ZoneOpen()) return;

    // A copy, because the recalculation after the sale overwrites the stored offers.
    const ConversionOffer offer = Offer(convertType);
    PlayerResource& holding = Holding();
    // An offer can exceed the holding because the minimum wins: with 3 pieces at rate 0.25 it asks
    // for 4, and 3 - 4 ends in the refusal.
    if (holding.count - static_cast<float>(offer.pay) >= 0.0f) {
        holding.count -= static_cast<float>(offer.pay);
        Gold().count += static_cast<float>(offer.gold);
        // Two counters changed, so each resource gets its own refresh.
        refreshResourcesSignal->Dispatch(Resource());
        refreshResourcesSignal->Dispatch(EResources::gold);
        Bootstrap::SaveGame();
        // The percentages now apply to a smaller holding: after selling 100 of 200 at 50 percent,
        // the next offer asks for 50.
        CalculateConvertVariant(*currentZone);
        services().Get<Platform::Analytics>().DesignEvent(AnalyticsText(), static_cast<float>(Offer(convertType).pay));
        services().Get<Platform::Audio>().PlayEffect(SoundCues::conversion);
    } else {
        services().Get<Platform::Audio>().PlayEffect(SoundCues::notEnough);
        ShowMessage(convertType);
    }
}

void ConvertSubSystem::ShowMessage(int convertType)
{
    if (!text) return;
    const auto& button = convertType == 1 ? currentZone->convertVariant_1 : currentZone->convertVariant_2;
    if (!button) return;
    Platform::SceneObject& label = scene().Instantiate(*text, std::nullopt, std::nullopt, &button->sceneObject());
    if (auto* message = label.GetComponentInChildren<Platform::Text>(true)) message->SetText(NotEnoughMessage);
    // Each refused press creates its own label under the button, so the delayed destroy keeps them
    // from piling up.
    scene().Destroy(label, MessageTime);
}

} // namespace Ostrel
