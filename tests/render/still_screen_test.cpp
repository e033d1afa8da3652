// Still screens: a frame that would draw what the last one drew is not drawn (counted
// by the renderer itself), anything that changes the picture draws afresh, a dimmed
// view behind a panel is kept while the panel animates, and none of it touches game
// time. The pacing's waits are worked out on a fake clock.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/input.h"
#include "platform/reflect.h"
#include "platform/render/frame_pacer.h"
#include "platform/ui/ui.h"
#include "platform/window/window.h"
#include "render/render_fixture.h"

namespace bb::test {
namespace {

// A world that moves every frame, as a pupil's idle animation does.
class Spin : public Behaviour {
public:
    static void reflect(ClassBuilder<Spin>&) {}
    void update() override { transform().rotate({0, 90 * engine().time().deltaTime(), 0}); }
};

class StillScreen : public RenderTest {
protected:
    StillScreen() {
        static bool registered = false;
        if (!registered) ClassRegistry::get().add<Spin>("PacingSpin");
        registered = true;
        ui = engine->addModule(std::make_unique<UiModule>());
        ui->setDrawTarget(&renderer->textures(), [this](const DrawList2D& l, int s) { renderer->submitOverlay(l, s); });
        renderer->setDrawEveryFrame(true);
        renderer->setHoldStillFrames(true);
        addCamera({0, 2, -6}, {0, 0.5f, 0});
        addSun();
        box = addShape("Box", "box", {0, 0.5f, 0}, Color::hex(0xD9534F));
        GameObject* c = scene->createObject("Canvas");
        c->addComponent<Canvas>();
        GameObject* label = widget(c, "Label", {10, 10, 200, 40});
        text = label->addComponent<Text>();
        text->text = "Hello";
        button = widget(c, "Button", {10, 100, 120, 60});
        button->addComponent<Image>()->color = Color::hex(0xFFB703);
        button->addComponent<Button>();
        panel = widget(c, "Panel", {60, 20, 200, 140});
        panel->addComponent<Image>();
        panel->addComponent<Modal>();
        panel->addComponent<PopIn>();
        panel->setActive(false);
        step(3);
    }

    // A widget by its rectangle from the top left of a 320 × 180 window.
    GameObject* widget(GameObject* parent, const std::string& name, Rect r) {
        GameObject* g = scene->createObject(name, parent);
        auto* rt = g->addComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 1};
        rt->pivot = {0, 1};
        rt->sizeDelta = {r.width, r.height};
        rt->setPosition({r.x, -r.y});
        return g;
    }

    const FrameCounts& counts() const { return renderer->frameCounts(); }
    // Frames drawn whole over the next n frames.
    uint64_t drawnOver(int n) {
        uint64_t before = counts().drawn;
        step(n);
        return counts().drawn - before;
    }
    // Frames with anything drawn afresh (whole, or the overlays over a kept view).
    uint64_t freshOver(int n) {
        uint64_t before = counts().drawn + counts().overKeptWorld;
        step(n);
        return counts().drawn + counts().overKeptWorld - before;
    }

