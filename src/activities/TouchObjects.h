// The level's tap dispatcher: a tap on a tagged object starts what the tag means
// (the main door, the white board's quiz, the laboratory table and its jars). The
// level enables it where taps are meant; the tags say which objects count.
#pragma once
#include <cstdint>

#include "platform/behaviour.h"
#include "platform/camera/screen_pick.h"  // Required for: objectAtScreenPoint, what a tap meets
#include "platform/input.h"
#include "platform/reflect.h"

namespace bb {

// The tap of this frame: on phones exactly one finger in its first frame, on the
// desktop (and headless) builds a left mouse press. False when there is none.
bool tapThisFrame(const Input& in, Vec2& position);

// The first finger on the screen, or on the desktop builds the left mouse button as
// one (Began on the press, Moved or Stationary while held, Ended on the release).
// False when there is neither.
bool pointerTouch(const Input& in, Touch& touch);

class TouchObjects : public Behaviour {
public:
    std::int32_t MainDoor = 0;  // taps on the main door so far
    std::int32_t a = 0;         // taps on the table so far
    std::int32_t b = 0;         // taps on the white board so far

    static void reflect(ClassBuilder<TouchObjects>& c);
    void update() override;

    // Handles one tap at a screen point (pixels, origin bottom left).
    void checkTouch(Vec2 pos);
};

}  // namespace bb
