// The minimap: a top-down inset that follows a placement (the player, or the vehicle
// while driving), and markers on objects that show on it while switched on.
//
// MiniMap sits on an object with a Camera: each frame it puts that camera high above
// the followed placement looking straight down, orthographic, in its inset of the
// window, seeing only the marker layer and the world. A MapMarker shows a flat,
// bright disc above its object on the marker layer (seen by the minimap only: the
// minimap takes that layer out of the other cameras when it starts). Switching a
// marker (or its object) off hides it.
//
// MiniMapView is the cheap kind: a HUD widget that draws the map flat, with no second
// view of the world. Around its followed placement it draws, from above, the
// footprints of the static shapes (floors, walls, furniture, trees, each in its own
// colour, higher ones over lower ones), the people on it as small dark-edged dots, the
// places to go as bigger white-edged dots, and the placement itself as an arrow
// pointing where it faces, all inside a round frame, north (+Z) up. Places beyond the
// rim show as one arrow at the rim for each way to go, pointing at the nearest of
// them; people beyond it are left out. Markers seen only by such a view need no disc
// (`disc` false).
#pragma once
#include <cstdint>
#include <vector>

#include "platform/behaviour.h"
#include "platform/ui/widgets.h"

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
    bool disc = true;      // false: no disc (a flat MiniMapView draws the marker itself)
    bool person = false;   // a character (MiniMapView: a small dot, only within the map), not a place to go

    static void reflect(ClassBuilder<MapMarker>& c);
    // Counts markers switched on anywhere: a flat view looks for them again at once.
    static uint64_t enabledEpoch();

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

class MiniMapView : public Graphic {
public:
    // ---- designer fields ---------------------------------------------------------
    Ref<Transform> target;                     // the followed placement
    float size = 8;                            // the map's radius, in world units
    Color ground = Color::hex(0x7BC950);       // beyond every shape
    Color arrowColor = Color::hex(0xE63946);   // the placement's arrow
    Color rimColor = Color::hex(0xFFF8E7);
    float rimWidth = 6;                        // reference units
    float arrowSize = 1.4f;                    // world units, tip to tail
    float smallest = 0.15f;                    // footprints narrower than this both ways are left out
    float highest = 2.2f;                      // shapes whose bottom is above this (lintels, lamps; not round crowns) are left out
    float regather = 1;                        // seconds between two looks for shown and hidden shapes

    static void reflect(ClassBuilder<MiniMapView>& c);
    void draw(UiPaint& paint, Rect rect, Color tint) override;

    // Where a world point lies on the map: (0, 0) the centre, 1 the rim; +x right,
    // +y up (north).
    Vec2 mapPoint(Vec3 world) const;
    // The markers drawn at the last frame, with where (mapPoint, held inside the rim;
    // a place beyond the rim stands for the others that way, which are not listed).
    const std::vector<std::pair<MapMarker*, Vec2>>& shownMarkers() const { return shown_; }
    // Frames the map was drawn in (it is drawn only while its widget shows).
    uint64_t framesDrawn() const { return frames_; }
    size_t footprints() const { return prints_.size(); }

private:
    struct Footprint {
        Vec2 min, max;  // x, z
        Color color;
        bool round;
    };
    void gather();
    void build(DrawList2D& list, Rect rect, Color tint, float s);
    std::vector<Footprint> prints_;
    DrawList2D built_;             // the last picture, kept while nothing on it moves
    std::vector<float> builtKey_;  // what it was drawn from
    std::vector<Ref<MapMarker>> markers_;
    std::vector<std::pair<MapMarker*, Vec2>> shown_;
    double gatheredAt_ = -1e9;
    uint64_t gatheredEpoch_ = 0;
    uint64_t frames_ = 0;
};

}  // namespace bb
