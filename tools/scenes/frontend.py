"""Writes the front end's scenes and prefabs: python3 tools/scenes/frontend.py"""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from ui import *  # noqa: E402,F401,F403

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "assets")
SCENES = os.path.join(ROOT, "scenes")
PREFABS = os.path.join(ROOT, "prefabs")


def ad_managers():
    """Both managers live across loads; the first scene that holds them keeps them."""
    return [obj("BannerAds", [{"type": "BannerAdsManager"}]), obj("VideoAds", [{"type": "VideoAdsManager"}])]


def school_door():
    """The door of the school's front; in the class selection it opens on a tap (a "door" state machine)."""
    return shape("Door", "roundedBox", (1.6, 2.2, 0.2), (0, -1.4, -1.55), "#C98D52")


def playground(extra=(), door=None):
    """Grass, a path and the school's front behind: the front end's 3D backdrop."""
    return [
        sun(),
        shape("Ground", "box", (60, 0.2, 60), (0, -0.1, 0), GRASS, static=True),
        shape("Path", "box", (3, 0.02, 30), (0, 0.01, 4), "#E9D8A6", static=True),
        shape("School", "roundedBox", (14, 5, 3), (0, 2.5, 12), "#FFF1D6", static=True, children=[
            shape("Roof", "box", (15, 0.6, 3.6), (0, 2.8, 0), "#5B6CC2"),
            shape("Trim", "box", (14.2, 0.3, 3.1), (0, -2.2, 0), "#D9534F"),
            door or school_door(),
            shape("WindowL", "roundedBox", (1.6, 1.2, 0.2), (-4, 0.3, -1.55), SKY),
            shape("WindowR", "roundedBox", (1.6, 1.2, 0.2), (4, 0.3, -1.55), SKY),
            shape("Bell", "sphere", (0.8, 0.8, 0.8), (0, 3.6, 0), YELLOW),
        ]),
        shape("TreeL", "cylinder", (0.4, 1.4, 0.4), (-8, 0.7, 8), "#8B5A2B", static=True, children=[
            shape("Leaves", "sphere", (2.2, 2.2, 2.2), (0, 1.6, 0), "#52B788")]),
        shape("TreeR", "cylinder", (0.4, 1.4, 0.4), (8, 0.7, 8), "#8B5A2B", static=True, children=[
            shape("Leaves", "sphere", (2.2, 2.2, 2.2), (0, 1.6, 0), "#52B788")]),
    ] + list(extra)


def title_strip(words, font=54, width=760, components=()):
    return image("Title", (width, 110), (0, -24), CREAM, anchor=(0.5, 1), pivot=(0.5, 1), rounded=True, children=[
        text("Text", words, (width - 40, 100), font=font, bold=True)], components=components)


def spoken(path, line):
    """Says a voice line once, the first time the object at `path` (itself) shows: the children
    who cannot read yet hear what the words on it ask."""
    return [{"type": "AudioSource", "fields": {"playOnAwake": False}},
            {"type": "TaskHint", "fields": {"watch": path, "Sound": line}}]


# ---- prefabs --------------------------------------------------------------------------------

def parent_gate():
    answers = []
    for i, x in enumerate((-190, 0, 190)):
        answers.append(button("Answer%d" % i, "", (160, 110), (x, -40), BLUE,
                              on_click=[bind("ParentGate", "ParentGate", "Answer", i)],
                              extra_children=[text("Number", "00", (150, 100), font=48, bold=True)]))
    gate_panel = panel("Panel", (700, 420), [
        text("Question", "For grown-ups: tap forty-seven", (640, 120), (0, 120), font=36, bold=True),
        *answers,
        button("Close", "Close", (200, 80), (0, -160), CORAL, "icon/cross",
               on_click=[bind("ParentGate", "ParentGate", "Close")], font=30),
    ], active=False)
    notice = image("Notice", (700, 80), (0, 40), CREAM, anchor=(0.5, 0), pivot=(0.5, 0), rounded=True, active=False,
                   children=[text("Text", "", (680, 70), font=30)])
    root = obj("ParentGate", [{"type": "Canvas", "fields": {"sortOrder": 60}},
                              {"type": "ParentGate", "fields": {
                                  "panel": "ParentGate/Panel", "question": "ParentGate/Panel/Question",
                                  "answers": ["ParentGate/Panel/Answer0/Number", "ParentGate/Panel/Answer1/Number",
                                              "ParentGate/Panel/Answer2/Number"],
                                  "notice": "ParentGate/Notice/Text"}}], [gate_panel, notice])
    write(os.path.join(PREFABS, "ParentGate.json"),
          "The parent gate: a question for a grown-up before the game leaves itself or a parent setting changes.",
          [root])


