// Keyboard, mouse, touch and the virtual joystick and buttons, as scripts read them.
//
// The window's events (SDL) and the headless runner's script feed the same calls
// (the inject* family), so a scripted tap takes the player's path. "Down" and "up"
// are true for exactly the frame after the change was injected.
//
// Virtual buttons and axes combine every source each frame: injected values, the
// desktop keys mapped onto them (docs/input.md), a game controller, and the touch
// zones of the on-screen control sets (TouchControls). When the platform identity
// is a phone or tablet, a mouse press is also one touch (finger id 0), so the phone
// branches of the scripts can be played and tested on desktop.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/handle.h"
#include "platform/math.h"

namespace bb {

class GameObject;
class TouchControls;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;       // pixels, origin bottom-left as engines report touches
    Vec2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

enum class Platform { Desktop, Android, IOS };

// The touch-gesture facility: per finger, a start, a held (every frame it is down,
// the first included) and an end, with the object under the finger.
enum class GesturePhase { Start, Held, End };

struct Gesture {
    GesturePhase phase = GesturePhase::Start;
    int fingerId = 0;
    Vec2 position;        // pixels, origin bottom-left
    Vec2 deltaPosition;
    int touchCount = 0;   // fingers on the screen this frame
    Ref<GameObject> pickedObject;  // under the finger, when a picker is set
};

// Game-controller buttons and axes (SDL's layout), as the window reports them.
enum class PadButton { A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
                       DpadUp, DpadDown, DpadLeft, DpadRight, Count };
enum class PadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

class Input {
public:
    Input();
    ~Input();

    // ---- keyboard (keys by name: "a".."z", "0".."9", "space", "escape", "return",
    //      "left", "right", "up", "down", "left shift", "f1"..."f12") ----------------
    bool getKey(std::string_view key) const;
    bool getKeyDown(std::string_view key) const;
    bool getKeyUp(std::string_view key) const;
    bool anyKeyDown() const;

    // ---- mouse (pixels, origin bottom-left; buttons 0 left, 1 right, 2 middle) ----
    Vec2 mousePosition() const { return mouse_; }
    Vec2 mouseDelta() const { return mouseDelta_; }  // since the last frame
    bool getMouseButton(int b) const;
    bool getMouseButtonDown(int b) const;
    bool getMouseButtonUp(int b) const;

    // ---- touch --------------------------------------------------------------
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& getTouch(int i) const { return touches_.at(static_cast<size_t>(i)); }
    const std::vector<Touch>& touches() const { return touches_; }
    // A mouse press counts as a touch on phone identities (default on).
    void setMouseAsTouch(bool on) { mouseAsTouch_ = on; }
    bool mouseAsTouch() const { return mouseAsTouch_; }

    // ---- gestures -------------------------------------------------------------
    // This frame's gesture events, in finger order (start before held, held before end).
    const std::vector<Gesture>& gestures() const;
    // Finds the object under a screen point. installPlatformModules sets one that casts
    // a ray from the main camera (pickGesturesThroughMainCamera); without any, gestures
    // pick nothing.
    void setGesturePicker(std::function<GameObject*(Vec2)> picker) { picker_ = std::move(picker); }
    bool hasGesturePicker() const { return static_cast<bool>(picker_); }

    // ---- virtual buttons and axes --------------------------------------------
    bool getButton(std::string_view name) const;
    bool getButtonDown(std::string_view name) const;
    bool getButtonUp(std::string_view name) const;
    // "Horizontal", "Vertical" (-1..1), "Mouse X", "Mouse Y" (motion this frame), or any
    // injected name.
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
    void injectPadButton(PadButton b, bool down);
    void injectPadAxis(PadAxis a, float value);  // sticks -1..1 (y down positive, as SDL), triggers 0..1
    // Forgets everything held (the window lost focus, a controller went away).
    void releaseAll();
    // Turns injected changes into this frame's state. Called once per frame by the
    // engine, after the modules' beginFrame; never by a module.
    void beginFrame();

    // ---- on-screen control sets (called by TouchControls) ---------------------
    void addControls(TouchControls& c);
    void removeControls(TouchControls& c);
    // The active sets, in the order they were enabled (the input module draws them).
    const std::vector<Ref<TouchControls>>& controlSets() const { return controls_; }

private:
    struct State {
        bool held = false, down = false, up = false;
        bool pendingDown = false, pendingUp = false;  // for the next beginFrame
        bool pendingHeld = false;
    };
    struct Combined {
        bool held = false, down = false, up = false;
        bool anyHeld = false, anyTapped = false;  // what its sources say, this frame
    };
    static void apply(State& s);
    static void press(State& s, bool down);
    void updateMouseTouch();
    void updateControls();
    void updateButtons();
    void updateAxes();
    void updateGestures();

    std::unordered_map<std::string, State> keys_;
    std::unordered_map<std::string, State> buttons_;  // injected
    std::unordered_map<std::string, Combined> combined_;
    State mouseButtons_[3];
    std::unordered_map<std::string, float> axes_;     // injected
    std::unordered_map<std::string, float> axisValues_;
    Vec2 mouse_{0, 0};
    Vec2 lastMouse_{0, 0};
    Vec2 mouseDelta_{0, 0};
    Vec2 screen_{1280, 720};
    std::vector<Touch> touches_;
    std::vector<Touch> pendingTouches_;
    bool mouseAsTouch_ = true;
    bool mouseTouchDown_ = false;       // the emulated finger is on the screen
    bool mouseTouchEndPending_ = false; // pressed and released within one frame
    State pad_[static_cast<int>(PadButton::Count)];
    float padAxes_[static_cast<int>(PadAxis::Count)] = {};
    std::vector<Ref<TouchControls>> controls_;
    std::unordered_map<std::string, bool> zoneButtons_;  // held by a touch zone this frame
    Vec2 zoneStick_{0, 0};
    Vec2 zoneLook_{0, 0};
    std::vector<int> zoneFingers_;  // fingers the zones own (no gestures for them)
    mutable std::vector<Gesture> gestures_;
    mutable bool picked_ = false;  // gestures_ has its objects (picked on first read)
    std::function<GameObject*(Vec2)> picker_;
    Platform platform_ = Platform::Desktop;
    bool reachable_ = true;
};

}  // namespace bb
