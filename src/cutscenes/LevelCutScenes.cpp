/*
 * Runs the timed scenes of levels 0 to 8: an opening with camera shots for each level, and for
 * levels 1 and 3 to 7 a second scene in which the teacher gives the task and the hero replies.
 * Each public operation starts one sequence, built from small shared steps that skip whatever is
 * unset. Controls, the notice text and the info box belong to the QuestManager on the same object,
 * which is looked up anew at each step. A talk counter shared by the sequences decides which timer
 * may end a teacher's talking animation.
 */
#include "cutscenes/LevelCutScenes.h"

#include "core/script_effects.h"
#include "core/script_helpers.h"
#include "activities/ThrowBall.h"
#include "activities/TouchObjects.h"
#include "levelplay/Fadeinout.h"
#include "levelplay/QuestManager.h"
#include "levelplay/Quests.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/camera/director.h"
#include "platform/render/camera.h"
#include "player/ObjectMove.h"
#include "player/VehicleCamera.h"

namespace bb {

void LevelCutScenes::reflect(ClassBuilder<LevelCutScenes>& c) {
    using L = LevelCutScenes;
    c.field("Hero", &L::Hero)
        .field("HeroAnim", &L::HeroAnim)
        .field("MainCam", &L::MainCam)
        .field("HeroCanvas", &L::HeroCanvas)
        .field("TalkingAnimation", &L::TalkingAnimation)
        .field("Level0BusModel", &L::Level0BusModel)
        .field("Level0Cameras", &L::Level0Cameras)
        .field("Level0Kids", &L::Level0Kids)
        .field("Level1Cameras", &L::Level1Cameras)
        .field("TeacherLevel1Canvas", &L::TeacherLevel1Canvas)
        .field("TeacherLevel1Animator", &L::TeacherLevel1Animator)
        .field("WhiteBoardPoint", &L::WhiteBoardPoint)
        .field("Level2Cameras", &L::Level2Cameras)
        .field("Level2Models1", &L::Level2Models1)
        .field("Level2Animator", &L::Level2Animator)
        .field("Level2Models2", &L::Level2Models2)
        .field("TablePoint", &L::TablePoint)
        .field("Level3Cameras", &L::Level3Cameras)
        .field("TeacherLevel3Canvas", &L::TeacherLevel3Canvas)
        .field("TeacherLevel3Animator", &L::TeacherLevel3Animator)
        .field("Level4Cameras", &L::Level4Cameras)
        .field("TeacherLevel4Canvas", &L::TeacherLevel4Canvas)
        .field("TeacherLevel4Animator", &L::TeacherLevel4Animator)
        .field("Level5Cameras", &L::Level5Cameras)
        .field("TeacherLevel5Canvas", &L::TeacherLevel5Canvas)
        .field("TeacherLevel5Animator", &L::TeacherLevel5Animator)
        .field("Level6Cameras", &L::Level6Cameras)
        .field("TeacherLevel6Canvas", &L::TeacherLevel6Canvas)
        .field("TeacherLevel6Animator", &L::TeacherLevel6Animator)
        .field("Level7Cameras", &L::Level7Cameras)
        .field("TeacherLevel7Canvas", &L::TeacherLevel7Canvas)
        .field("TeacherLevel7Animator", &L::TeacherLevel7Animator)
        .field("Ball", &L::Ball)
        .field("PlayerPosition", &L::PlayerPosition)
        .field("Level8Cameras", &L::Level8Cameras)
        .field("level1", &L::level1)
        .field("level3", &L::level3)
        .field("level4", &L::level4)
        .field("level5", &L::level5)
        .field("level6", &L::level6)
        .field("level7", &L::level7)
        .op("Level0", &L::Level0)
        .op("Level1", &L::Level1)
        .op("Level2", &L::Level2)
        .op("Level3", &L::Level3)
        .op("Level4", &L::Level4)
        .op("Level5", &L::Level5)
        .op("Level6", &L::Level6)
        .op("Level7", &L::Level7)
        .op("Level8", &L::Level8)
        .op("Level1Second", &L::Level1Second)
        .op("Level3Second", &L::Level3Second)
        .op("Level4Second", &L::Level4Second)
        .op("Level5Second", &L::Level5Second)
        .op("Level6Second", &L::Level6Second)
        .op("Level7Second", &L::Level7Second)
        .op("CameraBlendEnable", &L::CameraBlendEnable)
        .op("CameraBlendDisable", &L::CameraBlendDisable);
}

// ---- the steps the sequences are made of -------------------------------------------

QuestManager* LevelCutScenes::controller() const { return getComponent<QuestManager>(); }

// Without a QuestManager beside this script, the control steps do nothing and the scene still
// plays on.
void LevelCutScenes::controlsOff() {
    if (QuestManager* qm = controller()) qm->ControlsOff();
}
void LevelCutScenes::controlsOn() {
    if (QuestManager* qm = controller()) qm->ControlsOn();
}
// Shows the statement from the Quests table under the controller's current quest number; it needs
// both components and is skipped if either is missing.
void LevelCutScenes::infoBox() {
    QuestManager* qm = controller();
    Quests* table = getComponent<Quests>();
    if (qm && table) qm->showInfoBox(table->getStatement(), qm->questId);
}
void LevelCutScenes::fade() {
    if (auto* f = getComponent<Fadeinout>()) f->Enter();
}
// The index is checked against the list, so a level with fewer cameras than its sequence names
// loses that shot and keeps its timing.
void LevelCutScenes::camera(const std::vector<Ref<GameObject>>& cameras, int k, bool on) {
    if (k >= 0 && static_cast<size_t>(k) < cameras.size()) setShown(cameras[static_cast<size_t>(k)], on);
}
// Starts the teacher's talking animation and books its end. The length comes from the voice line
// if that clip is set, else from the talking clip, else it is 1 second: with a 3-second line at
// the given index, the gesture ends after 3 seconds whatever the animation's own length. This only
// moves the figure; the sound and the text come from say().
void LevelCutScenes::speaks(const Teacher& t, int clip) {
    Animator* a = t.animator.get();
    if (!a || TalkingAnimation.name.empty()) return;
    a->play(clipShortName(TalkingAnimation.name));
    float seconds = TalkingAnimation ? TalkingAnimation->length : 1.0f;
    if (clip >= 0 && static_cast<size_t>(clip) < t.clips.size())
        if (AudioClip* line = t.clips[static_cast<size_t>(clip)].get()) seconds = static_cast<float>(line->length());
    // The counter goes up before the timer is booked, so timers of earlier talks hold an older
    // number and no longer match.
    startSequence(quietAfter(t.animator, ++talks_, seconds));
}
// Returns the teacher to the resting pose once the line is over. If talk 1 is booked for 5 seconds
// and talk 2 starts after 2, the timer of talk 1 wakes with 1 against a counter of 2 and leaves,
// so it cannot cut the second line short.
Sequence LevelCutScenes::quietAfter(Ref<Animator> who, int talk, float seconds) {
    co_await wait(seconds);
    Animator* a = who.get();
    // The state is compared too: if something else has moved the animator on from talking, that
    // state is left to run.
    if (!a || talk != talks_ || a->currentState() != clipShortName(TalkingAnimation.name)) co_return;
    const AnimatorController* machine = a->runtimeController();
    if (machine && !machine->layers.empty()) {
        const AnimLayerDef& base = machine->layers[0];
        // Blends over 0.3 seconds into the start state of the first layer, whatever that state is
        // called.
        a->crossFade(base.states[static_cast<size_t>(base.start)].name, 0.3f, 0);
    }
}
// Puts the text on the notice line and plays the matching voice clip from this script's own audio
// source. It does not show the panel, so the panel must already be up, as opening() leaves it. A
// clip index outside the list gives text without sound.
void LevelCutScenes::say(const std::string& text, const Teacher& t, int clip) {
    if (QuestManager* qm = controller())
        if (Text* line = qm->NotifyText.get()) line->text = text;
    if (clip >= 0 && static_cast<size_t>(clip) < t.clips.size()) playOneShot(*this, t.clips[static_cast<size_t>(clip)], 1.0f);
}
// The greeting is clip 0 of the teacher's list, both for the length of the gesture and for the
// voice.
void LevelCutScenes::opening(const Teacher& t, const std::string& greeting) {
    setShown(t.canvas, true);
    if (QuestManager* qm = controller()) setShown(qm->NotifyPanel, true);
    speaks(t, 0);
    say(greeting, t, 0);
}
// The panel goes away after the notifier's own delay, not at once, so a reply set just before this
// call can still be read.
void LevelCutScenes::notifyOff() {
    if (QuestManager* qm = controller()) qm->NotifyPanelOff();
}

// Gathers one level's canvas, animator and voice clips, so that the dialogues can share their
// steps. Numbers without a dialogue (0, 2 and 8) give an empty teacher, for which showing,
// speaking and voice are all skipped.
LevelCutScenes::Teacher LevelCutScenes::teacher(int dialogue) const {
    switch (dialogue) {
        case 1: return {TeacherLevel1Canvas, TeacherLevel1Animator, level1};
        case 3: return {TeacherLevel3Canvas, TeacherLevel3Animator, level3};
        case 4: return {TeacherLevel4Canvas, TeacherLevel4Animator, level4};
        case 5: return {TeacherLevel5Canvas, TeacherLevel5Animator, level5};
        case 6: return {TeacherLevel6Canvas, TeacherLevel6Animator, level6};
        case 7: return {TeacherLevel7Canvas, TeacherLevel7Animator, level7};
        default: return {};
    }
}

// ---- operations ---------------------------------------------------------------------

void LevelCutScenes::Level0() { startSequence(level0CutScene()); }
void LevelCutScenes::Level1() { startSequence(plainOpening(Level1Cameras)); }
void LevelCutScenes::Level2() {
    // Tapping is enabled as the opening starts here, whereas level 3 enables it only near the end
    // of its dialogue.
    if (auto* taps = getComponent<TouchObjects>()) taps->setEnabled(true);
    startSequence(level2CutScene());
}
void LevelCutScenes::Level3() { startSequence(plainOpening(Level3Cameras)); }
void LevelCutScenes::Level4() { startSequence(level4CutScene()); }
void LevelCutScenes::Level5() { startSequence(plainOpening(Level5Cameras)); }
void LevelCutScenes::Level6() { startSequence(level6CutScene()); }
void LevelCutScenes::Level7() { startSequence(plainOpening(Level7Cameras)); }
void LevelCutScenes::Level8() { startSequence(level8CutScene()); }
void LevelCutScenes::Level1Second() { startSequence(level1SecondCutScene()); }
void LevelCutScenes::Level3Second() { startSequence(level3SecondCutScene()); }
void LevelCutScenes::Level4Second() { startSequence(level4SecondCutScene()); }
void LevelCutScenes::Level5Second() { startSequence(level5SecondCutScene()); }
void LevelCutScenes::Level6Second() { startSequence(level6SecondCutScene()); }
void LevelCutScenes::Level7Second() { startSequence(level7SecondCutScene()); }

// Only the director component is switched; the camera object itself stays as it is.
void LevelCutScenes::CameraBlendEnable() {
    if (GameObject* cam = MainCam.get())
        if (auto* director = cam->getComponent<CameraDirector>()) director->setEnabled(true);
}
void LevelCutScenes::CameraBlendDisable() {
    if (GameObject* cam = MainCam.get())
        if (auto* director = cam->getComponent<CameraDirector>()) director->setEnabled(false);
}

// ---- openings -----------------------------------------------------------------------

Sequence LevelCutScenes::plainOpening(std::vector<Ref<GameObject>> cameras) {
    // The camera list is a copy, so it stays valid across the wait. The controls are still off
    // when this ends with the info box; this sequence does not turn them on again.
    controlsOff();
    camera(cameras, 0, true);
    co_await wait(4.0f);
    camera(cameras, 0, false);
    infoBox();
}

// The bus arrival, 4 + 1 + 4 + 1 = 10 seconds in all. It ends by giving the controls back and
// shows no info box.
Sequence LevelCutScenes::level0CutScene() {
    setShown(Level0BusModel, true);
    controlsOff();
    camera(Level0Cameras, 0, true);
    co_await wait(4.0f);
    fade();
    co_await wait(1.0f);
    for (auto& kid : Level0Kids) setShown(kid, true);
    // The bus is stopped while it is still visible, as the children appear and before the view
    // changes to them.
    stopBus(Level0BusModel.get());
    // The new camera goes on before the old one goes off, so one of the two is on throughout the
    // change.
    camera(Level0Cameras, 1, true);
    camera(Level0Cameras, 0, false);
    co_await wait(4.0f);
    fade();
    co_await wait(1.0f);
    camera(Level0Cameras, 1, false);
    setShown(Level0BusModel, false);
    for (auto& kid : Level0Kids) setShown(kid, false);
    controlsOn();
}

// Two shots of about 5 and 4 seconds, each with its own set of models; the info box comes after 9
// seconds and the controls stay off.
Sequence LevelCutScenes::level2CutScene() {
    controlsOff();
    for (auto& m : Level2Models1) setShown(m, true);
    for (auto& a : Level2Animator)
        if (Animator* anim = a.get()) anim->setBool("run", true);
    camera(Level2Cameras, 0, true);
    co_await wait(4.0f);
    fade();
    co_await wait(1.0f);
    // The models and the camera change together, one second after the fade begins and with no wait
    // between them, so no frame shows the new set from the old view.
    for (auto& m : Level2Models1) setShown(m, false);
    for (auto& m : Level2Models2) setShown(m, true);
    camera(Level2Cameras, 0, false);
    camera(Level2Cameras, 1, true);
    co_await wait(4.0f);
    camera(Level2Cameras, 1, false);
    infoBox();
}

// Like the plain opening, but with 2 more seconds after the shot, so the info box comes at 6
// seconds instead of 4.
Sequence LevelCutScenes::level4CutScene() {
    controlsOff();
    camera(Level4Cameras, 0, true);
    co_await wait(4.0f);
    camera(Level4Cameras, 0, false);
    co_await wait(2.0f);
    infoBox();
}

// This opening turns no camera on. It only switches off the second camera of the list, one second
// into the fade, and then shows the box.
Sequence LevelCutScenes::level6CutScene() {
    controlsOff();
    fade();
    co_await wait(1.0f);
    camera(Level6Cameras, 1, false);
    infoBox();
}

Sequence LevelCutScenes::level8CutScene() {
    controlsOff();
    camera(Level8Cameras, 0, true);
    co_await wait(4.0f);
    // Nothing is awaited between these two lines, so both cameras change in the same frame.
    camera(Level8Cameras, 0, false);
    camera(Level8Cameras, 1, true);
    co_await wait(2.0f);
    fade();
    co_await wait(1.0f);
    camera(Level8Cameras, 1, false);
    infoBox();
    // Level 8 gives the controls back along with its info box, at 7 seconds; it has no second
    // scene to do it.
    controlsOn();
}

// ---- dialogues ----------------------------------------------------------------------

Sequence LevelCutScenes::level1SecondCutScene() {
    // Greeting at 0 seconds, task at 2, reply at 6, reply canvas hidden at 8, controls back at 10.
    // The other dialogues follow the same pattern with their own times.
    Teacher t = teacher(1);
    opening(t, "Welcome to the Mathematics Class");
    co_await wait(2.0f);
    speaks(t, 1);
    say("Go back and Collect 8-5 Books from Back Table", t, 1);
    co_await wait(4.0f);
    setShown(t.canvas, false);
    setShown(HeroCanvas, true);
    // The hero's reply is the third clip in the teacher's list. There is no speaks() call for it,
    // because the hero has no talking animation here.
    say("Ok Madam", t, 2);
    notifyOff();
    co_await wait(2.0f);
    setShown(HeroCanvas, false);
    co_await wait(2.0f);
    controlsOn();
}

// The quiz opens only after the reply: at 6 seconds the board point appears, taps are enabled and
// the board gets its tag, and at 8 the controls return.
Sequence LevelCutScenes::level3SecondCutScene() {
    Teacher t = teacher(3);
    opening(t, "Welcome to the Mathematics Class");
    co_await wait(2.0f);
    speaks(t, 1);
    say("Touch the White Board to Start the Quiz", t, 1);
    co_await wait(2.0f);
    setShown(t.canvas, false);
    setShown(HeroCanvas, true);
    say("Ok madam", t, 2);
    notifyOff();
    co_await wait(2.0f);
    setShown(WhiteBoardPoint, true);
    if (auto* taps = getComponent<TouchObjects>()) taps->setEnabled(true);
    setShown(HeroCanvas, false);
    if (QuestManager* qm = controller()) setTagOf(qm->WhiteBoard, "MultipleChoice");
    co_await wait(2.0f);
    controlsOn();
    // Comes after the controls are turned on, so the joystick ends up hidden whatever that call
    // does to it.
    if (QuestManager* qm = controller()) setShown(qm->Joystick, false);
}

// Not a sequence itself: it logs at once and hands back the shared one. The last argument hides
// the teacher at the end. The room asked for is 64 + 45 = 109.
Sequence LevelCutScenes::level4SecondCutScene() {
    logLine("level4.1");
    return roomOrCountDialogue(teacher(4), "Welcome to the Mathematics Class", "Go out and find Room Number (64+45)", false);
}

// Same course as level 4, but the teacher's canvas stays up after the dialogue.
Sequence LevelCutScenes::level6SecondCutScene() {
    return roomOrCountDialogue(teacher(6), "Welcome Mathematics Class",
                               "Go out and count children then chose the correct answer", true);
}

// Levels 4 and 6 tell the notifier to hide only in the step after the reply, so
// "Ok madam" stays up for 2 s plus the notifier's own 2 s.
Sequence LevelCutScenes::roomOrCountDialogue(Teacher t, std::string greeting, std::string task, bool teacherStays) {
    // The teacher and both texts are taken by value because the callers pass temporaries; as
    // references they would be gone by the time the sequence resumes. Greeting at 0 seconds, task
    // at 2, reply at 6, teacher back at 8, teacher hidden or kept at 10, controls at 12.
    opening(t, greeting);
    co_await wait(2.0f);
    speaks(t, 1);
    say(task, t, 1);
    co_await wait(4.0f);
    setShown(t.canvas, false);
    setShown(HeroCanvas, true);
    say("Ok madam", t, 2);
    co_await wait(2.0f);
    setShown(HeroCanvas, false);
    setShown(t.canvas, true);
    speaks(t);
    notifyOff();
    co_await wait(2.0f);
    setShown(HeroCanvas, false);
    setShown(t.canvas, teacherStays);
    co_await wait(2.0f);
    // Starts the clip set on the source itself, the same source that plays the voice lines, once
    // the dialogue is done.
    if (auto* source = getComponent<AudioSource>()) source->play();
    controlsOn();
}

Sequence LevelCutScenes::level5SecondCutScene() {
    Teacher t = teacher(5);
    opening(t, "Welcome to the Mathematics Class");
    co_await wait(2.0f);
    speaks(t, 1);
    say("Go out and bring (9-6) chairs from outside and then click on check Result to match answer", t, 1);
    // The task line gets 6.6 seconds instead of 4, which puts the reply at 8.6 and the controls at
    // 10.6.
    co_await wait(6.6f);
    setShown(t.canvas, false);
    setShown(HeroCanvas, true);
    say("Ok madam", t, 2);
    notifyOff();
    co_await wait(2.0f);
    setShown(HeroCanvas, false);
    controlsOn();
}

// This dialogue has no greeting, so it does not use opening(): the task is clip 0 and the reply
// clip 1, one lower than in the other levels. The reply ends at 4 seconds, the fade starts at 5,
// the hero moves at 6, and camera and controls follow at 7.
Sequence LevelCutScenes::level7SecondCutScene() {
    Teacher t = teacher(7);
    setShown(t.canvas, true);
    if (QuestManager* qm = controller()) setShown(qm->NotifyPanel, true);
    speaks(t, 0);
    say("Match the Green Bar to put the Ball", t, 0);
    co_await wait(2.0f);
    setShown(t.canvas, false);
    setShown(HeroCanvas, true);
    say("Ok Sir", t, 1);
    co_await wait(2.0f);
    setShown(HeroCanvas, false);
    notifyOff();
    co_await wait(1.0f);
    fade();
    co_await wait(1.0f);
    if (GameObject* ball = Ball.get())
        if (auto* kick = ball->getComponent<ThrowBall>()) kick->Setting(7, 0);
    // The hero is moved a second after the fade starts, and only when both the hero and the target
    // exist.
    if (GameObject* hero = Hero.get(); hero && PlayerPosition) {
        hero->transform().setPosition(PlayerPosition->transform().position());
        hero->transform().setRotation(PlayerPosition->transform().rotation());
    }
    co_await wait(1.0f);
    if (QuestManager* qm = controller())
        if (GameObject* cam = qm->MainCam.get()) {
            // Sets the view for the throw on the controller's camera, not on this script's own
            // MainCam field. The lens and the follow script are adjusted separately, so either may
            // be missing.
            if (auto* lens = cam->getComponent<Camera>()) lens->fieldOfView = 60;
            if (auto* follow = cam->getComponent<VehicleCamera>()) {
                follow->distance = -0.5f;
                follow->height = 1;
                follow->Angle = -7;
            }
        }
    controlsOn();
    // Hidden last, for the same reason as in level 3: the controls have just been turned on.
    if (QuestManager* qm = controller()) setShown(qm->Joystick, false);
}

}  // namespace bb
