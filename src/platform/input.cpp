#include "platform/input.h"

namespace bb {

void Input::apply(State& s) {
    s.down = s.pendingDown;
    s.up = s.pendingUp;
    s.held = s.pendingHeld;
    s.pendingDown = s.pendingUp = false;
}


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
bool Input::anyKeyDown() const {
    for (auto& [_, s] : keys_)
        if (s.down) return true;
    return false;
}
bool Input::getMouseButton(int b) const { return b >= 0 && b < 3 && mouseButtons_[b].held; }
bool Input::getMouseButtonDown(int b) const { return b >= 0 && b < 3 && mouseButtons_[b].down; }
bool Input::getMouseButtonUp(int b) const { return b >= 0 && b < 3 && mouseButtons_[b].up; }

bool Input::getButton(std::string_view n) const {
    auto it = buttons_.find(std::string(n));
    return it != buttons_.end() && it->second.held;
}
bool Input::getButtonDown(std::string_view n) const {
    auto it = buttons_.find(std::string(n));
    return it != buttons_.end() && it->second.down;
}
bool Input::getButtonUp(std::string_view n) const {
    auto it = buttons_.find(std::string(n));
    return it != buttons_.end() && it->second.up;
}
float Input::getAxis(std::string_view n) const {
    auto it = axes_.find(std::string(n));
    return it == axes_.end() ? 0.0f : it->second;
}

void Input::press(State& s, bool down) {
    if (down && !s.pendingHeld) s.pendingDown = true;
    if (!down && s.pendingHeld) s.pendingUp = true;
    s.pendingHeld = down;
}

void Input::injectKey(std::string_view k, bool down) { press(keys_[std::string(k)], down); }
void Input::injectMouseMove(Vec2 p) { mouse_ = p; }
void Input::injectMouseButton(int b, bool down) {
    if (b >= 0 && b < 3) press(mouseButtons_[b], down);
}
void Input::injectButton(std::string_view n, bool held) { press(buttons_[std::string(n)], held); }
void Input::injectAxis(std::string_view n, float v) { axes_[std::string(n)] = v; }

void Input::injectTouch(int id, Vec2 pos, TouchPhase phase) {
    for (auto& t : pendingTouches_)
        if (t.fingerId == id) {
            t.deltaPosition = pos - t.position;
            t.position = pos;
            t.phase = phase;
            return;
        }
    pendingTouches_.push_back({id, pos, {0, 0}, phase});
}

void Input::beginFrame() {
    for (auto& [_, s] : keys_) apply(s);
    for (auto& [_, s] : buttons_) apply(s);
    for (auto& s : mouseButtons_) apply(s);
    touches_ = pendingTouches_;
    // Ended fingers are reported once; the others stand still until they move.
    std::vector<Touch> next;
    for (auto& t : pendingTouches_) {
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
        Touch s = t;
        s.phase = TouchPhase::Stationary;
        s.deltaPosition = {0, 0};
        next.push_back(s);
    }
    pendingTouches_ = next;
}

}  // namespace bb
