// Taps: which button a press and release click, what blocks them, and the queries
// the runner and the tap dispatcher use.
#include "platform/trace.h"
#include "ui/ui_fixture.h"

namespace bb::test {
namespace {

// Each test starts with a canvas, one button in the middle of the window and a counter that the
// button raises. Points are in window pixels with y downward, and toInput() turns them into what
// the input system takes.
class ButtonTaps : public UiTest {
protected:
    ButtonTaps() {
        root = canvas();
        // A 200 × 100 button centred at (640, 360): (540, 310) to (740, 410).
        b = button(root, "Play", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 0}}, &clicks);
        // Taps are matched against laid-out rectangles, so a frame has to run before the first
        // one.
        frame();
    }
    GameObject* root = nullptr;
    Button* b = nullptr;
    // Raised through the pointer handed to button(). Tests that check several cases set it back to
    // 0 themselves.
    int clicks = 0;
};

TEST_F(ButtonTaps, ReleaseOnTheButtonThatTookThePressClicks) {
    struct Case {
        const char* what;
        // Where the finger goes down and where it is lifted. A click needs both on the same
        // button; the corner pixel (540, 310) counts, and 539 is just outside.
        Vec2 from, to;
        int clicks;
    } cases[] = {
        {"inside, inside", {640, 360}, {700, 400}, 1},
        {"edge pixels count", {540, 310}, {540, 310}, 1},
        {"dragged off before release", {640, 360}, {900, 360}, 0},
        {"pressed outside, released inside", {100, 100}, {640, 360}, 0},
        {"outside", {539, 360}, {539, 360}, 0},
    };
    for (const Case& c : cases) {
        clicks = 0;
        tap(c.from, c.to);
        EXPECT_EQ(clicks, c.clicks) << c.what;
    }
}

TEST_F(ButtonTaps, TheMouseClicksLikeAFinger) {
    engine->input().injectMouseMove(toInput({640, 360}));
    engine->input().injectMouseButton(0, true);
    frame();
    EXPECT_TRUE(b->pressed()) << "held over the button: the pressed look";
    // The held button is drawn at 0.94 of its size about its centre: 188 × 94, or 17672 square
    // pixels in place of 20000.
    EXPECT_NEAR(area(list()), 200 * 100 * 0.94 * 0.94, 1.0) << "drawn a little smaller while held";
    EXPECT_EQ(clicks, 0) << "nothing happens on the press alone";
    engine->input().injectMouseButton(0, false);
    frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(b->pressed());
}

TEST_F(ButtonTaps, AFingerReportedAlsoAsTheMouseClicksOnce) {
    Vec2 p = toInput({640, 360});
    // One finger arrives both as a touch and as the mouse, in the same frames. The press and
    // release must be taken once, not once per source.
    engine->input().injectTouch(0, p, TouchPhase::Began);
    engine->input().injectMouseMove(p);
    engine->input().injectMouseButton(0, true);
    frame();
    engine->input().injectTouch(0, p, TouchPhase::Ended);
    engine->input().injectMouseButton(0, false);
    frame();
    EXPECT_EQ(clicks, 1);
    // Two fingers on two buttons are two clicks.
    int other = 0;
    // Anchored at the lower left corner, where layout counts y upward, so it covers (0, 624) to
    // (96, 720) in window pixels and its centre is (48, 672).
    button(root, "Other", {{0, 0}, {0, 0}, {0, 0}, {96, 96}, {0, 0}}, &other);
    frame();
    engine->input().injectTouch(1, toInput({640, 360}), TouchPhase::Began);
    engine->input().injectTouch(2, toInput({48, 672}), TouchPhase::Began);
    frame();
    engine->input().injectTouch(1, toInput({640, 360}), TouchPhase::Ended);
    engine->input().injectTouch(2, toInput({48, 672}), TouchPhase::Ended);
    frame();
    // One click from the first part and one from finger 1; the counter was not set back between
    // them.
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(other, 1);
}

