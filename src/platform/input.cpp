/*
 * Gathers injected key, mouse, controller and touch events and turns them into the state scripts
 * read during a frame. Events between frames collect in pending fields; beginFrame publishes them
 * and then derives the rest in a chain: the mouse may become a finger, on-screen zones claim
 * fingers, and what remains becomes gestures. Keys, controller, zones and directly injected values
 * are merged into named buttons and axes. The derived results change only in beginFrame, so two
 * scripts asking for the same button in one frame get the same answer.
 */
#include "platform/input.h"

#include <algorithm>
#include <cmath>

#include "platform/input/key_map.h"
#include "platform/input/touch_controls.h"
#include "platform/object.h"

namespace bb {

namespace {
constexpr int kMouseFinger = 0;  // the finger a mouse press is on phone identities

// Values at or beyond the threshold pass unscaled, so the result steps from 0 straight to the
// threshold instead of growing from 0.
float deadZone(float v) { return std::abs(v) < keymap::kStickDeadZone ? 0.0f : v; }
bool lifted(const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }
}  // namespace

Input::Input() = default;
Input::~Input() = default;

// pendingHeld is left alone, so a key stays held without further events, while the two edges are
// cleared and so last one frame. A press and release between two frames gives down and up together
// with held false.
void Input::apply(State& s) {
    s.down = s.pendingDown;
    s.up = s.pendingUp;
    s.held = s.pendingHeld;
    s.pendingDown = s.pendingUp = false;
}

// ---- reading ---------------------------------------------------------------------

bool Input::getKey(std::string_view k) const {
    auto it = keys_.find(std::string(k));
    return it != keys_.end() && it->second.held;
}
bool Input::getKeyDown(std::string_view k) const {
    auto it = keys_.find(std::string(k));
    return it != keys_.end() && it->second.down;
}
bool Input::getKeyUp(std::string_view k) const {
    auto it = keys_.find(std::string(k));
    return it != keys_.end() && it->second.up;
}
// Looks at keyboard entries only; mouse buttons do not count, and controller buttons count only
// where updateButtons feeds them in as keys.
bool Input::anyKeyDown() const {
    for (auto& [_, s] : keys_)
        if (s.down) return true;
    return false;
}
bool Input::getMouseButton(int b) const { return b >= 0 && b < 3 && mouseButtons_[b].held; }
bool Input::getMouseButtonDown(int b) const { return b >= 0 && b < 3 && mouseButtons_[b].down; }
bool Input::getMouseButtonUp(int b) const { return b >= 0 && b < 3 && mouseButtons_[b].up; }

bool Input::getButton(std::string_view n) const {
    auto it = combined_.find(std::string(n));
    return it != combined_.end() && it->second.held;
}
bool Input::getButtonDown(std::string_view n) const {
    auto it = combined_.find(std::string(n));
    return it != combined_.end() && it->second.down;
}
bool Input::getButtonUp(std::string_view n) const {
    auto it = combined_.find(std::string(n));
    return it != combined_.end() && it->second.up;
}
// The four axes that updateAxes computes come first. Another name falls back to its injected
// value, which is neither clamped nor merged, and an unknown name reads 0.
float Input::getAxis(std::string_view n) const {
    auto it = axisValues_.find(std::string(n));
    if (it != axisValues_.end()) return it->second;
    auto in = axes_.find(std::string(n));
    return in == axes_.end() ? 0.0f : in->second;
}

const std::vector<Gesture>& Input::gestures() const {
    // Picked on first read, when the scripts ask (the physics world is in step then).
    if (!picked_) {
        // Set before the picker runs, so a picker that itself reads gestures() gets the list back
        // instead of starting the picking again.
        picked_ = true;
        if (picker_)
            for (auto& g : gestures_) g.pickedObject = Ref<GameObject>(picker_(g.position));
    }
    return gestures_;
}

// ---- feeding -----------------------------------------------------------------------

void Input::press(State& s, bool down) {
    if (down && !s.pendingHeld) s.pendingDown = true;
    if (!down && s.pendingHeld) s.pendingUp = true;
    s.pendingHeld = down;
}

void Input::injectKey(std::string_view k, bool down) { press(keys_[std::string(k)], down); }
void Input::injectMouseMove(Vec2 p) {
    // One test covers both coordinates, since an infinity or NaN in either makes the sum
    // non-finite. A bad position would otherwise stay in lastMouse_ and spoil the next delta as
    // well.
    if (!std::isfinite(p.x + p.y)) return;
    mouse_ = p;
}
void Input::injectMouseButton(int b, bool down) {
    if (b >= 0 && b < 3) press(mouseButtons_[b], down);
}
void Input::injectButton(std::string_view n, bool held) { press(buttons_[std::string(n)], held); }
void Input::injectAxis(std::string_view n, float v) {
    if (!std::isfinite(v)) return;
    axes_[std::string(n)] = v;
}
void Input::injectPadButton(PadButton b, bool down) {
    int i = static_cast<int>(b);
    if (i >= 0 && i < static_cast<int>(PadButton::Count)) press(pad_[i], down);
}
void Input::injectPadAxis(PadAxis a, float v) {
    int i = static_cast<int>(a);
    // The finite test is needed beside the clamp, because std::clamp lets NaN through.
    if (i >= 0 && i < static_cast<int>(PadAxis::Count) && std::isfinite(v)) padAxes_[i] = std::clamp(v, -1.0f, 1.0f);
}

// Events of one finger between two frames merge into one entry, so a frame sees one touch per
// finger id.
void Input::injectTouch(int id, Vec2 pos, TouchPhase phase) {
    if (!std::isfinite(pos.x + pos.y)) return;
    for (auto& t : pendingTouches_)
        if (t.fingerId == id) {
            // Must come before the position is overwritten. Moves add up: from x 10 to 14 to 20
            // gives 4 + 6 = 10 for the frame.
            t.deltaPosition += pos - t.position;
            t.position = pos;
            // A finger that began this frame stays "began" until the frame sees it.
            if (!(t.phase == TouchPhase::Began && phase == TouchPhase::Moved)) t.phase = phase;
            return;
        }
    pendingTouches_.push_back({id, pos, {0, 0}, phase});
}

// Goes through press, so whatever was held reports a normal release at the next beginFrame and
// whatever was not held reports nothing. Touches stay listed as Canceled so that zones and
// gestures see them end; beginFrame then drops them.
void Input::releaseAll() {
    for (auto& [_, s] : keys_) press(s, false);
    for (auto& [_, s] : buttons_) press(s, false);
    for (auto& s : mouseButtons_) press(s, false);
    for (auto& s : pad_) press(s, false);
    for (float& a : padAxes_) a = 0;
    for (auto& t : pendingTouches_) t.phase = TouchPhase::Canceled;
}

// Adding a set twice has no effect. The order of adding matters: where zones of two sets overlap,
// the earlier set gets the touch.
void Input::addControls(TouchControls& c) {
    for (auto& r : controls_)
        if (r.get() == &c) return;
    controls_.push_back(Ref<TouchControls>(&c));
}

void Input::removeControls(TouchControls& c) {
    controls_.erase(std::remove_if(controls_.begin(), controls_.end(),
                                   [&](const Ref<TouchControls>& r) { return !r || r.get() == &c; }),
                    controls_.end());
    // A set that is added again later must not go on following a finger from before.
    for (auto& s : c.state_) s.finger = -1;
}

// ---- the frame ---------------------------------------------------------------------

void Input::beginFrame() {
    // The pending states are published first because the steps below read them.
    for (auto& [_, s] : keys_) apply(s);
    for (auto& [_, s] : buttons_) apply(s);
    for (auto& s : mouseButtons_) apply(s);
    for (auto& s : pad_) apply(s);
    // Several mouse moves between frames become one delta, from the last published position to the
    // newest.
    mouseDelta_ = mouse_ - lastMouse_;
    lastMouse_ = mouse_;

    touches_ = pendingTouches_;
    // Ended fingers are reported once; the others stand still until they move.
    std::vector<Touch> next;
    for (auto& t : pendingTouches_) {
        if (lifted(t)) continue;
        Touch s = t;
        s.phase = TouchPhase::Stationary;
        s.deltaPosition = {0, 0};
        next.push_back(s);
    }
    pendingTouches_ = next;
    // The order counts: the mouse finger must be in touches_ before the zones look for touches,
    // and the zones must fill their buttons, stick, look and claimed fingers before the three
    // steps after them read those.
    updateMouseTouch();
    updateControls();
    updateButtons();
    updateAxes();
    updateGestures();
}

// On phone identities the left mouse button is a finger, while no real finger is down.
void Input::updateMouseTouch() {
    const State& m = mouseButtons_[0];
    // Second half of a click that began and ended within one frame: Began went out last frame and
    // Ended follows now, so the two phases are seen in separate frames.
    if (mouseTouchEndPending_) {
        mouseTouchEndPending_ = false;
        mouseTouchDown_ = false;
        touches_.push_back({kMouseFinger, mouse_, {0, 0}, TouchPhase::Ended});
        return;
    }
    // At this point touches_ holds real fingers only, as the mouse finger is added below.
    bool emulate = mouseAsTouch_ && isMobilePlatform() && touches_.empty();
    if (!emulate) {
        // A real finger arriving in mid-drag cancels the mouse finger. The drag does not resume
        // when that finger lifts, because a new one needs a fresh press.
        if (mouseTouchDown_) touches_.push_back({kMouseFinger, mouse_, {0, 0}, TouchPhase::Canceled});
        mouseTouchDown_ = false;
        return;
    }
    if (!mouseTouchDown_) {
        if (m.down) {
            touches_.push_back({kMouseFinger, mouse_, {0, 0}, TouchPhase::Began});
            mouseTouchDown_ = true;
            if (!m.held) mouseTouchEndPending_ = true;  // pressed and let go within the frame
        }
        return;
    }
    if (m.held) {
        touches_.push_back({kMouseFinger, mouse_, mouseDelta_, mouseDelta_ != Vec2(0, 0) ? TouchPhase::Moved : TouchPhase::Stationary});
    } else {
        touches_.push_back({kMouseFinger, mouse_, mouseDelta_, TouchPhase::Ended});
        mouseTouchDown_ = false;
    }
}

// The shown zones of the active control sets take the touches that begin in them.
void Input::updateControls() {
    for (auto& [_, held] : zoneButtons_) held = false;  // kept: no allocation each frame
    zoneStick_ = {0, 0};
    zoneLook_ = {0, 0};
    zoneFingers_.clear();
    controls_.erase(std::remove_if(controls_.begin(), controls_.end(), [](const Ref<TouchControls>& r) { return !r; }),
                    controls_.end());
    // At least 1 in each direction, so that the divisions below hold up before a screen size is
    // known.
    Vec2 screen = glm::max(screen_, Vec2(1, 1));
    for (auto& ref : controls_) {
        TouchControls& c = *ref.get();
        c.state_.resize(c.zones.size());
        for (size_t i = 0; i < c.zones.size(); ++i) {
            const TouchZone& z = c.zones[i];
            auto& st = c.state_[i];
            // Hiding a zone drops its finger, and its button goes up because zoneButtons_ was
            // cleared above. Showing it again needs a new touch.
            if (!z.shown) {
                st.finger = -1;
                continue;
            }
            const Touch* held = nullptr;
            for (auto& t : touches_) {
                // A finger already taken is followed by id alone, so it may slide out of the zone
                // without letting go.
                if (st.finger >= 0 && t.fingerId == st.finger) held = &t;
                // The rectangle is in fractions of the screen: on 1920 by 1080, a touch at (960,
                // 270) is tested as (0.5, 0.25). A finger claimed earlier in this pass is skipped,
                // so of overlapping zones the first one gets it.
                if (st.finger < 0 && t.phase == TouchPhase::Began && z.rect.contains(t.position / screen) &&
                    std::find(zoneFingers_.begin(), zoneFingers_.end(), t.fingerId) == zoneFingers_.end()) {
                    st.finger = t.fingerId;
                    st.origin = t.position;
                    held = &t;
                }
            }
            if (!held) {
                st.finger = -1;
                continue;
            }
            // Recorded even when the finger is lifting, so its last touch does not leak out as a
            // gesture End.
            zoneFingers_.push_back(held->fingerId);
            bool ending = lifted(*held);
            switch (z.kind) {
                case TouchZoneKind::Button:
                    // Combined with the value so far, so two zones with the same button name keep
                    // it held until both are let go.
                    if (!z.button.empty()) zoneButtons_[z.button] = zoneButtons_[z.button] || !ending;
                    break;
                case TouchZoneKind::Joystick: {
                    if (ending) break;
                    // Measured from where the finger landed, not from the zone's centre. With
                    // radius 0.1 and a screen 1000 high, full tilt is 100 pixels: 50 to the right
                    // gives 0.5, and 300 gives 3, which is cut back to length 1.
                    Vec2 d = (held->position - st.origin) / std::max(1.0f, z.radius * screen.y);
                    float len = glm::length(d);
                    if (len > 1) d /= len;
                    zoneStick_ = d;
                    break;
                }
                case TouchZoneKind::LookPad:
                    // Look pads add up, unlike the joystick above, where the last one wins. The
                    // delta of a lifting finger still counts.
                    zoneLook_ += held->deltaPosition * keymap::kLookPadPerPixel;
                    break;
            }
            if (ending) st.finger = -1;
        }
    }
}

// Every source of a button this frame is folded into its entry; an entry no source
// names this frame (a zone let go or hidden) is let go too. No allocation once every
// name has been seen.
void Input::updateButtons() {
    for (auto& [_, c] : combined_) c.anyHeld = c.anyTapped = false;
    auto feed = [this](const std::string& name, bool held, bool tapped = false) {
        Combined& c = combined_[name];
        c.anyHeld = c.anyHeld || held;
        c.anyTapped = c.anyTapped || tapped;
    };
    auto feedState = [&](const std::string& name, const State& s) {
        feed(name, s.held, s.down && s.up && !s.held);  // pressed and let go within one frame
    };
    for (auto& [name, s] : buttons_) feedState(name, s);
    for (auto& kb : keymap::kButtons)
        if (auto it = keys_.find(kb.key); it != keys_.end()) feedState(kb.button, it->second);
    for (auto& pb : keymap::kPadButtons) feedState(pb.button, pad_[static_cast<int>(pb.pad)]);
    feed(keymap::kLeftTriggerButton, padAxes_[static_cast<int>(PadAxis::LeftTrigger)] > 0.5f);
    feed(keymap::kRightTriggerButton, padAxes_[static_cast<int>(PadAxis::RightTrigger)] > 0.5f);
    for (auto& [name, held] : zoneButtons_) feed(name, held);
    for (auto& [_, c] : combined_) {
        // c.held still has last frame's value here, so it must be updated last. A tap within one
        // frame gives down and up with held false. If a key lets go while a controller button
        // holds the same name, anyHeld stays true and no up is reported.
        c.down = (c.anyHeld || c.anyTapped) && !c.held;
        c.up = !c.anyHeld && (c.held || c.anyTapped);
        c.held = c.anyHeld;
    }
    // The phone's back key and the controller's start reach scripts as keys.
    for (auto& pk : keymap::kPadKeys) {
        const State& s = pad_[static_cast<int>(pk.pad)];
        // These go into the pending state, so scripts see the key one frame after the controller
        // button. Down is fed before up so that a quick tap leaves both edges.
        if (s.down) press(keys_[pk.key], true);
        if (s.up) press(keys_[pk.key], false);
    }
}

void Input::updateAxes() {
    // Picks the larger magnitude rather than the sum, so keyboard and stick together do not
    // overshoot: -0.8 against 0.5 gives -0.8. On a tie the first one stays.
    auto strongest = [](float a, float b) { return std::abs(b) > std::abs(a) ? b : a; };
    float keyAxis[2] = {0, 0};  // Horizontal, Vertical
    for (auto& ka : keymap::kAxes) {
        auto it = keys_.find(ka.key);
        if (it == keys_.end() || !it->second.held) continue;
        int i = std::string_view(ka.axis) == "Horizontal" ? 0 : 1;
        // Keys do add up, so opposite keys cancel each other out; the clamp below limits two keys
        // that push the same way.
        keyAxis[i] += ka.value;
    }
    auto pad = [&](PadAxis a) { return padAxes_[static_cast<int>(a)]; };
    auto padHeld = [&](PadButton b) { return pad_[static_cast<int>(b)].held ? 1.0f : 0.0f; };
    float dpadX = padHeld(PadButton::DpadRight) - padHeld(PadButton::DpadLeft);
    float dpadY = padHeld(PadButton::DpadUp) - padHeld(PadButton::DpadDown);
    float h = std::clamp(keyAxis[0], -1.0f, 1.0f);
    float v = std::clamp(keyAxis[1], -1.0f, 1.0f);
    h = strongest(strongest(h, deadZone(pad(PadAxis::LeftX))), dpadX);
    v = strongest(strongest(v, -deadZone(pad(PadAxis::LeftY))), dpadY);  // SDL's y points down
    h = strongest(h, zoneStick_.x);
    v = strongest(v, zoneStick_.y);
    if (auto it = axes_.find("Horizontal"); it != axes_.end()) h = strongest(h, it->second);
    if (auto it = axes_.find("Vertical"); it != axes_.end()) v = strongest(v, it->second);
    axisValues_["Horizontal"] = std::clamp(h, -1.0f, 1.0f);
    axisValues_["Vertical"] = std::clamp(v, -1.0f, 1.0f);

    // Look is movement per frame, so its sources are summed and not clamped to 1 as the two axes
    // above are. A tilted stick adds its share again each frame.
    Vec2 look = mouseDelta_ * keymap::kMouseAxisPerPixel;
    look += Vec2(deadZone(pad(PadAxis::RightX)), -deadZone(pad(PadAxis::RightY))) * keymap::kStickLookPerFrame;
    look += zoneLook_;
    if (auto it = axes_.find("Mouse X"); it != axes_.end()) look.x += it->second;
    if (auto it = axes_.find("Mouse Y"); it != axes_.end()) look.y += it->second;
    axisValues_["Mouse X"] = look.x;
    axisValues_["Mouse Y"] = look.y;
}

void Input::updateGestures() {
    gestures_.clear();
    picked_ = false;
    // Counts fingers still down, including those held by zones: one on a joystick and one
    // elsewhere give a single gesture with touchCount 2. When the last finger lifts, its End
    // carries 0.
    int count = 0;
    for (auto& t : touches_)
        if (!lifted(t)) ++count;
    for (auto& t : touches_) {
        if (std::find(zoneFingers_.begin(), zoneFingers_.end(), t.fingerId) != zoneFingers_.end()) continue;
        Gesture g;
        g.fingerId = t.fingerId;
        g.position = t.position;
        g.deltaPosition = t.deltaPosition;
        g.touchCount = count;
        if (t.phase == TouchPhase::Began) {
            g.phase = GesturePhase::Start;
            gestures_.push_back(g);
        }
        // Reached by a finger that has just begun as well, so its first frame yields two entries,
        // Start and then Held, in that order.
        g.phase = lifted(t) ? GesturePhase::End : GesturePhase::Held;
        gestures_.push_back(g);
    }
}

}  // namespace bb
