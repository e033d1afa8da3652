// The class-selection scene's tap dispatcher: the bus door and the class board.
#pragma once
#include <cstdint>

#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class TouchClassSelection : public Behaviour {
public:
    std::int32_t MainDoor = 0;          // taps on the main door so far
    Ref<GameObject> ClassSelectionPanel;

    static void reflect(ClassBuilder<TouchClassSelection>& c);
    void update() override;
    void checkTouch(Vec2 pos);
};

}  // namespace bb
