"""The pause overlay, the settings screen, the HUD's gear button and the sound system.

level.py writes them as system templates (assets/templates/systems/) and puts an instance of each
under its game state: the pause and sound systems run in Game, the settings in Settings.
"""

PANEL = [0.10, 0.12, 0.17, 0.94]
ROW = [0.20, 0.24, 0.32, 1.0]
BUTTON = [0.28, 0.44, 0.70, 1.0]
QUIT = [0.62, 0.26, 0.24, 1.0]
FOCUS = [1.0, 0.84, 0.36, 1.0]
CLICK_CUE = "uiPress"

# The settings rows, top to bottom: stored field name and label.
SETTINGS_ROWS = [
    ("masterVolume", "Master volume"),
    ("musicVolume", "Music volume"),
    ("effectsVolume", "Effects volume"),
    ("haptics", "Vibration"),
    ("shadows", "Shadows"),
    ("shadowMapSize", "Shadow detail"),
    ("fullscreen", "Fullscreen"),
    ("frameCap", "Frame cap"),
]


def _obj(name, components=None, children=None, position=None, active=None):
    o = {"name": name}
    if active is not None:
        o["active"] = active
    if position is not None:
        o["transform"] = {"position": [position[0], position[1], 0]}
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def _rect(size, anchor=(0.5, 0.5), stretch=False):
    if stretch:
        return {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}
    return {"type": "UiRect", "anchorMin": list(anchor), "anchorMax": list(anchor), "size": list(size)}


def _image(colour, raycast=False):
    return {"type": "Image", "color": list(colour), "raycastTarget": raycast}


def _text(content, size=44, alignment="middleCenter", colour=(1, 1, 1, 1)):
    return {"type": "Text", "text": content, "fontSize": size, "color": list(colour), "alignment": alignment}


def _button(pressed=(0.78, 0.78, 0.78, 1)):
    return {"type": "Button", "pressedColor": list(pressed), "focusedColor": FOCUS, "clickCue": CLICK_CUE}


def _menu_button(name, label, position, colour=BUTTON, size=(440, 92)):
    return _obj(name, position=position, components=[_rect(size), _image(colour, True), _button()], children=[
        _obj("Label", components=[_rect(size), _text(label, 44)]),
    ])


def _canvas(name, sort_order, screen, children):
    return _obj(name, components=[{"type": "Canvas", "renderMode": "screenSpace", "referenceHeight": 1080,
                                   "sortOrder": sort_order}, screen], children=children)


def _backdrop():
    # Takes every press outside the panel, so nothing reaches the stilled game under it.
    return _obj("Backdrop", components=[_rect(None, stretch=True), _image([0.02, 0.03, 0.06, 0.55], True)])


def pause_systems():
    buttons = ["Resume", "Settings", "Quit"]
    panel = _obj("Panel", components=[_rect((560, 560)), _image(PANEL, True)], children=[
        _obj("Title", position=(0, 200), components=[_rect((520, 90)), _text("Paused", 64)]),
        _menu_button("Resume", "Resume", (0, 70)),
        _menu_button("Settings", "Settings", (0, -40)),
        _menu_button("Quit", "Quit", (0, -150), QUIT),
    ])
    root = _obj("Pause Root", components=[_rect(None, stretch=True), {
        "type": "FocusGroup", "buttons": [f"./Panel/{b}:Button" for b in buttons]}],
        children=[_backdrop(), panel])
    screen = {"type": "PauseScreen", "resumeButton": "./Pause Root/Panel/Resume:Button",
              "settingsButton": "./Pause Root/Panel/Settings:Button", "quitButton": "./Pause Root/Panel/Quit:Button",
              "focus": "./Pause Root:FocusGroup"}
    gear_screen = {"type": "UIScreen", "shouldOpenWithState": True, "statesToOpenWith": ["Game"]}
    gear = _obj("Gear", position=(-64, -60), components=[_rect((88, 88), anchor=(1, 1)), _image(PANEL, True),
                                                          _button()], children=[
        _obj("Icon", components=[_rect((88, 88)), _text("\u2699", 62)]),
    ])
    return _obj("PauseSystems", children=[
        _obj("PauseSystem", components=[{"type": "PauseSystem", "gearButton": "../Gear Canvas/Gear Root/Gear:Button"}]),
        _obj("SoundSystem", components=[{"type": "SoundSystem", "ambienceFade": 4.0, "startFade": 1.5}]),
        _canvas("Pause Canvas", 40, screen, [root]),
        _canvas("Gear Canvas", 20, gear_screen,
                [_obj("Gear Root", components=[_rect(None, stretch=True)], children=[gear])]),
    ])


def _settings_row(index, setting, label):
    y = 300 - index * 84
    small = (64, 64)
    return _obj(setting, position=(0, y),
                components=[_rect((820, 74)), _image(ROW, True), _button((0.9, 0.9, 0.9, 1)),
                            {"type": "SettingsRow", "setting": setting, "valueText": "./Value:Text",
                             "decreaseButton": "./Less:Button", "increaseButton": "./More:Button"}],
                children=[
                    _obj("Label", position=(-170, 0), components=[_rect((440, 70)), _text(label, 38, "middleLeft")]),
                    _obj("Less", position=(170, 0), components=[_rect(small), _image(BUTTON, True), _button()],
                         children=[_obj("Sign", components=[_rect(small), _text("<", 40)])]),
                    _obj("Value", position=(275, 0), components=[_rect((140, 70)), _text("", 36)]),
                    _obj("More", position=(380, 0), components=[_rect(small), _image(BUTTON, True), _button()],
                         children=[_obj("Sign", components=[_rect(small), _text(">", 40)])]),
                ])


def settings_systems():
    rows = [_settings_row(i, s, label) for i, (s, label) in enumerate(SETTINGS_ROWS)]
    focus = [f"./Panel/{s}:Button" for s, _ in SETTINGS_ROWS] + ["./Panel/Back:Button"]
    panel = _obj("Panel", components=[_rect((900, 1000)), _image(PANEL, True)], children=[
        _obj("Title", position=(0, 420), components=[_rect((860, 90)), _text("Settings", 60)]),
        *rows,
        _menu_button("Back", "Back", (0, -410)),
    ])
    root = _obj("Settings Root", components=[_rect(None, stretch=True), {"type": "FocusGroup", "buttons": focus}],
                children=[_backdrop(), panel])
    screen = {"type": "SettingsScreen", "shouldOpenWithState": True, "statesToOpenWith": ["Settings"],
              "backButton": "./Settings Root/Panel/Back:Button", "focus": "./Settings Root:FocusGroup"}
    return _obj("SettingsSystems", children=[
        _obj("SettingsSystem", components=[{"type": "SettingsSystem"}]),
        _canvas("Settings Canvas", 50, screen, [root]),
    ])


TEMPLATES = {"systems/PauseSystems": pause_systems, "systems/SettingsSystems": settings_systems}
