/*
 * Enters the cut-scene behaviours in the shared class registry, pairing each C++ type with a
 * string name.
 */
#include "cutscenes/BikeCutscene.h"
#include "cutscenes/ClassSelectionCutScene.h"
#include "cutscenes/CutsceneManager.h"
#include "cutscenes/LevelCutScenes.h"
#include "cutscenes/LogoPresetation.h"
#include "cutscenes/MainMenuDesign.h"
#include "cutscenes/PlayVideo.h"
#include "cutscenes/Play_animations.h"
#include "cutscenes/StoryScene.h"
#include "cutscenes/TalkingTeacher.h"
#include "cutscenes/ClassmateLooks.h"
#include "cutscenes/TaskHint.h"
#include "cutscenes/VideoLogoC.h"

namespace bb {

void registerCutscenesClasses() {
    // Bound by reference: the entries must land in the shared registry, not in a local copy.
    auto& r = ClassRegistry::get();
    // Each string repeats its class name letter for letter, unusual spellings such as
    // LogoPresetation included. Renaming a class here does not change the string, so the two have
    // to be kept in step by hand.
    r.add<LevelCutScenes>("LevelCutScenes");
    r.add<CutsceneManager>("CutsceneManager");
    r.add<BikeCutscene>("BikeCutscene");
    r.add<VideoLogoC>("VideoLogoC");
    r.add<ClassSelectionCutScene>("ClassSelectionCutScene");
    r.add<PlayVideo>("PlayVideo");
    r.add<LogoPresetation>("LogoPresetation");
    r.add<MainMenuDesign>("MainMenuDesign");
    r.add<StoryScene>("StoryScene");
    r.add<Storyboard>("Storyboard");
    r.add<AnimatedDialog>("AnimatedDialog");
    r.add<TextDialogue>("TextDialogue");
    r.add<ActionScene>("ActionScene");
    r.add<Play_animations>("Play_animations");
    r.add<TalkingTeacher>("TalkingTeacher");
    r.add<TaskHint>("TaskHint");
    r.add<ClassmateLooks>("ClassmateLooks");
}

}  // namespace bb
