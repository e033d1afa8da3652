/*
 * Shows the second network's interstitial, one at a time, and leaves the banner calls empty. awake
 * decides whether a card is ready, showing one uses it up, and the card's end makes the next one
 * ready.
 */
#include "ads/AdsFacade.h"

#include "ads/AdsSettings.h"
#include "ads/LocalAds.h"
#include "core/build_settings.h"
#include "platform/engine.h"

namespace bb {

AdsFacade::AdsFacade() : sdkKey(build::kSecondNetworkKey), appId(build::kAdsAppId) {}

void AdsFacade::reflect(ClassBuilder<AdsFacade>& c) {
    c.field("sdkKey", &AdsFacade::sdkKey)
        .field("appId", &AdsFacade::appId)
        .op("RequestBanner", &AdsFacade::RequestBanner)
        .op("hidebannernative", &AdsFacade::hidebannernative)
        .op("ShowSecondInterstitial", &AdsFacade::ShowSecondInterstitial);
}

// Ready needs both a key and the card prefab; if one is missing, ShowSecondInterstitial does
// nothing.
void AdsFacade::awake() {
    // The second network: key, initialise, preload one interstitial.
    preloaded_ = !sdkKey.empty() && engine().prefab("AdInterstitial") != nullptr;
}

void AdsFacade::start() {}

void AdsFacade::RequestBanner() {}
void AdsFacade::hidebannernative() {}

void AdsFacade::ShowSecondInterstitial() {
    if (!preloaded_ || !advertsOn(engine())) return;
    if (localads::openCards(engine()) > 0) return;  // one card at a time
    if (AdCard* card = localads::showCard(engine(), "AdInterstitial")) {
        // The card can outlive this object across a scene load, so the listener holds a Ref and
        // checks it before writing.
        Ref<AdsFacade> self(this);
        card->ended = [self](AdCard::Outcome) {
            if (self) self->preloaded_ = true;
        };
        preloaded_ = false;
    }
}

}  // namespace bb
