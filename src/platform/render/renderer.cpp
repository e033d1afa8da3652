#include "platform/render/renderer.h"

#include <SDL2/SDL.h>  // Required for: the window, its GL context and its events
#include <glm/gtc/packing.hpp>  // Required for: packed normals and half-float texture coordinates

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <thread>
#include <typeinfo>

#include "platform/input.h"
#include "platform/log.h"
#include "platform/trace.h"
#include "platform/render/camera.h"
#include "platform/render/gl_program.h"
#include "platform/render/light.h"
#include "platform/render/line_renderer.h"
#include "platform/render/frame_pacer.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/particles/particle_system.h"
#include "platform/render/render_scale.h"
#include "platform/render/render_settings.h"
#include "platform/render/terrain.h"
#include "platform/window/window.h"

namespace bb {

namespace {

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }
double secondsNow() { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); }

// A running digest of what a frame would draw: equal digests, equal pictures (a
// change that slips through costs one stale frame, never a wrong game).
struct Digest {
    uint64_t h = 0x6A09E667F3BCC908ull;
    void word(uint64_t w) {
        h ^= w + 0x9E3779B97F4A7C15ull;
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    }
    void bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (; n >= 8; p += 8, n -= 8) {
            uint64_t w;
            std::memcpy(&w, p, 8);
            word(w);
        }
        uint64_t tail = n;
        for (size_t i = 0; i < n; ++i) tail = tail << 8 | p[i];
        word(tail);
    }
    template <class T>
    void pod(const T& v) {
        bytes(&v, sizeof v);
    }
    void ptr(const void* p) { word(reinterpret_cast<uintptr_t>(p)); }
};

// The cap of a windowed run: BB_MAX_FPS in the environment, else the build's, else
// the display's refresh. 0 turns pacing off.
#ifndef BB_MAX_FPS
#define BB_MAX_FPS -1
#endif
double frameCapFromSettings(double displayHz) {
    if (const char* v = std::getenv("BB_MAX_FPS"); v && *v) {
        char* end = nullptr;
        double hz = std::strtod(v, &end);
        if (end && *end == 0 && hz >= 0 && hz <= 1000) return hz;
        logf("BB_MAX_FPS: \"{}\" is not a number of frames a second from 0 to 1000; the display's rate is kept", v);
    }
    if (BB_MAX_FPS >= 0) return BB_MAX_FPS;
    return displayHz;
}

// Tells textures which renderer instance uploaded them (tests make several in turn).
uint64_t gRendererSerial = 0;

constexpr float kStaticCell = 32.0f;  // static batches are split into cells this wide
constexpr float kStaticPart = 4.0f;   // and drawn in parts this wide, each culled alone

// The sky dome: rings of equal height of the gradient, drawn per vertex and
// interpolated. Above the horizon the rings sit at heights (k / 12)^3 of the view
// direction: linear interpolation between them stays within half an 8-bit step of the
// exact gradient, which rises steeply just above the horizon. Below it the haze is
// linear down to a quarter and flat beyond. Wide bands are split further, so that the
// flat triangles stay close to the sphere.
constexpr int kSkySegments = 48;   // around the camera
constexpr int kSkyUpperBands = 12;
constexpr float kSkyBandDegrees = 10;

// ---- view volumes -------------------------------------------------------------

struct Frustum {
    Vec4 planes[6];
    static Frustum of(const Mat4& vp) {
        Frustum f;
        Mat4 m = glm::transpose(vp);
        f.planes[0] = m[3] + m[0];
        f.planes[1] = m[3] - m[0];
        f.planes[2] = m[3] + m[1];
        f.planes[3] = m[3] - m[1];
        f.planes[4] = m[3] + m[2];
        f.planes[5] = m[3] - m[2];
        return f;
    }
    bool intersects(const Bounds& b) const {
        for (const Vec4& p : planes) {
            Vec3 n(p);
            Vec3 far{n.x >= 0 ? b.max.x : b.min.x, n.y >= 0 ? b.max.y : b.min.y, n.z >= 0 ? b.max.z : b.min.z};
            if (glm::dot(n, far) + p.w < 0) return false;
        }
        return true;
    }
};

// ---- what is drawn ------------------------------------------------------------

// Shapes sharing all of this are drawn with one call.
struct GroupKey {
    const Shader* shader = nullptr;
    Texture* texture = nullptr;
    bool receiveShadows = true;
    bool castShadows = true;
    bool operator==(const GroupKey&) const = default;
    bool operator<(const GroupKey& o) const {
        if (shader != o.shader) return shader < o.shader;
        if (texture != o.texture) return texture < o.texture;
        if (receiveShadows != o.receiveShadows) return receiveShadows < o.receiveShadows;
        return castShadows < o.castShadows;
    }
};

struct Group {
    GroupKey key;
    uint32_t first = 0;  // index offset
    uint32_t count = 0;
};

struct StaticBatch {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    GLenum indexType = GL_UNSIGNED_INT;  // 16 bits where the batch has few enough vertices
    Bounds bounds;
    GroupKey key;
    std::shared_ptr<Texture> texture;  // keeps key.texture alive as long as the batch
    // Index ranges in drawing order, each culled by its own bounds: of a batch seen in
    // part the driver gets only the vertices of the parts in view.
    struct Part {
        GLsizei first = 0, count = 0;
        Bounds bounds;
    };
    std::vector<Part> parts;
    // Calls draw(first, count) for each run of neighbouring parts that meet f.
    template <class Draw>
    void drawParts(const Frustum& f, Draw&& draw) const {
        size_t i = 0;
        while (i < parts.size()) {
            if (!f.intersects(parts[i].bounds)) {
                ++i;
                continue;
            }
            GLsizei first = parts[i].first, count = 0;
            while (i < parts.size() && f.intersects(parts[i].bounds)) count += parts[i++].count;
            draw(first, count);
        }
    }
};

void drawIndexed(const StaticBatch& b, GLsizei first, GLsizei count) {
    size_t size = b.indexType == GL_UNSIGNED_SHORT ? sizeof(uint16_t) : sizeof(uint32_t);
    glDrawElements(GL_TRIANGLES, count, b.indexType, reinterpret_cast<void*>(static_cast<uintptr_t>(first) * size));
}

struct Item {
    const MeshData* mesh;
    Mat4 toWorld;
    Color tint;
    GroupKey key;
    float distance;
    bool inView;    // else it only shadows what is in view
    Bounds bounds;  // in the world
};

struct SkyColours {
    Vec3 top, horizon;
};

// What one camera's view is drawn with, worked out once by prepare for drawView.
struct View {
    Camera* cam;
    Mat4 viewProj;
    Vec3 camPos;
    Frustum frustum;
};

// The frame's light, the same for every view.
struct Lighting {
    Light* sun = nullptr;
    RenderSettings* settings = nullptr;  // none: the defaults
    bool shadows = false;
    Mat4 shadowMatrix{1.0f};
};

Vec3 rgb(Color c) { return {c.r, c.g, c.b}; }

uint8_t mulByte(uint8_t v, float f) {
    float r = v * f + 0.5f;
    return static_cast<uint8_t>(r < 0 ? 0 : (r > 255 ? 255 : r));
}

// What the driver keeps of a vertex of a shape, a line or a particle: 24 bytes where a
// MeshVertex takes 36. A normal in 10 bits a component turns the light by under a tenth
// of a degree; texture coordinates as half floats resolve 1/2048 of a texture.
struct GpuVertex {
    Vec3 position;
    uint32_t normal = 0;  // x, y, z as 10-bit signed fractions from the low bits
    uint32_t uv = 0;      // two half floats, u in the low half
    uint8_t r = 255, g = 255, b = 255, a = 255;
};
static_assert(sizeof(GpuVertex) == 24);

uint32_t packNormal(Vec3 n) { return glm::packSnorm3x10_1x2(Vec4(n, 0)); }
uint32_t packUv(Vec2 uv) { return glm::packHalf2x16(uv); }

GpuVertex gpuVertex(const MeshVertex& v) {
    GpuVertex o;
    o.position = v.position;
    o.normal = packNormal(v.normal);
    o.uv = packUv(v.uv);
    o.r = v.r, o.g = v.g, o.b = v.b, o.a = v.a;
    return o;
}

// Vertex streams: one layout (GpuVertex) for shapes, lines and particles.
void setMeshAttributes() {
    const GLsizei stride = sizeof(GpuVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_INT_2_10_10_10_REV, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_HALF_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, r)));
}

// A square depth texture and a framebuffer that draws into it. fbo stays 0 when the
// driver cannot draw to such a texture.
// A texture to draw into, bound, nothing in it yet, clamped at its edges.
GLuint makeTargetTexture(GLint internalFormat, int w, int h, GLenum format, GLenum type, GLint filter) {
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, w, h, 0, format, type, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return tex;
}

