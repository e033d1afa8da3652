/*
 * Turns the menu camera around a target every frame and, on request, plays one named animation
 * state on each character model. The two parts share no state.
 */
#include "frontend/MianMenuCameraScript.h"

#include "platform/anim/animator.h"

namespace bb {

void MianMenuCameraScript::reflect(ClassBuilder<MianMenuCameraScript>& c) {
    c.field("cam", &MianMenuCameraScript::cam)
        .field("player", &MianMenuCameraScript::player)
        .field("bikes", &MianMenuCameraScript::bikes)
        .field("count", &MianMenuCameraScript::count)
        .field("playerSelectAnimName", &MianMenuCameraScript::playerSelectAnimName)
        .field("AttackPoint", &MianMenuCameraScript::AttackPoint)
        .field("AttackPrefab", &MianMenuCameraScript::AttackPrefab)
        .field("Models", &MianMenuCameraScript::Models)
        .field("PowerAnim", &MianMenuCameraScript::PowerAnim)
        .op("Attack", &MianMenuCameraScript::Attack);
}

void MianMenuCameraScript::update() {
    GameObject* c = cam.get();
    GameObject* p = player.get();
    if (!c || !p) return;
    // Scaling by frame time keeps the pace even: a 0.05 s frame turns 1 degree, and a full circle
    // takes 18 s. The centre is read anew each frame.
    c->transform().rotateAround(p->transform().position(), vec3::up, 20.0f * engine().time().deltaTime());
}

void MianMenuCameraScript::Attack() {
    // Model i plays state i, up to six; a gap in either list skips that model without shifting the
    // rest.
    for (size_t i = 0; i < Models.size() && i < 6; ++i) {
        GameObject* m = Models[i].get();
        if (!m || i >= PowerAnim.size()) continue;
        if (auto* anim = m->getComponentInChildren<Animator>()) anim->play(PowerAnim[i]);
    }
}

}  // namespace bb