def ad_cards():
    inter = obj("AdInterstitial", [{"type": "Canvas", "fields": {"sortOrder": 50}}, {"type": "AdCard"}], [
        image("Backdrop", (0, 0), color=SKY, anchor=(0, 0), components=[{"type": "Modal"}],
              extra={"raycastTarget": True}, children=[]),
        panel("Card", (900, 520), [
            image("Star", (140, 140), (0, 150), YELLOW, "icon/star"),
            text("Headline", "Bright Bell School", (820, 80), (0, 40), font=56, bold=True),
            text("Line", "New classes to explore and friends to meet!", (820, 60), (0, -30), font=32),
            button("Close", "Close", (220, 96), (0, -170), GREEN, "icon/cross",
                   on_click=[bind("AdInterstitial", "AdCard", "Close")]),
        ], modal=False),
    ], active=False)
    inter["children"][0]["components"][0] = rt((0, 0), anchor=(0, 0), anchor_max=(1, 1))
    write(os.path.join(PREFABS, "AdInterstitial.json"),
          "The game's own full-screen card, shown where an interstitial is asked for; it needs no network.", [inter])

    video = obj("AdVideo", [{"type": "Canvas", "fields": {"sortOrder": 50}},
                            {"type": "AdCard", "fields": {"seconds": 5, "countdown": "AdVideo/Count/Text",
                                                          "closeButton": "AdVideo/Skip"}}], [
        obj("Backdrop", [rt((0, 0), anchor=(0, 0), anchor_max=(1, 1)),
                         {"type": "Image", "fields": {"color": "#2B2D42"}}, {"type": "Modal"}]),
        obj("Clip", [{"type": "VideoPlayer", "fields": {"clip": "intro", "volume": 0.6}}]),
        obj("Screen", [rt((0, 0), anchor=(0, 0), anchor_max=(1, 1)),
                       {"type": "VideoScreen", "fields": {"player": "AdVideo/Clip", "raycastTarget": False}}]),
        image("Count", (120, 120), (-30, -30), CREAM, anchor=(1, 1), pivot=(1, 1), rounded=True, children=[
            text("Text", "5", (110, 110), font=56, bold=True)]),
        button("Skip", "Skip", (200, 90), (30, -30), CORAL, "icon/cross", anchor=(0, 1), pivot=(0, 1),
               on_click=[bind("AdVideo", "AdCard", "Close")], font=30),
    ], active=False)
    write(os.path.join(PREFABS, "AdVideo.json"),
          "The game's own video card: a clip of the game with a countdown; Skip ends it early (no reward).", [video])

    banner = obj("AdBanner", [{"type": "Canvas", "fields": {"sortOrder": 40}}], [
        image("Strip", (728, 90), (0, -8), CREAM, anchor=(0.5, 1), pivot=(0.5, 1), rounded=True, children=[
            image("Star", (60, 60), (-320, 0), YELLOW, "icon/star"),
            text("Text", "Bright Bell School: learn and play!", (600, 80), (30, 0), font=30, bold=True)]),
    ], active=False)
    write(os.path.join(PREFABS, "AdBanner.json"),
          "The game's own banner strip at the top of the screen; no script of the game shows it.", [banner])


# ---- Logo -----------------------------------------------------------------------------------

def logo():
    objects = ad_managers() + [
        obj("Logo", [{"type": "VideoLogoC", "fields": {"startGameAfterSec": 5}}]),
        sky_camera(pos=(0, 3, -4), rot=(8, 0, 0)),
    ] + playground() + [
        canvas("Canvas", [
            panel("Card", (760, 420), [
                image("Bell", (150, 150), (0, 110), YELLOW, "icon/star"),
                text("Name", "Bright Bell School", (720, 90), (0, -10), font=64, bold=True),
                text("Line", "Learn, play and grow", (720, 60), (0, -90), font=34),
            ], modal=False),
        ]),
    ]
    write(os.path.join(SCENES, "Logo.json"), "The start-up logo: the school's card for 5 s, then the main menu.",
          objects)


# ---- MainMenu -------------------------------------------------------------------------------

