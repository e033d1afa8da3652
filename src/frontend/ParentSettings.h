// The parents' corner of the menu, behind the parent gate: advertisements on or off
// (on by default) and the reset of progress.
#pragma once
#include "platform/behaviour.h"
#include "platform/reflect.h"
#include "platform/ui/ui.h"

namespace bb {

class ParentSettings : public Behaviour {
public:
    Ref<GameObject> panel;     // shown after the gate
    Ref<Text> advertsLabel;    // "Adverts: on" / "Adverts: off"

    static void reflect(ClassBuilder<ParentSettings>& c);
    void start() override;

    void Open();  // asks the gate first
    void AdvertsOn();
    void AdvertsOff();
    void Close();

private:
    void refresh();
};

// A button that opens one of the game's scenes by name (the level map's home and
// class buttons).
class SceneButton : public Behaviour {
public:
    static void reflect(ClassBuilder<SceneButton>& c);
    void LoadScene(const std::string& scene);
    // Show or hide an object (a door's instruction, a panel) from a button.
    void Show(GameObject* target);
    void Hide(GameObject* target);
};

}  // namespace bb
