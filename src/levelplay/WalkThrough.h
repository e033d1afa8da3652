// The guided walk-through of the HUD that `CanvasScript` and `TutorialScript` both
// run: each step waits, shows one HUD piece and stops time behind a text box; the
// box's button moves on to the next step. The step counter is the pupil's
// `tutorialprogress`.
#pragma once
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/reflect.h"
#include "platform/ui/widgets.h"

namespace bb {

class PlayerInputControllerC;

class WalkThrough : public Behaviour {
public:
    Ref<GameObject> player;    // the character whose controller counts the steps
    Ref<GameObject> minimap;
    Ref<Image> health, panel;  // the health bar and the targets panel
    Ref<Image> notifier;       // child text; child animation "Notifier_Open" / "Notifier_Close"
    Ref<Image> DialogBox;
    Ref<Text> showText;        // the step text inside the text box
    std::vector<std::string> dialogs = std::vector<std::string>(8);  // entries 0 to 6 are shown
    std::string tutorialAccess = "true";  // replaced at start by the stored value
    Ref<PlayerInputControllerC> playerClass;

    void start() override;

    void Break();  // the end of a step: the text box, time stopped
    void Run();    // the start of a step: the box away, time running
    Sequence WaitForWalk();
    Sequence WaitForMiniMap();
    Sequence WaitForNotifier();
    Sequence WaitForPanel();
    Sequence WaitForInfoButton();
    Sequence WaitForQuest();
    Sequence Quest0();

    static constexpr const char* kNotifierText = "Quests Notification will be displayed here";

protected:
    // Where the two walk-throughs differ.
    virtual Image* textBox() const = 0;          // the box of the step texts
    virtual GameObject* infoButtonObject() const = 0;
    virtual float notifierSecondWait() const = 0;
    virtual float infoButtonWait() const = 0;

    // The frame's start test: the stored access is "true" and the first pupil
    // controller asks for a walk-through that has not begun. The step counter then
    // becomes 1 and the first step starts.
    bool startWhenAsked();
    // The step sequence of counter value 2 to 7.
    void startStep(int progress);
    // The controller of player, which holds the step counter (nullptr without one).
    PlayerInputControllerC* counter() const;

    template <class C>
    static void reflectShared(ClassBuilder<C>& c);
};

template <class C>
void WalkThrough::reflectShared(ClassBuilder<C>& c) {
    auto field = [&c]<class F>(const char* name, F WalkThrough::*member) { c.field(name, static_cast<F C::*>(member)); };
    auto op = [&c]<class R>(const char* name, R (WalkThrough::*fn)()) { c.op(name, static_cast<R (C::*)()>(fn)); };
    field("player", &WalkThrough::player);
    field("minimap", &WalkThrough::minimap);
    field("health", &WalkThrough::health);
    field("panel", &WalkThrough::panel);
    field("notifier", &WalkThrough::notifier);
    field("DialogBox", &WalkThrough::DialogBox);
    field("showText", &WalkThrough::showText);
    field("dialogs", &WalkThrough::dialogs);
    field("tutorialAccess", &WalkThrough::tutorialAccess);
    field("playerClass", &WalkThrough::playerClass);
    op("Break", &WalkThrough::Break);
    op("Run", &WalkThrough::Run);
    op("WaitForWalk", &WalkThrough::WaitForWalk);
    op("WaitForMiniMap", &WalkThrough::WaitForMiniMap);
    op("WaitForNotifier", &WalkThrough::WaitForNotifier);
    op("WaitForPanel", &WalkThrough::WaitForPanel);
    op("WaitForInfoButton", &WalkThrough::WaitForInfoButton);
    op("WaitForQuest", &WalkThrough::WaitForQuest);
    op("Quest0", &WalkThrough::Quest0);
}

// Plays a clip on the animation of an object or, failing that, of its first child
// that has one (the notifier keeps its clips on a child).
void playClipOnOrBelow(GameObject* object, const std::string& clip);

}  // namespace bb
