// Class selection and the character showroom: unlock rules, dialogs and visits.
#include <gtest/gtest.h>

#include "frontend/ClassSelection.h"
#include "frontend/gameplay.h"
#include "frontend/frontend_fixture.h"

namespace bb::test {
namespace {

// Opens the class selection screen and the showroom from small JSON scenes, calls their handlers
// directly, then checks which objects are shown and what the store holds. Starting points and
// flags go into store() before visit(), so that the screen opens on them, and a later visit()
// finds what an earlier one stored. Numbers are shifted by one in the stored arrays: Class[0]
// belongs to class 1 and Class[2] to class 3, while Car[0] belongs to the character at index 1 of
// the showroom.
std::string classScene() {
    std::string locks, objects;
    for (int k = 1; k <= 8; ++k) {
        // The comma goes before each name but the first, since JSON allows none at the end; the
        // object entries below can carry a comma each because they follow "Score" in the scene.
        locks += std::string(k > 1 ? "," : "") + "\"Lock" + std::to_string(k) + "\"";
        objects += ", {\"name\": \"Lock" + std::to_string(k) + "\"}";
    }
    return R"({"objects": [{"name": "Classes", "components": [{"type": "ClassSelection", "fields": {
        "LockButton": [)" + locks + R"(], "LevelSelectionPanel": "Panel", "CanvasWatchvideo": "Video",
        "CanvasUnlock": "Pay", "ShowScore": "Score"}}]},
      {"name": "Panel"}, {"name": "Video"}, {"name": "Pay"},
      {"name": "Score", "components": [{"type": "Text"}]})" + objects + "]}";
}

class SelectionTest : public FrontendTest {
protected:
    // The pressed lock is a value of the run: each test starts a run of its own.
    SelectionTest() { ClassSelection::checkvalue = 0; }
    // Opens the scene anew on every call, so a pointer from an earlier visit() must not be used
    // after the next one.
    ClassSelection* visit() {
        open("Class Selection", classScene());
        return at("Classes")->getComponent<ClassSelection>();
    }
};

TEST_F(SelectionTest, FreshInstallOpensClassOneOnly) {
    visit();
    EXPECT_EQ(store().getInt(keys::Class[0]), 1);
    EXPECT_FALSE(shown("Lock1"));
    for (int k = 2; k <= 8; ++k) EXPECT_TRUE(shown("Lock" + std::to_string(k))) << k;
    EXPECT_FALSE(shown("Pay"));
    EXPECT_FALSE(shown("Video"));
}

// The comparison is strict: 300 points for class 3 give the video dialog and 301 give the pay
// dialog. The dialogs exclude each other, so each case checks both. Nothing is bought in the loop,
// which is why one case cannot unlock a class for the next.
TEST_F(SelectionTest, LockButtonOffersPayingOnlyAboveThePrice) {
    const struct {
        int score, cls;
        bool pay;
    } cases[] = {{300, 3, false}, {301, 3, true}, {450, 3, true}, {0, 1, false}, {900, 8, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.score) + " points, class " + std::to_string(c.cls));
        store().setInt(keys::TotalScore, c.score);
        ClassSelection* cs = visit();
        cs->CheckPanel(c.cls);
        EXPECT_EQ(shown("Pay"), c.pay);
        EXPECT_EQ(shown("Video"), !c.pay);
    }
}

// CheckPanel(3) comes first because UnlockScore() takes no number and works on the lock last
// pressed. Class 3 costs 300, so 450 - 300 leaves 150, and the same call must save the flag, hide
// the lock, close the dialog and refresh the score text.
TEST_F(SelectionTest, PayingForClassThreeWith450LeavesOneHundredFifty) {
    store().setInt(keys::TotalScore, 450);
    ClassSelection* cs = visit();
    cs->CheckPanel(3);
    cs->UnlockScore();
    EXPECT_EQ(store().getInt(keys::TotalScore), 150);
    EXPECT_EQ(store().getInt(keys::Class[2]), 1);
    EXPECT_FALSE(shown("Lock3"));
    EXPECT_FALSE(shown("Pay"));
    EXPECT_EQ(at("Score")->getComponent<Text>()->text, "150");
}

TEST_F(SelectionTest, ANumberOutsideOneToEightTakesNoPoints) {
    store().setInt(keys::TotalScore, 500);
    ClassSelection* cs = visit();
    // Covers the value just below the range, a negative one and the value just above it.
    // UnlockScore() follows each bad press to show that no earlier or leftover choice gets paid
    // for.
    for (int n : {0, -3, 9}) {
        cs->CheckPanel(n);
        cs->UnlockScore();
        cs->Unlock(n);
    }
    EXPECT_EQ(store().getInt(keys::TotalScore), 500);
    EXPECT_FALSE(shown("Pay"));
    EXPECT_FALSE(shown("Video"));
}

