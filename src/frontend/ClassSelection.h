// The class selection: eight classes, each locked until paid for with points (the
// class number times 100) or opened by a rewarded video.
//
// One copy lives for the whole run (made by the first visit, kept across loads): it
// holds the shared values and answers the back key in every later scene. Each
// visit's own copy, in the scene, binds that visit's panels and runs the start steps,
// so a second visit (the reload after an unwatched video too) works like the first.
#pragma once
#include <vector>

#include "platform/behaviour.h"
#include "platform/reflect.h"
#include "platform/ui/ui.h"

namespace bb {

class ClassSelection : public Behaviour {
public:
    static Ref<ClassSelection> instance;    // the copy kept across scene loads
    int Score = 0;                          // "TotalScore" as read
    std::vector<Ref<GameObject>> LockButton;  // lock of class k+1 at index k
    Ref<GameObject> LevelSelectionPanel;
    static int levelno;                     // the class chosen last
    Ref<GameObject> CanvasWatchvideo;       // offers a video to open a class
    Ref<GameObject> CanvasUnlock;           // offers to pay points
    static int checkvalue;                  // the class whose lock was pressed last
    Ref<Text> ShowScore;                    // optional

    static void reflect(ClassBuilder<ClassSelection>& c);
    void awake() override;
    void start() override;
    void update() override;

    void Level();
    void CheckPanel(int n);
    void UnlockScore();
    void Unlock(int n);
    void No();
    void watchVideo();
    void ifVideoWatched();
    void ifVideoNotWatched();
    void PlayLevel(int n);
    void Reset();

    bool isKeeper() const { return keeper_; }

private:
    void showScore();
    bool keeper_ = false;
};

}  // namespace bb
