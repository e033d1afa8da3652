#include "ads/AdsFacade.h"

namespace bb {

void AdsFacade::reflect(ClassBuilder<AdsFacade>& c) {
    c.op("RequestBanner", &AdsFacade::RequestBanner)
        .op("hidebannernative", &AdsFacade::hidebannernative)
        .op("ShowSecondInterstitial", &AdsFacade::ShowSecondInterstitial);
}

void AdsFacade::RequestBanner() {}
void AdsFacade::hidebannernative() {}
void AdsFacade::ShowSecondInterstitial() {}

}  // namespace bb
