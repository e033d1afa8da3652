// A camera framed for a wide screen keeps that framing's width on narrower ones (a 4:3
// tablet): the view grows taller rather than losing its sides, so what stands between
// the side buttons at 16:9 stays between them.
#pragma once
#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class NarrowScreenFraming : public Behaviour {
public:
    float aspect = 16.0f / 9.0f;  // the screen shape the view was framed for

    static void reflect(ClassBuilder<NarrowScreenFraming>& c);
    void awake() override;
    void update() override;  // the screen may turn or be resized at any frame

private:
    float framedFov_ = 0;  // the camera's field of view at that shape
};

}  // namespace bb
