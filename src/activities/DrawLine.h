// A list of scene objects kept for a line-drawing scene; no behaviour of its own.
#pragma once
#include <vector>

#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class DrawLine : public Behaviour {
public:
    std::vector<Ref<GameObject>> objects;

    static void reflect(ClassBuilder<DrawLine>& c) { c.field("objects", &DrawLine::objects); }
};

}  // namespace bb
