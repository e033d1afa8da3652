// Clip and controller files: what a sound file gives, and what a broken one says.
#include <filesystem>

#include <nlohmann/json.hpp>

#include "anim/anim_fixture.h"
#include "app/game_registry.h"

namespace bb::test {
namespace {

using ClipDataTest = AnimTest;

// Writes small clip and controller files into a temporary assets folder, loads them through
// Assets, and checks either the sampled values or the logged reason for a refusal. A clip is
// addressed as set file, slash, clip name, so "w/loop" is the clip "loop" in w.json. Sampling
// takes two steps: localTime brings a running time into the clip by wrapping (2.5 in a 2 s loop
// becomes 0.5) or clamping, and samplePosition then blends between keys. Broken clip data and
// broken controllers give a null result, while a missing clip only leaves its state empty. The
// last test turns to the shipped data instead.
TEST_F(ClipDataTest, KeysEaseInAndOutAndWrapByTheirMode) {
    dir.write("assets/data/anim/clips/w.json", R"({ "clips": {
      "loop":  { "length": 2, "parts": { "": { "pos": [[0, 0,0,0], [1, 0,1,0], [2, 0,0,0]] } } },
      "once":  { "length": 1, "wrap": "once", "parts": { "": { "pos": [[0, 0,0,0], [1, 0,1,0]] } } },
      "line":  { "length": 1, "ease": "linear", "parts": { "": { "pos": [[0, 0,0,0], [1, 0,1,0]] } } } } })");
    auto loop = Assets::get().load<AnimationClip>("w/loop");
    auto once = Assets::get().load<AnimationClip>("w/once");
    auto line = Assets::get().load<AnimationClip>("w/line");
    ASSERT_TRUE(loop && once && line);
    const ClipTrack& tr = loop->tracks[0];
    EXPECT_FLOAT_EQ(loop->samplePosition(tr, 0.25f).y, easeInOut(0.25f));  // slow start
    EXPECT_FLOAT_EQ(loop->samplePosition(tr, 0.5f).y, 0.5f);
    EXPECT_FLOAT_EQ(loop->samplePosition(tr, loop->localTime(2.5f)).y, easeInOut(0.5f));  // wrapped
    EXPECT_FLOAT_EQ(once->localTime(7), 1);  // clamped
    EXPECT_FLOAT_EQ(line->samplePosition(line->tracks[0], 0.25f).y, 0.25f);
    EXPECT_EQ(loop->name, "loop");
    EXPECT_EQ(clipShortName("humanoid/idle"), "idle");
}

// One refused file: what labels the row in a failure, file is the text written to disk, and says
// must occur in exactly one log line.
struct Broken {
    const char* what;
    const char* file;
    const char* says;
};

TEST_F(ClipDataTest, BrokenClipSetIsRefusedWithWhereAndWhy) {
    // The expected texts lead with the path to the faulty value, with list positions counted from
    // 0. For keys at 0.5 and 0.2 the second one is blamed, hence rot/1; a key at time 2 lies
    // outside a clip of length 1.
    const Broken cases[] = {
        {"not JSON", "{ \"clips\": ", "parse error"},
        {"no clips", "{ }", "/clips: expected an object of clips"},
        {"no length", R"({"clips": {"a": {"parts": {}}}})", "/clips/a/length"},
        {"key outside the clip", R"({"clips": {"a": {"length": 1, "parts": {"Head": {"rot": [[2, 0,0,0]]}}}}})",
         "/clips/a/parts/Head/rot/0: time 2"},
        {"keys out of order", R"({"clips": {"a": {"length": 1, "parts": {"Head": {"rot": [[0.5, 0,0,0], [0.2, 0,0,0]]}}}}})",
         "/clips/a/parts/Head/rot/1: times must grow"},
        {"short key", R"({"clips": {"a": {"length": 1, "parts": {"Head": {"pos": [[0, 1]]}}}}})",
         "/clips/a/parts/Head/pos/0: expected [time, x, y, z]"},
        {"unknown channel", R"({"clips": {"a": {"length": 1, "parts": {"Head": {"spin": [[0, 1, 1, 1]]}}}}})",
         "/clips/a/parts/Head/spin: unknown channel"},
        {"bad wrap", R"({"clips": {"a": {"length": 1, "wrap": "bounce", "parts": {}}}})", "/clips/a/wrap"},
    };
    for (const Broken& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows reuse one file name, so a cached result of the row before could otherwise
        // answer for the new text.
        Assets::get().clearCache();
        dir.write("assets/data/anim/clips/bad.json", c.file);
        LogCapture log;
        EXPECT_EQ(Assets::get().load<AnimationClip>("bad/a"), nullptr);
        EXPECT_EQ(linesWith(log, c.says), 1u) << (log.lines().empty() ? "" : log.lines()[0]);
        // The message must also name the file, given relative to the assets root.
        EXPECT_EQ(linesWith(log, "data/anim/clips/bad.json"), 1u);
    }
}