TEST_F(ButtonTaps, ButtonsThatCannotBeUsedStayQuiet) {
    struct Case {
        const char* what;
        // Each case makes the button unusable and then takes that back, so the next one starts
        // from a working button.
        std::function<void()> apply, undo;
    } cases[] = {
        {"not interactable", [&] { b->interactable = false; }, [&] { b->interactable = true; }},
        {"switched off", [&] { b->setEnabled(false); }, [&] { b->setEnabled(true); }},
        {"group not interactable", [&] { root->addComponent<CanvasGroup>()->interactable = false; },
         [&] { engine->destroy(root->getComponent<CanvasGroup>()); }},
        {"covered by a later image", [&] { widget(root, "Cover")->addComponent<Image>(); },
         [&] { engine->destroy(engine->find("Canvas/Cover")); }},
        {"object hidden", [&] { b->gameObject().setActive(false); }, [&] { b->gameObject().setActive(true); }},
    };
    for (const Case& c : cases) {
        c.apply();
        // Runs after each change and before the tap, so that new widgets are laid out and
        // destroyed ones are gone.
        frame();
        clicks = 0;
        tap({640, 360});
        EXPECT_EQ(clicks, 0) << c.what;
        c.undo();
        frame();
        tap({640, 360});
        // The click that works again shows that the change alone blocked the tap, and not
        // something left over from an earlier case.
        EXPECT_EQ(clicks, 1) << c.what << ", undone";
    }
}

TEST_F(ButtonTaps, LabelsOnTopLetTapsThroughToTheButton) {
    // Stretched over the whole button, so the tap certainly lands on the label first.
    GameObject* label = widget(&b->gameObject(), "Label", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    label->addComponent<Text>()->text = "Play";
    // A label over the button but not its child, too.
    widget(root, "Over")->addComponent<Text>()->text = "Over";
    frame();
    tap({640, 360});
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTaps, AnOpenModalBlocksEverythingUnderIt) {
    // Moved up by 250, it covers y -40 to 260 and does not touch the button at 310 to 410. What
    // stops the tap there is the modal and not the dialog's image.
    GameObject* dialog = widget(root, "Dialog", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 300}, {0, 250}});
    dialog->addComponent<Modal>();
    dialog->addComponent<Image>()->style = ImageStyle::Rounded;
    int okClicks = 0;
    button(dialog, "Ok", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {160, 96}, {0, 20}}, &okClicks);
    // A higher canvas stays above the modal.
    GameObject* top = canvas("Top", 10);
    int topClicks = 0;
    button(top, "Pause", {{0, 0}, {0, 0}, {0, 0}, {96, 96}, {0, 0}}, &topClicks);
    frame();

    tap({640, 360});
    EXPECT_EQ(clicks, 0) << "the button under the modal";
    EXPECT_TRUE(ui->isPointerOverUi(toInput({10, 10}))) << "the modal covers the whole screen";
    // Worked out from the layout, and asked for before use because an object may have no point on
    // screen.
    auto ok = ui->screenPointOf(*engine->find("Canvas/Dialog/Ok"));
    ASSERT_TRUE(ok.has_value());
    tap(*ok);
    EXPECT_EQ(okClicks, 1) << "the modal's own button";
    tap({48, 672});
    EXPECT_EQ(topClicks, 1) << "a canvas above the modal";

    dialog->setActive(false);
    frame();
    tap({640, 360});
    EXPECT_EQ(clicks, 1) << "closed modal";
    // Nothing is drawn at this corner, so once the modal is hidden the point no longer counts as
    // UI, while the button's middle still does.
    EXPECT_FALSE(ui->isPointerOverUi(toInput({10, 10})));
    EXPECT_TRUE(ui->isPointerOverUi(toInput({640, 360})));
}

