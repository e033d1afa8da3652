// The chemistry practical at the laboratory table: spoken instructions, then jars
// picked by the number a small sum gives. The tap dispatcher calls the entry points
// by the tapped jar's tag; each answer step is opened by tagging the jars for it.
#pragma once
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class QuestManager;

class ChemistryPracticle : public Behaviour {
public:
    std::vector<Ref<GameObject>> Experiment1Objects;  // the acid pick's bench
    std::vector<Ref<GameObject>> Experiment2Objects;  // zinc and iodine; entry 3 comes out for the last step
    std::vector<Ref<GameObject>> Experiment3Objects;  // hidden at start
    Ref<GameObject> WaterObject, Water2Object;        // shown for the last step
    Ref<GameObject> WaterBowl;                        // hidden at start
    Ref<GameObject> TableObject;                      // the bench set-up, shown by the table tap
    std::vector<Ref<GameObject>> Elements;            // every tappable jar
    Ref<GameObject> SmokeWhite;                       // the right acid
    Ref<GameObject> SmokeBlack;                       // a wrong first pick
    Ref<GameObject> Fire;                             // the sodium step succeeded
    Ref<GameObject> SmokeBlack1;                      // a wrong zinc or iodine pick (starts hidden in the scene)
    Ref<GameObject> SmokeRed;                         // the last step succeeded (starts hidden in the scene)
    Ref<GameObject> SmokeBlack2;                      // a wrong sodium pick (starts hidden in the scene)
    Ref<GameObject> Chemical;                         // zinc iodide, shown 1 s after each pick of that step
    AssetRef<AudioClip> ApplauseSound, LevelFailSound;  // optional
    std::vector<AssetRef<AudioClip>> level2 = std::vector<AssetRef<AudioClip>>(9);  // the spoken instructions
    int i = 0;                                        // right picks in the zinc and iodine step

    static void reflect(ClassBuilder<ChemistryPracticle>& c);
    void start() override;

    void Instruction();                        // the table tap
    void Check(std::string ElementName);       // a jar tagged "Element"
    void Check2(std::string ElementName);      // a jar tagged "Element2"
    void Check3();                             // the object tagged "Element3"
    void Check4(std::string ElementName);      // a jar tagged "Element4"
    void NewExperiment();
    void ElementsUntag();
    void Elementstag();
    void Elementstag2();
    void Elementstag3();

    // The spoken instructions: text and clip index.
    static const char* const kInstructions[9];

private:
    QuestManager* questManager() const;
    void say(int step);
    void notifyOff();
    void fade();
    void tagElements(const char* tag);
    Sequence InstrucionDelay();
    Sequence ChecKDelay(std::string ElementName);
    Sequence ZincExperiment();
    Sequence check2Delay(std::string ElementName);
    Sequence Chemicalon();
    Sequence Next();
    Sequence Check3Next();
    Sequence Check4Delay(std::string ElementName);
    Sequence check4Next();
    Sequence Failed();

    // Decided once: after the success report or the start of a failure, picks still
    // in flight change nothing (two wrong jars must not lose the level twice).
    bool ended_ = false;
};

}  // namespace bb
