// The camera facilities: the cinematic director and its virtual cameras, the minimap.
#include "platform/camera/director.h"
#include "platform/camera/minimap.h"
#include "platform/reflect.h"

namespace bb {

void registerCameraClasses() {
    auto& r = ClassRegistry::get();
    r.add<VirtualCamera>("VirtualCamera");
    r.add<CameraDirector>("CameraDirector");
    r.add<MapMarker>("MapMarker");
    r.add<MiniMap>("MiniMap");
    r.add<MiniMapView, Graphic>("MiniMapView");
}

}  // namespace bb
