// The front end's crowds once a pupil is chosen: the pupil the menu, the bus and the story
// show as the child's own wears the chosen look, and nobody else in the scene wears it.
#include <gtest/gtest.h>

#include <algorithm>

#include <fmt/format.h>

#include "core/character_model.h"
#include "frontend/frontend_fixture.h"
#include "platform/assets.h"
#include "platform/render/mesh_renderer.h"

namespace bb::test {
namespace {

class CrowdLooks : public FrontendTest {
protected:
    CrowdLooks() { Assets::get().setRoots(BB_SOURCE_ASSETS, BB_BUILD_ASSETS); }

    // The look each pupil of the scene is (or, not shown yet, will be) built in; a built
    // model must wear it.
    std::vector<std::pair<std::string, int>> looks() {
        std::vector<std::pair<std::string, int>> out;
        engine->activeScene()->forEachObject([&](GameObject* g) {
            auto* m = g->getComponent<CharacterModel>();
            if (!m || !m->teacher.empty()) return;
            out.emplace_back(g->path(), m->pupil);
            if (GameObject* body = engine->activeScene()->findPath(g->path() + "/Model/Hips/Torso/Body")) {
                auto* mr = body->getComponent<MeshRenderer>();
                EXPECT_TRUE(mr && mr->color == pupilLook(m->pupil).shirt) << g->path() << " is built in its look";
            }
        });
        return out;
    }
};

TEST_F(CrowdLooks, TheFrontEndsOwnPupilWearsTheChosenLookAndNoOneElseDoes) {
    const struct {
        const char* scene;
        std::vector<std::string> me;  // who the scene shows as the child's own pupil
        bool allApart;                // one crowd seen at once: no two children alike
    } scenes[] = {{"MainMenu", {"Stage/Star1"}, true},
                  {"Class Selection", {"Hero"}, true},
                  {"CutScene", {"Shots/Shot0/Actors/Actor0", "Shots/Shot2/Actors/Actor0", "Shots/Shot4/Actors/Actor0",
                                "Shots/Shot5/Actors/Actor0"}, false}};
    for (int chosen = 0; chosen < 4; ++chosen) {
        for (const auto& sc : scenes) {
            SCOPED_TRACE(fmt::format("pupil {} chosen, {}", chosen, sc.scene));
            shared::count = chosen;
            store().setInt(keys::PrivacyPolicy, 1);
            open(sc.scene, assetFile(std::string("scenes/") + sc.scene + ".json"));
            int mine = 0;
            std::vector<std::pair<std::string, Color>> shirts;
            for (const auto& [path, look] : looks()) {
                if (std::find(sc.me.begin(), sc.me.end(), path) != sc.me.end()) EXPECT_EQ(look, chosen) << path;
                else mine += look == chosen;
                const Color shirt = pupilLook(look).shirt;
                if (sc.allApart) {
                    for (const auto& [other, seen] : shirts) EXPECT_FALSE(seen == shirt) << path << " dressed as " << other;
                }
                shirts.emplace_back(path, shirt);
            }
            EXPECT_EQ(mine, 0) << "a second pupil in the chosen look";
        }
    }
    shared::count = 0;
}

}  // namespace
}  // namespace bb::test
