// The immediate-mode GUI: drawn each frame from onGUI, buttons that report a tap.
#include "ui/ui_fixture.h"

namespace bb::test {
namespace {

// A column of buttons, as the animation test scene draws them.
class ButtonColumn : public Behaviour {
public:
    std::vector<std::string> pressed;
    int frames = 0;
    void onGUI() override {
        ++frames;
        static const char* kNames[] = {"Idle", "Walk", "Run"};
        for (int i = 0; i < 3; ++i)
            if (GUI::button({50, 50.0f + 25.0f * static_cast<float>(i), 80, 20}, kNames[i])) pressed.emplace_back(kNames[i]);
        GUI::setFontSize(24);
        GUI::label({300, 20, 400, 40}, "Animations");
        GUI::box({600, 300, 200, 100}, "Quest");
    }
};

class ImmediateGui : public UiTest {
protected:
    ImmediateGui() {
        column = scene->createObject("Column")->addComponent<ButtonColumn>();
        frame(2);  // started, then drawn
    }
    ButtonColumn* column = nullptr;
};

TEST_F(ImmediateGui, ButtonsReportTheTapThatEndsOnThem) {
    EXPECT_GE(column->frames, 1);
    tap({90, 85});  // the second button: y 75 to 95
    EXPECT_EQ(column->pressed, std::vector<std::string>{"Walk"});
    tap({90, 85}, {90, 60});  // pressed on Walk, released on Idle
    tap({20, 20});
    EXPECT_EQ(column->pressed.size(), 1u);
}

TEST_F(ImmediateGui, ControlsAreDrawnEveryFrameAndCountAsUi) {
    const DrawList2D& gui = *ui->drawLists().back();
    EXPECT_FALSE(gui.vertices.empty());
    for (const Vertex2D& v : gui.vertices) {
        EXPECT_GE(v.x, 50 - 1);
        EXPECT_LE(v.x, 800 + 1);
    }
    EXPECT_TRUE(ui->isPointerOverUi(toInput({60, 55})));
    EXPECT_TRUE(ui->isPointerOverUi(toInput({700, 350})));
    EXPECT_FALSE(ui->isPointerOverUi(toInput({1000, 600})));
    // Switched off: nothing drawn from it the next frame.
    column->setEnabled(false);
    frame();
    EXPECT_TRUE(ui->drawLists().back()->vertices.empty());
    EXPECT_FALSE(ui->isPointerOverUi(toInput({60, 55})));
}

TEST_F(ImmediateGui, CallsOutsideTheGuiPassDoNothing) {
    LogCapture log;
    EXPECT_FALSE(GUI::button({0, 0, 100, 100}, "x"));
    GUI::label({0, 0, 100, 100}, "x");
    EXPECT_FALSE(GUI::active());
    EXPECT_EQ(GUI::fontSize(), 16);
}

TEST_F(ImmediateGui, AnOnGuiThatThrowsStopsOnlyItself) {
    class Faulty : public Behaviour {
    public:
        void onGUI() override { throw MissingReference("the object was destroyed"); }
    };
    scene->createObject("Faulty")->addComponent<Faulty>();
    LogCapture log;
    frame(3);
    EXPECT_GE(linesWith(log, "onGUI"), 1u);
    tap({90, 60});
    EXPECT_EQ(column->pressed, std::vector<std::string>{"Idle"});
}

// Each onGUI call says who drew, in the order the pass made them.
std::vector<std::string>& guiCalls() {
    static std::vector<std::string> calls;
    return calls;
}
class NamedGui : public Behaviour {
public:
    void onGUI() override { guiCalls().push_back(gameObject().name()); }
};

TEST_F(ImmediateGui, OnGuiRunsInSceneOrderWhateverTheOrderScriptsWereMadeIn) {
    column->setEnabled(false);
    // Made in the reverse of scene order; one kept across loads, made first.
    GameObject* kept = scene->createObject("Kept");
    engine->dontDestroyOnLoad(*kept);
    GameObject* z = scene->createObject("Z");
    GameObject* x = scene->createObject("X");
    GameObject* y = scene->createObject("Y", x);
    for (GameObject* g : {kept, z, y, x}) g->addComponent<NamedGui>();
    x->addComponent<NamedGui>();  // a second one on X comes after X's first, before X's child
    // Scene order: Z, X (twice), Y under X, then Kept (the running scene first).
    const std::vector<std::string> before{"Z", "X", "X", "Y", "Kept"};
    frame(2);
    guiCalls().clear();
    frame();
    EXPECT_EQ(guiCalls(), before);
    y->setParent(z);  // Y now under Z
    guiCalls().clear();
    frame();
    EXPECT_EQ(guiCalls(), (std::vector<std::string>{"Z", "Y", "X", "X", "Kept"}));
    z->setActive(false);
    guiCalls().clear();
    frame();
    EXPECT_EQ(guiCalls(), (std::vector<std::string>{"X", "X", "Kept"}));
}

}  // namespace
}  // namespace bb::test
