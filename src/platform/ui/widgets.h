// The user-interface components scripts and scene files use.
//
//   Canvas        a screen-space root, scaled from its reference size to the window
//   RectTransform anchors, pivot and size of a widget inside its parent
//   CanvasGroup   opacity and input switch for a whole subtree
//   Modal         while active, blocks input to everything drawn below it (and dims it)
//   Image         a colour, sprite or rounded panel; fill amount for bars and timers
//   Text          a label; scripts read and write `text`
//   Button        calls its bound operations when tapped (press, then release inside)
//   Scrollbar     a bar with a value 0..1 (and a handle that shows it)
//   PopIn         plays the panel pop-in (0.85 → 1.05 → 1) when its object is shown
//
// Positions are in reference units (a 1280 × 720 canvas), y up, as designers write
// them: a widget's pivot sits at its transform's local position (x, y) from the
// point its anchors give in the parent. So `transform().setLocalPosition(...)` moves
// a widget, and the RectTransform's `anchoredPosition` field is only its first value.
// Draw order is hierarchy order (later siblings on top); canvases by sortOrder.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/draw2d.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/ui/font.h"
#include "platform/ui/shapes.h"
#include "platform/ui/sprite.h"

namespace bb {

class UiTextures;
class FontLibrary;

// A number kept in 0..1 by every write, as fill amounts and bar values are: a
// script that adds to one and waits for it to read exactly 1 sees it stop there.
class UnitFloat {
public:
    UnitFloat(float v = 0) : v_(clamp(v)) {}
    UnitFloat& operator=(float v) {
        v_ = clamp(v);
        return *this;
    }
    UnitFloat& operator+=(float d) { return *this = v_ + d; }
    UnitFloat& operator-=(float d) { return *this = v_ - d; }
    operator float() const { return v_; }

private:
    static float clamp(float v) { return v > 0 ? (v < 1 ? v : 1) : 0; }  // NaN reads as 0
    float v_;
};
static_assert(sizeof(UnitFloat) == sizeof(float), "edited as a float by the inspector");

template <>
struct CodecOf<UnitFloat> {
    static const FieldCodec* get();
};

// What a graphic draws into, and at what scale.
struct UiPaint {
    DrawList2D& list;
    UiTextures& textures;
    FontLibrary& fonts;
    float canvasScale;  // window pixels per reference unit of the canvas
    Vec2 localScale;    // the widget's own scale and its parents' (pop-in, pressed look), 1 at rest
};

// ---- layout ------------------------------------------------------------------------
class Canvas final : public Component {
public:
    int sortOrder = 0;                    // higher draws on top (and gets input first)
    Vec2 referenceResolution{1280, 720};  // the size the layout is written for
    float matchWidthOrHeight = 0.5f;      // 0: scale by width, 1: by height, between: mixed

    static void reflect(ClassBuilder<Canvas>& c);
    void onEnable() override;
    void onDisable() override;

    // From the last layout: window pixels per reference unit.
    float scaleFactor() const { return scale_; }
    // The scale for a window size (what the layout uses).
    float scaleFor(Vec2 windowPixels) const;
    // Every enabled canvas of every engine, nested ones too, in no order (the UI
    // module picks the roots of its engine and sorts them).
    static const std::vector<Canvas*>& enabledCanvases();

private:
    friend class UiModule;
    float scale_ = 1;
};

class RectTransform final : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};  // parent fractions, 0..1, of the lower left anchor
    Vec2 anchorMax{0.5f, 0.5f};  // and of the upper right one (equal: a fixed size)
    Vec2 pivot{0.5f, 0.5f};      // the widget's own point that its position places
    Vec2 sizeDelta{100, 100};    // size beyond what the anchors span (the size when they meet)
    Vec2 anchoredPosition{0, 0}; // first position; afterwards the transform's x, y (kept in step)

    static void reflect(ClassBuilder<RectTransform>& c);
    void awake() override;

    Vec2 position() const;  // the transform's local x, y
    void setPosition(Vec2 p);
    // From the last layout: the widget's rectangle in window pixels (origin top left),
    // and its size in reference units.
    Rect screenRect() const { return screen_; }
    Vec2 size() const { return size_; }

private:
    friend class UiModule;
    Rect screen_;
    Vec2 size_{0, 0};
};

// On, and no canvas on it or above it switched off: what the UI draws of it. Scripts
// that hide a panel switch its canvas rather than its object, so activeInHierarchy
// alone says too much.
bool drawnByCanvases(const GameObject& g);

class CanvasGroup final : public Component {
public:
    float alpha = 1;             // multiplies the opacity of everything below
    bool interactable = true;    // false: buttons below ignore taps
    bool blocksRaycasts = true;  // false: taps pass through everything below

    static void reflect(ClassBuilder<CanvasGroup>& c);
};

class Modal final : public Component {
public:
    Color dimColor{0, 0, 0, 0.45f};  // drawn over the whole screen behind the panel

    static void reflect(ClassBuilder<Modal>& c);
};