void makeDepthTarget(int size, GLint filter, GLuint& tex, GLuint& fbo) {
    tex = makeTargetTexture(GL_DEPTH_COMPONENT16, size, size, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, filter);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, tex, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glDeleteFramebuffers(1, &fbo);
        fbo = 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace

// =============================================================================
struct Renderer::Impl {
    Impl(Engine& e, RendererOptions o) : engine(e), opt(std::move(o)), serial(++gRendererSerial), scaler(scaleSettings(opt)) {}

    static RenderScaleController::Settings scaleSettings(const RendererOptions& o) {
        RenderScaleController::Settings s;
        s.maxScale = std::clamp(o.maxRenderScale, 0.25f, 1.0f);
        s.minScale = std::clamp(o.minRenderScale, 0.25f, s.maxScale);
        return s;
    }

    Engine& engine;
    RendererOptions opt;
    uint64_t serial;

    // the window's (it outlives the context: see close)
    Window* win = nullptr;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool ok = false;
    int width = 0, height = 0;

    // GL objects
    NullTextureFactory nullTextures;
    gl::GlTextureFactory glTextures;
    struct MeshUniforms {
        GLint viewProj, shadowMatrix, cameraPos, normalOffset, tex, shadowMap, lit, fogOn, sunDir, sunColor, ambSky,
            ambGround, fogColor, fogRange, shadowStrength, shadowTexel;
    };
    // Builds of the shape program, one for each way a group is drawn, made the first
    // time a group needs it. A software rasteriser runs both sides of a branch on a
    // uniform, so the texture and the four shadow lookups are left out where they
    // change nothing, rather than skipped per pixel. Opaque shapes never discard (so
    // the depth test can run before shading), blended ones drop fully clear pixels.
    struct MeshProgram {
        gl::Program program;
        MeshUniforms u{};
        bool tried = false;
        uint64_t viewSerial = 0;  // the view whose uniforms it holds
    };
    static constexpr unsigned kBlended = 1, kTextured = 2, kShadowed = 4;
    MeshProgram meshPrograms[8];
    MeshProgram* mesh = nullptr;  // the one in use
    // What every shape program of the view being drawn is given.
    struct ViewUniforms {
        Mat4 viewProj{1.0f}, shadowMatrix{1.0f};
        Vec3 cameraPos{0}, sunDir{0, 1, 0}, sunColour{0}, ambSky{0}, ambGround{0}, fogColour{0};
        float normalOffset = 0, shadowStrength = 0;
        Vec2 fogRange{0, 1};
    } viewUniforms;
    uint64_t viewSerial = 0;
    MeshProgram* meshProgram(unsigned variant);
    gl::Program depthProgram, skyProgram, overlayProgram, overlayPlainProgram;
    GLint depthViewProj = -1, skyDome = -1, skyViewProj = -1, skyInvViewProj = -1, skyCameraPos = -1, skyTop = -1, skyHorizon = -1;
    GLint overlayScreen = -1, overlayTex = -1, overlayPlainScreen = -1;
    GLuint whiteTex = 0, shadowTex = 0, shadowFbo = 0;
    // The static casters' depth, kept while the shadow box and the batches stay the same.
    GLuint staticShadowTex = 0, staticShadowFbo = 0;
    Mat4 cachedShadowMatrix{0.0f};     // the box it was drawn for (the matrix says it all)
    uint64_t cachedShadowStamp = ~0ull;  // and the batches it was drawn from
    GLuint streamVao = 0, streamVbo = 0, streamIbo = 0;
    GLuint overlayVao = 0, overlayVbo = 0, overlayIbo = 0;
    GLuint skyVao = 0, skyVbo = 0, skyIbo = 0;
    GLsizei skyDomeIndices = 0;   // then six for the screen's quad
    int shadowSize = 2048;

    // static batches
    std::vector<StaticBatch> batches;
    uint64_t batchStamp = 0;
    bool batchesDirty = true;
    size_t batchedRenderers = 0;

    // per-frame streams (kept to reuse their memory)
    std::vector<Item> items;
    struct Effect {  // one of the two, in scene order
        LineRenderer* line = nullptr;
        ParticleSystem* particles = nullptr;
    };
    std::vector<Effect> effects;
    std::vector<GpuVertex> streamV;
    std::vector<uint32_t> streamI;
    std::vector<Group> groups;           // opaque in view, opaque shadowing only, transparent, effects
    size_t viewGroupEnd = 0;
    size_t opaqueGroupEnd = 0;
    size_t effectGroupStart = 0;
    std::vector<MeshRenderer*> staticSeen;
    std::vector<std::pair<float, const StaticBatch*>> staticOrder;

    // overlays
    struct Overlay {
        int sort = 0;
        DrawList2D list;
    };
    std::vector<Overlay> overlays;
    size_t overlayCount = 0;

    FrameStats stats;
    uint64_t framesDrawn = 0;
    bool drawEveryFrame = false;

    // Still screens and pacing (windowed runs; see render() and docs/render.md).
    FramePacer pacer;
    double frameCap = 0;
    int displayHz = 0;
    uint64_t refreshChecked = ~0ull;  // the window's change count the rate was read at
    bool holdStill = false;
    FrameCounts counts;
    bool haveDigests = false;
    uint64_t worldSeen = 0, overlaySeen = 0, windowSeen = 0;
    bool pictureSinceDraw = false;
    bool dimmed = false;           // this frame's overlays dim the view
    Rect covered;                  // and paint this window rectangle opaquely (none: empty)
    bool worldKept = false;        // the scene target holds the last 3D view drawn
    double worldDrawnAt = 0;       // unscaled game time
    bool lastWasDraw = false;
    double sleptSinceDraw = 0;     // held back on purpose since the last drawn frame
    double nextCountTrace = 0;
    uint64_t worldDigest();
    uint64_t overlayDigest() const;
    enum class FrameKind { Draw, OverKeptWorld, Hold };
    FrameKind decide();
    void drawOverKeptWorld();
    void pace(double swapSeconds);

    // The adaptive render scale: the 3D view is drawn into this target, smaller than
    // the window, and stretched onto it. Made only while the scale is below 1, at the
    // scaled size; freed when it is back at 1.
    RenderScaleController scaler;
    float forcedScale = 0;        // > 0: pinned (tests)
    Clock::time_point lastRender{};
    bool rendered = false;
    GLuint sceneFbo = 0, sceneColour = 0, sceneDepth = 0;
    int sceneWidth = 0, sceneHeight = 0;
    bool sceneTargetFailed = false;
    GLuint viewFbo = 0;           // where this frame's 3D view goes
    // Set when a frame's drawing has been handed to the driver; the next frame waits for
    // it once its own draws are handed over, so two frames at most are in the driver's
    // hands. A software driver draws on its own threads after the call returns, and
    // where presenting waits for nothing (an offscreen surface) frames would otherwise
    // pile up in its queue, each holding its own copy of the scene; waiting any earlier
    // leaves this thread idle while the drawing threads finish the frame before.
    GLsync frameDone = nullptr;
    void waitForLastFrame();
    void markFrameDone();
    Vec2 viewScale{1, 1};         // target pixels per window pixel

    // ---- set-up --------------------------------------------------------------
    bool open();
    bool makeGlObjects();
    void close();
    void refreshSize();

    // ---- frame ---------------------------------------------------------------
    // picture: a screenshot or read-back, drawn at scale 1 unless the scale is pinned.
    // keepWorld: the 3D view goes through the scene target even at full size, and
    // stays there for drawOverKeptWorld.
    void drawFrame(bool picture = false, bool keepWorld = false);
    float scaleInUse(bool picture) const;
    bool makeSceneTarget(int w, int h);
    void freeSceneTarget();
    void drawKeptView();
    void feedFrameTime();
    // Collects, culls, sorts and streams what cam sees (and what shadows it), walking
    // the objects once.
    View prepare(Camera& cam, const Lighting& light, bool primary, double& cpuMs);
    // Draws the prepared streams and the static batches into the view's viewport.
    void drawView(const View& view, const Lighting& light, double& cpuMs);
    void rebuildStaticBatches();
    bool staticBatchesStale();
    std::vector<Camera*> frameCameras;
    void findCamerasAndLight(std::vector<Camera*>& cams, Lighting& light);
    void collect(Camera& cam, const Frustum& view, const Frustum* shadowBox, const Vec3& camPos);
    void dropUnseenShadows(const Camera& cam, const Frustum& view, const Vec3& sunTravel);
    void buildStreams(Camera& cam, const Vec3& camPos);
    void appendItem(const Item& it);
    void appendLines(LineRenderer& line, const Vec3& camPos);
    void appendParticles(ParticleSystem& ps, const Camera& cam);
    void uploadStream();
    GLuint textureFor(Texture* t);
    void bindGroupState(const GroupKey& key, bool shadowsOn, bool fogOn);
    void drawOverlays();
    Mat4 shadowViewProj(const Camera& cam, const Light& sun) const;
    void drawShadowMap(const Mat4& shadowMatrix);
    void drawStaticCasters(const Mat4& shadowMatrix);
    SkyColours skyColours(RenderSettings* rs);

    bool screenshot(const std::string& path);
    bool readFrame(std::vector<uint8_t>& rgba, int& w, int& h);
};

// ---- window and context ---------------------------------------------------------

bool Renderer::Impl::open() {
    win = Window::of(engine);
    // A renderer made alone (tests, benchmarks) brings its own window.
    if (!win) win = engine.addModule(std::make_unique<Window>(engine, WindowOptions{opt.headless, opt.width, opt.height, opt.title}));
    if (!win->ok()) return false;
    window = win->sdlWindow();
    // The context goes before the window does, whichever module is removed first.
    win->setBeforeClose([this] { close(); });
    context = SDL_GL_CreateContext(window);
    if (!context) {
        logf("render: no OpenGL ES 3.0 context: {}", SDL_GetError());
        return false;
    }
    SDL_GL_MakeCurrent(window, context);
    if (epoxy_gl_version() < 30) {
        logf("render: OpenGL ES 3.0 is needed, the driver offers {}.{}", epoxy_gl_version() / 10, epoxy_gl_version() % 10);
        return false;
    }
    SDL_GL_SetSwapInterval(opt.vsync && !opt.headless ? 1 : 0);
    refreshSize();
    if (!makeGlObjects()) return false;
    logf("render: {} ({}), {}x{}{}", reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
         reinterpret_cast<const char*>(glGetString(GL_VERSION)), width, height, opt.headless ? ", offscreen" : "");
    return true;
}

bool Renderer::Impl::makeGlObjects() {
    // The shape program as most of a level draws it (lit, shadowed): the others are
    // built the first time something needs them.
    if ((!meshProgram(kShadowed) && !meshProgram(0)) || !depthProgram.build("depth", gl::kDepthVertex, gl::kDepthFragment) ||
        !skyProgram.build("sky", gl::kSkyVertex, gl::kSkyFragment) ||
        !overlayProgram.build("overlay", gl::kOverlayVertex, gl::kOverlayFragment, "#define TEXTURED 1\n") ||
        !overlayPlainProgram.build("plain overlay", gl::kOverlayVertex, gl::kOverlayFragment))
        return false;
    depthViewProj = depthProgram.uniform("uViewProj");
    skyDome = skyProgram.uniform("uDome");
    skyViewProj = skyProgram.uniform("uViewProj");
    skyInvViewProj = skyProgram.uniform("uInvViewProj");
    skyCameraPos = skyProgram.uniform("uCameraPos");
    skyTop = skyProgram.uniform("uTop");
    skyHorizon = skyProgram.uniform("uHorizon");
    overlayScreen = overlayProgram.uniform("uScreen");
    overlayTex = overlayProgram.uniform("uTex");
    overlayPlainScreen = overlayPlainProgram.uniform("uScreen");

    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTex);
    glBindTexture(GL_TEXTURE_2D, whiteTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // The sun's depth map, compared in hardware with bilinear filtering (soft edges).
    // Sixteen bits resolve under 2 mm over the box of the usual 40 m shadow distance (1 cm at
    // the longest) and take half the memory of 24.
    shadowSize = std::clamp(opt.shadowMapSize, 256, 4096);
    makeDepthTarget(shadowSize, GL_LINEAR, shadowTex, shadowFbo);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    if (!shadowFbo) logf("render: the shadow map cannot be drawn to; shadows are off");
    // Without it the static casters are drawn every frame.
    makeDepthTarget(shadowSize, GL_NEAREST, staticShadowTex, staticShadowFbo);

    glGenVertexArrays(1, &streamVao);
    glBindVertexArray(streamVao);
    glGenBuffers(1, &streamVbo);
    glGenBuffers(1, &streamIbo);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, streamIbo);
    setMeshAttributes();

    glGenVertexArrays(1, &overlayVao);
    glBindVertexArray(overlayVao);
    glGenBuffers(1, &overlayVbo);
    glGenBuffers(1, &overlayIbo);
    glBindBuffer(GL_ARRAY_BUFFER, overlayVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, overlayIbo);
    const GLsizei s2 = sizeof(Vertex2D);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, s2, reinterpret_cast<void*>(offsetof(Vertex2D, x)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, s2, reinterpret_cast<void*>(offsetof(Vertex2D, u)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, s2, reinterpret_cast<void*>(offsetof(Vertex2D, r)));

    // The sky: the dome's rings from the bottom up, then the screen's corners.
    std::vector<float> heights = {-1.0f, -0.25f, 0.0f};
    for (int k = 1; k <= kSkyUpperBands; ++k) heights.push_back(std::pow(float(k) / kSkyUpperBands, 3.0f));
    // No band wider than kSkyBandDegrees, or its flat triangles would sag inside the dome.
    for (size_t i = 0; i + 1 < heights.size(); ++i) {
        float a = std::asin(heights[i]), b = std::asin(heights[i + 1]);
        int pieces = static_cast<int>(std::ceil((b - a) / (kSkyBandDegrees * kDeg2Rad) - 1e-4f));
        for (int k = 1; k < pieces; ++k) heights.insert(heights.begin() + static_cast<std::ptrdiff_t>(i + k), std::sin(a + (b - a) * float(k) / pieces));
        i += static_cast<size_t>(std::max(pieces - 1, 0));
    }
    std::vector<float> grid;
    for (float y : heights) {
        float r = std::sqrt(std::max(0.0f, 1 - y * y));
        for (int i = 0; i < kSkySegments; ++i) {
            float a = float(i) / kSkySegments * 360.0f * kDeg2Rad;
            grid.insert(grid.end(), {r * std::cos(a), y, r * std::sin(a)});
        }
    }
    std::vector<uint16_t> cells;
    for (size_t ring = 0; ring + 1 < heights.size(); ++ring)
        for (int i = 0; i < kSkySegments; ++i) {
            auto at = [](size_t rr, int ii) { return static_cast<uint16_t>(rr * kSkySegments + ii % kSkySegments); };
            cells.insert(cells.end(), {at(ring, i), at(ring, i + 1), at(ring + 1, i + 1), at(ring, i), at(ring + 1, i + 1),
                                       at(ring + 1, i)});
        }
    skyDomeIndices = static_cast<GLsizei>(cells.size());
    auto corner = static_cast<uint16_t>(grid.size() / 3);
    grid.insert(grid.end(), {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0});
    cells.insert(cells.end(), {corner, uint16_t(corner + 1), uint16_t(corner + 2), corner, uint16_t(corner + 2),
                               uint16_t(corner + 3)});
    glGenVertexArrays(1, &skyVao);
    glBindVertexArray(skyVao);
    glGenBuffers(1, &skyVbo);
    glGenBuffers(1, &skyIbo);
    glBindBuffer(GL_ARRAY_BUFFER, skyVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(grid.size() * sizeof(float)), grid.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, skyIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(cells.size() * sizeof(uint16_t)), cells.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
    glBindVertexArray(0);
    if (GLenum err = glGetError(); err != GL_NO_ERROR) logf("render: GL error {:#x} while setting up", err);
    return true;  // a failed piece turns itself off (shadows) rather than the whole view
}

Renderer::Impl::MeshProgram* Renderer::Impl::meshProgram(unsigned variant) {
    MeshProgram& mp = meshPrograms[variant & 7];
    if (!mp.tried) {
        mp.tried = true;
        std::string defines;
        if (variant & kBlended) defines += "#define BLENDED 1\n";
        if (variant & kTextured) defines += "#define TEXTURED 1\n";
        if (variant & kShadowed) defines += "#define SHADOWED 1\n";
        std::string name = fmt::format("mesh {}", variant);
        if (mp.program.build(name.c_str(), gl::kMeshVertex, gl::kMeshFragment, defines.c_str())) {
            const gl::Program& p = mp.program;
            mp.u = {p.uniform("uViewProj"), p.uniform("uShadowMatrix"), p.uniform("uCameraPos"),
                    p.uniform("uShadowNormalOffset"), p.uniform("uTex"), p.uniform("uShadowMap"), p.uniform("uLit"),
                    p.uniform("uFogOn"), p.uniform("uSunDir"), p.uniform("uSunColor"), p.uniform("uAmbientSky"),
                    p.uniform("uAmbientGround"), p.uniform("uFogColor"), p.uniform("uFogRange"),
                    p.uniform("uShadowStrength"), p.uniform("uShadowTexel")};
        }
    }
    return mp.program.id() ? &mp : nullptr;
}

void Renderer::Impl::close() {
    if (win) win->setBeforeClose(nullptr);
    if (context) {
        SDL_GL_MakeCurrent(window, context);
        if (frameDone) glDeleteSync(frameDone);
        frameDone = nullptr;
        for (StaticBatch& b : batches) {
            glDeleteVertexArrays(1, &b.vao);
            glDeleteBuffers(1, &b.vbo);
            glDeleteBuffers(1, &b.ibo);
        }
        batches.clear();
        glTextures.destroyAll();
        for (MeshProgram& mp : meshPrograms) {
            mp.program.destroy();
            mp = MeshProgram{};
        }
        mesh = nullptr;
        depthProgram.destroy();
        skyProgram.destroy();
        overlayProgram.destroy();
        overlayPlainProgram.destroy();
        GLuint tex[3] = {whiteTex, shadowTex, staticShadowTex};
        glDeleteTextures(3, tex);
        if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
        if (staticShadowFbo) glDeleteFramebuffers(1, &staticShadowFbo);
        freeSceneTarget();
        GLuint vaos[3] = {streamVao, overlayVao, skyVao};
        glDeleteVertexArrays(3, vaos);
        GLuint bufs[6] = {streamVbo, streamIbo, overlayVbo, overlayIbo, skyVbo, skyIbo};
        glDeleteBuffers(6, bufs);
        SDL_GL_DeleteContext(context);
        context = nullptr;
    }
    window = nullptr;
    win = nullptr;
    ok = false;
}

void Renderer::Impl::refreshSize() {
    Vec2 s = win->size();
    width = std::max(static_cast<int>(s.x), 1);
    height = std::max(static_cast<int>(s.y), 1);
}

// ---- static batches ----------------------------------------------------------------

bool Renderer::Impl::staticBatchesStale() {
    if (batchesDirty) return true;
    // A static renderer shown, hidden, added or removed since the batches were made.
    size_t seen = 0;
    for (MeshRenderer* mr : staticSeen) {
        if (mr->batchStamp != batchStamp) return true;
        ++seen;
    }
    return seen != batchedRenderers;
}

void Renderer::Impl::rebuildStaticBatches() {
    for (StaticBatch& b : batches) {
        glDeleteVertexArrays(1, &b.vao);
        glDeleteBuffers(1, &b.vbo);
        glDeleteBuffers(1, &b.ibo);
    }
    batches.clear();
    ++batchStamp;
    batchedRenderers = 0;
    // Each batch's vertices are merged, handed to the driver and let go before the next
    // is merged, so that building them never holds more than one batch twice over.
    // Within a batch, small things by the part of the cell they stand in, then big ones
    // (wider than a part) the same way, so that big shapes still come after the small.
    struct Part {
        bool big;
        int px, pz;
        std::vector<MeshRenderer*> renderers;  // in drawing order
    };
    struct Bucket {
        GroupKey key;
        int cx, cz;
        std::shared_ptr<Texture> texture;
        std::vector<Part> parts;
        size_t vertices = 0, indices = 0;
    };
    std::vector<Bucket> buckets;
    // Small things first, big ones (walls, floors, the ground) last: within a batch the
    // triangles are drawn in this order, and what is drawn first hides the rest from
    // the shading (the depth test runs before it). Indoors the big shapes are mostly
    // behind the small ones.
    std::vector<std::pair<float, MeshRenderer*>> bySize;
    bySize.reserve(staticSeen.size());
    for (MeshRenderer* mr : staticSeen) bySize.push_back({glm::length(mr->mesh().bounds.transformed(mr->meshToWorld()).extents()), mr});
    std::stable_sort(bySize.begin(), bySize.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [size, mr] : bySize) {
        mr->batchStamp = batchStamp;
        ++batchedRenderers;
        const Shader& sh = mr->resolvedShader();
        GroupKey key{&sh, mr->texture.get(), mr->receiveShadows, mr->castsShadows()};
        const MeshData& src = mr->mesh();
        Bounds wb = src.bounds.transformed(mr->meshToWorld());
        Vec3 c = wb.center();
        int cx = static_cast<int>(std::floor(c.x / kStaticCell)), cz = static_cast<int>(std::floor(c.z / kStaticCell));
        auto it = std::find_if(buckets.begin(), buckets.end(),
                               [&](const Bucket& b) { return b.key == key && b.cx == cx && b.cz == cz; });
        if (it == buckets.end()) {
            buckets.push_back({key, cx, cz, mr->texture.ptr, {}});
            it = buckets.end() - 1;
        }
        bool big = std::max(wb.max.x - wb.min.x, wb.max.z - wb.min.z) > kStaticPart;
        int px = static_cast<int>(std::floor(c.x / kStaticPart)), pz = static_cast<int>(std::floor(c.z / kStaticPart));
        auto part = std::find_if(it->parts.begin(), it->parts.end(),
                                 [&](const Part& q) { return q.big == big && q.px == px && q.pz == pz; });
        if (part == it->parts.end()) {
            it->parts.push_back({big, px, pz, {}});
            part = it->parts.end() - 1;
        }
        part->renderers.push_back(mr);
        it->vertices += src.vertices.size();
        it->indices += src.indices.size();
    }
    std::vector<GpuVertex> packed;
    std::vector<uint16_t> shortIndices;
    for (Bucket& b : buckets) {
        MeshData mesh;
        mesh.vertices.reserve(b.vertices);
        mesh.indices.reserve(b.indices);
        StaticBatch sb;
        std::stable_partition(b.parts.begin(), b.parts.end(), [](const Part& q) { return !q.big; });
        for (const Part& part : b.parts) {
            StaticBatch::Part range;
            range.first = static_cast<GLsizei>(mesh.indices.size());
            range.bounds.min = Vec3(std::numeric_limits<float>::max());
            range.bounds.max = Vec3(std::numeric_limits<float>::lowest());
            for (MeshRenderer* mr : part.renderers) {
                size_t first = mesh.vertices.size();
                mesh.append(mr->mesh(), mr->meshToWorld());
                Color t = mr->color;
                for (size_t i = first; i < mesh.vertices.size(); ++i) {
                    MeshVertex& v = mesh.vertices[i];
                    v.r = mulByte(v.r, t.r);
                    v.g = mulByte(v.g, t.g);
                    v.b = mulByte(v.b, t.b);
                    range.bounds.min = glm::min(range.bounds.min, v.position);
                    range.bounds.max = glm::max(range.bounds.max, v.position);
                }
            }
            range.count = static_cast<GLsizei>(mesh.indices.size()) - range.first;
            if (range.count > 0) sb.parts.push_back(range);
        }
        sb.key = b.key;
        sb.texture = b.texture;
        sb.bounds = mesh.bounds;
        sb.count = static_cast<GLsizei>(mesh.indices.size());
        glGenVertexArrays(1, &sb.vao);
        glBindVertexArray(sb.vao);
        glGenBuffers(1, &sb.vbo);
        glGenBuffers(1, &sb.ibo);
        packed.resize(mesh.vertices.size());
        for (size_t i = 0; i < packed.size(); ++i) packed[i] = gpuVertex(mesh.vertices[i]);
        glBindBuffer(GL_ARRAY_BUFFER, sb.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(packed.size() * sizeof(GpuVertex)), packed.data(),
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, sb.ibo);
        if (packed.size() <= 0x10000) {
            shortIndices.assign(mesh.indices.begin(), mesh.indices.end());
            sb.indexType = GL_UNSIGNED_SHORT;
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(shortIndices.size() * sizeof(uint16_t)),
                         shortIndices.data(), GL_STATIC_DRAW);
        } else {
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                         mesh.indices.data(), GL_STATIC_DRAW);
        }
        setMeshAttributes();
        batches.push_back(sb);
    }
    glBindVertexArray(0);
    batchesDirty = false;
}

