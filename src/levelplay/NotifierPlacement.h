// The notifier strip hangs under the timer, where the teacher's lines show while the
// HUD's task widgets are away. A line written during the task ("Excellent..") would lie
// over the question box, so while one of `avoid` shows the strip drops below the lowest
// of them.
#pragma once
#include <vector>

#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class NotifierPlacement : public Behaviour {
public:
    Ref<GameObject> strip;               // top-anchored, like everything in `avoid`
    // Top-anchored widgets of canvases laid out like the strip's: the question box, and the
    // task hints drawn in its place on the levels played by taps.
    std::vector<Ref<GameObject>> avoid;
    float gap = 12;                      // reference units between them and the strip

    static void reflect(ClassBuilder<NotifierPlacement>& c);
    void lateUpdate() override;

    bool lowered() const { return lowered_; }

private:
    bool lowered_ = false;
    bool kept_ = false;  // the strip's own place, kept at the first look
    Vec2 place_{0, 0};
};

}  // namespace bb
