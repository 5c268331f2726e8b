"""The economy's content: its systems group, the floating message and death effect templates, and
the character's gear (equipment models per upgrade level, health bar, upgrade effect).

Imported by level.py, which writes the outputs with the rest of the level. The character template
(templates/Player.json) is written by hand; dress_player() only replaces the parts listed here, so
running it again leaves the file as it is.
"""

import json
import re

# Metal of each upgrade level of a tool, from the first purchase to the last.
METALS = [[0.62, 0.64, 0.70], [0.55, 0.72, 0.92], [1.00, 0.80, 0.25]]
ARMOR = [[0.56, 0.60, 0.68], [0.50, 0.66, 0.86], [0.95, 0.76, 0.25]]
HANDLES = [[0.50, 0.32, 0.18], [0.36, 0.24, 0.16], [0.24, 0.16, 0.12]]
HEALTH_RED = [0.90, 0.22, 0.20]
MESSAGE = [1.00, 0.42, 0.32]

HAND = "Model/Torso/ArmRight/Hand"


def _lv():
    import level  # noqa: E402 (level.py imports this module; its helpers are defined by then)
    return level


def economy_systems():
    lv = _lv()
    conversion = {"conversionConfig": "asset:config/conversion_data.json", "text": "template:labels/Message Label",
                  "conversionPercentVariant_1": 50, "conversionPercentVariant_2": 100}
    return lv.obj("EconomySystems", children=[
        lv.obj("ConvertStonesSubSystem", components=[dict({"type": "ConvertStonesSubSystem"}, **conversion)]),
        lv.obj("ConvertWoodsSubSystem", components=[dict({"type": "ConvertWoodsSubSystem"}, **conversion)]),
        lv.obj("ConvertResourcesSystem", components=[{"type": "ConvertResourcesSystem"}]),
        lv.obj("PlayerUpgradeSystem", components=[{"type": "PlayerUpgradeSystem"}]),
        lv.obj("PlayerHealthSystem", components=[{"type": "PlayerHealthSystem"}]),
        # The camera target is the character's (PlayerComponent.cameraTarget) unless one is set here.
        lv.obj("UnlockZoneSystem", components=[{"type": "UnlockZoneSystem"}]),
    ])


def message_label():
    """Shows "NOT ENOUGH RES!" and the like above a world-space button; the systems remove it after
    3 s. Plain engine types only: the character's template (and every fixture that loads it) needs it."""
    lv = _lv()
    return lv.obj("Message Label", children=[
        lv.obj("Label", position=[0, 1.9, 0], scale=0.0055, components=[
            {"type": "Canvas", "renderMode": "worldSpace", "faceCamera": True},
            {"type": "UiRect", "size": [520, 90]}], children=[
            lv.ui("Backing", (520, 90), components=[lv.image([0.1, 0.06, 0.06, 0.7])]),
            lv.ui("Text", (500, 80), components=[lv.text("", 54, MESSAGE)]),
        ]),
    ])


def player_death():
    """The puff the character vanishes in."""
    lv = _lv()
    return lv.obj("Player Death", children=[
        lv.obj("Puff", position=[0, 0.9, 0], components=[
            dict(lv.burst([0.95, 0.95, 1.0], size=0.35, count=26, speed=3.2, gravity=-0.2, lifetime=1.1, spread=90,
                          mesh="sphere", unlit=True), playOnAwake=True)]),
        lv.obj("Sparks", position=[0, 0.9, 0], components=[
            dict(lv.burst(HEALTH_RED, size=0.14, count=16, speed=4.5, gravity=1.2, lifetime=0.8, spread=80),
                 playOnAwake=True)]),
    ])


# --------------------------------------------------------------------------------------------
# The character's gear


def _part(name, mesh, colour, position, scale, rotation=None):
    return _lv().shape(name, mesh, colour, position, scale, rotation=rotation)


def _axe(level):
    metal, s = METALS[level], 1.0 + 0.14 * (level + 1)
    parts = [
        _part("Handle", "cylinder", HANDLES[level], [0, -0.28, 0], [0.05, 0.32, 0.05]),
        _part("Head", "box", metal, [0, -0.54, 0.09 * s], [0.065, 0.17 * s, 0.2 * s]),
        _part("Edge", "box", [min(1, c + 0.15) for c in metal], [0, -0.54, 0.21 * s], [0.075, 0.24 * s, 0.05]),
    ]
    if level >= 1:  # a back spike from the second axe on
        parts.append(_part("Spike", "box", metal, [0, -0.54, -0.07], [0.05, 0.08, 0.12], rotation=[45, 0, 0]))
    return parts


def _pick(level):
    metal, s = METALS[level], 1.0 + 0.12 * (level + 1)
    return [
        _part("Handle", "cylinder", HANDLES[level], [0, -0.28, 0], [0.05, 0.32, 0.05]),
        _part("Head", "box", metal, [0, -0.56, 0], [0.075, 0.085, 0.46 * s]),
        _part("TipFront", "box", [min(1, c + 0.15) for c in metal], [0, -0.6, 0.25 * s], [0.055, 0.11, 0.09],
              rotation=[20, 0, 0]),
        _part("TipBack", "box", [min(1, c + 0.15) for c in metal], [0, -0.6, -0.25 * s], [0.055, 0.11, 0.09],
              rotation=[-20, 0, 0]),
    ]


