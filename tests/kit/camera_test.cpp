// The cinematic director blending the main camera between virtual cameras, and the
// minimap following its placement with markers on and off.
#include "kit/kit_fixture.h"
#include "platform/camera/director.h"
#include "platform/camera/minimap.h"
#include "platform/render/camera.h"

namespace bb::test {
namespace {

// Stands in for the follow camera: puts the camera at a fixed place every frame.
class FixedFollow : public Behaviour {
public:
    // Must not be zero: the look direction is made by normalizing -at, and a zero vector has no
    // direction.
    Vec3 at{0, 5, -10};
    // Rewrites the camera's transform on every late update, so a shot shows on screen only if the
    // director's placement wins over this one. With no shot active, this placement must stand.
    void lateUpdate() override {
        transform().setPosition(at);
        transform().setRotation(lookRotation(glm::normalize(-at)));
    }
};

class CameraTest : public KitTest {
protected:
    CameraTest() {
        // The fixture is built anew for each test, but the class registry is shared. The static
        // initializer makes the registration happen once per process.
        static bool once = [] {
            ClassRegistry::get().add<FixedFollow>("FixedFollow");
            return true;
        }();
        (void)once;
        main = scene->createObject("Main Camera");
        main->setTag("MainCamera");
        cam = main->addComponent<Camera>();
        director = main->addComponent<CameraDirector>();
        // One second explains the waits below: 0.5 s lands in mid-blend and 1.2 s is safely past
        // the end.
        director->blendTime = 1;
        follow = main->addComponent<FixedFollow>();
    }
    // Makes a virtual camera at the given place, looking at the origin. Tests bring a shot in or
    // out by switching its object on and off, so it is made inactive unless asked otherwise.
    VirtualCamera* shot(const char* name, Vec3 at, int priority, bool active = false) {
        GameObject* g = scene->createObject(name);
        g->transform().setPosition(at);
        g->transform().setRotation(lookRotation(glm::normalize(-at)));
        auto* v = g->addComponent<VirtualCamera>();
        v->priority = priority;
        v->fieldOfView = 40;
        g->setActive(active);
        return v;
    }
    Vec3 camPos() const { return main->transform().position(); }

