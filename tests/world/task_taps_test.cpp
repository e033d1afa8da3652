// A task's button takes a tap as soon as the child can see it: the white fade that
// hands over to the task lets taps through while it clears.
#include "levelplay/level_fixture.h"
#include "platform/ui/ui_module.h"

namespace bb::test {
namespace {

class TaskTaps : public LevelTest {
protected:
    TaskTaps() { ui = engine->addModule(std::make_unique<UiModule>()); }

    // A tap (press, then release a frame later) at the widget's centre.
    void tap(GameObject& g) {
        std::optional<Vec2> p = ui->screenPointOf(g);
        ASSERT_TRUE(p);
        Vec2 in(p->x, engine->input().screenSize().y - p->y);  // input counts from the bottom left
        engine->input().injectMouseMove(in);
        engine->input().injectMouseButton(0, true);
        step(1);
        engine->input().injectMouseButton(0, false);
        step(1);
    }
    UiModule* ui = nullptr;
};

TEST_F(TaskTaps, TheShootButtonTakesATapFromTheFrameAfterItShows) {
    ASSERT_NO_FATAL_FAILURE(toTaskMoment(6));
    GameObject* shoot = at("ThrowBar/HitButton");
    ASSERT_NE(shoot, nullptr);
    int frames = 0;
    while (!shoot->activeInHierarchy() && frames < 60 * 15) {
        step(1);
        ++frames;
    }
    ASSERT_TRUE(shoot->activeInHierarchy()) << "the Shoot button shows during the task";
    step(1);  // laid out once: a press reaches buttons drawn in the frame before
    int clicks = 0;
    shoot->getComponent<Button>()->addListener([&] { ++clicks; });
    tap(*shoot);
    EXPECT_EQ(clicks, 1) << "the fade still over the screen took the tap";
}

}  // namespace
}  // namespace bb::test
