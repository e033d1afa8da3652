// The activities' screens as prefabs: each opens on its own and holds the parts its
// activity is pointed at, hidden until the activity shows them.
#include "activity_fixture.h"

namespace bb::test {
namespace {

struct PrefabCase {
    const char* prefab;
    std::vector<std::string> hidden;  // paths below the placed copy that start hidden
    std::vector<std::string> parts;   // further paths that must exist
};

TEST_F(ActivityTest, EachActivityScreenOpensWithItsPartsHidden) {
    const PrefabCase cases[] = {
        {"QuizPanel", {"", "Board/Speaker", "OptionA/Mark", "OptionD/Mark"},
         {"QuestionNo", "Score/Right", "Score/Needed", "Board/Question", "OptionA/Label", "OptionB/Label", "OptionC/Label", "OptionD/Label"}},
        {"ThrowBar", {"AimBar", "HitButton", "GoalImage", "ThrowImage", "GoalImageEffect", "MissedImageEffect"},
         {"GoalImage/GoalText", "ThrowImage/ThrowText", "AimBar/Marker", "AimBar/Zones/Green"}},
        {"RaceSigns", {"Sign0", "Sign1", "Sign2", "Sign3", "LeftButton", "RightButton"}, {}},
        {"ExercisePanel", {"Panel", "Move1", "Move4"},
         {"Panel/Cue1/Move", "Panel/Cue2/Move", "Panel/Cue3/Move", "Panel/Timer/Fill", "Panel/Misses/MissText"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefab);
        usePrefab(c.prefab);
        open({{"objects", {{{"name", "Controller"}, {"components", {{{"type", "QuestManager"}}}}},
                           {{"prefab", c.prefab}, {"name", "Screen"}}}}});
        for (const auto& p : c.hidden) {
            GameObject* g = at(p.empty() ? "Screen" : "Screen/" + p);
            if (g) {
                EXPECT_FALSE(g->activeSelf()) << p;
            }
        }
        for (const auto& p : c.parts) at("Screen/" + p);
    }
}

}  // namespace
}  // namespace bb::test
