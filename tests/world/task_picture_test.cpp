// The picture a child sees when each school level hands over: the pupil stands whole in
// it, nothing of the room between the camera and its feet, middle or head; and a 4:3
// tablet cuts no one that a 16:9 screen shows whole.
#include <fmt/format.h>

#include "frontend/frontend_fixture.h"
#include "levelplay/level_fixture.h"
#include "core/character_model.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"

namespace bb::test {
namespace {

// The fixture adds two static helpers to the physical level set-up: one judges a screen outline
// against a screen size, the other tells whether an object hit by a ray belongs to a given object.
// The tests bring a level to a chosen moment, then measure what the camera in use shows.
class TaskPicture : public PhysicalLevelTest {
protected:
    // Edges count as inside: on a 1280 wide screen an outline with x 1000 and width 280 ends
    // exactly at 1280 and passes, while one pixel more fails.
    static bool inside(const Rect& r, Vec2 screen) {
        return r.x >= 0 && r.y >= 0 && r.x + r.width <= screen.x && r.y + r.height <= screen.y;
    }
    // Climbs from g through its parents, so g itself counts as part of the whole; a null g, or a
    // climb past the root, gives false.
    static bool partOf(GameObject* g, GameObject* whole) {
        for (; g; g = g->parent())
            if (g == whole) return true;
        return false;
    }
};

TEST_F(TaskPicture, ThePupilStandsWholeInEveryLevelsTaskPicture) {
    const struct {
        int quest;
        double afterOk;  // seconds from OK to the controls coming back
    } moments[] = {{0, 10.5}, {1, 0.5}, {2, 8.5}, {3, 12.5}, {4, 11}, {5, 12.5}, {7, 5}};  // quest 6: the pupil's own view
    // A failed ASSERT ends the whole test and leaves the later quests unchecked, while a failed
    // EXPECT lets the loop go on. Objects are looked up afresh for each quest.
    for (const auto& m : moments) {
        SCOPED_TRACE(fmt::format("quest {}", m.quest));
        toTaskMoment(m.quest, m.afterOk);
        GameObject* pupil = at("Pupil");
        GameObject* camObj = at("MainCamera");
        ASSERT_TRUE(pupil && camObj);
        Camera* cam = camObj->getComponent<Camera>();
        ASSERT_TRUE(cam && cam->isActiveAndEnabled());
        // The rays test physics shapes, but the eye and the target points come from transforms, so
        // both must agree before any ray is cast.
        physics->syncTransforms();
        const Vec3 eye = camObj->transform().position();
        const Vec2 screen = cam->screenSize();
        for (float h : {0.05f, 0.6f, 1.15f}) {
            SCOPED_TRACE(fmt::format("{} m up the pupil", h));
            const Vec3 p = pupil->transform().position() + Vec3(0, h, 0);
            const Vec3 s = cam->worldToScreenPoint(p);
            // The depth check is needed because a point behind the camera can still project to
            // coordinates within the screen.
            EXPECT_TRUE(s.z > 0 && s.x >= 0 && s.x <= screen.x && s.y >= 0 && s.y <= screen.y) << "out of the picture";
            // Used both to normalise the ray's direction and to stop it short: a point 5 m away is
            // tested over 4.65 m.
            const float dist = glm::length(p - eye);
            // Up to the pupil's near side (its own capsule, radius 0.3, is no cover).
            for (const RaycastHit& hit : physics->raycastAll(eye, (p - eye) / dist, dist - 0.35f, Layers::AllLayers,
                                                             QueryTriggerInteraction::Ignore)) {
                // Hits on the pupil or its descendants are passed over; the others are each
                // reported without stopping, so one run names all the obstacles.
                if (partOf(hit.gameObject, pupil)) continue;
                ADD_FAILURE() << hit.gameObject->path() << " stands in front of it";
            }
        }
    }
}

TEST_F(TaskPicture, ATabletCutsNoOneThatAWideScreenShowsWhole) {
    const struct {
        int quest;
        double afterOk;
    } moments[] = {{0, 10.5}, {1, 0.5}, {2, 8.5}, {3, 12.5}, {4, 11}, {5, 12.5}, {6, 7.5}, {7, 5}};
    for (const auto& m : moments) {
        SCOPED_TRACE(fmt::format("quest {}", m.quest));
        toTaskMoment(m.quest, m.afterOk);
        Camera* cam = at("MainCamera")->getComponent<Camera>();
        ASSERT_NE(cam, nullptr);
        std::vector<GameObject*> people;
        engine->activeScene()->forEachObject([&](GameObject* g) {
            if (g->getComponent<CharacterModel>() && g->activeInHierarchy() && g->findChild("Model")) people.push_back(g);
        });
        // Without people the checks below would pass with nothing tested.
        ASSERT_FALSE(people.empty());
        // The baseline is taken at 1280 x 720; someone already cut there is not held against the
        // tablet.
        std::vector<GameObject*> whole;
        for (GameObject* p : people)
            if (inside(screenOutline(*cam, *p), {1280, 720})) whole.push_back(p);
        EXPECT_FALSE(whole.empty());
        // Both sizes are 4:3 (1.33 against 1.78 for the wide screen); the second doubles the
        // pixels.
        for (Vec2 s : {Vec2(1024, 768), Vec2(2048, 1536)}) {
            SCOPED_TRACE(fmt::format("{} x {}", s.x, s.y));
            engine->input().setScreenSize(s);
            // One frame runs at the new size before the outlines are measured again.
            step(1);
            for (GameObject* p : whole) EXPECT_TRUE(inside(screenOutline(*cam, *p), s)) << p->path() << " is cut";
        }
        // The next quest's baseline is measured against 1280 x 720, so the wide size must be back
        // by then.
        engine->input().setScreenSize({1280, 720});
    }
}

TEST_F(TaskPicture, ATabletCutsNoOneThatAWideScreenShowsWholeInTheOpeningShots) {
    for (int q = 0; q <= 7; ++q) {
        SCOPED_TRACE(fmt::format("quest {}", q));
        engine->input().setScreenSize({1280, 720});
        startLevel(q);
        int looked = 0;
        // Samples the opening every half second until the task box shows, for at most 30 samples,
        // about 15 s.
        for (int i = 0; i < 30 && !shown("Panels/InfoBox"); ++i) {
            seconds(0.5);
            // Asks for the camera drawing now, since the opening can cut between cameras.
            Camera* cam = Camera::drawing(*engine);
            ASSERT_NE(cam, nullptr);
            std::vector<GameObject*> whole;
            engine->activeScene()->forEachObject([&](GameObject* g) {
                if (g->getComponent<CharacterModel>() && g->activeInHierarchy() && g->findChild("Model") &&
                    inside(screenOutline(*cam, *g), {1280, 720}))
                    whole.push_back(g);
            });
            engine->input().setScreenSize({1024, 768});
            step(1);
            // If the extra frame ran into a cut, the list belongs to another camera's shot, so the
            // sample is dropped.
            if (Camera::drawing(*engine) == cam) {
                ++looked;
                for (GameObject* p : whole)
                    EXPECT_TRUE(inside(screenOutline(*cam, *p), {1024, 768}))
                        << p->path() << " is cut in " << cam->gameObject().path();
            }
            engine->input().setScreenSize({1280, 720});
            step(1);
        }
        // At least one sample must have been compared, or the quest would pass unchecked.
        EXPECT_GT(looked, 0);
    }
}

TEST_F(TaskPicture, TheCountQuestionOpensWithEveryChildInViewAboveIt) {
    // Quest 5 as its winning script walks it (a turn round, then out toward the counting
    // walk's end marker, a little to the side of the middle), to where the question opens
    // (and a player's joystick goes).
    toTaskMoment(5, 12.5);
    GameObject* pupil = at("Pupil");
    ASSERT_NE(pupil, nullptr);
    auto hold = [&](const char* key, double s) {
        engine->input().injectKey(key, true);
        seconds(s);
        engine->input().injectKey(key, false);
    };
    // The 0.235 s turn and the 1.265 s wait add up to 1.5 s before the walk out begins.
    hold("s", 0.235);
    seconds(1.265);
    engine->input().injectKey("w", true);
    // Walks for at most 4 s (80 steps of 0.05 s), and stops within one step of the question
    // showing.
    for (int i = 0; i < 80 && !shown("HUD/CountQuestion"); ++i) seconds(0.05);
    engine->input().injectKey("w", false);
    ASSERT_TRUE(shown("HUD/CountQuestion")) << "the walk reached the marker; the pupil is at "
                                            << fmt::format("{}", pupil->transform().position().z);
    seconds(1.0);  // the follow camera settles behind the pupil
    Camera* cam = at("MainCamera")->getComponent<Camera>();
    ASSERT_NE(cam, nullptr);
    const Rect question = at("HUD/CountQuestion")->getComponent<RectTransform>()->screenRect();
    GameObject* children = at("Level/Zones/Zone5/Children");
    ASSERT_NE(children, nullptr);
    const Transform& row = children->transform();
    // The exact count also keeps the loop below from passing on an empty row.
    ASSERT_EQ(row.childCount(), 5);
    for (int i = 0; i < row.childCount(); ++i) {
        GameObject* child = &row.child(i)->gameObject();
        const Rect r = screenOutline(*cam, *child);
        EXPECT_TRUE(inside(r, {1280, 720})) << child->path() << " is not all in view: a child counts what it sees";
        EXPECT_FALSE(overlap(r, question)) << child->path() << " is behind the question";
    }
}

}  // namespace
}  // namespace bb::test
