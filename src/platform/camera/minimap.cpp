#include "platform/camera/minimap.h"

#include <cmath>

#include "platform/reflect.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"

namespace bb {

// ---- MapMarker ----------------------------------------------------------------------

void MapMarker::reflect(ClassBuilder<MapMarker>& c) {
    c.order(1000)
        .field("color", &MapMarker::color)
        .field("size", &MapMarker::size)
        .field("height", &MapMarker::height);
}

void MapMarker::ensureDisc() {
    if (disc_) return;
    // A flat disc of its own (not a child: the object's scale and turns stay out of it).
    GameObject* d = gameObject().scene()->createObject(gameObject().name() + " map marker");
    d->setLayer(kMapMarkerLayer);
    auto* r = d->addComponent<MeshRenderer>();
    r->shape = "cylinder";
    r->size = {size, 0.05f, size};
    r->color = color;
    r->shader = "Unlit/Color";
    r->castShadows = false;
    r->receiveShadows = false;
    disc_ = d;
}

void MapMarker::onEnable() {
    if (!gameObject().scene()) return;
    ensureDisc();
    disc_->setActive(true);
    lateUpdate();
}

void MapMarker::onDisable() {
    if (GameObject* d = disc_.get()) d->setActive(false);
}

void MapMarker::onDestroy() {
    if (GameObject* d = disc_.get()) destroy(*d);
}

void MapMarker::lateUpdate() {
    if (GameObject* d = disc_.get()) {
        Vec3 p = transform().position();
        d->transform().setPosition({p.x, p.y + height, p.z});
        // Fields set after the marker woke (or changed by a script) show too.
        if (auto* r = d->getComponent<MeshRenderer>()) {
            r->color = color;
            r->size = {size, 0.05f, size};
        }
    }
}

// ---- MiniMap ------------------------------------------------------------------------

void MiniMap::reflect(ClassBuilder<MiniMap>& c) {
    c.order(1000)  // after whatever moved the target
        .field("target", &MiniMap::target)
        .field("height", &MiniMap::height)
        .field("size", &MiniMap::size)
        .field("rotateWithTarget", &MiniMap::rotateWithTarget)
        .field("inset", &MiniMap::inset)
        .field("depth", &MiniMap::depth);
}

void MiniMap::start() {
    // The markers are for the map: the other cameras do not draw their layer.
    for (Camera* cam : findObjectsOfType<Camera>(true))
        if (&cam->gameObject() != &gameObject()) cam->cullingMask &= ~(1 << kMapMarkerLayer);
    lateUpdate();
}

void MiniMap::lateUpdate() {
    if (Transform* t = target.get()) {
        center_ = t->position();
        if (rotateWithTarget) {
            Vec3 f = t->forward();
            yaw_ = std::atan2(f.x, f.z) * kRad2Deg;
        } else {
            yaw_ = 0;
        }
    }
    // Looking straight down with the map's up along the heading.
    transform().setPosition(center_ + Vec3(0, height, 0));
    transform().setRotation(eulerDegrees({90, yaw_, 0}));
    if (auto* cam = getComponent<Camera>()) {
        cam->orthographic = true;
        cam->orthographicSize = size;
        cam->rect = inset;
        cam->depth = depth;
        cam->farClipPlane = height + 50;
    }
}

Vec2 MiniMap::mapPoint(Vec3 world) const {
    Vec3 d = world - center_;
    // Into the map's frame: up is the heading, right is the heading turned right.
    float r = yaw_ * kDeg2Rad;
    Vec2 up(std::sin(r), std::cos(r));
    Vec2 right(up.y, -up.x);
    Vec2 flat(d.x, d.z);
    float aspect = inset.height > 0 ? inset.width / inset.height : 1;
    // The window's aspect stretches the inset's fractions: half-width in world units.
    float halfW = size * aspect;
    if (auto* cam = getComponent<Camera>()) halfW = size * cam->aspect();
    return {0.5f + glm::dot(flat, right) / (2 * halfW), 0.5f + glm::dot(flat, up) / (2 * size)};
}

std::vector<std::pair<MapMarker*, Vec2>> MiniMap::visibleMarkers() const {
    std::vector<std::pair<MapMarker*, Vec2>> out;
    for (MapMarker* m : findObjectsOfType<MapMarker>()) {
        if (!m->isActiveAndEnabled()) continue;
        Vec2 p = mapPoint(m->transform().position());
        if (p.x >= 0 && p.x <= 1 && p.y >= 0 && p.y <= 1) out.emplace_back(m, p);
    }
    return out;
}

}  // namespace bb
