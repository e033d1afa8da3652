#include "cutscenes/TaskHint.h"

#include "core/script_effects.h"
#include "platform/ui/widgets.h"

namespace bb {

void TaskHint::reflect(ClassBuilder<TaskHint>& c) {
    c.field("watch", &TaskHint::watch).field("Sound", &TaskHint::Sound);
}

namespace {
// A panel over the level switches the watched canvas off, its object left on.
bool drawn(const Ref<GameObject>& g) { return g && drawnByCanvases(*g); }
}  // namespace

void TaskHint::start() { show(drawn(watch)); }

// The canvas is switched, not the object: this script keeps watching while it is hidden.
void TaskHint::show(bool on) {
    if (auto* canvas = getComponent<Canvas>(); canvas && canvas->enabled() != on) canvas->setEnabled(on);
}

void TaskHint::lateUpdate() {
    bool on = drawn(watch);
    show(on);
    if (on && !said_) {
        said_ = true;
        playOneShot(*this, Sound, 1.0f);
    }
}

}  // namespace bb
