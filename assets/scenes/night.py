"""The night's content: the walking tree and rock, their pointer and transformation effect, the
night systems with the clock's HUD, and the clock's icons. level.py writes these with the rest of
the level (TEMPLATES, write_icons); nothing here is keyed by saved games."""

import math
import struct
import zlib
from pathlib import Path

ASSETS = Path(__file__).resolve().parent.parent

TRUNK = [0.52, 0.34, 0.20]
TRUNK_DARK = [0.40, 0.25, 0.14]
PINE = [[0.20, 0.50, 0.28], [0.25, 0.58, 0.30], [0.31, 0.66, 0.33]]
STONE = [0.56, 0.57, 0.60]
STONE_DARK = [0.44, 0.45, 0.49]
STONE_LIGHT = [0.66, 0.65, 0.63]
EYES = [1.0, 0.55, 0.15]

# Layers: Ground 8, Building 11, Obstacle 17 (project.json) are what enemies walk on and around.
NAV_LAYERS = (1 << 8) | (1 << 11) | (1 << 17)


def _lv():
    import level  # noqa: E402 (level.py imports this module; its helpers are defined by then)
    return level


def rgba(colour, alpha=1.0):
    return _lv().rgba(colour, alpha)


def obj(*args, **kw):
    return _lv().obj(*args, **kw)


def mesh(name, kind, colour, position, scale, rotation=None, shadows=True, unlit=False, emission=None):
    r = {"type": "MeshRenderer", "mesh": kind, "flatShaded": True, "material": {"color": rgba(colour)}}
    if not shadows:
        r["castShadows"] = False
    if unlit:
        r["material"]["unlit"] = True
    if emission:
        r["material"]["emission"] = rgba(emission)
    return obj(name, components=[r], position=position, rotation=rotation, scale=scale)


def ui(name, size, position=(0, 0), components=(), children=None, anchor=(0.5, 0.5), pivot=(0.5, 0.5), active=None):
    comps = [{"type": "UiRect", "anchorMin": list(anchor), "anchorMax": list(anchor), "pivot": list(pivot),
              "size": list(size)}]
    comps += list(components)
    return obj(name, components=comps, position=[position[0], position[1], 0], children=children, active=active)


def image(colour, **extra):
    d = {"type": "Image", "color": rgba(colour), "raycastTarget": False}
    d.update(extra)
    return d


# --------------------------------------------------------------------------------------------
# Animation

def keys(*pairs):
    return [{"time": t, "value": list(v)} for t, v in pairs]


def curve(path, prop, *pairs):
    return {"path": path, "property": prop, "keys": keys(*pairs)}