    UiModule* ui = nullptr;
    GameObject* box = nullptr;
    GameObject* panel = nullptr;
    GameObject* button = nullptr;
    Text* text = nullptr;
};

TEST_F(StillScreen, AStillSceneDrawsOnceAndThenHoldsThePicture) {
    ASSERT_TRUE(renderer->ok());
    EXPECT_EQ(counts().drawn, 1u) << "the first frame is drawn";
    uint64_t held = counts().held;
    EXPECT_EQ(drawnOver(30), 0u);
    EXPECT_EQ(counts().held, held + 30);
    // A picture is always drawn afresh, and the frame after it draws again.
    Picture p = draw();
    EXPECT_GT(p.share(Color::hex(0xD9534F), 0, 0, p.width, p.height, 0.2f), 0.01f);
    EXPECT_EQ(drawnOver(3), 1u);
}

TEST_F(StillScreen, WhatChangesThePictureDrawsAFreshFrame) {
    struct Case {
        const char* what;
        std::function<void()> change;
        int frames;       // watched for this many frames
        int drawnAtLeast;
    };
    const std::vector<Case> cases = {
        {"a moving object", [this] { box->transform().setPosition({0.3f, 0.5f, 0}); }, 1, 1},
        {"a colour change", [this] { box->getComponent<MeshRenderer>()->color = Color::hex(0x2E86AB); }, 1, 1},
        {"a playing tween (a panel popping in)", [this] { panel->setActive(true); }, 10, 8},
        {"a pressed button",
         [this] {
             std::optional<Vec2> at = ui->screenPointOf(*button);
             ASSERT_TRUE(at);
             engine->input().injectMouseMove({at->x, 180 - at->y});
             engine->input().injectMouseButton(0, true);
         },
         1, 1},
        {"a typed character", [this] { text->text += "a"; }, 1, 1},
        {"a resized window", [this] { Window::of(*engine)->setSize(400, 300); }, 1, 1},
        {"a new scene",
         [this] {
             scene = &engine->newScene("Another");
             panel = nullptr;
             addCamera({0, 2, -6}, {0, 0, 0});
         },
         1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        step(30);  // a pop-in of before is over, a press let go
        ASSERT_EQ(freshOver(2), 0u) << "still before the change";
        c.change();
        EXPECT_GE(freshOver(c.frames), uint64_t(c.drawnAtLeast));
        engine->input().injectMouseButton(0, false);
        if (panel) panel->setActive(false);
    }
}

TEST_F(StillScreen, BehindADimmingPanelTheWorldIsKeptWhileThePanelAnimates) {
    box->addComponent<Spin>();
    EXPECT_EQ(drawnOver(10), 10u) << "a moving world draws every frame";
    panel->setActive(true);
    uint64_t over = counts().overKeptWorld;
    uint64_t drawn = drawnOver(120);  // two seconds
    EXPECT_EQ(drawn, 1u) << "the frame the panel opens keeps the view; the world behind then stays as it was";
    EXPECT_GE(counts().overKeptWorld - over, 10u) << "the pop-in animates over the kept view at full rate";
    // The picture under the dimming is the kept view, and the panel is on it.
    Picture p = draw();
    keep(p, "still_screen_dimmed");
    EXPECT_GT(p.share(Color{1, 1, 1, 1}, 0, 0, p.width, p.height, 0.05f), 0.02f) << "the panel";
    panel->setActive(false);
    EXPECT_EQ(drawnOver(5), 5u) << "the panel closed: the world draws at full rate again";
}

TEST_F(StillScreen, ScreensHoldOnlyWhereAskedFor) {
    renderer->setHoldStillFrames(false);
    EXPECT_EQ(drawnOver(5), 5u) << "benchmarks draw every frame";
    EXPECT_FALSE(renderer->holdsStillFrames());
}

// ---- game time is the same whether still frames are held or not -------------------

class Timeline : public Behaviour {
public:
    std::vector<std::string> trace;
    static void reflect(ClassBuilder<Timeline>&) {}
    void start() override { startSequence(Steps()); }
    void fixedUpdate() override {
        if (trace.size() < 400) trace.push_back("fixed " + std::to_string(engine().time().time()));
    }
    Sequence Steps() {
        for (int i = 0; i < 5; ++i) {
            co_await wait(0.37f);
            trace.push_back("wait " + std::to_string(engine().time().time()) + " frame " + std::to_string(engine().time().frameCount()));
        }
        co_await waitRealtime(0.5f);
        trace.push_back("real " + std::to_string(engine().time().unscaledTime()));
    }
};

struct TimelineRun : RenderTest {
    void TestBody() override {}
    std::vector<std::string> go(bool hold) {
        renderer->setDrawEveryFrame(true);
        renderer->setHoldStillFrames(hold);
        addCamera({0, 2, -6}, {0, 0, 0});
        auto* t = scene->createObject("Timeline")->addComponent<Timeline>();
        // Uneven frames, as a real clock gives, and a change of time scale on the way.
        for (int i = 0; i < 200; ++i) {
            if (i == 90) engine->time().setTimeScale(0.5f);
            step(1, i % 3 == 0 ? 1.0 / 30 : 1.0 / 75);
        }
        EXPECT_EQ(renderer->frameCounts().drawn > 100, !hold);
        return t->trace;
    }
};

std::vector<std::string> runTimeline(bool hold) {
    static bool registered = false;
    if (!registered) ClassRegistry::get().add<Timeline>("PacingTimeline");
    registered = true;
    TimelineRun run;
    return run.go(hold);
}

TEST(StillScreenTime, WaitsAndFixedStepsFallAtTheSameGameTimesWithAndWithoutHolding) {
    std::vector<std::string> held = runTimeline(true), drawn = runTimeline(false);
    ASSERT_GT(held.size(), 100u);
    EXPECT_EQ(held, drawn);
}

// ---- pacing on a fake clock ----------------------------------------------------------

TEST(FramePacing, ASwapThatReturnsAtOnceWaitsForTheRestOfThePeriod) {
    for (double hz : {60.0, 75.0, 144.0}) {
        SCOPED_TRACE(hz);
        FramePacer pacer(hz);
        const double work = 0.002;  // each frame's own time, the swap returning at once
        double now = 0;
        int frames = 0;
        double firstWait = -1;
        while (now < 3.0) {
            now += work;
            double wait = pacer.waitAfterFrame(now, 0);
            if (frames == 1) firstWait = wait;
            now += wait;
            ++frames;
        }
        EXPECT_NEAR(firstWait, 1.0 / hz - work, 1e-9);
        EXPECT_NEAR(pacer.measuredRate(), hz, 0.5);
        EXPECT_NEAR(frames / 3.0, hz, 1.0);
    }
}

TEST(FramePacing, VsyncThatBlocksAndSlowFramesAreNotHeldBack) {
    FramePacer pacer(60);
    double now = 0;
    pacer.waitAfterFrame(now, 0);
    // The swap blocked most of a period: the display paces the frames.
    now += 0.016;
    EXPECT_EQ(pacer.waitAfterFrame(now, 0.012), 0.0);
    EXPECT_TRUE(pacer.vsyncPacing());
    // A frame longer than a period starts the next at once, then the rhythm resumes.
    now += 0.030;
    EXPECT_EQ(pacer.waitAfterFrame(now, 0), 0.0);
    now += 0.004;
    EXPECT_NEAR(pacer.waitAfterFrame(now, 0), 1.0 / 60 - 0.004, 1e-9);
    FramePacer off(0);
    EXPECT_EQ(off.waitAfterFrame(1, 0), 0.0);
    EXPECT_EQ(off.waitAfterFrame(1.001, 0), 0.0) << "no cap, no wait";
}

// A windowed run capped well below what the scaler calls slow: frames held back on
// purpose must not shrink the 3D view.
struct CappedWindow : EngineTest {
    void TestBody() override {}
    void go() {
        RendererOptions o;
        o.width = 320;
        o.height = 180;
        o.maxFrameRate = 20;
        auto* r = engine->addModule(std::make_unique<Renderer>(*engine, o));
        ASSERT_TRUE(r->ok());
        Scene& s = engine->newScene("Window");
        GameObject* cam = s.createObject("Camera");
        cam->setTag("MainCamera");
        cam->addComponent<Camera>();
        auto start = std::chrono::steady_clock::now();
        int frames = 0;
        while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(2600)) {
            cam->transform().setPosition({0, 0, float(frames) * 0.01f});  // every frame drawn
            step();
            ++frames;
        }
        EXPECT_NEAR(r->frameCap(), 20, 1e-9);
        EXPECT_LE(frames, 2.6 * 20 + 3) << "the cap held";
        EXPECT_GE(frames, 2.6 * 20 * 0.7);
        EXPECT_EQ(r->frameCounts().drawn, uint64_t(frames));
        EXPECT_FLOAT_EQ(r->renderScale(), 1.0f);
        EXPECT_NEAR(r->measuredFrameRate(), 20, 3);
    }
};

TEST(FramePacingWindow, HeldBackFramesDoNotLowerTheRenderScale) {
    CappedWindow run;
    run.go();
}

}  // namespace
}  // namespace bb::test
