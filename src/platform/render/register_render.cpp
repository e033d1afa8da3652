#include "platform/reflect.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/line_renderer.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/render/terrain.h"

namespace bb {

// The drawing components, by the names scene files use, and the loaders of the
// assets they name (textures, materials).
void registerRenderClasses() {
    auto& r = ClassRegistry::get();
    r.add<Camera>("Camera");
    r.add<MeshRenderer>("MeshRenderer");
    r.add<Light>("Light");
    r.add<RenderSettings>("RenderSettings");
    r.add<LineRenderer>("LineRenderer");
    r.add<Terrain>("Terrain");
    registerMaterialLoaders();
}

}  // namespace bb
