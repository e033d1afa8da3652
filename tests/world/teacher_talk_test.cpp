// The teachers of the level scene talk while their lines sound (the mouth, the head and
// the hands move) and stand idle otherwise: through each teacher dialogue, and in the
// laboratory while the practical's instructions are spoken.
#include "activities/ChemistryPracticle.h"
#include "cutscenes/LevelCutScenes.h"
#include "cutscenes/TalkingTeacher.h"
#include "levelplay/level_fixture.h"
#include "platform/anim/animator.h"
#include "platform/anim/pose.h"

namespace bb::test {
namespace {

class TeacherTalk : public LevelTest {
protected:
    // Opens quest q and runs its opening scene up to the task box.
    void openTaskBox(int q) {
        startLevel(q);
        for (int i = 0; i < 40 && !shown("Panels/InfoBox"); ++i) seconds(0.25);
        ASSERT_TRUE(shown("Panels/InfoBox"));
    }
    Animator* teacherOf(int q) {
        GameObject* t = at("Level/CutSceneModels/Level" + std::to_string(q) + "/Teacher");
        return t ? t->getComponent<Animator>() : nullptr;
    }
    double lengthOf(const AssetRef<AudioClip>& clip) { return clip ? clip->length() : 0; }
};

// One dialogue: the teacher's lines (when each starts after OK, and its clip) and
// when the pupil's reply starts.
struct Dialogue {
    int quest;
    std::vector<std::pair<double, int>> lines;
    double reply;
    double end;  // the controls are back
};

TEST_F(TeacherTalk, EveryTeacherTalksThroughHerLinesAndIsIdleForTheReplyAndAfter) {
    const Dialogue dialogues[] = {
        {0, {{0, 0}, {2, 1}}, 6, 10},     {2, {{0, 0}, {2, 1}}, 4, 8},  {3, {{0, 0}, {2, 1}}, 6, 12},
        {4, {{0, 0}, {2, 1}}, 8.6, 10.6}, {5, {{0, 0}, {2, 1}}, 6, 12}, {6, {{0, 0}}, 2, 7},
    };
    for (const Dialogue& d : dialogues) {
        SCOPED_TRACE("quest " + std::to_string(d.quest));
        openTaskBox(d.quest);
        Animator* teacher = teacherOf(d.quest);
        ASSERT_NE(teacher, nullptr);
        auto* scenes = controller()->getComponent<LevelCutScenes>();
        ASSERT_NE(scenes, nullptr);
        const std::vector<AssetRef<AudioClip>>* clips[] = {nullptr, &scenes->level1, nullptr, &scenes->level3,
                                                           &scenes->level4, &scenes->level5, &scenes->level6,
                                                           &scenes->level7};
        const auto& voice = *clips[d.quest + 1];
        EXPECT_EQ(teacher->currentState(), "Idle") << "before the dialogue";
        qm->Startok();
        double now = 0;
        auto until = [&](double t) {
            seconds(t - now);
            now = t;
        };
        for (const auto& [start, clip] : d.lines) {
            ASSERT_LT(static_cast<size_t>(clip), voice.size());
            until(start + 0.3);
            EXPECT_EQ(teacher->currentState(), "talk") << "line " << clip << " at " << now;
        }
        const auto& [lastStart, lastClip] = d.lines.back();
        double lastEnds = lastStart + lengthOf(voice[static_cast<size_t>(lastClip)]);
        ASSERT_GT(lastEnds, lastStart + 0.5) << "the line has a voice";
        ASSERT_LT(lastEnds + 0.5, d.reply + 0.5);
        until(d.reply + 0.5);
        EXPECT_EQ(teacher->currentState(), "Idle") << "while the pupil replies";
        until(d.end + 0.5);
        EXPECT_EQ(teacher->currentState(), "Idle") << "after the dialogue";
        // Her mouth moved while she talked and is back to a smile.
        Transform* mouth = findPart(teacher->transform(), "Mouth");
        ASSERT_NE(mouth, nullptr);
        EXPECT_NEAR(mouth->localScale().y, 0.32f, 0.01f);
    }
}

TEST_F(TeacherTalk, TheMouthOpensWhileTalking) {
    openTaskBox(0);
    Animator* teacher = teacherOf(0);
    ASSERT_NE(teacher, nullptr);
    Transform* mouth = findPart(teacher->transform(), "Mouth");
    ASSERT_NE(mouth, nullptr);
    qm->Startok();
    float widest = 0;
    for (int i = 0; i < 60; ++i) {
        step(1);
        widest = std::max(widest, mouth->localScale().y);
    }
    EXPECT_GT(widest, 0.8f);
}

TEST_F(TeacherTalk, TheChemistryTeacherTalksWhileThePracticalSpeaks) {
    openTaskBox(1);
    Animator* teacher = teacherOf(1);
    ASSERT_NE(teacher, nullptr);
    qm->Startok();
    step(2);
    EXPECT_EQ(teacher->currentState(), "Idle") << "before the table is tapped";
    auto* lab = controller()->getComponent<ChemistryPracticle>();
    ASSERT_NE(lab, nullptr);
    ASSERT_GE(lab->level2.size(), 1u);
    lab->Instruction();
    // "Welcome to the Chemistry Lab" sounds 1 s after the tap, the next line 2 s later.
    seconds(1.3);
    EXPECT_EQ(teacher->currentState(), "talk");
    double welcome = lab->level2[0] ? lab->level2[0]->length() : 0;
    ASSERT_GT(welcome, 0.5);
    ASSERT_LT(welcome, 1.9) << "the line ends before the next one";
    seconds(1.0 + welcome + (2.0 - welcome) / 2 - 1.3);
    EXPECT_EQ(teacher->currentState(), "Idle") << "between two lines";
}

}  // namespace
}  // namespace bb::test
