// The scene's environment: sky, ambient light and fog. One per scene (the first found
// wins); without one the defaults below apply.
#pragma once
#include <memory>

#include "platform/object.h"
#include "platform/render/material.h"

namespace bb {

class Engine;
template <class C>
class ClassBuilder;

class RenderSettings final : public Component {
public:
    AssetRef<Material> skybox;                            // empty: the default "Sky"
    Color ambientSkyColor = Color::hex(0xB4D2F0);         // cool light from above
    Color ambientGroundColor = Color::hex(0x9C8F7E);      // warm bounce from below
    float ambientIntensity = 1.0f;
    bool fog = true;
    Color fogColor = Color::hex(0xE6F6FF);
    float fogStartDistance = 35;
    float fogEndDistance = 140;

    static void reflect(ClassBuilder<RenderSettings>& c);

    // The running scene's settings, nullptr when it has none.
    static RenderSettings* find(const Engine& engine);
    // Swaps the scene's sky, adding a settings object to the scene when it has none.
    static void setSkybox(Engine& engine, std::shared_ptr<Material> sky);
    static void setSkybox(Engine& engine, const AssetRef<Material>& sky) { setSkybox(engine, sky.ptr); }
};

}  // namespace bb
