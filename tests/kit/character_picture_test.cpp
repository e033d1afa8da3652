// The chibi characters drawn in a few of their clips: every pupil recognisable by its
// shirt, and a raised arm really above the head.
#include "app/game_registry.h"
#include "core/character_model.h"
#include "platform/anim/animator.h"
#include "platform/assets.h"
#include "render/render_fixture.h"

namespace bb::test {
namespace {

class CharacterPicture : public RenderTest {
protected:
    CharacterPicture() : RenderTest(640, 360) { Assets::get().setRoots(BB_SOURCE_ASSETS, BB_BUILD_ASSETS); }
};

TEST_F(CharacterPicture, PupilsAndATeacherInTheirPoses) {
    addCamera({0, 1.2f, 4.2f}, {0, 0.7f, 0});
    addSun();
    addShape("Floor", "plane", {0, 0, 0}, Color::hex(0xC98D52), {20, 1, 20});
    struct Pose {
        CharacterLook look;
        const char* flag;
        float x;
    };
    const Pose poses[] = {{pupilLook(0), "Celeb", -2.4f}, {pupilLook(1), "Appl", -1.2f}, {pupilLook(2), "Ex1", 0},
                          {pupilLook(3), "Dance", 1.2f}, {teacherLook("maths"), "", 2.5f}};
    std::vector<GameObject*> models;
    for (const Pose& p : poses) {
        GameObject* m = buildCharacterModel(*scene, "Model", p.look);
        m->transform().setPosition({p.x, 0, 0});
        auto* a = m->getComponent<Animator>();
        ASSERT_NE(a, nullptr);
        if (*p.flag) a->setBool(p.flag, true);
        else a->play("talk");
        models.push_back(m);
    }
    step(24, 0.02);  // into the reactions, the jumping jack near its top
    Picture pic = draw();
    keep(pic, "characters");
    for (int i = 0; i < 4; ++i) EXPECT_GT(pic.centroid(pupilLook(i).shirt, 0.2f).x, 0) << "pupil " << i;
    // The celebrating pupil's hands are above its head.
    Transform* hand = findPart(models[0]->transform(), rig::HandR);
    Transform* head = findPart(models[0]->transform(), rig::Head);
    EXPECT_GT(hand->position().y, head->position().y);
    // The teacher is the tallest.
    EXPECT_GT(findPart(models[4]->transform(), rig::Head)->position().y, head->position().y + 0.2f);
}

}  // namespace
}  // namespace bb::test

namespace bb::test {
namespace {

TEST_F(CharacterPicture, SceneFileCharacterBuildsItsModelOnceAndWalksSideOn) {
    writeScene("Pupils", R"({ "objects": [
      { "name": "Pupil", "position": [0, 0, 0], "components": [ { "type": "CharacterModel", "fields": { "pupil": 1 } } ] },
      { "name": "Teacher", "position": [1.5, 0, 0], "components": [ { "type": "CharacterModel", "fields": { "teacher": "sports" } } ] },
      { "name": "Camera", "tag": "MainCamera", "position": [3.2, 1.1, 3.6], "components": [ { "type": "Camera" } ] },
      { "name": "Sun", "rotation": [50, -30, 0], "components": [ { "type": "Light" } ] } ] })");
    ASSERT_TRUE(engine->loadSceneNow("Pupils"));
    GameObject* pupil = engine->find("Pupil");
    ASSERT_NE(pupil, nullptr);
    ASSERT_NE(pupil->findChild("Model"), nullptr);
    EXPECT_EQ(pupil->children().size(), 1u);
    engine->find("Camera")->transform().lookAt({0.75f, 0.7f, 0});
    auto* anim = pupil->getComponentInChildren<Animator>();
    ASSERT_NE(anim, nullptr);
    anim->setFloat("Speed", 4);  // running, seen from its side
    engine->find("Teacher")->getComponentInChildren<Animator>()->setFloat("Speed", 1.5f);
    step(20, 0.02);
    EXPECT_EQ(anim->currentState(), "Run");
    Picture pic = draw();
    keep(pic, "characters_side");
    EXPECT_GT(pic.centroid(pupilLook(1).shirt, 0.2f).x, 0);
    // Running, the body leans into its way.
    EXPECT_GT(findPart(pupil->transform(), rig::Torso)->up().z, 0.05f);
}

}  // namespace
}  // namespace bb::test

#include "platform/camera/minimap.h"

namespace bb::test {
namespace {

TEST_F(CharacterPicture, MiniMapInsetShowsTheMarkersOverTheView) {
    addCamera({0, 2, 5}, {0, 0.7f, 0});
    addSun();
    addShape("Grass", "plane", {0, 0, 0}, Color::hex(0x7BC950), {60, 1, 60});
    GameObject* pupil = buildCharacterModel(*scene, "Pupil", pupilLook(2));
    auto* mark = pupil->addComponent<MapMarker>();
    mark->color = Color::hex(0xE76F51);
    GameObject* bay = addShape("Park", "box", {8, 0.05f, 4}, Color::hex(0xE9D8A6), {3, 0.1f, 5});
    bay->addComponent<MapMarker>()->color = Color::hex(0x219EBC);
    GameObject* m = scene->createObject("MiniMap");
    m->addComponent<Camera>();
    auto* map = m->addComponent<MiniMap>();
    map->target = &pupil->transform();
    map->size = 12;
    step(2);
    Picture pic = draw();
    keep(pic, "minimap");
    // The inset is the top right: the pupil's marker at its centre, the bay's to the
    // right of it (east) and below (south is down).
    const Rect r = map->inset;
    Vec2 centre((r.x + r.width / 2) * pic.width, (1 - (r.y + r.height / 2)) * pic.height);
    Vec2 seen = pic.centroid(Color::hex(0xE76F51), 0.1f);
    EXPECT_NEAR(seen.x, centre.x, 4);
    EXPECT_NEAR(seen.y, centre.y, 4);
    Vec2 bayAt = pic.centroid(Color::hex(0x219EBC), 0.1f);
    EXPECT_GT(bayAt.x, centre.x + 5);
    EXPECT_LT(bayAt.y, centre.y - 2);  // north (+Z, the bay's side) is up
    // Only the inset draws markers: the main view shows none of their colour.
    EXPECT_LT(pic.share(Color::hex(0xE76F51), 0, pic.height / 3, pic.width / 2, pic.height, 0.05f), 0.001f);
}

}  // namespace
}  // namespace bb::test
