// An engine with a UI module and helpers to build widgets, tap, and read the
// draw lists back (header only: each test folder builds from its *_test.cpp files).
#pragma once
#include <cmath>
#include <memory>
#include <string>

#include "platform/behaviour.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/ui/ui.h"
#include "support/engine_fixture.h"

namespace bb::test {

// A script whose operation a button can be bound to.
class UiClickCounter : public Behaviour {
public:
    int clicks = 0;
    int lastArg = -1;
    void Count() { ++clicks; }
    void CountWith(int n) {
        ++clicks;
        lastArg = n;
    }
    static void reflect(ClassBuilder<UiClickCounter>& c) {
        c.field("clicks", &UiClickCounter::clicks).op("Count", &UiClickCounter::Count).op("CountWith", &UiClickCounter::CountWith);
    }
};

struct WidgetLayout {
    Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f}, size{100, 100}, position{0, 0};
};

class UiTest : public EngineTest {
protected:
    UiTest() {
        ClassRegistry::get().add<UiClickCounter>("UiClickCounter");
        ui = engine->addModule(std::make_unique<UiModule>());
        setWindow(1280, 720);
        scene = &engine->newScene("Ui");
    }

    void setWindow(float w, float h) {
        window = {w, h};
        engine->input().setScreenSize(window);
    }

    GameObject* canvas(const std::string& name = "Canvas", int sortOrder = 0) {
        GameObject* g = scene->createObject(name);
        g->addComponent<Canvas>()->sortOrder = sortOrder;
        return g;
    }

    GameObject* widget(GameObject* parent, const std::string& name, const WidgetLayout& s = {}) {
        GameObject* g = scene->createObject(name, parent);
        auto* rt = g->addComponent<RectTransform>();
        rt->anchorMin = s.anchorMin;
        rt->anchorMax = s.anchorMax;
        rt->pivot = s.pivot;
        rt->sizeDelta = s.size;
        rt->setPosition(s.position);
        return g;
    }

    // A button with a plain image, counting its clicks through a listener.
    Button* button(GameObject* parent, const std::string& name, const WidgetLayout& s, int* clicks) {
        GameObject* g = widget(parent, name, s);
        g->addComponent<Image>()->color = Color::hex(0xFFB703);
        auto* b = g->addComponent<Button>();
        if (clicks) b->addListener([clicks] { ++*clicks; });
        return b;
    }

    void frame(int n = 1) { step(n); }

    // Window pixels from the top left to Input's convention (origin bottom left).
    Vec2 toInput(Vec2 topLeft) const { return {topLeft.x, window.y - topLeft.y}; }

    // A finger down at `from` in one frame and up at `to` in the next.
    void tap(Vec2 from, Vec2 to) {
        engine->input().injectTouch(7, toInput(from), TouchPhase::Began);
        frame();
        if (to != from) {
            engine->input().injectTouch(7, toInput(to), TouchPhase::Moved);
            frame();
        }
        engine->input().injectTouch(7, toInput(to), TouchPhase::Ended);
        frame();
    }
    void tap(Vec2 at) { tap(at, at); }

    // The list of the canvas drawn at position i (back to front).
    const DrawList2D& list(size_t i = 0) const { return *ui->drawLists().at(i); }

    // Area covered by a list's triangles, in square pixels.
    static double area(const DrawList2D& l) {
        double a = 0;
        for (size_t i = 0; i + 2 < l.indices.size(); i += 3) {
            const Vertex2D& p = l.vertices[l.indices[i]];
            const Vertex2D& q = l.vertices[l.indices[i + 1]];
            const Vertex2D& r = l.vertices[l.indices[i + 2]];
            a += std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5;
        }
        return a;
    }

    // Log lines that contain `part` (LogCapture compares whole lines).
    static size_t linesWith(const LogCapture& log, std::string_view part) {
        size_t n = 0;
        for (const std::string& l : log.lines()) n += l.find(part) != std::string::npos;
        return n;
    }

    UiModule* ui = nullptr;
    Scene* scene = nullptr;
    Vec2 window{1280, 720};
};

}  // namespace bb::test
