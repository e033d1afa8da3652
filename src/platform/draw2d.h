// The meeting point of the user interface and the renderer: textures made from
// pixels, and a list of textured, coloured triangles in window pixels (origin top
// left) that the renderer draws over the 3D view, in order.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/math.h"

namespace bb {

struct TextureId {
    uint32_t id = 0;  // 0: none (the renderer's plain white texture)
    explicit operator bool() const { return id != 0; }
    bool operator==(const TextureId&) const = default;
};

// Made by the renderer; a stand-in that keeps nothing serves runs without drawing.
class TextureFactory {
public:
    virtual ~TextureFactory() = default;
    // rgba: width × height × 4 bytes, rows top to bottom.
    virtual TextureId create(int width, int height, const uint8_t* rgba, bool smooth = true) = 0;
    virtual void update(TextureId t, int x, int y, int width, int height, const uint8_t* rgba) = 0;
    virtual void destroy(TextureId t) = 0;
    // A white texture of one coverage byte a texel (glyph pages): it samples as
    // (1, 1, 1, alpha). Factories that store only RGBA get it widened.
    virtual TextureId createAlpha(int width, int height, const uint8_t* alpha, bool smooth = true);
    virtual void updateAlpha(TextureId t, int x, int y, int width, int height, const uint8_t* alpha);
};

// Keeps nothing: for runs without drawing. Ids count up so that callers can tell
// textures apart.
class NullTextureFactory final : public TextureFactory {
public:
    TextureId create(int, int, const uint8_t*, bool) override { return TextureId{++next_}; }
    void update(TextureId, int, int, int, int, const uint8_t*) override {}
    void destroy(TextureId) override {}

private:
    uint32_t next_ = 0;
};

class DrawList2D;

// Where 2D lists are drawn over the 3D view: the renderer implements it; modules find
// it with engine.module<OverlayTarget>() (none in runs without drawing).
class OverlayTarget {
public:
    virtual ~OverlayTarget() = default;
    // Copies the list; drawn over the 3D view this frame, lower sort orders first
    // (equal orders in submission order).
    virtual void submitOverlay(const DrawList2D& list, int sortOrder) = 0;
    virtual TextureFactory& textures() = 0;
    // This frame's lists dim the whole view (a modal panel): the 3D world behind may
    // be drawn rarely while the lists themselves change at full rate.
    virtual void dimWorld() {}
    // This frame's lists paint the window rectangle r (pixels, origin top left) fully
    // opaque (a modal panel): what lies under it need not be drawn. Replaces the last.
    virtual void coverWindow(Rect) {}
};

struct Vertex2D {
    float x, y;      // window pixels, origin top left
    float u, v;      // texture coordinates
    uint8_t r, g, b, a;
};

struct DrawCommand2D {
    TextureId texture;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    bool clip = false;
    Rect clipRect;  // window pixels, when clip
};

class DrawList2D {
public:
    void clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }
    // Four corners in order top-left, top-right, bottom-right, bottom-left.
    void addQuad(TextureId t, const Vec2 p[4], const Vec2 uv[4], Color c);
    void addRect(Rect r, Color c, TextureId t = {}, Rect uv = {0, 0, 1, 1});
    // Triangles already in list form (3 indices each, relative to the given vertices).
    void addMesh(TextureId t, const Vertex2D* v, size_t nv, const uint32_t* idx, size_t ni);
    void pushClip(Rect r);
    void popClip();

    std::vector<Vertex2D> vertices;
    std::vector<uint32_t> indices;
    std::vector<DrawCommand2D> commands;

private:
    DrawCommand2D& commandFor(TextureId t);
    std::vector<Rect> clips_;
};

}  // namespace bb