def creature_controller(body_y, arm_lift, sink):
    """idle, walk, attack (with its two events) and the 1.2 s "SpawnRes" of a creature whose body
    pivot stands at body_y."""
    def body(y):
        return [0, y, 0]
    clips = [
        {"name": "idle", "length": 1.6, "loop": True, "curves": [
            curve("Body", "position", (0, body(body_y)), (0.8, body(body_y + 0.05)), (1.6, body(body_y))),
            curve("Body/Arm Left", "rotation", (0, (0, 0, -12)), (0.8, (-6, 0, -16)), (1.6, (0, 0, -12))),
            curve("Body/Arm Right", "rotation", (0, (0, 0, 12)), (0.8, (-6, 0, 16)), (1.6, (0, 0, 12))),
            curve("Leg Left", "rotation", (0, (0, 0, 0))),
            curve("Leg Right", "rotation", (0, (0, 0, 0))),
        ]},
        {"name": "walk", "length": 0.8, "loop": True, "curves": [
            curve("Body", "position", (0, body(body_y)), (0.2, body(body_y + 0.08)), (0.4, body(body_y)),
                  (0.6, body(body_y + 0.08)), (0.8, body(body_y))),
            curve("Body", "rotation", (0, (0, 0, -4)), (0.4, (0, 0, 4)), (0.8, (0, 0, -4))),
            curve("Leg Left", "rotation", (0, (-28, 0, 0)), (0.4, (28, 0, 0)), (0.8, (-28, 0, 0))),
            curve("Leg Right", "rotation", (0, (28, 0, 0)), (0.4, (-28, 0, 0)), (0.8, (28, 0, 0))),
            curve("Body/Arm Left", "rotation", (0, (24, 0, -12)), (0.4, (-24, 0, -12)), (0.8, (24, 0, -12))),
            curve("Body/Arm Right", "rotation", (0, (-24, 0, 12)), (0.4, (24, 0, 12)), (0.8, (-24, 0, 12))),
        ]},
        {"name": "attack", "length": 1.0, "loop": True, "curves": [
            curve("Body/Arm Right", "rotation", (0, (-20, 0, 12)), (0.35, (-arm_lift, 0, 16)), (0.45, (-arm_lift, 0, 16)),
                  (0.6, (-50, 0, 8)), (0.75, (-45, 0, 8)), (1.0, (-20, 0, 12))),
            curve("Body/Arm Left", "rotation", (0, (-20, 0, -12)), (0.35, (-arm_lift * 0.7, 0, -16)),
                  (0.6, (-40, 0, -8)), (1.0, (-20, 0, -12))),
            curve("Body", "rotation", (0, (0, 0, 0)), (0.4, (-10, 0, 0)), (0.6, (14, 0, 0)), (1.0, (0, 0, 0))),
        ], "events": [{"time": 0.5, "function": "StartAttack"}, {"time": 0.7, "function": "EndAttack"}]},
        {"name": "SpawnRes", "length": 1.2, "loop": False, "curves": [
            curve("Body", "position", (0, body(body_y)), (1.2, body(body_y - sink))),
            curve("Body", "rotation", (0, (0, 0, 0)), (0.3, (0, 0, 8)), (0.6, (0, 0, -8)), (1.2, (0, 0, 0))),
            curve("Leg Left", "scale", (0, (1, 1, 1)), (1.2, (1, 0.05, 1))),
            curve("Leg Right", "scale", (0, (1, 1, 1)), (1.2, (1, 0.05, 1))),
            curve("Body/Arm Left", "rotation", (0, (0, 0, -12)), (1.2, (0, 0, -2))),
            curve("Body/Arm Right", "rotation", (0, (0, 0, 12)), (1.2, (0, 0, 2))),
        ]},
    ]
    return {
        "parameters": [{"name": "IsMoving", "type": "bool"}, {"name": "IsAttack", "type": "bool"},
                       {"name": "SpawnRes", "type": "trigger"}],
        "clips": clips,
        "layers": [
            {"name": "Base", "defaultState": "idle", "states": [
                {"name": "idle", "clip": "idle"}, {"name": "walk", "clip": "walk"},
                {"name": "SpawnRes", "clip": "SpawnRes"}],
             "transitions": [
                 {"from": "*", "to": "SpawnRes", "conditions": [{"parameter": "SpawnRes", "isTrue": True}],
                  "duration": 0.1},
                 {"from": "idle", "to": "walk", "conditions": [{"parameter": "IsMoving", "isTrue": True}],
                  "duration": 0.15},
                 {"from": "walk", "to": "idle", "conditions": [{"parameter": "IsMoving", "isTrue": False}],
                  "duration": 0.2}]},
            {"name": "Attack", "defaultState": "ready", "states": [{"name": "ready"}, {"name": "attack", "clip": "attack"}],
             "transitions": [
                 {"from": "ready", "to": "attack", "conditions": [{"parameter": "IsAttack", "isTrue": True}],
                  "duration": 0.1},
                 {"from": "attack", "to": "ready", "conditions": [{"parameter": "IsAttack", "isTrue": False}],
                  "duration": 0.15}]},
        ],
    }


# --------------------------------------------------------------------------------------------
# The two enemies

def health_bar(height):
    """A bar over the head that turns with the camera; hidden until the first hit."""
    return obj("Health Bar", position=[0, height, 0], scale=0.01, active=False, components=[
        {"type": "Canvas", "renderMode": "worldSpace"},
        {"type": "UiRect", "size": [150, 22]},
        {"type": "CameraBillboard", "BillboardX": True, "BillboardY": True, "BillboardZ": True, "OffsetToCamera": -0.3},
    ], children=[
        ui("Back", (150, 22), components=[image([0.08, 0.06, 0.06, 0.8])]),
        ui("Fill", (142, 14), components=[image([0.9, 0.22, 0.18], fillMethod="horizontal", fillOrigin="left")]),
    ])


def blob_shadow(radius):
    return mesh("Shadow", "cylinder", [0.0, 0.0, 0.0, 0.35], [0, 0.03, 0], [radius * 2, 0.01, radius * 2],
                shadows=False, unlit=True)


