// Nobody wears the chosen pupil's look but the child's own pupil: the pupils a child can
// pick are also the classmates' looks, and a second "me" on the track or in the class
// reads as the child's own pupil. On an object above the people (or naming them), this
// swaps that look with look 0 before any of them is built: a classmate in the chosen
// look wears look 0, and the front end's own pupil, who wears look 0, wears the chosen
// one, so the menu, the bus and the story show the pupil the child picked.
#pragma once
#include <vector>

#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class ClassmateLooks : public Behaviour {
public:
    // People besides those below this object, for scenes whose people stand at the top;
    // this object comes before them in the scene, so it wakes first.
    std::vector<Ref<GameObject>> people;

    static void reflect(ClassBuilder<ClassmateLooks>& c);
    // Children wake after their parent: their models are built from the looks set here.
    void awake() override;
};

}  // namespace bb
