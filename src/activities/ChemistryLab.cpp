/*
 * Runs a quiz of randomly drawn formulas, each judged on two picked elements. NewFormula draws and
 * shows one; each pick comes in through Checkanswer, waits out its animation and is counted by
 * CheckFormula. The second pick starts NextNewFormula, which reports success, loses the level or
 * calls NewFormula again. The sequences share the counters Element and CorrectElemCount, which
 * belong to the current formula, and CorrectQuestion and QuestionNumber, which run through the
 * whole quiz. Once ended_ is set, new formulas and new picks are ignored.
 */
#include "activities/ChemistryLab.h"

#include "activities/activity_helpers.h"
#include "core/script_helpers.h"
#include "levelplay/Fadeinout.h"
#include "levelplay/QuestManager.h"
#include "platform/anim/animator.h"
#include "platform/log.h"
#include "platform/random.h"

namespace bb {

void ChemistryLab::Formulas::reflect(RecordBuilder<Formulas>& r) {
    r.field("name", &Formulas::name)
        .field("Ques", &Formulas::Ques)
        .field("Elemt1", &Formulas::Elemt1)
        .field("Elemt2", &Formulas::Elemt2)
        .field("Elemt3", &Formulas::Elemt3)
        .field("Elemt4", &Formulas::Elemt4)
        .field("CorrectElemt1", &Formulas::CorrectElemt1)
        .field("CorrectElemt2", &Formulas::CorrectElemt2);
}

// Scene files set these fields and bind these ops by the quoted names, so renaming one breaks the
// scenes that use it. The running counters are registered as well, so a scene can give them other
// starting values.
void ChemistryLab::reflect(ClassBuilder<ChemistryLab>& c) {
    c.field("AllElements", &ChemistryLab::AllElements)
        .field("Formula", &ChemistryLab::Formula)
        .field("Panel", &ChemistryLab::Panel)
        .field("DisplayStatement", &ChemistryLab::DisplayStatement)
        .field("value", &ChemistryLab::value)
        .field("MinRange", &ChemistryLab::MinRange)
        .field("MaxRange", &ChemistryLab::MaxRange)
        .field("QuestionNumber", &ChemistryLab::QuestionNumber)
        .field("CorrectElemCount", &ChemistryLab::CorrectElemCount)
        .field("CorrectQuestion", &ChemistryLab::CorrectQuestion)
        .field("Element", &ChemistryLab::Element)
        .field("RequiredCorrectAnswer", &ChemistryLab::RequiredCorrectAnswer)
        .field("TotalQuestionNumber", &ChemistryLab::TotalQuestionNumber)
        .field("SuccessParticles", &ChemistryLab::SuccessParticles)
        .field("FailedParticles", &ChemistryLab::FailedParticles)
        .field("ParticlePoint", &ChemistryLab::ParticlePoint)
        .op("NewFormula", &ChemistryLab::NewFormula)
        .op("Checkanswer", &ChemistryLab::Checkanswer)
        .op("AllElementsDisable", &ChemistryLab::AllElementsDisable)
        .op("EnableTags", &ChemistryLab::EnableTags)
        .op("DisableTags", &ChemistryLab::DisableTags);
}

// Leaves the bench empty: no formula is offered until something calls NewFormula.
void ChemistryLab::start() {
    setShown(Panel, false);
    AllElementsDisable();
}

// Sets the goals only; the counters keep their values. Call it before NewFormula, which writes the
// needed number on the panel.
void ChemistryLab::setting(int RequiredCorrectAnswer1, int TotalQuestionNumber1) {
    RequiredCorrectAnswer = RequiredCorrectAnswer1;
    TotalQuestionNumber = TotalQuestionNumber1;
}

// ---- a formula ---------------------------------------------------------------------------------

void ChemistryLab::NewFormula() {
    if (ended_) return;
    CorrectElemCount = 0;
    Element = 0;
    // The range set in the scene may not fit the bank, so the draw uses the clamped copy. When
    // nothing is left to draw, the method returns with the panel and value as they were.
    BankRange r = clampToBank("ChemistryLab", MinRange, MaxRange, Formula.size(), rangeWarned_);
    if (r.min >= r.max) {
        logf("ChemistryLab: no formula to offer from {} to {} ({} in the bank)", MinRange, MaxRange, Formula.size());
        return;
    }
    // The upper end is excluded: a range of 0 to 2 gives 0 or 1. Earlier draws are not remembered,
    // so a formula can come up again.
    value = engine().random().range(r.min, r.max);
    const Formulas& f = Formula[static_cast<size_t>(value)];
    setShown(Panel, true);
    const std::string texts[4] = {std::to_string(QuestionNumber), f.Ques, std::to_string(CorrectQuestion),
                                  std::to_string(RequiredCorrectAnswer)};
    // The order matches the slots of DisplayStatement. A shorter list or an empty slot just leaves
    // that text out.
    for (size_t k = 0; k < 4 && k < DisplayStatement.size(); ++k)
        if (Text* t = DisplayStatement[k].get()) t->text = texts[k];
    for (auto* e : {&f.Elemt1, &f.Elemt2, &f.Elemt3, &f.Elemt4}) setShown(*e, true);
}

void ChemistryLab::Checkanswer(std::string Name) {
    // The name is moved into the sequence, which goes on running after this call has returned and
    // so must own its text.
    if (!ended_) startSequence(ForanimationDelay(std::move(Name)));
}

Sequence ChemistryLab::ForanimationDelay(std::string Name) {
    DisableTags();  // no element can be tapped while the picked one animates
    co_await wait(2.0f);
    CheckFormula(Name);
    EnableTags();
}

void ChemistryLab::CheckFormula(const std::string& Name) {
    const Formulas* f = current();
    // A formula is judged on its first two picks; one tapped in the pause after them
    // must not turn a missed formula into a solved one.
    if (!f || ended_ || Element >= 2) return;
    // Element counts each judged pick, CorrectElemCount only the right ones. One right and one
    // wrong pick end at 2 and 1: the formula is missed and CorrectQuestion stays as it was.
    ++Element;
    logf("Element{}", Element);
    auto isNamed = [&](const Ref<GameObject>& g) { return g && g->name() == Name; };
    if (isNamed(f->CorrectElemt1) || isNamed(f->CorrectElemt2)) {
        ++CorrectElemCount;
        logf("Correct Answer{}", CorrectElemCount);
        if (CorrectElemCount == 2) {
            ++CorrectQuestion;
            logf("CorrectQuestion{}", CorrectQuestion);
            spawn(SuccessParticles);
        }
    }
    // Solved or missed, the formula is used up after two picks, so both outcomes move on to the
    // next number.
    if (Element == 2) {
        if (CorrectElemCount <= 1) spawn(FailedParticles);
        startSequence(NextNewFormula());
    }
}

Sequence ChemistryLab::NextNewFormula() {
    // Counted up before the tests below, so the number is already that of the next formula. With 3
    // formulas at most, it is 4 after the third, and 4 > 3 loses the level.
    ++QuestionNumber;
    co_await wait(4.0f);
    if (QuestManager* qm = questManager())
        if (auto* fade = qm->getComponent<Fadeinout>()) fade->Enter();
    co_await wait(1.0f);
    AllElementsDisable();
    // Tested before the limit, so the last formula can still win: with 2 needed out of 3, solved,
    // missed, solved gives CorrectQuestion 2 and success, although QuestionNumber is 4.
    if (CorrectQuestion == RequiredCorrectAnswer) {
        ended_ = true;
        setShown(Panel, false);
        reportSuccess(*this, questManager());
        logLine("Success");
    } else if (QuestionNumber > TotalQuestionNumber) {
        ended_ = true;
        setShown(Panel, false);
        if (QuestManager* qm = questManager()) qm->GameOver();
        logLine("Failed");
    } else {
        NewFormula();
    }
}

// ---- elements ------------------------------------------------------------------------------------

void ChemistryLab::AllElementsDisable() {
    for (auto& ref : AllElements) {
        GameObject* g = ref.get();
        if (!g) continue;
        // Chemical::Execute switches an animator on when its element is picked. Switching it off
        // here keeps the element from playing as soon as a later formula shows it.
        if (auto* anim = g->getComponent<Animator>()) anim->setEnabled(false);
        g->setActive(false);
        // Restores the tag DisableTags may have taken away, so the element can be picked when it
        // is shown again.
        g->setTag("Element");
    }
}

void ChemistryLab::EnableTags() {
    for (auto& g : AllElements) setTagOf(g, "Element");
}

void ChemistryLab::DisableTags() {
    for (auto& g : AllElements) setTagOf(g, "Untagged");
}

const ChemistryLab::Formulas* ChemistryLab::current() const {
    // The index can come from the scene and the bank can be empty, so it is checked on each use;
    // CheckFormula ignores the pick when this gives null.
    if (value < 0 || static_cast<size_t>(value) >= Formula.size()) return nullptr;
    return &Formula[static_cast<size_t>(value)];
}

// Makes a new copy for each call and leaves the template alone. Without a template no effect
// appears.
void ChemistryLab::spawn(const Ref<GameObject>& effect) {
    GameObject* templ = effect.get();
    if (!templ) return;
    GameObject* at = ParticlePoint.get();
    if (at) instantiate(*templ, at->transform().position(), at->transform().rotation());
    else instantiate(*templ);
}

QuestManager* ChemistryLab::questManager() const {
    // The lab sits in the classroom, not necessarily beside the controller.
    if (auto* qm = getComponent<QuestManager>()) return qm;
    // Searched for on each call, not kept; NextNewFormula tests the result for null before using
    // it.
    return findObjectOfType<QuestManager>();
}

}  // namespace bb
