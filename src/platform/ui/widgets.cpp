/*
 * Holds the working side of the UI components: the fields they expose by reflection, the canvas
 * scale, the drawing of images and labels, and the behaviour of buttons, scrollbars and pop-ins.
 * Drawing receives a rectangle in window pixels and a finished tint, and multiplies lengths in
 * reference units, such as a corner radius or font size, by the canvas scale. Enabled canvases and
 * running pop-ins sit in shared lists of refs that they join and leave through their own hooks. A
 * fade needs no update, since its opacity is computed from the engine clock when asked for, while
 * a pop-in moves only when step() is called.
 */
#include "platform/ui/widgets.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>  // Required for: UnitFloatCodec

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/trace.h"
#include "platform/ui/ui_module.h"
#include "platform/ui/ui_textures.h"

namespace bb {

namespace {

// Refs, not pointers: a canvas freed without its disable hook reads as absent.
std::vector<Ref<Canvas>>& canvasRegistry() {
    static std::vector<Ref<Canvas>> v;
    return v;
}

template <class T>
void addOnce(std::vector<Ref<T>>& v, T* p) {
    for (auto& r : v)
        if (r.get() == p) return;
    v.emplace_back(p);
}

// Entries whose object is already gone are swept out in the same pass, so dead refs do not pile
// up.
template <class T>
void removeFrom(std::vector<Ref<T>>& v, T* p) {
    v.erase(std::remove_if(v.begin(), v.end(), [p](const Ref<T>& r) { return !r.get() || r.get() == p; }), v.end());
}

Color darker(Color c) { return {c.r * 0.72f, c.g * 0.72f, c.b * 0.72f, c.a}; }

}  // namespace

// ---- UnitFloat --------------------------------------------------------------------
namespace {
// A float in files and the inspector; clamped on the way in.
class UnitFloatCodec final : public FieldCodec {
public:
    FieldKind kind() const override { return FieldKind::Float; }
    std::string typeName() const override { return "a number from 0 to 1"; }
    std::string read(void* dst, const nlohmann::json& v, ReadContext& ctx, const std::string& pointer) const override {
        // Reading into a plain float first reuses the float codec's checks and leaves dst
        // untouched on a fault. The assignment then clamps, so 1.5 in a file becomes 1.
        float f = 0;
        std::string fault = codecFor<float>()->read(&f, v, ctx, pointer);
        if (fault.empty()) *static_cast<UnitFloat*>(dst) = f;
        return fault;
    }
    void write(const void* src, nlohmann::json& out) const override {
        float f = *static_cast<const UnitFloat*>(src);
        codecFor<float>()->write(&f, out);
    }
    void copy(void* dst, const void* src, const CloneContext&) const override {
        *static_cast<UnitFloat*>(dst) = *static_cast<const UnitFloat*>(src);
    }
};
}  // namespace

const FieldCodec* CodecOf<UnitFloat>::get() {
    static UnitFloatCodec c;
    return &c;
}

// ---- Canvas -----------------------------------------------------------------------
void Canvas::reflect(ClassBuilder<Canvas>& c) {
    c.field("sortOrder", &Canvas::sortOrder)
        .field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}

void Canvas::onEnable() { addOnce(canvasRegistry(), this); }
void Canvas::onDisable() { removeFrom(canvasRegistry(), this); }

// Blends the two axis ratios as powers of two. A 2560 × 720 window against 1280 × 720 gives lw = 1
// and lh = 0; at m = 0.5 the scale is 2^0.5, about 1.41.
float Canvas::scaleFor(Vec2 window) const {
    // A window without area would send log2 to minus infinity, so it gets the neutral scale.
    if (window.x <= 0 || window.y <= 0) return 1;
    Vec2 ref = referenceResolution;
    if (ref.x <= 0 || ref.y <= 0) ref = {1280, 720};
    float m = clamp01(matchWidthOrHeight);
    // Mixing in log space keeps a wide and a tall window equally far from the reference.
    float lw = std::log2(window.x / ref.x), lh = std::log2(window.y / ref.y);
    return std::exp2(lerp(lw, lh, m));
}

// The returned vector is shared and rebuilt on every call. Copy it before doing anything that may
// call this again.
const std::vector<Canvas*>& Canvas::enabledCanvases() {
    static std::vector<Canvas*> out;
    out.clear();
    for (auto& r : canvasRegistry())
        if (Canvas* c = r.get()) out.push_back(c);
    return out;
}

// ---- RectTransform -----------------------------------------------------------------
void RectTransform::reflect(ClassBuilder<RectTransform>& c) {
    c.field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("sizeDelta", &RectTransform::sizeDelta)
        .field("anchoredPosition", &RectTransform::anchoredPosition);
}

// A zero anchoredPosition counts as not given, and the transform keeps the local position it
// already has.
void RectTransform::awake() {
    if (anchoredPosition != Vec2(0, 0)) setPosition(anchoredPosition);
}

Vec2 RectTransform::position() const {
    Vec3 p = transform().localPosition();
    return {p.x, p.y};
}

void RectTransform::setPosition(Vec2 p) {
    Vec3 lp = transform().localPosition();
    // Only x and y belong to the layout; z is carried over unchanged.
    transform().setLocalPosition({p.x, p.y, lp.z});
    anchoredPosition = p;
}

// ---- CanvasGroup, Modal --------------------------------------------------------------
void CanvasGroup::reflect(ClassBuilder<CanvasGroup>& c) {
    c.field("alpha", &CanvasGroup::alpha)
        .field("interactable", &CanvasGroup::interactable)
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

void Modal::reflect(ClassBuilder<Modal>& c) { c.field("dimColor", &Modal::dimColor); }

// ---- Graphic --------------------------------------------------------------------------
void Graphic::reflect(ClassBuilder<Graphic>& c) {
    c.field("color", &Graphic::color).field("raycastTarget", &Graphic::raycastTarget);
}

double Graphic::now(bool realtime) const {
    Engine* e = gameObject().engine();
    if (!e) return 0;
    return realtime ? e->time().unscaledTime() : e->time().time();
}

void Graphic::crossFadeAlpha(float target, float duration, bool ignoreTimeScale) {
    // The current opacity has to be read before the other fields change, because alpha() computes
    // it from them. A fade from 1 to 0 interrupted halfway thus continues from 0.5.
    from_ = alpha();
    to_ = target;
    realtime_ = ignoreTimeScale;
    // Must use the clock that alpha() will read through realtime_, or the elapsed time would mix
    // two clocks.
    start_ = now(ignoreTimeScale);
    duration_ = duration > 0 ? duration : 0;
    if (duration_ == 0) from_ = target;
}

void Graphic::setAlpha(float a) {
    from_ = to_ = a;
    duration_ = 0;
}

// Works from elapsed time alone. Past the end the clamp holds the result at to_, and the early
// return also keeps a zero duration out of the division.
float Graphic::alpha() const {
    if (duration_ <= 0) return to_;
    double t = (now(realtime_) - start_) / duration_;
    return lerp(from_, to_, static_cast<float>(std::clamp(t, 0.0, 1.0)));
}

bool Graphic::fading() const { return duration_ > 0 && now(realtime_) - start_ < duration_; }

// ---- Image ------------------------------------------------------------------------------
void Image::reflect(ClassBuilder<Image>& c) {
    c.field("sprite", &Image::sprite)
        .field("style", &Image::style)
        .field("fillMethod", &Image::fillMethod)
        .field("fillAmount", &Image::fillAmount)
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillClockwise", &Image::fillClockwise)
        .field("preserveAspect", &Image::preserveAspect)
        .field("cornerRadius", &Image::cornerRadius)
        .field("outlineWidth", &Image::outlineWidth)
        .field("outlineColor", &Image::outlineColor)
        .field("shadow", &Image::shadow);
}

// An empty name clears the sprite and counts as success. With an unknown name the result is false,
// but the name stays stored.
bool Image::setSprite(const std::string& name) {
    sprite.name = name;
    sprite.ptr = name.empty() ? nullptr : Assets::get().load<Sprite>(name);
    return name.empty() || sprite.ptr != nullptr;
}

// Takes one of two routes: rounded panels are built from shapes and ignore the sprite, while the
// plain style draws one quad, textured or not, and leaves the partial fill to addFilledQuad.
void Image::draw(UiPaint& paint, Rect rect, Color tint) {
    if (tint.a <= 0 || rect.width <= 0 || rect.height <= 0) return;
    const float amount = fillAmount;
    if (amount <= 0) return;
    if (style == ImageStyle::Rounded) {
        // The smaller axis scale is used so that corners and outline keep one thickness when the
        // widget is stretched unevenly.
        const float s = paint.canvasScale * std::min(paint.localScale.x, paint.localScale.y);
        const float radius = cornerRadius * s;
        const bool part = amount < 1 && fillMethod != FillMethod::Radial360;
        // A part-filled bar casts no shadow: the shadow would show the empty part.
        if (shadow && !part)
            addRoundedRect(paint.list, {rect.x, rect.y + 6 * s, rect.width, rect.height}, radius,
                           {0, 0, 0, 0.22f * tint.a}, 14 * s, coveredRect(paint, rect, tint));
        // An explicit outline is multiplied by the tint's opacity so that it fades with the panel;
        // darker() already keeps the tint's alpha.
        Color oc = outlineColor.a > 0 ? Color{outlineColor.r, outlineColor.g, outlineColor.b, outlineColor.a * tint.a}
                                      : darker(tint);
        if (!part) {
            addRoundedPanel(paint.list, rect, radius, tint, outlineWidth * s, oc);
            return;
        }
        // A part-filled bar is a shorter rounded bar; below its two rounded ends'
        // length it is a short one cut to the filled part.
        Rect f = fillRect(rect, fillMethod, amount, fillOrigin);
        const bool across = fillMethod == FillMethod::Horizontal;
        const float len = across ? f.width : f.height;
        // A radius cannot exceed half the shorter side, so 2 * r is the length of the two rounded
        // ends. For a 200 × 40 bar with radius 24, r is 20; filled to 10% it is 20 long, under 40,
        // so a 40 long stub is drawn and clipped to 20.
        const float r = std::min(radius, 0.5f * std::min(rect.width, rect.height));
        if (len >= 2 * r) {
            addRoundedPanel(paint.list, f, radius, tint, outlineWidth * s, oc);
            return;
        }
        Rect stub = f;
        if (across) {
            stub.width = 2 * r;
            // Filling from the right, the stub must share the right edge of the filled part so
            // that its rounded end stays on the bar's end.
            if (fillOrigin == 1) stub.x = f.x + f.width - stub.width;
        } else {
            stub.height = 2 * r;
            // Window y runs downwards, so a bar that fills from the bottom lines its stub up with
            // the lower edge, y + height.
            if (fillOrigin != 1) stub.y = f.y + f.height - stub.height;
        }
        paint.list.pushClip(f);
        addRoundedPanel(paint.list, stub, radius, tint, outlineWidth * s, oc);
        paint.list.popClip();
        return;
    }
    TextureId tex;
    Rect r = rect;
    if (Sprite* sp = sprite.get()) {
        // Icons keep their proportions whether or not preserveAspect is set. The max keeps a
        // sprite of zero height out of the division.
        if (sp->isIcon() || preserveAspect)
            r = fitInside(rect, static_cast<float>(sp->width()) / static_cast<float>(std::max(1, sp->height())));
        // The size is taken after fitting, so an icon is rasterised for what is really shown: a
        // longer side of 40 picks the 48 step.
        tex = paint.textures.sprite(*sp, std::max(r.width, r.height));
    }
    addFilledQuad(paint.list, tex, r, {0, 0, 1, 1}, tint, fillMethod, amount, fillOrigin, fillClockwise);
}

// Answers cautiously: whenever full opacity is not certain the result is empty, since a rectangle
// that claims too much would let needed drawing behind it be left out.
Rect Image::coveredRect(const UiPaint& paint, Rect rect, Color tint) const {
    uint8_t fill[4];
    colorBytes(tint, fill);
    if (fill[3] < 255 || fillAmount < 1 || rect.width <= 0 || rect.height <= 0) return {};
    // A sprite may have transparent pixels and its contents are not examined, so only a plain
    // colour covers the whole rectangle.
    if (style == ImageStyle::Plain) return sprite.get() ? Rect{} : rect;
    // As addRoundedPanel draws it: opaque from the inside of the outline's soft outer
    // edge, or of the fill's when the outline is not opaque; a pixel more for rounding.
    const float s = paint.canvasScale * std::min(paint.localScale.x, paint.localScale.y);
    const float width = std::min(outlineWidth * s, std::min(rect.width, rect.height) * 0.5f);
    const Color oc = outlineColor.a > 0 ? Color{outlineColor.r, outlineColor.g, outlineColor.b, outlineColor.a * tint.a}
                                        : darker(tint);
    uint8_t line[4];
    colorBytes(oc, line);
    // With scale 1 and a 4 pixel outline, an opaque outline gives an inset of 0.5, or 1.5 with the
    // extra pixel. A translucent one has to be skipped entirely: 4.5, then 5.5.
    float inset = 0.5f;
    if (width > 0 && oc.a > 0) inset = line[3] == 255 ? std::min(0.5f, width * 0.5f) : width + 0.5f;
    return roundedCore(rect, cornerRadius * s, inset + 1.0f);
}

// ---- Text ---------------------------------------------------------------------------------
Text::Text() {
    color = Color::hex(0x2B2D42);
    raycastTarget = false;  // labels let taps through to what they sit on
}

void Text::reflect(ClassBuilder<Text>& c) {
    c.field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("fontStyle", &Text::fontStyle)
        .field("alignment", &Text::alignment)
        .field("wrap", &Text::wrap)
        .field("lineSpacing", &Text::lineSpacing);
}

void Text::draw(UiPaint& paint, Rect rect, Color tint) {
    // The floor keeps the divisions below finite when a widget is scaled down to nothing.
    const Vec2 ls{std::max(paint.localScale.x, 1e-4f), std::max(paint.localScale.y, 1e-4f)};
    TextStyle st;
    // Only the canvas scale enters the font size: 30 at scale 1.5 rasterises at 45 pixels.
    st.pixels = std::clamp(static_cast<int>(std::lround(static_cast<float>(fontSize) * paint.canvasScale)),
                           FontLibrary::kMinPixels, FontLibrary::kMaxPixels);
    st.style = fontStyle;
    // The value can arrive from a file as an arbitrary number, so one outside the nine anchors
    // falls back to the upper left.
    st.alignment = static_cast<int>(alignment) >= 0 && static_cast<int>(alignment) <= 8 ? alignment : TextAnchor::UpperLeft;
    st.wrap = wrap;
    st.lineSpacing = lineSpacing > 0 ? lineSpacing : 1;
    // Laid out at rest size; the pop-in and pressed scales stretch the quads instead,
    // so an animation does not rasterise the font at every size it passes through.
    Vec2 box{std::round(rect.width / ls.x), std::round(rect.height / ls.y)};
    Cache& k = cache_;
    // Every input of the layout has to be compared here, or a change to it would leave stale
    // glyphs. Tint is absent because it touches only the quads. The rounded box absorbs small
    // float differences from dividing by an animated scale.
    if (k.text != text || k.box != box || k.style.pixels != st.pixels || k.style.style != st.style ||
        k.style.alignment != st.alignment || k.style.wrap != st.wrap || k.style.lineSpacing != st.lineSpacing) {
        k.text = text;
        k.box = box;
        k.style = st;
        layoutText(paint.fonts, text, st, box, k.layout);
    }
    // Tested after the layout step, so layout() is up to date even for a label that is fully
    // transparent.
    if (tint.a <= 0 || k.layout.glyphs.empty()) return;
    paint.fonts.upload(paint.textures);
    for (const LaidGlyph& g : k.layout.glyphs) {
        // Puts the live scale back on the rest-size quads: at scale 0.9 a glyph laid out at x = 10
        // lands 9 pixels from the left edge.
        Rect q{rect.x + g.quad.x * ls.x, rect.y + g.quad.y * ls.y, g.quad.width * ls.x, g.quad.height * ls.y};
        paint.list.addRect(q, tint, paint.fonts.pageTexture(g.page), g.uv);
    }
}

// ---- Button -----------------------------------------------------------------------------------
void Button::reflect(ClassBuilder<Button>& c) {
    c.field("onClick", &Button::onClick)
        .field("interactable", &Button::interactable)
        .field("targetGraphic", &Button::targetGraphic)
        .field("normalColor", &Button::normalColor)
        .field("pressedColor", &Button::pressedColor)
        .field("disabledColor", &Button::disabledColor)
        .field("pressedScale", &Button::pressedScale)
        .field("clickSound", &Button::clickSound)
        .field("clickVolume", &Button::clickVolume);
}

Graphic* Button::graphic() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return getComponent<Graphic>();
}

// The order is fixed: sound, then bound operations, then code listeners. A disabled or inactive
// button does nothing, even when called from a script.
void Button::click() {
    if (!interactable || !isActiveAndEnabled()) return;
    Engine* e = gameObject().engine();
    if (Trace::enabled()) Trace::event("ui_click", {{"object", gameObject().path()}});
    if (!clickSound.empty() && e)
        if (UiModule* ui = e->module<UiModule>()) ui->playClickSound(clickSound, clickVolume);
    // Copies: an operation may rebind this button, or destroy it.
    const std::vector<OpBinding> bindings = onClick;
    for (const OpBinding& b : bindings) b.invoke();
    const auto listeners = listeners_;
    for (const auto& f : listeners) {
        // A std::exception from one listener is logged and the loop goes on, so the listeners
        // after it still get the click.
        try {
            f();
        } catch (const std::exception& ex) {
            logf("click listener of \"{}\" stopped: {}", gameObject().name(), ex.what());
        }
    }
}

// ---- Scrollbar ----------------------------------------------------------------------------------
void Scrollbar::reflect(ClassBuilder<Scrollbar>& c) {
    c.field("value", &Scrollbar::value)
        .field("size", &Scrollbar::size)
        .field("direction", &Scrollbar::direction)
        .field("handleRect", &Scrollbar::handleRect)
        .field("interactable", &Scrollbar::interactable);
}

void Scrollbar::setValue(float v) {
    float before = value;
    value = v;
    // Compared after the write because the write clamps: setting 1.5 on a bar already at 1 changes
    // nothing and raises no callback.
    if (value == before) return;
    // The handle moves first, so the callback sees it at its new place.
    placeHandle();
    if (onValueChanged) onValueChanged(value);
}

// Places the handle through its anchors, sliding it over the part of the bar it does not fill.
// With size 0.2, value 0.5 spans 0.4 to 0.6 and value 1 spans 0.8 to 1, so it stays within the
// bar.
void Scrollbar::placeHandle() {
    RectTransform* h = handleRect.get();
    if (!h) return;
    float s = size;
    // Anchors count from the left and the bottom, so the other two directions mirror the value:
    // top to bottom at 0 starts at 0.8 for size 0.2, which is the top.
    bool reversed = direction == ScrollDirection::RightToLeft || direction == ScrollDirection::TopToBottom;
    const float v = value;
    float start = (reversed ? 1 - v : v) * (1 - s);
    if (direction == ScrollDirection::LeftToRight || direction == ScrollDirection::RightToLeft) {
        h->anchorMin = {start, 0};
        h->anchorMax = {start + s, 1};
    } else {
        h->anchorMin = {0, start};
        h->anchorMax = {1, start + s};
    }
}

// ---- PopIn ----------------------------------------------------------------------------------------
std::vector<Ref<PopIn>>& PopIn::active() {
    static std::vector<Ref<PopIn>> v;
    return v;
}

void PopIn::reflect(ClassBuilder<PopIn>& c) {
    c.field("duration", &PopIn::duration)
        .field("ignoreTimeScale", &PopIn::ignoreTimeScale)
        .field("playOnEnable", &PopIn::playOnEnable);
}

// Two eased pieces that meet at 1.05 with zero speed, so the turn shows no jerk. At t = 0.3, x is
// 0.5 and the scale is 0.85 + 0.2 * 0.75 = 1.0; at t = 0.8 it is halfway back, 1.025.
float PopIn::curve(float t) {
    t = clamp01(t);
    constexpr float kRise = 0.6f;  // share of the time spent growing to the overshoot
    if (t < kRise) {
        float x = t / kRise;
        return lerp(0.85f, 1.05f, 1 - (1 - x) * (1 - x));
    }
    float x = (t - kRise) / (1 - kRise);
    return lerp(1.05f, 1.0f, x * x * (3 - 2 * x));
}

// The rest scale is captured once, here. A scale set on the transform later is replaced by this
// one at the next play.
void PopIn::awake() { rest_ = transform().localScale(); }

void PopIn::onEnable() {
    if (playOnEnable) play();
}

// Hiding a panel in mid-animation puts its rest scale back, so it is not left at an in-between
// size.
void PopIn::onDisable() {
    if (!playing_) return;
    playing_ = false;
    transform().setLocalScale(rest_);
    removeFrom(active(), this);
}

// Calling this during a run restarts the clock without registering a second time.
void PopIn::play() {
    Engine* e = gameObject().engine();
    start_ = e ? (ignoreTimeScale ? e->time().unscaledTime() : e->time().time()) : 0;
    if (!playing_) {
        playing_ = true;
        addOnce(active(), this);
    }
    // Applied at once so that the panel does not show at full size before the first step.
    transform().setLocalScale(rest_ * curve(0));
}

void PopIn::step() {
    Engine* e = gameObject().engine();
    double now = e ? (ignoreTimeScale ? e->time().unscaledTime() : e->time().time()) : start_;
    // A duration of zero or less counts as finished, which also avoids dividing by it.
    float t = duration > 0 ? static_cast<float>((now - start_) / duration) : 1.0f;
    // Ends on the exact rest scale instead of a computed one. The entry in active() is not removed
    // here; addOnce in play() keeps a leftover one from doubling.
    if (t >= 1) {
        transform().setLocalScale(rest_);
        playing_ = false;
        return;
    }
    transform().setLocalScale(rest_ * curve(t));
}

// A PopIn just added to an active panel may already be playing through its onEnable, so it is
// started only if it is not. One that was there before is restarted.
void popIn(GameObject& panel) {
    PopIn* p = panel.getComponent<PopIn>();
    bool added = false;
    if (!p) {
        p = panel.addComponent<PopIn>();
        added = true;
    }
    if (!panel.activeSelf())
        panel.setActive(true);  // plays through onEnable
    else if (!added || !p->playing())
        p->play();
}

// Starts at the object itself and climbs to the root; a single disabled canvas on the way hides
// it. An active object with no canvas above it still yields true.
bool drawnByCanvases(const GameObject& g) {
    if (!g.activeInHierarchy()) return false;
    for (const GameObject* o = &g; o; o = o->parent())
        if (const Canvas* c = o->getComponent<Canvas>(); c && !c->enabled()) return false;
    return true;
}

}  // namespace bb
