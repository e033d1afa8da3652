// The menu's start-up steps, its modes and reset, the level map, the loading screen,
// and the gate in front of every address.
#include <gtest/gtest.h>

#include "cutscenes/PlayVideo.h"
#include "frontend/CLManager.h"
#include "frontend/GameAddresses.h"
#include "frontend/loadingscene.h"
#include "frontend/ParentGate.h"
#include "frontend/ParentSettings.h"
#include "frontend/sharetext.h"
#include "platform/input.h"
#include "frontend/mainmenu.h"
#include "frontend/frontend_fixture.h"
#include "platform/anim/animator.h"
#include "platform/trace.h"
#include "support/game_run.h"
#include "platform/ui/ui.h"

namespace bb::test {
namespace {

// Checks the front end from plain functions up to small scenes. The address rule, the number
// wording and the loading bar's mapping are called directly. The other tests write a scene as
// JSON, open it, call a component or let time pass, and read the effect from objects, the store,
// the log or the trace. Components find their partners by the object names in their fields, so the
// names in the JSON and in the checks must agree. Stored values a scene depends on are set before
// it opens, and a trace is closed before it is read.
TEST(GameAddressTest, OnlyTheBuildsHttpsAddressesWithAPlainIdentifierOpen) {
    const struct {
        std::string address;
        bool opens;
    } cases[] = {
        {"https://play.google.com/store/apps/details?id=school.brightbell.game", true},
        {"https://play.google.com/store/apps/details?id=Other_App.2", true},
        {"https://play.google.com/store/apps/developer?id=Bright_Bell_School", true},
        {"https://play.google.com/store/apps/details?id=", false},
        {"https://play.google.com/store/apps/details?id=a&b=c", false},
        {"https://play.google.com/store/apps/details?id=a b", false},
        {"https://play.google.com/store/apps/details?id=x;rm -rf ~", false},
        {"http://play.google.com/store/apps/details?id=school.brightbell.game", false},
        {"market://details?id=school.brightbell.game", false},
        {"file:///etc/passwd", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isGameAddress(c.address), c.opens) << c.address;
}

TEST(ParentGateWordsTest, NumbersReadAsAGrownUpWritesThem) {
    // The values cover a ten with a unit, which takes a hyphen, and a round ten, which stands
    // alone.
    EXPECT_EQ(ParentGate::numberInWords(47), "forty-seven");
    EXPECT_EQ(ParentGate::numberInWords(90), "ninety");
    EXPECT_EQ(ParentGate::numberInWords(21), "twenty-one");
}

class MenuTest : public FrontendTest {
protected:
    // Counts the open-address events of a trace, which tells an address that got through from one
    // that was held back.
    size_t opened(const std::vector<nlohmann::json>& events) {
        size_t n = 0;
        for (auto& e : events)
            if (e["kind"] == "open-address") ++n;
        return n;
    }
};

TEST_F(MenuTest, AnAddressOpensOnlyAfterTheRightAnswerAndNeverForAForeignOne) {
    open("Menu", R"({"objects": [{"name": "Menu", "components": [{"type": "mainmenu"}]}]})");
    mainmenu* menu = at("Menu")->getComponent<mainmenu>();
    TempDir t;
    ASSERT_TRUE(Trace::open(t.file("trace.jsonl")));
    menu->Rateus();
    step(1);
    ParentGate* gate = ParentGate::of(*engine);
    ASSERT_NE(gate, nullptr);
    ASSERT_TRUE(gate->isOpen());
    // Adding 1 modulo 3 gives another place whichever one is right: 0 becomes 1, 1 becomes 2, and
    // 2 wraps round to 0.
    gate->Answer((gate->rightIndex() + 1) % 3);  // wrong: nothing opens
    EXPECT_FALSE(gate->isOpen());
    menu->more();
    gate->Answer(gate->rightIndex());
    openAddress(*engine, "https://example.org/");  // not one of the game's: refused before the gate
    // The right answer has closed the gate by now, so a gate found open here would mean that the
    // foreign address had reached the question.
    EXPECT_FALSE(gate->isOpen());
    Trace::close();
    auto events = readTrace(t.file("trace.jsonl"));
    // Three addresses were tried and one event is left: the rating page was lost to the wrong
    // answer and the foreign one was refused, which leaves the page asked for by more().
    ASSERT_EQ(opened(events), 1u);
    for (auto& e : events) {
        if (e["kind"] == "open-address") {
            EXPECT_EQ(e["address"], "https://play.google.com/store/apps/developer?id=Bright_Bell_School");
        }
    }
}

TEST_F(MenuTest, ShareAndTheAdvertsSettingWaitForTheGate) {
    open("Menu", R"({"objects": [{"name": "Menu", "components": [{"type": "sharetext"},
        {"type": "ParentSettings", "fields": {"panel": "Parents"}}]}, {"name": "Parents"}]})");
    TempDir t;
    ASSERT_TRUE(Trace::open(t.file("trace.jsonl")));
    at("Menu")->getComponent<sharetext>()->shareText();
    ParentGate* gate = ParentGate::of(*engine);
    ASSERT_NE(gate, nullptr);
    // Closing the gate without an answer must drop the waiting share. If it stayed pending, the
    // right answer given for the settings panel could release it too, and the trace would hold two
    // shares.
    gate->Close();
    at("Menu")->getComponent<ParentSettings>()->Open();
    EXPECT_FALSE(shown("Parents"));
    gate->Answer(gate->rightIndex());
    EXPECT_TRUE(shown("Parents"));
    // No second question comes here: the gate was passed on the way into the panel, so the setting
    // changes at once.
    at("Menu")->getComponent<ParentSettings>()->AdvertsOff();
    EXPECT_EQ(store().getInt(keys::Adverts), 0);
    at("Menu")->getComponent<sharetext>()->shareText();
    gate->Answer(gate->rightIndex());
    Trace::close();
    auto shares = readTrace(t.file("trace.jsonl"), "share");
    ASSERT_EQ(shares.size(), 1u) << "the closed gate dropped the first share";
    EXPECT_EQ(shares[0]["subject"], "Bright Bell School");
    EXPECT_EQ(shares[0]["text"],
              "PLAY THIS AWESOME GAME. GET IT ON THE PLAYSTORE AT LINK "
              "https://play.google.com/store/apps/details?id=school.brightbell.game");
}

