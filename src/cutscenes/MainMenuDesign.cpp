/*
 * Scene starts a fresh celebrate sequence on each repeat. The sequence sets both characters' flags
 * at once, then waits 2.2 + 1.8 = 4 s before it puts the jet back, so the first return comes about
 * 10 s after start.
 */
#include "cutscenes/MainMenuDesign.h"

#include "platform/anim/animator.h"

namespace bb {

namespace {
// Null for a short list, an empty slot or an object without an animator.
Animator* animatorOf(const std::vector<Ref<GameObject>>& list, size_t i) {
    GameObject* g = i < list.size() ? list[i].get() : nullptr;
    return g ? g->getComponentInChildren<Animator>() : nullptr;
}

Sequence celebrate(Ref<MainMenuDesign> self) {
    if (Animator* a = animatorOf(self->Anim, 0)) a->setBool("Celeb1", true);
    if (Animator* a = animatorOf(self->Anim, 1)) a->setBool("Celeb2", true);
    co_await wait(2.2f);
    co_await wait(1.8f);
    // The component may be destroyed during the waits, so the reference is tested before its
    // fields are read again.
    if (!self) co_return;
    GameObject* jet = self->Jet.get();
    GameObject* spot = self->JetPosition.get();
    if (jet && spot) {
        jet->transform().setPosition(spot->transform().position());
        jet->transform().setRotation(spot->transform().rotation());
    }
}
}  // namespace

void MainMenuDesign::reflect(ClassBuilder<MainMenuDesign>& c) {
    c.field("Anim", &MainMenuDesign::Anim)
        .field("Jet", &MainMenuDesign::Jet)
        .field("JetPosition", &MainMenuDesign::JetPosition)
        .field("Cube", &MainMenuDesign::Cube)
        .op("Scene", &MainMenuDesign::Scene);
}

void MainMenuDesign::start() { invokeRepeating("Scene", 6.0f, 4.0f); }

void MainMenuDesign::Scene() { startSequence(celebrate(Ref<MainMenuDesign>(this))); }

}  // namespace bb
