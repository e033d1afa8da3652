// The clip viewer: a column of buttons, each cross-fading its object's animation to one clip.
#pragma once
#include <array>

#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class Play_animations : public Behaviour {
public:
    struct Entry {
        const char* button;
        const char* clip;
    };
    static const std::array<Entry, 16> kButtons;

    static void reflect(ClassBuilder<Play_animations>& c);
    void onGUI() override;

private:
    bool warned_ = false;
};

}  // namespace bb
