// The sun: one directional light with soft shadows. Switch it by enabling or
// disabling the component or hiding its object; with no light on, only the ambient
// light of the scene's RenderSettings remains.
#pragma once
#include "platform/object.h"

namespace bb {

class Engine;
template <class C>
class ClassBuilder;

class Light final : public Component {
public:
    Color color = Color::hex(0xFFF1D6);  // warm
    float intensity = 1.0f;
    bool shadows = true;
    float shadowStrength = 0.55f;  // 0: no darkening, 1: black shadows
    float shadowDistance = 40;     // shadows drawn this far from the camera

    static void reflect(ClassBuilder<Light>& c);
    // The light travels along the object's forward axis.
    Vec3 direction() const { return transform().forward(); }

    // The brightest enabled light on an active object; nullptr when all are off.
    static Light* sun(const Engine& engine);
};

}  // namespace bb
