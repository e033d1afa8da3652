// The level's own controls and hints go while an outcome panel is up: a level won by
// the key L (or by a script) leaves the race's buttons or the throw's Shoot showing
// behind the success panel, since only the activity's own finish hides them.
#pragma once
#include <vector>

#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class PanelCover : public Behaviour {
public:
    std::vector<Ref<GameObject>> panels;   // while one of these shows...
    std::vector<Ref<GameObject>> covered;  // ...these are hidden (a canvas is switched off, its object left on)

    static void reflect(ClassBuilder<PanelCover>& c);
    void lateUpdate() override;

    bool covering() const { return covering_; }

private:
    bool covering_ = false;
    // What this script hid, shown again when the panels go.
    std::vector<Ref<GameObject>> hidden_;
};

}  // namespace bb
