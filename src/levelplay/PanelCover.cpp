#include "levelplay/PanelCover.h"

#include <algorithm>

#include "platform/ui/widgets.h"

namespace bb {

void PanelCover::reflect(ClassBuilder<PanelCover>& c) {
    c.order(1100)  // after the scripts that show their controls this frame
        .field("panels", &PanelCover::panels)
        .field("covered", &PanelCover::covered);
}

namespace {
// A canvas is switched rather than its object, so the scripts on it keep running.
bool shown(GameObject& g) {
    if (Canvas* c = g.getComponent<Canvas>()) return g.activeInHierarchy() && c->enabled();
    return g.activeSelf();
}
void show(GameObject& g, bool on) {
    if (Canvas* c = g.getComponent<Canvas>()) c->setEnabled(on);
    else g.setActive(on);
}
}  // namespace

void PanelCover::lateUpdate() {
    bool up = false;
    for (const Ref<GameObject>& p : panels) up = up || (p && p->activeInHierarchy());
    if (up) {
        // Looked at each frame: a script may show its control again under the panel.
        for (const Ref<GameObject>& ref : covered) {
            GameObject* g = ref.get();
            if (!g || !shown(*g)) continue;
            show(*g, false);
            if (std::none_of(hidden_.begin(), hidden_.end(), [g](const Ref<GameObject>& h) { return h.get() == g; }))
                hidden_.push_back(ref);
        }
    } else if (covering_) {
        for (const Ref<GameObject>& ref : hidden_)
            if (GameObject* g = ref.get()) show(*g, true);
        hidden_.clear();
    }
    covering_ = up;
}

}  // namespace bb
