// Every component of the kit, the animation and the camera and driving facilities
// set up from a scene file, as designers write them, and copied as a template.
#include "kit/kit_fixture.h"
#include "platform/anim/ik.h"
#include "platform/camera/director.h"
#include "platform/camera/minimap.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/vehicle/vehicle_drive.h"
#include "platform/render/camera.h"

namespace bb::test {
namespace {

// Loads a whole level from scene text and checks that its fields, references and children reach
// the running objects. The fixture writes this text as a scene file, loads it and keeps the log
// lines for the tests. The first test plays the level in one continuous run, where each stage
// starts from what the one before left behind, so their order matters. The second copies loaded
// objects and compares the copies with the values written here. Objects are looked up through the
// engine, not through KitTest's scene pointer, which was set for the scene made before this load.
const char* kLevel = R"({ "objects": [
  { "name": "Floor", "position": [0, -0.5, 0], "components": [ { "type": "BoxCollider", "fields": { "size": [200, 1, 200] } } ] },
  { "name": "Pupil", "tag": "Player", "position": [0, 0.05, 0], "components": [
      { "type": "CharacterController", "fields": { "center": [0, 0.6, 0], "radius": 0.3, "height": 1.2 } },
      { "type": "CharacterStatus", "fields": { "maxHealth": 150, "health": 150, "atk": 12, "spawnPointName": "PlayerSpawn1" } },
      { "type": "CharacterMover", "fields": { "speed": 4.5 } },
      { "type": "AttackControl", "fields": { "JoystickOnOff": "10", "shootingMode": true } },
      { "type": "AnimationDriver" },
      { "type": "CharacterModel", "fields": { "pupil": 2 } } ],
    "children": [ { "name": "Hand", "position": [0.3, 0.8, 0.3] } ] },
  { "name": "Monster", "tag": "Enemy", "position": [0, 0.05, 12], "components": [
      { "type": "CharacterController", "fields": { "center": [0, 0.6, 0], "radius": 0.3, "height": 1.2 } },
      { "type": "CharacterStatus", "fields": { "atk": 3, "matk": 0 } },
      { "type": "EnemyAI", "fields": { "detectRange": 20, "approachDistance": 1.5, "speed": 5, "attackAnimation": ["humanoid/punch"] } },
      { "type": "CharacterModel", "fields": { "pupil": 3 } } ] },
  { "name": "Friend", "position": [3, 0.05, -3], "components": [
      { "type": "CharacterController", "fields": { "center": [0, 0.6, 0], "radius": 0.3, "height": 1.2 } },
      { "type": "CharacterStatus" },
      { "type": "CompanionAI", "fields": { "master": "Pupil", "followDistance": 2, "approachDistance": 15, "detectRange": 5 } },
      { "type": "MapMarker", "fields": { "color": "#52B788" } } ] },
  { "name": "Main Camera", "tag": "MainCamera", "position": [0, 3, -6], "components": [
      { "type": "Camera" }, { "type": "CameraDirector", "fields": { "blendTime": 0.5 } } ] },
  { "name": "CutSceneCam", "active": false, "components": [
      { "type": "VirtualCamera", "fields": { "follow": "Pupil", "lookAt": "Pupil", "priority": 20, "followOffset": [2, 1, 3] } } ] },
  { "name": "MiniMap", "components": [ { "type": "Camera" }, { "type": "MiniMap", "fields": { "target": "Pupil", "size": 20 } } ] },
  { "name": "Car", "tag": "Vehicle", "position": [20, 1, 0], "components": [
      { "type": "BoxCollider", "fields": { "size": [1.6, 0.5, 3] } },
      { "type": "Rigidbody", "fields": { "mass": 800 } },
      { "type": "VehicleDrive", "fields": { "wheels": [
          { "wheel": "Car/W0", "steer": true, "drive": false }, { "wheel": "Car/W1", "steer": true, "drive": false },
          { "wheel": "Car/W2" }, { "wheel": "Car/W3" } ] } } ],
    "children": [ { "name": "W0", "position": [-0.8, -0.2, 1.1] }, { "name": "W1", "position": [0.8, -0.2, 1.1] },
                  { "name": "W2", "position": [-0.8, -0.2, -1.1] }, { "name": "W3", "position": [0.8, -0.2, -1.1] } ] },
  { "name": "DrivingCanvas", "active": false, "components": [ { "type": "DrivingControls", "fields": { "vehicle": "Car" } } ] },
  { "name": "MainDoor", "components": [ { "type": "Animator", "enabled": false, "fields": { "controller": "door" } } ],
    "children": [ { "name": "Door" } ] }
] })";

// GoogleTest's ASSERT macros cannot be used in a constructor, so the result of the load is kept in
// a member and each test asserts on it before it touches any object.
class SceneWiringTest : public KitTest {
protected:
    SceneWiringTest() {
        writeScene("KitLevel", kLevel);
        // The capture has to exist before the load to collect its messages. It ends with the
        // constructor, so the lines are copied to a member.
        LogCapture log;
        loaded = engine->loadSceneNow("KitLevel");
        lines = log.lines();
    }
    bool loaded = false;
    std::vector<std::string> lines;
};

