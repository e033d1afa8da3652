// The level's outcome: the per-frame watch, the timer, success, game over, the
// stored progress on the way out and the one decision per level.
#include <climits>

#include <nlohmann/json.hpp>

#include "frontend/watchvideo.h"
#include "level_fixture.h"
#include "platform/kit/character_status.h"
#include "platform/trace.h"
#include "support/game_run.h"

namespace bb::test {
namespace {

using OutcomeTest = LevelTest;

struct TimerCase {
    float seconds;
    const char* text;
};

TEST(TimerTextTest, MinutesFloorSecondsRoundHalfToEvenWithTheCarry) {
    const TimerCase cases[] = {
        {120, "02:00"},   {0, "00:00"},     {-0.01f, "-01:00"}, {59.5f, "01:00"}, {119.5f, "02:00"},
        {58.5f, "00:58"}, {0.5f, "00:00"},  {1.5f, "00:02"},    {61.4f, "01:01"}, {599.9f, "10:00"},
        {5999, "99:59"},  {6000, "100:00"}, {-30, "-01:-30"},
    };
    for (const auto& c : cases) EXPECT_EQ(QuestManager::timerText(c.seconds), c.text) << c.seconds;
}

TEST_F(OutcomeTest, TimerStaysAtTwoMinutesWhileTheClockIsOff) {
    startLevel(0);
    EXPECT_FALSE(qm->KeepTimming);
    seconds(10);
    EXPECT_EQ(textOf("HUD/TimerBox/Time"), "02:00");
}

TEST_F(OutcomeTest, TimeoutFiresOnceAndShowsTheNegativeFrame) {
    startLevel(0);
    qm->KeepTimming = true;
    qm->Timeleft = 2.5f / 60.0f;
    LogCapture log;
    step(2);
    EXPECT_EQ(textOf("HUD/TimerBox/Time"), "00:00");
    step(1);  // crosses 0: the text is written before the reset
    EXPECT_EQ(textOf("HUD/TimerBox/Time"), "-01:00");
    EXPECT_EQ(qm->Timeleft, 0);
    EXPECT_FALSE(qm->KeepTimming);
    EXPECT_FALSE(qm->Gameover);
    step(1);
    EXPECT_EQ(textOf("HUD/TimerBox/Time"), "00:00");
    seconds(5);
    EXPECT_EQ(log.count("GameOver"), 1u);
    EXPECT_EQ(log.count("Gameover"), 1u);
    EXPECT_TRUE(qm->death);
}

TEST_F(OutcomeTest, KeyLCompletesQuestsZeroToTenButNeverEleven) {
    for (int quest = 0; quest <= 11; ++quest) {
        SCOPED_TRACE("quest " + std::to_string(quest));
        startLevel(quest);
        LogCapture log;
        pressKey("l");
        const bool winnable = quest <= 10;
        EXPECT_EQ(qm->outcome() == QuestManager::Outcome::Won, winnable);
        EXPECT_EQ(log.contains("ok"), quest == 1);
        seconds(4.1);
        EXPECT_EQ(timeScale() == 0.001f, winnable);
    }
}

TEST_F(OutcomeTest, QuestWithoutTargetsIsWonOnTheFirstFrame) {
    openLevel(8);
    quests->allQuests[8].targets.clear();
    begin();
    step(1);
    EXPECT_EQ(qm->outcome(), QuestManager::Outcome::Won);
}

TEST_F(OutcomeTest, CounterSetBetweenFramesCompletesAOneTargetQuest) {
    startLevel(9);
    step(3);
    EXPECT_EQ(qm->outcome(), QuestManager::Outcome::Open);
    qm->counter = 1;
    step(1);
    EXPECT_EQ(qm->outcome(), QuestManager::Outcome::Won);
}

TEST_F(OutcomeTest, SuccessWaitsPlaysItsSoundWaitsAndShowsThePanel) {
    TempDir traceDir;
    ASSERT_TRUE(Trace::open(traceDir.file("trace.jsonl")));
    startLevel(0);
    seconds(4.1);  // the opening shot ends in the task box (which asks for a banner)
    const int bannersBefore = ads->banners;
    qm->targetKilled(engine->activeScene()->createObject("Success"));
    step(1);  // the watch sees every amount at 0
    ASSERT_EQ(qm->outcome(), QuestManager::Outcome::Won);
    const double wonAt = engine->time().time();
    seconds(3.9);
    EXPECT_FALSE(shown("Panels/SuccessBox"));
    EXPECT_EQ(timeScale(), 1.0f);
    seconds(0.2);
    EXPECT_TRUE(shown("Panels/SuccessBox"));
    EXPECT_FALSE(shown("Panels/RateBox"));
    EXPECT_EQ(timeScale(), 0.001f);
    EXPECT_EQ(ads->banners - bannersBefore, 1);
    EXPECT_FALSE(shown("HUD/PauseButton"));  // controls off behind the panel
    Trace::close();
    // The success sound plays 2 s after the win, at 0.8.
    int sounds = 0;
    for (auto& j : readTrace(traceDir.file("trace.jsonl"), "sound")) {
        if (j["clip"] != "success") continue;
        ++sounds;
        EXPECT_NEAR(j["t"].get<double>(), wonAt + 2.0, 0.02);
        EXPECT_NEAR(j["volume"].get<double>(), 0.8, 1e-6);
    }
    EXPECT_EQ(sounds, 1);
}

TEST_F(OutcomeTest, RatePanelFollowsQuestsTwoAndTenWithoutABanner) {
    for (int quest : {2, 10, 3}) {
        SCOPED_TRACE("quest " + std::to_string(quest));
        startLevel(quest);
        seconds(6.1);  // past the opening shot and its task box (the room's comes 2 s later)
        const int bannersBefore = ads->banners;
        pressKey("l");
        seconds(4.1);
        const bool rate = quest != 3;
        EXPECT_EQ(shown("Panels/RateBox"), rate);
        EXPECT_EQ(shown("Panels/SuccessBox"), !rate);
        EXPECT_EQ(ads->banners - bannersBefore, rate ? 0 : 1);
    }
}

TEST_F(OutcomeTest, FirstGameOverShowsThePanelLaterOnesOfferTheSkip) {
    startLevel(0);
    LogCapture log;
    qm->GameOver();
    EXPECT_TRUE(log.contains("Gameover"));
    EXPECT_EQ(textOf("Panels/PauseWindow/Hint"), "Touch the Objects to Perform actions");
    seconds(2.9);
    EXPECT_FALSE(shown("Panels/GameOverWindow"));
    seconds(0.2);
    EXPECT_TRUE(shown("Panels/GameOverWindow"));
    EXPECT_FALSE(shown("HUD/Joystick"));
    EXPECT_EQ(timeScale(), 0.001f);
    EXPECT_EQ(shared::skipvalue, 1);
    EXPECT_EQ(ads->banners, 1);

    // Restart keeps the count: the same level comes back and its next loss offers the skip.
    click("Panels/GameOverWindow/Restart");
    EXPECT_EQ(store().getText(keys::Scene), "MainScene");
    step(1);
    EXPECT_EQ(sceneName(), "Loading");
    EXPECT_EQ(shared::skipvalue, 1);
    startLevel(std::nullopt);
    qm->GameOver();
    seconds(3.1);  // the game is still at time scale 1 here: the new level set it
    EXPECT_TRUE(shown("Panels/SkipWindow"));
    EXPECT_FALSE(shown("Panels/GameOverWindow"));
    EXPECT_EQ(shared::skipvalue, 1);
    click("Panels/SkipWindow/No");
    EXPECT_FALSE(shown("Panels/SkipWindow"));
    EXPECT_TRUE(shown("Panels/GameOverWindow"));

    // Home clears it: the level's next loss shows the game-over panel again.
    click("Panels/GameOverWindow/Home");
    EXPECT_EQ(shared::skipvalue, 0);
    EXPECT_EQ(store().getInt(keys::Quest), 0);
    step(1);
    EXPECT_EQ(sceneName(), "MainMenu");
}

TEST_F(OutcomeTest, ALaterGameOverRunsTheWholeSequenceAgain) {
    startLevel(0);
    qm->GameOver();
    seconds(0.1);
    LogCapture log;
    qm->GameOver();
    EXPECT_TRUE(log.contains("Gameover"));
    step(2);
    EXPECT_EQ(shared::skipvalue, 1);  // the first one counted; this one offers the skip
    EXPECT_TRUE(qm->isInvoking("SkipGameOver"));
    seconds(3.0);
    EXPECT_TRUE(shown("Panels/GameOverWindow"));
    // Behind the panel the world runs at 0.001: the skip offer is a long way off.
    EXPECT_FALSE(shown("Panels/SkipWindow"));
}

struct ProgressCase {
    const char* how;
    int quest, savedBefore;
    bool lost;           // the level is lost instead of won (key L)
    int skipBefore;      // 1: this is a second loss, which offers the skip
    const char* button;  // pressed on the panel that follows
    int questAfter, savedAfter;
    float timeScaleAfter;
    const char* scene;
};

TEST_F(OutcomeTest, LeavingTheLevelStoresProgressAsTheRegisterSays) {
    const ProgressCase cases[] = {
        {"next", 3, 0, false, 0, "Panels/SuccessBox/Next", 4, 4, 1.0f, "CrazyLevelScene"},
        {"next", 5, 7, false, 0, "Panels/SuccessBox/Next", 6, 7, 1.0f, "CrazyLevelScene"},  // never lowered
        {"rate next", 2, 0, false, 0, "Panels/RateBox/Next", 3, 3, 1.0f, "CrazyLevelScene"},
        {"rate", 10, 0, false, 0, "Panels/RateBox/Rate", 11, 11, 1.0f, "CrazyLevelScene"},
        {"home after success", 4, 1, false, 0, "Panels/SuccessBox/Home", 5, 5, 0.001f, "MainMenu"},
        {"skip", 6, 2, true, 1, "Panels/SkipWindow/Skip", 7, 7, 1.0f, "CrazyLevelScene"},
        {"home after game over", 6, 2, true, 0, "Panels/GameOverWindow/Home", 6, 2, 0.001f, "MainMenu"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        store().setInt(keys::SavedQuest, c.savedBefore);
        shared::skipvalue = c.skipBefore;
        startLevel(c.quest);
        if (c.lost) {
            qm->GameOver();
            seconds(3.1);
        } else {
            pressKey("l");
            seconds(4.1);
        }
        const bool skip = std::string(c.button) == "Panels/SkipWindow/Skip";
        // The skip is a rewarded film: a parent turned the films off here, so it is
        // granted on the next frame.
        store().setInt(keys::Adverts, skip ? 0 : 1);
        click(c.button);
        if (skip) step(1);
        EXPECT_EQ(store().getInt(keys::Quest), c.questAfter);
        EXPECT_EQ(store().getInt(keys::SavedQuest), c.savedAfter);
        EXPECT_EQ(shared::skipvalue, 0);
        EXPECT_EQ(timeScale(), c.timeScaleAfter);
        step(1);
        EXPECT_EQ(sceneName(), c.scene);
    }
}

TEST_F(OutcomeTest, AWonLevelStoresItsProgressOnceWhicheverButtonsArePressed) {
    // Home and then Next before the menu opens, as a quick double tap would: the
    // second button leaves without counting the level again.
    store().setInt(keys::SavedQuest, 0);
    startLevel(0);
    pressKey("l");
    seconds(4.1);
    qm->HomeSuccess();
    qm->hideSuccessStartNext();
    EXPECT_EQ(store().getInt(keys::Quest), 1);
    EXPECT_EQ(store().getInt(keys::SavedQuest), 1);
    step(1);
}

TEST_F(OutcomeTest, NextShowsTheFinishedQuestsAdvertisement) {
    struct AdCase {
        int quest;
        int videos, interstitials, second;
    };
    const AdCase cases[] = {{0, 1, 0, 0}, {1, 0, 1, 0}, {4, 0, 0, 1}, {8, 1, 0, 0}, {9, 0, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE("quest " + std::to_string(c.quest));
        startLevel(c.quest);
        const int interstitialsBefore = banner->interstitials;  // Startok and friends ask too
        pressKey("l");
        seconds(4.1);
        qm->hideSuccessStartNext();
        EXPECT_EQ(video->videos, c.videos);
        EXPECT_EQ(banner->interstitials - interstitialsBefore, c.interstitials);
        EXPECT_EQ(ads->second, c.second);
        step(1);  // the level map opens
    }
}

// ---- one decision per level -------------------------------------------------------------------

TEST_F(OutcomeTest, AWonLevelIgnoresALaterGameOver) {
    startLevel(3);
    qm->targetKilled(engine->activeScene()->createObject("Success"));
    step(1);
    seconds(1);  // the wrong door inside the 4 s before the panel
    LogCapture log;
    qm->GameOver();
    EXPECT_TRUE(log.contains("GameOver ignored: the level is already won"));
    EXPECT_FALSE(log.contains("Gameover"));
    seconds(5);
    EXPECT_TRUE(shown("Panels/SuccessBox"));
    EXPECT_FALSE(shown("Panels/GameOverWindow"));
    EXPECT_EQ(shared::skipvalue, 0);
}

TEST_F(OutcomeTest, ALostLevelIsNotWonByLaterReportsOrByKeyL) {
    startLevel(1);
    qm->GameOver();  // a wrong jar
    LogCapture log;
    qm->targetKilled(engine->activeScene()->createObject("Success"));  // then the right ones
    step(2);
    pressKey("l");
    EXPECT_EQ(log.count("the level is already lost: its completed targets do not win it"), 1u);
    EXPECT_EQ(qm->outcome(), QuestManager::Outcome::Lost);
    seconds(5);
    EXPECT_FALSE(shown("Panels/SuccessBox"));
    EXPECT_TRUE(shown("Panels/GameOverWindow"));
}

TEST_F(OutcomeTest, ALostLevelSaysOncePerSetUpThatLateSuccessesDoNotCount) {
    startLevel(1);
    qm->GameOver();
    LogCapture log;
    qm->targetKilled(engine->activeScene()->createObject("Success"));
    step(2);
    qm->questSuccessfull();  // a script reporting success after the loss, twice
    qm->questSuccessfull();
    const std::string line = "the level is already lost: its completed targets do not win it";
    EXPECT_EQ(log.count(line), 1u);
    EXPECT_EQ(qm->outcome(), QuestManager::Outcome::Lost);
    startLevel(1);  // a new set-up may say it again
    qm->GameOver();
    qm->questSuccessfull();
    EXPECT_EQ(log.count(line), 2u);
}

TEST_F(OutcomeTest, SkipOpensTheLevelMapAtNormalSpeed) {
    shared::skipvalue = 1;
    startLevel(4);
    qm->GameOver();
    seconds(3.1);
    ASSERT_EQ(timeScale(), 0.001f);
    controller()->getComponent<watchvideo>()->ifVideoWatched();
    EXPECT_EQ(timeScale(), 1.0f);
    step(1);
    EXPECT_EQ(sceneName(), "CrazyLevelScene");
}

TEST_F(OutcomeTest, ReviveBringsTheCharacterBackAndLeavesTheWorldSlowed) {
    startLevel(0);
    auto* status = at("Pupil")->getComponent<CharacterStatus>();
    status->health = 0;
    qm->GameOver();
    seconds(3.1);
    qm->Revive();
    EXPECT_EQ(status->health, status->maxHealth);
    EXPECT_FALSE(shown("Panels/GameOverWindow"));
    EXPECT_EQ(timeScale(), 0.001f);
}

TEST_F(OutcomeTest, SkippingTheLastPossibleLevelKeepsItsNumber) {
    shared::skipvalue = 1;
    LogCapture log;
    startLevel(INT_MAX);
    EXPECT_TRUE(log.contains("No further quests are added !"));
    qm->GameOver();
    seconds(3.1);
    store().setInt(keys::Adverts, 0);  // the skip's film is granted at once (next frame)
    click("Panels/SkipWindow/Skip");
    step(1);
    EXPECT_EQ(store().getInt(keys::Quest), INT_MAX);
    EXPECT_EQ(store().getInt(keys::SavedQuest), INT_MAX);
}

TEST_F(OutcomeTest, ScoreComesFromTheStoreAndIsNeverWrittenBack) {
    store().setInt(keys::TotalScore, 450);
    startLevel(0);
    EXPECT_EQ(textOf("HUD/Scorebar/Score"), "450");
    qm->UpdateScore(25);
    EXPECT_EQ(textOf("HUD/Scorebar/Score"), "475");
    EXPECT_EQ(qm->ScorePoints, 475);
    EXPECT_EQ(store().getInt(keys::TotalScore), 450);
}

}  // namespace
}  // namespace bb::test
