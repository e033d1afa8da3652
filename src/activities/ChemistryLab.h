// The chemistry formula lab: a statement with four element objects on the bench; the
// child picks the two the formula needs. Enough solved formulas report "Success", a
// bank of offers used up first loses the level. Started by bindings in the scene.
#pragma once
#include <string>
#include <vector>

#include "activities/Chemical.h"
#include "platform/behaviour.h"
#include "platform/reflect.h"
#include "platform/ui/widgets.h"

namespace bb {

class QuestManager;

class ChemistryLab : public Behaviour {
public:
    struct Formulas {
        std::string name = "Q1";
        std::string Ques;                                   // the statement
        Ref<GameObject> Elemt1, Elemt2, Elemt3, Elemt4;     // the four elements offered
        Ref<GameObject> CorrectElemt1, CorrectElemt2;       // the two right ones (picks compare names)
        static void reflect(RecordBuilder<Formulas>& r);
    };

    std::vector<Ref<GameObject>> AllElements;              // every element of the bench
    std::vector<Formulas> Formula = std::vector<Formulas>(2);  // the formula bank
    Ref<GameObject> Panel;                                 // the statement panel
    // 0 formula number, 1 statement, 2 solved so far, 3 needed
    std::vector<Ref<Text>> DisplayStatement = std::vector<Ref<Text>>(4);
    int value = 0;                  // bank index of the current formula
    int MinRange = 0, MaxRange = 0; // bank indices drawn, max excluded
    int QuestionNumber = 1;         // number of the current formula
    int CorrectElemCount = 0;       // right picks for the current formula
    int CorrectQuestion = 0;        // formulas solved
    int Element = 0;                // picks for the current formula
    int RequiredCorrectAnswer = 2;  // formulas to solve
    int TotalQuestionNumber = 3;    // formulas offered at most
    Ref<GameObject> SuccessParticles, FailedParticles;  // effect templates, optional
    Ref<GameObject> ParticlePoint;  // where the effects appear

    static void reflect(ClassBuilder<ChemistryLab>& c);
    void start() override;

    void setting(int RequiredCorrectAnswer1, int TotalQuestionNumber1);
    void NewFormula();
    void Checkanswer(std::string Name);  // one pick, by the element's name
    void CheckFormula(const std::string& Name);
    void AllElementsDisable();
    void EnableTags();
    void DisableTags();

private:
    QuestManager* questManager() const;
    const Formulas* current() const;
    void spawn(const Ref<GameObject>& effect);
    Sequence ForanimationDelay(std::string Name);
    Sequence NextNewFormula();

    bool ended_ = false;  // "Success" reported or the level lost: no more formulas
    bool rangeWarned_ = false;
};

}  // namespace bb
