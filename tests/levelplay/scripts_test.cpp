// The small level scripts, each in a scene built for it.
#include "activities/Exercise.h"
#include "cutscenes/BikeCutscene.h"
#include "frontend/CLProgress.h"
#include "levelplay/ControllsOff.h"
#include "levelplay/EnableDisableObjects.h"
#include "levelplay/OffObjects.h"
#include "levelplay/QuestManager.h"
#include "levelplay/QuestProgress.h"
#include "levelplay/VehicleSuccess.h"
#include "combat/FlameThrough.h"
#include "core/keys.h"
#include "levelplay/HealthBarFill.h"
#include "levelplay/HomePopUp.h"
#include "levelplay/NewHealthBarC.h"
#include "platform/camera/minimap.h"
#include "platform/kit/character_status.h"
#include "platform/kit/companion_ai.h"
#include "platform/physics/colliders.h"
#include "platform/ui/widgets.h"
#include "platform/settings.h"
#include "support/engine_fixture.h"

namespace bb::test {
namespace {

// Missed is overridden to count only, so the base class's handling of a miss does not run and the
// test sees just how often it was called.
struct SpyExercise : Exercise {
    int misses = 0;
    void Missed() override { ++misses; }
};

class SmallScriptTest : public EngineTest {
protected:
    // The engine hands the scene out by reference and the fixture only keeps its address, so
    // nothing here deletes it.
    SmallScriptTest() { scene = &engine->newScene("Level"); }
    GameObject* make(const std::string& name, GameObject* parent = nullptr) { return scene->createObject(name, parent); }
    Scene* scene;
};

// Two calls one second apart must give two misses, although the button is inactive and its script
// disabled before the second one falls due.
TEST_F(SmallScriptTest, EachStartedMissIsReportedEvenAfterTheFirstHidTheButton) {
    GameObject* ctl = make("Controller");
    ctl->addComponent<QuestManager>();
    auto* exercise = ctl->addComponent<SpyExercise>();
    GameObject* button = make("MoveButton");
    auto* off = button->addComponent<OffObjects>();
    step(1);
    off->OffObject();
    seconds(1);
    off->OffObject();
    // Now 3.05 s have passed since the first call but only 2.05 s since the second, so exactly one
    // miss is due. The last wait brings the second call to 3.05 s as well.
    seconds(2.05);
    EXPECT_EQ(exercise->misses, 1);
    EXPECT_FALSE(button->activeSelf());
    EXPECT_FALSE(off->enabled());
    seconds(1);
    EXPECT_EQ(exercise->misses, 2);
}

class CelebrationCameraTest : public SmallScriptTest {
protected:
    // The base constructor has already made the scene. Only entry 3 is active, so a search that
    // stopped after three entries would find no character.
    CelebrationCameraTest() {
        ctl = make("Controller");
        qm = ctl->addComponent<QuestManager>();
        for (int i = 0; i < 4; ++i) {
            pupils[i] = make("Pupil" + std::to_string(i));
            pupils[i]->setActive(i == 3);
        }
    }
    // The camera is not part of the common set-up, because one test needs a character that has no
    // "RotCam" for its first frames.
    GameObject* addRotCam(GameObject* p) {
        GameObject* cam = make("RotCam", p);
        cam->transform().setLocalPosition({0, 1, -3});
        return cam;
    }
    GameObject* ctl;
    QuestManager* qm;
    GameObject* pupils[4];
};

// The search for the camera is repeated over frames: startFollow stays true while "RotCam" is
// missing and drops once it is found. Ending the celebration hides the camera and leaves cp->time
// equal to the quest manager's time.
TEST_F(CelebrationCameraTest, FollowsTheLastActiveCharacterAndWaitsForItsCamera) {
    GameObject* host = make("Celebration");
    auto* cp = host->addComponent<QuestProgress>();
    cp->questPrefab = ctl;
    cp->playerList = {pupils[0], pupils[1], pupils[2], pupils[3]};
    step(2);
    qm->celebrate = true;
    step(2);  // no "RotCam" under the character yet: nothing to move, nothing breaks
    EXPECT_TRUE(cp->startFollow);
    GameObject* cam = addRotCam(pupils[3]);
    step(1);
    EXPECT_EQ(cp->player.get(), pupils[3]);  // character 3 counts: every entry is looked at
    EXPECT_EQ(cp->RotCam.get(), cam);
    EXPECT_FALSE(cp->startFollow);
    // The start value is read only after the frame that found the camera, so a move made in that
    // frame does not count. One second then takes z from about -3 to about -5.
    const float z = cam->transform().localPosition().z;
    seconds(1);
    EXPECT_TRUE(cam->activeSelf());
    EXPECT_NEAR(cam->transform().localPosition().z, z - 2.0f, 0.1f);  // backwards at 2 units a second
    qm->celebrate = false;
    step(1);
    EXPECT_FALSE(cam->activeSelf());
    EXPECT_DOUBLE_EQ(cp->time, qm->time);
}

TEST_F(CelebrationCameraTest, TimeDeathOrbitsTheCameraAroundTheCharacter) {
    GameObject* cam = addRotCam(pupils[3]);
    GameObject* host = make("Celebration");
    auto* cp = host->addComponent<QuestProgress>();
    cp->questPrefab = ctl;
    cp->playerList = {pupils[3]};
    step(1);
    // Both flags are set between two frames, so the script sees them together and orbits instead
    // of backing away.
    qm->timeDeath = true;
    qm->celebrate = true;
    const Vec3 before = cam->transform().position();
    seconds(0.9);  // 90 degrees at 100 a second
    const Vec3 after = cam->transform().position();
    const Vec3 centre = pupils[3]->transform().position();
    Vec2 a{before.x - centre.x, before.z - centre.z}, b{after.x - centre.x, after.z - centre.z};
    // Only x and z enter the angle, and normalizing removes the distance to the character. acos
    // gives 0 to 180 degrees without a sign, so the direction of the orbit is not checked. The
    // limit of 60 leaves 30 degrees of slack below the nominal 90.
    const float turned = std::acos(glm::dot(glm::normalize(a), glm::normalize(b))) * kRad2Deg;
    EXPECT_GT(turned, 60.0f);
}

// Exactly one of the two cameras is active in either state. The character's camera is created
// active, so the first two frames must also hide it.
TEST_F(CelebrationCameraTest, VehicleCameraSwapsWithTheMainCameraWhileCelebrating) {
    GameObject* cam = addRotCam(pupils[3]);
    GameObject* main = make("MainCam");
    GameObject* host = make("VehicleCelebration");
    auto* vs = host->addComponent<VehicleSuccess>();
    vs->questPrefab = ctl;
    vs->MainCam = main;
    vs->playerList = {pupils[0], pupils[3]};
    step(2);
    EXPECT_TRUE(main->activeSelf());
    EXPECT_FALSE(cam->activeSelf());
    qm->celebrate = true;
    step(1);
    EXPECT_FALSE(main->activeSelf());
    EXPECT_TRUE(cam->activeSelf());
}

TEST_F(SmallScriptTest, EnableDisableShowsThenHides) {
    GameObject* a = make("A");
    GameObject* b = make("B");
    a->setActive(false);
    auto* sw = make("Switch")->addComponent<EnableDisableObjects>();
    sw->EnableObjects = {a, b};
    // Object b is in both lists, so its final state reveals the order: enabling runs first and
    // disabling second. The other way round would leave b shown.
    sw->DisableObjects = {b};
    sw->Execute();
    EXPECT_TRUE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());  // hidden last
}

TEST_F(SmallScriptTest, ControlsStayHiddenOnceTheRideBegins) {
    GameObject* player = make("Player");
    auto* ride = player->addComponent<BikeCutscene>();
    GameObject* joystick = make("Joystick");
    auto* sw = make("Switch")->addComponent<ControllsOff>();
    sw->Player = player;
    sw->Joystick = joystick;
    step(2);
    EXPECT_TRUE(joystick->activeSelf());
    // The flag sits on the BikeCutscene of the object given as Player. Two frames with it unset
    // left the joystick alone, and a single frame after the change is enough to hide it.
    ride->controlsoff = true;
    step(1);
    EXPECT_FALSE(joystick->activeSelf());
}

// Finishing level 2 stores 2 + 1 = 3 as the current quest every time, while the saved quest only
// moves up: it rises to 3, stays at 5 when it is already there, and rises to 7 after level 6.
TEST_F(SmallScriptTest, ProgressNeverLowersTheUnlockedLevel) {
    auto* progress = make("Controller")->addComponent<CLProgress>();
    Settings& s = engine->settings();
    LogCapture log;
    progress->updateLevel(keys::Quest, 2);
    EXPECT_EQ(s.getInt(keys::Quest), 3);
    EXPECT_EQ(s.getInt(keys::SavedQuest), 3);
    EXPECT_TRUE(log.contains("Proceed to level : 3"));
    // This plays the case of a finished level being repeated: the saved quest is ahead at 5, so
    // the current quest goes back to 3, the 5 is kept and no "Proceed" line is logged.
    s.setInt(keys::SavedQuest, 5);
    log.clear();
    progress->updateLevel(keys::Quest, 2);
    EXPECT_EQ(s.getInt(keys::Quest), 3);
    EXPECT_EQ(s.getInt(keys::SavedQuest), 5);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(progress->getUpdatedLevel(keys::Quest, 6), 7);
    EXPECT_EQ(s.getInt(keys::SavedQuest), 7);
    progress->ResetData();
    EXPECT_EQ(s.getInt(keys::SavedQuest), 0);
}

class HomePopUpTest : public SmallScriptTest {
protected:
    // Mate and Child are handed over as game objects, and the script reaches their CompanionAI
    // itself. The label is never passed in: it has to be found through the button it is a child
    // of.
    HomePopUpTest() {
        mate = make("Mate")->addComponent<CompanionAI>();
        child = make("Child")->addComponent<CompanionAI>();
        GameObject* button = make("LeaveCall");
        label = make("Label", button)->addComponent<Text>();
        popup = make("HomePopUp")->addComponent<HomePopUp>();
        popup->Mate = &mate->gameObject();
        popup->Child = &child->gameObject();
        popup->leaveCallButton = button->addComponent<Button>();
    }
    CompanionAI *mate, *child;
    Text* label;
    HomePopUp* popup;
};

// One follower is enough to count as following, so the mixed start of true and false stops both.
// The next press finds neither following and calls both. The label names what the next press will
// do.
TEST_F(HomePopUpTest, LeaveWhenEitherFollowsCallWhenNeither) {
    mate->allowFollowing = true;
    child->allowFollowing = false;
    popup->LeaveCallMate();
    EXPECT_FALSE(mate->allowFollowing);
    EXPECT_FALSE(child->allowFollowing);
    EXPECT_EQ(label->text, "Call");
    popup->LeaveCallMate();
    EXPECT_TRUE(mate->allowFollowing);
    EXPECT_TRUE(child->allowFollowing);
    EXPECT_EQ(label->text, "Leave");
}

// Both companions must be assigned before anything changes. With the child missing, the mate keeps
// its flag instead of being switched alone.
TEST_F(HomePopUpTest, WithoutMateAndChildItOnlySaysSo) {
    popup->Child = nullptr;
    mate->allowFollowing = true;
    LogCapture log;
    popup->LeaveCallMate();
    EXPECT_TRUE(log.contains("Please assign mate and child object in HomePopUp script"));
    EXPECT_TRUE(mate->allowFollowing);
}

TEST_F(HomePopUpTest, PlayerIsTheLastActiveOfEveryEntry) {
    GameObject* chars[4];
    for (int i = 0; i < 4; ++i) chars[i] = make("Char" + std::to_string(i));
    chars[3]->setActive(false);
    popup->playerList = {chars[0], chars[1], chars[2], chars[3]};
    step(1);
    EXPECT_EQ(popup->player.get(), chars[2]);
    // The fourth character is chosen when it is the active one.
    popup->startFlow = true;
    // Now only entry 3 can match. startFlow was raised before this frame and must be down again
    // once the character has been found.
    chars[0]->setActive(false);
    chars[1]->setActive(false);
    chars[2]->setActive(false);
    chars[3]->setActive(true);
    step(1);
    EXPECT_EQ(popup->player.get(), chars[3]);
    EXPECT_FALSE(popup->startFlow);
}

class HealthTest : public SmallScriptTest {
protected:
    // The bar script gets its image but no reference to the pupil, so it has to find the pupil,
    // who carries the Player tag, by itself. The maximum of 200 is set before the first frame,
    // from which maxHp is expected to match it.
    HealthTest() {
        pupil = make("Pupil");
        pupil->setTag("Player");
        status = pupil->addComponent<CharacterStatus>();
        status->maxHealth = 200;
        GameObject* hud = make("HUD");
        bar = make("Health", hud)->addComponent<Image>();
        bars = hud->addComponent<NewHealthBarC>();
        bars->health = bar;
    }
    GameObject* pupil;
    CharacterStatus* status;
    Image* bar;
    NewHealthBarC* bars;
};

// The fill is not the plain quotient at the low end: 15 / 200 would be 0.075, yet the bar must
// read 0. In the middle it is exact, with 100 / 200 giving 0.5.
TEST_F(HealthTest, FifteenOfTwoHundredShowsAnEmptyBar) {
    step(1);
    EXPECT_FLOAT_EQ(bars->maxHp, 200);
    status->health = 15;
    step(1);
    EXPECT_FLOAT_EQ(bar->fillAmount, 0);
    status->health = 100;
    step(1);
    EXPECT_FLOAT_EQ(bar->fillAmount, 0.5f);
}

TEST_F(HealthTest, PotionRaisesHealthUpToTheMaximum) {
    step(1);
    status->health = 180;
    // 180 + 40 would be 220, so the result is cut to the maximum of 200.
    bars->increaseHealth(40);
    EXPECT_EQ(status->health, 200);
    status->health = 100;
    GameObject* potion = make("PotionC(Clone)");
    // The two objects entering the trigger differ only in name: the potion adds 40 to 100, and the
    // stone leaves 140 as it is.
    bars->onTriggerEnter(*potion->addComponent<SphereCollider>());
    EXPECT_EQ(status->health, 140);
    GameObject* other = make("Stone");
    bars->onTriggerEnter(*other->addComponent<SphereCollider>());
    EXPECT_EQ(status->health, 140);
}

// The rescue volume has no hero of its own set here: the follow target comes from the Hero field
// of the FlameThrough on the same object. Velira stays active after being counted, since she now
// has to walk along.
TEST_F(SmallScriptTest, RescuedCompanionFollowsTheHeroAndCountsAsATarget) {
    GameObject* ctl = make("Controller");
    auto* qm = ctl->addComponent<QuestManager>();
    GameObject* hero = make("Hero");
    GameObject* volume = make("Cage");
    auto* rescue = volume->addComponent<HealthBarFill>();
    volume->addComponent<FlameThrough>()->Hero = hero;
    GameObject* velira = make("Velira");
    auto* companion = velira->addComponent<CompanionAI>();
    companion->allowFollowing = false;
    auto* marker = velira->addComponent<MapMarker>();
    step(1);
    // The target list is filled after the first frame, so nothing the start methods do to it can
    // replace these values. The name must equal the object's name for the count to fall from 1 to
    // 0.
    qm->target = {"Velira"};
    qm->Amount = {1};
    LogCapture log;
    rescue->onTriggerEnter(*velira->addComponent<SphereCollider>());
    EXPECT_TRUE(log.contains("ok"));
    EXPECT_TRUE(companion->allowFollowing);
    EXPECT_EQ(companion->followTarget.get(), &hero->transform());
    EXPECT_FALSE(marker->enabled());
    EXPECT_TRUE(velira->activeSelf());
    EXPECT_EQ(qm->Amount[0], 0);
}

}  // namespace
}  // namespace bb::test