def main_menu():
    M = "Menu"
    mm = lambda op, arg=None: bind(M, "mainmenu", op, arg)  # noqa: E731
    modes = lambda op: bind("ModeController", "Modes", op)  # noqa: E731
    stage = obj("Stage", [{"type": "ClassmateLooks", "comment": "the chosen pupil's look for Star1; no one else wears it"}], position=[0, 0, 0], children=[
        shape("Podium", "cylinder", (5, 0.3, 5), (0, 0.15, 0), "#E9D8A6", static=True),
        pupil("Star1", 0, (-0.9, 0.3, 0)), pupil("Star2", 1, (0.9, 0.3, 0)),
        pupil("Friend1", 2, (-2.2, 0.3, 0.9), rot=(0, 160, 0)), pupil("Friend2", 3, (2.2, 0.3, 0.9), rot=(0, 200, 0)),
        # The camera circles the stage: everyone stands on it, near enough to its middle
        # that at every turn the crowd stays between the side buttons.
        pupil("Teacher1", 0, (-1.6, 0.3, 1.7), teacher="maths", rot=(0, 150, 0)),
        pupil("Teacher2", 0, (1.6, 0.3, 1.7), teacher="sports", rot=(0, 210, 0)),
        obj("Center", position=[0, 0.8, 0]),
    ])
    jet = shape("Jet", "capsule", (0.5, 2.2, 0.5), (-12, 6, 6), "#D9534F", rot=(0, 0, 90), children=[
        shape("Wing", "roundedBox", (0.3, 0.1, 2.4), (0, 0, 0), "#FFFFFF")],
        components=[])
    objects = ad_managers() + [
        obj(M, [{"type": "mainmenu", "fields": {
            "sound_touch": "click", "ExitCanvas": "ExitCanvas",
            "Playbutton": "MainCanvas/Play", "Twitterbutton": "MainCanvas/Row/Twitter", "Morebutton": "MainCanvas/Row/More",
            "Resetbutton": "MainCanvas/Row/Reset", "Exitbutton": "MainCanvas/Row/Exit",
            "YoutubeButton": "MainCanvas/Row/YouTube", "RateUsButton": "MainCanvas/Row/Rate"}},
            {"type": "AudioSource", "fields": {"playOnAwake": False}},
            {"type": "ButtonAnimationMainMenu", "fields": {
                "sound_touch": "click",
                "Playbutton": "MainCanvas/Play", "RateUsButton": "MainCanvas/Row/Rate", "Exitbutton": "MainCanvas/Row/Exit",
                "Resetbutton": "MainCanvas/Row/Reset", "Twitterbutton": "MainCanvas/Row/Twitter",
                "Morebutton": "MainCanvas/Row/More", "YoutubeButton": "MainCanvas/Row/YouTube",
                "FacebookButton": "MainCanvas/Row/Facebook", "ShareButton": "MainCanvas/Row/Share",
                "ExitCanvas": "ExitCanvas"}},
            {"type": "sharetext"},
            {"type": "ParentSettings", "fields": {"panel": "ParentsCanvas/Panel",
                                                  "advertsLabel": "ParentsCanvas/Panel/Adverts"}}]),
        obj("ModeController", [{"type": "Modes", "fields": {"CnvFreeMode": "ModesCanvas",
                                                             "lockImage": "ModesCanvas/Panel/Free/Lock"}},
                               {"type": "watchvideo"}]),
        obj("Ads", [{"type": "AdsFacade"}]),
        obj("Design", [{"type": "MainMenuDesign", "fields": {"Anim": ["Stage/Star1", "Stage/Star2"], "Jet": "Jet",
                                                             "JetPosition": "JetStart"}},
                       {"type": "MianMenuCameraScript", "fields": {
                           "cam": "Main Camera", "player": "Stage/Center",
                           "Models": ["Stage/Star1", "Stage/Star2", "Stage/Friend1", "Stage/Friend2",
                                      "Stage/Teacher1", "Stage/Teacher2"],
                           "PowerAnim": ["celebrate", "win", "clap", "dance", "clap", "win"]}}]),
        sky_camera(pos=(0, 1.5, -8.5), rot=(8, 0, 0), extra=[{"type": "Animator", "enabled": False}, {"type": "NarrowScreenFraming"}]),
        stage, jet, obj("JetStart", position=[-12, 6, 6], rotation=[0, 0, 90]),
    ] + playground() + [
        # The notice and the loading bar: PrivacyPolicy wakes before PlayVideo, so the
        # menu comes only after the notice is accepted.
        canvas("LoadingCanvas", [
            panel("Privacy", (900, 520), [
                text("Heading", "Hello, grown-ups!", (820, 70), (0, 190), font=44, bold=True),
                text("Body", "Bright Bell School keeps the child's progress on this device only. It asks for no "
                             "names, collects nothing and sends nothing anywhere. The adverts are the game's own "
                             "pictures, and a grown-up can turn them off under Parents.",
                     (820, 240), (0, 30), font=30, align=4),
                button("Accept", "OK", (220, 96), (-140, -180), GREEN, "icon/tick",
                       on_click=[bind("LoadingCanvas/Privacy", "PrivacyPolicy", "AcceptPolicy")]),
                button("Quit", "Quit", (220, 96), (140, -180), CORAL, "icon/cross",
                       on_click=[bind("LoadingCanvas/Privacy", "PrivacyPolicy", "Exit")]),
            ], components=[{"type": "PrivacyPolicy", "fields": {"loadingobj": "LoadingCanvas/Loading",
                                                                "LoadingCanvas": "LoadingCanvas"}}]),
            panel("Loading", (700, 220), [
                text("Text", "Loading", (600, 70), (0, 40), font=44, bold=True),
                bar("Bar", (600, 56), (0, -40)),
            ], pos=(0, -200), modal=False, active=False,
                components=[{"type": "LoadingOnMainMenu", "fields": {
                    "loadobj": "LoadingCanvas/Loading", "loadingBarFiller": "LoadingCanvas/Loading/Bar/Fill",
                    "MainCanvas": "MainCanvas", "Speed": 0.2, "MainCam": "Main Camera"}}]),
        ], sort=3),
        canvas("MainCanvas", [
            title_strip("Bright Bell School", width=580),  # clear of Parents on a 4:3 tablet
            # Play sits low and Modes under Monster, so the celebrating pupils in the middle stay in view.
            button("Play", "Play", (320, 130), (0, -140), YELLOW, "icon/play", on_click=[mm("PlayLevel")], font=52),
            button("Modes", "Modes", (250, 100), (-40, -75), BLUE, "icon/star", anchor=(1, 0.5), pivot=(1, 0.5),
                   on_click=[mm("Play_ButtonClickSound"), modes("showCnvFreeMode")]),
            button("Player1", "Robot", (230, 100), (40, 40), BLUE, "icon/arrow_right", anchor=(0, 0.5), pivot=(0, 0.5),
                   on_click=[mm("Player1")]),
            button("Player2", "Monster", (250, 100), (-40, 40), BLUE, "icon/arrow_right", anchor=(1, 0.5),
                   pivot=(1, 0.5), on_click=[mm("Player2")]),
            button("Parents", "Parents", (230, 80), (-24, -24), CREAM, "icon/info", anchor=(1, 1), pivot=(1, 1),
                   on_click=[bind(M, "ParentSettings", "Open")], font=28),
            # Packed to fit a 4:3 tablet's width; Quit keeps a gap from the rest.
            obj("Row", [rt((1080, 90), (0, 20), (0.5, 0), pivot=(0.5, 0))], [
                button("Share", "Share", (170, 80), (-440, 0), GREEN, "icon/arrow_right",
                       on_click=[mm("Play_ButtonClickSound"), bind(M, "sharetext", "shareText")], font=26),
                button("Rate", "Rate", (160, 80), (-270, 0), YELLOW, "icon/star", on_click=[mm("Rateus")], font=26),
                button("More", "More", (160, 80), (-105, 0), BLUE, "icon/play", on_click=[mm("more")], font=26),
                button("Facebook", "Like", (160, 80), (60, 0), BLUE, "icon/tick", on_click=[mm("fb")], font=26),
                button("Twitter", "Tweet", (170, 80), (230, 0), BLUE, "icon/info", on_click=[mm("twitter")], font=26),
                button("YouTube", "Watch", (170, 80), (230, 0), BLUE, "icon/play", on_click=[mm("Play_ButtonClickSound")],
                       font=26),
                button("Reset", "Reset", (170, 80), (450, 0), CORAL, "icon/restart", on_click=[mm("Reset")], font=26),
                button("Exit", "Quit", (160, 80), (450, 0), CORAL, "icon/cross", on_click=[mm("Exitscreen")], font=26),
            ]),
        ], sort=1, active=False),
        canvas("ModesCanvas", [
            panel("Panel", (820, 460), [
                text("Heading", "Pick a way to play", (760, 70), (0, 160), font=44, bold=True),
                button("Career", "School", (300, 140), (-180, 10), GREEN, "icon/play",
                       on_click=[mm("Play_ButtonClickSound"), modes("playCareerMode")], font=40),
                button("Free", "Free", (300, 140), (180, 10), YELLOW, "icon/star",
                       on_click=[mm("Play_ButtonClickSound"), modes("playFreeMode")], font=40,
                       extra_children=[button("Lock", "Video", (300, 140), (0, 0), "#B0B8C0", "icon/lock",
                                              on_click=[mm("Play_ButtonClickSound"), modes("watchVideo")],
                                              font=36)]),
                text("Hint", "Free play opens after level 9", (760, 50), (0, -110), font=30),
                button("Close", "Back", (200, 80), (0, -180), CORAL, "icon/arrow_left",
                       on_click=[mm("Play_ButtonClickSound"), modes("hideCnvFreeMode")], font=30),
            ]),
        ], sort=4, active=False),
        canvas("ExitCanvas", [
            panel("Panel", (640, 340), [
                text("Question", "Leave the school for today?", (580, 110), (0, 70), font=40, bold=True),
                button("Yes", "Yes", (200, 96), (-130, -90), CORAL, "icon/tick", on_click=[mm("Exit")]),
                button("No", "No", (200, 96), (130, -90), GREEN, "icon/cross", on_click=[mm("noexit")]),
            ]),
        ], sort=6, active=False),
        canvas("ParentsCanvas", [
            panel("Panel", (700, 420), [
                text("Heading", "Parents", (620, 70), (0, 150), font=44, bold=True),
                text("Adverts", "Adverts: on", (620, 60), (0, 80), font=34),
                button("On", "On", (180, 90), (-110, 0), GREEN, "icon/tick",
                       on_click=[bind(M, "ParentSettings", "AdvertsOn")]),
                button("Off", "Off", (180, 90), (110, 0), CORAL, "icon/cross",
                       on_click=[bind(M, "ParentSettings", "AdvertsOff")]),
                button("Reset", "Reset", (220, 90), (-120, -130), YELLOW, "icon/restart",
                       on_click=[mm("Reset")], font=30),
                button("Close", "Close", (200, 90), (130, -130), BLUE, "icon/arrow_left",
                       on_click=[bind(M, "ParentSettings", "Close")], font=30),
            ], active=False),
        ], sort=7),
        canvas("VideoCanvas", [
            obj("Intro", [{"type": "PlayVideo", "fields": {
                "mainCanvas": "MainCanvas", "Exitscreen": "ExitCanvas", "MainCam": "Main Camera",
                "Video": "VideoCanvas/Video", "LoadingCanvas": "LoadingCanvas"}}]),
            obj("Video", [rt((0, 0), anchor=(0, 0), anchor_max=(1, 1)),
                          {"type": "Image", "fields": {"color": "#FFF8E7"}},
                          {"type": "VideoPlayer", "fields": {"clip": "intro"}},
                          {"type": "VideoScreen", "fields": {"player": "VideoCanvas/Video", "raycastTarget": False}}],
                active=False),
        ], sort=8),
    ]
    # The YouTube button shares its place with Twitter: only one of them ever shows.
    write(os.path.join(SCENES, "MainMenu.json"),
          "The main menu: intro video on the first visit of a run, the privacy notice until accepted, a loading "
          "bar, then the menu over a camera circling the celebrating pupils.", objects)


