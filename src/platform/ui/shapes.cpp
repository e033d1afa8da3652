#include "platform/ui/shapes.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace bb {

void colorBytes(Color c, uint8_t out[4]) {
    const float v[4] = {c.r, c.g, c.b, c.a};
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(std::clamp(v[i], 0.0f, 1.0f) * 255.0f + 0.5f);
}

namespace {

constexpr float kPi = 3.14159265f;

// A segment per 3 pixels of radius keeps the arc within 0.15 pixels of a circle.
int cornerSegments(float radius) { return std::clamp(static_cast<int>(std::ceil(radius / 3.0f)), 2, 16); }

// Unit directions of a quarter circle in `seg` steps, made once per step count.
const std::vector<Vec2>& quarter(int seg) {
    static std::vector<Vec2> tables[17];
    std::vector<Vec2>& t = tables[seg];
    if (t.empty())
        for (int i = 0; i <= seg; ++i) {
            float a = 0.5f * kPi * static_cast<float>(i) / static_cast<float>(seg);
            t.emplace_back(std::cos(a), std::sin(a));
        }
    return t;
}

// The outline of a rounded rectangle moved by `offset` pixels (outwards when positive),
// with the same number of points whatever the offset, so loops can be stitched.
void loop(Rect r, float radius, float offset, int seg, std::vector<Vec2>& out) {
    out.clear();
    const std::vector<Vec2>& q = quarter(seg);
    const Vec2 centres[4] = {{r.x + radius, r.y + radius},
                             {r.x + r.width - radius, r.y + radius},
                             {r.x + r.width - radius, r.y + r.height - radius},
                             {r.x + radius, r.y + r.height - radius}};
    const Vec2 signs[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    float rr = radius + offset;
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i <= seg; ++i) {
            if (rr <= 0) {  // inset past the corner's radius: the corner is square
                out.push_back(centres[k] + signs[k] * rr);
                continue;
            }
            // Corners clockwise on screen (y down) from the top left: each quarter
            // turns the last by 90 degrees, (x, y) -> (-y, x).
            Vec2 d = q[static_cast<size_t>(i)];
            switch (k) {
            case 0: d = {-d.x, -d.y}; break;  // 180 to 270 degrees
            case 1: d = {d.y, -d.x}; break;   // 270 to 360
            case 2: break;                    // 0 to 90
            case 3: d = {-d.y, d.x}; break;   // 90 to 180
            }
            out.push_back(centres[k] + rr * d);
        }
}

// Reused between calls: drawing a panel allocates nothing once the buffers have grown.
struct Mesh {
    std::vector<Vertex2D>& v;
    std::vector<uint32_t>& idx;
    static Mesh scratch() {
        static std::vector<Vertex2D> sv;
        static std::vector<uint32_t> si;
        sv.clear();
        si.clear();
        return {sv, si};
    }
    void add(const std::vector<Vec2>& pts, Color c) {
        uint8_t b[4];
        colorBytes(c, b);
        for (Vec2 p : pts) v.push_back({p.x, p.y, 0, 0, b[0], b[1], b[2], b[3]});
    }
    // Joins loop a (starting at vertex a0) to loop b, n points each.
    void stitch(uint32_t a0, uint32_t b0, uint32_t n) {
        for (uint32_t i = 0; i < n; ++i) {
            uint32_t j = (i + 1) % n;
            idx.insert(idx.end(), {a0 + i, b0 + i, b0 + j, a0 + i, b0 + j, a0 + j});
        }
    }
};

}  // namespace

