// The classroom holds the pupil in: its back wall stands behind the back table, with
// one wide way out to the yard where the chairs and the children wait.
#include <fmt/format.h>

#include "levelplay/level_fixture.h"

namespace bb::test {
namespace {

using ClassroomWalls = PhysicalLevelTest;

TEST_F(ClassroomWalls, TheBackWallStopsThePupilExceptAtTheWayOutToTheYard) {
    startLevel(4);
    step(2);
    struct Across {
        float x;
        bool open;
    };
    // At knee height from the back table's row (z -5.5) out towards the yard.
    const Across lines[] = {{-6.5f, false}, {-4.0f, false}, {-2.7f, false}, {-1.8f, true}, {0, true},
                            {1.6f, true},   {2.4f, true},   {3.2f, false},  {5.0f, false}, {6.6f, false}};
    for (const Across& l : lines) {
        SCOPED_TRACE(fmt::format("x {}", l.x));
        RaycastHit hit;
        bool blocked = physics->raycast({l.x, 0.5f, -5.5f}, {0, 0, -1}, hit, 1.5f);
        EXPECT_EQ(blocked, !l.open) << (blocked ? hit.gameObject->path() : std::string("nothing"));
    }
}

}  // namespace
}  // namespace bb::test
