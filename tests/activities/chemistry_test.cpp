// The chemistry practical and the formula lab, on scenes built for them.
#include "activities/ChemistryLab.h"
#include "activities/ChemistryPracticle.h"
#include "activity_fixture.h"
#include "platform/anim/animator.h"

namespace bb::test {
namespace {

// Builds its level in code instead of through open(), so it sets qm itself and runs the one frame
// that lets every start finish before a test body begins. The jar pointers only refer to objects
// of that scene and must not outlive it.
class PracticalTest : public ActivityTest {
protected:
    PracticalTest() {
        Scene& s = engine->newScene("Level");
        GameObject* ctl = s.createObject("Controller");
        qm = ctl->addComponent<QuestManager>();
        lab = ctl->addComponent<ChemistryPracticle>();
        GameObject* notify = s.createObject("NotifyPanel");
        qm->NotifyPanel = notify;
        qm->NotifyText = s.createObject("Text", notify)->addComponent<Text>();
        // Each name serves three ways: as the object's name, as the key in jars and as the string
        // that pick hands to the lab's checks, so the spelling has to agree in all of them.
        for (const char* name : {"Hcl", "Water", "Iodine", "Zinc", "Salt", "Sodium"}) {
            GameObject* jar = s.createObject(name);
            jars[name] = jar;
            lab->Elements.push_back(jar);
        }
        auto make = [&](const char* name) { return Ref<GameObject>(s.createObject(name)); };
        lab->SmokeWhite = make("SmokeWhite");
        lab->SmokeBlack = make("SmokeBlack");
        lab->SmokeBlack1 = make("SmokeBlack1");
        lab->SmokeBlack2 = make("SmokeBlack2");
        lab->SmokeRed = make("SmokeRed");
        lab->Fire = make("Fire");
        lab->Chemical = make("ZincIodide");
        lab->WaterObject = make("WaterObject");
        lab->Water2Object = make("Water2Object");
        for (int k = 0; k < 2; ++k) lab->Experiment1Objects.push_back(make("Bench1"));
        for (int k = 0; k < 4; ++k) lab->Experiment2Objects.push_back(make("Bench2"));
        // Only these three are hidden by hand. SmokeWhite is still active here, yet the first test
        // expects it hidden, so that test also proves that the activity's start hides it during
        // the frame below.
        for (auto* smoke : {&lab->SmokeBlack1, &lab->SmokeBlack2, &lab->SmokeRed}) (*smoke)->setActive(false);
        step(1);
    }
    std::string tag(const char* jar) { return jars[jar]->tag(); }
    // What the tap dispatcher does for a jar of the open step.
    void pick(const char* jar) {
        // The tag is copied before it is overwritten, because it decides which check runs. A jar
        // picked twice without being tagged again therefore ends in the failure branch.
        std::string t = tag(jar);
        jars[jar]->setTag("Untagged");
        if (t == "Element") {
            lab->ElementsUntag();
            lab->Check(jar);
        } else if (t == "Element2") {
            // Unlike the two other branches this one leaves the remaining jars tagged, since the
            // zinc and iodine step needs a second pick after the first.
            lab->Check2(jar);
        } else if (t == "Element4") {
            lab->ElementsUntag();
            lab->Check4(jar);
        } else {
            ADD_FAILURE() << jar << " is tagged \"" << t << "\": the tap would do nothing";
        }
    }
    // From the table tap to the open zinc and iodine step.
    void toZincStep() {
        // The jars are open by 21.05 s, so 22.05 s leaves a second to spare. The next step opens
        // 15 s after the acid tap and the wait is 18.05 s, which puts the return 40.1 s after the
        // instructions began.
        lab->Instruction();
        seconds(22.05);
        pick("Hcl");
        seconds(3.05 + 15);
    }

