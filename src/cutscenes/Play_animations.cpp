/*
 * Each GUI pass walks kButtons, draws one button per row and, on the pass where a button reports a
 * press, cross-fades the Animation on the same object to that row's clip.
 */
#include "cutscenes/Play_animations.h"

#include "platform/anim/animation.h"
#include "platform/log.h"
#include "platform/ui/gui.h"

namespace bb {

// Label first, then the clip name handed to crossFade; the two can differ in case or spacing.
const std::array<Play_animations::Entry, 16> Play_animations::kButtons = {{
    {"Idle", "idle"}, {"Walk", "walk_loop"}, {"Run", "Run"}, {"Eat", "Eat"},
    {"Roar", "Roar"}, {"Snap", "Snap"}, {"Hit", "hit"}, {"Dodge", "Dodge"},
    {"Jump", "Jump"}, {"Look Right", "Look_right"}, {"Look Left", "Look_left"}, {"Death", "Death"},
    {"Talk", "Talk"}, {"Fart", "Fart"}, {"Dance", "Dance"}, {"Burp", "Burp"},
}};

void Play_animations::reflect(ClassBuilder<Play_animations>&) {}

void Play_animations::onGUI() {
    GUI::setFontSize(14);  // "Look Right" fits its 80-pixel button
    for (size_t i = 0; i < kButtons.size(); ++i) {
        // Rows are 25 apart and 20 high: row 0 sits at y 50, row 15 at 425.
        const Rect r{50, 50 + 25 * static_cast<float>(i), 80, 20};
        if (!GUI::button(r, kButtons[i].button)) continue;
        if (auto* anim = getComponent<Animation>()) {
            anim->crossFade(kButtons[i].clip);
        } else if (!warned_) {
            // Logged once per component; later presses stay silent.
            warned_ = true;
            logf("Play_animations on \"{}\": no Animation to play \"{}\"", gameObject().name(), kButtons[i].clip);
        }
    }
}

}  // namespace bb