Rect intersection(Rect a, Rect b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect roundedCore(Rect r, float radius, float inset) {
    radius = std::clamp(radius, 0.0f, std::min(r.width, r.height) * 0.5f);
    // The edge's loop keeps the corners' arcs (of radius - inset) as chords: a rectangle
    // half that radius further in clears any chord of the arc.
    const float in = inset + std::max(0.0f, radius - inset) * 0.5f;
    Rect c{r.x + in, r.y + in, r.width - 2 * in, r.height - 2 * in};
    if (c.width <= 0 || c.height <= 0) return {};
    return c;
}

void addRoundedRect(DrawList2D& list, Rect r, float radius, Color c, float feather) {
    addRoundedRect(list, r, radius, c, feather, Rect{});
}

void addRoundedRect(DrawList2D& list, Rect r, float radius, Color c, float feather, Rect covered) {
    if (r.width <= 0 || r.height <= 0 || c.a <= 0) return;
    radius = std::clamp(radius, 0.0f, std::min(r.width, r.height) * 0.5f);
    feather = std::clamp(feather, 0.01f, std::min(r.width, r.height));
    const int seg = cornerSegments(radius + feather * 0.5f);
    static std::vector<Vec2> inner, outer;
    loop(r, radius, -feather * 0.5f, seg, inner);
    loop(r, radius, feather * 0.5f, seg, outer);
    Mesh m = Mesh::scratch();
    const uint32_t n = static_cast<uint32_t>(inner.size());
    m.add(inner, c);
    m.add(outer, {c.r, c.g, c.b, 0});
    m.stitch(0, n, n);
    uint8_t b[4];
    colorBytes(c, b);
    // Left out only where the colour is flat: the soft edge stays as it was.
    const Rect hole = intersection(covered, roundedCore(r, radius, feather * 0.5f));
    if (hole.width < 4 || hole.height < 4) {
        m.v.push_back({r.x + r.width * 0.5f, r.y + r.height * 0.5f, 0, 0, b[0], b[1], b[2], b[3]});
        const uint32_t centre = 2 * n;
        for (uint32_t i = 0; i < n; ++i) m.idx.insert(m.idx.end(), {centre, i, (i + 1) % n});
    } else {
        // From each corner of the hole a fan over its corner of the loop (the loop is
        // convex and the corner inside it), and a band along each side.
        const uint32_t h0 = 2 * n;
        const Vec2 corners[4] = {{hole.x, hole.y},
                                 {hole.x + hole.width, hole.y},
                                 {hole.x + hole.width, hole.y + hole.height},
                                 {hole.x, hole.y + hole.height}};
        for (Vec2 p : corners) m.v.push_back({p.x, p.y, 0, 0, b[0], b[1], b[2], b[3]});
        const uint32_t per = static_cast<uint32_t>(seg) + 1;
        for (uint32_t k = 0; k < 4; ++k) {
            const uint32_t first = k * per, last = first + per - 1, next = ((k + 1) % 4) * per;
            for (uint32_t i = first; i < last; ++i) m.idx.insert(m.idx.end(), {h0 + k, i, i + 1});
            m.idx.insert(m.idx.end(), {h0 + k, last, next, h0 + k, next, h0 + (k + 1) % 4});
        }
    }
    list.addMesh({}, m.v.data(), m.v.size(), m.idx.data(), m.idx.size());
}

void addRectAround(DrawList2D& list, Rect outer, Rect hole, Color c) {
    hole = intersection(hole, outer);
    if (hole.width <= 0 || hole.height <= 0) {
        list.addRect(outer, c);
        return;
    }
    if (outer.width <= 0 || outer.height <= 0 || c.a <= 0) return;
    uint8_t b[4];
    colorBytes(c, b);
    const float ox1 = outer.x + outer.width, oy1 = outer.y + outer.height;
    const float hx1 = hole.x + hole.width, hy1 = hole.y + hole.height;
    const Vec2 pts[8] = {{outer.x, outer.y}, {ox1, outer.y}, {ox1, oy1}, {outer.x, oy1},
                         {hole.x, hole.y},   {hx1, hole.y},  {hx1, hy1}, {hole.x, hy1}};
    Vertex2D v[8];
    for (int i = 0; i < 8; ++i) v[i] = {pts[i].x, pts[i].y, 0, 0, b[0], b[1], b[2], b[3]};
    // Four bands, each from a side of the outer rectangle to the same side of the hole.
    uint32_t idx[24];
    for (uint32_t k = 0; k < 4; ++k) {
        const uint32_t j = (k + 1) % 4;
        const uint32_t t[6] = {k, j, 4 + j, k, 4 + j, 4 + k};
        std::copy(t, t + 6, idx + 6 * k);
    }
    list.addMesh({}, v, 8, idx, 24);
}

void addRoundedOutline(DrawList2D& list, Rect r, float radius, float width, Color c) {
    if (r.width <= 0 || r.height <= 0 || width <= 0 || c.a <= 0) return;
    radius = std::clamp(radius, 0.0f, std::min(r.width, r.height) * 0.5f);
    width = std::min(width, std::min(r.width, r.height) * 0.5f);
    const int seg = cornerSegments(radius + 0.5f);
    const float aa = std::min(0.5f, width * 0.5f);
    const float offsets[4] = {0.5f, -aa, -width + aa, -width - 0.5f};
    const float alphas[4] = {0, c.a, c.a, 0};
    Mesh m = Mesh::scratch();
    static std::vector<Vec2> pts;
    uint32_t n = 0;
    for (int k = 0; k < 4; ++k) {
        loop(r, radius, offsets[k], seg, pts);
        n = static_cast<uint32_t>(pts.size());
        m.add(pts, {c.r, c.g, c.b, alphas[k]});
    }
    for (uint32_t k = 0; k < 3; ++k) m.stitch(k * n, (k + 1) * n, n);
    list.addMesh({}, m.v.data(), m.v.size(), m.idx.data(), m.idx.size());
}

void addRoundedPanel(DrawList2D& list, Rect r, float radius, Color fill, float width, Color outline) {
    if (width <= 0 || outline.a <= 0) {
        addRoundedRect(list, r, radius, fill, 1.0f);
        return;
    }
    if (r.width <= 0 || r.height <= 0) return;
    radius = std::clamp(radius, 0.0f, std::min(r.width, r.height) * 0.5f);
    width = std::min(width, std::min(r.width, r.height) * 0.5f);
    const int seg = cornerSegments(radius + 0.5f);
    const float aa = std::min(0.5f, width * 0.5f);
    // One mesh from the outside in: soft outer edge, outline band, soft change to the
    // fill, and the fill's fan; nothing is drawn twice.
    const float offsets[4] = {0.5f, -aa, -width + aa, -width - 0.5f};
    const Color colours[4] = {{outline.r, outline.g, outline.b, 0}, outline, outline, fill};
    Mesh m = Mesh::scratch();
    static std::vector<Vec2> pts;
    uint32_t n = 0;
    for (int k = 0; k < 4; ++k) {
        loop(r, radius, offsets[k], seg, pts);
        n = static_cast<uint32_t>(pts.size());
        m.add(pts, colours[k]);
    }
    for (uint32_t k = 0; k < 3; ++k) m.stitch(k * n, (k + 1) * n, n);
    uint8_t b[4];
    colorBytes(fill, b);
    m.v.push_back({r.x + r.width * 0.5f, r.y + r.height * 0.5f, 0, 0, b[0], b[1], b[2], b[3]});
    const uint32_t centre = 4 * n;
    for (uint32_t i = 0; i < n; ++i) m.idx.insert(m.idx.end(), {centre, 3 * n + i, 3 * n + (i + 1) % n});
    list.addMesh({}, m.v.data(), m.v.size(), m.idx.data(), m.idx.size());
}

Rect fitInside(Rect r, float aspect) {
    float w = std::min(r.width, r.height * aspect), h = w / aspect;
    return {r.x + (r.width - w) * 0.5f, r.y + (r.height - h) * 0.5f, w, h};
}

Rect fillRect(Rect r, FillMethod method, float amount, int origin) {
    amount = clamp01(amount);
    if (method == FillMethod::Horizontal) {
        float w = r.width * amount;
        return {origin == 1 ? r.x + r.width - w : r.x, r.y, w, r.height};
    }
    if (method == FillMethod::Vertical) {
        float h = r.height * amount;
        return {r.x, origin == 1 ? r.y : r.y + r.height - h, r.width, h};
    }
    return r;
}

void addFilledQuad(DrawList2D& list, TextureId t, Rect r, Rect uv, Color c, FillMethod method, float amount,
                   int origin, bool clockwise) {
    amount = clamp01(amount);
    if (amount <= 0 || r.width <= 0 || r.height <= 0) return;
    auto uvAt = [&](Vec2 p) {
        return Vec2(uv.x + (p.x - r.x) / r.width * uv.width, uv.y + (p.y - r.y) / r.height * uv.height);
    };
    if (method != FillMethod::Radial360 || amount >= 1) {
        Rect f = fillRect(r, method == FillMethod::Radial360 ? FillMethod::Horizontal : method, amount, origin);
        Vec2 a = uvAt({f.x, f.y}), b = uvAt({f.x + f.width, f.y + f.height});
        list.addRect(f, c, t, {a.x, a.y, b.x - a.x, b.y - a.y});
        return;
    }
    // Radial: a fan from the centre through the rectangle's edge, corner by corner.
    const Vec2 ctr(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
    const float hw = r.width * 0.5f, hh = r.height * 0.5f;
    static const float kStart[4] = {0.5f * kPi, 0, 1.5f * kPi, kPi};  // bottom, right, top, left (y down)
    const float a0 = kStart[std::clamp(origin, 0, 3)];
    const float sweep = amount * 2 * kPi * (clockwise ? 1.0f : -1.0f);
    auto edge = [&](float a) {
        Vec2 d(std::cos(a), std::sin(a));
        float tx = std::abs(d.x) > 1e-6f ? hw / std::abs(d.x) : 1e30f;
        float ty = std::abs(d.y) > 1e-6f ? hh / std::abs(d.y) : 1e30f;
        return ctr + d * std::min(tx, ty);
    };
    const float corner = std::atan2(hh, hw);
    const float corners[4] = {corner, kPi - corner, kPi + corner, 2 * kPi - corner};
    std::vector<float> angles{a0};
    // Corner angles strictly inside the sweep, in sweep order.
    std::vector<float> inside;
    for (int turn = -1; turn <= 1; ++turn)
        for (float ca : corners) {
            float a = ca + static_cast<float>(turn) * 2 * kPi;
            float rel = (a - a0) / sweep;
            if (rel > 0 && rel < 1) inside.push_back(a);
        }
    std::sort(inside.begin(), inside.end(), [&](float x, float y) { return (x - a0) / sweep < (y - a0) / sweep; });
    angles.insert(angles.end(), inside.begin(), inside.end());
    angles.push_back(a0 + sweep);

    uint8_t b[4];
    colorBytes(c, b);
    std::vector<Vertex2D> v;
    std::vector<uint32_t> idx;
    Vec2 cu = uvAt(ctr);
    v.push_back({ctr.x, ctr.y, cu.x, cu.y, b[0], b[1], b[2], b[3]});
    for (float a : angles) {
        Vec2 p = edge(a), u = uvAt(p);
        v.push_back({p.x, p.y, u.x, u.y, b[0], b[1], b[2], b[3]});
    }
    for (uint32_t i = 1; i + 1 < v.size(); ++i) idx.insert(idx.end(), {0, i, i + 1});
    list.addMesh(t, v.data(), v.size(), idx.data(), idx.size());
}

}  // namespace bb
