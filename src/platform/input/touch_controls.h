// The on-screen controls of phones and tablets: a control set of touch zones (a
// joystick, a look pad, buttons) shown or hidden by index, and the joystick's
// tuning that movers read.
//
// While a control set is active its shown zones take the touches that begin in
// them: a button zone holds its virtual button, the joystick zone tilts
// "Horizontal"/"Vertical", the look pad moves "Mouse X"/"Mouse Y". Touches a zone
// has taken give no gestures. On desktop the keys map onto the same buttons and
// axes (docs/input.md), whether or not a control set exists.
#pragma once
#include <string>
#include <vector>

#include "platform/object.h"

namespace bb {

template <class C>
class ClassBuilder;
template <class R>
class RecordBuilder;
class Input;

enum class TouchZoneKind { Button = 0, Joystick = 1, LookPad = 2 };

struct TouchZone {
    std::string name;
    TouchZoneKind kind = TouchZoneKind::Button;
    std::string button;           // the virtual button a button zone holds
    Rect rect{0, 0, 0.1f, 0.1f};  // fractions of the screen, origin bottom left
    bool shown = true;
    float radius = 0.12f;         // joystick: full tilt this far from the touch start (screen heights)
    static void reflect(RecordBuilder<TouchZone>& r);
};

class TouchControls final : public Component {
public:
    // Empty in the scene: the standard layout (defaultZones).
    std::vector<TouchZone> zones;

    static void reflect(ClassBuilder<TouchControls>& c);
    // Joystick bottom left (0), look pad on the right (1), then "Jump", "Fire1" to
    // "Fire6", "WaterShoot", "Fire12", "Fire13" (2..11) up the right edge.
    static std::vector<TouchZone> defaultZones();

    void showTouchZone(int index);
    void hideTouchZone(int index);
    bool isTouchZoneShown(int index) const;
    // A zone holds a finger now (for drawing it pressed); origin: where it came down.
    bool isTouchZonePressed(int index) const;
    bool touchZoneOrigin(int index, Vec2& origin, int& finger) const;

    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    friend class Input;
    void setZoneShown(int index, bool shown);  // says so in the log when there is no such zone
    struct ZoneState {
        int finger = -1;  // the touch that began in the zone, -1 when none
        Vec2 origin{0, 0};
    };
    std::vector<ZoneState> state_;
};

// The on-screen joystick's tuning. `speed` is what movers driven by it use: x the
// turn speed (degrees per second), y the move speed (units per second).
class VirtualJoystick final : public Component {
public:
    Vec2 speed{80, 10};

    static void reflect(ClassBuilder<VirtualJoystick>& c);
    void setSpeed(Vec2 s) { speed = s; }
    // The stick's tilt ("Horizontal", "Vertical") while this joystick is shown; zero
    // while it is hidden or off.
    Vec2 axes() const;
};

}  // namespace bb
