/*
 * Shows a quiz option when its label gets text, with a pop, and hides it while the label is empty,
 * by comparing the label with the last shown state in each late update.
 */
#include "activities/OptionReveal.h"

#include "platform/ui/widgets.h"

namespace bb {

void OptionReveal::reflect(ClassBuilder<OptionReveal>& c) { c.field("label", &OptionReveal::label); }

void OptionReveal::start() {
    if (!label)
        if (GameObject* g = gameObject().findChild("Label")) label = g->getComponent<Text>();
    show(label && !label->text.empty(), false);
}

void OptionReveal::show(bool on, bool pop) {
    shown_ = on;
    CanvasGroup* group = getComponent<CanvasGroup>();
    if (!group) group = gameObject().addComponent<CanvasGroup>();
    group->alpha = on ? 1.0f : 0.0f;
    // Follows the alpha, so an unseen option does not catch taps.
    group->blocksRaycasts = on;
    if (pop)
        if (auto* p = getComponent<PopIn>()) p->play();
}

void OptionReveal::lateUpdate() {
    bool on = label && !label->text.empty();
    if (on != shown_) show(on, on);
}

}  // namespace bb
