/*
 * Chooses each frame between fighting, following and standing. update asks enemy() first, so a
 * companion told to stop still fights what comes near; only without an enemy does it look to
 * leader() and allowFollowing. While frozen it does neither. Moving, standing and fighting
 * themselves come from the base class.
 */
#include "platform/kit/companion_ai.h"

#include <limits>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/kit/character_status.h"
#include "platform/kit/kit_rules.h"
#include "platform/reflect.h"
#include "platform/time.h"

namespace bb {

void CompanionAI::reflect(ClassBuilder<CompanionAI>& c) {
    c.field("master", &CompanionAI::master)
        .field("followTarget", &CompanionAI::followTarget)
        .field("allowFollowing", &CompanionAI::allowFollowing)
        .field("followDistance", &CompanionAI::followDistance)
        .field("hurtVoice", &CompanionAI::hurtVoice)
        .field("attackVoice", &CompanionAI::attackVoice)
        .op("follow", &CompanionAI::follow)
        .op("stop", &CompanionAI::stop)
        .op("Flinch", &CompanionAI::Flinch);
}

void CompanionAI::Flinch() {
    if (auto* a = getComponent<AudioSource>()) a->playOneShot(hurtVoice);
}

void CompanionAI::attacking() {
    if (auto* a = getComponent<AudioSource>()) a->playOneShot(attackVoice);
}

void CompanionAI::follow() { allowFollowing = true; }

void CompanionAI::stop() {
    allowFollowing = false;
    followState = 2;
}

Transform* CompanionAI::leader() const {
    // An explicit follow target wins over the master.
    if (Transform* t = followTarget.get()) return t;
    if (GameObject* m = master.get()) return &m->transform();
    return nullptr;
}

// A chosen enemy is kept while it is active, alive and within detectRange, even if a nearer one
// turns up.
Transform* CompanionAI::enemy() {
    Transform* e = enemy_.get();
    auto usable = [&](Transform* t) {
        if (!t || !t->gameObject().activeInHierarchy()) return false;
        auto* s = t->gameObject().getComponent<CharacterStatus>();
        return s && !s->dead && flatDistance(t->position(), transform().position()) <= detectRange;
    };
    if (!usable(e)) {
        enemy_ = nullptr;
        e = nullptr;
    }
    if (!e && engine().time().time() >= nextSearch_) {
        // Tag searches run at most four times a second; between them a companion without an enemy
        // simply has none.
        nextSearch_ = engine().time().time() + 0.25;
        float best = std::numeric_limits<float>::max();
        const std::string& hostile = kitRules().enemyTag;
        for (GameObject* g : hostile.empty() ? std::vector<GameObject*>{} : findGameObjectsWithTag(hostile)) {
            float d = flatDistance(g->transform().position(), transform().position());
            // The cheap distance comparison goes first and spares the component lookup for farther
            // objects.
            if (d < best && usable(&g->transform())) {
                best = d;
                e = &g->transform();
            }
        }
        enemy_ = e;
    }
    return e;
}

void CompanionAI::update() {
    float dt = engine().time().deltaTime();
    if (dt <= 0) return;
    if (frozen()) {
        stand();
        return;
    }
    if (Transform* e = enemy()) {
        fight(*e, kitRules().playerTag.c_str(), dt);
        return;
    }
    // No enemy left: a blow under way is dropped.
    castTimer_ = -1;
    Transform* l = leader();
    if (!allowFollowing || !l) {
        followState = 2;
        stand();
        return;
    }
    float dist = flatDistance(transform().position(), l->position());
    // 0 is moving, 2 standing: with followDistance 3, a leader 5 units away gives 0, one at 3
    // gives 2.
    followState = dist > followDistance ? 0 : 2;
    moveTowards(l->position(), followDistance, dt);
}

}  // namespace bb