def creature(name, res_type, count, health, damage, speed, radius, height, body_y, body_parts, arm, leg, bones,
             bar_height, arm_lift, sink):
    """Root with the enemy's own parts; `body_parts` hang under Body (pivot at body_y), the arms
    under Body at `arm` (x, y, mesh kind, colour, size), the legs under the root at hip height."""
    ax, ay, akind, acolour, asize = arm
    lx, ly, lcolour, lsize = leg
    arms = [
        obj("Arm Left", position=[-ax, ay, 0], children=[
            mesh("Mesh", akind, acolour, [0, -asize[1] / 2, 0], asize)]),
        obj("Arm Right", position=[ax, ay, 0], children=[
            mesh("Mesh", akind, acolour, [0, -asize[1] / 2, 0], asize),
            obj("Weapon", tag="EnemyWeapon", layer="EnemyWeapon", position=[0, -asize[1], 0.2], components=[
                {"type": "BoxCollider", "size": [0.9, 0.9, 1.4], "isTrigger": True, "enabled": False}]),
        ]),
    ]
    legs = [obj("Leg Left", position=[-lx, ly, 0], children=[mesh("Mesh", "box", lcolour, [0, -ly / 2, 0], [lsize, ly, lsize])]),
            obj("Leg Right", position=[lx, ly, 0], children=[mesh("Mesh", "box", lcolour, [0, -ly / 2, 0], [lsize, ly, lsize])])]
    model = obj("Model", components=[
        {"type": "Animator", "controller": creature_controller(body_y, arm_lift, sink)},
        {"type": "EnemyAnimationEventController", "weaponCollider": "./Body/Arm Right/Weapon"},
    ], children=[obj("Body", position=[0, body_y, 0], children=body_parts + arms)] + legs)
    return obj(name, tag="Enemy", layer="Enemy", components=[
        {"type": "EnemyComponent", "speed": speed, "maxHealth": health, "currentHealth": health, "attackDamage": damage,
         "resourceCount": count, "resType": res_type, "animator": "./Model", "healthBar": "./Health Bar",
         "healthFill": "./Health Bar/Fill", "enemyCollider": ".", "shadow": "./Shadow", "checkPoint": "./CheckPoint",
         "attackTarget": "./Aim", "playerWeaponTag": "PlayerWeapon", "towerBulletTag": "TowerBullet",
         "bones": [f"./Model/{b}" for b in bones]},
        {"type": "AttackableComponent", "attackType": "sword"},
        {"type": "CapsuleCollider", "center": [0, height / 2, 0], "radius": radius, "height": height},
        {"type": "NavMeshAgent", "speed": speed, "angularSpeed": 300, "acceleration": 10, "radius": radius,
         "height": height, "stoppingDistance": 0.6},
    ], children=[
        model,
        blob_shadow(radius * 1.3),
        obj("CheckPoint", position=[0, 1.0, radius + 0.7], scale=[0.7, 0.9, 0.7]),
        obj("Aim", position=[0, height * 0.55, 0]),
        health_bar(bar_height),
    ])


def tree_enemy():
    canopy = [
        mesh("Canopy 0", "cone", PINE[0], [0, 1.45, 0], [2.3, 1.4, 2.3]),
        mesh("Canopy 1", "cone", PINE[1], [0, 2.2, 0], [1.8, 1.2, 1.8], rotation=[0, 25, 0]),
        mesh("Canopy 2", "cone", PINE[2], [0, 2.85, 0], [1.2, 1.0, 1.2], rotation=[0, 50, 0]),
    ]
    body = [
        obj("Trunk", children=[mesh("Mesh", "cylinder", TRUNK, [0, 0.55, 0], [0.75, 0.6, 0.75])]),
        obj("Crown", children=canopy),
        obj("Face", children=[
            mesh("Eye Left", "box", EYES, [-0.16, 0.75, 0.36], [0.12, 0.1, 0.06], shadows=False, unlit=True,
                 emission=EYES),
            mesh("Eye Right", "box", EYES, [0.16, 0.75, 0.36], [0.12, 0.1, 0.06], shadows=False, unlit=True,
                 emission=EYES),
        ]),
    ]
    return creature("TreeEnemy", "wood", 8, 100, 10, 3.0, 0.7, 3.6, 0.8, body,
                    (0.5, 1.0, "cylinder", TRUNK_DARK, [0.2, 0.4, 0.2]), (0.2, 0.8, TRUNK_DARK, 0.26),
                    ["Body/Crown", "Body/Trunk", "Body/Arm Left", "Body/Arm Right", "Leg Left", "Leg Right"],
                    4.3, 120, 0.5)


