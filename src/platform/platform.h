// Start-up of the engine layer: class registration and the modules of a run.
#pragma once
#include <string>

namespace bb {

class Engine;

struct PlatformOptions {
    bool headless = false;   // offscreen drawing (SDL_VIDEODRIVER=offscreen), null audio device
    bool drawing = true;     // false: no window and no GL at all (unit tests of logic)
    int width = 1280;
    int height = 720;
};

// Registers every component class of the engine layer (idempotent). Each module
// has a register function of its own, called from here.
void registerPlatformClasses();

// Adds the modules a run needs (input, physics, drawing, UI, audio) to the engine.
void installPlatformModules(Engine& engine, const PlatformOptions& options);

}  // namespace bb
