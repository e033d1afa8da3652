/*
 * Exposes the scene's sky, ambient light and fog by field name, and finds or creates the component
 * holding them, so code can swap the sky even where no settings exist yet.
 */
#include "platform/render/render_settings.h"

#include "platform/engine.h"
#include "platform/reflect.h"

namespace bb {

void RenderSettings::reflect(ClassBuilder<RenderSettings>& c) {
    c.field("skybox", &RenderSettings::skybox)
        .field("ambientSkyColor", &RenderSettings::ambientSkyColor)
        .field("ambientGroundColor", &RenderSettings::ambientGroundColor)
        .field("ambientIntensity", &RenderSettings::ambientIntensity)
        .field("fog", &RenderSettings::fog)
        .field("fogColor", &RenderSettings::fogColor)
        .field("fogStartDistance", &RenderSettings::fogStartDistance)
        .field("fogEndDistance", &RenderSettings::fogEndDistance);
}

RenderSettings* RenderSettings::find(const Engine& engine) {
    RenderSettings* found = nullptr;
    engine.forEachLoadedObject([&](GameObject* g) {
        // The callback cannot end the walk, so this test is what makes the first match win over
        // later ones.
        if (!found) found = g->getComponent<RenderSettings>();
    }, true);
    return found;
}

void RenderSettings::setSkybox(Engine& engine, std::shared_ptr<Material> sky) {
    RenderSettings* rs = find(engine);
    if (!rs) {
        Scene* s = engine.activeScene();
        // Without an active scene the given sky is dropped silently.
        if (!s) return;
        rs = s->createObject("RenderSettings")->addComponent<RenderSettings>();
    }
    rs->skybox.ptr = std::move(sky);
    // A name left from before would no longer describe the pointer just set.
    rs->skybox.name = "";
}

}  // namespace bb