// ---- collecting and streaming -------------------------------------------------------

void Renderer::Impl::collect(Camera& cam, const Frustum& view, const Frustum* shadowBox, const Vec3& camPos) {
    items.clear();
    effects.clear();
    staticSeen.clear();
    int mask = cam.cullingMask;
    int culled = 0;
    // Off screen but maybe shadowing what is on screen: kept for the shadow map only.
    auto shadows = [&](const Bounds& b, bool casts) { return casts && shadowBox && shadowBox->intersects(b); };
    engine.forEachLoadedObject([&](GameObject* g) {
        if (mask != -1 && !(mask & (1 << (g->layer() & 31)))) return;
        for (const auto& cp : g->components()) {
            Component* c = cp.get();
            if (!c->isActiveAndEnabled()) continue;
            const std::type_info& type = typeid(*c);  // (every drawn class is final)
            if (type == typeid(MeshRenderer)) {
                auto* mr = static_cast<MeshRenderer*>(c);
                const Shader& sh = mr->resolvedShader();
                if (sh.sky) continue;
                Color tint = mr->color;
                tint.a *= clamp01(mr->opacity);
                if (tint.a <= 0.002f) continue;
                bool transparent = mr->transparent();
                if (mr->isStatic && !transparent) {
                    staticSeen.push_back(mr);
                    continue;
                }
                Mat4 m = mr->meshToWorld();
                const MeshData& mesh = mr->mesh();
                Bounds wb = mesh.bounds.transformed(m);
                // Tiny parts (eyes, buttons) leave no shadow worth its cost.
                bool casts = mr->castsShadows() && !transparent && glm::length(wb.extents()) > 0.06f;
                bool inView = view.intersects(wb);
                if (!inView && !shadows(wb, casts)) {
                    ++culled;
                    continue;
                }
                GroupKey key{&sh, mr->texture.get(), mr->receiveShadows, casts};
                items.push_back({&mesh, m, tint, key, glm::length(wb.center() - camPos), inView, wb});
            } else if (type == typeid(Terrain)) {
                auto* t = static_cast<Terrain*>(c);
                Mat4 m = t->transform().localToWorld();
                const MeshData& mesh = t->mesh();
                Bounds wb = mesh.bounds.transformed(m);
                bool inView = view.intersects(wb);
                if (!inView && !shadows(wb, t->castShadows)) {
                    ++culled;
                    continue;
                }
                GroupKey key{&Shader::standard(), nullptr, true, t->castShadows};
                items.push_back({&mesh, m, Color{}, key, glm::length(wb.center() - camPos), inView, wb});
            } else if (type == typeid(LineRenderer)) {
                effects.push_back({static_cast<LineRenderer*>(c), nullptr});
            } else if (type == typeid(ParticleSystem)) {
                auto* ps = static_cast<ParticleSystem*>(c);
                if (!ps->particles().empty()) effects.push_back({nullptr, ps});
            }
        }
    });
    stats.culled += culled;
}

