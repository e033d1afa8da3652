// Whichever pupil the child picked in the showroom, no classmate, racer or child to count
// in the level wears that pupil's look: the child's own pupil is the only one of its kind.
#include <fmt/format.h>

#include "core/character_model.h"
#include "levelplay/level_fixture.h"
#include "platform/render/mesh_renderer.h"

namespace bb::test {
namespace {

class ClassmateLooksTest : public LevelTest {
protected:
    // The shirt colours of the built models of everyone below `root`.
    std::vector<Color> shirts(const std::string& root) {
        std::vector<Color> out;
        GameObject* r = at(root);
        if (!r) return out;
        std::vector<CharacterModel*> people;
        r->getComponentsInChildren<CharacterModel>(people, true);
        for (CharacterModel* m : people) {
            if (!m->teacher.empty()) continue;
            GameObject* body = engine->activeScene()->findPath(m->gameObject().path() + "/Model/Hips/Torso/Body");
            auto* mr = body ? body->getComponent<MeshRenderer>() : nullptr;
            EXPECT_NE(mr, nullptr) << m->gameObject().path() << " has a built body";
            if (mr) out.push_back(mr->color);
        }
        return out;
    }
};

TEST_F(ClassmateLooksTest, NoClassmateWearsTheChosenPupilsLook) {
    const struct {
        int quest;
        const char* people;
    } levels[] = {{7, "Level/Zones/Zone7/Racers"}, {5, "Level/Zones/Zone5/Children"}, {0, "Level/CutSceneModels/Level0"}};
    for (int chosen = 0; chosen < 4; ++chosen) {
        for (const auto& l : levels) {
            SCOPED_TRACE(fmt::format("pupil {}, quest {}", chosen, l.quest));
            shared::count = chosen;
            startLevel(l.quest);
            step(1);
            std::vector<Color> seen = shirts(l.people);
            ASSERT_GE(seen.size(), 3u);
            const Color mine = pupilLook(chosen).shirt;
            for (Color c : seen) EXPECT_NE(c, mine) << "a classmate dressed as the child's pupil";
            // The child's own pupil keeps its look.
            GameObject* body = at(fmt::format("Pupil/Model{}/Model/Hips/Torso/Body", chosen));
            ASSERT_TRUE(body && body->getComponent<MeshRenderer>());
            EXPECT_EQ(body->getComponent<MeshRenderer>()->color, mine);
        }
    }
}

}  // namespace
}  // namespace bb::test
