// A car on ray-cast wheels: driving forward, turning and stopping under a fixed input.
#include <cmath>

#include "kit/kit_fixture.h"
#include "platform/input.h"
#include "platform/vehicle/vehicle_drive.h"
#include "platform/render/camera.h"

namespace bb::test {
namespace {

// Puts a box-shaped car on four sprung wheels and checks how it rests, drives, steers and brakes.
// Some tests write throttle, steer and brake straight into VehicleDrive, others go through the
// DrivingControls panel and injected keys. The cars start at rest, because building one also runs
// the world until the springs have settled. Results are mostly compared with loose limits, as they
// come out of a physics simulation.
class VehicleTest : public KitTest {
protected:
    VehicleTest() { car = makeCar("Hybrid_1A", {0, 1.0f, 0}); }
    // The car, body and drive members are set to the new car, so after a second call the tests'
    // checks and heading() refer to that one and no longer to the constructor's.
    GameObject* makeCar(const std::string& name, Vec3 at, GameObject* parent = nullptr) {
        car = scene->createObject(name, parent);
        car->setTag("Vehicle");
        car->transform().setPosition(at);
        auto* box = car->addComponent<BoxCollider>();
        box->size = {1.6f, 0.5f, 3.0f};
        body = car->addComponent<Rigidbody>();
        body->mass = 800;
        drive = car->addComponent<VehicleDrive>();
        const Vec3 mounts[] = {{-0.8f, -0.2f, 1.1f}, {0.8f, -0.2f, 1.1f}, {-0.8f, -0.2f, -1.1f}, {0.8f, -0.2f, -1.1f}};
        for (int i = 0; i < 4; ++i) {
            GameObject* w = scene->createObject("Wheel" + std::to_string(i), car);
            w->transform().setLocalPosition(mounts[i]);
            // Wheels 0 and 1 sit in front at z = 1.1 and steer; wheels 2 and 3 sit behind and
            // drive.
            drive->wheels.push_back({&w->transform(), i < 2, i >= 2});
        }
        seconds(1.5f);  // settles on its springs
        return car;
    }
    // Degrees from +Z, growing towards +X: a car facing +X gives atan2(1, 0), which is 90. A right
    // turn therefore raises the value.
    float heading() const {
        Vec3 f = car->transform().forward();
        return std::atan2(f.x, f.z) * kRad2Deg;
    }
    GameObject* car = nullptr;
    Rigidbody* body = nullptr;
    VehicleDrive* drive = nullptr;
};

TEST_F(VehicleTest, RestsOnItsWheels) {
    EXPECT_EQ(drive->wheelsOnGround(), 4);
    EXPECT_NEAR(glm::length(body->velocity), 0, 0.05f);
    float y = car->transform().position().y;
    // Lying on its box, 0.5 high, the car would have its centre at about 0.25.
    EXPECT_GT(y, 0.35f);  // held up by the springs, not lying on the box
    EXPECT_LT(y, 0.9f);
    EXPECT_NEAR(glm::dot(car->transform().up(), vec3::up), 1, 1e-3);
}

TEST_F(VehicleTest, DrivesForwardTurnsAndStops) {
    drive->throttle = 1;
    seconds(2);
    float z = car->transform().position().z;
    // The estimate comes to 16 units, so the limit of 8 is a loose one.
    EXPECT_GT(z, 8);  // about half of 8 m/s² × 2 s × 2 s
    EXPECT_NEAR(car->transform().position().x, 0, 0.3f);
    EXPECT_NEAR(heading(), 0, 2);
    EXPECT_GT(drive->forwardSpeed(), 10);

    drive->steer = 1;  // right, at speed
    seconds(1.5f);
    EXPECT_GT(heading(), 30);
    EXPECT_GT(car->transform().position().x, 2);
    // A dot product of 0.95 still allows a lean of about 18 degrees in the bend.
    EXPECT_NEAR(glm::dot(car->transform().up(), vec3::up), 1, 0.05f);  // still on its wheels

    drive->steer = 0;
    drive->throttle = 0;
    drive->brake = 1;
    seconds(2.5f);
    EXPECT_NEAR(drive->forwardSpeed(), 0, 0.2f);
    // The brake stays on for another second, and the car must neither creep on nor start to
    // reverse.
    Vec3 stopped = car->transform().position();
    seconds(1);
    EXPECT_NEAR(glm::distance(car->transform().position(), stopped), 0, 0.05f);
}

TEST_F(VehicleTest, PanelAndKeyboardDriveWhileShownAndHidingItHoldsTheBrake) {
    GameObject* panel = scene->createObject("DrivingCanvas");
    auto* controls = panel->addComponent<DrivingControls>();
    controls->vehicle = drive;
    controls->gas(true);
    seconds(1);
    EXPECT_GT(drive->forwardSpeed(), 4);
    controls->gas(false);
    engine->input().injectKey("right", true);
    // The panel passes keys on during its update, so frames have to run before the drive shows
    // them.
    step(2);
    EXPECT_FLOAT_EQ(drive->steer, 1);
    engine->input().injectKey("right", false);
    engine->input().injectKey("down", true);  // rolling forward: "back" brakes
    step(2);
    EXPECT_FLOAT_EQ(drive->brake, 1);
    EXPECT_FLOAT_EQ(drive->throttle, 0);
    // Released before hide, so that the brake of 1 checked next comes from hide and not from the
    // key.
    engine->input().injectKey("down", false);
    controls->hide();  // getting out
    EXPECT_FLOAT_EQ(drive->brake, 1);
    EXPECT_FLOAT_EQ(drive->throttle, 0);
    engine->input().injectKey("up", true);  // keys do nothing with the panel hidden
    seconds(3);
    EXPECT_NEAR(drive->forwardSpeed(), 0, 0.2f);
    controls->show();
    // show has to let go of the brake that hide put on, and does so without waiting for a frame.
    EXPECT_FLOAT_EQ(drive->brake, 0);
}

TEST_F(VehicleTest, ACarInsideTheLevelsRootObjectStandsOnTheLevelsGround) {
    // This local object hides the fixture's physics world of the same name. Road and car share it
    // as their root, so wheels that ignored everything under their own root would miss the road.
    GameObject* world = scene->createObject("World");
    GameObject* ground = scene->createObject("Road", world);
    ground->transform().setPosition({50, -0.5f, 0});
    ground->addComponent<BoxCollider>()->size = {20, 1, 20};
    makeCar("PickUp_2A", {50, 1.0f, 0}, world);
    EXPECT_EQ(drive->wheelsOnGround(), 4);
    EXPECT_GT(car->transform().position().y, 0.35f);
}

TEST_F(VehicleTest, PanelWithoutAVehicleDrivesTheOneTheCameraIsAtAndHoldsItWhenHidden) {
    GameObject* cam = scene->createObject("DrivingCam");
    cam->setTag("MainCamera");
    cam->transform().setPosition({0, 3, -8});
    cam->addComponent<Camera>();
    GameObject* panel = scene->createObject("DrivingCanvas");
    // The vehicle field is left unset, so the panel has to find the car itself, by way of the
    // camera tagged MainCamera.
    auto* controls = panel->addComponent<DrivingControls>();
    controls->gas(true);
    seconds(1);
    EXPECT_GT(drive->forwardSpeed(), 4);
    controls->hide();
    EXPECT_FLOAT_EQ(drive->brake, 1);
    EXPECT_FLOAT_EQ(drive->throttle, 0);
}

}  // namespace
}  // namespace bb::test
