/*
 * Hands addresses, clipboard texts and cursor locking to SDL when a desktop is present, and logs
 * instead when it is not. An address first goes through the installed gate, which receives a
 * callback leading to openAddressNow. Orientation, cursor lock and reachability live in file-level
 * variables, so the whole process shares them and they are not kept per engine.
 */
#include "platform/device/device.h"

#include <SDL.h>  // Required for: SDL_OpenURL, SDL_SetClipboardText, SDL_SetRelativeMouseMode

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/trace.h"

namespace bb {

namespace {

// The function-local static is built on first use, so a gate can be set even from another file's
// static initialiser.
AddressGate& gate() {
    static AddressGate g;
    return g;
}

// A desktop to hand things to: a real window system, not a run without a window.
bool desktopAvailable(Engine& engine) {
    // The init check comes first because SDL has no current driver to name before video is
    // started.
    if (engine.config().headless || !SDL_WasInit(SDL_INIT_VIDEO)) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

// Says once per run that a call has nothing behind it here.
void noOpOnce(const char* call, const char* why) {
    static std::mutex m;
    static std::set<std::string> said;
    std::lock_guard<std::mutex> lock(m);
    // insert reports true only for a new name. The key is the call alone, so a second reason for
    // "cursor lock" stays unlogged after the first.
    if (said.insert(call).second) logf("{}: {}; nothing done (said once)", call, why);
}

ScreenOrientation gOrientation = ScreenOrientation::LandscapeLeft;
bool gCursorLocked = false;

Reachability fromEnvironment() {
    const char* v = std::getenv("BB_NETWORK");
    // Unset, empty and "wifi" all mean LocalArea. The match is case-sensitive: "WIFI" is logged as
    // unknown and still ends there.
    if (!v || !*v || std::strcmp(v, "wifi") == 0) return Reachability::LocalArea;
    if (std::strcmp(v, "none") == 0) return Reachability::None;
    if (std::strcmp(v, "carrier") == 0) return Reachability::Carrier;
    logf("BB_NETWORK=\"{}\" is not none, carrier or wifi: wifi assumed", v);
    return Reachability::LocalArea;
}

bool gReachabilitySet = false;
Reachability gReachability = Reachability::LocalArea;

const char* orientationName(ScreenOrientation o) {
    switch (o) {
        case ScreenOrientation::Portrait: return "portrait";
        case ScreenOrientation::PortraitUpsideDown: return "portrait upside down";
        case ScreenOrientation::LandscapeLeft: return "landscape left";
        case ScreenOrientation::LandscapeRight: return "landscape right";
        case ScreenOrientation::AutoRotation: return "auto rotation";
    }
    // Reached only by a value outside the enum, such as one cast from an integer.
    return "?";
}

}  // namespace

// ---- addresses -----------------------------------------------------------------------

void setAddressGate(AddressGate g) { gate() = std::move(g); }

void openAddress(Engine& engine, const std::string& address) {
    if (!gate()) {
        logf("open address \"{}\": refused, no gate is set", address);
        return;
    }
    // The gate may keep `open` until a grown-up answers; the engine outlives it.
    Engine* e = &engine;
    // The address is captured by value, since the caller's string may be gone when the gate runs
    // the callback.
    gate()(engine, address, [e, address] { openAddressNow(*e, address); });
}

bool openAddressNow(Engine& engine, const std::string& address) {
    Trace::event("open-address", {{"address", address}});
    if (!desktopAvailable(engine)) {
        logf("open address \"{}\": no desktop in this run, not handed over", address);
        return false;
    }
    // SDL returns 0 for success, here and in the calls below.
    if (SDL_OpenURL(address.c_str()) != 0) {
        logf("open address \"{}\": the system could not open it ({})", address, SDL_GetError());
        return false;
    }
    logf("open address \"{}\": handed to the system", address);
    return true;
}

// ---- clipboard ---------------------------------------------------------------------

bool copyToClipboard(Engine& engine, const std::string& text) {
    Trace::event("clipboard", {{"text", text}});
    if (!desktopAvailable(engine)) {
        noOpOnce("clipboard", "no desktop in this run");
        return false;
    }
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        logf("clipboard: the text could not be placed ({})", SDL_GetError());
        return false;
    }
    return true;
}

// ---- screen and cursor ----------------------------------------------------------------

void setScreenOrientation(Engine& engine, ScreenOrientation o) {
    gOrientation = o;
    // The window is landscape from its creation on phones (SDL's orientation hint);
    // a desktop window has no orientation to turn.
    (void)engine;
    noOpOnce("screen orientation", "the window cannot be turned on this platform");
    Trace::event("orientation", {{"value", orientationName(o)}});
}

ScreenOrientation screenOrientation() { return gOrientation; }

void setCursorLocked(Engine& engine, bool locked) {
    // Stored before the desktop check, so cursorLocked gives the last request even in a run
    // without a window.
    gCursorLocked = locked;
    if (!desktopAvailable(engine)) {
        noOpOnce("cursor lock", "no window to lock the cursor to");
        return;
    }
    if (SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE) != 0) noOpOnce("cursor lock", SDL_GetError());
}

bool cursorLocked() { return gCursorLocked; }

// ---- network ------------------------------------------------------------------------

Reachability networkReachability() {
    // The environment is read on the first query only; a later change to BB_NETWORK counts after
    // resetNetworkReachability.
    if (!gReachabilitySet) {
        gReachability = fromEnvironment();
        gReachabilitySet = true;
    }
    return gReachability;
}

void setNetworkReachability(Reachability r) {
    gReachability = r;
    // Marks the value as set, so the next query does not replace it with the environment's.
    gReachabilitySet = true;
}

void resetNetworkReachability() { gReachabilitySet = false; }

}  // namespace bb
