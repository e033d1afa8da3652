/*
 * Polls the audio source and the panel each frame and cross-fades the animator at the moment their
 * combined state flips, so a fade under way is not started again.
 */
#include "cutscenes/TalkingTeacher.h"

#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"

namespace bb {

void TalkingTeacher::reflect(ClassBuilder<TalkingTeacher>& c) {
    c.field("voice", &TalkingTeacher::voice)
        .field("notifier", &TalkingTeacher::notifier)
        .field("animator", &TalkingTeacher::animator)
        .field("talkingState", &TalkingTeacher::talkingState)
        .field("idleState", &TalkingTeacher::idleState);
}

void TalkingTeacher::start() {
    if (!animator) animator = Ref<Animator>(getComponent<Animator>());
}

void TalkingTeacher::update() {
    AudioSource* source = voice.get();
    GameObject* panel = notifier.get();
    bool now = source && source->playingOneShots() > 0 && panel && panel->activeInHierarchy();
    if (now == talking_) return;
    talking_ = now;
    Animator* a = animator.get();
    if (!a) return;
    // Idle is faded in only from the talking state, so an animation that something else started
    // meanwhile is left running.
    if (now) a->crossFade(talkingState, 0.2f, 0);
    else if (a->currentState() == talkingState) a->crossFade(idleState, 0.3f, 0);
}

}  // namespace bb
