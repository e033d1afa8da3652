// Arrows, pointers, facing markers, minimap marks, the story trigger, the collection
// quest, the side-quest notifier and the quest giver's window.
#include <cmath>

#include "core/keys.h"
#include "core/shared_values.h"
#include "levelplay/CollectionQuest.h"
#include "levelplay/FreeQuests.h"
#include "levelplay/MinimapMark.h"
#include "levelplay/Pointer.h"
#include "levelplay/PointsAndDestinations.h"
#include "levelplay/QuestManager.h"
#include "levelplay/QuestTriggerNewC.h"
#include "levelplay/Target.h"
#include "levelplay/arrow.h"
#include "platform/physics/colliders.h"
#include "platform/settings.h"
#include "platform/time.h"
#include "ui/ui_fixture.h"

namespace bb::test {
namespace {

// Small hand-built scenes check level markers and quest scripts one component at a time. Each test
// creates objects, sets the fields the component reads, steps the engine and reads the result back
// from transforms, logs, settings or the active scene. What a component needs at its start must
// therefore be set before the first step. The story trigger tests reuse the same scene helper but
// open a fresh scene per case, while the quest giver tests run on the UI fixture, because its
// window is worked by keys and taps.
class MarkerTest : public EngineTest {
protected:
    MarkerTest() {
        scene = &engine->newScene("Level");
        // The story trigger test ends in this scene for quest 12, so a scene of that name must
        // exist to be loaded.
        writeScene(scenes::Loading, R"({"objects": []})");
    }
    GameObject* make(const std::string& name, GameObject* parent = nullptr) { return scene->createObject(name, parent); }
    // The angle between the transform's forward axis (either way along it) and the way to p.
    static float angleTo(const Transform& from, Vec3 p) {
        Vec3 dir = glm::normalize(p - from.position());
        Vec3 fwd = glm::normalize(from.rotation() * Vec3{0, 0, 1});
        // The absolute value folds both directions together, so a marker facing exactly away also
        // measures 0. The cap at 1 matters because rounding can push the dot product slightly
        // above it, and acos would then return NaN. The point must differ from the transform's own
        // position, or there is no direction to normalize.
        return std::acos(std::fmin(1.0f, std::fabs(glm::dot(dir, fwd))));
    }
    // Objects are created in whichever scene this points to, so a test that opens another one must
    // reassign it before calling make.
    Scene* scene;
};

TEST_F(MarkerTest, ArrowAndFacingMarkerTurnTowardsWhatTheyFollow) {
    GameObject* goal = make("Goal");
    goal->transform().setPosition({10, 0, 5});
    auto* a = make("Arrow")->addComponent<arrow>();
    a->destination = goal;
    GameObject* hidden = make("Hidden");
    // Despite its name this object stays active: it is the earlier candidate that the marker must
    // pass over for the pupil. The one made after the pupil is switched off, so being last is not
    // enough either.
    hidden->setTag("Player");
    GameObject* pupil = make("Pupil");
    pupil->setTag("Player");
    pupil->transform().setPosition({-4, 0, 7});
    GameObject* later = make("Later");
    later->setTag("Player");
    later->setActive(false);
    auto* marker = make("Marker")->addComponent<Target>();
    marker->transform().setPosition({0, 2, 0});
    step(2);
    EXPECT_EQ(a->target.get(), &goal->transform());
    EXPECT_LT(angleTo(a->transform(), goal->transform().position()), 1e-3f);
    EXPECT_EQ(marker->player.get(), pupil);  // the last active one
    pupil->transform().setPosition({3, 0, -8});
    step(1);
    EXPECT_LT(angleTo(marker->transform(), pupil->transform().position()), 1e-3f);
    // The explicit target has to win over the destination assigned earlier; if the arrow went back
    // to the goal, the next angle check would fail.
    a->setTarget(&pupil->transform());
    step(1);
    EXPECT_LT(angleTo(a->transform(), pupil->transform().position()), 1e-3f);
}

TEST_F(MarkerTest, PointerWithTwoPlacesNeverSettlesAndWithOneStaysStill) {
    auto* moving = make("Moving")->addComponent<Pointer>();
    moving->initPosition = {0, 0, 0};
    moving->finalPosition = {0, 1, 0};
    auto* still = make("Still")->addComponent<Pointer>();
    still->initPosition = still->finalPosition = {0, 3, 0};
    still->transform().setLocalPosition({0, 3, 0});
    // The first frame runs before the height is sampled, so start-up placement is not counted as
    // movement.
    step(1);
    float lastY = moving->transform().localPosition().y;
    int reversals = 0;
    float lastDir = 0;
    for (int i = 0; i < 300; ++i) {  // 5 s
        step(1);
        const float y = moving->transform().localPosition().y;
        const float dir = y - lastY;
        // Frames without movement are skipped and keep the last direction, so a short rest at a
        // turning point neither hides a reversal nor adds one.
        if (dir != 0 && lastDir != 0 && (dir > 0) != (lastDir > 0)) ++reversals;
        if (dir != 0) lastDir = dir;
        lastY = y;
        EXPECT_EQ(still->transform().localPosition(), (Vec3{0, 3, 0}));
    }
    // Five seconds at one turn per half second gives about 10 reversals; asking for 8 leaves room
    // for where the first and last turns fall.
    EXPECT_GE(reversals, 8);  // one every half second
    EXPECT_GT(lastY, 0.0f);
    EXPECT_LT(lastY, 1.0f);
}

TEST_F(MarkerTest, MinimapMarkFollowsAtItsOwnHeightAndAsksForATarget) {
    LogCapture log;
    auto* none = make("NoTarget")->addComponent<MinimapMark>();
    GameObject* pupil = make("Pupil");
    auto* mark = make("Mark")->addComponent<MinimapMark>();
    mark->target = pupil;
    mark->transform().setPosition({0, 40, 0});
    step(1);
    // Only the mark without a target may complain; the other got its target before the first step,
    // so a count of 2 would mean it was warned about too.
    EXPECT_EQ(log.count("Please give a target to minimap mark script"), 1u);
    pupil->transform().setPosition({7, 1, -3});
    step(1);
    // x and z come from the pupil while the height of 40 stays, although the pupil itself stands
    // at 1.
    EXPECT_EQ(mark->transform().position(), (Vec3{7, 40, -3}));
    (void)none;
}

class StoryTriggerTest : public MarkerTest {
protected:
    // Sets up one case in the current scene. The quest is stored before the first step, so it is
    // there when the components start, and the manager's field is set again afterwards so that the
    // trigger sees exactly this number.
    void build(int quest) {
        GameObject* ctl = make("Controller");
        qm = ctl->addComponent<QuestManager>();
        story = ctl->addComponent<PointsAndDestinations>();
        pupil = make("Pupil");
        qm->players = {pupil};
        engine->settings().setInt(keys::Quest, quest);
        step(1);
        qm->questId = quest;
    }
    QuestManager* qm = nullptr;
    PointsAndDestinations* story = nullptr;
    GameObject* pupil = nullptr;
};

TEST_F(StoryTriggerTest, EnteringATriggerRemovesTheCharacterAndOnlyQuestTwelveMovesOn) {
    for (int quest : {12, 3}) {
        SCOPED_TRACE("quest " + std::to_string(quest));
        // The quest 12 case leaves the Loading scene active, so the next case needs a new level
        // and an empty stored scene name; otherwise "CutScene" from the first case would still be
        // there.
        scene = &engine->newScene("Level");
        engine->settings().setText(keys::Scene, "");
        build(quest);
        // The reference turns false once the object is destroyed, which a raw pointer could not
        // show.
        Ref<GameObject> character(pupil);
        story->Action();
        EXPECT_EQ(story->questId, quest);
        EXPECT_EQ(story->player.get(), pupil);
        // The two waits bracket the one-second delay: the character is still there at 0.9 s and
        // gone by 1.1 s.
        seconds(0.9);
        EXPECT_TRUE(character);
        seconds(0.2);
        EXPECT_FALSE(character);
        step(1);
        if (quest == 12) {
            EXPECT_EQ(engine->settings().getInt(keys::Quest), 13);
            EXPECT_EQ(engine->settings().getText(keys::Scene), "CutScene");
            EXPECT_EQ(engine->activeScene()->name(), "Loading");
        } else {
            EXPECT_EQ(engine->settings().getInt(keys::Quest), quest);
            EXPECT_EQ(engine->settings().getText(keys::Scene), "");
            EXPECT_EQ(engine->activeScene()->name(), "Level");
        }
    }
}

TEST_F(MarkerTest, CollectionQuestPlacesOneItemAtATimeAndStopsAfterTheLastPlace) {
    GameObject* ctl = make("Controller");
    auto* qm = ctl->addComponent<QuestManager>();
    auto* quest = ctl->addComponent<CollectionQuest>();
    GameObject* arrowObject = make("Arrow");
    auto* pointer = arrowObject->addComponent<arrow>();
    qm->arrow = {arrowObject};
    GameObject* templ = make("Meat");
    templ->setActive(false);
    quest->Meat = templ;
    for (int i = 0; i < 2; ++i) {
        GameObject* place = make("Place" + std::to_string(i));
        place->transform().setPosition({static_cast<float>(5 * (i + 1)), 0, 1});
        quest->positions.push_back(place);
    }
    GameObject* standing = make("Meat");  // the one in the zone from the start
    step(1);
    // Counts only root objects with the clone's name, so neither the template nor the item
    // standing from the start, both called "Meat", is included.
    auto items = [&] {
        std::vector<GameObject*> out;
        for (GameObject* g : scene->roots())
            if (g->name() == "Meat(Clone)") out.push_back(g);
        return out;
    };
    // Touching an item removes it and places the next one. The step afterwards lets the removal
    // take effect before the items are counted; this first touch fills place 0, at x = 5.
    quest->gotOne(standing);
    step(1);
    ASSERT_EQ(items().size(), 1u);
    EXPECT_EQ(items()[0]->transform().position(), (Vec3{5, 0, 1}));
    EXPECT_EQ(pointer->target.get(), &quest->positions[0]->transform());
    quest->gotOne(items()[0]);
    step(1);
    ASSERT_EQ(items().size(), 1u);
    EXPECT_EQ(items()[0]->transform().position(), (Vec3{10, 0, 1}));
    EXPECT_EQ(quest->counter, 2);
    // After the last place: the touched item goes, nothing new comes.
    quest->gotOne(items()[0]);
    step(1);
    EXPECT_TRUE(items().empty());
    EXPECT_EQ(quest->counter, 2);
}

TEST_F(MarkerTest, CollectionQuestStartPlacesTheFirstItemAfterASecond) {
    GameObject* ctl = make("Controller");
    ctl->addComponent<QuestManager>();
    auto* quest = ctl->addComponent<CollectionQuest>();
    quest->Meat = make("Meat");
    quest->positions = {make("Place0")};
    // A leftover count of 7 makes the restart visible: it is untouched at 0.9 s and reads 1 by 1.1
    // s, meaning counting began again and the first item was placed. Carrying on from 7 would
    // point past the single place.
    quest->counter = 7;
    step(1);
    quest->StartQuest();
    seconds(0.9);
    EXPECT_EQ(quest->counter, 7);
    seconds(0.2);
    EXPECT_EQ(quest->counter, 1);
}

TEST_F(MarkerTest, SideNotifierShowsOnlyTheSleepHint) {
    auto* free = make("Free")->addComponent<FreeQuests>();
    free->sideNotifier = make("Side")->addComponent<Image>();
    Text* text = make("Text", &free->sideNotifier->gameObject())->addComponent<Text>();
    step(1);
    // Quest 3 must leave the text empty; it goes first because the hint from quest 4 would
    // otherwise already be showing.
    free->StartFreeQuest(3);
    EXPECT_EQ(text->text, "");
    free->StartFreeQuest(4);
    EXPECT_EQ(text->text, "Go Sleep to get Baby Wolf");
}

// ---- the quest giver ------------------------------------------------------------------------

class QuestGiverTest : public UiTest {
protected:
    QuestGiverTest() {
        giver = scene->createObject("Giver")->addComponent<QuestTriggerNewC>();
        pupil = scene->createObject("Pupil");
        pupil->setTag("Player");
        frame(1);
    }
    // One frame sees the key down and the next sees it released, so a second press of the same key
    // counts as a new one.
    void press(const char* key) {
        engine->input().injectKey(key, true);
        frame();
        engine->input().injectKey(key, false);
        frame();
    }
    float timeScale() { return engine->time().timeScale(); }
    QuestTriggerNewC* giver;
    GameObject* pupil;
};

TEST_F(QuestGiverTest, KeyEOpensTheWindowOnlyNearAndItsPagesCloseAsTheyShould) {
    const float h = window.y;
    // With no player assigned and the enter flag not set, the key must do nothing.
    press("e");
    EXPECT_FALSE(giver->showWindow);
    giver->player = pupil;
    giver->enter = true;
    press("e");
    EXPECT_TRUE(giver->showWindow);
    EXPECT_EQ(timeScale(), 0.0f);
    // "No" closes the window and lets time run.
    tap({440, h - 85});
    EXPECT_FALSE(giver->showWindow);
    EXPECT_EQ(timeScale(), 1.0f);
    // "Yes" turns to the quest page, whose "Ok" closes it.
    giver->questDescription = "old";
    press("e");
    tap({240, h - 85});
    EXPECT_TRUE(giver->showQuest);
    EXPECT_EQ(giver->questDescription, "");
    // "Yes" only changes the page: the window stays open until "Ok" closes both flags and time
    // runs again.
    EXPECT_TRUE(giver->showWindow);
    tap({340, h - 85});
    EXPECT_FALSE(giver->showWindow);
    EXPECT_FALSE(giver->showQuest);
    EXPECT_EQ(timeScale(), 1.0f);
}

TEST_F(QuestGiverTest, KeyUShowsTheSuccessPageAnywhere) {
    const float h = window.y;
    giver->player = pupil;
    // The enter flag is never set here, unlike for key E, so this page opens without the pupil
    // being near.
    press("u");
    EXPECT_TRUE(giver->showWindow);
    EXPECT_TRUE(giver->showSuccess);
    EXPECT_EQ(giver->questDescription, "Congratz you won\nwithout any hussle !");
    EXPECT_EQ(timeScale(), 0.0f);
    tap({240, h - 85});  // no "Yes" on this page
    EXPECT_TRUE(giver->showWindow);
    tap({340, h - 85});
    EXPECT_FALSE(giver->showWindow);
    EXPECT_FALSE(giver->showSuccess);
    EXPECT_EQ(timeScale(), 1.0f);
}

TEST_F(QuestGiverTest, TheWindowIsDrawnAtItsRectanglesOnlyForAPlayer) {
    const float h = window.y;
    // The flag is set directly, without a key press, so that drawing is tested apart from opening.
    giver->showWindow = true;
    frame();
    EXPECT_FALSE(ui->isPointerOverUi(toInput({300, h - 150})));  // no player yet: nothing drawn
    giver->player = pupil;
    frame();
    // The four probes pin the side edges to within 10 units: the left one lies between x = 75 and
    // 85, the right one between 690 and 700.
    EXPECT_TRUE(ui->isPointerOverUi(toInput({85, h - 250})));
    EXPECT_TRUE(ui->isPointerOverUi(toInput({690, h - 40})));
    EXPECT_FALSE(ui->isPointerOverUi(toInput({75, h - 150})));
    EXPECT_FALSE(ui->isPointerOverUi(toInput({700, h - 150})));
}

TEST_F(QuestGiverTest, QuestChainMovesOnPastFinishedQuestsAndStopsAtTheLastClient) {
    auto client = [&](int quest, int finish) {
        GameObject* g = scene->createObject("Client" + std::to_string(quest));
        auto* c = g->addComponent<QuestClient>();
        c->quest = quest;
        c->finishProgress = finish;
        return Ref<GameObject>(g);
    };
    giver->questClients = {client(0, 1), client(1, 2), client(2, 0)};
    giver->player = pupil;
    auto* log = pupil->addComponent<QuestLog>();
    // Quest 0 is already far enough along at 10, while quest 1 is one short, so the first check
    // must pass the former and stop at the latter.
    log->progress = {10, 10, 99};
    giver->CheckQuestSequence();
    EXPECT_EQ(giver->questStep, 1);  // quest 1 needs 11
    log->progress[1] = 11;
    giver->CheckQuestSequence();
    EXPECT_EQ(giver->questStep, 2);  // the last client, however far its quest is
    // Repeating the check at the end of the chain must not step beyond the three clients, even
    // with the last quest's progress at 99.
    giver->CheckQuestSequence();
    EXPECT_EQ(giver->questStep, 2);
}

}  // namespace
}  // namespace bb::test
