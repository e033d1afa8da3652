// The minimap: a top-down inset that follows a placement (the player, or the vehicle
// while driving), and markers on objects that show on it while switched on.
//
// MiniMap sits on an object with a Camera: each frame it puts that camera high above
// the followed placement looking straight down, orthographic, in its inset of the
// window, seeing only the marker layer and the world. A MapMarker shows a flat,
// bright disc above its object on the marker layer (seen by the minimap only: the
// minimap takes that layer out of the other cameras when it starts). Switching a
// marker (or its object) off hides it.
#pragma once
#include <vector>

#include "platform/behaviour.h"

namespace bb {

template <class C>
class ClassBuilder;

inline constexpr int kMapMarkerLayer = 31;

class MapMarker : public Behaviour {
public:
    // ---- designer fields ---------------------------------------------------------
    Color color = Color::hex(0xFFB703);
    float size = 3;        // diameter on the map, in world units
    float height = 30;     // above the object, under the minimap's camera

    static void reflect(ClassBuilder<MapMarker>& c);

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void lateUpdate() override;

private:
    void ensureDisc();
    Ref<GameObject> disc_;
};

class MiniMap : public Behaviour {
public:
    // ---- designer fields ---------------------------------------------------------
    Ref<Transform> target;           // the followed placement
    float height = 40;               // the camera above it
    float size = 25;                 // half the height of the map, in world units
    bool rotateWithTarget = false;   // false: north (+Z) is up
    Rect inset{0.78f, 0.6f, 0.2f, 0.36f};  // fractions of the window from the bottom left
    float depth = 50;                // drawn over the main view

    static void reflect(ClassBuilder<MiniMap>& c);

    // Switches the followed placement (driving: the vehicle; walking: the character).
    void setTarget(Transform* t) { target = t; }
    // Where a world point shows on the map: 0..1 across and up the inset (outside
    // that range: off the map).
    Vec2 mapPoint(Vec3 world) const;
    // The markers switched on and within the map, with their map points.
    std::vector<std::pair<MapMarker*, Vec2>> visibleMarkers() const;
    // The pose the camera takes for the current target.
    Vec3 viewCenter() const { return center_; }

    void start() override;
    void lateUpdate() override;

private:
    Vec3 center_{0, 0, 0};
    float yaw_ = 0;  // degrees; the map's up direction
};

}  // namespace bb
