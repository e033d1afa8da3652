// The quiz as the level scene ships it: quest 2's bank, panel and buttons.
#include "activities/MultipleChoice.h"
#include "levelplay/level_fixture.h"

namespace bb::test {
namespace {

using LevelQuizTest = LevelTest;

// The upper end is exclusive: 16 to 30 means bank entries 16 to 29.
struct QuizLevel {
    int quest, needed, minRange, maxRange;
};

TEST_F(LevelQuizTest, RightAnswersOnTheBoardWinQuestsTwoAndFour) {
    for (const QuizLevel c : {QuizLevel{2, 5, 16, 30}, QuizLevel{4, 4, 31, 45}}) {
        SCOPED_TRACE(c.quest);
        startLevel(c.quest);
        auto* quiz = controller()->getComponent<MultipleChoice>();
        ASSERT_NE(quiz, nullptr);
        qm->MultipleChoiceStart();
        seconds(1.0);
        EXPECT_EQ(textOf("ActivityCanvas/MultipleChoicePanel/Score/Needed"), std::to_string(c.needed));
        const char* buttons[] = {"OptionA", "OptionB", "OptionC", "OptionD"};
        for (int n = 0; n < c.needed; ++n) {
            // Taps count only from three seconds after a question appears, and the 2 s after each
            // click bring up the next one. After the last right answer that same wait covers the
            // closing of the panel.
            seconds(3.05);
            // The entry is drawn at random and its right option may be on any button, so the
            // answer text is compared with the four options. The match must be exact, since a
            // stray space or a different case would leave right at -1.
            const auto& q = quiz->choice[static_cast<size_t>(quiz->value)];
            EXPECT_GE(quiz->value, c.minRange);
            EXPECT_LT(quiz->value, c.maxRange);
            const std::string options[] = {q.OptionA, q.OptionB, q.OptionC, q.OptionD};
            int right = -1;
            for (int k = 0; k < 4; ++k)
                if (options[k] == q.Answer) right = k;
            ASSERT_GE(right, 0) << "bank entry " << quiz->value << ": its answer is none of its options";
            EXPECT_EQ(textOf(std::string("ActivityCanvas/MultipleChoicePanel/") + buttons[right] + "/Label"), q.Answer);
            click(std::string("ActivityCanvas/MultipleChoicePanel/") + buttons[right]);
            seconds(2.0);
        }
        EXPECT_EQ(quiz->CorrectAnswer, c.needed);
        EXPECT_FALSE(shown("ActivityCanvas/MultipleChoicePanel"));
        EXPECT_EQ(qm->getTargetsAmount()[0], 0) << "the level's \"Success\" target is counted";
    }
}

}  // namespace
}  // namespace bb::test
