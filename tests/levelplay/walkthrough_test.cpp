// The HUD walk-through in its two forms, the ready-made dialogs, the eat bar and
// the tutorial pager, each on a small scene built for it.
#include <functional>
#include <optional>

#include "core/keys.h"
#include "levelplay/CanvasScript.h"
#include "levelplay/QuestManager.h"
#include "levelplay/TutorialScript.h"
#include "levelplay/Tutorials.h"
#include "platform/log.h"
#include "platform/settings.h"
#include "platform/time.h"
#include "platform/ui/widgets.h"
#include "player/PlayerInputControllerC.h"
#include "support/engine_fixture.h"

namespace bb::test {
namespace {

// Holds the scene and the pieces that the tests of both walk-through forms and of the pager share.
// A test that loops over cases points scene at a new scene and refills the other pointers, since
// the old ones belong to the previous scene.
class WalkThroughTest : public EngineTest {
protected:
    WalkThroughTest() { scene = &engine->newScene("Level"); }

    GameObject* make(const std::string& name, GameObject* parent = nullptr) { return scene->createObject(name, parent); }
    Image* image(const std::string& name, GameObject* parent = nullptr) {
        return make(name, parent)->addComponent<Image>();
    }

    // The HUD pieces, the pupil and the controller; w gets them as its fields.
    void build(WalkThrough& w) {
        // The pupil's input controller carries the tutorial flag and the progress number that the
        // walk-through reads and advances, so the tests watch pc rather than the HUD script for
        // the current step.
        pupil = make("Pupil");
        pupil->setActive(true);
        pc = pupil->addComponent<PlayerInputControllerC>();
        qm = make("Controller")->addComponent<QuestManager>();
        w.player = pupil;
        w.minimap = make("MiniMap");
        w.health = image("Health");
        w.panel = image("TargetsPanel");
        w.notifier = image("Notifier");
        notifierText = make("Text", &w.notifier->gameObject())->addComponent<Text>();
        // The box and the other pieces start out active, so finding them hidden later proves that
        // the walk-through hid them.
        w.DialogBox = image("DialogBox");
        w.showText = make("ShowText", &w.DialogBox->gameObject())->addComponent<Text>();
        // Each text carries its own index, so a box showing the wrong step's text is noticed. Step
        // n shows entry n - 1.
        for (int i = 0; i < 8; ++i) w.dialogs[i] = "text " + std::to_string(i);
    }
    // The first frame runs every start (the pupil's clears its tutorial flag); the
    // walk-through is then asked for as a scene that wants it would.
    void begin(std::optional<std::string> access) {
        if (access) engine->settings().setText(keys::TutorialAccess, *access);
        // With the flag down, the walk-through cannot begin during the first frame, whatever order
        // the start methods and updates run in. It begins in the frame after this function
        // returns.
        pc->tutorial = false;
        step(1);
        pc->tutorial = true;
        // Quest 5 is a marker, set after the starts so they cannot overwrite it. One form of the
        // walk-through must turn it into 0 at its end, the other must leave it alone.
        qm->questId = 5;
    }

    float timeScale() { return engine->time().timeScale(); }