TEST_F(MenuTest, AndroidBackKeyOpensTheQuitDialogOnlyOnAndroid) {
    for (Platform p : {Platform::Desktop, Platform::Android}) {
        // The platform is set before the scene opens, and the same scene and key are used for
        // both, so a difference in the dialog comes from the platform.
        engine->input().setPlatform(p);
        open("Menu", R"({"objects": [{"name": "Menu", "components": [{"type": "mainmenu",
            "fields": {"ExitCanvas": "Exit"}}]}, {"name": "Exit"}]})");
        EXPECT_FALSE(shown("Exit"));
        engine->input().injectKey("escape", true);
        step(1);
        // The release follows the frame that saw the press, so the key is up again before the next
        // round opens its scene.
        engine->input().injectKey("escape", false);
        EXPECT_EQ(shown("Exit"), p == Platform::Android);
    }
    engine->input().setPlatform(Platform::Desktop);
}

TEST_F(MenuTest, ResetClearsProgressButKeepsClassesAndQuest) {
    open("Menu", R"({"objects": [{"name": "Menu", "components": [{"type": "mainmenu"}]}]})");
    // The starting values differ from what Reset should leave, so a key it forgot would show.
    // Tutorial begins at 0 because Reset raises it to 1, while Quest and Class[2] must come
    // through as 9 and 1.
    for (auto [k, v] : std::initializer_list<std::pair<const char*, int>>{
             {keys::SavedQuest, 7}, {keys::Tutorial, 0}, {keys::TotalScore, 900}, {keys::Quest, 9}, {keys::Class[2], 1}})
        store().setInt(k, v);
    for (int i = 0; i < 4; ++i) store().setInt(keys::Car[i], 1);
    store().setText(keys::FreeModeLock, "unlocked");
    at("Menu")->getComponent<mainmenu>()->Reset();
    EXPECT_EQ(store().getInt(keys::SavedQuest), 0);
    EXPECT_EQ(store().getInt(keys::Tutorial), 1);
    EXPECT_EQ(store().getInt(keys::TotalScore), 0);
    // hasKey tells a removed key from one that was merely left with an empty text.
    EXPECT_FALSE(store().hasKey(keys::FreeModeLock));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(store().getInt(keys::Car[i]), 0);
    EXPECT_EQ(store().getInt(keys::Quest), 9);
    EXPECT_EQ(store().getInt(keys::Class[2]), 1);
}

TEST_F(MenuTest, FreePlayLockOpensPastQuestEightAndStaysOpen) {
    const std::string scene = R"({"objects": [{"name": "Modes", "components": [{"type": "Modes",
        "fields": {"lockImage": "Lock"}}]}, {"name": "Lock"}]})";
    const struct {
        int quest;
        bool locked;
    } steps[] = {{8, true}, {9, false}, {3, false}};
    // The order of the steps matters. Quest 8 is still locked and 9 opens the lock; 3 comes last,
    // with the store kept, so the lock can stay open there only through the remembered unlocking
    // and not through the quest.
    for (const auto& s : steps) {
        SCOPED_TRACE("Quest " + std::to_string(s.quest));
        store().setInt(keys::Quest, s.quest);
        open("Modes", scene);
        EXPECT_EQ(at("Lock")->activeSelf(), s.locked);
    }
}

