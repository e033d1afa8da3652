/*
 * Leads the child through a practical in timed steps, each a sequence started by one of the public
 * entry points. Instruction explains the first experiment and then tags the jars; Check judges
 * that pick, and the right one leads to ZincExperiment, which swaps the table and explains the
 * second. Check2 counts the right picks there, and two of them bring out the objects of the last
 * step through Next. Check3 ends in success outright, Check4 only for the right element. The
 * sequences share ended_, which turns later checks away, and the tag on the jars, which is changed
 * from stage to stage.
 */
#include "activities/ChemistryPracticle.h"

#include "activities/activity_helpers.h"
#include "core/script_effects.h"
#include "core/script_helpers.h"
#include "levelplay/Fadeinout.h"
#include "levelplay/QuestManager.h"
#include "platform/log.h"
#include "platform/ui/widgets.h"

namespace bb {

// The index is the step number, shared with kInstructionWait and the sound clips in level2. Steps
// 0 to 4 belong to the first experiment, 5 to 7 to the second and 8 to the last pick, so a line
// put in between shifts all three lists and the loops that use them.
const char* const ChemistryPracticle::kInstructions[9] = {
    "Welcome to the Chemistry Lab",
    "We Will Make CorbonDioxide  CaCO3+ HCl -> CaCl2 + CO2 + H2O",
    "We have already put caco3 in jar and assign numbers to each jar",
    "Now Select the Other Element",
    "Select 2x5",
    "Reaction between Zinc and Iodine",
    "Select iodine and Zinc",
    "iodine = 20+15 zinc = 9 + 17",
    "Now Put 101",
};

namespace {
// Seconds each instruction stays before the next (the last one stays).
constexpr float kInstructionWait[9] = {2, 9, 5, 2, 2, 3, 2, 2, 0};
}  // namespace

// Scene files refer to fields and ops by these quoted names. The pick counter i is among them, so
// a scene can also set where it starts.
void ChemistryPracticle::reflect(ClassBuilder<ChemistryPracticle>& c) {
    c.field("Experiment1Objects", &ChemistryPracticle::Experiment1Objects)
        .field("Experiment2Objects", &ChemistryPracticle::Experiment2Objects)
        .field("Experiment3Objects", &ChemistryPracticle::Experiment3Objects)
        .field("WaterObject", &ChemistryPracticle::WaterObject)
        .field("Water2Object", &ChemistryPracticle::Water2Object)
        .field("WaterBowl", &ChemistryPracticle::WaterBowl)
        .field("TableObject", &ChemistryPracticle::TableObject)
        .field("Elements", &ChemistryPracticle::Elements)
        .field("SmokeWhite", &ChemistryPracticle::SmokeWhite)
        .field("SmokeBlack", &ChemistryPracticle::SmokeBlack)
        .field("Fire", &ChemistryPracticle::Fire)
        .field("SmokeBlack1", &ChemistryPracticle::SmokeBlack1)
        .field("SmokeRed", &ChemistryPracticle::SmokeRed)
        .field("SmokeBlack2", &ChemistryPracticle::SmokeBlack2)
        .field("Chemical", &ChemistryPracticle::Chemical)
        .field("ApplauseSound", &ChemistryPracticle::ApplauseSound)
        .field("LevelFailSound", &ChemistryPracticle::LevelFailSound)
        .field("level2", &ChemistryPracticle::level2)
        .field("i", &ChemistryPracticle::i)
        .op("Instruction", &ChemistryPracticle::Instruction)
        .op("Check", &ChemistryPracticle::Check)
        .op("Check2", &ChemistryPracticle::Check2)
        .op("Check3", &ChemistryPracticle::Check3)
        .op("Check4", &ChemistryPracticle::Check4)
        .op("NewExperiment", &ChemistryPracticle::NewExperiment)
        .op("ElementsUntag", &ChemistryPracticle::ElementsUntag)
        .op("Elementstag", &ChemistryPracticle::Elementstag)
        .op("Elementstag2", &ChemistryPracticle::Elementstag2)
        .op("Elementstag3", &ChemistryPracticle::Elementstag3);
}

void ChemistryPracticle::start() {
    for (auto* g : {&SmokeWhite, &SmokeBlack, &TableObject, &Chemical, &Fire, &WaterObject, &Water2Object, &WaterBowl})
        setShown(*g, false);
    for (auto& g : Experiment1Objects) setShown(g, true);
    for (auto& g : Experiment2Objects) setShown(g, false);
    for (auto& g : Experiment3Objects) setShown(g, false);
    // The jars stay out of play until InstrucionDelay has said its last line and tags them.
    ElementsUntag();
}

// ---- entry points ---------------------------------------------------------------------------

void ChemistryPracticle::Instruction() { startSequence(InstrucionDelay()); }
// The ended_ test here covers only the moment of the call. Sequences already waiting go on, which
// is why some of them test it again after their wait.
void ChemistryPracticle::Check(std::string ElementName) {
    if (!ended_) startSequence(ChecKDelay(std::move(ElementName)));
}
void ChemistryPracticle::Check2(std::string ElementName) {
    if (!ended_) startSequence(check2Delay(std::move(ElementName)));
}
void ChemistryPracticle::Check3() {
    if (!ended_) startSequence(Check3Next());
}
void ChemistryPracticle::Check4(std::string ElementName) {
    if (!ended_) startSequence(Check4Delay(std::move(ElementName)));
}
// Starts the same sequence that the right pick in ChecKDelay starts, so a binding can go straight
// to the second experiment.
void ChemistryPracticle::NewExperiment() { startSequence(ZincExperiment()); }

void ChemistryPracticle::ElementsUntag() { tagElements("Nothing"); }
void ChemistryPracticle::Elementstag() { tagElements("Element"); }
void ChemistryPracticle::Elementstag2() { tagElements("Element2"); }
void ChemistryPracticle::Elementstag3() { tagElements("Element4"); }

// Each call replaces the tag set before, so the jars carry the tag of one stage at a time.
void ChemistryPracticle::tagElements(const char* tag) {
    for (auto& jar : Elements) setTagOf(jar, tag);
}

// ---- the steps ---------------------------------------------------------------------------------

Sequence ChemistryPracticle::InstrucionDelay() {
    co_await wait(1.0f);
    if (QuestManager* qm = questManager()) setShown(qm->NotifyPanel, true);
    for (int step = 0; step <= 4; ++step) {
        say(step);
        co_await wait(kInstructionWait[step]);
    }
    // Comes after the wait of the last line: 1 + 2 + 9 + 5 + 2 + 2 = 21 seconds after Instruction
    // was called.
    Elementstag();
}

Sequence ChemistryPracticle::ChecKDelay(std::string ElementName) {
    notifyOff();
    co_await wait(2.0f);
    logLine(ElementName);
    // The comparison is exact, capitals included, so the name passed by the scene must be "Hcl"
    // and not "HCl".
    if (ElementName == "Hcl") {
        setShown(SmokeWhite, true);
        co_await wait(1.0f);
        startSequence(ZincExperiment());
    } else {
        // Set before the wait, so further checks are refused while the smoke shows and the level
        // is about to be lost. The right pick leaves it unset because the practical goes on.
        ended_ = true;
        setShown(SmokeBlack, true);
        co_await wait(1.0f);
        if (QuestManager* qm = questManager()) qm->GameOver();
    }
}

Sequence ChemistryPracticle::ZincExperiment() {
    playOneShot(*this, ApplauseSound, 1.0f);
    // Takes the jars out of play while the table is changed; they come back with "Element2" below.
    ElementsUntag();
    co_await wait(2.0f);
    fade();
    co_await wait(1.0f);
    // The objects are swapped one second after the fade is started, and the instructions follow
    // two seconds later.
    setShown(SmokeWhite, false);
    for (auto& g : Experiment1Objects) setShown(g, false);
    for (auto& g : Experiment2Objects) setShown(g, true);
    co_await wait(2.0f);
    if (QuestManager* qm = questManager()) setShown(qm->NotifyPanel, true);
    for (int step = 5; step <= 7; ++step) {
        say(step);
        co_await wait(kInstructionWait[step]);
    }
    // With the waits of 2, 1 and 2 seconds above and 3 + 2 + 2 for the lines, the jars are tagged
    // 12 seconds after the sequence began.
    Elementstag2();
}

Sequence ChemistryPracticle::check2Delay(std::string ElementName) {
    co_await nextFrame();
    // Another pick may have ended the practical during the frame just waited.
    if (ended_) co_return;
    logLine(ElementName);
    // Runs beside this sequence, so its one-second wait does not hold up the judging. It is
    // started for wrong picks too.
    startSequence(Chemicalon());
    if (ElementName == "Iodine" || ElementName == "Zinc") {
        // Equality lets Next start once: with i at 0, the first right pick makes it 1, the second
        // 2, and a third makes it 3 and starts nothing.
        if (++i == 2) startSequence(Next());
    } else {
        ended_ = true;
        co_await wait(1.0f);
        setShown(SmokeBlack1, true);
        startSequence(Failed());
    }
}

Sequence ChemistryPracticle::Chemicalon() {
    co_await wait(1.0f);
    setShown(Chemical, true);
}

Sequence ChemistryPracticle::Next() {
    co_await wait(2.0f);
    // A wrong pick during the two seconds ends the practical, and the last step must not be laid
    // out after that.
    if (ended_) co_return;
    // The order of Experiment2Objects matters: entries 0 to 2 are put away and entry 3 is brought
    // out. A shorter list is logged and the step goes on without that object.
    for (size_t k = 0; k < 3 && k < Experiment2Objects.size(); ++k) setShown(Experiment2Objects[k], false);
    if (Experiment2Objects.size() > 3) setShown(Experiment2Objects[3], true);
    else logf("ChemistryPracticle: Experiment2Objects has no entry 3 ({} entries) to bring out", Experiment2Objects.size());
    setShown(WaterObject, true);
    setShown(Water2Object, true);
    say(8);
}

Sequence ChemistryPracticle::Check3Next() {
    // There is no name to judge: the call itself means success. The flag is set before the wait so
    // that a second call cannot report it again.
    ended_ = true;
    ElementsUntag();
    playOneShot(*this, ApplauseSound, 1.0f);
    co_await wait(1.0f);
    setShown(SmokeRed, true);
    notifyOff();
    logLine("succcess");
    reportSuccess(*this, questManager());
}

Sequence ChemistryPracticle::Check4Delay(std::string ElementName) {
    co_await wait(1.0f);
    // Two calls within the same second both pass the test in Check4. The first to wake sets ended_
    // below, and the other stops here.
    if (ended_) co_return;
    logLine(ElementName);
    // Set for right and wrong names alike, so one pick decides this step.
    ended_ = true;
    if (ElementName == "Sodium") {
        startSequence(check4Next());
    } else {
        co_await wait(1.0f);
        setShown(SmokeBlack2, true);
        startSequence(Failed());
    }
}

Sequence ChemistryPracticle::check4Next() {
    playOneShot(*this, ApplauseSound, 1.0f);
    notifyOff();
    co_await wait(1.0f);
    setShown(Fire, true);
    // Looked up after the wait, not carried across it, and may be null, so the controls are
    // switched off only when it is there.
    QuestManager* qm = questManager();
    if (qm) qm->ControlsOff();
    logLine("succcess");
    reportSuccess(*this, qm);
}

// The shared ending for a wrong pick in Check2 and Check4; both set ended_ before starting it. The
// level is lost two seconds after the sound starts, while a wrong pick in Check goes to GameOver
// by itself, without this sound.
Sequence ChemistryPracticle::Failed() {
    if (QuestManager* qm = questManager()) qm->ControlsOff();
    playOneShot(*this, LevelFailSound, 1.0f);
    notifyOff();
    co_await wait(2.0f);
    if (QuestManager* qm = questManager()) qm->GameOver();
}

// ---- helpers ---------------------------------------------------------------------------------------

void ChemistryPracticle::say(int step) {
    // The step must be 0 to 8, as the text list is not range-checked. The clip list is: a level2
    // with 5 entries leaves steps 5 to 8 without sound but still shows their text.
    if (QuestManager* qm = questManager())
        if (qm->NotifyText) qm->NotifyText->text = kInstructions[step];
    if (static_cast<size_t>(step) < level2.size()) playOneShot(*this, level2[static_cast<size_t>(step)], 1.0f);
}

void ChemistryPracticle::notifyOff() {
    if (QuestManager* qm = questManager()) qm->NotifyPanelOff();
}

void ChemistryPracticle::fade() {
    if (QuestManager* qm = questManager())
        if (auto* f = qm->getComponent<Fadeinout>()) f->Enter();
}

// Looks only on this component's own object, unlike the formula lab, which searches further. When
// it is null, the panel, fade, controls and GameOver steps are skipped.
QuestManager* ChemistryPracticle::questManager() const { return getComponent<QuestManager>(); }

}  // namespace bb
