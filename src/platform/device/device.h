// What a script may ask of the device beyond drawing and input: opening an address
// in the system's browser or store, the clipboard, the screen's orientation, the
// mouse cursor's lock and whether the network can be reached.
//
// Each call works where the platform has the facility and is a logged no-op where it
// has not (one line per call name and run). Runs without a window (headless runs,
// tests) never leave the process: an address or a clipboard text is written to the
// trace and the log instead of being handed to the desktop.
//
//   openAddress(engine(), "https://example.org/app")   // SDL's opener, one argument
//   setScreenOrientation(engine(), ScreenOrientation::LandscapeLeft)
//   if (networkReachability() == Reachability::None) return;
#pragma once
#include <functional>
#include <string>

namespace bb {

class Engine;

// ---- addresses -----------------------------------------------------------------------
// An address goes to the gate when one is set (the game asks a grown-up first and
// checks the address against its own list); the gate calls `open` to go ahead.
// Without a gate every address is refused: nothing leaves the game unasked.
using AddressGate = std::function<void(Engine& engine, const std::string& address, std::function<void()> open)>;
void setAddressGate(AddressGate gate);
void openAddress(Engine& engine, const std::string& address);
// Opens at once, past the gate (the gate's own `open`): the address is given to
// SDL_OpenURL as one argument, never to a shell. False when nothing could open it.
bool openAddressNow(Engine& engine, const std::string& address);

// ---- clipboard ---------------------------------------------------------------------
// False when the text could not be placed (no window system).
bool copyToClipboard(Engine& engine, const std::string& text);

// ---- screen and cursor ----------------------------------------------------------------
enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };
void setScreenOrientation(Engine& engine, ScreenOrientation o);
ScreenOrientation screenOrientation();
// Locks the cursor to the window (relative mouse mode) or frees it.
void setCursorLocked(Engine& engine, bool locked);
bool cursorLocked();

// ---- network ------------------------------------------------------------------------
// A platform setting: BB_NETWORK=none|carrier|wifi in the environment (default wifi),
// or setNetworkReachability from code. Nothing in the game goes on line; the setting
// says what a phone would report, so runs "without network" can be tried.
enum class Reachability { None, Carrier, LocalArea };
Reachability networkReachability();
void setNetworkReachability(Reachability r);
// Back to the environment's value (tests).
void resetNetworkReachability();

}  // namespace bb
