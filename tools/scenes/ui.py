"""Small builders for the front end's scene and prefab files (assets/scenes/*.json).

The JSON files are what the game reads; this is only how they were written. Run
`python3 tools/scenes/frontend.py` from the repository's root to write them again.
Colours and sizes follow docs/ui.md and the look of the interface: cream panels,
yellow primary, blue secondary, green success, coral failure, charcoal text.
"""
import json

CREAM = "#FFF8E7"
YELLOW = "#FFB703"
BLUE = "#219EBC"
GREEN = "#52B788"
CORAL = "#E76F51"
CHARCOAL = "#2B2D42"
SKY = "#8FD3FF"
GRASS = "#7BC950"


def rt(size=(100, 100), pos=(0, 0), anchor=(0.5, 0.5), anchor_max=None, pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "fields": {
        "anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor), "pivot": list(pivot),
        "sizeDelta": list(size), "anchoredPosition": list(pos)}}


def fill_rt(inset=(0, 0)):
    return rt(size=(-inset[0], -inset[1]), anchor=(0, 0), anchor_max=(1, 1))


def obj(name, components=(), children=(), active=True, **extra):
    o = {"name": name}
    if not active:
        o["active"] = False
    o.update(extra)
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def text(name, words, size=(400, 60), pos=(0, 0), font=30, align=4, color=CHARCOAL, bold=False, anchor=(0.5, 0.5),
         pivot=(0.5, 0.5), active=True):
    f = {"text": words, "fontSize": font, "alignment": align, "color": color}
    if bold:
        f["fontStyle"] = 1
    return obj(name, [rt(size, pos, anchor, pivot=pivot), {"type": "Text", "fields": f}], active=active)


def image(name, size, pos=(0, 0), color="#FFFFFF", sprite=None, anchor=(0.5, 0.5), pivot=(0.5, 0.5), rounded=False,
          children=(), active=True, extra=None, components=()):
    f = {"color": color}
    if sprite:
        f["sprite"] = sprite
        f["preserveAspect"] = True
    if rounded:
        f["style"] = 1
    if extra:
        f.update(extra)
    return obj(name, [rt(size, pos, anchor, pivot=pivot), {"type": "Image", "fields": f}] + list(components),
               children, active=active)


def bind(target, component, operation, argument=None):
    b = {"target": target, "component": component, "operation": operation}
    if argument is not None:
        b["argument"] = argument
    return b


def button(name, word, size=(200, 96), pos=(0, 0), color=YELLOW, icon=None, on_click=(), anchor=(0.5, 0.5),
           pivot=(0.5, 0.5), font=34, active=True, extra_children=(), components=()):
    """A rounded button with an icon and one short word (icon left of the word)."""
    children = []
    w, h = size
    if icon and word:
        isz = min(h - 28, 64)
        children.append(image("Icon", (isz, isz), (-w / 2 + 18 + isz / 2, 0), CHARCOAL, icon, extra={"raycastTarget": False}))
        children.append(obj("Label", [rt((w - isz - 40, h), (isz / 2 + 10, 0)),
                                      {"type": "Text", "fields": {"text": word, "fontSize": font, "alignment": 4,
                                                                  "fontStyle": 1, "color": CHARCOAL}}]))
    elif icon:
        isz = min(w, h) * 0.62
        children.append(image("Icon", (isz, isz), (0, 0), CHARCOAL, icon, extra={"raycastTarget": False}))
    elif word:
        children.append(obj("Label", [fill_rt(), {"type": "Text", "fields": {"text": word, "fontSize": font,
                                                                             "alignment": 4, "fontStyle": 1,
                                                                             "color": CHARCOAL}}]))
    children.extend(extra_children)
    comps = [rt(size, pos, anchor, pivot=pivot), {"type": "Image", "fields": {"style": 1, "color": color}},
             {"type": "Button", "fields": {"clickSound": "click", "onClick": list(on_click)}}] + list(components)
    return obj(name, comps, children, active=active)


def panel(name, size, children=(), pos=(0, 0), color=CREAM, modal=True, active=True, anchor=(0.5, 0.5),
          pivot=(0.5, 0.5), components=()):
    comps = [rt(size, pos, anchor, pivot=pivot), {"type": "Image", "fields": {"style": 1, "color": color}}]
    if modal:
        comps.append({"type": "Modal"})
    comps.append({"type": "PopIn"})
    comps.extend(components)
    return obj(name, comps, children, active=active)


def canvas(name, children, sort=0, active=True, components=()):
    return obj(name, [{"type": "Canvas", "fields": {"sortOrder": sort}}] + list(components), children, active=active)


def bar(name, size, pos=(0, 0), color=GREEN, fill=0.0):
    """A rounded track with a rounded filler child named Fill (its fill amount is the bar)."""
    return image(name, size, pos, "#E9D8A6", rounded=True, extra={"shadow": False}, children=[
        obj("Fill", [fill_rt((8, 8)), {"type": "Image", "fields": {"style": 1, "color": color, "fillAmount": fill,
                                                                   "shadow": False, "outlineWidth": 0}}])])


def sky_camera(name="Main Camera", pos=(0, 2, -6), rot=(12, 0, 0), extra=(), tag="MainCamera"):
    return obj(name, [{"type": "Camera", "fields": {"fieldOfView": 50}}] + list(extra), tag=tag,
               position=list(pos), rotation=list(rot))


def sun():
    return obj("Sun", [{"type": "Light", "fields": {"intensity": 1.0, "shadows": True}}], rotation=[50, -30, 0])


def shape(name, kind, size, pos=(0, 0, 0), color="#FFFFFF", rot=None, offset=None, children=(), active=True,
          static=False, components=()):
    f = {"shape": kind, "size": list(size), "color": color}
    if offset:
        f["offset"] = list(offset)
    if static:
        f["static"] = True
    o = obj(name, [{"type": "MeshRenderer", "fields": f}] + list(components), children, active=active,
            position=list(pos))
    if rot:
        o["rotation"] = list(rot)
    return o


def pupil(name, look, pos, rot=(0, 180, 0), teacher=None, extra=()):
    f = {"teacher": teacher} if teacher else {"pupil": look}
    return obj(name, [{"type": "CharacterModel", "fields": f}] + list(extra), position=list(pos), rotation=list(rot))


def write(path, comment, objects):
    with open(path, "w") as f:
        json.dump({"comment": comment, "objects": objects}, f, indent=1)
        f.write("\n")
