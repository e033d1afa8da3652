// The level's skip offer after a second loss, through its button: the rewarded film
// decides, with the advertisements on and off.
#include <gtest/gtest.h>

#include "ads/LocalAds.h"
#include "levelplay/level_fixture.h"

namespace bb::test {
namespace {

// Brings a level to its skip offer, presses Skip, and reads the current scene and the stored quest
// to see what was granted. secondLoss must come first, since the window has to be on screen before
// the click; film then tells whether an advertisement card is running.
class LevelSkipTest : public LevelTest {
protected:
    // The second loss of quest 3: the skip offer is on screen.
    void secondLoss(bool advertsOn) {
        store().setInt(keys::Adverts, advertsOn ? 1 : 0);
        store().setInt(keys::SavedQuest, 3);
        // The counter stands in for the first loss, so the single GameOver below already brings up
        // the offer.
        shared::skipvalue = 1;
        startLevel(3);
        qm->GameOver();
        seconds(3.1);
        ASSERT_TRUE(shown("Panels/SkipWindow"));
    }
    AdCard* film() {
        AdCard* found = nullptr;
        engine->persistentScene().forEachObject([&](GameObject* g) {
            // The first match is kept; a null result means that no film is running.
            if (!found && g->name() == "AdVideo") found = g->getComponent<AdCard>();
        }, false);
        return found;
    }
};

TEST_F(LevelSkipTest, AFilmWatchedToTheEndSkipsTheLevel) {
    secondLoss(true);
    click("Panels/SkipWindow/Skip");
    ASSERT_NE(film(), nullptr) << "the film runs on real time behind the slowed level";
    EXPECT_EQ(store().getInt(keys::Quest), 3);
    // 400 frames at 1/60 s are about 6.7 s. The limit keeps a film that does not end from hanging
    // the test.
    for (int i = 0; i < 400 && sceneName() == "MainScene"; ++i) engine->frame(1.0 / 60);
    EXPECT_EQ(sceneName(), "CrazyLevelScene");
    EXPECT_EQ(store().getInt(keys::Quest), 4);
    EXPECT_EQ(store().getInt(keys::SavedQuest), 4);
}

TEST_F(LevelSkipTest, ASkippedFilmStartsTheLevelAgain) {
    secondLoss(true);
    click("Panels/SkipWindow/Skip");
    ASSERT_NE(film(), nullptr);
    film()->Close();
    step(2);
    EXPECT_EQ(sceneName(), "Loading");
    EXPECT_EQ(store().getInt(keys::SavedQuest), 3);
}

TEST_F(LevelSkipTest, WithAdvertsOffTheSkipIsGrantedAtOnce) {
    secondLoss(false);
    click("Panels/SkipWindow/Skip");
    EXPECT_EQ(film(), nullptr);
    step(2);
    EXPECT_EQ(sceneName(), "CrazyLevelScene");
    EXPECT_EQ(store().getInt(keys::Quest), 4);
}

}  // namespace
}  // namespace bb::test
