// A camera framed for a wide screen keeps that framing's width on narrower ones (a 4:3
// tablet): the view grows taller rather than losing its sides, so what stands between
// the side buttons at 16:9 stays between them, and nobody at the edge of a 16:9 picture
// is cut. Whatever field of view the scripts set is taken as the framing for 16:9.
#pragma once
#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class NarrowScreenFraming : public Behaviour {
public:
    float aspect = 16.0f / 9.0f;  // the screen shape the view is framed for

    static void reflect(ClassBuilder<NarrowScreenFraming>& c);
    void awake() override;
    // After every camera script (and the camera director's blends) of the frame; the
    // screen may turn or be resized at any frame.
    void lateUpdate() override;

private:
    float framedFov_ = 0;  // the field of view at that shape
    float written_ = -1;   // what this last set, to tell another script's setting from it
};

}  // namespace bb
