// The HUD walk-through in a box of its own: it ends by marking the tutorial done
// instead of starting a quest.
#pragma once
#include "core/script_helpers.h"
#include "levelplay/WalkThrough.h"

namespace bb {

class TutorialScript : public WalkThrough {
public:
    Ref<Image> infoButton;
    Ref<Image> TutorialBox;  // the box of the step texts; its button calls closeDialog

    static void reflect(ClassBuilder<TutorialScript>& c);
    void update() override;

    void closeDialog();

protected:
    Image* textBox() const override { return TutorialBox.get(); }
    GameObject* infoButtonObject() const override { return objectOf(infoButton.get()); }
    float notifierSecondWait() const override { return 1.0f; }
    float infoButtonWait() const override { return 1.0f; }
};

}  // namespace bb
