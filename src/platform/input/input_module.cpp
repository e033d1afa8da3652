/*
 * Feeds Input from SDL's event queue and draws the on-screen touch controls. Each frame beginFrame
 * drains the queue through handleSdlEvent, which translates key names, window pixels, finger ids
 * and controller codes into inject* calls; Input::beginFrame must run afterwards to turn them into
 * the frame's state. On phone identities lateFrame reads that state back and submits discs for the
 * active control sets. The finger map and the open controllers live across frames, so entries made
 * by a down or added event are dropped by the matching up or removed event.
 */
#include "platform/input/input_module.h"

#include <SDL.h>  // Required for: the event queue, key names, game controllers

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

#include "platform/input.h"
#include "platform/input/touch_controls.h"
#include "platform/ui/shapes.h"
#include "platform/ui/ui_module.h"
#include "platform/log.h"

namespace bb {

namespace {
// SDL's names are capitalised ("Left Shift") while scripts ask for "left shift", hence the
// lower-casing. A key SDL has no name for gives an empty string.
std::string keyName(SDL_Keycode k) {
    if (k == SDLK_AC_BACK) return "escape";  // a phone's back key is the game's back key
    std::string n = SDL_GetKeyName(k);
    for (auto& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return n;
}

int mouseButton(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

// Window pixels (origin top left) to input pixels (origin bottom left, drawable size).
Vec2 toInput(const Input& in, Uint32 windowId, int x, int y) {
    // SDL reports positions in window units, which can differ from the drawable size. With a
    // 640x360 window and a 1280x720 screen, (100, 50) scales by 2 and flips to (200, 620). An
    // unknown window or a zero size falls back to a scale of 1.
    Vec2 screen = in.screenSize();
    int w = 0, h = 0;
    if (SDL_Window* win = SDL_GetWindowFromID(windowId)) SDL_GetWindowSize(win, &w, &h);
    float sx = w > 0 ? screen.x / static_cast<float>(w) : 1.0f;
    float sy = h > 0 ? screen.y / static_cast<float>(h) : 1.0f;
    return {static_cast<float>(x) * sx, screen.y - static_cast<float>(y) * sy};
}

// Count stands for "no such button" when SDL reports a code outside this table.
PadButton padButton(Uint8 b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
        case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
        case SDL_CONTROLLER_BUTTON_X: return PadButton::X;
        case SDL_CONTROLLER_BUTTON_Y: return PadButton::Y;
        case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
        case SDL_CONTROLLER_BUTTON_GUIDE: return PadButton::Guide;
        case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return PadButton::LeftStick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return PadButton::RightStick;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::DpadRight;
        default: return PadButton::Count;
    }
}

PadAxis padAxis(Uint8 a) {
    switch (a) {
        case SDL_CONTROLLER_AXIS_LEFTX: return PadAxis::LeftX;
        case SDL_CONTROLLER_AXIS_LEFTY: return PadAxis::LeftY;
        case SDL_CONTROLLER_AXIS_RIGHTX: return PadAxis::RightX;
        case SDL_CONTROLLER_AXIS_RIGHTY: return PadAxis::RightY;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return PadAxis::LeftTrigger;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return PadAxis::RightTrigger;
        default: return PadAxis::Count;
    }
}
}  // namespace

// Ignores case. On null or an unknown name it returns false and leaves out untouched, so the
// caller's value survives.
bool InputModule::parsePlatform(const char* text, int& out) {
    if (!text) return false;
    std::string t = text;
    for (auto& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (t == "desktop") out = static_cast<int>(Platform::Desktop);
    else if (t == "android") out = static_cast<int>(Platform::Android);
    else if (t == "ios") out = static_cast<int>(Platform::IOS);
    else return false;
    return true;
}

InputModule::InputModule(Engine& engine) : engine_(engine) {
    // An empty variable counts as unset and logs nothing. An unknown name is logged and leaves
    // Input's platform as it was.
    if (const char* p = std::getenv("BB_PLATFORM"); p && *p) {
        int v = 0;
        if (parsePlatform(p, v)) engine_.input().setPlatform(static_cast<Platform>(v));
        else logf("BB_PLATFORM: \"{}\" is not desktop, android or ios; playing as desktop", p);
    }
}

InputModule::~InputModule() {
    // Controllers are closed before their subsystem shuts down. The flag is set only after a
    // successful init, so the quit is always matched.
    for (void* c : controllers_) SDL_GameControllerClose(static_cast<SDL_GameController*>(c));
    if (controllerSystem_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void InputModule::beginFrame(Engine&) {
    // No window, no events: headless runs and tests feed Input directly.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    // A failed init leaves the flag false, so it is tried again next frame. The scan after success
    // picks up controllers that were plugged in beforehand.
    if (!controllerSystem_) {
        controllerSystem_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
        if (controllerSystem_)
            for (int i = 0; i < SDL_NumJoysticks(); ++i) openController(i);
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) handleSdlEvent(e);
}

void InputModule::lateFrame(Engine& e) {
    Input& in = e.input();
    auto* target = e.module<OverlayTarget>();
    if (!target || !in.isMobilePlatform()) return;
    overlay_.clear();
    Vec2 screen = glm::max(in.screenSize(), Vec2(1, 1));
    auto toWindow = [&](Vec2 p) { return Vec2(p.x, screen.y - p.y); };  // origin top left
    // White discs with a soft navy rim read on the sky and on the grass alike.
    auto disc = [&](Vec2 centre, float radius, Color c) {
        Vec2 w = toWindow(centre);
        // The rim is 0.25 more opaque than the fill, capped at 1: a 0.45 fill gets a 0.7 rim, a
        // 0.85 fill a solid one. Its width is 6% of the radius, but at least 2 pixels.
        Color rim = Color::hex(0x1E3A5F, std::min(1.0f, c.a + 0.25f));
        addRoundedPanel(overlay_, {w.x - radius, w.y - radius, radius * 2, radius * 2}, radius, c,
                        std::max(2.0f, radius * 0.06f), rim);
    };
    // Input keeps the active sets: no walk over every object each frame.
    for (const Ref<TouchControls>& ref : in.controlSets()) {
        TouchControls* c = ref.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        for (size_t i = 0; i < c->zones.size(); ++i) {
            const TouchZone& z = c->zones[i];
            if (!z.shown) continue;
            // Zone rectangles are fractions of the screen with a bottom-left origin: x = 0.1 on a
            // 1280 wide screen is pixel 128. The flip to top-left happens only in disc.
            Rect px{z.rect.x * screen.x, z.rect.y * screen.y, z.rect.width * screen.x, z.rect.height * screen.y};
            Vec2 origin;
            int finger = -1;
            bool pressed = c->touchZoneOrigin(static_cast<int>(i), origin, finger);
            if (z.kind == TouchZoneKind::Button) {
                // Half the shorter side, so the disc stays inside its zone: 200x120 pixels gives a
                // radius of 60.
                float radius = std::min(px.width, px.height) * 0.5f;
                disc({px.x + px.width / 2, px.y + px.height / 2}, radius, Color{1, 1, 1, pressed ? 0.75f : 0.45f});
            } else if (z.kind == TouchZoneKind::Joystick) {
                // The stick's radius is a fraction of screen height, 0.1 of 720 being 72 pixels,
                // and never below 8. Untouched, it rests 1.6 radii in from the zone's lower-left
                // corner; pressed, it is centred on the reported origin.
                float radius = std::max(8.0f, z.radius * screen.y);
                Vec2 base = pressed ? origin : Vec2(px.x + radius * 1.6f, px.y + radius * 1.6f);
                Vec2 knob = base;
                for (auto& t : in.touches())
                    if (pressed && t.fingerId == finger) {
                        Vec2 d = t.position - base;
                        float len = glm::length(d);
                        // Keeps the knob's centre within the base: with radius 72, a finger 144
                        // pixels to the right puts it 72 to the right. The division is reached
                        // only when len exceeds the radius, so it never divides by zero.
                        knob = base + (len > radius ? d / len * radius : d);
                    }
                disc(base, radius, Color{1, 1, 1, 0.3f});
                disc(knob, radius * 0.45f, Color{1, 1, 1, pressed ? 0.85f : 0.6f});
            }
        }
    }
    // One step below the GUI's sort order. Nothing is submitted when no zone was drawn.
    if (!overlay_.indices.empty()) target->submitOverlay(overlay_, UiModule::kGuiSortOrder - 1);
}

// The index is only a position in SDL's current device list, while the instance id stays with one
// connection. Comparing ids stops a controller found by both the startup scan and an added event
// from being opened twice.
void InputModule::openController(int index) {
    if (!SDL_IsGameController(index)) return;
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
    for (void* c : controllers_)
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(static_cast<SDL_GameController*>(c))) == id) return;
    if (SDL_GameController* c = SDL_GameControllerOpen(index)) {
        controllers_.push_back(c);
        logf("input: game controller \"{}\" connected", SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "?");
    }
}

// Maps SDL's arbitrary finger ids to small ones that stay fixed while the finger is down. With 0
// and 1 in use, lifting 0 makes the next new finger 0 again. Callers must skip a result of -1.
int InputModule::fingerFor(long long sdlFinger, bool began) {
    auto it = fingers_.find(sdlFinger);
    if (it != fingers_.end()) return it->second;
    if (!began) return -1;  // a finger that went down before we listened (or another window's)
    // The smallest id not in use, as engines number fingers.
    int id = 0;
    while (std::any_of(fingers_.begin(), fingers_.end(), [id](const auto& f) { return f.second == id; })) ++id;
    fingers_[sdlFinger] = id;
    return id;
}

void InputModule::handleSdlEvent(const SDL_Event& e) {
    // Hooks run in order before Input. The first to return true consumes the event, so neither
    // later hooks nor Input see it.
    for (auto& h : hooks_)
        if (h && h(e)) return;
    Input& in = engine_.input();
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Holding a key makes SDL send further key-downs; only the first is a press.
            if (e.key.repeat) break;
            in.injectKey(keyName(e.key.keysym.sym), e.type == SDL_KEYDOWN);
            break;
        case SDL_MOUSEMOTION: in.injectMouseMove(toInput(in, e.motion.windowID, e.motion.x, e.motion.y)); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // The position goes in before the button, so a click lands where it happened even if
            // no motion event came first.
            in.injectMouseMove(toInput(in, e.button.windowID, e.button.x, e.button.y));
            in.injectMouseButton(mouseButton(e.button.button), e.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            bool began = e.type == SDL_FINGERDOWN;
            int id = fingerFor(static_cast<long long>(e.tfinger.fingerId), began);
            if (id < 0) break;
            Vec2 s = in.screenSize();
            // SDL gives finger positions as 0..1 from the top left, so only y is flipped: 0.25 on
            // a 720 high screen becomes 540.
            Vec2 p{e.tfinger.x * s.x, (1 - e.tfinger.y) * s.y};
            TouchPhase ph = began ? TouchPhase::Began : e.type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved;
            in.injectTouch(id, p, ph);
            // Released only after the end was injected under this id; from here the number is free
            // for the next finger.
            if (e.type == SDL_FINGERUP) fingers_.erase(static_cast<long long>(e.tfinger.fingerId));
            break;
        }
        // Here which is a device index, whereas in the removed event it is an instance id, so the
        // two are looked up differently.
        case SDL_CONTROLLERDEVICEADDED: openController(e.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED:
            for (auto it = controllers_.begin(); it != controllers_.end(); ++it) {
                auto* c = static_cast<SDL_GameController*>(*it);
                if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == e.cdevice.which) {
                    SDL_GameControllerClose(c);
                    // Erasing invalidates the iterator, so the loop must be left straight after.
                    controllers_.erase(it);
                    logLine("input: game controller disconnected");
                    break;
                }
            }
            // Input keeps a single pad state with no record of which controller set it, so every
            // button and axis is reset rather than left stuck at its last value.
            for (int b = 0; b < static_cast<int>(PadButton::Count); ++b) in.injectPadButton(static_cast<PadButton>(b), false);
            for (int a = 0; a < static_cast<int>(PadAxis::Count); ++a) in.injectPadAxis(static_cast<PadAxis>(a), 0);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            in.injectPadButton(padButton(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERAXISMOTION:
            // Scales SDL's 16-bit value so that 32767 becomes 1; a half-pulled trigger at 16384
            // reads about 0.5.
            in.injectPadAxis(padAxis(e.caxis.axis), static_cast<float>(e.caxis.value) / 32767.0f);
            break;
        case SDL_WINDOWEVENT:
            // Keys let go while another window had the focus would stay held for ever.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                in.releaseAll();
                // Fingers still down lose their ids too, so their later moves and lifts are
                // ignored until they touch again.
                fingers_.clear();
            }
            break;
        default: break;
    }
}

}  // namespace bb
