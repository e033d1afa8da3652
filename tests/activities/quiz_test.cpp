// The white-board quiz on a fixture scene: the quiz panel prefab bound to the quiz
// on a bare level controller, with a fixture bank.
#include <algorithm>
#include <set>

#include "activities/MultipleChoice.h"
#include "activity_fixture.h"

namespace bb::test {
namespace {

using nlohmann::json;

constexpr const char* kPanel = "ActivityCanvas/MultipleChoicePanel";

// Entry i asks "Question i" with options "i-A" .. "i-D"; the right one is B.
json fixtureBank(int entries) {
    // The entry number is written into every text, so a label on the screen tells which entry was
    // drawn, and two entries can never show the same words.
    json bank = json::array();
    for (int i = 0; i < entries; ++i) {
        std::string n = std::to_string(i);
        bank.push_back({{"name", "Q" + n}, {"Ques", "Question " + n}, {"OptionA", n + "-A"}, {"OptionB", n + "-B"},
                        {"OptionC", n + "-C"}, {"OptionD", n + "-D"}, {"Answer", n + "-B"}});
    }
    return bank;
}

json quizScene(const json& bank) {
    std::string p = kPanel;
    json bind = json::array();
    // The two arrays are read side by side, so each button must stand at the same position as the
    // operation it calls.
    const char* ops[] = {"SelectOptionA", "SelectOptionB", "SelectOptionC", "SelectOptionD"};
    const char* buttons[] = {"OptionA", "OptionB", "OptionC", "OptionD"};
    for (int i = 0; i < 4; ++i)
        bind.push_back({{"path", buttons[i]}, {"component", "Button"},
                        {"fields", {{"onClick", {{{"target", "Controller"}, {"component", "MultipleChoice"}, {"operation", ops[i]}}}}}}});
    bind.push_back({{"path", "Board/Speaker"}, {"component", "Button"},
                    {"fields", {{"onClick", {{{"target", "Controller"}, {"component", "MultipleChoice"}, {"operation", "ReadQuestion"}}}}}}});
    // The button bindings use paths below the placed prefab, while the controller's fields need
    // the full path from the scene root. DisplayQuestion depends on its order: the question, the
    // four option labels, then the right and needed scores.
    return {{"objects",
             {{{"name", "Controller"},
               {"components",
                {{{"type", "QuestManager"}, {"fields", {{"MultipleChoicePanel", p}, {"canvas", "ActivityCanvas"}}}},
                 {{"type", "AudioSource"}, {"fields", {{"playOnAwake", false}}}},
                 {{"type", "MultipleChoice"},
                  {"fields",
                   {{"choice", bank},
                    {"QuestionNo", p + "/QuestionNo"},
                    {"DisplayQuestion",
                     {p + "/Board/Question", p + "/OptionA/Label", p + "/OptionB/Label", p + "/OptionC/Label",
                      p + "/OptionD/Label", p + "/Score/Right", p + "/Score/Needed"}},
                    {"CheckImage", {p + "/OptionA/Mark", p + "/OptionB/Mark", p + "/OptionC/Mark", p + "/OptionD/Mark"}},
                    {"SpeakerButton", p + "/Board/Speaker"}}}}}}},
              {{"name", "ActivityCanvas"},
               {"components", {{{"type", "Canvas"}, {"enabled", false}}}},
               {"children", {{{"prefab", "QuizPanel"}, {"name", "MultipleChoicePanel"}, {"overrides", bind}}}}}}}};
}

class QuizTest : public ActivityTest {
protected:
    // The default bank has indices 0 to 45, enough for both quests' ranges. Each call reopens the
    // scene, so quiz is fetched anew and a pointer from an earlier round must not be kept. Setting
    // comes after open(), which has already run the first frame.
    void openQuiz(int maxTry, int needed, int minRange, int maxRange, const json& bank = fixtureBank(46)) {
        usePrefab("QuizPanel");
        open(quizScene(bank));
        quiz = at("Controller")->getComponent<MultipleChoice>();
        ASSERT_NE(quiz, nullptr);
        quiz->Setting(maxTry, needed, minRange, maxRange);
    }
    // The board tap: the fade, then the panel and the first question a second later.
    void startQuiz() {
        qm->MultipleChoiceStart();
        seconds(1.0);
    }
    std::string question() { return textOf(std::string(kPanel) + "/Board/Question"); }
    std::string label(char option) { return textOf(std::string(kPanel) + "/Option" + option + "/Label"); }
    bool markShown(char option) { return shown(std::string(kPanel) + "/Option" + option + "/Mark"); }
    // An answer button is seen (and takes taps) only once its answer is written on it.
    bool optionSeen(char option) {
        GameObject* g = at(std::string(kPanel) + "/Option" + option);
        CanvasGroup* group = g ? g->getComponent<CanvasGroup>() : nullptr;
        // A button without a group counts as seen. With one, it has to be both visible and open to
        // taps, so a half-finished state reads as not seen.
        return !group || (group->alpha > 0.5f && group->blocksRaycasts);
    }
    // Waits for the options and taps the right (B) or a wrong (C) one.
    void answer(bool right) {
        // Starts from the moment the question appears: three seconds is the earliest a tap counts,
        // so calling this later in a question is fine but earlier than its start is not.
        seconds(3.0);
        click(std::string(kPanel) + (right ? "/OptionB" : "/OptionC"));
    }
    MultipleChoice* quiz = nullptr;
};

TEST_F(QuizTest, OptionsAppearOneAfterAnotherAndTapsCountFromThreeSeconds) {
    openQuiz(9, 5, 16, 30);
    startQuiz();
    EXPECT_TRUE(shown(kPanel));
    EXPECT_EQ(textOf(std::string(kPanel) + "/QuestionNo"), "Q\t1");
    EXPECT_EQ(textOf(std::string(kPanel) + "/Score/Right"), "0");
    EXPECT_EQ(textOf(std::string(kPanel) + "/Score/Needed"), "5");
    std::string n = std::to_string(quiz->value);
    EXPECT_EQ(question(), "Question " + n);

    const struct {
        double at;  // seconds after the question
        std::string a, b, c, d;
    } reveal[] = {{0.95, "", "", "", ""},
                  {1.05, n + "-A", "", "", ""},
                  {1.55, n + "-A", n + "-B", "", ""},
                  {2.05, n + "-A", n + "-B", n + "-C", ""},
                  {2.55, n + "-A", n + "-B", n + "-C", n + "-D"}};
    // The reveal times count from the question, so now turns them into waits of 0.95, 0.1, 0.5,
    // 0.5 and 0.5 s. The options come at 1, 1.5, 2 and 2.5 s, and each row looks 0.05 s after one
    // of them, except the first, which looks just before.
    double now = 0;
    for (const auto& r : reveal) {
        seconds(r.at - now);
        now = r.at;
        EXPECT_EQ(label('A'), r.a) << r.at;
        EXPECT_EQ(label('B'), r.b) << r.at;
        EXPECT_EQ(label('C'), r.c) << r.at;
        EXPECT_EQ(label('D'), r.d) << r.at;
        for (char o : {'A', 'B', 'C', 'D'}) EXPECT_EQ(optionSeen(o), !label(o).empty()) << o << " at " << r.at;
    }
    // From 2.55 s this waits 0.35 s to reach 2.9 s, and the 0.2 s further down reaches 3.1 s, so
    // the same tap is tried on both sides of the limit.
    seconds(2.9 - now);
    click(std::string(kPanel) + "/OptionB");
    EXPECT_EQ(quiz->NumberofQuestions, 1) << "a tap before 3 s does nothing";
    EXPECT_FALSE(markShown('B'));
    seconds(0.2);
    click(std::string(kPanel) + "/OptionB");
    // The counter starts at 1 and moves with the accepted answer, not when the next question
    // appears, so it reads 2 while the first question is still on the board.
    EXPECT_EQ(quiz->NumberofQuestions, 2);
    EXPECT_EQ(quiz->CorrectAnswer, 1);
    EXPECT_TRUE(markShown('B'));
    EXPECT_EQ(textOf(std::string(kPanel) + "/Score/Right"), "0") << "refreshed with the next question";
    click(std::string(kPanel) + "/OptionC");
    EXPECT_EQ(quiz->NumberofQuestions, 2) << "one answer per question";

    seconds(2.05);
    EXPECT_FALSE(markShown('B'));
    EXPECT_EQ(textOf(std::string(kPanel) + "/QuestionNo"), "Q\t2");
    EXPECT_EQ(textOf(std::string(kPanel) + "/Score/Right"), "1");
    EXPECT_EQ(label('A'), "");
    // The label is already empty at this point, but the button is looked at only after one more
    // frame has run.
    step(1);
    EXPECT_FALSE(optionSeen('A')) << "the next question's buttons come one by one again";
}

// The budget is used up when the question counter reaches maxTry. With 9, that is after the eighth
// answer, because the counter starts at 1.
struct RunCase {
    const char* name;
    int maxTry, needed, minRange, maxRange;
    std::string answers;  // R right, W wrong, in order
    bool won;
};

TEST_F(QuizTest, TheQuizEndsWithTheRightAnswersOrTheBudget) {
    const RunCase cases[] = {
        {"five right in a row (quest 2)", 9, 5, 16, 30, "RRRRR", true},
        {"eighth answer with four right (quest 2)", 9, 5, 16, 30, "RRWRWRWW", false},
        {"fourth right on the eighth answer (quest 4)", 9, 4, 31, 45, "WWWWRRRR", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openQuiz(c.maxTry, c.needed, c.minRange, c.maxRange);
        startQuiz();
        for (size_t i = 0; i < c.answers.size(); ++i) {
            // The first question is already up when startQuiz returns, so only later rounds wait
            // out the pause that follows an answer.
            if (i > 0) seconds(2.0);
            answer(c.answers[i] == 'R');
        }
        // Holds for both endings: five answers leave 6 and eight leave 9. In the third case the
        // fourth right answer and the end of the budget fall together at 9, and the win has to
        // take precedence.
        EXPECT_EQ(quiz->NumberofQuestions, static_cast<int>(c.answers.size()) + 1);
        if (c.won) {
            EXPECT_TRUE(shown(kPanel)) << "the panel stays a second";
            seconds(0.95);
            EXPECT_FALSE(won());
            seconds(0.1);
            EXPECT_TRUE(won());
            EXPECT_TRUE(log.contains("Clapping2"));
            EXPECT_TRUE(log.contains("succcess"));
            EXPECT_FALSE(shown(kPanel));
            seconds(5);
            EXPECT_EQ(quiz->NumberofQuestions, static_cast<int>(c.answers.size()) + 1) << "no further question";
            EXPECT_EQ(log.count("Success (GameObject)"), 1u);
            EXPECT_FALSE(lost());
        } else {
            EXPECT_FALSE(shown(kPanel)) << "the panel closes at once";
            // A loss comes two seconds after the last answer, where a win takes one, so the two
            // endings are bracketed at different times.
            seconds(1.95);
            EXPECT_FALSE(lost());
            seconds(0.1);
            EXPECT_TRUE(lost());
            EXPECT_FALSE(won());
        }
        for (int n : quiz->numbers) {
            EXPECT_GE(n, c.minRange);
            EXPECT_LT(n, c.maxRange);
        }
        // won() and the counts search the whole log, so lines left by this case would be found by
        // the next.
        log.clear();
    }
}

TEST_F(QuizTest, NoBankEntryIsAskedTwiceInALevel) {
    // The range 16 to 30 holds 14 entries, and 20 tries with 20 needed keep the quiz from ending
    // first: 14 wrong answers bring the counter only to 15.
    openQuiz(20, 20, 16, 30);
    startQuiz();
    for (int i = 0; i < 14; ++i) {
        if (i > 0) seconds(2.0);
        answer(false);
    }
    // A set drops repeats, so 14 distinct values with 16 as the lowest and 29 as the highest mean
    // that each entry of the range was asked exactly once.
    std::set<int> asked(quiz->numbers.begin(), quiz->numbers.end());
    EXPECT_EQ(asked.size(), 14u);
    EXPECT_EQ(*asked.begin(), 16);
    EXPECT_EQ(*asked.rbegin(), 29);
}

struct RangeCase {
    const char* name;
    int minRange, maxRange, bankSize;
    int asked;             // questions put up before the quiz closes
    const char* logLine;   // a line that must appear, or empty
};

TEST_F(QuizTest, ARangeThatRunsDryClosesThePanelInsteadOfFreezing) {
    const RangeCase cases[] = {
        {"unset range (0 to 0)", 0, 0, 46, 0, ""},
        {"min above max", 30, 16, 46, 0, ""},
        {"two usable indices (0 is never asked)", 0, 3, 46, 2, ""},
        {"bank shorter than the range", 16, 30, 19, 3, "reaches past its bank of 19 entries"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With 20 tries and 20 right answers needed, neither ending can be reached here, so only
        // the lack of questions can close the panel. The range 0 to 3 yields entries 1 and 2, and
        // a 19-entry bank cut against 16 to 30 yields 16, 17 and 18.
        openQuiz(20, 20, c.minRange, c.maxRange, fixtureBank(c.bankSize));
        startQuiz();
        for (int i = 0; i < c.asked; ++i) {
            EXPECT_TRUE(shown(kPanel));
            answer(false);
            seconds(2.0);
        }
        EXPECT_FALSE(shown(kPanel));
        EXPECT_EQ(logged("no question left to ask"), 1u);
        if (*c.logLine) {
            EXPECT_EQ(logged(c.logLine), 1u) << "said once";
        }
        EXPECT_EQ(static_cast<int>(quiz->numbers.size()), c.asked);
        // Running out of questions closes the panel without counting as a loss.
        EXPECT_FALSE(lost());
        log.clear();
    }
}

TEST_F(QuizTest, AnswersDifferingOnlyInCaseOrATrailingSpaceAreWrong) {
    json bank = fixtureBank(2);
    bank[1] = {{"Ques", "How many legs has a cat?"}, {"OptionA", "four"}, {"OptionB", "Four"},
               {"OptionC", "Four "}, {"OptionD", "Five"}, {"Answer", "Four"}};
    const struct {
        char option;
        bool right;
    } cases[] = {{'A', false}, {'B', true}, {'C', false}, {'D', false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        // The range 1 to 2 leaves index 1 as the only choice, so the replaced entry is certain to
        // be the one asked.
        openQuiz(9, 5, 1, 2, bank);
        startQuiz();
        seconds(3.0);
        click(std::string(kPanel) + "/Option" + c.option);
        EXPECT_EQ(quiz->CorrectAnswer, c.right ? 1 : 0);
        // The mark belongs to the tapped option, whether it was right or wrong.
        EXPECT_TRUE(markShown(c.option));
    }
}

TEST_F(QuizTest, TheSpeakerButtonShowsOnlyForAQuestionWithAClip) {
    // A clip for entry 1 only; "quiz_1" as the voice table names it.
    std::string wav("RIFF\x24\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x40\x1f\0\0\x80\x3e\0\0\x02\0\x10\0data\0\0\0\0", 44);
    // Written before the scene opens, so the clip is there whenever the quiz looks for it.
    dir.write("assets/audio/" + MultipleChoice::questionClipName(1) + ".wav", wav);
    EXPECT_EQ(MultipleChoice::questionClipName(1), "quiz_1");
    openQuiz(9, 5, 1, 3, fixtureBank(3));
    startQuiz();
    // The range 1 to 3 holds entries 1 and 2, and no entry is asked twice. Whichever comes first,
    // the second question is the other one, so the speaker's expected state simply flips and both
    // states are checked in either order.
    bool firstHasClip = quiz->value == 1;
    EXPECT_EQ(shown(std::string(kPanel) + "/Board/Speaker"), firstHasClip);
    if (firstHasClip) click(std::string(kPanel) + "/Board/Speaker");
    answer(false);
    seconds(2.0);
    EXPECT_EQ(shown(std::string(kPanel) + "/Board/Speaker"), !firstHasClip);
    if (!firstHasClip) click(std::string(kPanel) + "/Board/Speaker");
}

}  // namespace
}  // namespace bb::test