def _sword(level):
    metal, s = METALS[level], 1.0 + 0.12 * (level + 1)
    guard = [[0.92, 0.72, 0.25], [0.75, 0.3, 0.3], [0.3, 0.55, 0.9]][level]
    return [
        _part("Grip", "cylinder", HANDLES[level], [0, -0.02, 0], [0.045, 0.08, 0.045]),
        _part("Guard", "box", guard, [0, -0.12, 0], [0.08, 0.055, 0.28 + 0.04 * level]),
        _part("Blade", "box", metal, [0, -0.12 - 0.35 * s, 0], [0.045, 0.7 * s, 0.11 + 0.015 * level]),
        _part("Tip", "box", metal, [0, -0.12 - 0.7 * s, 0], [0.04, 0.075, 0.075], rotation=[45, 0, 0]),
    ]


TOOLS = {"Axe": _axe, "Pick": _pick, "Sword": _sword}

# Armor pieces accumulate: a chest plate, then a helmet, then shoulder guards.
def _armor_pieces():
    return [
        ("Model/Torso", _lv().obj("Armor 0", active=False, children=[
            _part("Plate", "box", ARMOR[0], [0, 0.02, 0.03], [0.56, 0.44, 0.32]),
            _part("Rim", "box", [c * 0.8 for c in ARMOR[0]], [0, 0.23, 0.03], [0.58, 0.05, 0.34]),
        ])),
        ("Model/Torso/Head", _lv().obj("Armor 1", active=False, children=[
            _part("Helmet", "box", ARMOR[1], [0, 0.17, 0], [0.46, 0.2, 0.44]),
            _part("Crest", "box", GOLD_CREST, [0, 0.3, 0], [0.06, 0.08, 0.36]),
        ])),
        ("Model/Torso", _lv().obj("Armor 2", active=False, children=[
            _part("Shoulder Left", "box", ARMOR[2], [-0.33, 0.2, 0], [0.2, 0.12, 0.26]),
            _part("Shoulder Right", "box", ARMOR[2], [0.33, 0.2, 0], [0.2, 0.12, 0.26]),
        ])),
    ]


GOLD_CREST = [0.85, 0.25, 0.2]


def _health_bar():
    lv = _lv()
    return lv.obj("Health", position=[0, 2.35, 0], scale=0.006, active=False, components=[
        {"type": "Canvas", "renderMode": "worldSpace", "faceCamera": True},
        {"type": "UiRect", "size": [240, 70]}], children=[
        lv.ui("Backing", (240, 34), (0, -14), components=[lv.image([0.08, 0.08, 0.1, 0.8])]),
        lv.ui("Fill", (232, 26), (0, -14), components=[
            dict(lv.image(HEALTH_RED), fillMethod="horizontal", fillOrigin="left", fillAmount=1.0)]),
        lv.ui("Text", (240, 40), (0, 22), components=[lv.text("100/100", 34)]),
    ])


def _upgrade_fx():
    lv = _lv()
    return lv.obj("Upgrade FX", position=[0, 1.0, 0], components=[
        lv.burst([1.0, 0.85, 0.3], size=0.16, count=30, speed=3.0, gravity=-0.4, lifetime=0.9, spread=90,
                 mesh="sphere", unlit=True)])


def _child(node, name):
    for c in node.get("children", []):
        if c.get("name") == name:
            return c
    raise SystemExit(f"Player.json: no child {name!r} under {node.get('name')!r}")


def _at(root, path):
    node = root
    for name in path.split("/"):
        node = _child(node, name)
    return node


def _put(parent, child):
    """Adds `child` under `parent`, replacing one of the same name."""
    kids = parent.setdefault("children", [])
    for i, c in enumerate(kids):
        if c.get("name") == child["name"]:
            kids[i] = child
            return
    kids.append(child)


def dress_player(path):
    root = json.loads(path.read_text())
    refs = {}
    hand = _at(root, HAND)
    for tool, make in TOOLS.items():
        node = _child(hand, tool)
        # The starter model stands apart from the upgrade models under the tool the hand shows,
        # so the upgrades switch exactly one of them on.
        if not any(c.get("name") == "Starter" for c in node.get("children", [])):
            node["children"] = [{"name": "Starter", "children": node.get("children", [])}]
        node["children"] = [c for c in node["children"] if c.get("name") == "Starter"]
        for level in range(3):
            node["children"].append(_lv().obj(f"Level {level}", active=False, children=make(level)))
        key = tool.lower()
        refs[f"starter{tool}Model"] = f"/Player/{HAND}/{tool}/Starter"
        refs[f"{key}UpgradeModels"] = [f"/Player/{HAND}/{tool}/Level {i}" for i in range(3)]
    armor = []
    for where, piece in _armor_pieces():
        _put(_at(root, where), piece)
        armor.append(f"/Player/{where}/{piece['name']}")
    refs["armorUpgradeModels"] = armor

    _put(root, _health_bar())
    _put(root, _upgrade_fx())
    # The camera follows this point; it comes back here after a death or a zone's camera flight.
    _child(root, "CameraTarget")["transform"] = {"position": [0, 2.5, 0]}
    refs.update({
        "health": "/Player/Health",
        "healthBar": "/Player/Health/Fill",
        "healthText": "/Player/Health/Text",
        "deathEffect": "template:effects/Player Death",
        "upgradeConfig": "asset:config/upgrade_data.json",
        "upgradeFX": "/Player/Upgrade FX",
        "text": "template:labels/Message Label",
    })
    for component in root["components"]:
        if component["type"] == "PlayerComponent":
            component.update(refs)
    # Short lists of numbers (vectors, colours) stay on one line, as in the hand-written file.
    text = re.sub(r"\[\s*(-?[\d.e-]+(?:,\s*-?[\d.e-]+)*)\s*\]",
                  lambda m: "[" + ", ".join(v.strip() for v in m.group(1).split(",")) + "]",
                  json.dumps(root, indent=2))
    path.write_text(text + "\n")
