// What the child sees when each school level hands over: nothing on the screen
// overlaps anything else, on 16:9 and 4:3 screens alike, with the task's own buttons
// and counters shown as they come up during the task; and the task is written there.
// Behind the success panel nothing of the task is left to tap or read.
#include <algorithm>
#include <cmath>
#include <functional>

#include <fmt/format.h>

#include "frontend/frontend_fixture.h"
#include "levelplay/level_fixture.h"
#include "activities/ChemistryPracticle.h"
#include "cutscenes/TaskHint.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/font.h"
#include "platform/ui/ui_module.h"

namespace bb::test {
namespace {

// Brings school levels to the moment the child takes over and checks what the UI puts on the
// screen there, behind the success panel and in the level's windows. toTaskMoment() plays a level
// to a given time after OK, and objects that belong to a later part of the task are switched on by
// path. Where positions matter, a test sets the screen size, calls layoutNow() and only then reads
// the rectangles, so they belong to that size. The race has tests of its own because its buttons
// and its hint are on separate canvases that come and go.
class LevelHudLayout : public LevelTest {
protected:
    LevelHudLayout() { ui = engine->addModule(std::make_unique<UiModule>()); }

    UiModule* ui = nullptr;
};

// A level and the state to check it in. Each test keeps its own table, since the times and the
// objects to switch depend on what it looks at.
struct TaskMoment {
    int quest;
    double afterOk;                         // seconds from OK to the controls coming back
    std::vector<std::pair<std::string, bool>> duringTask;  // shown or hidden as the task goes on
};

TEST_F(LevelHudLayout, NothingOverlapsAtAnyLevelsTaskMomentOnWideAndSquarerScreens) {
    // Quests 0 and 6 have two rows so that messages which do not belong together, such as the
    // missed and goal images, are checked one at a time.
    const TaskMoment moments[] = {
        {0, 10.5, {{"HUD/BookCounter", true}, {"HUD/CollectBooks", true}}},
        {1, 0.5, {}},
        {2, 8.5, {}},
        {3, 12.5, {}},
        {4, 11, {{"HUD/CheckResult", true}}},
        {5, 12.5, {{"HUD/CountQuestion", true}, {"HUD/Joystick", false}}},
        {6, 7.5, {{"ThrowBar/MissedImageEffect", true}}},
        {6, 7.5, {{"ThrowBar/GoalImageEffect", true}}},
        {7, 5, {}},
        // Quest 0's "Excellent.." as the books reach the front table (the walk there is the
        // playthroughs' business).
        {0, 10.5, {{"HUD/Notifier", true}}},
    };
    // 16:9 or very near it, 4:3, and a long 2340 x 1080 screen of about 2.17:1.
    const Vec2 screens[] = {{1280, 720}, {1920, 1080}, {1334, 750}, {1024, 768}, {2048, 1536}, {2340, 1080}};
    for (const TaskMoment& m : moments) {
        SCOPED_TRACE(fmt::format("quest {}", m.quest));
        toTaskMoment(m.quest, m.afterOk);
        for (const auto& [path, on] : m.duringTask)
            if (GameObject* g = at(path)) g->setActive(on);
        if (shown("HUD/Notifier")) step(1);  // the strip finds its place in the frame it shows
        for (Vec2 s : screens) {
            SCOPED_TRACE(fmt::format("{} x {}", s.x, s.y));
            engine->input().setScreenSize(s);
            ui->layoutNow(*engine);
            std::vector<DrawnWidget> boxes = drawnWidgets(*engine);
            // Without a least number of boxes, an empty screen would pass the overlap check.
            EXPECT_GE(boxes.size(), 3u);
            for (size_t i = 0; i < boxes.size(); ++i) {
                const Rect& r = boxes[i].r;
                // The left and top edges are strict; the right and bottom allow half a pixel for
                // rounding.
                EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= s.x + 0.5f && r.y + r.height <= s.y + 0.5f)
                    << boxes[i].path << " leaves the screen";
                // Starting at i + 1 compares each pair once and no box with itself: four boxes
                // make six comparisons.
                for (size_t j = i + 1; j < boxes.size(); ++j)
                    EXPECT_FALSE(overlap(r, boxes[j].r)) << boxes[i].path << " overlaps " << boxes[j].path;
            }
        }
    }
}

TEST_F(LevelHudLayout, TheNotifierLiesOverNothingWheneverItShowsFromOkToTheTask) {
    // The teacher's lines, the pupil's reply (levels 4 and 6 keep it up as the controls come
    // back) and the lab's instructions once its table is tapped, looked at every quarter second.
    const TaskMoment moments[] = {{0, 10.5, {}}, {1, 0.5, {}}, {2, 8.5, {}}, {3, 12.5, {}},
                                  {4, 11, {}},   {5, 12.5, {}}, {6, 7.5, {}}, {7, 5, {}}};
    // Without a font file the check of the line's fit is left out, but the overlaps are still
    // checked.
    const bool haveFont = !FontLibrary::fontPath(FontStyle::Regular, false).empty();
    FontLibrary fonts;
    for (const TaskMoment& m : moments) {
        SCOPED_TRACE(fmt::format("quest {}", m.quest));
        // Zero seconds after OK, so that the loop sees the lines spoken before the controls come
        // back as well.
        toTaskMoment(m.quest, 0);
        int looks = 0;
        // Runs 12 s past the hand-over: for quest 4 that is 23 s, or 92 looks.
        for (double t = 0; t < m.afterOk + 12; t += 0.25) {
            // The exact comparison works because quarter seconds have exact binary values: t takes
            // the values 0, 0.25 and 0.5, and the third pass matches quest 1's 0.5.
            if (m.quest == 1 && t == m.afterOk) controller()->getComponent<ChemistryPracticle>()->Instruction();  // the table tapped
            seconds(0.25);
            if (!shown("HUD/Notifier")) continue;
            ++looks;
            for (Vec2 s : {Vec2(1280, 720), Vec2(1024, 768), Vec2(2340, 1080)}) {
                // The clock has already moved on by this pass's quarter second, hence t + 0.25.
                SCOPED_TRACE(fmt::format("{:.2f} s after OK, {} x {}", t + 0.25, s.x, s.y));
                engine->input().setScreenSize(s);
                ui->layoutNow(*engine);
                std::vector<DrawnWidget> boxes = drawnWidgets(*engine);
                auto strip = std::find_if(boxes.begin(), boxes.end(), [](const DrawnWidget& b) { return b.path == "HUD/Notifier"; });
                // A notifier that counts as shown but is not among the drawn widgets stops the
                // test here, before the iterator is used.
                ASSERT_NE(strip, boxes.end());
                const std::string line = textOf("HUD/Notifier");
                for (const DrawnWidget& b : boxes) {
                    if (b.path != strip->path) {
                        EXPECT_FALSE(overlap(strip->r, b.r)) << "\"" << line << "\" over " << b.path;
                    }
                }
                // And the line is inside the strip: two lines at most, laid out as drawn.
                if (!haveFont) continue;
                auto* text = at("HUD/Notifier/Text")->getComponent<Text>();
                const Rect box = text->getComponent<RectTransform>()->screenRect();
                TextStyle style;
                // The font size is in canvas units, so it is scaled to pixels for this screen: a
                // size of 30 at a scale of 1.5 would be 45.
                style.pixels = static_cast<int>(std::lround(text->fontSize * at("HUD")->getComponent<Canvas>()->scaleFactor()));
                TextLayout laid;
                layoutText(fonts, line, style, {std::round(box.width), std::round(box.height)}, laid);
                EXPECT_LE(laid.lines, 2) << "\"" << line << "\"";
                // The line count alone is not enough: two lines can still be taller than the box.
                EXPECT_LE(laid.extent.y, box.height + 0.5f) << "\"" << line << "\"";
            }
            // The next quarter second of the game runs at the usual size, whichever size was
            // measured last.
            engine->input().setScreenSize({1280, 720});
        }
        // The race writes its task on its own Hint canvas, so its notifier may stay hidden. For
        // the other quests, no looks would mean that nothing was checked.
        if (m.quest != 7) {
            EXPECT_GT(looks, 0) << "the notifier never showed";
        }
    }
}

TEST_F(LevelHudLayout, EverySchoolLevelWritesItsTaskOnScreenWhenTheChildTakesOver) {
    // Quest 7 is looked at 3 s after OK, by which time its hint is up, as the race test below
    // confirms.
    const TaskMoment moments[] = {{0, 10.5, {}}, {1, 0.5, {}}, {2, 8.5, {}}, {3, 12.5, {}},
                                  {4, 11, {}},   {5, 12.5, {}}, {6, 7.5, {}}, {7, 3, {}}};
    for (const TaskMoment& m : moments) {
        SCOPED_TRACE(fmt::format("quest {}", m.quest));
        toTaskMoment(m.quest, m.afterOk);
        ui->layoutNow(*engine);
        const std::string task = quests->getStatement();
        // An empty statement would match any empty Text and pass without a task on the screen.
        ASSERT_FALSE(task.empty());
        bool written = false;
        for (Canvas* c : Canvas::enabledCanvases()) {
            // Canvases of another scene, or under a hidden object, do not count as what the child
            // sees.
            if (c->gameObject().scene() != engine->activeScene() || !c->gameObject().activeInHierarchy()) continue;
            std::vector<Text*> texts;
            c->gameObject().getComponentsInChildren<Text>(texts);
            // The whole text must equal the statement; a label that only contains it does not
            // count.
            for (Text* t : texts)
                if (t->isActiveAndEnabled() && t->text == task) written = true;
        }
        EXPECT_TRUE(written) << "\"" << task << "\" is not on the screen";
    }
}

TEST_F(LevelHudLayout, TheRaceWritesAndSaysItsTaskOnceWhileTheTapButtonsShow) {
    engine->input().setScreenSize({1280, 720});
    startLevel(7);
    GameObject* hintObject = at("Level/Zones/Zone7/Hint");
    ASSERT_NE(hintObject, nullptr);
    auto* hint = hintObject->getComponent<TaskHint>();
    auto* canvas = hintObject->getComponent<Canvas>();
    auto* voice = hintObject->getComponent<AudioSource>();
    ASSERT_TRUE(hint && canvas && voice);
    // Waits for the task box in quarter seconds, 10 s at most, and goes on as soon as it shows.
    for (int i = 0; i < 40 && !shown("Panels/InfoBox"); ++i) seconds(0.25);
    EXPECT_FALSE(canvas->enabled()) << "not over the opening shots and the task box";
    qm->Startok();
    seconds(1);
    EXPECT_FALSE(canvas->enabled()) << "not over the count-down";
    // Three seconds after OK in all: the count-down is over and the buttons are up.
    seconds(2);
    ASSERT_TRUE(shown("RaceSigns/LeftButton"));
    EXPECT_TRUE(canvas->enabled());
    EXPECT_TRUE(hint->said());
    EXPECT_EQ(voice->playingOneShots(), 1) << "the instruction is spoken as the buttons come";
    seconds(1);
    // The finish hides the buttons, and the instruction with them; it is said only once.
    at("RaceSigns/LeftButton")->setActive(false);
    // One frame lets the hint notice that the button has gone.
    step(1);
    EXPECT_FALSE(canvas->enabled());
    at("RaceSigns/LeftButton")->setActive(true);
    step(1);
    EXPECT_TRUE(canvas->enabled());
    // Zero is fine, since the first instruction may have run out by now; two would mean it was
    // said again.
    EXPECT_LE(voice->playingOneShots(), 1);
}

TEST_F(LevelHudLayout, BehindTheSuccessPanelNothingOfTheTaskIsLeftToTapOrRead) {
    // Each level at its task moment with the task's own buttons up, then won by the key L
    // (no activity's finish hides anything).
    const TaskMoment moments[] = {
        {0, 10.5, {{"HUD/CollectBooks", true}}},
        {1, 0.5, {}},
        {2, 8.5, {}},
        {3, 12.5, {}},
        {4, 11, {{"HUD/CheckResult", true}}},
        {5, 12.5, {{"HUD/CountQuestion", true}}},
        {6, 7.5, {}},
        {7, 5, {}},
    };
    for (const TaskMoment& m : moments) {
        SCOPED_TRACE(fmt::format("quest {}", m.quest));
        toTaskMoment(m.quest, m.afterOk);
        for (const auto& [path, on] : m.duringTask)
            if (GameObject* g = at(path)) g->setActive(on);
        if (m.quest == 7) {
            // The button has to be up before the win, or its absence afterwards would prove
            // nothing.
            ASSERT_TRUE(shown("RaceSigns/LeftButton"));
        }
        if (m.quest == 6) {
            ASSERT_TRUE(shown("ThrowBar/HitButton"));
        }
        // Read before the key is pressed, so it is the task just played whatever winning does to
        // the quest.
        const std::string task = quests->getStatement();
        pressKey("l");
        // A win may end on either panel, so the wait of up to 10 s stops at the first one to show.
        for (int i = 0; i < 40 && !shown("Panels/SuccessBox") && !shown("Panels/RateBox"); ++i) seconds(0.25);
        ASSERT_TRUE(shown("Panels/SuccessBox") || shown("Panels/RateBox"));
        step(2);
        ui->layoutNow(*engine);
        for (Canvas* c : Canvas::enabledCanvases()) {
            GameObject& root = c->gameObject();
            // The Panels canvas is left out because it holds the panel itself, whose buttons are
            // meant to be tapped.
            if (root.scene() != engine->activeScene() || !root.activeInHierarchy() || root.name() == "Panels") continue;
            std::vector<Graphic*> graphics;
            root.getComponentsInChildren<Graphic>(graphics);
            for (Graphic* g : graphics) {
                // Nearly transparent graphics count as gone: a colour alpha of 0.5 with an alpha()
                // of 0.08 gives 0.04 and is skipped.
                if (!g->isActiveAndEnabled() || g->color.a * g->alpha() < 0.05f) continue;
                const std::string path = g->gameObject().path();
                // The parents are searched too, so a label or icon inside a button counts as part
                // of it.
                EXPECT_FALSE(g->getComponent<Button>() || g->gameObject().getComponentInParent<Button>())
                    << path << " can still be tapped behind the panel";
                if (auto* t = dynamic_cast<Text*>(g)) {
                    EXPECT_NE(t->text, task) << path << " still tells the task";
                }
                // The HUD's clock and targets may stay (dimmed); the task's own canvases go.
                EXPECT_EQ(root.name(), "HUD") << path << " shows behind the panel";
            }
        }
        if (m.quest == 7) {
            // The failed-level rate panel resumes the level: what the cover hid comes back.
            at("Panels/SuccessBox")->setActive(false);
            // Two frames for the canvases to be switched on again after the panel has gone.
            step(2);
            EXPECT_TRUE(at("RaceSigns")->getComponent<Canvas>()->enabled());
            EXPECT_TRUE(shown("RaceSigns/LeftButton"));
            EXPECT_TRUE(at("Level/Zones/Zone7/Hint")->getComponent<Canvas>()->enabled());
        }
    }
}

TEST_F(LevelHudLayout, PausingTheRaceHidesItsButtonsAndResumingBringsThemBack) {
    toTaskMoment(7, 5);
    ASSERT_TRUE(shown("RaceSigns/LeftButton"));
    auto* signs = at("RaceSigns")->getComponent<Canvas>();
    auto* hint = at("Level/Zones/Zone7/Hint")->getComponent<Canvas>();
    ASSERT_TRUE(signs && hint && signs->enabled() && hint->enabled());
    // The info window is tried on the state that resuming from the pause restored, so the second
    // round also shows that the first left nothing behind.
    for (const char* panel : {"pause", "info"}) {
        SCOPED_TRACE(panel);
        if (std::string(panel) == "pause") qm->PauseMenu();
        else qm->OpenInfoPanel();
        step(2);
        EXPECT_FALSE(signs->enabled()) << "Left and Right are not tapped through the window";
        EXPECT_FALSE(hint->enabled());
        if (std::string(panel) == "pause") qm->Resume();
        else qm->CloseInfoPanel();
        step(2);
        // Both checks are needed: the canvas must be enabled again and the button on it still
        // shown.
        EXPECT_TRUE(signs->enabled());
        EXPECT_TRUE(shown("RaceSigns/LeftButton"));
        EXPECT_TRUE(hint->enabled());
    }
}

TEST_F(LevelHudLayout, EveryPanelOfTheLevelFitsOnWideAndSquarerScreens) {
    toTaskMoment(2, 8.5);
    const char* panels[] = {"Panels/InfoBox",        "Panels/QuestInfoPanel", "Panels/PauseWindow",
                            "Panels/SuccessBox",     "Panels/RateBox",        "Panels/GameOverWindow",
                            "Panels/RateUSOnFailed", "Panels/SkipWindow",     "ActivityCanvas/MultipleChoicePanel",
                            "ActivityCanvas/LevelSelectionPanel"};
    // Two of the panels are on this canvas, so it is enabled by hand instead of through an
    // activity.
    at("ActivityCanvas")->getComponent<Canvas>()->setEnabled(true);
    for (const char* path : panels) {
        SCOPED_TRACE(path);
        GameObject* panel = at(path);
        ASSERT_NE(panel, nullptr);
        panel->setActive(true);
        seconds(0.5);  // past its pop-in
        for (Vec2 s : {Vec2(1280, 720), Vec2(1024, 768), Vec2(2340, 1080), Vec2(1334, 750)}) {
            SCOPED_TRACE(fmt::format("{} x {}", s.x, s.y));
            engine->input().setScreenSize(s);
            ui->layoutNow(*engine);
            // This is the panel's own rectangle; children that reach beyond it are not measured.
            Rect r = panel->getComponent<RectTransform>()->screenRect();
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= s.x + 0.5f && r.y + r.height <= s.y + 0.5f)
                << "cut at the screen's edge: " << r.x << ", " << r.y << ", " << r.width << " x " << r.height;
        }
        engine->input().setScreenSize({1280, 720});
        // Hidden again so that each panel is opened without the one before it.
        panel->setActive(false);
    }
}

}  // namespace
}  // namespace bb::test
