// Classmates never wear the chosen pupil's look: the pupils a child can pick are also the
// classmates' looks, and a second "me" on the track or in the class reads as the child's
// own pupil. On the level's root object, this swaps that look with look 0 for every
// classmate, racer and child below it, before any of them is built.
#pragma once
#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class ClassmateLooks : public Behaviour {
public:
    static void reflect(ClassBuilder<ClassmateLooks>& c);
    // Children wake after their parent: their models are built from the looks set here.
    void awake() override;
};

}  // namespace bb