TEST_F(ButtonTaps, AskingBetweenFramesAfterWidgetsWereDestroyedIsSafe) {
    // The tap dispatcher asks in its update, after the last frame's end freed objects.
    GameObject* cover = widget(root, "Cover", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    cover->addComponent<Image>();
    cover->addComponent<Modal>();
    frame();
    EXPECT_TRUE(ui->isPointerOverUi(toInput({10, 10})));
    // Timed: they fall due at the end of the next frame, after the UI laid them out.
    engine->destroy(cover, 0.001f);
    engine->destroy(&b->gameObject(), 0.001f);
    // This frame lays out both widgets and then frees them, so what the UI remembers from it names
    // objects that no longer exist. The queries below must cope with that.
    frame();
    EXPECT_FALSE(ui->isPointerOverUi(toInput({10, 10})));
    EXPECT_FALSE(ui->isPointerOverUi(toInput({640, 360}))) << "the button is gone";
    writeScene("Next", R"({"objects": [{"name": "x"}]})");
    ASSERT_TRUE(engine->loadSceneNow("Next"));
    // Asked straight after the load with no frame between, when the last layout still belongs to
    // the scene before.
    EXPECT_FALSE(ui->isPointerOverUi(toInput({640, 360})));
}

TEST_F(ButtonTaps, AClickHandlerThatHidesItsPanelDoesNotClickWhatLiesBeneath) {
    // Two stacked buttons: the top one closes itself; the same tap must not reach the other.
    int under = 0;
    Button* lower = button(root, "Lower", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 0}}, &under);
    // Same rectangle as the lower one but made later, so it is on top and takes the press.
    Button* upper = button(root, "Upper", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 0}}, nullptr);
    upper->addListener([upper] { upper->gameObject().setActive(false); });
    frame();
    tap({640, 360});
    EXPECT_FALSE(upper->gameObject().activeSelf());
    // The target is settled by the press, so hiding it in the handler must not pass the click on.
    // The next tap is a new press and reaches the lower button.
    EXPECT_EQ(under, 0);
    tap({640, 360});
    EXPECT_EQ(under, 1) << lower->name();
}

TEST_F(ButtonTaps, AButtonShownByTheTapItselfDoesNotTakeThatTap) {
    // A script that opens a panel when the finger comes down on the scene (as the tap
    // dispatchers do): the button that appears under the finger waits for a new tap.
    class OpensOnTap : public Behaviour {
    public:
        GameObject* panel = nullptr;
        void update() override {
            if (engine().input().touchCount() == 1 && engine().input().getTouch(0).phase == TouchPhase::Began)
                panel->setActive(true);
        }
    };
    b->gameObject().setActive(false);
    frame();
    scene->createObject("Taps")->addComponent<OpensOnTap>()->panel = &b->gameObject();
    tap({640, 360});
    EXPECT_TRUE(b->gameObject().activeSelf());
    // The release does fall on the button, but the press was not taken by it, so there is no click
    // until a second, complete tap.
    EXPECT_EQ(clicks, 0);
    tap({640, 360});
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTaps, ClicksFromASceneFileCallTheBoundOperations) {
    writeScene("Menu", R"({"objects": [
      {"name": "Controller", "components": [{"type": "UiClickCounter"}]},
      {"name": "Menu", "components": [{"type": "Canvas"}], "children": [
        {"name": "Next", "components": [
          {"type": "RectTransform", "fields": {"sizeDelta": [240, 96]}},
          {"type": "Image", "fields": {"color": "#52B788", "style": 1}},
          {"type": "Button", "fields": {"clickSound": "audio/click", "onClick": [
            {"target": "Controller", "component": "UiClickCounter", "operation": "Count"},
            {"target": "Controller", "component": "UiClickCounter", "operation": "CountWith", "argument": 3}]}}]}
      ]}
    ]})");
    // The loaded scene replaces the one the fixture built, so the test finds its objects by path
    // from here on.
    ASSERT_TRUE(engine->loadSceneNow("Menu"));
    std::vector<std::pair<std::string, float>> sounds;
    // Puts a recorder in place of real playback, to see which clip is asked for and how loud.
    ui->setClickSoundPlayer([&](const std::string& clip, float v) { sounds.emplace_back(clip, v); });
    frame();
    GameObject* next = engine->find("Menu/Next");
    ASSERT_NE(next, nullptr);
    auto p = ui->screenPointOf(*next);
    ASSERT_TRUE(p.has_value());
    EXPECT_NEAR(p->x, 640, 0.01);
    tap(*p);
    auto* counter = engine->find("Controller")->getComponent<UiClickCounter>();
    // Both bound operations ran for one tap, and the second brought its argument, 3, from the
    // file.
    EXPECT_EQ(counter->clicks, 2);
    EXPECT_EQ(counter->lastArg, 3);
    // One sound for a click, however many operations are bound. The file gives no volume, so 0.7
    // is the button's default.
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].first, "audio/click");
    EXPECT_FLOAT_EQ(sounds[0].second, 0.7f);

    // The bound object is gone: the click is logged and skipped, nothing breaks.
    engine->destroy(engine->find("Controller"));
    frame();
    LogCapture log;
    tap(*p);
    // One line for each of the two bindings: the first failure does not keep the second from being
    // tried.
    EXPECT_EQ(linesWith(log, "is gone"), 2u);
}

