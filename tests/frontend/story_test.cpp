// The story screen, its storyboard and the typed dialogue.
#include <gtest/gtest.h>

#include "cutscenes/StoryScene.h"
#include "frontend/frontend_fixture.h"

namespace bb::test {
namespace {

// Plays the story, the storyboard and the typed dialogue in scenes built from JSON and checks them
// after set stretches of running time. story() builds a scene with as many shots as a test asks
// for, and the tests then move time on with seconds() and look at the visible actor, the typed
// text, the camera or the scene name. A change of scene needs a few more frames, so step() follows
// before the name is read.
class StoryTest : public FrontendTest {
protected:
    // A story of `shots` records of `seconds` each; shot 0 looks at "Look" when asked.
    StoryScene* story(int shots, float seconds, bool look) {
        // Each shot gets its own actor object, A0, A1 and so on, so the visible actor tells which
        // shot is playing.
        std::string records, objects;
        for (int i = 0; i < shots; ++i) {
            records += std::string(i ? "," : "") + R"({"Actors": "A)" + std::to_string(i) + R"(", "camPosition": "C",
                "lookPoint": )" + (look && i == 0 ? "\"Look\"" : "null") + R"(, "time": )" + std::to_string(seconds) + "}";
            objects += R"(, {"name": "A)" + std::to_string(i) + R"("})";
        }
        open("CutScene", R"({"objects": [{"name": "Story", "components": [{"type": "StoryScene", "fields": {
            "Camera": "Cam", "panel": "Canvas/Panel", "SceneNum": [)" + records + R"(]}}]},
            {"name": "Cam", "position": [0, 0, -10]}, {"name": "C", "position": [0, 0, -10]},
            {"name": "Look", "position": [0, 0, 10]},
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
              {"name": "Panel", "components": [{"type": "Image"}], "children": [
                {"name": "Text", "components": [{"type": "Text"}]}]}]})" + objects + "]}");
        return at("Story")->getComponent<StoryScene>();
    }
    std::string typed() { return at("Canvas/Panel/Text")->getComponent<Text>()->text; }
};

// Sentences exist for shots 0 to 5; an index on either side of that range gives an empty string.
TEST_F(StoryTest, SentencesNameTheHeroAndEndAfterShotFive) {
    EXPECT_EQ(StoryScene::sentence(2),
              "Advanced Research Laboratory was successfull in preparing the enhanced soldier named as 'Bell' ");
    EXPECT_EQ(StoryScene::sentence(4), "Project Bell is met with applause and now ready to be released.");
    EXPECT_EQ(StoryScene::sentence(5), "Its time to restore the Peace...");
    EXPECT_EQ(StoryScene::sentence(6), "");
    EXPECT_EQ(StoryScene::sentence(-1), "");
}

// Six shots of 3 s end at 18 s. The checks fall at 0.5 s in shot 0, at 3.5 s in shot 1, at 17.5 s
// in shot 5, and at 20.5 s when the story is over.
TEST_F(StoryTest, SixShotsPlayThenTheStoryStoresTheLevelAndLoads) {
    story(6, 3.0f, true);
    EXPECT_TRUE(shown("A0"));
    seconds(0.5);
    // Compares only as much of the sentence as has been typed, so the test does not depend on the
    // exact letter count. The bound of 10 below is well under the 25 that 0.5 / 0.02 would give,
    // because a wait of 0.02 s is longer than one frame.
    EXPECT_EQ(typed(), StoryScene::sentence(0).substr(0, typed().size()));
    EXPECT_GE(typed().size(), 10u) << "a letter about every 0.02 s (frames of 1/60 s)";
    seconds(3.0);
    EXPECT_FALSE(shown("A0"));
    EXPECT_TRUE(shown("A1"));
    seconds(14.0);
    EXPECT_TRUE(shown("A5"));
    seconds(3.0);
    step(2);
    EXPECT_EQ(sceneName(), "Loading");
    EXPECT_EQ(store().getText(keys::Scene), "MainScene");
}

TEST_F(StoryTest, AStoryWithFewerRecordsEndsAtItsLastOne) {
    StoryScene* s = story(2, 1.0f, false);
    // lastingScene is the index of the last shot, not the number of shots: two records give 1.
    // They end after 2 s, inside the 2.5 s below.
    EXPECT_EQ(s->lastingScene, 1);
    seconds(2.5);
    step(2);
    EXPECT_EQ(sceneName(), "Loading");
}

TEST_F(StoryTest, ShotZeroWithoutALookPointKeepsTheCameraAndSaysNothing) {
    LogCapture log;
    story(6, 3.0f, false);
    seconds(1.0);
    EXPECT_NEAR(at("Cam")->transform().position().z, -10.0f, 1e-5);
    EXPECT_FALSE(log.contains("Look"));
}

TEST_F(StoryTest, ShotZeroWithALookPointGlidesTowardItAndNamesIt) {
    // Must exist before story(), since the name is logged while the scene opens.
    LogCapture log;
    story(6, 3.0f, true);
    EXPECT_TRUE(log.contains("Look"));
    seconds(1.0);
    // Even 0.1 units a frame makes 6 units in 60 frames, from -10 to -4, which is past the bound
    // of -5.
    EXPECT_GT(at("Cam")->transform().position().z, -10.0f + 5.0f) << "0.1 a frame";
}

TEST_F(StoryTest, StoryboardStopsItsFlightAtTheLastShot) {
    open("Board", R"({"objects": [{"name": "SB", "components": [{"type": "Storyboard", "fields": {
        "player": "P", "mate": "M", "Camera1": "Cam",
        "allScenes": [{"positions": ["W0"], "camSpeed": 100}, {"positions": ["W1"], "camSpeed": 100}]}}]},
        {"name": "P"}, {"name": "M"}, {"name": "Cam"}, {"name": "W0", "position": [5, 0, 0]},
        {"name": "W1", "position": [9, 0, 0]}]})");
    seconds(6.0);
    auto* sb = at("SB")->getComponent<Storyboard>();
    // The index stays on the last record instead of running past the list, and the camera rests on
    // that record's point, W1 at x = 9.
    EXPECT_EQ(sb->scene, 1);
    EXPECT_NEAR(at("Cam")->transform().position().x, 9.0f, 1e-4);
    EXPECT_GT(at("P")->transform().position().z, 10.0f) << "the two walk on";
}

TEST_F(StoryTest, AnimatedDialogTypesOneCharacterAtATimeAndAnEmptyTextOnlyClears) {
    open("Dialog", R"({"objects": [{"name": "D", "components": [{"type": "AnimatedDialog", "fields": {
        "DelayBetweenChars": 0.1, "TextField": "T"}}]}, {"name": "T", "components": [{"type": "Text",
        "fields": {"text": "old"}}]}]})");
    auto* d = at("D")->getComponent<AnimatedDialog>();
    Text* t = at("T")->getComponent<Text>();
    d->AnimateText("Hi!");
    // The first character appears within the call itself, before any frame has run. The second is
    // due at 0.1 s and the third at 0.2 s, so the checks at 0.12 s and 0.42 s lie clear of those
    // moments.
    EXPECT_EQ(t->text, "H");
    seconds(0.12);
    EXPECT_EQ(t->text, "Hi");
    seconds(0.3);
    EXPECT_EQ(t->text, "Hi!");
    d->AnimateText("");
    EXPECT_EQ(t->text, "");
}

}  // namespace
}  // namespace bb::test
