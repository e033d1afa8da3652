/*
 * Keeps the list of touch zones and answers what each zone is doing now. A control set takes the
 * standard layout on waking if its list is empty, and is registered with the engine's Input from
 * enable to disable. Showing and hiding change the zones themselves, while the pressed queries
 * read a separate per-zone state that is never written here; Input has friend access to it. The
 * joystick component holds no touch state and reads its tilt back from Input's axes.
 */
#include "platform/input/touch_controls.h"

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/reflect.h"

namespace bb {

void TouchZone::reflect(RecordBuilder<TouchZone>& r) {
    r.field("name", &TouchZone::name)
        .field("kind", &TouchZone::kind)
        .field("button", &TouchZone::button)
        .field("rect", &TouchZone::rect)
        .field("shown", &TouchZone::shown)
        .field("radius", &TouchZone::radius);
}

void TouchControls::reflect(ClassBuilder<TouchControls>& c) {
    c.field("zones", &TouchControls::zones)
        .op("showTouchZone", &TouchControls::showTouchZone)
        .op("hideTouchZone", &TouchControls::hideTouchZone);
}

std::vector<TouchZone> TouchControls::defaultZones() {
    std::vector<TouchZone> z;
    z.push_back({"Joystick", TouchZoneKind::Joystick, "", {0, 0, 0.4f, 0.6f}, true, 0.12f});
    z.push_back({"Look", TouchZoneKind::LookPad, "", {0.4f, 0.25f, 0.38f, 0.75f}, true, 0.12f});
    // Buttons in two columns up the right edge, the jump button largest at the corner.
    const char* names[] = {"Jump", "Fire1", "Fire2", "Fire3", "Fire4", "Fire5", "Fire6", "WaterShoot", "Fire12", "Fire13"};
    // Button i becomes zone i + 2, after the joystick and the look pad. For i = 3, col 1 and row 1
    // put "Fire3" at x 0.8, y 0.18. The look pad ends at x 0.78, so the left column stays clear of
    // it.
    for (int i = 0; i < 10; ++i) {
        int col = i % 2, row = i / 2;
        float size = i == 0 ? 0.14f : 0.1f;
        Rect r{0.9f - col * 0.1f, 0.03f + row * 0.15f, size * 9.0f / 16.0f, size};  // square on 16:9
        z.push_back({names[i], TouchZoneKind::Button, names[i], r, true, 0.12f});
    }
    return z;
}

void TouchControls::showTouchZone(int index) { setZoneShown(index, true); }
void TouchControls::hideTouchZone(int index) { setZoneShown(index, false); }

void TouchControls::setZoneShown(int index, bool shown) {
    if (index < 0 || index >= static_cast<int>(zones.size())) {
        logf("TouchControls on \"{}\": no touch zone {} (it has {})", gameObject().name(), index, zones.size());
        return;
    }
    zones[static_cast<size_t>(index)].shown = shown;
}

bool TouchControls::isTouchZoneShown(int index) const {
    return index >= 0 && index < static_cast<int>(zones.size()) && zones[static_cast<size_t>(index)].shown;
}

// Bounded by the size of state_, not of zones: a zone that has no state entry counts as not
// pressed.
bool TouchControls::isTouchZonePressed(int index) const {
    return index >= 0 && index < static_cast<int>(state_.size()) && state_[static_cast<size_t>(index)].finger >= 0;
}

// When this returns false, origin and finger keep the caller's values.
bool TouchControls::touchZoneOrigin(int index, Vec2& origin, int& finger) const {
    if (!isTouchZonePressed(index)) return false;
    origin = state_[static_cast<size_t>(index)].origin;
    finger = state_[static_cast<size_t>(index)].finger;
    return true;
}

void TouchControls::awake() {
    if (zones.empty()) zones = defaultZones();
}

void TouchControls::onEnable() {
    if (Engine* e = gameObject().engine()) e->input().addControls(*this);
}

void TouchControls::onDisable() {
    if (Engine* e = gameObject().engine()) e->input().removeControls(*this);
}

void VirtualJoystick::reflect(ClassBuilder<VirtualJoystick>& c) { c.field("speed", &VirtualJoystick::speed); }

Vec2 VirtualJoystick::axes() const {
    Engine* e = gameObject().engine();
    if (!e || !isActiveAndEnabled()) return {0, 0};
    return {e->input().getAxis("Horizontal"), e->input().getAxis("Vertical")};
}

}  // namespace bb
