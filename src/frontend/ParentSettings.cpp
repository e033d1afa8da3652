/*
 * Switches advertisements on or off from a panel that opens only once the parent gate has been
 * passed. Open hands the gate a callback that updates the label and pops the panel in; each switch
 * stores the setting and then calls refresh, which reads it back for the label. SceneButton
 * separately gives buttons scene loading and object visibility.
 */
#include "frontend/ParentSettings.h"

#include "ads/AdsSettings.h"
#include "core/script_helpers.h"
#include "frontend/ParentGate.h"

namespace bb {

void ParentSettings::reflect(ClassBuilder<ParentSettings>& c) {
    c.field("panel", &ParentSettings::panel)
        .field("advertsLabel", &ParentSettings::advertsLabel)
        .op("Open", &ParentSettings::Open)
        .op("AdvertsOn", &ParentSettings::AdvertsOn)
        .op("AdvertsOff", &ParentSettings::AdvertsOff)
        .op("Close", &ParentSettings::Close);
}

void ParentSettings::start() {
    setShown(panel, false);
    refresh();
}

void ParentSettings::Open() {
    // The answer arrives later, when this component may be gone, so the callback holds a Ref and
    // tests it before use.
    Ref<ParentSettings> self(this);
    ParentGate::ask(engine(), [self] {
        if (!self) return;
        self->refresh();
        if (GameObject* p = self->panel.get()) popIn(*p);
    });
}

void ParentSettings::AdvertsOn() {
    setAdvertsOn(engine(), true);
    logf("parent setting: advertisements on");
    refresh();
}

void ParentSettings::AdvertsOff() {
    setAdvertsOn(engine(), false);
    logf("parent setting: advertisements off");
    refresh();
}

void ParentSettings::Close() { setShown(panel, false); }

void ParentSettings::refresh() {
    if (advertsLabel) advertsLabel->text = advertsOn(engine()) ? "Adverts: on" : "Adverts: off";
}

void SceneButton::reflect(ClassBuilder<SceneButton>& c) {
    c.op("LoadScene", &SceneButton::LoadScene).op("Show", &SceneButton::Show).op("Hide", &SceneButton::Hide);
}

void SceneButton::Show(GameObject* target) { setShown(target, true); }
void SceneButton::Hide(GameObject* target) { setShown(target, false); }

void SceneButton::LoadScene(const std::string& scene) { engine().loadScene(scene); }

}  // namespace bb