// A shape out of view shadows only what lies along the sunlight from it, and nothing seen
// lies lower than the lowest thing in view: when the box its bounds sweep along the light
// down to that height misses the view, its shadow falls where nobody sees it.
void Renderer::Impl::dropUnseenShadows(const Camera& cam, const Frustum& view, const Vec3& sunTravel) {
    if (sunTravel.y > -0.05f) return;  // a low sun: the sweep reaches too far to tell
    // A camera drawn over this one (an inset) sees through the same shadow map.
    for (Camera* c : frameCameras)
        if (c != &cam && c->depth > cam.depth) return;
    float floor = std::numeric_limits<float>::max();
    for (const Item& it : items)
        if (it.inView) floor = std::min(floor, it.bounds.min.y);
    for (const StaticBatch& b : batches)
        if (view.intersects(b.bounds)) floor = std::min(floor, b.bounds.min.y);
    auto unseen = [&](const Item& it) {
        if (it.inView) return false;
        float reach = (it.bounds.max.y - floor) / -sunTravel.y;
        if (reach <= 0) return true;  // all that is seen stands higher
        Bounds swept = it.bounds;
        swept.encapsulate({it.bounds.min + sunTravel * reach, it.bounds.max + sunTravel * reach});
        return !view.intersects(swept);
    };
    size_t before = items.size();
    items.erase(std::remove_if(items.begin(), items.end(), unseen), items.end());
    stats.culled += static_cast<int>(before - items.size());
}

// What Camera::allCameras, Light::sun and RenderSettings::find would give, in one walk
// and with exact type tests (each class is final) in place of casts: this runs every
// drawn frame.
void Renderer::Impl::findCamerasAndLight(std::vector<Camera*>& cams, Lighting& light) {
    cams.clear();
    light.sun = nullptr;
    light.settings = nullptr;
    engine.forEachLoadedObject([&](GameObject* g) {
        for (const auto& cp : g->components()) {
            Component* c = cp.get();
            const std::type_info& type = typeid(*c);
            if (type == typeid(RenderSettings)) {
                if (!light.settings) light.settings = static_cast<RenderSettings*>(c);  // hidden or not
            } else if (type == typeid(Camera)) {
                if (c->isActiveAndEnabled()) cams.push_back(static_cast<Camera*>(c));
            } else if (type == typeid(Light)) {
                auto* l = static_cast<Light*>(c);
                if (l->isActiveAndEnabled() && (!light.sun || l->intensity > light.sun->intensity)) light.sun = l;
            }
        }
    }, true);
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
}

void Renderer::Impl::appendItem(const Item& it) {
    uint32_t base = static_cast<uint32_t>(streamV.size());
    const Mat4& m = it.toWorld;
    glm::mat3 nm = glm::mat3(m);
    // Uniformly scaled (the usual case): the rotation part serves the normals too.
    float sx = glm::dot(nm[0], nm[0]), sy = glm::dot(nm[1], nm[1]), sz = glm::dot(nm[2], nm[2]);
    if (std::abs(sx - sy) > 1e-4f * sx || std::abs(sx - sz) > 1e-4f * sx) nm = glm::transpose(glm::inverse(nm));
    const Color& t = it.tint;
    bool plain = t.r == 1 && t.g == 1 && t.b == 1 && t.a == 1;
    size_t n = it.mesh->vertices.size();
    streamV.resize(base + n);
    GpuVertex* out = streamV.data() + base;
    for (size_t i = 0; i < n; ++i) {
        const MeshVertex& v = it.mesh->vertices[i];
        GpuVertex& o = out[i];
        o.position = Vec3(m * Vec4(v.position, 1));
        Vec3 nn = nm * v.normal;
        float len2 = glm::dot(nn, nn);
        o.normal = packNormal(len2 > 0 ? nn * (1.0f / std::sqrt(len2)) : Vec3(0, 1, 0));
        o.uv = packUv(v.uv);
        if (plain) {
            o.r = v.r, o.g = v.g, o.b = v.b, o.a = v.a;
        } else {
            o.r = mulByte(v.r, t.r), o.g = mulByte(v.g, t.g), o.b = mulByte(v.b, t.b), o.a = mulByte(v.a, t.a);
        }
    }
    size_t ni = it.mesh->indices.size();
    size_t ib = streamI.size();
    streamI.resize(ib + ni);
    uint32_t* oi = streamI.data() + ib;
    for (size_t i = 0; i < ni; ++i) oi[i] = base + it.mesh->indices[i];
}

