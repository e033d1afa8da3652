// The hero's fixed camera views, in the order the follow camera steps through them.
#pragma once
#include <vector>

#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class CameraScript : public Behaviour {
public:
    std::vector<Ref<Transform>> cameraSwitchView;

    static void reflect(ClassBuilder<CameraScript>& c) { c.field("cameraSwitchView", &CameraScript::cameraSwitchView); }
};

}  // namespace bb