TEST_F(SceneWiringTest, ALevelOfKitComponentsLoadsAndPlays) {
    // An empty log has no lines[0], hence the test before it is printed.
    ASSERT_TRUE(loaded) << (lines.empty() ? "" : lines[0]);
    GameObject* pupil = engine->find("Pupil");
    auto* anim = pupil->getComponentInChildren<Animator>();
    ASSERT_NE(anim, nullptr);
    // The scene text gives the pupil no controller name; it comes with the model that
    // CharacterModel builds.
    EXPECT_EQ(anim->runtimeController()->name, "humanoid");
    // The joystick walks the pupil and its model runs.
    engine->input().injectAxis("Vertical", 1);
    seconds(1);
    // The setting "10" leaves the speed of 4.5 unscaled, so a second covers about 4.5 units, and
    // the limit of 3 leaves room for the start.
    EXPECT_GT(pupil->transform().position().z, 3.0f);
    EXPECT_EQ(anim->currentState(), "Run");
    // With the stick released the pupil stops, which lets the monster catch up and gives the
    // camera check below a target that no longer walks.
    engine->input().injectAxis("Vertical", 0);
    // The monster came for it and hits it.
    seconds(3);
    // The monster begins 12 units from the pupil, inside its detectRange of 20. At speed 5 the
    // four seconds so far are enough to come within 1.5 and punch.
    auto* monster = engine->find("Monster")->getComponent<EnemyAI>();
    EXPECT_EQ(monster->followState, 1);
    EXPECT_LT(pupil->getComponent<CharacterStatus>()->health, 150);
    // The friend fights beside it.
    EXPECT_EQ(engine->find("Friend")->getComponent<CompanionAI>()->followState, 1);
    // A cut-scene shot takes the view, the minimap follows the pupil.
    engine->activeScene()->findPath("CutSceneCam")->setActive(true);
    // The director blends for 0.5 s, so after 0.6 s the main camera has arrived at the virtual
    // camera's place.
    seconds(0.6f);
    // followOffset can be added as it stands only because the pupil faces +Z; with any other
    // heading it would have to be turned first.
    Vec3 shot = pupil->transform().position() + Vec3(2, 1, 3);  // the pupil faces +Z
    EXPECT_NEAR(glm::distance(engine->find("Main Camera")->transform().position(), shot), 0, 0.3f);
    EXPECT_NEAR(engine->find("MiniMap")->transform().position().x, pupil->transform().position().x, 1e-3);
    // The driving panel drives the car.
    GameObject* panel = engine->activeScene()->findPath("DrivingCanvas");
    panel->setActive(true);
    // The car has had more than four seconds to settle on its springs, so the gas acts on wheels
    // that touch the ground.
    panel->getComponent<DrivingControls>()->gas(true);
    seconds(1);
    EXPECT_GT(engine->find("Car")->getComponent<VehicleDrive>()->forwardSpeed(), 4);
    // The door opens when its state machine is switched on.
    auto* door = engine->find("MainDoor")->getComponent<Animator>();
    // The scene text loads this Animator disabled, so the door does not start to move before this
    // call.
    door->setEnabled(true);
    seconds(1);
    // An unturned door faces +Z, with x = 0. After 100 degrees towards -X its forward has x =
    // -sin(100°), about -0.98, which passes the limit of -0.9.
    EXPECT_LT(findPart(door->transform(), "Door")->forward().x, -0.9f);  // swung 100 degrees
}

TEST_F(SceneWiringTest, ACopyOfACharacterKeepsEveryDesignerField) {
    ASSERT_TRUE(loaded);
    // The source is the loaded pupil, which already has its model, so the copy starts with that
    // child in place.
    GameObject* copy = engine->instantiate(*engine->find("Pupil"), Vec3(5, 0.05f, 5), Quat(1, 0, 0, 0));
    ASSERT_EQ(copy->name(), "Pupil(Clone)");
    auto* s = copy->getComponent<CharacterStatus>();
    EXPECT_EQ(s->maxHealth, 150);
    EXPECT_EQ(s->atk, 12);
    EXPECT_EQ(s->spawnPointName, "PlayerSpawn1");
    EXPECT_FLOAT_EQ(copy->getComponent<CharacterMover>()->speed, 4.5f);
    EXPECT_TRUE(copy->getComponent<AttackControl>()->shootingMode);
    // The loaded pupil has Hand from the scene text and Model from CharacterModel. If the copied
    // component built its model again, there would be three children.
    EXPECT_EQ(copy->children().size(), 2u);  // the hand point and the one model, not a second
    GameObject* monster = engine->instantiate(*engine->find("Monster"));
    auto* ai = monster->getComponent<EnemyAI>();
    EXPECT_FLOAT_EQ(ai->detectRange, 20);
    ASSERT_EQ(ai->attackAnimation.size(), 1u);
    // The scene lists attack animations as plain text, and each loads as an entry that keeps this
    // text as its name.
    EXPECT_EQ(ai->attackAnimation[0].name, "humanoid/punch");
    GameObject* car = engine->instantiate(*engine->find("Car"));
    auto* drive = car->getComponent<VehicleDrive>();
    ASSERT_EQ(drive->wheels.size(), 4u);
    // The scene text names the wheel by the path "Car/W0", which belongs to the original. The
    // reference in the copy has to lead to the copy's own child, or the new car would work the old
    // car's wheels.
    EXPECT_EQ(drive->wheels[0].wheel->gameObject().parent(), car);  // its own wheels
    EXPECT_TRUE(drive->wheels[0].steer);
    EXPECT_FALSE(drive->wheels[0].drive);
}

}  // namespace
}  // namespace bb::test
