// The headless runner's input script drives keys, held buttons, walking into a
// trigger and a tap on a phone identity through the same path as a player.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/runner.h"
#include "platform/behaviour.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics/physics.h"
#include "platform/reflect.h"
#include "support/engine_fixture.h"
#include "support/game_run.h"

namespace bb::test {
namespace {

// Walks the player with the axes and writes what it sees as log lines.
class ScriptProbe : public Behaviour {
public:
    // Two objects in the scene carry this probe, but only Player sets the flag. The one on Goal
    // returns at once from update() and serves just for its trigger callback.
    bool walker = false;
    static void reflect(ClassBuilder<ScriptProbe>& c) { c.field("walker", &ScriptProbe::walker); }

    void update() override {
        if (!walker) return;
        Input& in = engine().input();
        auto* cc = getComponent<CharacterController>();
        Vec3 m{in.getAxis("Horizontal"), 0, in.getAxis("Vertical")};
        // The walk is 3 units a second. The small downward move each frame keeps pressing the
        // controller onto the floor so that isGrounded() can report it.
        cc->move(m * 3.0f * engine().time().deltaTime() + Vec3(0, -0.1f, 0));
        // Logs only on the change from air to ground, which is why the previous state is kept in
        // grounded_.
        if (cc->isGrounded() && !grounded_) logLine("probe: grounded");
        grounded_ = cc->isGrounded();
        // Holding d for 0.5 s at 3 units a second reaches about x = 1.5, so 1.2 is passed with
        // some room to spare.
        if (transform().position().x > 1.2f && !movedRight_) {
            movedRight_ = true;
            logLine("probe: moved right");
        }
        if (in.getKeyDown("j")) logLine("probe: key j down");
        if (in.getButtonDown("Jump")) logLine("probe: Jump down");
        if (in.getButtonUp("Jump")) logLine("probe: Jump up");
        if (in.getButton("Fire2")) ++fire2Frames_;
        if (in.getKey("w")) ++wFrames_;
        if (in.getKeyUp("w")) logf("probe: w held {} frames", wFrames_);
        // A hold of 0.5 s is about 30 frames, so 15 separates a real hold from a brief press
        // without fixing the exact count. The w key above is logged with its exact number instead.
        if (in.getButtonUp("Fire2")) logf("probe: Fire2 held {} frames", fire2Frames_ > 15 ? "many" : "few");
        for (auto& t : in.touches())
            if (t.phase == TouchPhase::Began) logLine("probe: touch began");
        // A gesture may have nothing under it, so the null case gets a name of its own.
        for (auto& g : in.gestures())
            if (g.phase == GesturePhase::Start)
                logf("probe: gesture start on {}", g.pickedObject ? g.pickedObject->name() : std::string("nothing"));
    }
    void onTriggerEnter(Collider& other) override { logf("probe: {} entered {}", other.gameObject().name(), gameObject().name()); }

private:
    bool grounded_ = false, movedRight_ = false;
    int fire2Frames_ = 0, wFrames_ = 0;
};

// Keeps only the probe's own lines, in order, and cuts off the prefix, whose length is the 7 here.
std::vector<std::string> probeLines(const HeadlessResult& r) {
    std::vector<std::string> out;
    for (const std::string& text : r.logLines())
        if (text.rfind("probe: ", 0) == 0) out.push_back(text.substr(7));
    return out;
}

TEST(HeadlessScriptTest, TheScriptDrivesKeysButtonsWalkingTriggersAndTaps) {
    // The static makes the registration happen once per process, even when the test is repeated.
    static bool once = [] {
        ClassRegistry::get().add<ScriptProbe>("ScriptProbe");
        return true;
    }();
    (void)once;
    HeadlessRun run;
    run.scene = "Play";
    // The route fits the script: d brings Player to about x = 1.5, inside Goal's span from 1 to 2,
    // and 1.5 s of w at 3 units a second carries it to about z = 4.5, through the trigger around z
    // = 3 and short of Board at z = 8.
    run.sceneJson = R"({"objects": [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 1, -2], "components": [{"type": "Camera"}]},
        {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "fields": {"size": [40, 1, 40]}}]},
        {"name": "Board", "position": [0, 1, 8], "components": [{"type": "BoxCollider", "fields": {"size": [3, 2, 0.2]}}]},
        {"name": "Goal", "position": [1.5, 1, 3], "components": [
            {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [1, 2, 1]}},
            {"type": "ScriptProbe"}]},
        {"name": "Player", "position": [0, 1.1, 0], "components": [
            {"type": "CharacterController"},
            {"type": "ScriptProbe", "fields": {"walker": true}}]},
        {"name": "Cfpp", "components": [{"type": "TouchControls", "fields": {"zones": [
            {"name": "Stick", "kind": 1, "rect": [0, 0, 0.3, 0.5]},
            {"name": "Jump", "kind": 0, "button": "Jump", "rect": [0.86, 0.05, 0.08, 0.14]},
            {"name": "Fire1", "kind": 0, "button": "Fire1", "rect": [0.76, 0.05, 0.08, 0.14]}]}}]}
    ]})";
    // Each line is a start time in seconds, a command and its arguments. Holds overlap on purpose:
    // Jump is pressed while d is still down, and Fire2 is still held when w begins. The tap comes
    // last, when Player has moved out of the line between the camera and Board.
    run.script = "0.2 hold-key d 0.5\n"
                 "0.3 key j\n"
                 "0.4 button Jump 0.2\n"
                 "0.8 button Fire2 0.5\n"
                 "1.0 hold-key w 1.5\n"
                 "2.9 screenshot {dir}/controls.png\n"
                 "3.0 tap 640 360\n";
    run.seconds = 3.5;
    // The phone identity is what turns the tap into a touch and has the controls drawn in the
    // screenshot.
    run.env = {{"BB_PLATFORM", "android"}};
    const HeadlessResult r = runHeadless(run);
    ASSERT_EQ(r.exitCode, kExitOk) << r.output;
    const std::string shot = r.dir + "/controls.png";
    // The on-screen controls are drawn on a phone identity.
    EXPECT_TRUE(std::filesystem::exists(shot));
    // Setting this variable to a path keeps a copy of the picture for looking at by hand.
    if (const char* keep = std::getenv("BB_KEEP_SCREENSHOT"))
        std::filesystem::copy_file(shot, keep, std::filesystem::copy_options::overwrite_existing);
    const std::vector<std::string> lines = probeLines(r);
    std::string all;
    for (auto& l : lines) all += l + "\n";
    SCOPED_TRACE(all);
    // Matches whole lines, so the wording must equal what the probe writes after its prefix.
    auto has = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) != lines.end(); };
    EXPECT_TRUE(has("grounded"));
    EXPECT_TRUE(has("moved right"));
    EXPECT_TRUE(has("key j down"));
    EXPECT_TRUE(has("Jump down"));
    EXPECT_TRUE(has("Jump up"));
    EXPECT_TRUE(has("Fire2 held many frames"));
    EXPECT_TRUE(has("Player entered Goal"));
    EXPECT_TRUE(has("touch began")) << "a tap is a finger on a phone identity";
    EXPECT_TRUE(has("gesture start on Board"));
    // The button is held for 0.2 s, about 12 frames, yet its press may be reported in just one of
    // them.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Jump down"), 1);
    EXPECT_TRUE(has("w held 90 frames")) << "a hold of 1.5 s at 60 frames a second";
}

}  // namespace
}  // namespace bb::test