    GameObject* main = nullptr;
    Camera* cam = nullptr;
    CameraDirector* director = nullptr;
    FixedFollow* follow = nullptr;
};

TEST_F(CameraTest, DirectorBlendsToTheLiveCameraAndTheMainCameraDrawsIt) {
    VirtualCamera* a = shot("CutSceneCam", {10, 2, 0}, 10);
    seconds(0.2f);
    EXPECT_NEAR(glm::distance(camPos(), follow->at), 0, 1e-4);  // no shot: the follow camera's
    a->gameObject().setActive(true);
    seconds(0.5f);
    EXPECT_TRUE(director->isBlending());
    // The midpoint of (0, 5, -10) and (10, 2, 0) is (5, 3.5, -5). The wide tolerance below takes
    // in the easing and the frame steps.
    Vec3 half = lerp(follow->at, Vec3(10, 2, 0), 0.5f);
    EXPECT_NEAR(glm::distance(camPos(), half), 0, 0.25f);  // eased, about half way
    seconds(0.6f);
    EXPECT_FALSE(director->isBlending());
    EXPECT_EQ(director->liveCamera(), a);
    EXPECT_NEAR(glm::distance(camPos(), Vec3(10, 2, 0)), 0, 1e-4);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 40);
    // What is drawn is the main camera, now looking from the shot.
    EXPECT_EQ(Camera::drawing(*engine), cam);
    Vec3 seen = Vec3(cam->viewMatrix() * Vec4(0, 0, 0, 1));
    // A camera looks along -Z in view space, so a point straight ahead has a negative z equal to
    // its distance, here about -10.2.
    EXPECT_NEAR(seen.z, -glm::length(Vec3(10, 2, 0)), 1e-3);  // the origin straight ahead
}

TEST_F(CameraTest, HigherPriorityTakesOverAndFollowsItsTargets) {
    shot("Wide", {10, 2, 0}, 10, true);
    seconds(1.2f);
    GameObject* car = character("Car", {0, 0, 20});
    VirtualCamera* chase = shot("Chase", {1, 1, 1}, 20, true);
    // With a follow target set, the shot's own position of (1, 1, 1) no longer counts. The camera
    // is placed from the target plus followOffset.
    chase->follow = &car->transform();
    chase->lookAt = &car->transform();
    seconds(1.2f);
    EXPECT_EQ(director->liveCamera(), chase);
    Vec3 expect = car->transform().position() + chase->followOffset;  // the car faces +Z
    EXPECT_NEAR(glm::distance(camPos(), expect), 0, 1e-3);
    car->transform().setPosition({5, 0.6f, 25});
    // A tenth of a second is enough because the blend is over: a moving target carries the live
    // camera along without starting a new blend.
    seconds(0.1f);
    EXPECT_NEAR(glm::distance(camPos(), Vec3(5, 0.6f, 25) + chase->followOffset), 0, 1e-3);
    Vec3 toCar = glm::normalize(car->transform().position() - camPos());
    // The dot product of two unit vectors is 1 only when they point the same way, so this checks
    // the aim.
    EXPECT_NEAR(glm::dot(main->transform().forward(), toCar), 1, 1e-4);
}

TEST_F(CameraTest, NoShotBlendsBackToTheFollowCameraAndOffLeavesTheCamera) {
    VirtualCamera* a = shot("CutSceneCam", {10, 2, 0}, 10, true);
    seconds(1.2f);
    a->gameObject().setActive(false);
    seconds(0.5f);
    // The whole way is about 14.5 units, so half a second in there are still roughly 7 to go.
    EXPECT_GT(glm::distance(camPos(), follow->at), 1.0f);  // still on the way back
    seconds(0.7f);
    EXPECT_NEAR(glm::distance(camPos(), follow->at), 0, 1e-4);
    EXPECT_EQ(director->liveCamera(), nullptr);
    // Switched off, the director moves nothing even with a shot active.
    director->setEnabled(false);
    a->gameObject().setActive(true);
    seconds(1.2f);
    EXPECT_NEAR(glm::distance(camPos(), follow->at), 0, 1e-4);
    director->setEnabled(true);
    // The shot stayed active while the director was off, so switching the director on is enough to
    // bring it in, again with time for a blend.
    seconds(1.2f);
    EXPECT_NEAR(glm::distance(camPos(), Vec3(10, 2, 0)), 0, 1e-4);
}

TEST_F(CameraTest, AShotDestroyedWhileLiveHandsOverToTheNextOne) {
    VirtualCamera* wide = shot("Wide", {10, 2, 0}, 10, true);
    seconds(0.1f);
    VirtualCamera* close = shot("Close", {0, 2, 10}, 20, true);  // switched on after the director began
    seconds(1.2f);
    EXPECT_EQ(director->liveCamera(), close);
    // The pointer to this camera must not be used from here on. Wide was never switched off, so
    // with priority 20 gone its 10 is the highest left.
    engine->destroy(&close->gameObject());
    seconds(1.2f);
    EXPECT_EQ(director->liveCamera(), wide);
    EXPECT_NEAR(glm::distance(camPos(), Vec3(10, 2, 0)), 0, 1e-4);
}

// The scene holds a main camera beside the map's own, because the marker test compares what the
// two are allowed to draw.
class MiniMapTest : public KitTest {
protected:
    MiniMapTest() {
        GameObject* mainCam = scene->createObject("Main Camera");
        mainCam->setTag("MainCamera");
        mainView = mainCam->addComponent<Camera>();
        GameObject* m = scene->createObject("MiniMap");
        mapCam = m->addComponent<Camera>();
        map = m->addComponent<MiniMap>();
        pupil = character("Pupil", {5, 0, 3}, "Player");
        car = character("Hybrid_1A", {-20, 0, 7});
        // The pupil at x 5, z 3 and the car at x -20, z 7 differ on both axes, so a map centred on
        // the wrong one fails either check.
        map->target = &pupil->transform();
    }
    Camera* mainView = nullptr;
    Camera* mapCam = nullptr;
    MiniMap* map = nullptr;
    GameObject* pupil = nullptr;
    GameObject* car = nullptr;
};

TEST_F(MiniMapTest, FollowsItsPlacementFromAboveAndSwitchesToANewOne) {
    step(1);
    Vec3 p = map->transform().position();
    EXPECT_NEAR(p.x, 5, 1e-4);
    EXPECT_NEAR(p.z, 3, 1e-4);
    EXPECT_NEAR(p.y, pupil->transform().position().y + map->height, 1e-4);
    EXPECT_NEAR(glm::dot(map->transform().forward(), Vec3(0, -1, 0)), 1, 1e-5);  // straight down
    EXPECT_TRUE(mapCam->orthographic);
    EXPECT_EQ(mapCam->rect, map->inset);
    pupil->transform().setPosition({8, 0.6f, 3});
    step(1);
    // The target was moved, not set again, so the map has to read its position anew as it goes.
    EXPECT_NEAR(map->transform().position().x, 8, 1e-4);
    map->setTarget(&car->transform());  // getting into the car
    step(1);
    // One step is enough: a new target is taken at once, with no blend on the way.
    EXPECT_NEAR(map->transform().position().x, -20, 1e-4);
    EXPECT_NEAR(map->transform().position().z, 7, 1e-4);
    // Map points are fractions of the map, so the target in the middle is at 0.5.
    EXPECT_NEAR(map->mapPoint(car->transform().position()).x, 0.5f, 1e-4);
    EXPECT_GT(map->mapPoint(car->transform().position() + Vec3(0, 0, 5)).y, 0.5f);  // north is up
}

TEST_F(MiniMapTest, MarkersShowWhileSwitchedOnAndOnlyOnTheMap) {
    auto* carMark = car->addComponent<MapMarker>();
    GameObject* bay = scene->createObject("Park");
    bay->transform().setPosition({-15, 0, 7});
    auto* bayMark = bay->addComponent<MapMarker>();
    GameObject* far = scene->createObject("FarAway");
    // 520 units from the car. Its marker is enabled but off the map, so it must be missing from
    // the visible list, while the park, 5 units away, is in it.
    far->transform().setPosition({500, 0, 0});
    far->addComponent<MapMarker>();
    map->setTarget(&car->transform());
    step(1);
    auto shown = map->visibleMarkers();
    // An ASSERT, because the lines below index into the list.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].first, carMark);
    EXPECT_NEAR(shown[0].second.x, 0.5f, 1e-4);
    // Entering the vehicle switches its own marker off.
    carMark->setEnabled(false);
    step(1);
    shown = map->visibleMarkers();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, bayMark);
    // The disc is an object of its own, named after its owner with " map marker" added, so the
    // tests can look it up by that name.
    EXPECT_EQ(engine->find("Hybrid_1A map marker"), nullptr);  // its disc is hidden
    ASSERT_NE(engine->find("Park map marker"), nullptr);
    EXPECT_EQ(engine->find("Park map marker")->layer(), kMapMarkerLayer);
    // Only the minimap's camera draws the marker layer.
    EXPECT_EQ(mainView->cullingMask & (1 << kMapMarkerLayer), 0);
    EXPECT_NE(mapCam->cullingMask & (1 << kMapMarkerLayer), 0);
}

}  // namespace
}  // namespace bb::test
