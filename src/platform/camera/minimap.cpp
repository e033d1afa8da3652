/*
 * Draws maps of the scene in two ways. MiniMap steers a camera that looks straight down and sees
 * the discs MapMarker makes on a layer of their own; MiniMapView draws a round map as 2D shapes,
 * with no camera. The view's draw collects static footprints and markers now and then through
 * gather, rebuilds its mesh through build when something it watches has changed, and otherwise
 * sends the stored mesh again. A count of marker enables, shared by all markers, tells each view
 * that its list is out of date.
 */
#include "platform/camera/minimap.h"

#include <algorithm>
#include <cmath>

#include "platform/reflect.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/ui/shapes.h"

namespace bb {

// ---- MapMarker ----------------------------------------------------------------------

void MapMarker::reflect(ClassBuilder<MapMarker>& c) {
    // Late in the frame, so the disc is placed after scripts of a lower order have moved the
    // object.
    c.order(1000)
        .field("color", &MapMarker::color)
        .field("size", &MapMarker::size)
        .field("height", &MapMarker::height)
        .field("disc", &MapMarker::disc)
        .field("person", &MapMarker::person);
}

// Makes the disc once and only if the marker wants one; later calls return at once while it
// exists. The disc lives in the marker's scene as a separate object, so the marker must switch,
// move and destroy it itself.
void MapMarker::ensureDisc() {
    if (disc_ || !disc) return;
    // A flat disc of its own (not a child: the object's scale and turns stay out of it).
    GameObject* d = gameObject().scene()->createObject(gameObject().name() + " map marker");
    // This layer keeps the disc on the map only: MiniMap::start removes it from the other cameras'
    // masks, and gather skips objects on it.
    d->setLayer(kMapMarkerLayer);
    auto* r = d->addComponent<MeshRenderer>();
    r->shape = "cylinder";
    r->size = {size, 0.05f, size};
    r->color = color;
    r->shader = "Unlit/Color";
    r->castShadows = false;
    r->receiveShadows = false;
    disc_ = d;
}

namespace {
// Counts enables and never goes down. A view compares it with the value from its last gather;
// disabling needs no count, since the views test each marker's state as they draw.
uint64_t markersEnabled = 0;
}  // namespace

uint64_t MapMarker::enabledEpoch() { return markersEnabled; }

void MapMarker::onEnable() {
    ++markersEnabled;
    if (!gameObject().scene()) return;
    ensureDisc();
    if (GameObject* d = disc_.get()) d->setActive(true);
    // Places the disc straight away, or it would stay where it was made or last switched off until
    // the next late update.
    lateUpdate();
}

void MapMarker::onDisable() {
    if (GameObject* d = disc_.get()) d->setActive(false);
}

void MapMarker::onDestroy() {
    // The disc is not a child, so it would outlive the marker without this.
    if (GameObject* d = disc_.get()) destroy(*d);
}

void MapMarker::lateUpdate() {
    if (GameObject* d = disc_.get()) {
        Vec3 p = transform().position();
        d->transform().setPosition({p.x, p.y + height, p.z});
        // Fields set after the marker woke (or changed by a script) show too.
        if (auto* r = d->getComponent<MeshRenderer>()) {
            r->color = color;
            r->size = {size, 0.05f, size};
        }
    }
}

// ---- MiniMap ------------------------------------------------------------------------

void MiniMap::reflect(ClassBuilder<MiniMap>& c) {
    c.order(1000)  // after whatever moved the target
        .field("target", &MiniMap::target)
        .field("height", &MiniMap::height)
        .field("size", &MiniMap::size)
        .field("rotateWithTarget", &MiniMap::rotateWithTarget)
        .field("inset", &MiniMap::inset)
        .field("depth", &MiniMap::depth);
}

void MiniMap::start() {
    // The markers are for the map: the other cameras do not draw their layer.
    for (Camera* cam : findObjectsOfType<Camera>(true))
        if (&cam->gameObject() != &gameObject()) cam->cullingMask &= ~(1 << kMapMarkerLayer);
    // Sets the centre, heading and camera now, so mapPoint has them before the first regular late
    // update.
    lateUpdate();
}

// Without a target the last centre and heading are kept, so the map stays where it was instead of
// jumping to the origin.
void MiniMap::lateUpdate() {
    if (Transform* t = target.get()) {
        center_ = t->position();
        if (rotateWithTarget) {
            Vec3 f = t->forward();
            // Arguments are x then z, so that facing +z gives 0 degrees and facing +x gives 90.
            yaw_ = std::atan2(f.x, f.z) * kRad2Deg;
        } else {
            yaw_ = 0;
        }
    }
    // Looking straight down with the map's up along the heading.
    transform().setPosition(center_ + Vec3(0, height, 0));
    transform().setRotation(eulerDegrees({90, yaw_, 0}));
    if (auto* cam = getComponent<Camera>()) {
        cam->orthographic = true;
        cam->orthographicSize = size;
        cam->rect = inset;
        cam->depth = depth;
        // The camera hangs `height` above the centre, so the view reaches 50 units below the
        // centre, however high it hangs.
        cam->farClipPlane = height + 50;
    }
}

// Gives 0..1 across the map, with 0.5, 0.5 at the centre and y growing along the heading; points
// off the map fall outside that range. `size` is half the map's height in world units: with size
// 20, aspect 1 and yaw 0, a point 10 units towards +x lands at 0.75, 0.5.
Vec2 MiniMap::mapPoint(Vec3 world) const {
    Vec3 d = world - center_;
    // Into the map's frame: up is the heading, right is the heading turned right.
    float r = yaw_ * kDeg2Rad;
    Vec2 up(std::sin(r), std::cos(r));
    Vec2 right(up.y, -up.x);
    Vec2 flat(d.x, d.z);
    float aspect = inset.height > 0 ? inset.width / inset.height : 1;
    // The window's aspect stretches the inset's fractions: half-width in world units.
    float halfW = size * aspect;
    // The camera's own aspect replaces the inset's ratio, which is only the fallback when there is
    // no camera.
    if (auto* cam = getComponent<Camera>()) halfW = size * cam->aspect();
    return {0.5f + glm::dot(flat, right) / (2 * halfW), 0.5f + glm::dot(flat, up) / (2 * size)};
}

// Searches the loaded objects on each call and keeps nothing between calls. Markers exactly on the
// map's edge count as visible.
std::vector<std::pair<MapMarker*, Vec2>> MiniMap::visibleMarkers() const {
    std::vector<std::pair<MapMarker*, Vec2>> out;
    for (MapMarker* m : findObjectsOfType<MapMarker>()) {
        if (!m->isActiveAndEnabled()) continue;
        Vec2 p = mapPoint(m->transform().position());
        if (p.x >= 0 && p.x <= 1 && p.y >= 0 && p.y <= 1) out.emplace_back(m, p);
    }
    return out;
}

// ---- MiniMapView ---------------------------------------------------------------------

void MiniMapView::reflect(ClassBuilder<MiniMapView>& c) {
    c.field("target", &MiniMapView::target)
        .field("size", &MiniMapView::size)
        .field("ground", &MiniMapView::ground)
        .field("arrowColor", &MiniMapView::arrowColor)
        .field("rimColor", &MiniMapView::rimColor)
        .field("rimWidth", &MiniMapView::rimWidth)
        .field("arrowSize", &MiniMapView::arrowSize)
        .field("smallest", &MiniMapView::smallest)
        .field("highest", &MiniMapView::highest)
        .field("regather", &MiniMapView::regather);
}

// Unlike MiniMap's version this never turns with the target, and the centre is 0, 0. A length of 1
// is the edge of the map's circle: with the target at x 10, z 10 and size 50, a point at x 35, z
// 10 gives 0.5, 0.
Vec2 MiniMapView::mapPoint(Vec3 world) const {
    Vec3 c = target ? target->position() : Vec3(0);
    float r = size > 0 ? size : 1;
    return {(world.x - c.x) / r, (world.z - c.z) / r};
}

// Rebuilds both lists from the scene. Markers are held as Ref and checked at each use; footprints
// are plain copies, so a shape that changes afterwards keeps its old print until the next gather.
void MiniMapView::gather() {
    prints_.clear();
    markers_.clear();
    struct Seen {
        float top;
        Footprint f;
    };
    // The top height is needed for sorting only and is dropped when the prints are copied out.
    std::vector<Seen> seen;
    Scene* scene = gameObject().scene();
    if (!scene) return;
    // Hidden parts (other levels' zones and scenery) are passed over whole.
    scene->forEachObject([&](GameObject* g) {
        if (g->layer() == kMapMarkerLayer) return;
        for (const auto& cp : g->components()) {
            Component* comp = cp.get();
            if (!comp->isActiveAndEnabled()) continue;
            if (auto* mk = dynamic_cast<MapMarker*>(comp)) {
                markers_.emplace_back(mk);
                continue;
            }
            auto* mr = dynamic_cast<MeshRenderer*>(comp);
            // Moving shapes (characters, things carried) would need a look every frame.
            if (!mr || !mr->isStatic || mr->color.a * mr->opacity < 0.3f) continue;
            // The print is the rectangle of the world bounds, so a box turned at an angle covers
            // its whole bounding rectangle on the map.
            Bounds b = mr->worldBounds();
            bool round = mr->shape == "cylinder" || mr->shape == "sphere";
            // Tree crowns stand high and still belong on a map.
            if (b.min.y > highest && mr->shape != "sphere") continue;
            // Both sides must be small for a shape to be dropped: with `smallest` at 1, a wall 0.2
            // by 6 stays.
            if (b.max.x - b.min.x < smallest && b.max.z - b.min.z < smallest) continue;
            seen.push_back({b.max.y, {{b.min.x, b.min.z}, {b.max.x, b.max.z}, mr->color, round}});
        }
    }, false);
    // Seen from above: the higher shapes cover the lower ones.
    std::stable_sort(seen.begin(), seen.end(), [](const Seen& a, const Seen& b) { return a.top < b.top; });
    prints_.reserve(seen.size());
    for (const Seen& s : seen) prints_.push_back(s.f);
}

namespace {

constexpr int kRimSides = 48;
constexpr float kPi = 3.14159265358979f;

// A convex polygon cut to the inside of the map's circle (a many-sided polygon).
void clipToCircle(std::vector<Vec2>& poly, Vec2 c, float r) {
    static std::vector<Vec2> out;
    // The distance from the centre to the middle of a side, which puts the polygon's corners on
    // the circle itself. For r 100 it is about 99.8.
    const float inner = r * std::cos(kPi / kRimSides);
    // Cuts the polygon by one side of the circle after another, each pass working on the last
    // one's result. A shape wholly outside ends up empty, which stops the loop and which addFan
    // ignores.
    for (int i = 0; i < kRimSides && !poly.empty(); ++i) {
        float a = (float(i) + 0.5f) * 2 * kPi / kRimSides;
        Vec2 n(std::cos(a), std::sin(a));
        auto dist = [&](Vec2 p) { return glm::dot(p - c, n) - inner; };
        out.clear();
        for (size_t k = 0; k < poly.size(); ++k) {
            Vec2 p = poly[k], q = poly[(k + 1) % poly.size()];
            float dp = dist(p), dq = dist(q);
            if (dp <= 0) out.push_back(p);
            // The edge crosses the side here. The distances have opposite signs, so the fraction
            // lies between 0 and 1: -2 and 6 give 0.25 of the way from p to q.
            if ((dp <= 0) != (dq <= 0)) out.push_back(p + (q - p) * (dp / (dp - dq)));
        }
        poly.swap(out);
    }
}

// Joins every triangle to the first point, which fills a convex polygon correctly: four points
// give 0 1 2 and 0 2 3. The scratch vectors are static to keep their memory between calls, so
// calls must not overlap.
void addFan(DrawList2D& list, const std::vector<Vec2>& poly, Color c) {
    if (poly.size() < 3) return;
    static std::vector<Vertex2D> v;
    static std::vector<uint32_t> idx;
    v.clear();
    idx.clear();
    uint8_t b[4];
    colorBytes(c, b);
    for (Vec2 p : poly) v.push_back({p.x, p.y, 0, 0, b[0], b[1], b[2], b[3]});
    for (uint32_t i = 1; i + 1 < poly.size(); ++i) idx.insert(idx.end(), {0, i, i + 1});
    list.addMesh({}, v.data(), v.size(), idx.data(), idx.size());
}

void addCircle(DrawList2D& list, Vec2 c, float radius, Color col) {
    addRoundedRect(list, {c.x - radius, c.y - radius, 2 * radius, 2 * radius}, radius, col, 1.0f);
}

}  // namespace

void MiniMapView::draw(UiPaint& paint, Rect rect, Color tint) {
    if (tint.a <= 0 || rect.width <= 0 || rect.height <= 0) return;
    ++frames_;
    double now = engine().time().unscaledTime();
    bool fresh = false;
    // Gathers when the interval is over, when the clock reads earlier than at the last gather, or
    // when any marker has been enabled since, so a new marker need not wait for the interval.
    if (now - gatheredAt_ >= regather || now < gatheredAt_ || gatheredEpoch_ != MapMarker::enabledEpoch()) {
        gather();
        gatheredAt_ = now;
        gatheredEpoch_ = MapMarker::enabledEpoch();
        fresh = true;
    }
    const float s = paint.canvasScale * std::min(paint.localScale.x, paint.localScale.y);
    const Vec3 at = target ? target->position() : Vec3(0);
    const Vec3 facing = target ? target->forward() : Vec3(0, 0, 1);
    // While nothing on the map moved (the pupil stands still) last frame's picture serves.
    std::vector<float> key = {rect.x, rect.y, rect.width, rect.height, s, tint.r, tint.g, tint.b, tint.a,
                              at.x, at.z, facing.x, facing.z};
    for (const Ref<MapMarker>& ref : markers_) {
        MapMarker* m = ref.get();
        bool on = m && m->isActiveAndEnabled();
        Vec3 p = on ? m->transform().position() : Vec3(0);
        // The marker's state goes in as numbers, so that moving, resizing or switching it makes
        // the key differ. Fields such as `ground`, `size` and `rimColor` are not in the key; a
        // change to them shows at the next rebuild, at the latest with the next gather.
        key.insert(key.end(), {on ? 1.0f : 0.0f, p.x, p.z, on ? m->size : 0, on ? m->color.r + 2 * m->color.g + 4 * m->color.b : 0});
    }
    if (fresh || key != builtKey_) {
        builtKey_ = std::move(key);
        built_.clear();
        build(built_, rect, tint, s);
    }
    if (!built_.indices.empty())
        paint.list.addMesh({}, built_.vertices.data(), built_.vertices.size(), built_.indices.data(), built_.indices.size());
}

// Paints from the bottom up: ground, footprints, people, places, arrows to far places, the
// target's arrow, then the frame. It also refills shown_ with the markers drawn and their map
// positions.
void MiniMapView::build(DrawList2D& list, Rect rect, Color tint, float s) {
    auto tinted = [&](Color c) { return Color{c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a}; };
    const Vec2 c(rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f);
    const float outer = 0.5f * std::min(rect.width, rect.height);
    // At most half the radius, so a very small map still has an inside.
    const float rim = std::min(rimWidth * s, outer * 0.5f);
    // For a 200 pixel square with s 1 and rimWidth 6, outer is 100 and r is 95; with size 50, k is
    // then 1.9 pixels per unit.
    const float r = outer - rim + 1;  // under the rim's inner edge
    const float k = r / (size > 0 ? size : 1);  // pixels per world unit
    const Vec3 at = target ? target->position() : Vec3(0);
    // World x, z to window pixels: north (+z) up.
    auto px = [&](float x, float z) { return Vec2(c.x + (x - at.x) * k, c.y - (z - at.z) * k); };

    addCircle(list, c, r, tinted(ground));
    std::vector<Vec2> poly;
    for (const Footprint& f : prints_) {
        Vec2 a = px(f.min.x, f.max.y), b = px(f.max.x, f.min.y);  // top left, bottom right
        // A quick test against the square around the circle, which spares far shapes the clipping.
        if (b.x < c.x - r || a.x > c.x + r || b.y < c.y - r || a.y > c.y + r) continue;
        Color col = tinted(f.color);
        // Footprints ignore their own alpha, so a half-clear shape still covers the lower ones.
        col.a = tint.a;
        float far = 0;
        for (Vec2 p : {a, b, Vec2(a.x, b.y), Vec2(b.x, a.y)}) far = std::max(far, glm::length(p - c));
        // When even the farthest corner is inside the clipping polygon there is nothing to cut,
        // and the shape is drawn directly.
        if (far <= r * std::cos(kPi / kRimSides)) {
            if (f.round) addRoundedRect(list, {a.x, a.y, b.x - a.x, b.y - a.y}, 0.5f * std::min(b.x - a.x, b.y - a.y), col, 1.0f);
            else list.addRect({a.x, a.y, b.x - a.x, b.y - a.y}, col);
            continue;
        }
        poly.clear();
        // Clipping needs a polygon, so a round shape at the rim becomes an ellipse of 16 points.
        if (f.round) {
            Vec2 m = (a + b) * 0.5f, h = (b - a) * 0.5f;
            for (int i = 0; i < 16; ++i) {
                float t = float(i) * 2 * kPi / 16;
                poly.push_back(m + Vec2(h.x * std::cos(t), h.y * std::sin(t)));
            }
        } else {
            poly = {a, Vec2(b.x, a.y), b, Vec2(a.x, b.y)};
        }
        clipToCircle(poly, c, r);
        addFan(list, poly, col);
    }

    // The markers over the shapes: people under places, places beyond the rim as arrows.
    shown_.clear();
    const Color white = tinted(Color::hex(0xFFFFFF));
    const Color edge = tinted(Color::hex(0x2B2D42));
    struct Far {
        MapMarker* m;
        Vec2 at;
        float len;
    };
    std::vector<Far> far;
    // The first pass takes people and the second places, so that places end up on top.
    for (int pass = 0; pass < 2; ++pass) {
        for (const Ref<MapMarker>& ref : markers_) {
            MapMarker* m = ref.get();
            if (!m || !m->isActiveAndEnabled() || m->person != (pass == 0)) continue;
            Vec2 mp = mapPoint(m->transform().position());
            float len = glm::length(mp);
            if (m->person) {
                float dot = std::max(0.5f * m->size * k, 4 * s);
                // A person whose dot and edge would touch the rim is left out altogether and gets
                // no arrow. With r 95, dot 4 and s 1, that is beyond 89.5 pixels from the centre.
                if (len * r > r - dot - 1.5f * s) continue;
                shown_.emplace_back(m, mp);
                Vec2 p(c.x + mp.x * r, c.y - mp.y * r);
                addCircle(list, p, dot + 1.5f * s, edge);
                addCircle(list, p, dot, tinted(m->color));
                continue;
            }
            float dot = std::max(0.5f * m->size * k, 6 * s);
            // The same limit as a fraction of r, but a place beyond it is kept for an arrow: with
            // r 95, dot 6 and s 1 the limit is 87 pixels, or about 0.92.
            if (len > (r - dot - 2 * s) / r) {
                far.push_back({m, mp, len});
                continue;
            }
            shown_.emplace_back(m, mp);
            Vec2 p(c.x + mp.x * r, c.y - mp.y * r);
            addCircle(list, p, dot + 2 * s, white);
            addCircle(list, p, dot, tinted(m->color));
        }
    }
    // Five chairs out in the yard read as one way to go, not five dots crowded at the
    // rim: far places within 40 degrees of a nearer one share its arrow.
    std::stable_sort(far.begin(), far.end(), [](const Far& a, const Far& b) { return a.len < b.len; });
    std::vector<Vec2> ways;
    const float together = std::cos(40 * kPi / 180);
    for (const Far& f : far) {
        Vec2 d = f.at / f.len;
        bool taken = false;
        // Both are unit vectors, so a product above cos 40, about 0.77, means less than 40 degrees
        // apart. Only directions that got an arrow are compared: for places at 0, 30 and 60
        // degrees, nearest first, the second shares the first's arrow and the third gets its own.
        for (Vec2 w : ways) taken = taken || glm::dot(w, d) > together;
        if (taken) continue;
        ways.push_back(d);
        const float L = 16 * s;  // tip to base
        // Holds the tip, 0.55 L ahead of the arrow's middle, 2 s inside the circle. With r 95 and
        // s 1 the middle sits 84.2 pixels out and the tip at 93. shown_ gets this place, not the
        // marker's real one.
        float reach = (r - 0.55f * L - 2 * s) / r;
        shown_.emplace_back(f.m, d * reach);
        Vec2 at(c.x + d.x * reach * r, c.y - d.y * reach * r);
        // Screen y grows downwards, so the map's y is negated.
        Vec2 out(d.x, -d.y), side(-out.y, out.x);
        auto head = [&](float grow, Color col) {
            float l = L + grow;
            addFan(list, {at + out * (0.55f * l), at - out * (0.45f * l) + side * (0.5f * l), at - out * (0.45f * l) - side * (0.5f * l)},
                   col);
        };
        // The larger white head goes first and shows as an edge around the coloured one.
        head(5 * s, white);
        head(0, tinted(f.m->color));
    }

    // The followed placement: an arrow where it faces, white edged.
    if (Transform* t = target.get()) {
        Vec3 f = t->forward();
        Vec2 d(f.x, -f.z);
        // A target facing straight up or down has no heading on the map, so the arrow points
        // north.
        d = glm::length(d) > 1e-4f ? glm::normalize(d) : Vec2(0, -1);
        Vec2 n(-d.y, d.x);
        float L = std::max(arrowSize * k, 16 * s);
        auto arrow = [&](float grow, Color col) {
            float l = L + grow;
            // Tip, one tail corner, notch, other corner. For l 20 the tip is 12 pixels ahead of
            // the centre, the corners 8 behind and the notch 4 behind.
            poly = {c + d * (0.6f * l), c - d * (0.4f * l) + n * (0.36f * l), c - d * (0.2f * l),
                    c - d * (0.4f * l) - n * (0.36f * l)};
            // A fan from the tip: the notch at the tail keeps it an arrowhead.
            addFan(list, {poly[0], poly[1], poly[2]}, col);
            addFan(list, {poly[0], poly[2], poly[3]}, col);
        };
        arrow(5 * s, tinted(Color::hex(0xFFFFFF)));
        arrow(0, tinted(arrowColor));
    }

    // The round frame: a dark line outside, the rim's cream inside it.
    Color line = rimColor;
    line.r *= 0.62f, line.g *= 0.62f, line.b *= 0.66f;
    // Drawn last, so the frame hides the extra pixel of r and whatever reaches under the rim.
    addRoundedOutline(list, rect, outer, rim, tinted(line));
    addRoundedOutline(list, {rect.x + 1.5f * s, rect.y + 1.5f * s, rect.width - 3 * s, rect.height - 3 * s}, outer - 1.5f * s,
                      rim - 3 * s, tinted(rimColor));
}

}  // namespace bb
