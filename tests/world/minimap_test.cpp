// The minimap on the level HUD: the pupil's arrow in the middle pointing its way, the
// task's mark where it lies from the pupil (moving as the pupil walks), classmates and
// teachers as small marks of their own, far places as one arrow at the rim per way to
// go, and no map at all while the controls are off or in the levels that hide it.
#include <fmt/format.h>

#include "levelplay/level_fixture.h"
#include "platform/camera/minimap.h"
#include "platform/ui/ui_module.h"

namespace bb::test {
namespace {

class LevelMiniMap : public LevelTest {
protected:
    LevelMiniMap() { ui = engine->addModule(std::make_unique<UiModule>()); }

    // The level's task moment, and its map.
    void toTaskMoment(int q, double afterOk) {
        LevelTest::toTaskMoment(q, afterOk);
        if (HasFatalFailure()) return;
        view = at("MiniMapCanvas/MiniMap")->getComponent<MiniMapView>();
        ASSERT_NE(view, nullptr);
    }

    // Where this frame's map drew the colour c (its vertices inside the map widget):
    // their centre, and the one farthest from it.
    struct Spot {
        int vertices = 0;
        Vec2 centre{0, 0}, farthest{0, 0};
    };
    Spot drawn(Color c) {
        Rect r = view->gameObject().getComponent<RectTransform>()->screenRect();
        uint8_t want[4];
        colorBytes(c, want);
        std::vector<Vec2> pts;
        for (const DrawList2D* list : ui->drawLists())
            for (const Vertex2D& v : list->vertices)
                if (v.r == want[0] && v.g == want[1] && v.b == want[2] && v.a > 200 && v.x >= r.x && v.x <= r.x + r.width &&
                    v.y >= r.y && v.y <= r.y + r.height)
                    pts.emplace_back(v.x, v.y);
        Spot s;
        s.vertices = static_cast<int>(pts.size());
        if (pts.empty()) return s;
        for (Vec2 p : pts) s.centre += p;
        s.centre /= float(pts.size());
        s.farthest = pts[0];
        for (Vec2 p : pts)
            if (glm::length(p - s.centre) > glm::length(s.farthest - s.centre)) s.farthest = p;
        return s;
    }
    Vec2 mapCentre() {
        Rect r = view->gameObject().getComponent<RectTransform>()->screenRect();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }

