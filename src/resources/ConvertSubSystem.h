#pragma once

#include "data/config/ConversionData.h"
#include "data/enums/EResources.h"
#include "data/enums/EWorldSpaceButtonsType.h"
#include "data/records/PlayerResource.h"
#include "data/signals/OnWorldSpaceButtonDownSignal.h"
#include "data/signals/RefreshResourcesSignal.h"
#include "framework/GameSystem.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "resources/ConversionOffer.h"
#include "world/ConvertZoneComponent.h"

#include <array>
#include <cstddef>
#include <memory>
#include <string>

namespace Ostrel {

// What the stone and the wood exchange share: the two offers for what the player holds, the
// conversion at a press of an offer button, and the "NOT ENOUGH RESOURCE" message when the holding
// falls short. The two concrete sub-systems only say which resource, rate, button and report
// they stand for.
class ConvertSubSystem : public GameSystem {
public:
    template <class V>
    void Fields(V& v)
    {
        v("conversionConfig", conversionConfig);
        v("text", text);
        v("conversionPercentVariant_1", conversionPercentVariant_1);
        v("conversionPercentVariant_2", conversionPercentVariant_2);
    }

    Platform::Ref<ConversionData> conversionConfig;
    Platform::Ref<Platform::SceneObject> text; // floating message template
    float conversionPercentVariant_1 = 1.0f;   // share of the holding for offer 1, in percent
    float conversionPercentVariant_2 = 1.0f;

    static constexpr float MessageTime = 3.0f;
    static constexpr const char* NotEnoughMessage = "NOT ENOUGH RESOURCE";

    void OnInit() override;
    void OnDestroy() override;

    // Both offers for the holding now, written into the zone's labels; the zone becomes current.
    void CalculateConvertVariant(ConvertZoneComponent& zone);
    void OnClickConvertButton(EWorldSpaceButtonsType buttonType, int convertType);

    // The player stands in `zone` (offers computed) or has left it: a press of a button that is
    // still shrinking away after the player left converts nothing.
    void OpenZone(ConvertZoneComponent& zone);
    void CloseZone() { zoneOpen = false; }
    bool ZoneOpen() const { return zoneOpen && static_cast<bool>(currentZone); }

    float MinimalCost() const { return minimalCost; }
    const ConversionOffer& Offer(int convertType) const { return offers[static_cast<std::size_t>(convertType - 1)]; }
    const Platform::Ref<ConvertZoneComponent>& CurrentZone() const { return currentZone; }

protected:
    // The resource this sub-system converts, its entry in the rates, its button and its report.
    virtual EResources Resource() const = 0;
    virtual std::size_t RateIndex() const = 0;
    virtual EWorldSpaceButtonsType ButtonType() const = 0;
    virtual const char* AnalyticsText() const = 0;

private:
    PlayerResource& Holding() const;
    PlayerResource& Gold() const;
    void ShowMessage(int convertType);

    float minimalCost = 0.0f;
    float rate = 0.0f;
    std::array<ConversionOffer, 2> offers{};
    Platform::Ref<ConvertZoneComponent> currentZone; // the zone whose labels were last written
    bool zoneOpen = false;
    std::shared_ptr<RefreshResourcesSignal> refreshResourcesSignal;
    std::shared_ptr<OnWorldSpaceButtonDownSignal> clickConvertButtonSignal;
};

} // namespace Ostrel