def rock_enemy():
    body = [
        obj("Core", children=[mesh("Mesh", "sphere", STONE_DARK, [0, 0.55, 0], [1.6, 1.3, 1.4])]),
        obj("Shoulder", children=[mesh("Mesh", "sphere", STONE, [0.1, 1.25, -0.05], [1.2, 0.9, 1.1], rotation=[15, 30, 10])]),
        obj("Head", children=[mesh("Mesh", "sphere", STONE_LIGHT, [0, 1.75, 0.15], [0.75, 0.6, 0.7])]),
        obj("Face", children=[
            mesh("Eye Left", "box", EYES, [-0.16, 1.78, 0.5], [0.12, 0.08, 0.05], shadows=False, unlit=True, emission=EYES),
            mesh("Eye Right", "box", EYES, [0.16, 1.78, 0.5], [0.12, 0.08, 0.05], shadows=False, unlit=True, emission=EYES),
        ]),
    ]
    return creature("RockEnemy", "stone", 6, 150, 15, 2.4, 0.85, 2.8, 0.6, body,
                    (0.85, 1.1, "sphere", STONE, [0.5, 0.9, 0.5]), (0.35, 0.6, STONE_DARK, 0.4),
                    ["Body/Head", "Body/Shoulder", "Body/Core", "Body/Arm Left", "Body/Arm Right", "Leg Left",
                     "Leg Right"],
                    3.3, 100, 0.4)


def stars():
    """The night's stars. The camera looks down on the island and never sees the sky, so the stars
    twinkle in the air before it instead: a field of tiny unlit motes filling the view 10 to 14 m
    ahead (nearer than the fog starts), wide and tall enough for a landscape or an upright screen.
    Each fades in and out over its short life; the clock gives them their brightness and stops
    them by day."""
    return obj("Stars", tag="StarsParticle", position=[0, 0, 12], components=[
        {"type": "ParticleSystem", "playOnAwake": False, "looping": True, "rate": 55, "lifetime": 3.0,
         "speed": 0.12, "spread": 180, "startSize": 0.085, "endSize": 0.055, "startColor": [0.93, 0.96, 1, 0],
         "unlit": True, "fadeIn": 0.25, "fadeOut": True, "emitBox": [18, 15, 4], "maxParticles": 200,
         "mesh": "sphere", "seed": 11}])


def transformation_effect():
    return obj("TransformationEffect", children=[
        obj("Dust", position=[0, 0.6, 0], components=[
            {"type": "ParticleSystem", "playOnAwake": True, "looping": False, "duration": 0.3, "rate": 0, "burst": 28,
             "lifetime": 0.9, "speed": 3.5, "spread": 75, "gravity": 0.4, "startSize": 0.35, "endSize": 0.05,
             "startColor": [0.75, 0.7, 0.6, 1], "fadeOut": True, "mesh": "sphere"}]),
        obj("Sparks", position=[0, 1.2, 0], components=[
            {"type": "ParticleSystem", "playOnAwake": True, "looping": False, "duration": 0.3, "rate": 0, "burst": 18,
             "lifetime": 0.7, "speed": 4.5, "spread": 180, "gravity": 0.2, "startSize": 0.14, "endSize": 0.0,
             "startColor": [0.7, 1.0, 0.5, 1], "unlit": True, "mesh": "box"}]),
    ])


def enemy_pointer():
    """An arrow at the screen edge toward an enemy out of sight (the enemy behaviour places it)."""
    return obj("EnemyPointer", components=[
        {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0.5, 0.5], "size": [64, 64]},
    ], children=[
        ui("Arrow", (64, 64), components=[image([1.0, 0.35, 0.25, 0.95], sprite="asset:ui/arrow.json")]),
    ])


# --------------------------------------------------------------------------------------------
# The systems and the clock's HUD

