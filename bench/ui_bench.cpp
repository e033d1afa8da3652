// The UI's share of a frame: layout, taps and draw lists of a full level HUD
// (the frame budget for the game's own work is 2 ms, UI included).
#include <benchmark/benchmark.h>

#include <string>

#include "platform/behaviour.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "platform/ui/ui.h"

namespace bb {
namespace {

struct Hud {
    Engine engine;
    UiModule* ui = nullptr;
    Text* timer = nullptr;
    Image* health = nullptr;
    int widgets = 0;

    GameObject* widget(GameObject* parent, const char* name, Vec2 anchor, Vec2 size, Vec2 pos) {
        ++widgets;
        GameObject* g = engine.activeScene()->createObject(name, parent);
        auto* rt = g->addComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = anchor;
        rt->sizeDelta = size;
        rt->setPosition(pos);
        return g;
    }
    Image* panel(GameObject* g, unsigned rgb) {
        Image* i = g->addComponent<Image>();
        i->style = ImageStyle::Rounded;
        i->color = Color::hex(rgb);
        return i;
    }
    Text* label(GameObject* parent, const char* text, int size) {
        GameObject* g = widget(parent, "Text", {0.5f, 0.5f}, {0, 0}, {0, 0});
        auto* rt = g->getComponent<RectTransform>();
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 1};
        Text* t = g->addComponent<Text>();
        t->text = text;
        t->fontSize = size;
        t->alignment = TextAnchor::MiddleCenter;
        return t;
    }
    void iconButton(GameObject* parent, const char* icon, Vec2 anchor, Vec2 pos, unsigned rgb) {
        GameObject* b = widget(parent, icon, anchor, {96, 96}, pos);
        panel(b, rgb);
        b->addComponent<Button>();
        GameObject* i = widget(b, "Icon", {0.5f, 0.5f}, {64, 64}, {0, 0});
        i->addComponent<Image>()->setSprite(std::string("icon/") + icon);
    }