void Renderer::Impl::appendLines(LineRenderer& line, const Vec3& camPos) {
    std::vector<Vec3> pts = line.worldPoints();
    if (line.loop && pts.size() > 2) pts.push_back(pts.front());
    if (pts.size() < 2) return;
    uint32_t base = static_cast<uint32_t>(streamV.size());
    size_t n = pts.size();
    for (size_t i = 0; i < n; ++i) {
        float f = float(i) / float(n - 1);
        Vec3 prev = pts[i > 0 ? i - 1 : i], next = pts[i + 1 < n ? i + 1 : i];
        Vec3 tangent = next - prev;
        if (glm::dot(tangent, tangent) < 1e-12f) tangent = Vec3(1, 0, 0);
        Vec3 side = glm::cross(tangent, camPos - pts[i]);
        float len = glm::length(side);
        side = len > 1e-6f ? side / len : Vec3(0, 1, 0);
        float w = lerp(line.startWidth, line.endWidth, f) * 0.5f;
        Color c{lerp(line.startColor.r, line.endColor.r, f), lerp(line.startColor.g, line.endColor.g, f),
                lerp(line.startColor.b, line.endColor.b, f), lerp(line.startColor.a, line.endColor.a, f)};
        for (float s : {-1.0f, 1.0f}) {
            GpuVertex v;
            v.position = pts[i] + side * (w * s);
            v.normal = packNormal(glm::normalize(camPos - pts[i] + Vec3(0, 1e-6f, 0)));
            v.uv = packUv({f, s < 0 ? 0.0f : 1.0f});
            v.r = mulByte(255, c.r), v.g = mulByte(255, c.g), v.b = mulByte(255, c.b), v.a = mulByte(255, c.a);
            streamV.push_back(v);
        }
    }
    for (uint32_t i = 0; i + 1 < n; ++i) {
        uint32_t a = base + 2 * i;
        streamI.insert(streamI.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
    }
}

void Renderer::Impl::appendParticles(ParticleSystem& ps, const Camera& cam) {
    const ParticlePreset& pr = ps.resolvedPreset();
    Quat q = cam.transform().rotation();
    Vec3 right = q * vec3::right, up = q * vec3::up, toCam = -(q * vec3::forward);
    for (const ParticleSystem::Particle& p : ps.particles()) {
        float s = ps.sizeAt(p) * 0.5f;
        if (s <= 0) continue;
        Color c = ps.colourAt(p);
        float cr = std::cos(p.rotation), sr = std::sin(p.rotation);
        Vec3 ax = (right * cr + up * sr) * s, ay = (up * cr - right * sr) * s;
        if (pr.flat) ay *= std::abs(std::cos(p.rotation * 1.7f)) * 0.8f + 0.2f;  // tumbling flakes
        uint32_t base = static_cast<uint32_t>(streamV.size());
        const Vec3 corners[4] = {p.position - ax + ay, p.position + ax + ay, p.position + ax - ay, p.position - ax - ay};
        const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        const uint32_t normal = packNormal(toCam);
        for (int k = 0; k < 4; ++k) {
            GpuVertex v;
            v.position = corners[k];
            v.normal = normal;
            v.uv = packUv(uvs[k]);
            v.r = mulByte(255, c.r), v.g = mulByte(255, c.g), v.b = mulByte(255, c.b), v.a = mulByte(255, c.a);
            streamV.push_back(v);
        }
        streamI.insert(streamI.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
}

void Renderer::Impl::buildStreams(Camera& cam, const Vec3& camPos) {
    streamV.clear();
    streamI.clear();
    groups.clear();
    size_t phaseStart = 0;  // groups never merge across the opaque, transparent and effect phases
    auto addGroup = [&](const GroupKey& key, uint32_t first) {
        uint32_t count = static_cast<uint32_t>(streamI.size()) - first;
        if (count == 0) return;
        if (groups.size() > phaseStart && groups.back().key == key && groups.back().first + groups.back().count == first)
            groups.back().count += count;
        else
            groups.push_back({key, first, count});
    };
    // Opaque shapes: grouped by what they share, one call per group.
    std::vector<Item*> opaque, transparent;
    for (Item& it : items) (it.key.shader->blend == BlendMode::Opaque && it.tint.a >= 0.999f ? opaque : transparent).push_back(&it);
    // Those in view first (what only shadows is for the shadow map), by what they share,
    // then near to far so that hidden pixels are never shaded.
    std::stable_sort(opaque.begin(), opaque.end(), [](const Item* a, const Item* b) {
        if (a->inView != b->inView) return a->inView;
        if (!(a->key == b->key)) return a->key < b->key;
        return a->distance < b->distance;
    });
    bool seen = true;
    for (Item* it : opaque) {
        if (seen && !it->inView) {
            seen = false;
            viewGroupEnd = phaseStart = groups.size();
        }
        uint32_t first = static_cast<uint32_t>(streamI.size());
        appendItem(*it);
        addGroup(it->key, first);
    }
    if (seen) viewGroupEnd = groups.size();
    opaqueGroupEnd = phaseStart = groups.size();
    // See-through shapes from far to near.
    std::stable_sort(transparent.begin(), transparent.end(), [](const Item* a, const Item* b) { return a->distance > b->distance; });
    for (Item* it : transparent) {
        GroupKey k = it->key;
        if (k.shader->blend == BlendMode::Opaque) k.shader = Shader::find(k.shader->lit ? "Transparent/Diffuse" : "Unlit/Transparent");
        k.castShadows = false;
        uint32_t first = static_cast<uint32_t>(streamI.size());
        appendItem(*it);
        addGroup(k, first);
    }
    stats.dynamicObjects += static_cast<int>(items.size());
    effectGroupStart = phaseStart = groups.size();
    // Lines and particles.
    static const Shader* alphaUnlit = Shader::find("Unlit/Transparent");
    static const Shader* additive = Shader::find("Particles/Additive");
    static const Shader* blended = Shader::find("Particles/Alpha Blended");
    for (const Effect& e : effects) {
        uint32_t first = static_cast<uint32_t>(streamI.size());
        if (e.line) {
            const Shader* sh = Shader::find(e.line->shader);
            if (!sh || sh->blend == BlendMode::Opaque) sh = alphaUnlit;
            appendLines(*e.line, camPos);
            addGroup({sh, nullptr, false, false}, first);
        } else {
            const ParticlePreset& pr = e.particles->resolvedPreset();
            Texture* tex = pr.flat ? nullptr : softDotTexture().get();
            appendParticles(*e.particles, cam);
            addGroup({pr.additive ? additive : blended, tex, false, false}, first);
        }
    }
}

void Renderer::Impl::uploadStream() {
    glBindVertexArray(streamVao);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo);
    // Orphan and refill: the driver may still read last frame's data.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(streamV.size() * sizeof(GpuVertex)), streamV.data(),
                 GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(streamI.size() * sizeof(uint32_t)), streamI.data(),
                 GL_STREAM_DRAW);
}

GLuint Renderer::Impl::textureFor(Texture* t) {
    if (!t || t->width <= 0 || t->height <= 0 || t->rgba.size() < size_t(t->width) * t->height * 4) return whiteTex;
    if (t->gpuOwner != serial || !glTextures.owns(TextureId{t->gpuId})) {
        t->gpuId = glTextures.create(t->width, t->height, t->rgba.data(), t->smooth).id;
        t->gpuOwner = serial;
        t->gpuVersion = t->version;
    } else if (t->gpuVersion != t->version) {
        glTextures.update(TextureId{t->gpuId}, 0, 0, t->width, t->height, t->rgba.data());
        t->gpuVersion = t->version;
    }
    return t->gpuId ? t->gpuId : whiteTex;
}

void Renderer::Impl::bindGroupState(const GroupKey& key, bool shadowsOn, bool fogOn) {
    const Shader& sh = *key.shader;
    glActiveTexture(GL_TEXTURE0);
    unsigned variant = (sh.blend == BlendMode::Opaque ? 0 : kBlended) | (key.texture ? kTextured : 0) |
                       (sh.lit && shadowsOn && key.receiveShadows ? kShadowed : 0);
    MeshProgram* want = meshProgram(variant);
    if (!want) want = meshProgram(variant & kBlended);  // (logged when its build failed)
    if (!want) want = meshProgram(0);
    if (mesh != want) {
        mesh = want;
        mesh->program.use();
    }
    const MeshUniforms& um = mesh->u;
    if (mesh->viewSerial != viewSerial) {
        mesh->viewSerial = viewSerial;
        const ViewUniforms& v = viewUniforms;
        glUniformMatrix4fv(um.viewProj, 1, GL_FALSE, &v.viewProj[0][0]);
        glUniformMatrix4fv(um.shadowMatrix, 1, GL_FALSE, &v.shadowMatrix[0][0]);
        glUniform3fv(um.cameraPos, 1, &v.cameraPos.x);
        glUniform1f(um.normalOffset, v.normalOffset);
        glUniform1i(um.tex, 0);
        glUniform1i(um.shadowMap, 1);
        glUniform3fv(um.sunDir, 1, &v.sunDir.x);
        glUniform3fv(um.sunColor, 1, &v.sunColour.x);
        glUniform3fv(um.ambSky, 1, &v.ambSky.x);
        glUniform3fv(um.ambGround, 1, &v.ambGround.x);
        glUniform3fv(um.fogColor, 1, &v.fogColour.x);
        glUniform2f(um.fogRange, v.fogRange.x, v.fogRange.y);
        glUniform1f(um.shadowStrength, v.shadowStrength);
        glUniform2f(um.shadowTexel, 1.0f / shadowSize, 1.0f / shadowSize);
    }
    glBindTexture(GL_TEXTURE_2D, textureFor(key.texture));
    glUniform1i(um.lit, sh.lit ? 1 : 0);
    glUniform1i(um.fogOn, sh.fog && fogOn ? 1 : 0);
    switch (sh.blend) {
    case BlendMode::Opaque:
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        break;
    case BlendMode::Alpha:
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        break;
    case BlendMode::Additive:
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        glDepthMask(GL_FALSE);
        break;
    }
}

Mat4 Renderer::Impl::shadowViewProj(const Camera& cam, const Light& sun) const {
    // A box around the part of the view nearest the camera, turned to the sun and
    // moved in whole texels so that shadow edges do not crawl as the camera moves.
    float dist = std::clamp(sun.shadowDistance, 5.0f, 200.0f);
    float radius = dist * 0.6f;
    Vec3 centre = cam.transform().position() + cam.transform().forward() * (dist * 0.45f);
    Vec3 dir = glm::normalize(sun.direction());
    Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    Mat4 rot = glm::lookAt(Vec3(0), dir, up);
    // Moved in steps of whole texels about two units long: shadow edges never crawl, and
    // while the box stays put the static casters' depth is reused from the last frame.
    float texel = 2 * radius / float(shadowSize);
    float step = texel * std::ceil(2.0f / texel);
    radius += step;  // the view's part still fits wherever it lies within a step
    Vec3 lc = Vec3(rot * Vec4(centre, 1));
    lc = glm::floor(lc / step) * step;
    Vec3 snapped = Vec3(glm::inverse(rot) * Vec4(lc, 1));
    Mat4 view = glm::lookAt(snapped - dir * (radius * 3), snapped, up);
    Mat4 proj = glm::ortho(-radius, radius, -radius, radius, 0.1f, radius * 6);
    return proj * view;
}

SkyColours Renderer::Impl::skyColours(RenderSettings* rs) {
    static const Material fallback = [] {
        Material m(Shader::find("Skybox/Gradient"));
        return m;
    }();
    const Material* m = rs && rs->skybox ? rs->skybox.get() : &fallback;
    if (m->shader && m->shader->sky) return {rgb(m->topColor), rgb(m->horizonColor)};
    return {rgb(m->color), rgb(m->color)};
}

View Renderer::Impl::prepare(Camera& cam, const Lighting& light, bool primary, double& cpuMs) {
    auto t0 = Clock::now();
    Mat4 vp = cam.projectionMatrix() * cam.viewMatrix();
    View view{&cam, vp, cam.transform().position(), Frustum::of(vp)};
    Frustum sb = Frustum::of(light.shadowMatrix);
    // (an inset draws no shadow map of its own: what only shadows is not for it)
    bool shadows = light.shadows && primary;
    collect(cam, view.frustum, shadows ? &sb : nullptr, view.camPos);
    if (primary && staticBatchesStale()) rebuildStaticBatches();
    if (shadows) dropUnseenShadows(cam, view.frustum, glm::normalize(light.sun->direction()));
    buildStreams(cam, view.camPos);
    uploadStream();
    cpuMs += msSince(t0);
    return view;
}

void Renderer::Impl::drawView(const View& view, const Lighting& light, double& cpuMs) {
    auto t0 = Clock::now();
    Camera* cam = view.cam;
    const Mat4& vp = view.viewProj;
    const Vec3& camPos = view.camPos;
    Vec2 off = cam->pixelOffset(), size = cam->pixelSize();
    RenderSettings* rs = light.settings;
    RenderSettings defaults;
    const RenderSettings& env = rs ? *rs : defaults;
    Light* sun = light.sun;
    SkyColours sky = skyColours(rs);
    cpuMs += msSince(t0);

    // The camera's rect in window pixels, onto the target (smaller at a scale below 1).
    int x0 = static_cast<int>(std::lround(off.x * viewScale.x)), y0 = static_cast<int>(std::lround(off.y * viewScale.y));
    int vw = std::max(1, static_cast<int>(std::lround((off.x + size.x) * viewScale.x)) - x0);
    int vh = std::max(1, static_cast<int>(std::lround((off.y + size.y) * viewScale.y)) - y0);
    glBindFramebuffer(GL_FRAMEBUFFER, viewFbo);
    glViewport(x0, y0, vw, vh);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x0, y0, vw, vh);
    glDepthMask(GL_TRUE);
    Color bg = cam->backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The world is left-handed, so front faces reach the screen clockwise.
    glFrontFace(GL_CW);
    Mat4 bias = glm::translate(Mat4(1.0f), Vec3(0.5f)) * glm::scale(Mat4(1.0f), Vec3(0.5f));
    Mat4 sm = bias * light.shadowMatrix;
    Vec3 sunDir = sun ? -glm::normalize(sun->direction()) : Vec3(0, 1, 0);
    Vec3 sunColour = sun ? rgb(sun->color) * (sun->intensity * 0.55f) : Vec3(0);
    Vec3 ambSky = rgb(env.ambientSkyColor) * (env.ambientIntensity * (sun ? 0.62f : 0.95f));
    Vec3 ambGround = rgb(env.ambientGroundColor) * (env.ambientIntensity * (sun ? 0.62f : 0.95f));
    // A swapped sky brings its own haze; the default sky uses the settings' fog colour.
    Vec3 fogColour = rs && rs->skybox ? sky.horizon : rgb(env.fogColor);
    // Handed to each shape program the first time this view uses it.
    ++viewSerial;
    viewUniforms = {vp,
                    sm,
                    camPos,
                    sunDir,
                    sunColour,
                    ambSky,
                    ambGround,
                    fogColour,
                    light.shadows ? std::clamp(sun->shadowDistance, 5.0f, 200.0f) * 1.2f / shadowSize : 0,
                    sun ? clamp01(sun->shadowStrength) : 0,
                    {env.fogStartDistance, std::max(env.fogEndDistance, env.fogStartDistance + 0.01f)}};
    mesh = nullptr;
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    bool shadowsOn = light.shadows;
    bool fogOn = env.fog;

    auto drawGroups = [&](size_t from, size_t to) {
        glBindVertexArray(streamVao);
        for (size_t i = from; i < to; ++i) {
            const Group& g = groups[i];
            if (i == effectGroupStart) glDisable(GL_CULL_FACE);  // ribbons and quads show both sides
            bindGroupState(g.key, shadowsOn, fogOn);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(g.count), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<uintptr_t>(g.first) * sizeof(uint32_t)));
            ++stats.drawCalls;
            stats.triangles += static_cast<int>(g.count / 3);
        }
    };
    // Near things first, so that the depth test spares the shading of what they hide:
    // moving shapes (characters, near the camera), then static shapes by distance, then
    // flat static ground (it never casts), which lies behind everything else.
    drawGroups(0, viewGroupEnd);
    staticOrder.clear();
    for (const StaticBatch& b : batches) {
        if (!view.frustum.intersects(b.bounds)) {
            ++stats.culled;
            continue;
        }
        Vec3 nearest = glm::clamp(camPos, b.bounds.min, b.bounds.max);
        float d = glm::length(nearest - camPos) + (b.key.castShadows ? 0.0f : 1e6f);
        staticOrder.push_back({d, &b});
    }
    std::sort(staticOrder.begin(), staticOrder.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [d, b] : staticOrder) {
        bindGroupState(b->key, shadowsOn, fogOn);
        glBindVertexArray(b->vao);
        b->drawParts(view.frustum, [&](GLsizei first, GLsizei count) {
            drawIndexed(*b, first, count);
            ++stats.drawCalls;
            stats.triangles += count / 3;
        });
        ++stats.staticBatches;
    }
    if (cam->useSky) {
        // The sky where no opaque shape is, before anything see-through.
        glDepthMask(GL_FALSE);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        skyProgram.use();
        mesh = nullptr;
        glUniform3fv(skyTop, 1, &sky.top.x);
        glUniform3fv(skyHorizon, 1, &sky.horizon.x);
        glBindVertexArray(skyVao);
        if (cam->orthographic) {
            Mat4 inv = glm::inverse(vp);
            glUniform1i(skyDome, 0);
            glUniformMatrix4fv(skyInvViewProj, 1, GL_FALSE, &inv[0][0]);
            glUniform3fv(skyCameraPos, 1, &camPos.x);
            glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT,
                           reinterpret_cast<void*>(static_cast<uintptr_t>(skyDomeIndices) * sizeof(uint16_t)));
        } else {
            // Turned as the camera, never moved: the sky is infinitely far.
            Mat4 turn = cam->projectionMatrix() * Mat4(glm::mat3(cam->viewMatrix()));
            glUniform1i(skyDome, 1);
            glUniformMatrix4fv(skyViewProj, 1, GL_FALSE, &turn[0][0]);
            glDrawElements(GL_TRIANGLES, skyDomeIndices, GL_UNSIGNED_SHORT, nullptr);
        }
        ++stats.drawCalls;
        glEnable(GL_CULL_FACE);
    }
    drawGroups(opaqueGroupEnd, groups.size());
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// After prepare(main): the static casters' depth (kept while the box and the batches
// stay the same), then the main view's opaque casters over it.
void Renderer::Impl::drawShadowMap(const Mat4& shadowMatrix) {
    glViewport(0, 0, shadowSize, shadowSize);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    // Back faces only: half the triangles, and lit faces cannot shadow themselves.
    // (The sun's view is not mirrored like a camera's, so its front faces turn
    // counter-clockwise.)
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glCullFace(GL_FRONT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.0f, 2.0f);
    depthProgram.use();
    glUniformMatrix4fv(depthViewProj, 1, GL_FALSE, &shadowMatrix[0][0]);
    if (staticShadowFbo) {
        if (cachedShadowStamp != batchStamp || cachedShadowMatrix != shadowMatrix) {
            glBindFramebuffer(GL_FRAMEBUFFER, staticShadowFbo);
            glClear(GL_DEPTH_BUFFER_BIT);
            drawStaticCasters(shadowMatrix);
            cachedShadowStamp = batchStamp;
            cachedShadowMatrix = shadowMatrix;
        }
        // Start from the static casters' depth, then add what moves.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, staticShadowFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFbo);
        glBlitFramebuffer(0, 0, shadowSize, shadowSize, 0, 0, shadowSize, shadowSize, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glClear(GL_DEPTH_BUFFER_BIT);
        drawStaticCasters(shadowMatrix);
    }
    glBindVertexArray(streamVao);
    // Opaque casters only; consecutive groups merge into one call.
    for (size_t i = 0; i < opaqueGroupEnd;) {
        if (!groups[i].key.castShadows) {
            ++i;
            continue;
        }
        uint32_t first = groups[i].first, count = 0;
        while (i < opaqueGroupEnd && groups[i].key.castShadows && groups[i].first == first + count) count += groups[i++].count;
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(first) * sizeof(uint32_t)));
        ++stats.drawCalls;
        ++stats.shadowDrawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glCullFace(GL_BACK);
}