    Scene* scene = nullptr;
    GameObject* pupil = nullptr;
    PlayerInputControllerC* pc = nullptr;
    QuestManager* qm = nullptr;
    Text* notifierText = nullptr;
};

// One row describes a step by its number, its wait in game seconds and the HUD piece it reveals.
struct StepCase {
    int progress;
    double wait;           // from the step's start to its box
    std::string piece;     // shown when the box opens ("" none)
};

// Runs one step: the piece stays hidden until just before the wait ends, then the
// box shows the step's text with time stopped.
void expectStep(WalkThroughTest& t, WalkThrough& w, Image* box, const StepCase& c, GameObject* piece,
                std::function<void(double)> seconds, std::function<float()> timeScale) {
    SCOPED_TRACE("step " + std::to_string(c.progress));
    if (c.wait > 0.1) {
        // The two checks enclose the moment of opening: for a wait of 2.0 the box must still be
        // hidden at 1.9 and be open at 2.05. A wait that is too short fails the first check, one
        // that is too long fails the second.
        seconds(c.wait - 0.1);
        EXPECT_FALSE(box->gameObject().activeSelf());
        if (piece) {
            EXPECT_FALSE(piece->activeSelf());
        }
        // Time must run at normal speed while the step waits. It stands still only once the box is
        // open, until closeDialog starts it again.
        EXPECT_EQ(timeScale(), 1.0f);
        seconds(0.15);
    } else {
        seconds(c.wait + 0.05);
    }
    EXPECT_TRUE(box->gameObject().activeSelf());
    if (piece) {
            EXPECT_TRUE(piece->activeSelf());
        }
    EXPECT_EQ(w.showText->text, w.dialogs[static_cast<size_t>(c.progress - 1)]);
    EXPECT_EQ(timeScale(), 0.0f);
    (void)t;
}

// Drives the whole chain: a frame starts step 1, a wait opens the box, and each closeDialog
// advances the progress by one and starts the next wait.
TEST_F(WalkThroughTest, CanvasWalkThroughShowsEachPieceAfterItsWaitAndEndsInQuestZero) {
    auto* canvas = make("HUD")->addComponent<CanvasScript>();
    build(*canvas);
    // The empty entries show that the search for the character has to skip null pointers.
    canvas->playerList = {pupil, nullptr, nullptr};
    canvas->infoButton = make("InfoButton")->addComponent<Button>();
    begin("true");
    // This frame starts step 1 and hides the pieces that are revealed later. The notifier is not
    // among them and stays visible.
    step(1);
    EXPECT_EQ(pc->tutorialprogress, 1);
    EXPECT_FALSE(canvas->health->gameObject().activeSelf());
    EXPECT_FALSE(canvas->minimap->activeSelf());
    EXPECT_FALSE(canvas->panel->gameObject().activeSelf());
    EXPECT_FALSE(canvas->infoButton->gameObject().activeSelf());
    EXPECT_TRUE(canvas->notifier->gameObject().activeSelf());

    auto secs = [this](double s) { seconds(s); };
    auto scale = [this] { return timeScale(); };
    // The first wait is one frame short of two seconds because the step(1) above has already used
    // up 1/60 s of it.
    const StepCase steps[] = {
        {1, 2.0 - 1.0 / 60, "Health"}, {2, 1.0, "MiniMap"}, {3, 3.0, ""},     {4, 1.0, "TargetsPanel"},
        {5, 2.0, "InfoButton"},        {6, 0.5, ""},        {7, 0.5, "InfoButton"},
    };
    for (const StepCase& c : steps) {
        if (c.progress > 1) {
            canvas->closeDialog();
            EXPECT_EQ(pc->tutorialprogress, c.progress);
            EXPECT_FALSE(canvas->DialogBox->gameObject().activeSelf());
            EXPECT_EQ(timeScale(), 1.0f);
        }
        // Step 3 has two stages: the notifier text appears after about one second and the box
        // about two seconds later. After 1.05 s the helper checks at 2.95 s and 3.10 s in total,
        // which encloses the 3.0 of the table.
        if (c.progress == 3) {
            seconds(1.05);
            EXPECT_EQ(notifierText->text, "Quests Notification will be displayed here");
            expectStep(*this, *canvas, canvas->DialogBox.get(), {3, 2.0, ""}, nullptr, secs, scale);
            continue;
        }
        if (c.progress == 7) {
            EXPECT_TRUE(canvas->infoButton->gameObject().activeSelf());  // at once
        }
        // In step 7 the info button is already visible during the wait, so the check that a piece
        // is still hidden would fail. Passing null leaves the piece out of the checks.
        GameObject* piece = c.piece.empty() || c.progress == 7 ? nullptr : scene->findPath(c.piece);
        expectStep(*this, *canvas, canvas->DialogBox.get(), c, piece, secs, scale);
    }
    // The seventh close ends the walk-through. It stores "false", which keeps it from starting
    // again, and sets up quest 0 in place of the marker 5.
    canvas->closeDialog();
    EXPECT_EQ(pc->tutorialprogress, 8);
    EXPECT_EQ(engine->settings().getText(keys::TutorialAccess), "false");
    EXPECT_EQ(qm->questId, 0);
    EXPECT_EQ(timeScale(), 1.0f);
    EXPECT_FALSE(canvas->DialogBox->gameObject().activeSelf());
}

// The stored access and the pupil's flag are both required. Each case lacks one of them, and the
// HUD must stay exactly as it was built.
TEST_F(WalkThroughTest, WalkThroughStaysDormantWithoutStoredAccessOrTheTutorialFlag) {
    struct Case {
        const char* how;
        std::optional<std::string> access;
        bool tutorial;
    };
    const Case cases[] = {{"absent", std::nullopt, true}, {"false", "false", true}, {"flag cleared", "true", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        scene = &engine->newScene("Level");
        // Settings belong to the engine and outlive the scene, so the access left by the previous
        // case is overwritten before this case writes its own.
        engine->settings().setText(keys::TutorialAccess, "");
        auto* canvas = make("HUD")->addComponent<CanvasScript>();
        build(*canvas);
        canvas->playerList = {pupil, nullptr, nullptr};
        begin(c.access);
        // begin has just raised the flag, so the case's own value has to be put in before the next
        // frame runs.
        pc->tutorial = c.tutorial;
        // Three seconds exceed the two-second wait of step 1, so a walk-through that had started
        // would have opened its box and stopped time by now.
        seconds(3);
        EXPECT_EQ(pc->tutorialprogress, 0);
        EXPECT_TRUE(canvas->health->gameObject().activeSelf());
        EXPECT_TRUE(canvas->DialogBox->gameObject().activeSelf());
        EXPECT_EQ(timeScale(), 1.0f);
    }
}

TEST_F(WalkThroughTest, CanvasFindsItsCharacterAmongTheFirstThreeEntriesOnly) {
    auto* canvas = make("HUD")->addComponent<CanvasScript>();
    build(*canvas);
    GameObject* hidden = make("Hidden");
    hidden->setActive(false);
    GameObject* fourth = make("Fourth");
    // The fourth object is active and would win a search through the whole list. Among the first
    // three, one is inactive and one is null, which leaves the pupil.
    canvas->playerList = {pupil, hidden, nullptr, fourth};
    // build has already filled in the player, so it is cleared to make the script search for it.
    canvas->player = nullptr;
    begin("");
    EXPECT_EQ(canvas->player.get(), pupil);
}

// This form shares the steps and progress count of the canvas form but has its own box and waits.
// It ends by clearing the pupil's tutorial flag and does not set up a quest.
TEST_F(WalkThroughTest, TutorialScriptUsesItsOwnBoxAndWaitsAndEndsByClearingTheFlag) {
    auto* tut = make("HUD")->addComponent<TutorialScript>();
    build(*tut);
    tut->TutorialBox = image("TutorialBox");
    // build placed the text under DialogBox, so it is replaced by one under the box this script
    // opens.
    tut->showText = make("ShowText", &tut->TutorialBox->gameObject())->addComponent<Text>();
    tut->infoButton = image("InfoButton");
    begin("true");
    step(1);
    EXPECT_FALSE(tut->TutorialBox->gameObject().activeSelf());
    EXPECT_TRUE(tut->infoButton->gameObject().activeSelf());  // left as it was
    // The script does not hide the info button itself. Hiding it here lets step 5 be checked like
    // the others, with the button hidden before the box opens and visible after.
    tut->infoButton->gameObject().setActive(false);
    auto secs = [this](double s) { seconds(s); };
    auto scale = [this] { return timeScale(); };
    // Step 1 stands outside the loop because no close comes before it, while each later step is
    // started by one.
    expectStep(*this, *tut, tut->TutorialBox.get(), {1, 2.0 - 1.0 / 60, "Health"}, scene->findPath("Health"), secs,
               scale);
    EXPECT_FALSE(tut->DialogBox->gameObject().activeSelf());
    // Compared with the canvas form, step 3 is a single two-second wait without a notifier stage,
    // step 5 waits one second instead of two, and step 7 has no piece to check.
    const StepCase steps[] = {{2, 1.0, "MiniMap"}, {3, 2.0, ""}, {4, 1.0, "TargetsPanel"},
                              {5, 1.0, "InfoButton"}, {6, 0.5, ""}, {7, 0.5, ""}};
    for (const StepCase& c : steps) {
        tut->closeDialog();
        GameObject* piece = c.piece.empty() ? nullptr : scene->findPath(c.piece);
        expectStep(*this, *tut, tut->TutorialBox.get(), c, piece, secs, scale);
    }
    tut->closeDialog();
    EXPECT_EQ(engine->settings().getText(keys::TutorialAccess), "false");
    EXPECT_FALSE(pc->tutorial);
    EXPECT_EQ(qm->questId, 5);  // no quest is set up
    // Past the end a close only puts the box away and time back.
    tut->TutorialBox->gameObject().setActive(true);
    // Time is stopped by hand so that the tenth close can be seen to start it again.
    engine->time().setTimeScale(0);
    tut->closeDialog();  // 9: nothing
    EXPECT_TRUE(tut->TutorialBox->gameObject().activeSelf());
    tut->closeDialog();  // 10
    EXPECT_FALSE(tut->TutorialBox->gameObject().activeSelf());
    EXPECT_EQ(timeScale(), 1.0f);
}

// ---- ready-made dialogs ------------------------------------------------------------------

TEST_F(WalkThroughTest, ReadyMadeDialogsWriteTheirTextAndClosingEndsAnyWalkThrough) {
    auto* canvas = make("HUD")->addComponent<CanvasScript>();
    build(*canvas);
    canvas->playerList = {pupil, nullptr, nullptr};
    Text* boxText = canvas->showText.get();
    // The box is hidden first, so that finding it active afterwards is the work of StartNewQuest.
    canvas->DialogBox->gameObject().setActive(false);
    step(1);

    // startok is raised beforehand to show that announcing a new quest takes it away.
    qm->startok = true;
    canvas->StartNewQuest(true);
    EXPECT_FALSE(qm->startok);
    EXPECT_TRUE(canvas->DialogBox->gameObject().activeSelf());
    EXPECT_EQ(boxText->text, "Get Ready For New Quest");
    EXPECT_EQ(timeScale(), 0.0f);
    canvas->closeDialog();
    EXPECT_FALSE(canvas->DialogBox->gameObject().activeSelf());
    EXPECT_FALSE(canvas->newQuest);
    // A progress of 50 lies past the steps of the walk-through, so closing a ready-made dialog
    // also ends one that was under way.
    EXPECT_EQ(pc->tutorialprogress, 50);
    EXPECT_EQ(timeScale(), 1.0f);

    // The time-up dialog leaves the time scale alone; closing it sets it to 1.
    engine->time().setTimeScale(0.001f);
    // The scale of 0.001 is neither 0 nor 1, so a dialog that stopped time or restarted it would
    // be noticed.
    canvas->TimeUpStartAgain();
    EXPECT_EQ(boxText->text, "Time Up ! You have to start Quest from start !");
    EXPECT_EQ(timeScale(), 0.001f);
    EXPECT_TRUE(canvas->StartAgain);
    canvas->closeDialog();
    EXPECT_FALSE(canvas->StartAgain);
    EXPECT_EQ(pc->tutorialprogress, 50);
    EXPECT_EQ(timeScale(), 1.0f);
}

// ---- eat bar -----------------------------------------------------------------------------

TEST_F(WalkThroughTest, EatBarTakesFourStepsThenRefillsAndHidesTheButton) {
    auto* canvas = make("HUD")->addComponent<CanvasScript>();
    build(*canvas);
    canvas->Eat = image("Eat");
    canvas->EatBAR = image("EatBar");
    step(1);
    // Showing the button also sets the pupil's eats flag, which is what ties the button to the
    // character.
    canvas->showEat();
    EXPECT_TRUE(pc->eats);
    EXPECT_TRUE(canvas->Eat->gameObject().activeSelf());
    // The bar starts at 1 and loses 0.2 a call. Repeated subtraction in float does not hit these
    // values exactly, hence the small tolerance.
    for (float fill : {0.8f, 0.6f, 0.4f, 0.2f}) {
        EXPECT_TRUE(canvas->Eatbar());
        EXPECT_NEAR(canvas->EatBAR->fillAmount, fill, 1e-5f);
        EXPECT_TRUE(canvas->allowEat);
    }
    // The fifth call finds the bar used up. It returns false to say that the meal is over, puts
    // the progress back to 1 for the next one and hides the button.
    EXPECT_FALSE(canvas->Eatbar());
    EXPECT_FLOAT_EQ(canvas->eatProgress, 1.0f);
    EXPECT_FALSE(canvas->allowEat);
    EXPECT_FALSE(canvas->Eat->gameObject().activeSelf());
    canvas->showEat();
    EXPECT_TRUE(canvas->Eatbar());  // a full bar again
    canvas->hideEat();
    EXPECT_FALSE(canvas->Eat->gameObject().activeSelf());
}

// ---- tutorial pages ----------------------------------------------------------------------

TEST_F(WalkThroughTest, PagerShowsOnePageAtATimeThenStartsTheStoredQuest) {
    struct Case {
        int pages;
    };
    // With three pages the fourth press starts the quest. With none the first press has to do it,
    // so an empty panel must not be indexed.
    for (const Case c : {Case{3}, Case{0}}) {
        SCOPED_TRACE(std::to_string(c.pages) + " pages");
        scene = &engine->newScene("Level");
        GameObject* ctl = make("Controller");
        qm = ctl->addComponent<QuestManager>();
        auto* pager = ctl->addComponent<Tutorials>();
        pager->tutorialPanel = image("TutorialPanel");
        GameObject* panel = &pager->tutorialPanel->gameObject();
        panel->setActive(false);
        std::vector<GameObject*> pages;
        for (int i = 0; i < c.pages; ++i) {
            // The pager is given only the panel, so the pages it turns are the panel's children,
            // in the order they were created.
            pages.push_back(make("Page" + std::to_string(i), panel));
            pages.back()->setActive(false);
        }
        engine->settings().setInt(keys::Tutorial, 1);
        engine->settings().setInt(keys::Quest, 4);
        step(1);
        // The marker 9 differs from the stored quest 4, so it shows at which press the stored
        // quest is set up. It is written after the first frame, when the starts are done with the
        // id.
        qm->questId = 9;
        for (int i = 0; i < c.pages; ++i) {
            // Press i shows page i and hides page i - 1. The stored Tutorial value is already 0
            // after the first press, not only after the last page.
            pager->tutorialOk();
            EXPECT_EQ(engine->settings().getInt(keys::Tutorial), 0);
            EXPECT_TRUE(panel->activeSelf());
            EXPECT_TRUE(pages[static_cast<size_t>(i)]->activeSelf());
            if (i > 0) {
                EXPECT_FALSE(pages[static_cast<size_t>(i - 1)]->activeSelf());
            }
            EXPECT_EQ(qm->questId, 9);
        }
        // Without pages nothing has opened the panel yet, so it is shown by hand. Otherwise the
        // check that the last press closes it would prove nothing.
        panel->setActive(true);
        pager->tutorialOk();
        EXPECT_EQ(engine->settings().getInt(keys::Tutorial), 0);
        EXPECT_EQ(qm->questId, 4);
        EXPECT_FALSE(panel->activeSelf());
    }
}

}  // namespace
}  // namespace bb::test
