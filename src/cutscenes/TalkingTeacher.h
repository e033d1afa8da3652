// A teacher whose lines another script speaks: the chemistry practical plays them on
// the level controller's audio source and writes them on the notifier. She talks
// while a sound plays there with the notifier up, and stands idle otherwise. (The
// cut-scene dialogues time their teachers themselves, line by line.)
#pragma once
#include <string>

#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class Animator;
class AudioSource;

class TalkingTeacher : public Behaviour {
public:
    Ref<AudioSource> voice;              // where her lines sound
    Ref<GameObject> notifier;            // up while she gives an instruction
    Ref<Animator> animator;              // hers; this object's when not set
    std::string talkingState = "talk";   // looped while she talks
    std::string idleState = "Idle";

    static void reflect(ClassBuilder<TalkingTeacher>& c);
    void start() override;
    void update() override;

    bool talking() const { return talking_; }

private:
    bool talking_ = false;
};

}  // namespace bb
