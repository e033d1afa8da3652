/*
 * Keeps a character's health, death and growth. A hit goes through OnDamage, which lowers health,
 * calls other behaviours' Flinch, starts the hurt animation and ends in Death when nothing is
 * left. The dead flag blocks further hits and deaths until revive clears it. gainEXP raises level
 * and maximum health, and updateAttack then derives the attack bonuses from the level.
 */
#include "platform/kit/character_status.h"

#include <algorithm>

#include "platform/anim/animation.h"
#include "platform/anim/animator.h"
#include "platform/kit/kit_rules.h"
#include "platform/log.h"
#include "platform/reflect.h"

namespace bb {

void CharacterStatus::reflect(ClassBuilder<CharacterStatus>& c) {
    c.field("health", &CharacterStatus::health)
        .field("maxHealth", &CharacterStatus::maxHealth)
        .field("atk", &CharacterStatus::atk)
        .field("matk", &CharacterStatus::matk)
        .field("addAtk", &CharacterStatus::addAtk)
        .field("addMatk", &CharacterStatus::addMatk)
        .field("freeze", &CharacterStatus::freeze)
        .field("dodge", &CharacterStatus::dodge)
        .field("mainModel", &CharacterStatus::mainModel)
        .field("useAnimStates", &CharacterStatus::useAnimStates)
        .field("deathBody", &CharacterStatus::deathBody)
        .field("spawnPointName", &CharacterStatus::spawnPointName)
        .field("level", &CharacterStatus::level)
        .field("exp", &CharacterStatus::exp)
        .field("maxExp", &CharacterStatus::maxExp)
        .op("Death", &CharacterStatus::Death)
        .op("revive", &CharacterStatus::revive)
        .op("Revive", &CharacterStatus::revive)
        .op("gainEXP", &CharacterStatus::gainEXP);
}

void CharacterStatus::awake() {
    if (!mainModel) mainModel = &gameObject();
    updateAttack();
}

void CharacterStatus::start() {
    maxHealth = std::max(1, maxHealth);
    health = std::min(health, maxHealth);
}

// Each level above the first adds 2 to both attacks.
void CharacterStatus::updateAttack() {
    // Computed afresh from the base values, so repeated calls do not pile up: atk 5 at level 3
    // gives 5 + 2 * 2 = 9.
    addAtk = atk + 2 * (level - 1);
    addMatk = matk + 2 * (level - 1);
}

void CharacterStatus::OnDamage(int damage, int element) {
    if (dead || dodge || damage <= 0) return;
    health = std::max(0, health - damage);
    // Scripts that react to hits (a timid animal's knock-back) have "Flinch".
    for (auto& comp : gameObject().components()) {
        auto* b = dynamic_cast<Behaviour*>(comp.get());
        if (!b || b == this || !b->classInfo()) continue;
        // Found by operation name, so this class needs no knowledge of the behaviours that react.
        // It also runs for the blow that kills, as Death comes last.
        const OpInfo* op = b->classInfo()->op("Flinch");
        if (!op) continue;
        OpArg arg;
        arg.kind = op->arg;
        // The argument carries only its kind and default value; operations taking another kind are
        // passed over.
        if (op->arg == ArgKind::None || op->arg == ArgKind::Object || op->arg == ArgKind::Int)
            Engine::guarded("Flinch", *b, [&] { op->call(*b, arg); });
    }
    if (GameObject* model = mainModel.get()) {
        if (useAnimStates) {
            if (auto* a = model->getComponentInChildren<Animator>(); a && health > 0 && a->hasState("hurt"))
                a->crossFade("hurt", 0.05f);
        } else if (auto* a = model->getComponentInChildren<Animation>()) {
            if (a->isActiveAndEnabled() && health > 0 && a->hasClip("hurt")) {  // a model without one just takes it
                if (AnimationState* s = a->state("hurt")) {
                    s->layer = std::max(s->layer, 10);  // over whatever it does
                    a->play("hurt");
                }
            }
        }
    }
    if (health <= 0) Death();
    (void)element;
}

void CharacterStatus::Death() {
    if (dead) return;
    // Set before anything else, so a second call leaves no second body.
    dead = true;
    health = 0;
    if (GameObject* body = deathBody.get())
        instantiate(*body, transform().position(), transform().rotation());
    // The player comes back by revive; everything else is gone for good.
    const std::string& player = kitRules().playerTag;
    // With no player tag set, every character takes the destroy branch.
    if (!player.empty() && gameObject().compareTag(player))
        gameObject().setActive(false);
    else
        destroy(gameObject());
}

void CharacterStatus::revive() {
    // Level, experience and dodge stay as they were.
    dead = false;
    health = maxHealth;
    freeze = false;
    gameObject().setActive(true);
}

void CharacterStatus::gainEXP(int amount) {
    if (amount <= 0) return;
    exp += amount;
    // One gain can bring several levels. From level 1 with 0 of 100, gaining 250 leaves 150 at
    // level 2 with 125 asked, then 25 at level 3 with 156 asked. A maxExp of 0 or less means no
    // levelling; without that test the loop would not end.
    while (maxExp > 0 && exp >= maxExp) {
        exp -= maxExp;
        ++level;
        maxExp = maxExp + maxExp / 4;  // each level asks a quarter more
        maxHealth += 10;
        health = maxHealth;
        logf("\"{}\" reaches level {}", gameObject().name(), level);
    }
    updateAttack();
}

}  // namespace bb
