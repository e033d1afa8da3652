/*
 * Turns quads and meshes into one growing vertex and index list, cut into commands the renderer
 * can draw in order. Each add call first asks commandFor() for the command to extend, then appends
 * its indices straight after, so a command covers one unbroken run of indices. Clip rectangles
 * form a stack whose top applies to whatever is added next. The alpha helpers serve factories that
 * store only RGBA.
 */
#include "platform/draw2d.h"

#include <algorithm>

namespace bb {

namespace {
std::vector<uint8_t> widenAlpha(int width, int height, const uint8_t* alpha) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, 255);
    for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i) rgba[i * 4 + 3] = alpha[i];
    return rgba;
}
}  // namespace

// The widened pixels live only until create() returns, so a factory has to take what it needs
// during the call.
TextureId TextureFactory::createAlpha(int width, int height, const uint8_t* alpha, bool smooth) {
    if (width <= 0 || height <= 0 || !alpha) return create(width, height, nullptr, smooth);
    return create(width, height, widenAlpha(width, height, alpha).data(), smooth);
}

void TextureFactory::updateAlpha(TextureId t, int x, int y, int width, int height, const uint8_t* alpha) {
    if (width <= 0 || height <= 0 || !alpha) return;
    update(t, x, y, width, height, widenAlpha(width, height, alpha).data());
}

// Adding 0.5 rounds to the nearest byte: 0.5 gives 128, and 1.0 gives 255.5, cut to 255.
static uint8_t toByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Only the last command is ever extended, which keeps the drawing order: textures A, B, A make
// three commands.
DrawCommand2D& DrawList2D::commandFor(TextureId t) {
    bool clip = !clips_.empty();
    Rect cr = clip ? clips_.back() : Rect{};
    if (commands.empty() || commands.back().texture != t || commands.back().clip != clip ||
        (clip && !(commands.back().clipRect == cr))) {
        DrawCommand2D c;
        c.texture = t;
        c.firstIndex = static_cast<uint32_t>(indices.size());
        c.clip = clip;
        c.clipRect = cr;
        commands.push_back(c);
    }
    return commands.back();
}

void DrawList2D::addQuad(TextureId t, const Vec2 p[4], const Vec2 uv[4], Color c) {
    DrawCommand2D& cmd = commandFor(t);
    uint32_t base = static_cast<uint32_t>(vertices.size());
    uint8_t r = toByte(c.r), g = toByte(c.g), b = toByte(c.b), a = toByte(c.a);
    for (int i = 0; i < 4; ++i) vertices.push_back({p[i].x, p[i].y, uv[i].x, uv[i].y, r, g, b, a});
    const uint32_t q[6] = {0, 1, 2, 0, 2, 3};
    for (uint32_t i : q) indices.push_back(base + i);
    cmd.indexCount += 6;
}

void DrawList2D::addRect(Rect r, Color c, TextureId t, Rect uv) {
    const Vec2 p[4] = {{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
    const Vec2 u[4] = {{uv.x, uv.y}, {uv.x + uv.width, uv.y}, {uv.x + uv.width, uv.y + uv.height}, {uv.x, uv.y + uv.height}};
    addQuad(t, p, u, c);
}

void DrawList2D::addMesh(TextureId t, const Vertex2D* v, size_t nv, const uint32_t* idx, size_t ni) {
    DrawCommand2D& cmd = commandFor(t);
    uint32_t base = static_cast<uint32_t>(vertices.size());
    vertices.insert(vertices.end(), v, v + nv);
    for (size_t i = 0; i < ni; ++i) indices.push_back(base + idx[i]);
    cmd.indexCount += static_cast<uint32_t>(ni);
}

void DrawList2D::pushClip(Rect r) {
    if (!clips_.empty()) {  // intersect with the enclosing clip
        const Rect& o = clips_.back();
        float x0 = std::max(r.x, o.x), y0 = std::max(r.y, o.y);
        float x1 = std::min(r.x + r.width, o.x + o.width), y1 = std::min(r.y + r.height, o.y + o.height);
        // A clip of 50 by 50 at (80, 80) inside one of 100 by 100 at the origin becomes 20 by 20;
        // clips that do not meet get size zero.
        r = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    clips_.push_back(r);
}

void DrawList2D::popClip() {
    if (!clips_.empty()) clips_.pop_back();
}

}  // namespace bb
