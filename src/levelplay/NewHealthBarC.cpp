/*
 * Copies the character's state onto the fill bars once per frame and tops up health when a potion
 * is touched. update finds the character through pupil, then reads a different component for each
 * bar: QuestProgress for power, CharacterStatus for health, PlayerInputControllerC for stamina. A
 * missing component or image leaves just that bar as it was. increaseHealth changes only the
 * status, so the bar shows the gain at the next update.
 */
#include "levelplay/NewHealthBarC.h"

#include <algorithm>

#include "levelplay/QuestProgress.h"
#include "platform/kit/character_status.h"
#include "platform/physics/colliders.h"
#include "player/PlayerInputControllerC.h"

namespace bb {

void NewHealthBarC::reflect(ClassBuilder<NewHealthBarC>& c) {
    c.field("health", &NewHealthBarC::health)
        .field("power", &NewHealthBarC::power)
        .field("stamina", &NewHealthBarC::stamina)
        .field("player", &NewHealthBarC::player)
        .field("maxHp", &NewHealthBarC::maxHp)
        .field("healthChange", &NewHealthBarC::healthChange)
        .field("barMultiply", &NewHealthBarC::barMultiply)
        .field("hptext", &NewHealthBarC::hptext)
        .field("maxHpBarPosition", &NewHealthBarC::maxHpBarPosition)
        .field("hpBarPosition", &NewHealthBarC::hpBarPosition)
        .field("mpBarPosition", &NewHealthBarC::mpBarPosition)
        .field("expBarPosition", &NewHealthBarC::expBarPosition)
        .field("levelPosition", &NewHealthBarC::levelPosition)
        .field("maxHpBarWidth", &NewHealthBarC::maxHpBarWidth)
        .field("maxHpBarHeigh", &NewHealthBarC::maxHpBarHeigh)
        .field("barHeight", &NewHealthBarC::barHeight)
        .field("expBarHeight", &NewHealthBarC::expBarHeight)
        .field("textStyle", &NewHealthBarC::textStyle)
        .field("hpTextStyle", &NewHealthBarC::hpTextStyle)
        .op("increaseHealth", &NewHealthBarC::increaseHealth);
}

void NewHealthBarC::awake() {
    if (!player) player = findWithTag("Player");
    // With the default barMultiply of 1.6 this gives 160.
    hptext = barMultiply * 100;
}

void NewHealthBarC::start() {
    // maxHp keeps its set value when no character is tagged by now, as it is read from the status
    // only here.
    if (GameObject* p = pupil())
        if (auto* status = p->getComponent<CharacterStatus>()) maxHp = static_cast<float>(status->maxHealth);
}

double NewHealthBarC::healthFill(float currentHealth) {
    double fill = currentHealth / 200.0;
    // Health 15 gives 0.075 and shows as empty, while 16 gives 0.08 and is drawn; 100 fills half
    // the bar.
    return fill < 0.08 ? 0.0 : fill;
}

GameObject* NewHealthBarC::pupil() {
    // Nobody is tagged "Player" until the task box is confirmed: look again each frame.
    if (!player) player = findWithTag("Player");
    return player.get();
}

void NewHealthBarC::update() {
    GameObject* p = pupil();
    if (!p) return;
    if (auto* progress = p->getComponent<QuestProgress>())
        if (power) power->fillAmount = static_cast<float>(progress->time / 100.0);
    if (auto* status = p->getComponent<CharacterStatus>()) {
        healthChange = healthFill(static_cast<float>(status->health));
        if (health) health->fillAmount = static_cast<float>(healthChange);
    }
    if (auto* pupilController = p->getComponent<PlayerInputControllerC>())
        if (stamina) stamina->fillAmount = pupilController->stamina / 100.0f;
}

void NewHealthBarC::increaseHealth(int amount) {
    GameObject* p = pupil();
    auto* status = p ? p->getComponent<CharacterStatus>() : nullptr;
    if (!status) return;
    // With a maximum of 200, 180 + 40 is cut to 200.
    status->health = std::min(status->health + amount, status->maxHealth);
}

void NewHealthBarC::onTriggerEnter(Collider& other) {
    const std::string& n = other.gameObject().name();
    // Both spellings are needed: an object instantiated from a prefab carries the "(Clone)" suffix
    // in its name.
    if (n == "PotionC" || n == "PotionC(Clone)") increaseHealth(40);
}

}  // namespace bb
