// The F1 inspector: opens and closes with F1, draws over the game, and edits fields
// through their codecs.
#include <nlohmann/json.hpp>

#if BB_INSPECTOR  // the inspector is compiled only in developer builds

#include "platform/input.h"
#include "platform/devtools/debug_overlay.h"
#include "platform/log.h"
#include "platform/reflect.h"
#include "platform/render/line_renderer.h"
#include "platform/particles/particle_system.h"
#include "render/render_fixture.h"

namespace bb::test {
namespace {

// Drives the inspector inside a running engine and judges it two ways. The first test toggles it
// with injected key events and compares rendered pictures; the others call the static
// applyFieldJson directly, which writes a parsed value into a component field and reports a
// refusal in the text it returns. The constructor can pass on the renderer because RenderTest has
// already created it. Changes show in a picture only after step() has run a frame, so the tests
// step between selecting and drawing.
class DebugOverlayTest : public RenderTest {
protected:
    // The larger window leaves room for both halves of the pixel test: samples under the panel
    // reach x = 398, and the box is looked for from x = 440.
    DebugOverlayTest() : RenderTest(640, 360) { inspector = engine->addModule(std::make_unique<DebugOverlay>(*engine, *renderer)); }
    // Press and release each get a frame of their own. Without the release, a second call would
    // inject a press for a key already held down.
    void pressF1() {
        engine->input().injectKey("f1", true);
        step();
        engine->input().injectKey("f1", false);
        step();
    }
    // Not owned: the engine took the unique_ptr and handed back this plain pointer.
    DebugOverlay* inspector = nullptr;
};

TEST_F(DebugOverlayTest, F1OpensAndClosesTheOverlayOverTheGame) {
    addCamera({0, 2, -6}, {0, 0.5f, 0});
    addSun();
    GameObject* box = addShape("Box", "box", {2.5f, 0.5f, 0}, Color::hex(0xD9534F));
    EXPECT_FALSE(inspector->visible());
    step();
    Picture closed = draw();

    pressF1();
    ASSERT_TRUE(inspector->visible());
    inspector->select(box);
    step();
    Picture open = draw();
    keep(open, "inspector");
    // The panel sits at the top left; the game shows beside it.
    float changed = 0;
    // The grid has 38 rows of 55 points, 2090 samples, so at least 1046 must differ by more than
    // 0.05 in some channel.
    int n = 0;
    for (int y = 40; y < 300; y += 7)
        for (int x = 20; x < 400; x += 7, ++n)
            if (!near(open.at(x, y), closed.at(x, y), 0.05f)) ++changed;
    EXPECT_GT(changed / n, 0.5f);
    // The region holds 200 x 360 = 72000 pixels, so more than 360 must match. The wide tolerance
    // leaves room for shading on the lit box.
    EXPECT_GT(open.share(Color::hex(0xD9534F), 440, 0, 640, 360, 0.25f), 0.005f) << "the box still shows right of the panel";

    pressF1();
    EXPECT_FALSE(inspector->visible());
    Picture again = draw();
    EXPECT_TRUE(near(again.at(100, 100), closed.at(100, 100), 0.02f));
}

TEST_F(DebugOverlayTest, EveryKindOfFieldOfTheSelectedObjectDrawsAndEdits) {
    addCamera({0, 2, -6}, {0, 0.5f, 0});
    GameObject* g = addShape("Fire", "sphere", {0, 0.5f, 0}, Color::hex(0xFFB703));
    auto* ps = g->addComponent<ParticleSystem>();
    // Two points give the panel a list of vectors to draw, besides the particle system's fields.
    g->addComponent<LineRenderer>()->positions = {{0, 0, 0}, {1, 1, 1}};
    inspector->setVisible(true);
    inspector->select(g);
    step(3);  // the whole object panel is built each frame
    keep(draw(), "inspector_fields");
    EXPECT_GT(renderer->lastFrame().overlayCommands, 0);

    const ClassInfo* info = ClassRegistry::get().find("ParticleSystem");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(DebugOverlay::applyFieldJson(*ps, *info->field("preset"), "fireworks"), "");
    EXPECT_EQ(ps->preset, "fireworks");
    EXPECT_NE(DebugOverlay::applyFieldJson(*ps, *info->field("sizeScale"), "big"), "");
    EXPECT_FLOAT_EQ(ps->sizeScale, 1.0f) << "a refused value leaves the field as it was";
}

TEST_F(DebugOverlayTest, ReferencesAreTypedAsObjectPaths) {
    struct Pointer : Component {
        Ref<GameObject> target;
        static void reflect(ClassBuilder<Pointer>& c) { c.field("target", &Pointer::target); }
    };
    // The lookup below goes by this string, not by the C++ type name.
    ClassRegistry::get().add<Pointer>("InspectorTestPointer");
    GameObject* a = scene->createObject("A");
    GameObject* b = scene->createObject("B");
    scene->createObject("Child", b);
    auto* p = a->addComponent<Pointer>();
    const FieldInfo& f = *ClassRegistry::get().find("InspectorTestPointer")->field("target");
    EXPECT_EQ(DebugOverlay::applyFieldJson(*p, f, "B/Child"), "");
    ASSERT_TRUE(p->target);
    EXPECT_EQ(p->target->name(), "Child");
    EXPECT_NE(DebugOverlay::applyFieldJson(*p, f, "Nowhere"), "");
}

}  // namespace
}  // namespace bb::test

#endif  // BB_INSPECTOR