TEST_F(ButtonTaps, ScrollbarsFollowADragAndPlaceTheirHandle) {
    GameObject* barObj = widget(root, "Aim", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {400, 40}, {0, 100}});
    barObj->addComponent<Image>();
    GameObject* handle = widget(barObj, "Handle", {{0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    handle->addComponent<Image>();
    auto* bar = barObj->addComponent<Scrollbar>();
    // The handle takes a quarter of the 400 pixel bar, 100 pixels, which leaves 300 for it to
    // travel.
    bar->size = 0.25f;
    bar->handleRect = handle->getComponent<RectTransform>();
    std::vector<float> seen;
    bar->onValueChanged = [&](float v) { seen.push_back(v); };
    bar->value = 1.5f;  // a script overshooting: kept in range
    frame();
    EXPECT_FLOAT_EQ(bar->value, 1.0f);
    Rect track = barObj->getComponent<RectTransform>()->screenRect();  // (440, 580) 400 × 40
    EXPECT_NEAR(handle->getComponent<RectTransform>()->screenRect().x, track.x + 300, 0.01);
    // Drag the handle's centre to the bar's middle: value 0.5.
    engine->input().injectTouch(3, toInput({track.x + 50, track.y + 20}), TouchPhase::Began);
    frame();
    EXPECT_NEAR(bar->value, 0.0f, 1e-5);
    engine->input().injectTouch(3, toInput({track.x + 200, track.y + 20}), TouchPhase::Moved);
    frame();
    EXPECT_NEAR(bar->value, 0.5f, 1e-5);
    EXPECT_NEAR(handle->getComponent<RectTransform>()->screenRect().x, track.x + 150, 0.01);
    engine->input().injectTouch(3, toInput({track.x + 200, track.y + 20}), TouchPhase::Ended);
    frame();
    ASSERT_FALSE(seen.empty());
    EXPECT_NEAR(seen.back(), 0.5f, 1e-5);
}

TEST_F(ButtonTaps, ClicksAreTracedWithTheButtonsPath) {
    TempDir d;
    ASSERT_TRUE(Trace::open(d.file("trace.jsonl")));
    tap({640, 360});
    // Closed before the file is read, so that what was written is on disk.
    Trace::close();
    std::ifstream in(d.file("trace.jsonl"));
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(all.find("\"kind\":\"ui_click\""), std::string::npos) << all;
    EXPECT_NE(all.find("\"object\":\"Canvas/Play\""), std::string::npos) << all;
}

}  // namespace
}  // namespace bb::test