    UiModule* ui = nullptr;
    MiniMapView* view = nullptr;
};

TEST_F(LevelMiniMap, ShowsThePupilsArrowInTheMiddleAndTheTaskMarkWhereItLiesAsThePupilWalks) {
    toTaskMoment(0, 10.5);
    ASSERT_TRUE(qm->Joystick && qm->Joystick->activeInHierarchy()) << "the child has the controls";
    // Colours no shape of the classroom has, so the test can find them in the picture.
    const Color arrow = Color::hex(0x010203), mark = Color::hex(0x040506);
    view->arrowColor = arrow;
    GameObject* marker = at("Level/Zones/Zone0/BackTablePoint/Marker");
    ASSERT_NE(marker, nullptr);
    auto* mm = marker->getComponent<MapMarker>();
    ASSERT_NE(mm, nullptr);
    mm->color = mark;
    GameObject* pupil = at("Pupil");
    step(1);

    EXPECT_GT(view->footprints(), 50u) << "the classroom's floor, walls, desks and chairs";
    Spot a = drawn(arrow);
    ASSERT_GT(a.vertices, 0);
    EXPECT_LT(glm::length(a.centre - mapCentre()), 6) << "the pupil is the middle of the map";
    Vec3 f = pupil->transform().forward();
    Vec2 tip = glm::normalize(a.farthest - a.centre);
    EXPECT_GT(glm::dot(tip, glm::normalize(Vec2(f.x, -f.z))), 0.9f) << "the arrow points where the pupil faces (north up)";

    auto markAt = [&]() -> std::optional<Vec2> {
        for (auto& [m, p] : view->shownMarkers())
            if (m == mm) return p;
        return std::nullopt;
    };
    auto expected = [&] {
        Vec3 d = marker->transform().position() - pupil->transform().position();
        return Vec2(d.x, d.z) / view->size;
    };
    ASSERT_TRUE(markAt());
    EXPECT_NEAR(glm::distance(*markAt(), expected()), 0, 1e-3);
    Rect r = view->gameObject().getComponent<RectTransform>()->screenRect();
    Spot m = drawn(mark);
    ASSERT_GT(m.vertices, 0);
    float radius = 0.5f * r.width;
    Vec2 onScreen = mapCentre() + Vec2(markAt()->x, -markAt()->y) * radius;
    EXPECT_LT(glm::length(m.centre - onScreen), 0.1f * radius) << "drawn where it lies, the back table behind the pupil";
    EXPECT_GT(m.centre.y, a.centre.y) << "behind the pupil (south) is lower on the map";

    // The pupil walks back towards the table: the mark comes closer to the middle.
    Vec2 before = *markAt();
    pupil->transform().setPosition(pupil->transform().position() + Vec3(0.6f, 0, -0.8f));
    step(2);
    ASSERT_TRUE(markAt());
    EXPECT_NEAR(glm::distance(*markAt(), expected()), 0, 1e-3);
    EXPECT_LT(glm::length(*markAt()), glm::length(before));
    EXPECT_LT(glm::length(drawn(mark).centre - mapCentre()), glm::length(m.centre - mapCentre()));
    EXPECT_LT(glm::length(drawn(arrow).centre - mapCentre()), 6) << "the arrow stays in the middle";

    // The pupil stands still while the mark goes (its part of the task done): the map
    // drops it at once.
    marker->setActive(false);
    step(1);
    EXPECT_EQ(drawn(mark).vertices, 0);
    EXPECT_FALSE(markAt());
    marker->setActive(true);
    step(1);
    EXPECT_GT(drawn(mark).vertices, 0);

    // Far away, the mark waits at the rim in its direction.
    pupil->transform().setPosition(marker->transform().position() + Vec3(0, 0, 30));
    step(2);
    ASSERT_TRUE(markAt());
    EXPECT_GT(glm::length(*markAt()), 0.7f);
    EXPECT_LT(glm::length(*markAt()), 1.0f);
    EXPECT_LT(markAt()->y, -0.7f) << "south of the pupil";
}

// What the map lists this frame for one marker: where, or nothing.
std::optional<Vec2> listed(MiniMapView* view, const MapMarker* m) {
    for (auto& [mk, p] : view->shownMarkers())
        if (mk == m) return p;
    return std::nullopt;
}

TEST_F(LevelMiniMap, ShowsClassmatesAndTeachersAsSmallMarksOfTheirOwnApartFromThePupilAndTheTask) {
    toTaskMoment(0, 10.5);
    GameObject* pupil = at("Pupil");
    auto markerOf = [&](const std::string& path) {
        GameObject* g = at(path);
        return g ? g->getComponent<MapMarker>() : nullptr;
    };
    MapMarker* task = markerOf("Level/Zones/Zone0/BackTablePoint/Marker");
    MapMarker* teacher = markerOf("Level/CutSceneModels/Level0/Teacher");
    std::vector<MapMarker*> classmates;
    for (int i = 0; i < 3; ++i) classmates.push_back(markerOf(fmt::format("Level/CutSceneModels/Level0/Classmate{}", i)));
    ASSERT_TRUE(task && teacher && classmates[0] && classmates[1] && classmates[2]);
    for (MapMarker* m : classmates) EXPECT_TRUE(m->person);
    EXPECT_TRUE(teacher->person);
    EXPECT_FALSE(task->person);
    // One look for classmates, another for teachers; neither the task's nor the pupil's.
    for (Color c : {teacher->color, task->color, view->arrowColor}) EXPECT_NE(classmates[0]->color, c);
    for (Color c : {task->color, view->arrowColor}) EXPECT_NE(teacher->color, c);
    for (MapMarker* m : classmates) EXPECT_EQ(m->color, classmates[0]->color);

    const Color mate = Color::hex(0x070809), mark = Color::hex(0x040506);
    for (MapMarker* m : classmates) m->color = mate;
    task->color = mark;
    step(1);
    for (MapMarker* m : classmates) {
        auto p = listed(view, m);
        ASSERT_TRUE(p) << m->gameObject().name() << " is in the classroom, on the map";
        Vec3 d = m->transform().position() - pupil->transform().position();
        EXPECT_NEAR(glm::distance(*p, Vec2(d.x, d.z) / view->size), 0, 1e-3) << "where it stands";
    }
    Spot mates = drawn(mate), taskDot = drawn(mark);
    ASSERT_GT(mates.vertices, 0);
    ASSERT_GT(taskDot.vertices, 0);
    // A classmate's dot is smaller than the task's: radius of one dot's vertices round its centre.
    auto dotRadius = [&](Color c, Vec2 centre) {
        Rect r = view->gameObject().getComponent<RectTransform>()->screenRect();
        uint8_t want[4];
        colorBytes(c, want);
        float far = 0;
        for (const DrawList2D* list : ui->drawLists())
            for (const Vertex2D& v : list->vertices)
                if (v.r == want[0] && v.g == want[1] && v.b == want[2] && v.x >= r.x && v.x <= r.x + r.width &&
                    glm::length(Vec2(v.x, v.y) - centre) < 15)
                    far = std::max(far, glm::length(Vec2(v.x, v.y) - centre));
        return far;
    };
    Rect r = view->gameObject().getComponent<RectTransform>()->screenRect();
    Vec2 first = mapCentre() + Vec2(listed(view, classmates[0])->x, -listed(view, classmates[0])->y) * (0.5f * r.width);
    EXPECT_LT(dotRadius(mate, first), dotRadius(mark, taskDot.centre));

    // The teacher stands at the front, beyond the map's rim: not held at the rim as a
    // place to go would be. Nearer, she shows where she stands.
    EXPECT_FALSE(listed(view, teacher)) << "people beyond the rim are left out";
    pupil->transform().setPosition(teacher->transform().position() + Vec3(0, 0, -3));
    step(2);
    auto p = listed(view, teacher);
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->y, 3 / view->size, 1e-3);
}

TEST_F(LevelMiniMap, FarPlacesShowAsOneArrowAtTheRimForEachWayToGo) {
    toTaskMoment(4, 11);
    GameObject* pupil = at("Pupil");
    std::vector<MapMarker*> chairs;
    for (int i = 0; i < 5; ++i)
        if (GameObject* g = at(fmt::format("Level/Zones/Zone4/OuterChair{}", i))) chairs.push_back(g->getComponent<MapMarker>());
    ASSERT_EQ(chairs.size(), 5u);
    for (MapMarker* m : chairs) ASSERT_NE(m, nullptr);
    const Color chairColour = Color::hex(0x0A0B0C);
    for (MapMarker* m : chairs) m->color = chairColour;
    auto nearest = [&] {
        MapMarker* best = nullptr;
        for (MapMarker* m : chairs)
            if (!best || glm::distance(m->transform().position(), pupil->transform().position()) <
                             glm::distance(best->transform().position(), pupil->transform().position()))
                best = m;
        return best;
    };
    auto way = [&](const MapMarker* m) {
        Vec3 d = m->transform().position() - pupil->transform().position();
        return glm::normalize(Vec2(d.x, d.z));
    };
    auto chairsListed = [&] {
        int n = 0;
        for (MapMarker* m : chairs) n += listed(view, m) ? 1 : 0;
        return n;
    };
    step(1);

    // From the classroom the five chairs out in the yard are one arrow at the rim,
    // pointing at the nearest of them: not five dots crowded together.
    ASSERT_GT(glm::distance(nearest()->transform().position(), pupil->transform().position()), view->size);
    EXPECT_EQ(chairsListed(), 1);
    auto p = listed(view, nearest());
    ASSERT_TRUE(p);
    EXPECT_GT(glm::length(*p), 0.75f);
    EXPECT_LT(glm::length(*p), 1.0f);
    EXPECT_GT(glm::dot(glm::normalize(*p), way(nearest())), 0.99f);
    EXPECT_EQ(drawn(chairColour).vertices, 3) << "one arrowhead";

    // Two places far away in two different ways: an arrow for each.
    GameObject* drop = at("Level/Zones/Zone4/ChairDropZone");
    ASSERT_NE(drop, nullptr);
    drop->setActive(true);
    MapMarker* dropMark = drop->getComponentInChildren<MapMarker>();
    ASSERT_NE(dropMark, nullptr);
    pupil->transform().setPosition({10.5f, 0, -6.75f});
    step(1);  // a mark switched on shows at once
    EXPECT_EQ(chairsListed(), 1);
    EXPECT_TRUE(listed(view, nearest()));
    auto d = listed(view, dropMark);
    ASSERT_TRUE(d) << "the drop zone lies another way";
    EXPECT_GT(glm::length(*d), 0.75f);
    EXPECT_GT(glm::dot(glm::normalize(*d), way(dropMark)), 0.99f);

    // Among the chairs each shows where it stands.
    pupil->transform().setPosition({0, 0, -9});
    step(2);
    EXPECT_EQ(chairsListed(), 5);
    for (MapMarker* m : chairs) {
        Vec3 v = m->transform().position() - pupil->transform().position();
        ASSERT_TRUE(listed(view, m));
        EXPECT_NEAR(glm::distance(*listed(view, m), Vec2(v.x, v.z) / view->size), 0, 1e-3);
    }
}

TEST_F(LevelMiniMap, IsNotDrawnWhileTheControlsAreOffNorInTheLevelsThatHideIt) {
    struct Level {
        int quest;
        double afterOk;
        bool map;
    };
    const Level levels[] = {{0, 10.5, true}, {1, 0.5, false}, {2, 8.5, false}, {3, 12.5, true},
                            {4, 11, true},   {5, 12.5, true}, {6, 7.5, false}, {7, 5, false}};
    for (const Level& l : levels) {
        SCOPED_TRACE(fmt::format("quest {}", l.quest));
        toTaskMoment(l.quest, l.afterOk);
        uint64_t drawnFrames = view->framesDrawn();
        step(3);
        if (!l.map) {
            EXPECT_EQ(view->framesDrawn(), 0u);
            continue;
        }
        EXPECT_EQ(view->framesDrawn(), drawnFrames + 3);
        qm->ControlsOff();
        step(1);
        drawnFrames = view->framesDrawn();
        step(3);
        EXPECT_EQ(view->framesDrawn(), drawnFrames) << "controls off: no map";
        qm->ControlsOn();
        step(2);
        EXPECT_GT(view->framesDrawn(), drawnFrames);
    }
}

}  // namespace
}  // namespace bb::test