void Renderer::Impl::drawStaticCasters(const Mat4& shadowMatrix) {
    Frustum box = Frustum::of(shadowMatrix);
    for (const StaticBatch& b : batches) {
        if (!b.key.castShadows || !box.intersects(b.bounds)) continue;
        glBindVertexArray(b.vao);
        b.drawParts(box, [&](GLsizei first, GLsizei count) {
            drawIndexed(b, first, count);
            ++stats.drawCalls;
            ++stats.shadowDrawCalls;
        });
    }
}

float Renderer::Impl::scaleInUse(bool picture) const {
    if (forcedScale > 0) return forcedScale;
    return opt.headless || picture ? 1.0f : scaler.scale();
}

bool Renderer::Impl::makeSceneTarget(int w, int h) {
    if (sceneFbo && sceneWidth == w && sceneHeight == h) return true;
    freeSceneTarget();
    if (sceneTargetFailed) return false;
    sceneColour = makeTargetTexture(GL_RGBA8, w, h, GL_RGBA, GL_UNSIGNED_BYTE, GL_LINEAR);
    glGenRenderbuffers(1, &sceneDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glGenFramebuffers(1, &sceneFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColour, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        // Once: the view is then always drawn at full size.
        logf("render: no {}x{} target for a smaller 3D view; it is drawn at full size", w, h);
        freeSceneTarget();
        sceneTargetFailed = true;
        return false;
    }
    sceneWidth = w;
    sceneHeight = h;
    return true;
}

void Renderer::Impl::freeSceneTarget() {
    if (sceneFbo) glDeleteFramebuffers(1, &sceneFbo);
    if (sceneColour) glDeleteTextures(1, &sceneColour);
    if (sceneDepth) glDeleteRenderbuffers(1, &sceneDepth);
    sceneFbo = sceneColour = sceneDepth = 0;
    sceneWidth = sceneHeight = 0;
}

// The view's target over the whole window, smoothly, drawn as a quad of one texture with
// the overlays' own program: the driver's blit would build (and keep) a program of its
// own for the stretch.
void Renderer::Impl::drawKeptView() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
    overlayProgram.use();
    glUniform2f(overlayScreen, float(width), float(height));
    glUniform1i(overlayTex, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sceneColour);
    // Window pixels from the top left; the texture's rows count from the bottom.
    auto w = float(width), h = float(height);
    const Vertex2D quad[4] = {{0, 0, 0, 1, 255, 255, 255, 255},
                              {w, 0, 1, 1, 255, 255, 255, 255},
                              {w, h, 1, 0, 255, 255, 255, 255},
                              {0, h, 0, 0, 255, 255, 255, 255}};
    const uint32_t corners[6] = {0, 1, 2, 0, 2, 3};
    glBindVertexArray(overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, overlayVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof corners, corners, GL_STREAM_DRAW);
    // Not under an opaque panel (the whole pixels it covers): the same quad, cut by
    // the scissor into the bands around it, so every pixel drawn is as before.
    const int x0 = std::clamp(static_cast<int>(std::ceil(covered.x)), 0, width);
    const int y0 = std::clamp(static_cast<int>(std::ceil(covered.y)), 0, height);
    const int x1 = std::clamp(static_cast<int>(std::floor(covered.x + covered.width)), x0, width);
    const int y1 = std::clamp(static_cast<int>(std::floor(covered.y + covered.height)), y0, height);
    if (x1 - x0 < 16 || y1 - y0 < 16) {
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
    } else {
        const int bands[4][4] = {{0, 0, width, y0}, {0, y1, width, height}, {0, y0, x0, y1}, {x1, y0, width, y1}};
        glEnable(GL_SCISSOR_TEST);
        for (const auto& b : bands) {
            if (b[2] <= b[0] || b[3] <= b[1]) continue;
            glScissor(b[0], height - b[3], b[2] - b[0], b[3] - b[1]);  // GL counts rows from the bottom
            glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
        }
        glDisable(GL_SCISSOR_TEST);
    }
    glDepthMask(GL_TRUE);
    ++stats.drawCalls;
}