TEST_F(MenuTest, FirstVisitPlaysTheVideoAndASecondShowsTheMenuAtOnce) {
    const std::string scene = R"({"objects": [
      {"name": "Intro", "components": [{"type": "PlayVideo", "fields": {"mainCanvas": "Main", "MainCam": "Cam",
        "Video": "Video", "LoadingCanvas": "Loading"}}]},
      {"name": "Main", "active": false}, {"name": "Cam"}, {"name": "Video", "active": false}, {"name": "Loading"}]})";
    // The capture starts before the scene opens, because the line it looks for is logged while the
    // scene starts.
    LogCapture log;
    open("Menu", scene);
    EXPECT_TRUE(log.contains("first"));
    EXPECT_TRUE(shown("Video"));
    EXPECT_FALSE(shown("Loading"));
    seconds(8.1);
    EXPECT_FALSE(shown("Video"));
    EXPECT_TRUE(shown("Loading"));
    EXPECT_FALSE(shown("Main")) << "the loading bar leads to the menu";
    // The same scene text is opened again, so the different behaviour comes from what outlived the
    // first visit.
    open("Menu", scene);
    EXPECT_TRUE(log.contains("second"));
    EXPECT_TRUE(shown("Main"));
    EXPECT_FALSE(shown("Video"));
}

TEST_F(MenuTest, MenuBarFillsInFiveSecondsAndPlayComesTwoSecondsAfterOpening) {
    open("Menu", R"({"objects": [
      {"name": "Buttons", "components": [{"type": "ButtonAnimationMainMenu", "fields": {"Playbutton": "Play",
        "Resetbutton": "Reset", "YoutubeButton": "YouTube", "Exitbutton": "Exit"}}]},
      {"name": "Play"}, {"name": "Reset"}, {"name": "YouTube"}, {"name": "Exit", "active": false},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Load", "components": [{"type": "LoadingOnMainMenu", "fields": {"loadobj": "Canvas/Load",
          "loadingBarFiller": "Canvas/Load/Bar", "MainCanvas": "Main"}}], "children": [
          {"name": "Bar", "components": [{"type": "Image"}]}]}]},
      {"name": "Main", "active": false}]})");
    // Opening alone has already set the buttons: Exit was inactive in the JSON and now shows,
    // while the other three were active and are now hidden.
    EXPECT_FALSE(shown("Play"));
    EXPECT_TRUE(shown("Exit"));
    EXPECT_FALSE(shown("Reset"));
    EXPECT_FALSE(shown("YouTube"));
    // The waits close in on both moments. 1.9 s and then 2.1 s lie on either side of Play's two
    // seconds; 4.7 s and then 5.2 s lie on either side of the bar's five.
    seconds(1.9);
    EXPECT_FALSE(shown("Play"));
    seconds(0.2);
    EXPECT_TRUE(shown("Play"));
    seconds(2.6);  // 4.7 s in: the bar is not full yet
    EXPECT_FALSE(shown("Main"));
    seconds(0.5);
    EXPECT_TRUE(shown("Main"));
}

// The scene text for the level map, with a marker where levelMap puts the buttons. The icon list
// has twelve entries, for levels 0 to 11, and the first six differ, so a picture taken from the
// wrong index among them shows up in a check.
const char* kLevelMap = R"({"objects": [
  {"name": "Map", "components": [{"type": "CLManager", "fields": {"container": "Levels", "lockImage": "icon/lock",
    "levelIcons": ["icon/star", "icon/play", "icon/home", "icon/info", "icon/tick", "icon/pause",
                   "icon/star", "icon/star", "icon/star", "icon/star", "icon/star", "icon/star"]}}]},
  {"name": "Levels", "children": [%CHILDREN%]}]})";

// Builds a map with the given number of buttons, named L0 upwards. They start with the cross
// picture and a disabled Animator, neither of which the manager's icon list or lock would give, so
// a test can see which buttons were changed. The comma goes in front of every child but the first,
// since JSON allows none after the last.
std::string levelMap(int buttons) {
    std::string children;
    for (int i = 0; i < buttons; ++i)
        children += std::string(i ? "," : "") + R"({"name": "L)" + std::to_string(i) +
                    R"(", "components": [{"type": "Image", "fields": {"sprite": "icon/cross"}},
                       {"type": "Animator", "enabled": false}]})";
    std::string s = kLevelMap;
    // 10 is the length of the marker, both percent signs included.
    s.replace(s.find("%CHILDREN%"), 10, children);
    return s;
}

