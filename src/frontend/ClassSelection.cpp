/*
 * Keeps eight class flags and a point total in the settings and shows them as locks and a score.
 * Pressing a lock records the class in checkvalue and opens one of two panels, to pay or to watch
 * a video; both ways end in Unlock, which stores the flag and redraws through Level. The statics
 * are shared by the run's copy and each visit's copy, so they outlive a scene load.
 */
#include "frontend/ClassSelection.h"

#include "ads/VideoAdsManager.h"
#include "core/keys.h"
#include "core/script_helpers.h"
#include "platform/input.h"
#include "platform/settings.h"

namespace bb {

Ref<ClassSelection> ClassSelection::instance;
int ClassSelection::levelno = 0;
int ClassSelection::checkvalue = 0;

namespace {
// Tells awake that the copy being added is the run's own. Instance is still empty at that moment,
// so without this flag the new copy would set about making another.
bool makingKeeper = false;
bool isClass(int n) { return n >= 1 && n <= 8; }
}  // namespace

void ClassSelection::reflect(ClassBuilder<ClassSelection>& c) {
    c.field("Score", &ClassSelection::Score)
        .field("LockButton", &ClassSelection::LockButton)
        .field("LevelSelectionPanel", &ClassSelection::LevelSelectionPanel)
        .field("CanvasWatchvideo", &ClassSelection::CanvasWatchvideo)
        .field("CanvasUnlock", &ClassSelection::CanvasUnlock)
        .field("ShowScore", &ClassSelection::ShowScore)
        .op("Level", &ClassSelection::Level)
        .op("CheckPanel", &ClassSelection::CheckPanel)
        .op("UnlockScore", &ClassSelection::UnlockScore)
        .op("Unlock", &ClassSelection::Unlock)
        .op("No", &ClassSelection::No)
        .op("watchVideo", &ClassSelection::watchVideo)
        .op("ifVideoWatched", &ClassSelection::ifVideoWatched)
        .op("ifVideoNotWatched", &ClassSelection::ifVideoNotWatched)
        .op("PlayLevel", &ClassSelection::PlayLevel)
        .op("Reset", &ClassSelection::Reset);
}

void ClassSelection::awake() {
    if (makingKeeper) {
        keeper_ = true;
        return;
    }
    // A later visit finds the run's copy in place and adds no second one.
    if (instance) return;
    // The run's copy is an object of its own: moving this visit's object across
    // loads would take its panels along and leave the next visit without them.
    GameObject* keep = engine().persistentScene().createObject("ClassSelection (run)");
    makingKeeper = true;
    instance = Ref<ClassSelection>(keep->addComponent<ClassSelection>());
    makingKeeper = false;
}

void ClassSelection::start() {
    // The run's copy has no panels bound, so the start steps belong to the visit's copy.
    if (keeper_) return;
    setShown(CanvasWatchvideo, false);
    setShown(CanvasUnlock, false);
    Score = engine().settings().getInt(keys::TotalScore);
    showScore();
    // Fills in missing flags only, so classes opened earlier stay open. Class 1, at index 0,
    // starts open and the other seven locked.
    for (int k = 0; k < 8; ++k)
        if (!engine().settings().hasInt(keys::Class[k])) engine().settings().setInt(keys::Class[k], k == 0 ? 1 : 0);
    Level();
}

void ClassSelection::update() {
    // Only the run's copy: the back key leads to the menu from every later scene.
    if (!keeper_) return;
    if (engine().input().platform() == Platform::Android && engine().input().getKey("escape")) engine().loadScene(scenes::MainMenu);
}

void ClassSelection::showScore() {
    if (ShowScore) ShowScore->text = std::to_string(Score);
}

// Redraws from the settings, not from memory: Score is overwritten with the stored total, so a
// change to it must be stored before this runs. A flag of 0 shows the lock and 1 hides it; indexes
// past the end of LockButton and empty entries are skipped.
void ClassSelection::Level() {
    int flags[8];
    for (int k = 0; k < 8; ++k) flags[k] = engine().settings().getInt(keys::Class[k]);
    Score = engine().settings().getInt(keys::TotalScore);
    showScore();
    for (int k = 0; k < 8; ++k)
        if (flags[k] == 0 && static_cast<size_t>(k) < LockButton.size() && LockButton[static_cast<size_t>(k)])
            setShown(LockButton[static_cast<size_t>(k)], true);
    for (int k = 0; k < 8; ++k)
        if (flags[k] == 1 && static_cast<size_t>(k) < LockButton.size() && LockButton[static_cast<size_t>(k)])
            setShown(LockButton[static_cast<size_t>(k)], false);
}

void ClassSelection::CheckPanel(int n) {
    // Only a class number opens a dialog: any other would be paid for with nothing
    // to open (0 or less would even give points).
    if (!isClass(n)) {
        logf("ClassSelection: no class {} (1 to 8), the lock does nothing", n);
        return;
    }
    checkvalue = n;
    logf("{}", n);
    logf("{}", Score);
    // The comparison is strict: for class 3, 301 points bring up the pay panel and 300 the video
    // panel.
    if (Score > n * 100) setShown(CanvasUnlock, true);
    else setShown(CanvasWatchvideo, true);
}

void ClassSelection::UnlockScore() {
    logf("{}", Score);
    // Checkvalue is 0 until a lock has been pressed, and then the panel just closes with no points
    // taken.
    if (!isClass(checkvalue)) {
        logf("ClassSelection: no class {} to pay for", checkvalue);
        setShown(CanvasUnlock, false);
        return;
    }
    // With 350 points, class 2 leaves 150. The new total is stored before Unlock, because Unlock
    // ends in Level, which reads the score back from the settings.
    Score -= checkvalue * 100;
    showScore();
    engine().settings().setInt(keys::TotalScore, Score);
    setShown(CanvasUnlock, false);
    Unlock(checkvalue);
}

// Class n has its flag at index n - 1. Another number stores nothing but still redraws the locks.
void ClassSelection::Unlock(int n) {
    if (isClass(n)) engine().settings().setInt(keys::Class[n - 1], 1);
    Level();
}

void ClassSelection::No() {
    setShown(CanvasUnlock, false);
    setShown(CanvasWatchvideo, false);
}

void ClassSelection::watchVideo() {
    logf("{}", checkvalue);
    // The class is the one asked for now, whatever lock is pressed before the answer.
    const int asked = checkvalue;
    requestRewardedVideo(*this, [this, asked](bool watched) {
        // The outcome handlers take no argument and read checkvalue, so the class asked for is put
        // back first.
        checkvalue = asked;
        if (watched) ifVideoWatched();
        else ifVideoNotWatched();
    });
}

void ClassSelection::ifVideoWatched() {
    Unlock(checkvalue);
    setShown(CanvasWatchvideo, false);
}

// Reloading the scene brings in a fresh visit's copy, whose start hides both panels again.
void ClassSelection::ifVideoNotWatched() { engine().loadScene(scenes::ClassSelection); }

// The choice goes into a static, so it can still be read once this scene has been replaced.
void ClassSelection::PlayLevel(int n) {
    setShown(LevelSelectionPanel, false);
    levelno = n;
    logf("{}", n);
    engine().loadScene(scenes::Loading);
}

// Locks classes 2 to 8 again and opens class 1; the points stay as they are.
void ClassSelection::Reset() {
    for (int k = 0; k < 8; ++k) engine().settings().setInt(keys::Class[k], k == 0 ? 1 : 0);
    Level();
}

}  // namespace bb