    ChemistryPracticle* lab = nullptr;
    std::map<std::string, GameObject*> jars;
};

TEST_F(PracticalTest, TheInstructionsOpenTheAcidPickAfterSelectTwoTimesFive) {
    EXPECT_EQ(tag("Hcl"), "Nothing");
    EXPECT_FALSE(lab->SmokeWhite->activeSelf());
    lab->Instruction();
    const struct {
        double at;
        const char* text;
    } said[] = {{1.05, "Welcome to the Chemistry Lab"},
                {3.05, "We Will Make CorbonDioxide  CaCO3+ HCl -> CaCl2 + CO2 + H2O"},
                {12.05, "We have already put caco3 in jar and assign numbers to each jar"},
                {17.05, "Now Select the Other Element"},
                {19.05, "Select 2x5"}};
    // The table holds times counted from the call to Instruction, while seconds() takes a length,
    // so now carries the last time reached: the waits come out as 1.05, 2, 9, 5 and 2 s. The odd
    // 0.05 keeps each look clear of the moment of change.
    double now = 0;
    for (const auto& s : said) {
        seconds(s.at - now);
        now = s.at;
        EXPECT_TRUE(qm->NotifyPanel->activeSelf());
        EXPECT_EQ(qm->NotifyText->text, s.text) << s.at;
        EXPECT_EQ(tag("Hcl"), "Nothing") << "no jar answers before \"Select 2x5\" has finished";
    }
    seconds(21.05 - now);
    for (const char* jar : {"Hcl", "Water", "Sodium"}) EXPECT_EQ(tag(jar), "Element");
}

TEST_F(PracticalTest, TheRightAcidShowsWhiteSmokeAndOpensZincAndIodineFifteenSecondsAfterTheTap) {
    lab->Instruction();
    seconds(22.05);
    pick("Hcl");
    EXPECT_EQ(tag("Salt"), "Nothing");
    // Counted from the tap, the checks below fall at 1.95, 2.05, 6.05, 8.05, 14.95 and 15.05 s.
    // They bracket the smoke at 2 s and the opening of the next step at 15 s, so changing one wait
    // shifts all the later ones.
    seconds(1.95);
    EXPECT_FALSE(lab->SmokeWhite->activeSelf());
    seconds(0.1);
    EXPECT_TRUE(lab->SmokeWhite->activeSelf());
    EXPECT_FALSE(lab->SmokeBlack->activeSelf());
    seconds(4.0);  // a second, applause, 2 s, the fade, a second: the second bench comes out
    EXPECT_FALSE(lab->SmokeWhite->activeSelf());
    EXPECT_FALSE(lab->Experiment1Objects[0]->activeSelf());
    EXPECT_TRUE(lab->Experiment2Objects[0]->activeSelf());
    seconds(2.0);
    EXPECT_EQ(qm->NotifyText->text, "Reaction between Zinc and Iodine");
    EXPECT_EQ(tag("Zinc"), "Nothing");
    seconds(6.9);
    EXPECT_EQ(qm->NotifyText->text, "iodine = 20+15 zinc = 9 + 17");
    EXPECT_EQ(tag("Zinc"), "Nothing");
    seconds(0.1);
    EXPECT_EQ(tag("Zinc"), "Element2") << "open 15 s after the tap";
    EXPECT_FALSE(lost());
}

TEST_F(PracticalTest, AWrongAcidLosesThreeSecondsAfterTheTap) {
    lab->Instruction();
    seconds(22.05);
    pick("Water");
    // The dark smoke is looked for at 2.05 s, then the loss is bracketed between 2.95 and 3.05 s
    // after the tap.
    seconds(2.05);
    EXPECT_TRUE(lab->SmokeBlack->activeSelf());
    EXPECT_FALSE(lab->SmokeWhite->activeSelf());
    seconds(0.9);
    EXPECT_FALSE(lost());
    seconds(0.1);
    EXPECT_TRUE(lost());
    EXPECT_FALSE(won());
}

TEST_F(PracticalTest, ZincThenIodineBringTheWaterStepWhoseTapWinsOnce) {
    toZincStep();
    pick("Zinc");
    seconds(0.95);
    EXPECT_FALSE(lab->Chemical->activeSelf());
    seconds(0.1);
    EXPECT_TRUE(lab->Chemical->activeSelf()) << "the product shows a second after the pick";
    pick("Iodine");
    step(1);
    EXPECT_EQ(lab->i, 2);
    seconds(2.05);
    EXPECT_FALSE(lab->Experiment2Objects[0]->activeSelf());
    EXPECT_TRUE(lab->Experiment2Objects[3]->activeSelf());
    EXPECT_TRUE(lab->WaterObject->activeSelf());
    EXPECT_EQ(qm->NotifyText->text, "Now Put 101");
    // Check3 takes no jar name, so it is called directly and not through pick. Its win is
    // bracketed between 0.95 and 1.05 s after the call.
    lab->Check3();
    seconds(0.95);
    EXPECT_FALSE(won());
    seconds(0.1);
    EXPECT_TRUE(won());
    EXPECT_TRUE(lab->SmokeRed->activeSelf());
    EXPECT_TRUE(log.contains("succcess"));
    // A repeated tap after the win gets 2 s, twice what the first one needed, so a second report
    // would have reached the log before the count is read.
    lab->Check3();
    seconds(2);
    EXPECT_EQ(log.count("Success (GameObject)"), 1u) << "reported once";
    EXPECT_FALSE(lost());
}

TEST_F(PracticalTest, IodineThenZincAlsoCompletesTheStep) {
    toZincStep();
    pick("Iodine");
    // No time passes between the two picks, so the second arrives while the first one's product is
    // still a second away, and the step must still complete.
    pick("Zinc");
    seconds(2.05);
    EXPECT_TRUE(lab->WaterObject->activeSelf());
    EXPECT_EQ(qm->NotifyText->text, "Now Put 101");
}

TEST_F(PracticalTest, ARightPickThenAWrongOneShowsTheProductThenDarkSmokeThenLoses) {
    toZincStep();
    pick("Zinc");
    // With zinc at 0 s and salt at 0.5 s, the next look is at 1.45 s: past the product's second
    // but only 0.95 s after the salt. At 1.55 s the dark smoke is due as well, so the two delays
    // run side by side.
    seconds(0.5);
    pick("Salt");
    seconds(0.95);
    EXPECT_TRUE(lab->Chemical->activeSelf());
    EXPECT_FALSE(lab->SmokeBlack1->activeSelf());
    seconds(0.1);
    EXPECT_TRUE(lab->SmokeBlack1->activeSelf());
    pick("Iodine");  // a right jar after the wrong one changes nothing
    // Counted from the salt pick, this reaches 2.9 s and the next wait 3.1 s, so the loss is timed
    // from the wrong jar and not from the iodine. The 3 s after that leave room for a water step
    // that must not come.
    seconds(1.85);
    EXPECT_FALSE(lost());
    seconds(0.2);
    EXPECT_TRUE(lost());
    seconds(3);
    EXPECT_FALSE(lab->WaterObject->activeSelf());
    EXPECT_FALSE(won());
}

TEST_F(PracticalTest, TwoWrongJarsLoseTheLevelOnce) {
    toZincStep();
    pick("Salt");
    pick("Water");
    // Both wrong picks start at the same moment and each could lose the level about 3 s later.
    // Waiting 4 s lets both run out before the single report is counted.
    seconds(4);
    EXPECT_TRUE(lost());
    EXPECT_EQ(log.count("Gameover"), 1u);
}

TEST_F(PracticalTest, ASodiumPickLightsTheFireAndWins) {
    // Tags the jars directly, so the sodium step is tested without playing the acid and zinc steps
    // first.
    lab->Elementstag3();
    EXPECT_EQ(tag("Sodium"), "Element4");
    pick("Sodium");
    seconds(1.95);
    EXPECT_FALSE(won());
    seconds(0.1);
    EXPECT_TRUE(lab->Fire->activeSelf());
    EXPECT_TRUE(won());
}

TEST_F(PracticalTest, AWrongSodiumPickShowsDarkSmokeAndLoses) {
    lab->Elementstag3();
    pick("Salt");
    // The smoke comes within 2.05 s but the loss takes about as long again: the level is still
    // open here and lost at 4.1 s.
    seconds(2.05);
    EXPECT_TRUE(lab->SmokeBlack2->activeSelf());
    EXPECT_FALSE(lost());
    seconds(2.05);
    EXPECT_TRUE(lost());
}

// ---- the formula lab ---------------------------------------------------------------------------

class FormulaLabTest : public ActivityTest {
protected:
    FormulaLabTest() {
        Scene& s = engine->newScene("Level");
        GameObject* ctl = s.createObject("Controller");
        qm = ctl->addComponent<QuestManager>();
        lab = ctl->addComponent<ChemistryLab>();
        lab->Panel = s.createObject("Panel");
        for (int k = 0; k < 4; ++k) lab->DisplayStatement[static_cast<size_t>(k)] = s.createObject("Label")->addComponent<Text>();
        for (const char* name : {"H2", "O2", "Na", "Cl"}) {
            GameObject* e = s.createObject(name);
            elements[name] = e;
            lab->AllElements.push_back(e);
        }
        // The bank holds this one formula and MaxRange is 1, so each question asked is the same
        // and the right pair is known to be H2 and O2. Na and Cl are the wrong choices on offer.
        ChemistryLab::Formulas water;
        water.Ques = "H2 + O2 -> H2O";
        water.Elemt1 = elements["H2"];
        water.Elemt2 = elements["O2"];
        water.Elemt3 = elements["Na"];
        water.Elemt4 = elements["Cl"];
        water.CorrectElemt1 = elements["H2"];
        water.CorrectElemt2 = elements["O2"];
        lab->Formula = {water};
        lab->MaxRange = 1;
        step(1);
    }
    void pick(const char* name) {
        lab->Checkanswer(name);
        seconds(2.05);
    }
    // Two picks, then the pause, the fade and the next formula or the end.
    void formula(const char* first, const char* second) {
        // Each pick waits 2.05 s by itself, so a whole formula takes 2.05 + 2.05 + 5 = 9.1 s, and
        // the next question is up, or the level decided, on return.
        pick(first);
        pick(second);
        seconds(5.0);
    }
    ChemistryLab* lab = nullptr;
    std::map<std::string, GameObject*> elements;
};

TEST_F(FormulaLabTest, DefaultsSolveTwoForSuccessAndOfferNoThird) {
    EXPECT_EQ(lab->RequiredCorrectAnswer, 2);
    EXPECT_EQ(lab->TotalQuestionNumber, 3);
    EXPECT_FALSE(lab->Panel->activeSelf());
    EXPECT_FALSE(elements["H2"]->activeSelf());
    lab->NewFormula();
    EXPECT_TRUE(lab->Panel->activeSelf());
    EXPECT_EQ(lab->DisplayStatement[1]->text, "H2 + O2 -> H2O");
    EXPECT_TRUE(elements["Cl"]->activeSelf());
    formula("O2", "H2");  // either right element first
    EXPECT_EQ(lab->CorrectQuestion, 1);
    EXPECT_EQ(lab->DisplayStatement[0]->text, "2");
    formula("H2", "O2");
    EXPECT_TRUE(won());
    EXPECT_FALSE(lab->Panel->activeSelf());
    EXPECT_EQ(lab->QuestionNumber, 3);
    // The lab would allow three questions but needs only two right, so it must stop after the
    // second. Ten idle seconds give a late loss or a repeated report time to show.
    seconds(10);
    EXPECT_FALSE(lost());
    EXPECT_EQ(log.count("Success (GameObject)"), 1u);
}

TEST_F(FormulaLabTest, AMissedFirstFormulaIsFollowedByAThirdThatCanStillWin) {
    lab->NewFormula();
    formula("Na", "H2");  // a wrong first pick misses the formula, whatever the second
    EXPECT_EQ(lab->CorrectQuestion, 0);
    formula("H2", "O2");
    EXPECT_FALSE(won());
    EXPECT_EQ(lab->DisplayStatement[0]->text, "3");
    // One miss and two solved formulas still make the required two, which is why the level stays
    // undecided until this last one.
    formula("O2", "H2");
    EXPECT_TRUE(won());
    EXPECT_FALSE(lost());
}

TEST_F(FormulaLabTest, MissingTwoOfThreeLosesAfterTheThird) {
    lab->NewFormula();
    formula("H2", "O2");
    // This miss leaves the score at one with one formula to go, so two can still be reached. Only
    // the next miss puts that out of reach.
    formula("H2", "Cl");
    EXPECT_FALSE(lost());
    formula("Cl", "Na");
    EXPECT_TRUE(lost());
    EXPECT_TRUE(log.contains("Failed"));
    EXPECT_FALSE(won());
}

TEST_F(FormulaLabTest, APickAfterTheSecondDoesNotSolveAMissedFormula) {
    lab->NewFormula();
    pick("Na");
    pick("H2");
    // By now both right elements have been picked, though not as the first two picks, and the
    // count must still stay at zero.
    pick("O2");  // in the pause before the next formula
    EXPECT_EQ(lab->CorrectQuestion, 0);
}

TEST_F(FormulaLabTest, AChemicalReplaysItsObjectsAnimation) {
    GameObject* jar = engine->activeScene()->createObject("Jar");
    auto* anim = jar->addComponent<Animator>();
    // Switched off first, so that finding it enabled afterwards can only be the work of Execute.
    // No frame runs in between, so the effect has to be immediate.
    anim->setEnabled(false);
    auto* chem = jar->addComponent<Chemical>();
    chem->Object = jar;
    chem->Execute();
    EXPECT_TRUE(anim->enabled());
}

}  // namespace
}  // namespace bb::test
