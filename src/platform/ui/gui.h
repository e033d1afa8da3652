// The immediate-mode GUI: controls drawn by code from Behaviour::onGUI, every frame.
//
//   void Play_animations::onGUI() {
//       if (GUI::button({50, 50, 80, 20}, "Idle")) crossFade("idle");
//   }
//
// Rectangles are window pixels from the top-left corner (not scaled with the
// canvases). A button returns true in the frame a tap that began on it is released
// on it. Calls made outside onGUI draw nothing and return false.
#pragma once
#include <string_view>

#include "platform/assets.h"
#include "platform/math.h"
#include "platform/reflect.h"
#include "platform/ui/font.h"
#include "platform/ui/sprite.h"

namespace bb {

// The look of one control; a script can hold one as a designer field.
struct GUIStyle {
    int fontSize = 0;                    // 0: the GUI's current size
    Color textColor{0, 0, 0, 0};         // alpha 0: the control's own text colour
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wordWrap = false;
    AssetRef<Sprite> background;         // stretched behind the content when set
    Color backgroundColor{0, 0, 0, 0};   // alpha 0: the control's own background

    static void reflect(RecordBuilder<GUIStyle>& r);
};

class GUI {
public:
    static void label(Rect r, std::string_view text);
    static void label(Rect r, std::string_view text, const GUIStyle& style);
    static bool button(Rect r, std::string_view text);
    static bool button(Rect r, std::string_view text, const GUIStyle& style);
    static bool button(Rect r, const Sprite* image);
    static void box(Rect r, std::string_view text = {});
    static void box(Rect r, std::string_view text, const GUIStyle& style);
    static void drawTexture(Rect r, const Sprite* image);
    static void drawTexture(Rect r, const AssetRef<Sprite>& image) { drawTexture(r, image.get()); }

    // Reset to the defaults at the start of every frame's GUI pass.
    static void setColor(Color c);  // tints everything drawn after it
    static Color color();
    static void setFontSize(int pixels);  // default 16
    static int fontSize();
    static void setTextColor(Color c);    // default charcoal
    static Color textColor();

    // True while the GUI pass runs (inside onGUI).
    static bool active();
};

}  // namespace bb
