// The input module: reads the window's events (SDL) into Input each frame.
//
// It drains SDL's event queue in beginFrame, only while SDL's video is initialised
// (the window module sees window events itself through an event watch: quit,
// resize, focus, F11). Keyboard, mouse, finger and game-controller
// events become Input's inject* calls. Another module that wants the raw events
// (the debug inspector) adds a hook; a hook that returns true keeps the event from
// the game. Whoever polls SDL by other means can hand events to handleSdlEvent.
//
// The platform identity comes from the environment variable BB_PLATFORM
// ("desktop", "android", "ios"; default desktop), so the phone branches can be
// played on desktop: BB_PLATFORM=android ./run
#pragma once
#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/draw2d.h"
#include "platform/engine.h"

union SDL_Event;

namespace bb {

class Input;

class InputModule final : public EngineModule {
public:
    explicit InputModule(Engine& engine);
    ~InputModule() override;
    const char* moduleName() const override { return "input"; }

    void beginFrame(Engine&) override;
    // On phone identities, draws the shown zones of the active control sets over the
    // view (translucent discs; a pressed one brighter, the joystick's knob where the
    // finger is), through the 2D drawing interface (OverlayTarget).
    void lateFrame(Engine&) override;
    // Translates one SDL event into input (keys, mouse, fingers, controllers).
    void handleSdlEvent(const SDL_Event& e);
    using Hook = std::function<bool(const SDL_Event&)>;
    void addEventHook(Hook h) { hooks_.push_back(std::move(h)); }

    // "desktop", "android", "ios" (any case); false for anything else.
    static bool parsePlatform(const char* text, int& out);

private:
    void openController(int deviceIndex);
    int fingerFor(long long sdlFinger, bool began);

    Engine& engine_;
    std::vector<Hook> hooks_;
    std::unordered_map<long long, int> fingers_;  // SDL finger ids to small ids
    std::vector<void*> controllers_;              // SDL_GameController*
    bool controllerSystem_ = false;
    DrawList2D overlay_;
};

}  // namespace bb
