// Geometry the widgets draw with: rounded panels with soft edges, outlines, and the
// partial quads of fill amounts. All in window pixels (origin top left).
#pragma once
#include "platform/draw2d.h"
#include "platform/math.h"

namespace bb {

// How an image's fill amount cuts it (the values scene files give).
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };

// A filled rounded rectangle; `feather` pixels of soft edge centred on the outline
// (1: an anti-aliased edge; more: a blurred one, for shadows).
void addRoundedRect(DrawList2D& list, Rect r, float radius, Color c, float feather = 1.0f);

// The same, less the part under `covered`, a rectangle that is painted over opaquely
// afterwards (a panel over its own shadow): its pixels are not blended twice. The
// picture is the same, pixel for pixel.
void addRoundedRect(DrawList2D& list, Rect r, float radius, Color c, float feather, Rect covered);

// A rectangle inside the full-colour middle of a rounded rectangle whose soft edge
// reaches `inset` pixels in from its outline, clear of the corner arcs (empty when
// there is none).
Rect roundedCore(Rect r, float radius, float inset);

// The rectangle `outer` in one colour, less `hole` (cut to `outer`; empty: all of it).
void addRectAround(DrawList2D& list, Rect outer, Rect hole, Color c);

// The overlap of two rectangles (empty, width or height 0, when they do not meet).
Rect intersection(Rect a, Rect b);

// A band of `width` pixels just inside the rounded rectangle's edge, anti-aliased.
void addRoundedOutline(DrawList2D& list, Rect r, float radius, float width, Color c);

// A filled rounded rectangle with an outline band of `width` pixels inside its edge,
// as one mesh (the fill does not show through a translucent outline).
void addRoundedPanel(DrawList2D& list, Rect r, float radius, Color fill, float width, Color outline);

// The part of a textured quad that a fill amount (0..1) keeps.
//   Horizontal: origin 0 fills from the left, 1 from the right
//   Vertical:   origin 0 from the bottom, 1 from the top
//   Radial360:  origin 0 bottom, 1 right, 2 top, 3 left; clockwise as on screen
void addFilledQuad(DrawList2D& list, TextureId t, Rect r, Rect uv, Color c, FillMethod method, float amount,
                   int origin, bool clockwise);

// The rectangle a horizontal or vertical fill keeps (for clipping styled panels).
Rect fillRect(Rect r, FillMethod method, float amount, int origin);

// The largest rectangle of this aspect (width / height) inside r, centred: where a
// picture that keeps its proportions goes.
Rect fitInside(Rect r, float aspect);

// Colour components 0..1 to the draw list's bytes.
void colorBytes(Color c, uint8_t out[4]);

}  // namespace bb
