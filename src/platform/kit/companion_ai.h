// A companion: follows its master (or another follow target) and stops within
// followDistance; fights the nearest enemy (the kit's enemy tag) that comes within
// detectRange. stop() makes it stay where it is; follow() sends it after its
// master again.
#pragma once
#include "platform/audio/audio_clip.h"
#include "platform/kit/character_ai.h"

namespace bb {

class CompanionAI : public CharacterAI {
public:
    // ---- designer fields ---------------------------------------------------------
    Ref<GameObject> master;        // whom it belongs to (the hero, the summoner)
    Ref<Transform> followTarget;   // whom it follows (default: the master)
    bool allowFollowing = true;    // follows while set
    float followDistance = 3;      // stops this close to whom it follows
    AssetRef<AudioClip> hurtVoice;
    AssetRef<AudioClip> attackVoice;

    static void reflect(ClassBuilder<CompanionAI>& c);

    void follow();
    void stop();
    // Hit (called by name by CharacterStatus): the hurt voice.
    void Flinch();

    void update() override;

private:
    void attacking() override;
    Transform* leader() const;
    Transform* enemy();
    Ref<Transform> enemy_;
};

}  // namespace bb