void Renderer::Impl::feedFrameTime() {
    // Windowed runs only: the time from one drawn frame to the next, all of the
    // frame's work in it (scripts, physics, the driver's drawing).
    // Time held back on purpose (pacing) is no cost of the frame's, and a gap with
    // frames not drawn (a still screen) says nothing of what drawing costs.
    auto now = Clock::now();
    bool had = rendered && lastWasDraw;
    double seconds = std::chrono::duration<double>(now - lastRender).count() - sleptSinceDraw;
    lastRender = now;
    rendered = true;
    sleptSinceDraw = 0;
    if (opt.headless || forcedScale > 0 || !had) return;
    float before = scaler.scale();
    if (!scaler.frame(seconds)) return;
    float after = scaler.scale();
    logf("render: the 3D view at {:.0f} % of the window's size (frames took {:.1f} ms)", after * 100, scaler.medianMs());
    Trace::event("renderScale", {{"scale", after}, {"from", before}, {"frameMs", scaler.medianMs()}});
}

void Renderer::Impl::waitForLastFrame() {
    if (!frameDone) return;
    glClientWaitSync(frameDone, GL_SYNC_FLUSH_COMMANDS_BIT, GLuint64(1000000000));  // a second at most
    glDeleteSync(frameDone);
    frameDone = nullptr;
}

void Renderer::Impl::markFrameDone() {
    if (frameDone) glDeleteSync(frameDone);
    frameDone = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();  // the driver starts on it now, while the game works out the next frame
}

void Renderer::Impl::drawFrame(bool picture, bool keepWorld) {
    auto t0 = Clock::now();
    stats = {};
    double cpuMs = 0;
    SDL_GL_MakeCurrent(window, context);
    float scale = scaleInUse(picture);
    int targetW = std::max(1, static_cast<int>(std::lround(width * scale)));
    int targetH = std::max(1, static_cast<int>(std::lround(height * scale)));
    bool throughTarget = (scale < 1 || keepWorld) && makeSceneTarget(targetW, targetH);
    worldKept = false;
    if (!throughTarget) {
        // A picture at full size leaves the target to the frames after it.
        if (!picture) freeSceneTarget();
        scale = 1;
        viewFbo = 0;
        viewScale = {1, 1};
    } else {
        viewFbo = sceneFbo;
        viewScale = {float(targetW) / float(width), float(targetH) / float(height)};
    }
    stats.renderScale = std::min(scale, 1.0f);
    Lighting light;
    std::vector<Camera*>& cams = frameCameras;
    findCamerasAndLight(cams, light);
    Camera* main = Camera::drawing(cams);
    if (!main) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
        glDepthMask(GL_TRUE);
        glClearColor(0.19f, 0.30f, 0.47f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        // The sun's shadow box around the main view.
        auto ts = Clock::now();
        Light* sun = light.sun;
        light.shadows = sun && sun->shadows && sun->shadowStrength > 0 && shadowFbo;
        if (sun) light.shadowMatrix = shadowViewProj(*main, *sun);
        cpuMs += msSince(ts);
        View mainView = prepare(*main, light, true, cpuMs);
        if (light.shadows) drawShadowMap(light.shadowMatrix);
        drawView(mainView, light, cpuMs);
        // Insets above the main view (a minimap), in depth order.
        for (Camera* c : cams)
            if (c != main && c->depth > main->depth) drawView(prepare(*c, light, false, cpuMs), light, cpuMs);
        if (viewFbo) {
            // Stretched to the window, smoothly; the overlays then draw sharp on top.
            drawKeptView();
            worldKept = keepWorld && !picture;
        }
    }
    drawOverlays();
    waitForLastFrame();
    markFrameDone();
    stats.cpuMs = cpuMs;
    stats.frameMs = msSince(t0);
    ++framesDrawn;
}

