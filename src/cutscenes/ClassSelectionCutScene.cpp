/*
 * Plays the school-bus arrival when the stored tutorial flag is 1, and otherwise goes straight to
 * the class panel. The start step clears the flag, starts the sequence and puts the hero in place.
 * The sequence then switches cameras, bus and children on timed waits, fading before the second
 * shot and before the end, and finishes by showing the door instruction.
 */
#include "cutscenes/ClassSelectionCutScene.h"

#include "core/keys.h"
#include "core/script_helpers.h"
#include "levelplay/Fadeinout.h"
#include "platform/settings.h"
#include "player/ObjectMove.h"

namespace bb {

namespace {

// A scene that lists fewer cameras than the sequence uses just skips that shot.
void camera(const std::vector<Ref<GameObject>>& list, size_t i, bool on) {
    if (i < list.size()) setShown(list[i], on);
}

void fade(const Ref<ClassSelectionCutScene>& self) {
    if (auto* f = self->getComponent<Fadeinout>()) f->Enter();
}

// The waits add up to 4 + 1 + 4 + 1 = 10 seconds. The reference is tested again after each one,
// because the object can be destroyed while the sequence is suspended.
Sequence busArrival(Ref<ClassSelectionCutScene> self) {
    setShown(self->BusModel, true);
    camera(self->Cameras, 0, true);
    co_await wait(4.0f);
    if (!self) co_return;
    fade(self);
    co_await wait(1.0f);
    if (!self) co_return;
    for (auto& k : self->Kids) setShown(k, true);
    stopBus(self->BusModel.get());
    // The second camera goes on before the first goes off, so there is no step with neither.
    camera(self->Cameras, 1, true);
    camera(self->Cameras, 0, false);
    co_await wait(4.0f);
    if (!self) co_return;
    fade(self);
    co_await wait(1.0f);
    if (!self) co_return;
    camera(self->Cameras, 1, false);
    setShown(self->BusModel, false);
    for (auto& k : self->Kids) setShown(k, false);
    setShown(self->DoorInstruction, true);
}

}  // namespace

void ClassSelectionCutScene::reflect(ClassBuilder<ClassSelectionCutScene>& c) {
    c.field("Hero", &ClassSelectionCutScene::Hero)
        .field("HeroAnim", &ClassSelectionCutScene::HeroAnim)
        .field("MainCam", &ClassSelectionCutScene::MainCam)
        .field("BusModel", &ClassSelectionCutScene::BusModel)
        .field("Cameras", &ClassSelectionCutScene::Cameras)
        .field("Kids", &ClassSelectionCutScene::Kids)
        .field("HeroPosition", &ClassSelectionCutScene::HeroPosition)
        .field("HeroFinalPosition", &ClassSelectionCutScene::HeroFinalPosition)
        .field("DoorInstruction", &ClassSelectionCutScene::DoorInstruction)
        .field("ClassInstruction", &ClassSelectionCutScene::ClassInstruction)
        .field("tutorial", &ClassSelectionCutScene::tutorial)
        .field("ClassSelectionPanel", &ClassSelectionCutScene::ClassSelectionPanel)
        .field("Env", &ClassSelectionCutScene::Env);
}

void ClassSelectionCutScene::start() {
    setShown(DoorInstruction, false);
    if (engine().settings().getInt(keys::Tutorial) != 1) {
        logf("Tutorialoff");
        setShown(ClassSelectionPanel, true);
        setShown(Env, false);
        return;
    }
    logf("tutorialon");
    // Cleared before the ride plays, so a later visit goes to the panel until something stores 1
    // again.
    engine().settings().setInt(keys::Tutorial, 0);
    startSequence(busArrival(Ref<ClassSelectionCutScene>(this)));
    // The hero keeps its place from the scene when either reference is unset.
    if (GameObject* h = Hero.get())
        if (GameObject* at = HeroPosition.get()) {
            h->transform().setPosition(at->transform().position());
            h->transform().setRotation(at->transform().rotation());
        }
    setShown(Env, true);
}

}  // namespace bb