# ---- CrazyLevelScene ------------------------------------------------------------------------

def level_map():
    buttons = []
    for i in range(12):
        col, row = i % 6, i // 6
        # Six across fit a 4:3 tablet's width; two rows clear Home and Class on a 19.5:9 phone.
        x, y = -437.5 + col * 175, 90 - row * 180
        buttons.append(button("Level%d" % i, "", (150, 150), (x, y), YELLOW,
                              on_click=[bind("Map", "CLManager", "setLevel", i)],
                              components=[{"type": "Animator", "enabled": False, "fields": {"controller": "pulse"}}],
                              extra_children=[
                                  image("Icon", (70, 70), (0, 20), CHARCOAL, "icon/star", extra={"raycastTarget": False}),
                                  text("Number", str(i + 1), (140, 56), (0, -44), font=38, bold=True)]))
    objects = ad_managers() + [
        obj("Map", [{"type": "CLManager", "fields": {
            "levelKey": "Quest", "container": "Canvas/Levels", "lockImage": "icon/lock",
            "levelIcons": ["icon/star"] * 12, "Container1": "Canvas/Container1", "Container2": "Canvas/Container2"}},
            {"type": "SceneButton"}]),
        sky_camera(pos=(0, 4, -9), rot=(14, 0, 0)),
    ] + playground() + [
        canvas("Canvas", [
            title_strip("Pick a level", components=spoken("Canvas/Title", "map_0")),
            obj("Levels", [rt((1050, 330), (0, -10))], buttons),
            button("Home", "Home", (200, 90), (24, 24), BLUE, "icon/home", anchor=(0, 0), pivot=(0, 0),
                   on_click=[bind("Map", "SceneButton", "LoadScene", "MainMenu")]),
            button("Classes", "Class", (220, 90), (-24, 24), GREEN, "icon/arrow_right", anchor=(1, 0), pivot=(1, 0),
                   on_click=[bind("Map", "SceneButton", "LoadScene", "Class Selection")]),
            obj("Container1", active=False), obj("Container2", active=False),
        ]),
    ]
    write(os.path.join(SCENES, "CrazyLevelScene.json"),
          "The level map: a button per level 0 to 11, open up to the stored progress; the current one breathes.",
          objects)


# ---- Loading --------------------------------------------------------------------------------

