#include "levelplay/NotifierPlacement.h"

#include <algorithm>

#include "platform/ui/widgets.h"

namespace bb {

void NotifierPlacement::reflect(ClassBuilder<NotifierPlacement>& c) {
    c.order(1100)  // after the scripts that show the strip or the question box this frame
        .field("strip", &NotifierPlacement::strip)
        .field("avoid", &NotifierPlacement::avoid)
        .field("gap", &NotifierPlacement::gap);
}

void NotifierPlacement::lateUpdate() {
    GameObject* s = strip.get();
    auto* rt = s ? s->getComponent<RectTransform>() : nullptr;
    if (!rt) return;
    if (!kept_) {
        place_ = rt->position();
        kept_ = true;
    }
    // How far below the top the lowest shown widget reaches (its pivot's offset from the
    // top anchor, less the part of it below the pivot).
    float below = 0;
    bool any = false;
    for (const Ref<GameObject>& ref : avoid) {
        GameObject* g = ref.get();
        auto* w = g ? g->getComponent<RectTransform>() : nullptr;
        if (!w || !drawnByCanvases(*g)) continue;
        below = std::max(below, -(w->position().y - w->pivot.y * w->sizeDelta.y));
        any = true;
    }
    lowered_ = any;
    rt->setPosition(any ? Vec2(place_.x, -(below + gap)) : place_);
}

}  // namespace bb