def night_systems():
    # Under the row of resource counters rather than beside it: on an upright phone that row spans
    # the screen and would cover the clock.
    clock = ui("Clock", (210, 74), (130, -150), anchor=(0, 1), components=[image([0.08, 0.1, 0.14, 0.55])], children=[
        ui("Icon", (56, 56), (-62, 0), components=[
            image([1, 1, 1, 1], sprite="asset:ui/sun.json"),
            {"type": "Animator", "controller": {"clips": [{"name": "warn", "length": 0.6, "loop": True, "curves": [
                curve("", "scale", (0, (1, 1, 1)), (0.3, (1.25, 1.25, 1.25)), (0.6, (1, 1, 1)))]}],
                "layers": [{"name": "Base", "defaultState": "warn", "states": [{"name": "warn", "clip": "warn"}]}]}}]),
        ui("Timer", (120, 64), (30, 0), components=[
            {"type": "Text", "text": "0", "fontSize": 46, "color": [1, 1, 1, 1], "alignment": "middleCenter"}]),
    ])
    hud = obj("Night HUD", components=[{"type": "Canvas", "renderMode": "screenSpace", "referenceHeight": 1080,
                                         "sortOrder": 9}], children=[clock, obj("Pointers")])
    return obj("NightSystems", children=[
        obj("NavMeshSystem", components=[
            {"type": "NavMeshSurface", "agentRadius": 0.6, "agentHeight": 2.0, "maxClimb": 0.4, "maxSlope": 40,
             "layerMask": NAV_LAYERS, "voxelSize": 0.3, "tileSize": 48, "minRegionArea": 4},
            {"type": "NavMeshSystem"}]),
        obj("EnemyAISystem", components=[
            {"type": "EnemyAISystem", "pointer": "template:EnemyPointer", "playerCanvas": "../Night HUD/Pointers",
             "enemyAttackableLayer": ["Player", "Building"]}]),
        obj("EnemiesHealthSystem", components=[{"type": "EnemiesHealthSystem", "remainsLayer": "Piece"}]),
        obj("EnemySpawnSystem", components=[
            {"type": "EnemySpawnSystem", "transformationEffect": "template:TransformationEffect",
             "stoneEnemy": "template:RockEnemy", "woodEnemy": "template:TreeEnemy", "stone": "template:Rock",
             "wood": "template:TreePine"}]),
        obj("DayAndNightSystem", components=[
            {"type": "DayAndNightSystem", "timeOfDayImage": "../Night HUD/Clock/Icon:Image",
             "sunSprite": "asset:ui/sun.json", "moonSprite": "asset:ui/moon.json",
             "timerText": "../Night HUD/Clock/Timer"}]),
        hud,
    ])


TEMPLATES = {
    "TreeEnemy": tree_enemy, "RockEnemy": rock_enemy, "TransformationEffect": transformation_effect,
    "EnemyPointer": enemy_pointer, "systems/NightSystems": night_systems,
}

# What the level gives the night systems from the scene (absolute paths, so they go in the
# instance's overrides).
SYSTEM_OVERRIDES = {
    "EnemySpawnSystem:EnemySpawnSystem": {"vCamera": "/Main Camera"},
    "DayAndNightSystem:DayAndNightSystem": {"cameraTarget": "/Player/CameraTarget"},
}

# --------------------------------------------------------------------------------------------
# Icons: a sun, a moon and an arrow on one small atlas


def _png(width, height, pixels):
    raw = b"".join(b"\x00" + bytes(pixels[y * width * 4:(y + 1) * width * 4]) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def _coverage(inside, x, y, samples=4):
    hit = 0
    for sy in range(samples):
        for sx in range(samples):
            if inside(x + (sx + 0.5) / samples, y + (sy + 0.5) / samples):
                hit += 1
    return hit / (samples * samples)


def write_icons():
    cell = 64
    width, height = cell * 3, cell
    pixels = bytearray(width * height * 4)

    def put(ox, colour, inside):
        for y in range(cell):
            for x in range(cell):
                a = _coverage(inside, x, y)
                if a <= 0:
                    continue
                i = (y * width + ox + x) * 4
                pixels[i:i + 4] = bytes([int(colour[0] * 255), int(colour[1] * 255), int(colour[2] * 255), int(a * 255)])

    def sun(x, y):
        dx, dy = x - 32, y - 32
        r = math.hypot(dx, dy)
        if r < 15:
            return True
        angle = math.atan2(dy, dx)
        ray = abs(((angle / (2 * math.pi)) * 8) % 1 - 0.5) < 0.16
        return 19 < r < 29 and ray

    def moon(x, y):
        return math.hypot(x - 32, y - 32) < 24 and math.hypot(x - 43, y - 25) > 19

    def arrow(x, y):
        # Points up: a head over a short shaft.
        if 8 <= y <= 36:
            return abs(x - 32) <= (y - 8) * 0.85
        return 36 < y <= 56 and abs(x - 32) <= 8

    put(0, (1.0, 0.84, 0.25), sun)
    put(cell, (0.85, 0.9, 1.0), moon)
    put(cell * 2, (1.0, 1.0, 1.0), arrow)
    folder = ASSETS / "ui"
    folder.mkdir(parents=True, exist_ok=True)
    (folder / "night_icons.png").write_bytes(_png(width, height, pixels))
    files = {"night_icons.json": {"type": "SpriteAtlas", "image": "night_icons.png"}}
    for i, name in enumerate(["sun", "moon", "arrow"]):
        files[f"{name}.json"] = {"type": "Sprite", "atlas": "asset:ui/night_icons.json", "rect": [cell * i, 0, cell, cell]}
    import json
    for name, data in files.items():
        (folder / name).write_text(json.dumps(data, indent=1) + "\n")