TEST_F(MenuTest, LevelMapOpensUpToTheStoredProgressAndAnimatesTheCurrentLevel) {
    // The two keys differ on purpose: SavedQuest 2 opens levels 0 to 2, while Quest 1 picks the
    // one button that is animated.
    store().setInt(keys::SavedQuest, 2);
    store().setInt(keys::Quest, 1);
    // Fourteen buttons run past the twelve icons, which brings the two odd places into the test:
    // 12 is left alone and 13 is locked.
    open("CrazyLevelScene", levelMap(14));
    auto sprite = [&](int i) { return at("Levels/L" + std::to_string(i))->getComponent<Image>()->sprite.name; };
    EXPECT_EQ(sprite(0), "icon/star");
    EXPECT_EQ(sprite(2), "icon/home");
    EXPECT_EQ(sprite(3), "icon/lock");
    EXPECT_EQ(sprite(12), "icon/cross") << "the button at 12 keeps its own picture";
    EXPECT_EQ(sprite(13), "icon/lock");
    EXPECT_TRUE(at("Levels/L1")->getComponent<Animator>()->enabled());
    EXPECT_FALSE(at("Levels/L0")->getComponent<Animator>()->enabled());

    CLManager* map = at("Map")->getComponent<CLManager>();
    LogCapture log;
    // Level 12 lies beyond the saved progress, so the call must leave both the scene and Quest as
    // they were. Level 2 below equals the progress and still counts as open.
    map->setLevel(12);
    step(1);
    EXPECT_TRUE(log.contains("Level locked"));
    EXPECT_EQ(sceneName(), "CrazyLevelScene");
    EXPECT_EQ(store().getInt(keys::Quest), 1);
    map->setLevel(2);
    step(1);
    EXPECT_EQ(store().getInt(keys::Quest), 2);
    EXPECT_EQ(sceneName(), "Loading");
}

TEST_F(MenuTest, FreshInstallOpensOnlyTheFirstLevel) {
    // Nothing is stored before this, and missing progress counts as 0: level 0 is open and levels
    // 1 to 11 are locked.
    open("CrazyLevelScene", levelMap(12));
    EXPECT_EQ(at("Levels/L0")->getComponent<Image>()->sprite.name, "icon/star");
    for (int i = 1; i < 12; ++i) EXPECT_EQ(at("Levels/L" + std::to_string(i))->getComponent<Image>()->sprite.name, "icon/lock");
}

TEST_F(MenuTest, LoadingScreenWithAnUnknownTargetGoesToTheMenu) {
    LogCapture log;
    open("Loading", R"({"objects": [{"name": "L", "components": [{"type": "loadingscene",
        "fields": {"levelName": "Enter Scene Name"}}]}]})");
    step(5);
    EXPECT_TRUE(log.contains("loading screen: no scene \"Enter Scene Name\" in this game; loading \"MainMenu\" instead"));
    EXPECT_EQ(sceneName(), "MainMenu");
}

TEST(LoadingBarTest, ShowsTheProgressAndAFullBarPastEightTenths) {
    // The limit itself belongs to the lower part: 0.8 is shown as it is, and 0.81 already jumps to
    // a full bar.
    const std::pair<float, float> cases[] = {{0, 0}, {0.1f, 0.1f}, {0.8f, 0.8f}, {0.81f, 1}, {1, 1}};
    for (auto [progress, shown] : cases) EXPECT_FLOAT_EQ(loadingscene::barFor(progress), shown) << progress;
}

TEST_F(MenuTest, LoadingScreenCarriesOnIntoItsTarget) {
    // The target is written before the loading screen opens, so that its name is found and the
    // fallback to the menu stays out of play.
    writeScene("Target", R"({"objects": []})");
    // The bar is half full in the JSON, so a reading of 0 after opening shows that the loading
    // screen has written to it.
    open("Loading", R"({"objects": [{"name": "L", "components": [{"type": "loadingscene",
        "fields": {"levelName": "Target", "loadingBarFiller": "Bar"}}]},
        {"name": "Bar", "components": [{"type": "Image", "fields": {"fillAmount": 0.5}}]}]})");
    EXPECT_FLOAT_EQ(at("Bar")->getComponent<Image>()->fillAmount, 0) << "the first check shows the load's start";
    step(4);
    EXPECT_EQ(sceneName(), "Target");
}

}  // namespace
}  // namespace bb::test
