/*
 * Runs the walk-through as a chain of short sequences, each ending in Break, which shows a text
 * and stops time. The chain does not continue by itself: the derived class's button handler raises
 * the counter, calls Run and passes the new value to startStep. The counter lives on the
 * character's controller and selects both the sequence and its text.
 */
#include "levelplay/WalkThrough.h"

#include "core/keys.h"
#include "core/script_effects.h"
#include "core/script_helpers.h"
#include "platform/anim/animation.h"
#include "platform/settings.h"
#include "platform/time.h"
#include "player/PlayerInputControllerC.h"

namespace bb {

void playClipOnOrBelow(GameObject* object, const std::string& clip) {
    if (!object) return;
    auto* anim = object->getComponentInChildren<Animation>(true);
    // Without an Animation the clip is still requested on the object itself.
    playAnimationClip(anim ? &anim->gameObject() : object, clip);
}

// Reads the stored access in place of the field's default, for startWhenAsked to test.
void WalkThrough::start() {
    tutorialAccess = engine().settings().getText(keys::TutorialAccess);
    playerClass = findObjectOfType<PlayerInputControllerC>();
}

PlayerInputControllerC* WalkThrough::counter() const {
    return player ? player->getComponent<PlayerInputControllerC>() : nullptr;
}

bool WalkThrough::startWhenAsked() {
    if (tutorialAccess != "true" || !playerClass || !playerClass->tutorial || playerClass->tutorialprogress > 0)
        return false;
    // Without the character's counter the walk-through could never move past its
    // first step, and would begin again every frame.
    PlayerInputControllerC* steps = counter();
    if (!steps) return false;
    setShown(health, false);
    setShown(panel, false);
    setShown(minimap, false);
    setShown(DialogBox, false);
    setShown(notifier, true);
    // The counter is set before the sequence starts because Break derives the text from it; a
    // value above 0 also fails the start test above.
    steps->tutorialprogress = 1;
    startSequence(WaitForWalk());
    return true;
}

void WalkThrough::startStep(int progress) {
    switch (progress) {
        case 2: startSequence(WaitForMiniMap()); break;
        case 3: startSequence(WaitForNotifier()); break;
        case 4: startSequence(WaitForPanel()); break;
        case 5: startSequence(WaitForInfoButton()); break;
        case 6: startSequence(WaitForQuest()); break;
        case 7: startSequence(Quest0()); break;
        default: break;
    }
}

// The cursor is never locked on the platforms we build for: the boxes have nothing
// to free or lock around them.
void WalkThrough::Break() {
    setShown(objectOf(textBox()), true);
    const PlayerInputControllerC* steps = counter();
    // The counter runs from 1 and the list from 0: step 1 shows dialogs[0] and step 7 shows
    // dialogs[6]. Without a counter the entry is -1, which is logged and leaves the text empty.
    const int entry = steps ? steps->tutorialprogress - 1 : -1;
    if (showText) {
        if (entry >= 0 && static_cast<size_t>(entry) < dialogs.size()) {
            showText->text = dialogs[static_cast<size_t>(entry)];
        } else {
            logf("walk-through dialogs has no entry {} ({} entries): no text", entry, dialogs.size());
            showText->text.clear();
        }
    }
    // Time stays stopped until Run sets the scale back to 1.
    engine().time().setTimeScale(0);
}

void WalkThrough::Run() {
    setShown(objectOf(textBox()), false);
    engine().time().setTimeScale(1);
}

Sequence WalkThrough::WaitForWalk() {
    co_await wait(2.0f);
    setShown(health, true);
    Break();
}

Sequence WalkThrough::WaitForMiniMap() {
    co_await wait(1.0f);
    setShown(minimap, true);
    Break();
}

Sequence WalkThrough::WaitForNotifier() {
    co_await wait(1.0f);
    if (GameObject* strip = objectOf(notifier.get())) {
        // The text is set before the opening clip is played, so the strip opens with it.
        if (Text* t = strip->getComponentInChildren<Text>(true)) t->text = kNotifierText;
        playClipOnOrBelow(strip, "Notifier_Open");
    }
    // This second wait leaves the strip on view before the box appears; TutorialScript gives 1
    // second, 2 in all for the step.
    co_await wait(notifierSecondWait());
    Break();
}

Sequence WalkThrough::WaitForPanel() {
    co_await wait(1.0f);
    setShown(panel, true);
    Break();
}

Sequence WalkThrough::WaitForInfoButton() {
    co_await wait(infoButtonWait());
    setShown(infoButtonObject(), true);
    Break();
}

// This step and Quest0 have no HUD piece to reveal: they only leave a short gap between two texts.
Sequence WalkThrough::WaitForQuest() {
    co_await wait(0.5f);
    Break();
}

Sequence WalkThrough::Quest0() {
    co_await wait(0.5f);
    Break();
}

}  // namespace bb
