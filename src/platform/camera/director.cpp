#include "platform/camera/director.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/anim/clip.h"  // Required for: easeInOut
#include "platform/reflect.h"
#include "platform/render/camera.h"
#include "platform/time.h"

namespace bb {

CameraPose blendPoses(const CameraPose& a, const CameraPose& b, float t) {
    float e = easeInOut(t);
    return {lerp(a.position, b.position, e), glm::normalize(glm::slerp(a.rotation, b.rotation, e)),
            lerp(a.fieldOfView, b.fieldOfView, e)};
}

// ---- the shots switched on -------------------------------------------------------------

namespace {
// The virtual cameras switched on, kept by their onEnable and onDisable so that the
// director reads a short list each frame instead of looking through every loaded
// object. The first director's late update makes it and collects the shots already on:
// not a shot's onEnable, which may run while the engine walks its modules (a trigger
// switching a shot on during the physics step).
struct ShotsOn : EngineModule {
    const char* moduleName() const override { return "camera shots"; }
    std::vector<Ref<VirtualCamera>> shots;
};

ShotsOn& shotsOn(Engine& e) {
    if (ShotsOn* s = e.module<ShotsOn>()) return *s;
    ShotsOn* s = e.addModule(std::make_unique<ShotsOn>());
    e.forEachLoadedObject([&](GameObject* g) {
        for (VirtualCamera* v : g->getComponents<VirtualCamera>())
            if (v->isActiveAndEnabled()) s->shots.emplace_back(v);
    });
    return *s;
}
}  // namespace

// ---- VirtualCamera ------------------------------------------------------------------

void VirtualCamera::reflect(ClassBuilder<VirtualCamera>& c) {
    c.order(990)  // after the scripts moved what it follows, before the director
        .field("priority", &VirtualCamera::priority)
        .field("follow", &VirtualCamera::follow)
        .field("lookAt", &VirtualCamera::lookAt)
        .field("followOffset", &VirtualCamera::followOffset)
        .field("fieldOfView", &VirtualCamera::fieldOfView);
}

void VirtualCamera::onEnable() {
    activatedAt_ = engine().time().frameCount() * 1000000ull + creationSerial() % 1000000ull;
    if (ShotsOn* s = engine().module<ShotsOn>()) s->shots.emplace_back(this);
}

void VirtualCamera::onDisable() {
    if (ShotsOn* s = engine().module<ShotsOn>())
        s->shots.erase(std::remove(s->shots.begin(), s->shots.end(), this), s->shots.end());
}

CameraPose VirtualCamera::pose() const {
    CameraPose p{transform().position(), transform().rotation(), fieldOfView};
    if (Transform* f = follow.get()) {
        // The followed object's heading only: the shot does not roll with it.
        Vec3 fwd = f->forward();
        fwd.y = 0;
        Quat yaw = glm::dot(fwd, fwd) > 1e-6f ? lookRotation(glm::normalize(fwd)) : Quat(1, 0, 0, 0);
        p.position = f->position() + yaw * followOffset;
        if (!lookAt) {
            Vec3 to = f->position() - p.position;
            if (glm::dot(to, to) > 1e-6f) p.rotation = lookRotation(glm::normalize(to));
        }
    }
    if (Transform* l = lookAt.get()) {
        Vec3 to = l->position() - p.position;
        if (glm::dot(to, to) > 1e-6f) p.rotation = lookRotation(glm::normalize(to));
    }
    return p;
}

void VirtualCamera::lateUpdate() {
    // Its own object shows where it is (a script can parent things to it).
    if (!follow && !lookAt) return;
    CameraPose p = pose();
    transform().setPosition(p.position);
    transform().setRotation(p.rotation);
}

// ---- CameraDirector -------------------------------------------------------------------

void CameraDirector::reflect(ClassBuilder<CameraDirector>& c) {
    c.order(1000).field("blendTime", &CameraDirector::blendTime);  // last: after every camera script
}

void CameraDirector::onEnable() {
    live_ = nullptr;
    driving_ = false;
    blending_ = false;
}

CameraPose CameraDirector::current() const {
    CameraPose p{transform().position(), transform().rotation(), 60};
    if (auto* cam = getComponent<Camera>()) p.fieldOfView = cam->fieldOfView;
    return p;
}

void CameraDirector::write(const CameraPose& p) {
    transform().setPosition(p.position);
    transform().setRotation(p.rotation);
    if (auto* cam = getComponent<Camera>()) cam->fieldOfView = p.fieldOfView;
    last_ = p;
    driving_ = true;
}

void CameraDirector::lateUpdate() {
    VirtualCamera* best = nullptr;
    for (const Ref<VirtualCamera>& shot : shotsOn(engine()).shots) {
        VirtualCamera* v = shot.get();
        if (v && v->isActiveAndEnabled() &&
            (!best || v->priority > best->priority || (v->priority == best->priority && v->activatedAt() > best->activatedAt())))
            best = v;
    }
    if (best != live_.get()) {
        // A cut to another shot: blend from what is shown now.
        from_ = driving_ ? last_ : current();
        blendT_ = 0;
        blending_ = blendTime > 0;
        live_ = best;
    }
    if (!best && !driving_) return;  // the camera is its own scripts' again
    CameraPose target = best ? best->pose() : current();
    float dt = engine().time().deltaTime();
    if (blending_) {
        blendT_ += dt;
        float t = blendTime > 0 ? blendT_ / blendTime : 1;
        if (t >= 1) blending_ = false;
        target = blendPoses(from_, target, t);
    }
    write(target);
    if (!best && !blending_) driving_ = false;  // back at the free pose: let go
}

}  // namespace bb
