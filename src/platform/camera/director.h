// The cinematic camera: virtual cameras placed in the scene, and a director on the
// main camera that shows the live one, blending softly from one to the next.
//
// The live virtual camera is the active one with the highest priority (on a tie, the
// one switched on last). While the director is switched on, it moves the main
// camera's transform (and its field of view) there, blending over blendTime whenever
// the live camera changes; when none is active it blends back to wherever the
// camera's own scripts (the follow camera) put it, then leaves the camera to them.
// Switched off, it leaves the camera where it is.
#pragma once
#include "platform/behaviour.h"

namespace bb {

template <class C>
class ClassBuilder;

struct CameraPose {
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    float fieldOfView = 60;
};
// a eased towards b by t (0..1).
CameraPose blendPoses(const CameraPose& a, const CameraPose& b, float t);

class VirtualCamera : public Behaviour {
public:
    // ---- designer fields ---------------------------------------------------------
    int priority = 10;
    Ref<Transform> follow;             // placed at follow + its facing × followOffset
    Ref<Transform> lookAt;             // turned to look at it
    Vec3 followOffset{0, 2, -4.5f};    // behind and above, in the followed object's facing
    float fieldOfView = 60;

    static void reflect(ClassBuilder<VirtualCamera>& c);

    // Where it looks from now (its own transform when it follows nothing).
    CameraPose pose() const;
    uint64_t activatedAt() const { return activatedAt_; }

    void onEnable() override;
    void onDisable() override;
    void lateUpdate() override;

private:
    uint64_t activatedAt_ = 0;
};

class CameraDirector : public Behaviour {
public:
    // ---- designer fields ---------------------------------------------------------
    float blendTime = 1;  // seconds from one virtual camera to the next

    static void reflect(ClassBuilder<CameraDirector>& c);

    // The virtual camera shown (or blended to); nullptr when none is active.
    VirtualCamera* liveCamera() const { return live_.get(); }
    bool isBlending() const { return blending_; }

    void onEnable() override;
    void lateUpdate() override;

private:
    CameraPose current() const;
    void write(const CameraPose& p);
    Ref<VirtualCamera> live_;
    bool driving_ = false;   // the director wrote the camera last frame
    bool blending_ = false;
    CameraPose from_;        // the pose the blend started at
    CameraPose last_;        // what the director wrote last
    float blendT_ = 0;
};

}  // namespace bb
