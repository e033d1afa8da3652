// A task's instruction, written on the screen and said once, for as long as the task's
// own control shows: the race's two tap buttons carry no words of their own, and the
// level hides the HUD's question box while they are up.
#pragma once
#include "platform/assets.h"
#include "platform/audio/audio_clip.h"
#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class TaskHint : public Behaviour {
public:
    Ref<GameObject> watch;      // the task's control: the hint shows while it does
    AssetRef<AudioClip> Sound;  // said the first time the hint shows (optional)

    static void reflect(ClassBuilder<TaskHint>& c);
    void start() override;
    void lateUpdate() override;

    bool said() const { return said_; }

private:
    void show(bool on);
    bool said_ = false;
};

}  // namespace bb