// Lock2 starts visible in the scene, so a flag that is neither 0 nor 1 must not hide it.
TEST_F(SelectionTest, AClassFlagOfTwoLeavesItsLockAsItWas) {
    store().setInt(keys::Class[1], 2);
    visit();
    EXPECT_TRUE(shown("Lock2")) << "the lock keeps the state the scene gave it";
}

TEST_F(SelectionTest, TwoVisitsInARowBothWorkAndOneCopyKeepsTheRun) {
    store().setInt(keys::TotalScore, 450);
    ClassSelection* first = visit();
    EXPECT_FALSE(first->isKeeper());
    // The component found in the scene is not the one behind instance: the keeper is a separate
    // copy, and its address is noted here to show later that the second visit did not replace it.
    ClassSelection* keeper = ClassSelection::instance.get();
    ASSERT_NE(keeper, nullptr);
    // The film was not watched: the scene reloads itself.
    first->ifVideoNotWatched();
    // Gives the requested reload frames to happen in; after it, `first` belongs to the scene that
    // was left, so the component is looked up again.
    step(2);
    ClassSelection* second = at("Classes")->getComponent<ClassSelection>();
    ASSERT_NE(second, nullptr) << "the second visit keeps its own copy";
    EXPECT_EQ(ClassSelection::instance.get(), keeper);
    second->CheckPanel(3);
    EXPECT_TRUE(shown("Pay")) << "the dialog of this visit opens";
    second->UnlockScore();
    EXPECT_FALSE(shown("Lock3"));
    EXPECT_EQ(store().getInt(keys::TotalScore), 150);
    // The keeper outlived a scene load, so it has to be destroyed by hand or it would still be
    // there for the next test.
    engine->destroy(&keeper->gameObject());
    step(1);
}

// The film must unlock the class that was chosen when watchVideo() was called. Lock 6 is pressed
// before the answer arrives, yet Class[4], which is class 5, becomes 1 and Class[5] stays 0.
TEST_F(SelectionTest, AWatchedFilmOpensTheClassAskedForWhenTheAdvertsAreOff) {
    store().setInt(keys::Adverts, 0);
    ClassSelection* cs = visit();
    cs->CheckPanel(5);
    cs->watchVideo();
    cs->CheckPanel(6);  // another lock pressed before the answer comes
    step(2);
    EXPECT_EQ(store().getInt(keys::Class[4]), 1);
    EXPECT_EQ(store().getInt(keys::Class[5]), 0);
    // The keeper may be absent here, hence the null check before it is destroyed.
    if (auto* k = ClassSelection::instance.get()) engine->destroy(&k->gameObject());
    step(1);
}

// ---- the showroom -------------------------------------------------------------------------

const char* kShowroom = R"({"objects": [
  {"name": "Show", "components": [{"type": "gameplay", "fields": {
    "bikes": ["B0", "B1", "B2", "B3"], "cam": "Cam", "pos1": "P1", "pos2": "P2", "pos3": "P3", "pos4": "P4",
    "prices": "Prices", "score": "Score", "carprice": "Price", "buycar": "BuyDialog", "maincanvas": "Main",
    "notEnoughscr": "NotEnough", "notavail": "NotAvail", "buy": "Buy", "play": "Play",
    "HealthFiller": "H", "SpeedFiller": "S", "AttackFiller": "A", "DefenceFiller": "D",
    "Lock": "Lock", "PlayerLevel": "Hint"}}]},
  {"name": "Cam", "position": %CAM%}, {"name": "P1", "position": [0, 0, 0]}, {"name": "P2", "position": [4, 0, 0]},
  {"name": "P3", "position": [8, 0, 0]}, {"name": "P4", "position": [12, 0, 0]},
  {"name": "B0"}, {"name": "B1"}, {"name": "B2"}, {"name": "B3"},
  {"name": "Prices"}, {"name": "Score", "components": [{"type": "Text"}]}, {"name": "Price", "components": [{"type": "Text"}]},
  {"name": "BuyDialog"}, {"name": "Main"}, {"name": "NotEnough"}, {"name": "NotAvail"}, {"name": "Buy"}, {"name": "Play"},
  {"name": "H", "components": [{"type": "Image"}]}, {"name": "S", "components": [{"type": "Image"}]},
  {"name": "A", "components": [{"type": "Image"}]}, {"name": "D", "components": [{"type": "Image"}]},
  {"name": "Lock"}, {"name": "Hint", "components": [{"type": "Text"}]}]})";

class ShowroomTest : public FrontendTest {
protected:
    // `cam` is put into the JSON as it stands, so it must be a complete array such as "[4, 0, 0]".
    gameplay* visit(const char* cam = "[0, 0, -4]") {
        std::string s = kShowroom;
        // The 5 is the length of the marker %CAM% and has to change with it. If the marker were
        // gone from the scene, find() would return npos and replace() would throw.
        s.replace(s.find("%CAM%"), 5, cam);
        open("Showroom", s);
        return at("Show")->getComponent<gameplay>();
    }
};