TEST_F(ClipDataTest, BrokenControllerIsRefusedAndTheModelKeepsNothing) {
    // Controllers are checked as a whole when loaded, so a wrong name cannot wait until its
    // transition fires. Each row breaks one link: a target state, a flag, a number, a start state
    // or a field name. The "endless" row has a transition with no "when" at all, which is refused
    // because nothing would hold it back.
    const Broken cases[] = {
        {"no layers", R"({"layers": []})", "/layers: expected a list with at least one layer"},
        {"transition to nowhere", R"({"layers": [{"states": {"A": {}}, "transitions": [{"from": "A", "to": "B", "when": ["x"]}]}]})",
         "/layers/0/transitions/0/to: no state \"B\""},
        {"unknown flag", R"({"layers": [{"states": {"A": {}, "B": {}}, "transitions": [{"from": "A", "to": "B", "when": ["run"]}]}]})",
         "\"run\" is not one of the controller's flags"},
        {"number compared with text", R"({"floats": {"Speed": 0}, "layers": [{"states": {"A": {}, "B": {}}, "transitions": [{"from": "A", "to": "B", "when": ["Speed>fast"]}]}]})",
         "compares with something that is not a number"},
        {"endless transition", R"({"layers": [{"states": {"A": {}, "B": {}}, "transitions": [{"from": "A", "to": "B"}]}]})",
         "needs conditions"},
        {"bad start", R"({"layers": [{"start": "C", "states": {"A": {}}}]})", "/layers/0/start: no state \"C\""},
        {"unknown field", R"({"layers": [{"states": {"A": {"clp": "t/rest"}}}]})", "unknown field \"clp\""},
    };
    for (const Broken& c : cases) {
        SCOPED_TRACE(c.what);
        Assets::get().clearCache();
        dir.write("assets/data/anim/controllers/bad.json", c.file);
        LogCapture log;
        EXPECT_EQ(Assets::get().load<AnimatorController>("bad"), nullptr);
        EXPECT_EQ(linesWith(log, c.says), 1u) << (log.lines().empty() ? "" : log.lines()[0]);
    }
}

TEST_F(ClipDataTest, MissingClipLeavesItsStateEmptyAndNamesOutsideTheFolderAreRefused) {
    dir.write("assets/data/anim/controllers/gaps.json",
              R"({"layers": [{"states": {"A": {"clip": "t/rest"}, "B": {"clip": "t/nothing"}}}]})");
    // The capture has to be open before the load, since the missing clip is reported while the
    // controller is being read.
    LogCapture log;
    auto c = Assets::get().load<AnimatorController>("gaps");
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->layers[0].states[0].clip);
    EXPECT_FALSE(c->layers[0].states[1].clip);
    EXPECT_EQ(linesWith(log, "state \"B\" plays nothing"), 1u);
    // The first name leads back into the controllers folder itself, so it is the form of the name
    // that is refused, not a missing file. The others try an absolute path, a backslash and a
    // climb hidden behind a folder.
    for (const char* name : {"../controllers/test", "/etc/passwd", "a\\b", "x/../../y"})
        EXPECT_EQ(Assets::get().load<AnimatorController>(name), nullptr) << name;
}

// The shipped data: every set and controller loads, every state has its clip, and
// every part a humanoid clip moves exists on the humanoid rig.
TEST(ShippedAnimationData, EveryFileLoadsAndFitsItsModels) {
    // A plain TEST has no fixture, so the classes and the asset roots are set up here, before
    // anything is loaded or built.
    registerGameClasses();
    Assets::get().setRoots(BB_SOURCE_ASSETS, BB_BUILD_ASSETS);
    namespace fs = std::filesystem;
    // Opened before the first load, so that a single warning from a shipped file fails the check
    // after the loop.
    LogCapture log;
    int files = 0;
    for (const char* folder : {"clips", "controllers"})
        for (auto& e : fs::directory_iterator(fs::path(BB_SOURCE_ASSETS) / "data/anim" / folder)) {
            std::string name = e.path().stem().string();
            ++files;
            if (std::string(folder) == "clips") {
                EXPECT_TRUE(Assets::get().load<ClipSet>(name)) << name;
                continue;
            }
            auto c = Assets::get().load<AnimatorController>(name);
            ASSERT_TRUE(c) << name;
            // A state may have no clip name on purpose; what fails is a name that did not resolve
            // to a clip.
            for (auto& l : c->layers)
                for (auto& s : l.states) EXPECT_TRUE(s.clipName.empty() || s.clip) << name << " " << s.name;
        }
    // Without a lower bound, empty folders would let the loop pass without having checked
    // anything.
    EXPECT_GE(files, 6);
    EXPECT_TRUE(log.lines().empty()) << log.lines()[0];

    auto humanoid = Assets::get().load<ClipSet>("humanoid");
    ASSERT_TRUE(humanoid);
    for (const char* clip : {"idle", "walk", "run", "fastrun", "jump", "talk", "clap", "sad", "point", "pickup", "carry",
                             "sit", "ex1", "ex2", "dance", "celebrate", "win", "lose", "fall", "punch", "shoot", "ride"})
        EXPECT_TRUE(humanoid->find(clip)) << clip;
    Engine engine;
    Scene& scene = engine.newScene("RigCheck");
    GameObject* model = buildHumanoidRig(scene, "Pupil");
    GameObject* animal = buildQuadrupedRig(scene, "Horse");
    // Two sets share each rig: a part renamed on the humanoid breaks "humanoid" and "keeper", one
    // on the animal "quadruped" and "creature".
    const std::pair<const char*, GameObject*> fits[] = {
        {"humanoid", model}, {"keeper", model}, {"quadruped", animal}, {"creature", animal}};
    for (auto [setName, rigModel] : fits)
        for (auto& clip : Assets::get().load<ClipSet>(setName)->clips)
            for (auto& tr : clip->tracks)
                EXPECT_TRUE(findPart(rigModel->transform(), tr.part)) << setName << "/" << clip->name << " " << tr.part;
    // The clip names the action scenes play on their animals and actors.
    for (const char* clip : {"idle", "walk_loop", "Run", "Eat", "Roar", "Snap", "hit", "Dodge", "Jump", "Look_right",
                             "Look_left", "Death", "Talk", "Fart", "Dance", "Burp", "TuskComboAttack"})
        EXPECT_TRUE(Assets::get().load<ClipSet>("creature")->find(clip)) << clip;
    EXPECT_TRUE(humanoid->find("gun idle"));
}

}  // namespace
}  // namespace bb::test
