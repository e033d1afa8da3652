// The people of every level (teachers, classmates, fans, the children to count) are
// solid to the pupil, who walks up to one and stops, but a tap passes them by: they
// stand in front of the board, the table and the doors a child is to tap.
#include <fmt/format.h>

#include "levelplay/level_fixture.h"
#include "core/character_model.h"
#include "platform/physics/physics.h"

namespace bb::test {
namespace {

class PeopleSolid : public PhysicalLevelTest {
protected:
    // The people shown in quest q, the racers (who have their own bodies) left out.
    std::vector<GameObject*> peopleOf(int q) {
        std::vector<GameObject*> out;
        std::vector<std::string> groups = {fmt::format("Level/CutSceneModels/Level{}", q)};
        if (q == 5) groups.push_back("Level/Zones/Zone5/Children");
        for (const std::string& g : groups)
            for (GameObject* c : at(g)->children())
                if (c->getComponent<CharacterModel>() && c->activeInHierarchy()) out.push_back(c);
        return out;
    }
    // A way in to `person` at knee height with 2 m of nothing else on it, if there is one.
    std::optional<Vec3> openWayTo(GameObject* person) {
        const Vec3 knee = person->transform().position() + Vec3(0, 0.3f, 0);
        for (int i = 0; i < 16; ++i) {
            const float a = glm::radians(22.5f * i);
            const Vec3 out(std::sin(a), 0, std::cos(a));
            bool clear = true;
            for (float side : {-0.3f, 0.0f, 0.3f}) {
                const Vec3 from = knee + Vec3(out.z, 0, -out.x) * side;
                for (const RaycastHit& h : physics->raycastAll(from, out, 2.3f, Layers::AllLayers,
                                                              QueryTriggerInteraction::Ignore))
                    if (h.gameObject != person && h.gameObject->name() != "Pupil") clear = false;
            }
            if (clear) return out;
        }
        return std::nullopt;
    }
};

TEST_F(PeopleSolid, ThePupilStopsAtEveryPersonAndATapPassesThemBy) {
    GameObject* pupil = nullptr;
    for (int q = 0; q <= 7; ++q) {
        SCOPED_TRACE(fmt::format("quest {}", q));
        toTaskMoment(q, 2);
        pupil = at("Pupil");
        auto* cc = pupil ? pupil->getComponent<CharacterController>() : nullptr;
        ASSERT_NE(cc, nullptr);
        const std::vector<GameObject*> people = peopleOf(q);
        EXPECT_FALSE(people.empty());
        int walked = 0;
        for (GameObject* person : people) {
            SCOPED_TRACE(person->path());
            const Vec3 at = person->transform().position();
            // A tap's ray straight through the person's middle meets nothing of theirs.
            const Vec3 eye = at + Vec3(0, 1.7f, 3);
            for (const RaycastHit& h : physics->raycastAll(eye, glm::normalize(at + Vec3(0, 0.7f, 0) - eye), 6))
                EXPECT_NE(h.gameObject, person);
            // Fans on the stands are out of the pupil's reach.
            if (at.y > 0.1f) continue;
            std::optional<Vec3> way = openWayTo(person);
            if (!way) continue;
            ++walked;
            pupil->transform().setPosition(at + *way * 2.0f);
            physics->syncTransforms();
            for (int i = 0; i < 40; ++i) cc->move(-*way * 0.1f);
            const Vec3 d = pupil->transform().position() - at;
            // Still on its own side of them, and no nearer than the two bodies allow.
            EXPECT_GT(glm::dot(d, *way), 0.45f) << "the pupil walked into them";
        }
        EXPECT_GT(walked, 0) << "no one could be walked up to";
    }
}

}  // namespace
}  // namespace bb::test
