// Keyboard, mouse, touch and the virtual joystick and buttons, as scripts read them.
//
// The window's events (SDL) and the headless runner's script feed the same calls
// (the inject* family), so a scripted tap takes the player's path. "Down" and "up"
// are true for exactly the frame after the change was injected.
#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/math.h"

namespace bb {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;       // pixels, origin bottom-left as engines report touches
    Vec2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

enum class Platform { Desktop, Android, IOS };

class Input {
public:
    // ---- keyboard (keys by name: "a".."z", "0".."9", "space", "escape", "return",
    //      "left", "right", "up", "down", "left shift", "f1"..."f12") ----------------
    bool getKey(std::string_view key) const;
    bool getKeyDown(std::string_view key) const;
    bool getKeyUp(std::string_view key) const;
    bool anyKeyDown() const;

    // ---- mouse (pixels, origin bottom-left; buttons 0 left, 1 right, 2 middle) ----
    Vec2 mousePosition() const { return mouse_; }
    bool getMouseButton(int b) const;
    bool getMouseButtonDown(int b) const;
    bool getMouseButtonUp(int b) const;

    // ---- touch --------------------------------------------------------------
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& getTouch(int i) const { return touches_.at(static_cast<size_t>(i)); }
    const std::vector<Touch>& touches() const { return touches_; }

    // ---- virtual buttons and axes --------------------------------------------
    bool getButton(std::string_view name) const;
    bool getButtonDown(std::string_view name) const;
    bool getButtonUp(std::string_view name) const;
    float getAxis(std::string_view name) const;

    // ---- platform -------------------------------------------------------------
    Platform platform() const { return platform_; }
    void setPlatform(Platform p) { platform_ = p; }
    bool isMobilePlatform() const { return platform_ != Platform::Desktop; }
    bool internetReachable() const { return reachable_; }
    void setInternetReachable(bool r) { reachable_ = r; }
    Vec2 screenSize() const { return screen_; }
    void setScreenSize(Vec2 s) { screen_ = s; }

    // ---- feeding (window events, headless script, tests) ----------------------
    void injectKey(std::string_view key, bool down);
    void injectMouseMove(Vec2 pos);
    void injectMouseButton(int button, bool down);
    // A finger: began when new, moved or ended by id.
    void injectTouch(int fingerId, Vec2 pos, TouchPhase phase);
    void injectButton(std::string_view name, bool held);
    void injectAxis(std::string_view name, float value);
    // Turns injected changes into this frame's state. Called once per frame by the
    // engine, after the modules' beginFrame; never by a module.
    void beginFrame();

private:
    struct State {
        bool held = false, down = false, up = false;
        bool pendingDown = false, pendingUp = false;  // for the next beginFrame
        bool pendingHeld = false;
    };
    static void apply(State& s);
    static void press(State& s, bool down);
    std::unordered_map<std::string, State> keys_;
    std::unordered_map<std::string, State> buttons_;
    State mouseButtons_[3];
    std::unordered_map<std::string, float> axes_;
    Vec2 mouse_{0, 0};
    Vec2 screen_{1280, 720};
    std::vector<Touch> touches_;
    std::vector<Touch> pendingTouches_;
    Platform platform_ = Platform::Desktop;
    bool reachable_ = true;
};

}  // namespace bb
