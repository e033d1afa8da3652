// Words a child must act on in the levels, and that no teacher's line says, are said as
// they show: the lab's "tap the table" hint and quest 5's question after the count.
#include <fmt/format.h>

#include "cutscenes/TaskHint.h"
#include "levelplay/level_fixture.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/physics_world.h"

namespace bb::test {
namespace {

class SpokenWords : public LevelTest {
protected:
    SpokenWords() { engine->addModule(std::make_unique<PhysicsWorld>()); }
};

TEST_F(SpokenWords, TheLabsTableHintAndTheCountQuestionAreSaidWhenTheyShowAndNotBefore) {
    const struct {
        int quest;
        const char* words;
        const char* showsBy;  // what the game switches on to show the words ("" when the level does)
    } cases[] = {{1, "Level/School/ChemistryClass/TablePoint/Hint/Box", ""}, {5, "HUD/CountQuestion", "HUD/CountQuestion"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("quest {}: {}", c.quest, c.words));
        toTaskMoment(c.quest);
        GameObject* g = at(c.words);
        ASSERT_NE(g, nullptr);
        auto* hint = g->getComponent<TaskHint>();
        ASSERT_TRUE(hint && g->getComponent<AudioSource>());
        EXPECT_FALSE(Assets::get().findFile("audio/" + hint->Sound.name + ".ogg").empty()) << hint->Sound.name << " is built";
        EXPECT_FALSE(hint->said()) << "said while the words were not on the screen";
        if (*c.showsBy) at(c.showsBy)->setActive(true);
        seconds(3);
        ASSERT_TRUE(g->activeInHierarchy());
        EXPECT_TRUE(hint->said());
    }
}

}  // namespace
}  // namespace bb::test