void Renderer::Impl::drawOverlays() {
    if (overlayCount == 0) return;
    std::vector<Overlay*> order;
    order.reserve(overlayCount);
    for (size_t i = 0; i < overlayCount; ++i) order.push_back(&overlays[i]);
    std::stable_sort(order.begin(), order.end(), [](const Overlay* a, const Overlay* b) { return a->sort < b->sort; });
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    overlayPlainProgram.use();
    glUniform2f(overlayPlainScreen, float(width), float(height));
    overlayProgram.use();
    glUniform2f(overlayScreen, float(width), float(height));
    glUniform1i(overlayTex, 0);
    bool textured = true;  // the program in use
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(overlayVao);
    for (Overlay* o : order) {
        const DrawList2D& l = o->list;
        if (l.commands.empty() || l.vertices.empty()) continue;
        glBindBuffer(GL_ARRAY_BUFFER, overlayVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(l.vertices.size() * sizeof(Vertex2D)), l.vertices.data(),
                     GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(l.indices.size() * sizeof(uint32_t)),
                     l.indices.data(), GL_STREAM_DRAW);
        for (const DrawCommand2D& c : l.commands) {
            if (c.indexCount == 0 || c.firstIndex + c.indexCount > l.indices.size()) continue;
            if (c.clip) {
                int x0 = static_cast<int>(std::floor(c.clipRect.x)), y0 = static_cast<int>(std::floor(c.clipRect.y));
                int x1 = static_cast<int>(std::ceil(c.clipRect.x + c.clipRect.width));
                int y1 = static_cast<int>(std::ceil(c.clipRect.y + c.clipRect.height));
                if (x1 <= x0 || y1 <= y0) continue;
                glEnable(GL_SCISSOR_TEST);
                glScissor(x0, height - y1, x1 - x0, y1 - y0);  // GL counts rows from the bottom
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            // Plain colour (no texture) draws without a texture fetch per pixel.
            bool hasTexture = c.texture && glTextures.owns(c.texture);
            if (hasTexture != textured) {
                textured = hasTexture;
                (textured ? overlayProgram : overlayPlainProgram).use();
            }
            if (textured) glBindTexture(GL_TEXTURE_2D, c.texture.id);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<uintptr_t>(c.firstIndex) * sizeof(uint32_t)));
            ++stats.drawCalls;
            ++stats.overlayCommands;
        }
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

// ---- still screens and pacing -----------------------------------------------------

uint64_t Renderer::Impl::worldDigest() {
    Digest d;
    d.word(uint64_t(width) << 32 | uint64_t(height));
    d.pod(scaleInUse(false));
    d.word(glTextures.changes());  // a video frame may sit on a shape
    bool particlesLive = false;
    // One walk, and an exact type test per component (every drawn class is final):
    // this runs every windowed frame, drawn or not, so it must cost next to nothing.
    engine.forEachLoadedObject([&](GameObject* g) {
        // Every active object's own placement and parent: a world matrix changes only
        // when one of these changes somewhere up its chain, and the walk sees them all.
        const Transform& tr = g->transform();
        d.ptr(g);
        d.ptr(g->parent());
        d.pod(tr.localPosition());
        d.pod(tr.localRotation());
        d.pod(tr.localScale());
        for (const auto& cp : g->components()) {
            Component* c = cp.get();
            if (!c->isActiveAndEnabled()) continue;
            const std::type_info& type = typeid(*c);
            if (type == typeid(MeshRenderer)) {
                auto* mr = static_cast<MeshRenderer*>(c);
                const MeshData& mesh = mr->mesh();
                d.ptr(mr);
                d.ptr(&mesh);
                d.ptr(mesh.vertices.data());
                d.word(mesh.vertices.size());
                d.ptr(&mr->resolvedShader());
                d.ptr(mr->texture.get());
                d.pod(mr->offset);
                d.pod(mr->color);
                d.pod(mr->opacity);
                d.word(uint64_t(mr->castShadows) | uint64_t(mr->receiveShadows) << 1 | uint64_t(mr->isStatic) << 2);
                d.word(mr->batchStamp);
            } else if (type == typeid(Camera)) {
                auto* cam = static_cast<Camera*>(c);
                d.ptr(cam);
                d.pod(cam->fieldOfView);
                d.pod(cam->nearClipPlane);
                d.pod(cam->farClipPlane);
                d.word(cam->orthographic);
                d.pod(cam->orthographicSize);
                d.pod(cam->rect);
                d.pod(cam->backgroundColor);
                d.word(uint64_t(cam->useSky) | uint64_t(uint32_t(cam->cullingMask)) << 8);
                d.pod(cam->depth);
                d.bytes(g->tag().data(), g->tag().size());  // "MainCamera" decides which one draws
            } else if (type == typeid(Light)) {
                auto* sun = static_cast<Light*>(c);
                d.ptr(sun);
                d.pod(sun->color);
                d.pod(sun->intensity);
                d.pod(sun->shadowStrength);
                d.pod(sun->shadowDistance);
                d.word(sun->shadows);
            } else if (type == typeid(RenderSettings)) {
                auto* rs = static_cast<RenderSettings*>(c);
                d.ptr(rs);
                SkyColours sky = skyColours(rs);
                d.pod(sky);
                d.pod(rs->ambientSkyColor);
                d.pod(rs->ambientGroundColor);
                d.pod(rs->ambientIntensity);
                d.word(rs->fog);
                d.pod(rs->fogColor);
                d.pod(rs->fogStartDistance);
                d.pod(rs->fogEndDistance);
            } else if (type == typeid(Terrain)) {
                auto* t = static_cast<Terrain*>(c);
                const MeshData& mesh = t->mesh();
                d.ptr(t);
                d.ptr(&mesh);
                d.ptr(mesh.vertices.data());
                d.word(mesh.vertices.size());
            } else if (type == typeid(LineRenderer)) {
                auto* line = static_cast<LineRenderer*>(c);
                d.ptr(line);
                d.bytes(line->positions.data(), line->positions.size() * sizeof(Vec3));
                d.pod(line->startWidth);
                d.pod(line->endWidth);
                d.pod(line->startColor);
                d.pod(line->endColor);
                d.word(uint64_t(line->useWorldSpace) | uint64_t(line->loop) << 1);
                d.bytes(line->shader.data(), line->shader.size());
            } else if (type == typeid(ParticleSystem)) {
                if (static_cast<ParticleSystem*>(c)->particleCount() > 0) particlesLive = true;
            }
        }
    });
    // Live particles move every frame.
    if (particlesLive) d.word(engine.time().frameCount());
    return d.h;
}

uint64_t Renderer::Impl::overlayDigest() const {
    Digest d;
    d.word(overlayCount);
    d.word(glTextures.changes());
    d.word(dimmed);
    for (size_t i = 0; i < overlayCount; ++i) {
        const DrawList2D& l = overlays[i].list;
        d.word(uint64_t(uint32_t(overlays[i].sort)));
        d.bytes(l.vertices.data(), l.vertices.size() * sizeof(Vertex2D));
        d.bytes(l.indices.data(), l.indices.size() * sizeof(uint32_t));
        for (const DrawCommand2D& c : l.commands) {
            d.word(uint64_t(c.texture.id) << 32 | c.firstIndex);
            d.word(uint64_t(c.indexCount) << 1 | uint64_t(c.clip));
            if (c.clip) d.pod(c.clipRect);
        }
    }
    return d.h;
}

Renderer::Impl::FrameKind Renderer::Impl::decide() {
    if (!holdStill) return FrameKind::Draw;
    uint64_t over = overlayDigest();
    bool fresh = !haveDigests || win->changes() != windowSeen || pictureSinceDraw;
    bool overlaysMoved = fresh || over != overlaySeen;
    double now = engine.time().unscaledTime();
    bool worldWaits = opt.dimmedWorldSeconds <= 0 || now - worldDrawnAt < opt.dimmedWorldSeconds;
    // Behind a dimming panel whose kept view is not due again, whether the world moved
    // decides nothing: the walk over the world is spared (this is the still screen
    // under the task box).
    if (dimmed && worldKept && !fresh && worldWaits) {
        if (!overlaysMoved) return FrameKind::Hold;
        overlaySeen = over;
        return FrameKind::OverKeptWorld;
    }
    uint64_t world = worldDigest();
    bool worldMoved = fresh || world != worldSeen;
    if (!worldMoved && !overlaysMoved) return FrameKind::Hold;
    if (dimmed && worldKept && !fresh && !worldMoved) {
        overlaySeen = over;
        return FrameKind::OverKeptWorld;
    }
    haveDigests = true;
    worldSeen = world;
    overlaySeen = over;
    windowSeen = win->changes();
    pictureSinceDraw = false;
    worldDrawnAt = now;
    return FrameKind::Draw;
}

void Renderer::Impl::drawOverKeptWorld() {
    auto t0 = Clock::now();
    stats = {};
    stats.renderScale = scaleInUse(false);
    SDL_GL_MakeCurrent(window, context);
    drawKeptView();
    drawOverlays();
    waitForLastFrame();
    markFrameDone();
    stats.frameMs = msSince(t0);
}

void Renderer::Impl::pace(double swapSeconds) {
    if (win->changes() != refreshChecked) {
        refreshChecked = win->changes();
        int hz = win->refreshRate();
        double cap = opt.maxFrameRate >= 0 ? opt.maxFrameRate : frameCapFromSettings(hz);
        if (hz != displayHz || cap != frameCap) {
            displayHz = hz;
            frameCap = cap;
            pacer.setRate(cap);
            if (cap > 0) logf("render: at most {:g} frames a second (the display refreshes at {} Hz)", cap, hz);
            else logLine("render: frames are not paced");
        }
    }
    double wait = pacer.waitAfterFrame(secondsNow(), swapSeconds);
    if (wait <= 0) return;
    // A sleep, not a spin: the thread gives the core back until the next frame is due.
    auto t = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    sleptSinceDraw += std::chrono::duration<double>(Clock::now() - t).count();
}

// ---- reading frames ---------------------------------------------------------------

bool Renderer::Impl::readFrame(std::vector<uint8_t>& rgba, int& w, int& h) {
    if (!ok) return false;
    drawFrame(true);
    pictureSinceDraw = true;
    w = width;
    h = height;
    rgba.resize(static_cast<size_t>(w) * h * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL reads bottom row first; pictures are stored top row first.
    size_t row = static_cast<size_t>(w) * 4;
    std::vector<uint8_t> tmp(row);
    for (int y = 0; y < h / 2; ++y) {
        uint8_t* a = rgba.data() + y * row;
        uint8_t* b = rgba.data() + (h - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

bool Renderer::Impl::screenshot(const std::string& path) {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    if (!readFrame(px, w, h)) {
        logf("screenshot {}: nothing is drawn in this run", path);
        return false;
    }
    if (!writePng(path, w, h, px.data())) {
        logf("screenshot {}: cannot write the file", path);
        return false;
    }
    return true;
}

// =============================================================================
// Renderer

Renderer::Renderer(Engine& engine, RendererOptions options) : impl_(std::make_unique<Impl>(engine, std::move(options))) {
    impl_->ok = impl_->open();
    if (!impl_->ok) impl_->close();
    impl_->drawEveryFrame = !impl_->opt.headless;
    impl_->holdStill = !impl_->opt.headless && impl_->opt.holdStillFrames;
    // For experiments: BB_HOLD_STILL=0 draws every frame of a windowed run again.
    if (const char* v = std::getenv("BB_HOLD_STILL"); v && std::string(v) == "0") impl_->holdStill = false;
    // For measurements: BB_RENDER_SCALE=0.8 pins the 3D view's scale for the run.
    if (const char* v = std::getenv("BB_RENDER_SCALE"); v && *v) {
        char* end = nullptr;
        float s = std::strtof(v, &end);
        if (end && *end == 0 && s >= 0.25f && s <= 1.0f)
            impl_->forcedScale = s;
        else
            logf("BB_RENDER_SCALE: \"{}\" is not a scale from 0.25 to 1; the scale adapts", v);
    }
}

Renderer::~Renderer() {
    impl_->close();
}

bool Renderer::ok() const { return impl_->ok; }

void Renderer::beginFrame(Engine&) {
    impl_->overlayCount = 0;  // the UI submits afresh each frame
    impl_->dimmed = false;
    impl_->covered = {};
    if (!impl_->ok) return;
    impl_->refreshSize();  // the window module ran its events already
}

void Renderer::render(Engine&) {
    Impl& m = *impl_;
    if (!m.ok) return;
    if (m.opt.headless && !m.drawEveryFrame) return;  // nobody looks at this frame
    // A frame that would draw what the last one drew is not drawn: the last picture
    // stays on screen. Game time runs on as ever; this is a drawing decision only.
    Impl::FrameKind kind = m.decide();
    double swapSeconds = 0;
    if (kind == Impl::FrameKind::Hold) {
        ++m.counts.held;
    } else {
        if (kind == Impl::FrameKind::Draw) {
            m.feedFrameTime();
            m.drawFrame(false, m.dimmed && m.holdStill);
            ++m.counts.drawn;
        } else {
            m.drawOverKeptWorld();
            ++m.counts.overKeptWorld;
        }
        auto t = Clock::now();
        SDL_GL_SwapWindow(m.window);
        swapSeconds = std::chrono::duration<double>(Clock::now() - t).count();
    }
    m.lastWasDraw = kind == Impl::FrameKind::Draw;
    if (m.opt.headless) return;
    m.pace(swapSeconds);
    // What a timed run needs to tell frames drawn from frames looped.
    if (Trace::enabled() && m.engine.time().unscaledTime() >= m.nextCountTrace) {
        m.nextCountTrace = m.engine.time().unscaledTime() + 1.0;
        Trace::event("frames", {{"fresh", m.counts.drawn + m.counts.overKeptWorld},
                                {"drawn", m.counts.drawn},
                                {"held", m.counts.held},
                                {"cap", m.frameCap}});
    }
}

void Renderer::sceneLoaded(Engine&, Scene&) { impl_->batchesDirty = true; }
void Renderer::sceneUnloading(Engine&, Scene&) { impl_->batchesDirty = true; }

void Renderer::submitOverlay(const DrawList2D& list, int sortOrder) {
    auto& ov = impl_->overlays;
    if (impl_->overlayCount == ov.size()) ov.emplace_back();
    Impl::Overlay& o = ov[impl_->overlayCount++];
    o.sort = sortOrder;
    // Copy into kept storage: no allocation once the lists have reached their size.
    o.list.vertices.assign(list.vertices.begin(), list.vertices.end());
    o.list.indices.assign(list.indices.begin(), list.indices.end());
    o.list.commands.assign(list.commands.begin(), list.commands.end());
}

TextureFactory& Renderer::textures() {
    if (!impl_->ok) return impl_->nullTextures;
    SDL_GL_MakeCurrent(impl_->window, impl_->context);
    return impl_->glTextures;
}

Vec2 Renderer::windowSize() const { return {float(impl_->width), float(impl_->height)}; }

bool Renderer::screenshot(const std::string& pngPath) { return impl_->screenshot(pngPath); }

bool Renderer::readFrame(std::vector<uint8_t>& rgba, int& width, int& height) {
    return impl_->readFrame(rgba, width, height);
}

void Renderer::setDrawEveryFrame(bool on) { impl_->drawEveryFrame = on; }
void Renderer::setHoldStillFrames(bool on) {
    impl_->holdStill = on;
    impl_->haveDigests = false;
}
bool Renderer::holdsStillFrames() const { return impl_->holdStill; }
const FrameCounts& Renderer::frameCounts() const { return impl_->counts; }
void Renderer::dimWorld() { impl_->dimmed = true; }
void Renderer::coverWindow(Rect r) { impl_->covered = r; }
double Renderer::frameCap() const { return impl_->frameCap; }
double Renderer::measuredFrameRate() const { return impl_->pacer.measuredRate(); }
const FrameStats& Renderer::lastFrame() const { return impl_->stats; }
float Renderer::renderScale() const { return impl_->scaleInUse(false); }

void Renderer::forceRenderScale(float scale) {
    impl_->forcedScale = scale > 0 ? std::clamp(scale, 0.25f, 1.0f) : 0.0f;
    impl_->rendered = false;  // the time of a frame drawn at another scale tells nothing
}

void Renderer::finish() {
    if (impl_->ok) glFinish();
}
uint64_t Renderer::framesDrawn() const { return impl_->framesDrawn; }

}  // namespace bb