// The points needed to open the dialog and the price taken are two different numbers. With 1800
// the price of 1500 is covered but the dialog stays shut; with 2000 it opens and the purchase
// leaves 500. The failing case runs first and buys nothing, so the second still starts with the
// character unsold.
TEST_F(ShowroomTest, IndexOneNeedsTwoThousandToOpenTheBuyDialogAndCostsFifteenHundred) {
    const struct {
        int points;
        bool buyDialog;
    } cases[] = {{1800, false}, {2000, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.points);
        store().setInt(keys::TotalScore, c.points);
        gameplay* g = visit();
        g->nextteam();
        EXPECT_EQ(at("Price")->getComponent<Text>()->text, "1,500");
        g->bikeselect();
        EXPECT_EQ(shown("BuyDialog"), c.buyDialog);
        EXPECT_EQ(shown("NotEnough"), !c.buyDialog);
        EXPECT_FALSE(shown("Main"));
        if (c.buyDialog) {
            g->BUYCAR();
            EXPECT_EQ(store().getInt(keys::TotalScore), 500);
            EXPECT_EQ(store().getInt(keys::Car[0]), 1);
            EXPECT_TRUE(shown("Play"));
            EXPECT_TRUE(shown("Main"));
            // Stepping away and back makes the screen work out the lock again for index 1, which
            // shows that the purchase is known without a new visit.
            g->nextteam();
            g->backteam();
            EXPECT_FALSE(shown("Lock")) << "bought in this visit: shown as owned on the way back";
        }
    }
}

TEST_F(ShowroomTest, BrowsingStopsAtBothEndsAndLogsOnlyStepsForward) {
    gameplay* g = visit();
    // Starts after visit(), so only lines logged while browsing are counted.
    LogCapture log;
    // Five steps over four characters: the last two must neither move the index past 3 nor log a
    // line.
    for (int i = 0; i < 5; ++i) g->nextteam();
    EXPECT_EQ(shared::count, 3);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Count : 1", "Count : 2", "Count : 3"}));
    EXPECT_FLOAT_EQ(at("H")->getComponent<Image>()->fillAmount, 1.0f) << "index 3 keeps index 2's bars";
    for (int i = 0; i < 5; ++i) g->backteam();
    EXPECT_EQ(shared::count, 0);
    EXPECT_EQ(log.lines().size(), 3u);
    EXPECT_FLOAT_EQ(at("H")->getComponent<Image>()->fillAmount, 0.6f);
}

// Index 2 is stored in Car[1] and index 3 in Car[2]. The first half checks that a bought flag
// survives a film that was not finished; the second checks that an unbought character stays at 0
// in the store although Play appears.
TEST_F(ShowroomTest, AnUnwatchedFilmNeverTakesBackABoughtCharacter) {
    store().setInt(keys::Car[1], 1);
    gameplay* g = visit();
    g->nextteam();
    g->nextteam();
    g->ifVideoNotWatched();
    EXPECT_EQ(store().getInt(keys::Car[1]), 1);
    store().setInt(keys::Car[2], 0);
    g->nextteam();
    g->ifVideoNotWatched();
    EXPECT_EQ(store().getInt(keys::Car[2]), 0);
    EXPECT_TRUE(shown("Play")) << "playable in this visit all the same";
}

TEST_F(ShowroomTest, AFilmWatchedToTheEndOpensTheCharacterWithoutItsPriceStrip) {
    store().setInt(keys::TotalScore, 100);
    gameplay* g = visit();
    g->nextteam();
    // Prices must be visible beforehand, or its being hidden at the end would prove nothing.
    ASSERT_TRUE(shown("Prices"));
    g->bikeselect();
    ASSERT_TRUE(shown("NotEnough"));
    g->ifVideoWatched();
    EXPECT_EQ(store().getInt(keys::Car[0]), 1);
    EXPECT_TRUE(shown("Play"));
    EXPECT_FALSE(shown("Buy"));
    EXPECT_FALSE(shown("Lock"));
    EXPECT_FALSE(shown("Prices"));
    EXPECT_EQ(store().getInt(keys::TotalScore), 100) << "a film takes no points";
}

// The camera starts exactly on P2 while index 0 belongs to P1. A single step must cover all 4
// units, so a gradual glide would fail here.
TEST_F(ShowroomTest, ACameraStartingOnItsSecondSpotGoesStraightToTheFirst) {
    visit("[4, 0, 0]");
    step(1);
    EXPECT_NEAR(at("Cam")->transform().position().x, 0.0f, 1e-5);
}

TEST_F(ShowroomTest, OpeningTheShowroomMakesTheNextMenuVisitSkipTheVideo) {
    // Set to true first, so that the false read afterwards can only come from the visit.
    shared::firstLaunch = true;
    visit();
    EXPECT_FALSE(shared::firstLaunch);
}

}  // namespace
}  // namespace bb::test
