// The level HUD canvas: the guided walk-through that ends by setting up quest 0,
// two ready-made dialogs (new quest, time up) and the eat button with its bar.
#pragma once
#include "core/script_helpers.h"
#include "levelplay/WalkThrough.h"

namespace bb {

class QuestManager;

class CanvasScript : public WalkThrough {
public:
    std::vector<Ref<GameObject>> playerList = std::vector<Ref<GameObject>>(3);
    Ref<Button> infoButton;
    bool startFlow = true;                   // the active character is still to be found
    bool newQuest = false, StartAgain = false;  // a ready-made dialog is open
    Ref<Image> Eat, EatBAR;                  // the eat button and its fill bar
    float eatProgress = 1;
    bool allowEat = true;                    // the last eat step took effect
    Ref<QuestManager> qm;

    static void reflect(ClassBuilder<CanvasScript>& c);
    void start() override;
    void update() override;

    void closeDialog();
    void StartNewQuest(bool flag);
    void TimeUpStartAgain();
    void showEat();
    void hideEat();
    bool Eatbar();

    static constexpr const char* kNewQuestText = "Get Ready For New Quest";
    static constexpr const char* kTimeUpText = "Time Up ! You have to start Quest from start !";

protected:
    Image* textBox() const override { return DialogBox.get(); }
    GameObject* infoButtonObject() const override { return objectOf(infoButton.get()); }
    float notifierSecondWait() const override { return 2.0f; }
    float infoButtonWait() const override { return 2.0f; }

private:
    void writeDialog(const char* text);
};

}  // namespace bb
