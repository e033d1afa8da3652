// The drawing of a frame: the 3D view, then the overlays.
//
// One Renderer per run, made by installPlatformModules after the window module
// (platform/window): it makes an OpenGL ES 3.0 context (libepoxy) on the window, an
// offscreen surface when SDL_VIDEODRIVER=offscreen (headless runs and tests): the
// same drawing either way. A renderer made alone makes its window itself.
//
// A frame (render hook, after every script and module has run):
//   shadow map of the sun → moving opaque shapes → static batches → sky (where
//   nothing opaque is) → transparent shapes (back to front) → lines and particles →
//   overlays by sort order.
// The 3D part may be drawn smaller into an offscreen target and stretched to the
// window (the adaptive render scale); overlays are always drawn at window size.
// Cameras, screen points and input stay in window pixels whatever the scale.
// The UI hands its lists over each frame (submitOverlay, in lateFrame); lists stay
// until the next frame begins, so a screenshot taken between frames shows them.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/draw2d.h"
#include "platform/engine.h"

namespace bb {

class Camera;

struct RendererOptions {
    bool headless = false;       // offscreen surface, no vsync; frames nobody sees may be skipped
    // The window's, when the renderer has to make it (no window module yet).
    int width = 1280;
    int height = 720;
    std::string title = "Bright Bell School";
    bool vsync = true;
    int shadowMapSize = 1024;       // texels per side of the sun's depth map
    // Windowed runs draw the 3D view smaller when frames cannot keep 60 a second
    // (stretched to the window; the HUD stays sharp): a share of each side, between
    // these. Equal values pin it. Headless runs and pictures always draw at 1.
    float minRenderScale = 0.5f;
    float maxRenderScale = 1.0f;
    // Windowed runs: at most this many frames a second; below 0 the environment's
    // BB_MAX_FPS, else the build's (CMake BB_MAX_FPS), else the display's refresh
    // rate; 0 no pacing at all (benchmarks that time raw frames).
    double maxFrameRate = -1;
    // Windowed runs: a frame that would draw what the last one drew is not drawn.
    bool holdStillFrames = true;
    // Behind a panel that dims the view the 3D world is kept as last drawn until the
    // panel closes (0), or drawn again at most once in this many seconds.
    double dimmedWorldSeconds = 0;
};

// What the render hook did with each frame since the start.
struct FrameCounts {
    uint64_t drawn = 0;          // drawn whole and presented
    uint64_t overKeptWorld = 0;  // the overlays redrawn over the 3D view kept from before (a dimmed view)
    uint64_t held = 0;           // nothing changed: nothing drawn, the last picture stays
};

// What one drawn frame cost (the last one drawn).
struct FrameStats {
    int drawCalls = 0;           // every GL draw of the frame, shadow pass included
    int shadowDrawCalls = 0;
    int staticBatches = 0;       // merged static meshes drawn
    int dynamicObjects = 0;      // shapes streamed this frame
    int culled = 0;              // shapes and batches outside the view
    int triangles = 0;
    int overlayCommands = 0;
    double cpuMs = 0;            // our own work before the driver draws (culling,
                                 // sorting, vertex streaming, uniforms)
    double frameMs = 0;          // the whole render hook, GL waits included
    float renderScale = 1;       // of each side of the window, the 3D view was drawn at
};

class Renderer final : public EngineModule, public OverlayTarget {
public:
    Renderer(Engine& engine, RendererOptions options);
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // False when no window or GL context could be made (the reason was logged);
    // the renderer then draws nothing and its factory keeps nothing.
    bool ok() const;

    // ---- EngineModule ----------------------------------------------------------
    const char* moduleName() const override { return "render"; }
    void beginFrame(Engine&) override;
    void render(Engine&) override;
    void sceneLoaded(Engine&, Scene&) override;
    void sceneUnloading(Engine&, Scene&) override;

    // ---- the UI's side -----------------------------------------------------------
    // Copies the list; drawn over the 3D view this frame, lower sort orders first
    // (equal orders in submission order).
    void submitOverlay(const DrawList2D& list, int sortOrder) override;
    // Textures for overlays and for the video player; a null factory when !ok().
    TextureFactory& textures() override;
    void dimWorld() override;
    void coverWindow(Rect r) override;

    // The window's drawable pixels, as this frame draws them.
    Vec2 windowSize() const;

    // ---- frames --------------------------------------------------------------------
    // Draws a fresh frame and writes it as a PNG; false (with a log line) on a fault.
    bool screenshot(const std::string& pngPath);
    // Draws a fresh frame and reads it back: width × height × 4 bytes, top row first.
    bool readFrame(std::vector<uint8_t>& rgba, int& width, int& height);
    // Headless: draw every frame (benchmarks) instead of only the frames looked at.
    void setDrawEveryFrame(bool on);
    // Hold still frames (on in windowed runs by default; off headless): a frame whose
    // digest of what it would draw equals the last drawn one's is not drawn, and
    // behind a dimming panel (dimWorld) the 3D view is kept (see dimmedWorldSeconds)
    // while the overlays change at full rate.
    void setHoldStillFrames(bool on);
    bool holdsStillFrames() const;
    const FrameCounts& frameCounts() const;
    // Windowed runs: the pacing cap in frames a second (0: none; known after the
    // first frame) and the rate the loop ran at over the last second.
    double frameCap() const;
    double measuredFrameRate() const;
    // Waits until the driver has drawn everything asked of it (timing, benchmarks).
    void finish();
    const FrameStats& lastFrame() const;
    // The scale the 3D view is drawn at in the coming frames (see RendererOptions).
    float renderScale() const;
    // Pins the 3D view's scale (0.25 to 1) for every frame, pictures too; 0 gives it
    // back to the adaptive choice. For tests and measurements.
    void forceRenderScale(float scale);
    int drawCalls() const { return lastFrame().drawCalls; }
    uint64_t framesDrawn() const;

    // The renderer of the engine, nullptr when the run has none.
    static Renderer* of(const Engine& engine) { return engine.module<Renderer>(); }

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// Writes rgba (top row first) as a PNG; false on a fault.
bool writePng(const std::string& path, int width, int height, const uint8_t* rgba);

}  // namespace bb