    // The level HUD: question box, notifier, score, health, timer, targets, joystick,
    // action buttons, pause and info, minimap frame; the big panels built but hidden.
    Hud() {
        registerPlatformClasses();
        ui = engine.addModule(std::make_unique<UiModule>());
        engine.input().setScreenSize({1280, 720});
        engine.newScene("Bench");
        GameObject* c = engine.activeScene()->createObject("HUD");
        c->addComponent<Canvas>();
        GameObject* q = widget(c, "questionBox", {0, 1}, {420, 150}, {20, -20});
        panel(q, 0xFFF8E7);
        label(q, "Find room number 64 + 45 in the school", 30)->alignment = TextAnchor::UpperLeft;
        GameObject* n = widget(c, "NotifyPanel", {0.5f, 1}, {560, 80}, {0, -20});
        panel(n, 0xFFF8E7);
        label(n, "Welcome to the Mathematics Class", 30);
        GameObject* s = widget(c, "Scorebar", {1, 1}, {240, 70}, {-240, -20});
        panel(s, 0x219EBC);
        label(s, "Score 1200", 30);
        GameObject* hb = widget(c, "Healthbar", {0, 1}, {300, 36}, {20, -190});
        panel(hb, 0xFFFFFF);
        GameObject* hf = widget(hb, "Fill", {0, 0.5f}, {300, 36}, {0, 0});
        health = hf->addComponent<Image>();
        health->color = Color::hex(0x52B788);
        GameObject* t = widget(c, "Timer", {0.5f, 1}, {160, 60}, {0, -110});
        timer = label(t, "02:00", 40);
        GameObject* targets = widget(c, "panel", {1, 0.5f}, {220, 360}, {-20, 0});
        panel(targets, 0xFFF8E7);
        for (int i = 0; i < 4; ++i) {
            GameObject* row = widget(targets, "Books", {0.5f, 1}, {200, 80}, {0, -10.0f - 87.36f * static_cast<float>(i)});
            GameObject* ic = widget(row, "Icon", {0, 0.5f}, {64, 64}, {8, 0});
            ic->addComponent<Image>()->setSprite("icon/star");
            label(row, "3", 36);
        }
        GameObject* joy = widget(c, "Joystick", {0, 0}, {220, 220}, {40, 40});
        joy->addComponent<Image>()->color = Color{1, 1, 1, 0.35f};
        widget(joy, "Knob", {0.5f, 0.5f}, {100, 100}, {0, 0})->addComponent<Image>()->color = Color{1, 1, 1, 0.8f};
        const char* actions[] = {"play", "star", "arrow_left", "arrow_right"};
        for (int i = 0; i < 4; ++i)
            iconButton(c, actions[i], {1, 0}, {-40.0f - 112.0f * static_cast<float>(i % 2), 40.0f + 112.0f * static_cast<float>(i / 2)},
                       0xFFB703);
        iconButton(c, "pause", {1, 1}, {-20, -100}, 0x219EBC);
        iconButton(c, "info", {1, 1}, {-130, -100}, 0x219EBC);
        GameObject* mm = widget(c, "minimap", {0, 1}, {200, 200}, {20, -240});
        mm->addComponent<Canvas>();
        panel(mm, 0x7BC950);
        for (const char* name : {"successBox", "gameOver", "pauseWindow", "SkipWindow"}) {
            GameObject* p = widget(c, name, {0.5f, 0.5f}, {640, 420}, {0, 0});
            p->addComponent<Modal>();
            panel(p, 0xFFF8E7);
            label(p, "Let's try again!", 48);
            iconButton(p, "restart", {0.5f, 0}, {-60, 30}, 0x52B788);
            iconButton(p, "home", {0.5f, 0}, {60, 30}, 0xE76F51);
            p->setActive(false);
        }
        engine.frame(1.0 / 60);
        engine.frame(1.0 / 60);
    }
};

// A whole frame of a scene with only the HUD: the timer text and the health bar
// change every frame, as they do in play.
void BM_HudFrame(benchmark::State& state) {
    Hud hud;
    int tick = 0;
    for (auto _ : state) {
        ++tick;
        int secs = 120 - (tick / 60) % 120;
        hud.timer->text = fmt::format("{:02}:{:02}", secs / 60, secs % 60);
        hud.health->fillAmount = static_cast<float>(tick % 100) / 100.0f;
        hud.engine.frame(1.0 / 60);
    }
    state.counters["nodes"] = static_cast<double>(hud.ui->nodeCount());
    state.counters["vertices"] = static_cast<double>(hud.ui->drawLists()[0]->vertices.size());
    state.SetLabel("full HUD frame (layout, taps, draw lists)");
}
BENCHMARK(BM_HudFrame)->Unit(benchmark::kMicrosecond);

// The same HUD with a finger held on a button (hit-tests every frame, pressed look).
void BM_HudFrameWithFingerDown(benchmark::State& state) {
    Hud hud;
    auto p = hud.ui->screenPointOf(*hud.engine.find("HUD/play"));
    if (!p) {
        state.SkipWithError("no button");
        return;
    }
    hud.engine.input().injectTouch(1, {p->x, 720 - p->y}, TouchPhase::Began);
    for (auto _ : state) hud.engine.frame(1.0 / 60);
    state.SetLabel("full HUD frame, one finger held");
}
BENCHMARK(BM_HudFrameWithFingerDown)->Unit(benchmark::kMicrosecond);

// The HUD over a level-sized scene: 200 objects with scripts (the immediate-mode GUI
// pass looks at every script each frame).
class Idle : public Behaviour {
public:
    void update() override {}
};
void BM_HudFrameIn200ObjectScene(benchmark::State& state) {
    Hud hud;
    for (int i = 0; i < 200; ++i) {
        GameObject* g = hud.engine.activeScene()->createObject("Prop");
        g->addComponent<Idle>();
        g->addComponent<Idle>();
    }
    hud.engine.frame(1.0 / 60);
    for (auto _ : state) hud.engine.frame(1.0 / 60);
    state.SetLabel("full HUD frame, 200 scripted objects beside it");
}
BENCHMARK(BM_HudFrameIn200ObjectScene)->Unit(benchmark::kMicrosecond);

// Layout alone.
void BM_HudLayout(benchmark::State& state) {
    Hud hud;
    for (auto _ : state) hud.ui->layoutNow(hud.engine);
    state.SetLabel("layout of the full HUD");
}
BENCHMARK(BM_HudLayout)->Unit(benchmark::kMicrosecond);

// Laying out a new 60-character line of text (what a script writing a label costs).
void BM_TextRelayout(benchmark::State& state) {
    registerPlatformClasses();
    FontLibrary fonts;
    TextStyle st;
    st.pixels = 30;
    TextLayout out;
    std::string text = "Touch the White Board to Start the Quiz, then answer: 123";
    layoutText(fonts, text, st, {400, 200}, out);  // glyphs rasterised once
    int i = 0;
    for (auto _ : state) {
        text.back() = static_cast<char>('0' + (i++ % 10));
        layoutText(fonts, text, st, {400, 200}, out);
        benchmark::DoNotOptimize(out.glyphs.data());
    }
}
BENCHMARK(BM_TextRelayout)->Unit(benchmark::kMicrosecond);

// Drawing an icon at a new size the first time it is shown at that size.
void BM_IconRaster128(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(rasterizeIcon(IconShape::Home, 128).data());
}
BENCHMARK(BM_IconRaster128)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bb
