/*
 * Builds the quest rows once, on the first request, and gives out read-only references to them. A
 * row refers to controller objects and cut-scenes through pointers to members, so the table can be
 * built before any QuestManager or LevelCutScenes exists; the code that uses a row supplies the
 * object. Lookup is by position, which ties a row's place in the list to its quest id.
 */
#include "levelplay/QuestTable.h"

#include "cutscenes/LevelCutScenes.h"
#include "levelplay/QuestManager.h"

namespace bb {

namespace {

using QM = QuestManager;
using LCS = LevelCutScenes;

// Rows must stay in id order without gaps, because questRow indexes by position and does not
// compare the quest field: a row inserted between 3 and 4 would shift the data of every later
// quest. The designated initialisers must also follow the order of the fields in QuestRow. Fields
// left out keep their defaults, so rows 8 to 10 have null scene pointers, which must be tested
// before a call.
std::vector<QuestRow> buildTable() {
    const Controls taps = Controls::Taps;
    return {
        {.quest = 0, .hasLevel = true,
         .shown = {{&QM::Bag, false}}, .models = 0,
         .openingScene = &LCS::Level1, .taskScene = &LCS::Level1Second,
         .ad = SuccessAd::Video},
        {.quest = 1, .hasLevel = true, .logLine = "joystick off",
         .shown = {{&QM::MiniMap, false}, {&QM::Joystick, false}, {&QM::ChemistryClass, true}, {&QM::Bag, false}},
         .models = 1,
         .openingScene = &LCS::Level2, .taskStart = TaskStart::TableTap,
         .controls = taps, .pauseHidesBoardPoint = true, .ad = SuccessAd::Interstitial},
        {.quest = 2, .hasLevel = true,
         .shown = {{&QM::MiniMap, false}, {&QM::MultipleChioceClass, true}, {&QM::Bag, false}}, .models = 2,
         .quiz = QuizSetup{9, 5, 16, 30},
         .openingScene = &LCS::Level3, .taskScene = &LCS::Level3Second, .resetsTimer = true,
         .controls = taps, .ad = SuccessAd::SecondInterstitial, .rateBox = true},
        {.quest = 3, .hasLevel = true, .logLine = "level4.2",
         .shown = {{&QM::Bag, false}}, .models = 3,
         .openingScene = &LCS::Level4, .taskScene = &LCS::Level4Second,
         .pauseHidesBoardPoint = true, .ad = SuccessAd::Video},
        {.quest = 4, .hasLevel = true,
         .shown = {{&QM::Bag, false}, {&QM::MultipleChioceClass, true}}, .models = 4,
         .quiz = QuizSetup{9, 4, 31, 45},
         .openingScene = &LCS::Level5, .taskScene = &LCS::Level5Second, .resetsTimer = true,
         .ad = SuccessAd::SecondInterstitial},
        {.quest = 5, .hasLevel = true,
         .shown = {{&QM::Bag, false}}, .models = 5,
         .exercise = ExerciseSetup{0, 5},
         .openingScene = &LCS::Level6, .taskScene = &LCS::Level6Second, .resetsTimer = true,
         .pauseHidesBoardPoint = true, .ad = SuccessAd::Video},
        {.quest = 6, .hasLevel = true,
         .shown = {{&QM::MiniMap, false}, {&QM::School, false}, {&QM::Front, true}}, .models = 6,
         .openingScene = &LCS::Level7, .taskScene = &LCS::Level7Second,
         .ad = SuccessAd::Interstitial},
        {.quest = 7, .hasLevel = true,
         .shown = {{&QM::MiniMap, false}, {&QM::School, false}, {&QM::OutSide, true}}, .models = 7,
         .openingScene = &LCS::Level8, .taskStart = TaskStart::Race, .resetsTimer = true,
         .controls = taps, .ad = SuccessAd::SecondInterstitial},
        // Quest 8 keeps the school level it found: its task box acts as that level's.
        {.quest = 8, .ad = SuccessAd::Video},
        {.quest = 9, .hasLevel = true, .ad = SuccessAd::SecondInterstitial},
        {.quest = 10, .hasLevel = true, .ad = SuccessAd::Video, .rateBox = true},
    };
}

}  // namespace

// The static local is filled by the first call and lives until the program ends, so references to
// its rows stay valid.
const std::vector<QuestRow>& questTable() {
    static const std::vector<QuestRow> table = buildTable();
    return table;
}

// With rows 0 to 10, id 10 gives the last row, while -1 and 11 give the shared empty row. Callers
// thus get a valid reference for any id.
const QuestRow& questRow(int id) {
    static const QuestRow none{};
    const auto& table = questTable();
    if (id < 0 || static_cast<size_t>(id) >= table.size()) return none;
    return table[static_cast<size_t>(id)];
}

}  // namespace bb