def loading():
    objects = [
        obj("Loader", [{"type": "loadingscene", "fields": {
            "loadobj": "Canvas/Panel", "levelName": "MainScene", "loadingBarFiller": "Canvas/Panel/Bar/Fill"}}]),
        sky_camera(pos=(0, 3, -6), rot=(10, 0, 0)),
    ] + playground() + [
        canvas("Canvas", [
            panel("Panel", (760, 260), [
                image("Bell", (90, 90), (0, 70), YELLOW, "icon/star"),
                text("Text", "Loading", (600, 60), (0, -5), font=44, bold=True),
                bar("Bar", (640, 56), (0, -75)),
            ], modal=False),
        ]),
    ]
    write(os.path.join(SCENES, "Loading.json"), "The loading screen: the level scene loads behind a filling bar.",
          objects)


# ---- Class Selection ------------------------------------------------------------------------

def class_selection():
    C = "Classes"
    cs = lambda op, arg=None: bind(C, "ClassSelection", op, arg)  # noqa: E731
    tiles, locks = [], []
    subjects = ["Maths", "Science", "Art", "Music", "Sports", "Words", "Nature", "Space"]
    for k in range(8):
        col, row = k % 4, k // 4
        # Two rows inside the panel with a margin all round (the panel fits a 4:3 tablet's width
        # and, with the title above it and Home below, a 19.5:9 phone's height).
        x, y = -375 + col * 250, 82 - row * 164
        tiles.append(button("Class%d" % (k + 1), "", (200, 150), (x, y), YELLOW if k % 2 == 0 else GREEN,
                            on_click=[cs("PlayLevel", k + 1)], extra_children=[
                                text("Number", str(k + 1), (180, 64), (0, 28), font=52, bold=True),
                                text("Subject", subjects[k], (180, 46), (0, -42), font=28, bold=True),
                                button("Lock", "", (200, 150), (0, 0), "#B0B8C0", "icon/lock",
                                       on_click=[cs("CheckPanel", k + 1)])]))
        locks.append("Canvas/Panel/Grid/Class%d/Lock" % (k + 1))
    dialog = lambda name, lines, yes, no: canvas(name, [panel("Panel", (720, 380), [  # noqa: E731
        text("Text", lines, (660, 150), (0, 80), font=36, bold=True), yes, no])], sort=5, active=False)
    # The hero wears look 0: the classmates wear the other three, so the child tells them apart.
    # Looks 1 to 3 and the classmates' own look 4: no two of the five (with the hero) alike.
    kids = [pupil("Kid%d" % i, (1, 2, 3, 4)[i], (-3.6 + i * 0.9, 0, 5.0), rot=(0, 180, 0)) for i in range(4)]
    for k in kids:
        k["active"] = False
    # The door opens on its first tap and the pupil walks in on the second (TouchClassSelection).
    door = obj("MainDoor", [{"type": "BoxCollider", "fields": {"size": [1.6, 2.2, 0.3]}},
                            {"type": "Animator", "enabled": False, "fields": {"controller": "door"}}],
               [shape("Doorway", "box", (1.5, 2.1, 0.05), (0, 0, 0.08), CHARCOAL),
                shape("Door", "roundedBox", (1.6, 2.2, 0.2), (-0.8, 0, 0), "#C98D52", offset=(0.8, 0, 0),
                      children=[shape("Knob", "sphere", (0.16, 0.16, 0.16), (1.35, 0, -0.12), YELLOW)])],
               tag="Door", position=[0, -1.4, -1.6])
    board = shape("ClassBoard", "roundedBox", (1.9, 1.3, 0.12), (2.7, 1.3, 10.35), "#2F6B4F",
                  components=[{"type": "BoxCollider", "fields": {"size": [1.9, 1.3, 0.3]}}], children=[
                      shape("Frame", "box", (2.0, 0.1, 0.14), (0, -0.68, 0), "#C98D52")] + [
                      shape("Tile%d" % i, "roundedBox", (0.36, 0.36, 0.05), (-0.6 + (i % 4) * 0.4, 0.22 - (i // 4) * 0.45,
                                                                           -0.08), [YELLOW, GREEN][(i + i // 4) % 2])
                      for i in range(8)])
    board["tag"] = "LevelSelection"
    # Behind the camera until the bus arrival puts it at HeroSpot: a later visit hides only
    # Env, and the pupil's feet would show under the class panel on a 4:3 screen.
    hero = pupil("Hero", 0, (0, 0, -4), extra=[
        {"type": "CapsuleCollider", "fields": {"radius": 0.3, "height": 1.2, "center": [0, 0.6, 0]}},
        {"type": "Rigidbody", "fields": {"isKinematic": True, "useGravity": False}},
        {"type": "PointWalker", "fields": {"ClassSelectionObject": C, "Target": "Walk/DoorStep",
                                           "LookAtObject": "Walk/DoorStep", "Speed": 2.5}}])
    objects = ad_managers() + [
        obj(C, [{"type": "ClassSelection", "fields": {
            "LockButton": locks, "LevelSelectionPanel": "Canvas/Panel", "CanvasWatchvideo": "VideoDialog",
            "CanvasUnlock": "PayDialog", "ShowScore": "Canvas/Score/Text"}},
            {"type": "ClassSelectionCutScene", "fields": {
                "Hero": "Hero", "HeroAnim": "Hero", "BusModel": "Bus", "Cameras": ["BusCam0", "BusCam1"],
                "Kids": ["Kid0", "Kid1", "Kid2", "Kid3"], "HeroPosition": "HeroSpot",
                "DoorInstruction": "Canvas/DoorInstruction", "ClassInstruction": "Canvas/ClassInstruction",
                "ClassSelectionPanel": "Canvas/Panel", "Env": "Env"}},
            {"type": "ClassmateLooks", "comment": "the hero wears the chosen pupil's look; no kid wears it",
             "fields": {"people": ["Hero", "Kid0", "Kid1", "Kid2", "Kid3"]}},
            {"type": "TouchClassSelection", "fields": {"ClassSelectionPanel": "Canvas/Panel"}},
            {"type": "Fadeinout", "fields": {}},
            {"type": "SceneButton"}]),
        sky_camera(pos=(0, 2.6, -2), rot=(8, 0, 0)),
        obj("BusCam0", [{"type": "Camera", "fields": {"fieldOfView": 50, "depth": 2}}], active=False,
            position=[5, 2.4, -1], rotation=[4, -63, 0]),
        obj("BusCam1", [{"type": "Camera", "fields": {"fieldOfView": 50, "depth": 2}}], active=False,
            position=[0.5, 1.5, 0.8], rotation=[6, -30, 0]),
        obj("Env", children=playground(
            [shape("Road", "box", (60, 0.02, 3.2), (0, 0.015, 6.5), "#9AA5B1", static=True), board],
            door=door)),
        # Driven in by its mover for the 5 s before the cut-scene stops it, beside the path.
        shape("Bus", "roundedBox", (2.4, 2.4, 6), (-22.5, 1.4, 6.5), YELLOW, rot=(0, 90, 0), active=False,
              components=[{"type": "ObjectMove", "fields": {"MoveForward": True, "Speed": 4}}], children=[
            shape("Windows", "box", (2.45, 0.7, 5), (0, 0.4, 0), SKY),
            shape("WheelF", "cylinder", (0.9, 0.4, 0.9), (-1.2, -1.1, 2), CHARCOAL, rot=(0, 0, 90)),
            shape("WheelB", "cylinder", (0.9, 0.4, 0.9), (-1.2, -1.1, -2), CHARCOAL, rot=(0, 0, 90)),
            # the side the children stand on, seen from the cameras
            shape("WheelF2", "cylinder", (0.9, 0.4, 0.9), (1.2, -1.1, 2), CHARCOAL, rot=(0, 0, 90)),
            shape("WheelB2", "cylinder", (0.9, 0.4, 0.9), (1.2, -1.1, -2), CHARCOAL, rot=(0, 0, 90)),
            shape("Windscreen", "box", (2.1, 0.9, 0.05), (0, 0.35, 3.0), SKY)]),
        hero, obj("HeroSpot", position=[0, 0, 4.6], rotation=[0, 180, 0]),
        # Where the walk ends; on the layer rays ignore, so a tap on the door behind it reaches the door.
        obj("Walk", children=[obj("DoorStep", [{"type": "BoxCollider", "fields": {
            "isTrigger": True, "size": [1.4, 1.2, 0.4], "center": [0, 0.6, 0]}}], tag="FinalNextPoint", layer=2,
            position=[0, 0, 9.9])]),
    ] + kids + [
        canvas("Canvas", [
            image("Score", (220, 80), (-24, -24), CREAM, anchor=(1, 1), pivot=(1, 1), rounded=True, children=[
                image("Star", (50, 50), (-70, 0), YELLOW, "icon/star"),
                text("Text", "0", (140, 70), (25, 0), font=40, bold=True)]),
            # The title goes with the classes: during the bus and the door taps it would ask too early.
            panel("Panel", (1040, 370), [
                image("Title", (600, 110), (0, 16), CREAM, anchor=(0.5, 1), pivot=(0.5, 0), rounded=True, children=[
                    text("Text", "Pick your class", (560, 100), font=54, bold=True)],
                      components=spoken("Canvas/Panel/Title", "class_pick")),
                obj("Grid", [rt((1000, 330), (0, 0))], tiles)], pos=(0, -25), modal=False, active=False),
            # Below the class panel's edge: a board tapped before the door opens the panel beside it.
            panel("DoorInstruction", (640, 90), [
                text("Text", "Tap the school door two times!", (600, 80), font=36, bold=True),
            ], pos=(0, 30), anchor=(0.5, 0), pivot=(0.5, 0), modal=False, active=False,
                  components=spoken("Canvas/DoorInstruction", "class_door")),
            panel("ClassInstruction", (640, 90), [
                text("Text", "Now tap the class board!", (600, 80), font=36, bold=True),
            ], pos=(0, 30), anchor=(0.5, 0), pivot=(0.5, 0), modal=False, active=False,
                  components=spoken("Canvas/ClassInstruction", "class_board")),
            button("Home", "Home", (200, 90), (24, 24), BLUE, "icon/home", anchor=(0, 0), pivot=(0, 0),
                   on_click=[bind(C, "SceneButton", "LoadScene", "MainMenu")]),
        ]),
        dialog("PayDialog", "Open this class with your points?",
               button("Yes", "Yes", (200, 96), (-130, -100), GREEN, "icon/tick", on_click=[cs("UnlockScore")]),
               button("No", "No", (200, 96), (130, -100), CORAL, "icon/cross", on_click=[cs("No")])),
        dialog("VideoDialog", "Watch a short film to open this class?",
               button("Watch", "Watch", (220, 96), (-130, -100), GREEN, "icon/play", on_click=[cs("watchVideo")]),
               button("No", "No", (200, 96), (130, -100), CORAL, "icon/cross", on_click=[cs("No")])),
    ]
    write(os.path.join(SCENES, "Class Selection.json"),
          "The class selection: the bus arrives after the tutorial flag is set, then eight classes, opened by "
          "points or a film.", objects)


# ---- Showroom ---------------------------------------------------------------------------------

def showroom():
    G = "Showroom"
    gp = lambda op: bind(G, "gameplay", op)  # noqa: E731
    stats = []
    # Sized so that on a 4:3 tablet the stats, the arrows and the pupil still stand apart.
    for i, (label, color) in enumerate((("Health", GREEN), ("Speed", BLUE), ("Attack", CORAL), ("Defence", YELLOW))):
        stats.append(text(label, label, (124, 50), (-80, 105 - i * 70), font=26, bold=True, align=3))
        stats.append(bar(label + "Bar", (140, 36), (68, 105 - i * 70), color))
    dialog = lambda name, words, buttons: canvas(name, [panel("Panel", (720, 380), [  # noqa: E731
        text("Text", words, (660, 150), (0, 80), font=36, bold=True)] + buttons)], sort=5, active=False)
    # The camera stands close and low: the pupil on its stand fills the middle of the screen, between
    # the lock strip above and the Buy button and price below.
    models = [pupil("Pupil%d" % k, k, (k * 4, 0.15, 0), rot=(0, 180, 0)) for k in range(4)]
    objects = ad_managers() + [
        obj(G, [{"type": "gameplay", "fields": {
            "bikes": ["Models/Pupil0", "Models/Pupil1", "Models/Pupil2", "Models/Pupil3"],
            "cam": "Main Camera", "pos1": "Spots/Pos1", "pos2": "Spots/Pos2", "pos3": "Spots/Pos3",
            "pos4": "Spots/Pos4", "prices": "MainCanvas/Price", "score": "MainCanvas/Score/Text",
            "carprice": "MainCanvas/Price/Text", "buycar": "BuyDialog", "maincanvas": "MainCanvas",
            "notEnoughscr": "NotEnoughDialog", "notavail": "NotAvailableDialog", "buy": "MainCanvas/Buy",
            "play": "MainCanvas/Play", "sound_touch": "click",
            "HealthFiller": "MainCanvas/Stats/HealthBar/Fill", "SpeedFiller": "MainCanvas/Stats/SpeedBar/Fill",
            "AttackFiller": "MainCanvas/Stats/AttackBar/Fill", "DefenceFiller": "MainCanvas/Stats/DefenceBar/Fill",
            "Lock": "MainCanvas/Lock", "PlayerLevel": "MainCanvas/Lock/Hint"}},
            {"type": "AudioSource", "fields": {"playOnAwake": False}}]),
        sky_camera(pos=(0, 1.1, -2.85), rot=(4.4, 0, 0)),
        obj("Spots", children=[obj("Pos%d" % (k + 1), position=[k * 4, 1.1, -2.85]) for k in range(4)]),
        obj("Models", children=models),
        sun(),
        shape("Floor", "cylinder", (40, 0.2, 40), (6, -0.1, 0), "#E9D8A6", static=True),
    ] + [shape("Stand%d" % k, "cylinder", (2.2, 0.2, 2.2), (k * 4, 0.05, 0), "#FFF1D6", static=True)
         for k in range(4)] + [
        canvas("MainCanvas", [
            title_strip("Pick a pupil", width=600, components=spoken("MainCanvas/Title", "showroom_0")),
            image("Score", (200, 80), (-24, -24), CREAM, anchor=(1, 1), pivot=(1, 1), rounded=True, children=[
                image("Star", (50, 50), (-70, 0), YELLOW, "icon/star"),
                text("Text", "0", (140, 70), (25, 0), font=40, bold=True)]),
            image("Stats", (300, 300), (24, -20), CREAM, anchor=(0, 0.5), pivot=(0, 0.5), rounded=True,
                  children=stats),
            button("Back", "", (100, 100), (-175, 0), BLUE, "icon/arrow_left",
                   on_click=[gp("backteam")]),
            button("Next", "", (100, 100), (175, 0), BLUE, "icon/arrow_right",
                   on_click=[gp("nextteam")]),
            image("Price", (260, 80), (150, 35), CREAM, anchor=(0.5, 0), pivot=(0.5, 0), rounded=True, active=False,
                  children=[image("Star", (50, 50), (-90, 0), YELLOW, "icon/star"),
                            text("Text", "", (180, 70), (30, 0), font=40, bold=True)]),
            image("Lock", (640, 60), (0, -140), CREAM, anchor=(0.5, 1), pivot=(0.5, 1), rounded=True, active=False,
                  extra={"raycastTarget": False}, children=[
                image("Icon", (46, 46), (-282, 0), CHARCOAL, "icon/lock"),
                text("Hint", "", (560, 60), (30, 0), font=28, bold=True)]),
            button("Buy", "Buy", (240, 110), (-150, 20), YELLOW, "icon/star", anchor=(0.5, 0), pivot=(0.5, 0),
                   on_click=[gp("bikeselect")], active=False),
            button("Play", "Play", (260, 110), (150, 20), GREEN, "icon/play", anchor=(0.5, 0), pivot=(0.5, 0),
                   on_click=[gp("playlevel")], font=44),
        ], sort=1),
        dialog("BuyDialog", "Buy this pupil with your points?", [
            button("Yes", "Yes", (200, 96), (-130, -100), GREEN, "icon/tick", on_click=[gp("BUYCAR")]),
            button("No", "No", (200, 96), (130, -100), CORAL, "icon/cross", on_click=[gp("DNTBUYCAR")])]),
        dialog("NotEnoughDialog", "Not enough points yet. Watch a short film instead?", [
            button("Watch", "Watch", (220, 96), (-130, -100), GREEN, "icon/play", on_click=[gp("watchVideo")]),
            button("Close", "Close", (200, 96), (130, -100), CORAL, "icon/cross", on_click=[gp("OK")])]),
        dialog("NotAvailableDialog", "This one is not here yet.", [
            button("OK", "OK", (200, 96), (0, -100), GREEN, "icon/tick", on_click=[gp("OKfalsi")])]),
    ]
    write(os.path.join(SCENES, "Showroom.json"),
          "The character showroom: four pupils with their stat bars; a locked one is bought with points or a film.",
          objects)


# ---- CutScene (the story) --------------------------------------------------------------------

def story():
    shots, shot_objects = [], []
    layout = [  # actors (look, x), camera spot, look point
        # shot 0's camera glides to its look point: it stops in front of the actor, not inside it
        ([(0, 0)], (0, 3, -7), (0, 1.3, -2.6)),
        ([(1, 0), (2, -1.5), (3, 1.5)], (0, 2, -6), None),
        ([(0, 0)], (2, 1.6, -3), (0, 1, 0)),
        ([(1, -1), (2, 1), (3, 0)], (0, 2, -6), None),
        ([(0, -2)], (0, 1.8, -5), (0, 1, 0)),
        ([(0, 0), (1, -1.2), (2, 1.2)], (0, 2.5, -6), (0, 1, 0)),
    ]
    for i, (actors, cam, look) in enumerate(layout):
        base = (i * 20, 0, 0)
        kids = [pupil("Actor%d" % k, look_, (x, 0, 0), rot=(0, 180, 0)) for k, (look_, x) in enumerate(actors)]
        shot = obj("Shot%d" % i, position=list(base), children=[
            obj("Actors", children=kids, active=False),
            obj("Cam", position=list(cam)),
            shape("Floor", "box", (14, 0.2, 14), (0, -0.1, 0), [GRASS, "#C98D52", "#E0E0E0", "#B0B8C0", "#E9D8A6",
                                                               GRASS][i], static=True)] +
            ([obj("Look", position=list(look))] if look else []))
        shot_objects.append(shot)
        shots.append({"scene": "Shot %d" % i, "Actors": "Shots/Shot%d/Actors" % i,
                      "camPosition": "Shots/Shot%d/Cam" % i,
                      "lookPoint": ("Shots/Shot%d/Look" % i) if look else None, "time": 5.0})
    objects = [
        obj("Story", [{"type": "StoryScene", "fields": {
            "Camera": "Main Camera", "panel": "Canvas/Panel", "multiCam": "MultiCam", "SceneNum": shots}}]),
        sky_camera(pos=(0, 3, -7), rot=(10, 0, 0)),
        obj("MultiCam", active=False, position=[60, 0, 0], children=[
            obj("CamA"), obj("CamB"),
            obj("Orbit", [{"type": "Camera", "fields": {"fieldOfView": 50, "depth": 3}}], position=[0, 2, -5])]),
        sun(),
        obj("Shots", [{"type": "ClassmateLooks", "comment": "the story's pupil (look 0) is the one the child chose"}],
            children=shot_objects),
        canvas("Canvas", [
            image("Panel", (1100, 170), (0, 30), CREAM, anchor=(0.5, 0), pivot=(0.5, 0), rounded=True, children=[
                text("Text", "", (1040, 150), (0, 0), font=32, align=3)]),
            button("Skip", "Skip", (200, 90), (-24, -24), BLUE, "icon/arrow_right", anchor=(1, 1), pivot=(1, 1),
                   on_click=[bind("Story", "StoryScene", "skipStory")]),
        ]),
    ]
    write(os.path.join(SCENES, "CutScene.json"),
          "The story: six shots with typed sentences, then the loading screen (reached by --scene CutScene).", objects)


# ---- ClipViewer (the animation test scene) ----------------------------------------------------

def clip_viewer():
    """A dinosaur of parts named as the creature clips expect, and the column of clip buttons."""
    skin, belly = "#52B788", "#B7E4C7"
    leg = lambda name, x, z: obj(name, position=[x, -0.3, z], children=[  # noqa: E731
        shape("Mesh", "cylinder", (0.28, 0.62, 0.28), (0, -0.3, 0), skin)])
    body = obj("Body", position=[0, 1.0, 0], children=[
        shape("Mesh", "roundedBox", (0.9, 0.85, 1.7), (0, 0, 0), skin),
        shape("Belly", "roundedBox", (0.7, 0.3, 1.3), (0, -0.32, 0.05), belly),
        obj("Head", position=[0, 0.4, 0.85], children=[
            shape("Mesh", "roundedBox", (0.62, 0.55, 0.85), (0, 0.05, 0.3), skin),
            shape("EyeL", "sphere", (0.2, 0.2, 0.2), (-0.28, 0.2, 0.5), "#FFFFFF", children=[
                shape("Pupil", "sphere", (0.11, 0.11, 0.11), (-0.06, 0, 0.04), CHARCOAL)]),
            shape("EyeR", "sphere", (0.2, 0.2, 0.2), (0.28, 0.2, 0.5), "#FFFFFF", children=[
                shape("Pupil", "sphere", (0.11, 0.11, 0.11), (0.06, 0, 0.04), CHARCOAL)]),
            shape("Mouth", "box", (0.4, 0.04, 0.05), (0, -0.1, 0.73), CORAL)]),
        obj("Tail", position=[0, 0.05, -0.8], children=[
            shape("Mesh", "capsule", (0.34, 1.3, 0.34), (0, -0.05, -0.55), skin, rot=(100, 0, 0))]),
        leg("LegFL", -0.3, 0.5), leg("LegFR", 0.3, 0.5), leg("LegBL", -0.3, -0.5), leg("LegBR", 0.3, -0.5),
    ])
    dino = obj("Dino", [{"type": "Animation", "fields": {"clip": "creature/idle", "clipSet": "creature"}},
                        {"type": "Play_animations"}], [body], rotation=[0, 220, 0])
    objects = [
        sky_camera(pos=(-0.6, 1.6, -4.2), rot=(8, 0, 0)),
        sun(),
        shape("Ground", "cylinder", (12, 0.2, 12), (0, -0.1, 0), GRASS, static=True),
        dino,
    ]
    write(os.path.join(SCENES, "ClipViewer.json"),
          "The clip viewer (reached by --scene ClipViewer): sixteen buttons down the left, each cross-fades the "
          "dinosaur to one clip.", objects)


if __name__ == "__main__":
    parent_gate()
    ad_cards()
    logo()
    main_menu()
    level_map()
    loading()
    class_selection()
    showroom()
    story()
    clip_viewer()