// ---- graphics -------------------------------------------------------------------
class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;  // taps on it stop here (and reach the button it belongs to)

    static void reflect(ClassBuilder<Graphic>& c);

    // Fades the opacity to `alpha` over `duration` seconds, beside the caller: it
    // returns at once and the fade runs on the game clock, or on the real clock when
    // ignoreTimeScale. A new fade starts from wherever the last one is.
    void crossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    // Sets the opacity now, ending any fade.
    void setAlpha(float alpha);
    // The fade's current opacity (1 unless a fade or setAlpha said otherwise).
    float alpha() const;
    bool fading() const;

    // Draws into rect (window pixels) with the given tint (colour × states × opacity).
    virtual void draw(UiPaint& paint, Rect rect, Color tint) = 0;
    // A rectangle that draw(paint, rect, tint) paints fully opaque, so that nothing
    // drawn before it shows there (empty when there is none): what went before may
    // leave it out.
    virtual Rect coveredRect(const UiPaint&, Rect, Color) const { return {}; }

private:
    double now(bool realtime) const;
    float from_ = 1, to_ = 1, duration_ = 0;
    double start_ = 0;
    bool realtime_ = false;
};

enum class ImageStyle { Plain = 0, Rounded = 1 };

class Image final : public Graphic {
public:
    AssetRef<Sprite> sprite;       // none: a plain colour
    ImageStyle style = ImageStyle::Plain;
    FillMethod fillMethod = FillMethod::Horizontal;
    UnitFloat fillAmount = 1;      // 0..1 of the image shown
    int fillOrigin = 0;            // see FillMethod
    bool fillClockwise = true;
    bool preserveAspect = false;   // pictures keep their proportions inside the rectangle
    // Rounded style (art: radius 24, a 4 px darker outline, a soft drop shadow)
    float cornerRadius = 24;
    float outlineWidth = 4;
    Color outlineColor{0, 0, 0, 0};  // alpha 0: a darker shade of the colour
    bool shadow = true;

    static void reflect(ClassBuilder<Image>& c);
    void draw(UiPaint& paint, Rect rect, Color tint) override;
    Rect coveredRect(const UiPaint& paint, Rect rect, Color tint) const override;
    // Shows the named sprite ("icon/tick", a texture name); false when there is none.
    bool setSprite(const std::string& name);
};

class Text final : public Graphic {
public:
    std::string text;
    int fontSize = 30;
    FontStyle fontStyle = FontStyle::Regular;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    float lineSpacing = 1;

    Text();
    static void reflect(ClassBuilder<Text>& c);
    void draw(UiPaint& paint, Rect rect, Color tint) override;
    // The layout of the last draw (glyph quads relative to the rectangle's corner).
    const TextLayout& layout() const { return cache_.layout; }

private:
    struct Cache {
        std::string text;
        TextStyle style;
        Vec2 box{-1, -1};
        TextLayout layout;
    } cache_;
};

// ---- controls -------------------------------------------------------------------
class Button final : public Component {
public:
    std::vector<OpBinding> onClick;  // called in order on every click
    bool interactable = true;
    Ref<Graphic> targetGraphic;      // tinted by the states; none: the graphic on this object
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.82f, 0.82f, 0.82f, 1};
    Color disabledColor{0.75f, 0.75f, 0.75f, 0.55f};
    float pressedScale = 0.94f;      // the button squashes a little while held
    std::string clickSound;          // a sound clip name; played through the UI module's hook
    float clickVolume = 0.7f;

    static void reflect(ClassBuilder<Button>& c);

    // Code-side listeners, called after the bound operations.
    void addListener(std::function<void()> f) { listeners_.push_back(std::move(f)); }
    void removeAllListeners() { listeners_.clear(); }
    // What a tap does: the click sound, the bindings, the listeners. Nothing when not
    // interactable.
    void click();
    bool pressed() const { return pressed_; }
    Graphic* graphic() const;

private:
    friend class UiModule;
    std::vector<std::function<void()>> listeners_;
    bool pressed_ = false;  // held and under the finger, this frame
};

enum class ScrollDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

class Scrollbar final : public Component {
public:
    UnitFloat value = 0;    // 0..1
    UnitFloat size = 0.2f;  // the handle's share of the bar
    ScrollDirection direction = ScrollDirection::LeftToRight;
    Ref<RectTransform> handleRect;  // moved along the bar to show the value
    bool interactable = true;       // dragging moves the value

    static void reflect(ClassBuilder<Scrollbar>& c);
    void setValue(float v);
    std::function<void(float)> onValueChanged;  // after a change made by setValue or a drag

private:
    friend class UiModule;
    void placeHandle();
};

class PopIn final : public Component {
public:
    float duration = 0.25f;
    bool ignoreTimeScale = true;  // panels open while the game is stopped or slowed
    bool playOnEnable = true;

    static void reflect(ClassBuilder<PopIn>& c);
    void awake() override;
    void onEnable() override;
    void onDisable() override;

    void play();
    bool playing() const { return playing_; }
    // The scale factor at a fraction 0..1 of the animation.
    static float curve(float t);

private:
    friend class UiModule;
    void step();  // called by the UI module once a frame while playing
    static std::vector<Ref<PopIn>>& active();  // Refs: a freed one reads as absent
    Vec3 rest_{1, 1, 1};
    double start_ = 0;
    bool playing_ = false;
};

// Shows a panel and pops it in (adds a PopIn to it when it has none).
void popIn(GameObject& panel);

}  // namespace bb
