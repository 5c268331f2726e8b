#!/usr/bin/env python3
"""Writes the island level: assets/scenes/level.json and the level's object templates.

The layout lives here as tables (positions, links between sites, costs) so that the scene file
stays consistent: edit the tables, run `python3 assets/scenes/level.py`, commit the outputs.

The arrays of the LevelComponent are the keys of every saved game: entries may be appended at the
end of a list, never moved, removed or reordered. The generator keeps each list in the order of
its table and fails if an older entry changed position (see KEY_ORDER_CHECK).
"""

import json
import math
import random
from pathlib import Path

import economy
import menus  # the pause, settings and sound systems
import night

ASSETS = Path(__file__).resolve().parent.parent
TEMPLATES = ASSETS / "templates"
SCENE = ASSETS / "scenes" / "level.json"

# --------------------------------------------------------------------------------------------
# Colours (gamma space, as drawn under white light)

GRASS = [0.42, 0.70, 0.32]
GRASS_DARK = [0.34, 0.60, 0.28]
GRASS_LIGHT = [0.50, 0.76, 0.34]
SAND = [0.88, 0.78, 0.55]
PATH = [0.80, 0.68, 0.46]
WATER = [0.26, 0.64, 0.90]
WATER_DEEP = [0.18, 0.50, 0.80]
CLIFF = [0.58, 0.53, 0.48]
CLIFF_DARK = [0.46, 0.42, 0.40]
TRUNK = [0.52, 0.34, 0.20]
WOOD = [0.76, 0.54, 0.30]
WOOD_DARK = [0.58, 0.38, 0.22]
STONE = [0.56, 0.57, 0.60]
STONE_DARK = [0.44, 0.45, 0.49]
STONE_LIGHT = [0.66, 0.65, 0.63]
GOLD = [1.00, 0.82, 0.22]
PINE = [[0.22, 0.56, 0.30], [0.27, 0.63, 0.32], [0.33, 0.70, 0.34], [0.42, 0.78, 0.38]]
LEAVES = [[0.44, 0.74, 0.26], [0.52, 0.80, 0.30], [0.60, 0.86, 0.34], [0.68, 0.90, 0.40]]
ZONE_COLOURS = [[1.0, 0.62, 0.52, 0.75], [0.78, 0.66, 1.0, 0.75], [0.58, 0.84, 1.0, 0.75]]


def rgba(colour, alpha=1.0):
    return list(colour[:3]) + [colour[3] if len(colour) > 3 else alpha]


# --------------------------------------------------------------------------------------------
# Building blocks


def transform(position=None, rotation=None, scale=None):
    t = {}
    if position is not None:
        t["position"] = [round(v, 3) for v in position]
    if rotation is not None:
        t["rotation"] = [round(v, 2) for v in rotation]
    if scale is not None:
        t["scale"] = scale if isinstance(scale, (int, float)) else [round(v, 3) for v in scale]
    return t


def obj(name, children=None, components=None, position=None, rotation=None, scale=None, tag=None, layer=None,
        active=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if layer:
        o["layer"] = layer
    if active is not None:
        o["active"] = active
    t = transform(position, rotation, scale)
    if t:
        o["transform"] = t
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def renderer(mesh, colour, flat=True, shadows=True, receive=True, unlit=False, emission=None):
    r = {"type": "MeshRenderer", "mesh": mesh, "flatShaded": flat, "material": {"color": rgba(colour)}}
    if emission:
        r["material"]["emission"] = rgba(emission)
    if unlit:
        r["material"]["unlit"] = True
    if not shadows:
        r["castShadows"] = False
    if not receive:
        r["receiveShadows"] = False
    return r


def shape(name, mesh, colour, position, scale, rotation=None, **kw):
    return obj(name, components=[renderer(mesh, colour, **kw)], position=position, rotation=rotation, scale=scale)


def box_collider(size, center=(0, 0, 0), trigger=False, enabled=True):
    c = {"type": "BoxCollider", "center": list(center), "size": list(size)}
    if trigger:
        c["isTrigger"] = True
    if not enabled:
        c["enabled"] = False
    return c


def burst(colour, size=0.18, count=10, speed=3.0, gravity=1.0, lifetime=0.6, spread=70, mesh="box", unlit=False,
          toward_camera=0.0, camera_offset=0.0):
    b = {"type": "ParticleSystem", "playOnAwake": False, "looping": False, "duration": 0.3, "rate": 0,
         "burst": count, "lifetime": lifetime, "speed": speed, "spread": spread, "gravity": gravity,
         "startSize": size, "endSize": 0.02, "startColor": rgba(colour), "mesh": mesh, "unlit": unlit}
    if toward_camera or camera_offset:
        b["towardCamera"] = toward_camera
        b["cameraOffset"] = camera_offset
    return b


def hit_burst(colour, canopy_radius, gravity=1.2):
    """Chips of a hit node: big enough to read, born on the node's camera side and flying at it."""
    return burst(colour, 0.34, 14, 4.2, gravity, 0.75, 55, toward_camera=0.55, camera_offset=canopy_radius)


# World labels keep one pixel size at any distance and screen shape: LABEL_UNITS canvas units
# span the screen's short side, which puts a 52-unit number at the HUD counters' size.
LABEL_UNITS = 1400
TEXT_OUTLINE = [0.08, 0.09, 0.12, 0.9]


def world_label(name, position, holders, scale=0.01, active=True, size=(260, 100)):
    """A world-space canvas facing the camera; `holders` are its UI children."""
    return obj(name, position=position, scale=scale, active=active,
               components=[{"type": "Canvas", "renderMode": "worldSpace", "faceCamera": True,
                            "constantScreenSize": True, "fullScale": scale, "referenceHeight": LABEL_UNITS},
                           {"type": "UiRect", "size": list(size)}],
               children=holders)


def ui(name, size, position=(0, 0), components=(), children=None, anchor=(0.5, 0.5)):
    comps = [{"type": "UiRect", "anchorMin": list(anchor), "anchorMax": list(anchor), "size": list(size)}]
    comps += list(components)
    return obj(name, components=comps, position=[position[0], position[1], 0], children=children)


def text(content, size=56, colour=(1, 1, 1), alignment="middleCenter"):
    return {"type": "Text", "text": content, "fontSize": size, "color": rgba(colour), "alignment": alignment,
            "outlineColor": TEXT_OUTLINE, "outlineWidth": round(size * 0.06, 1)}


def image(colour):
    return {"type": "Image", "color": rgba(colour), "raycastTarget": False}


def count_holder(name, icon_colour, x=0.0, initial="0"):
    """An icon and a number on a dark rounded backing: the labels of building sites."""
    return ui(name, (150, 80), (x, 0), children=[
        ui("Backing", (150, 80), components=[image([0.1, 0.12, 0.16, 0.6])]),
        ui("Icon", (44, 44), (-40, 0), components=[image(icon_colour)]),
        ui("Count", (80, 70), (28, 0), components=[text(initial, 52)]),
    ])


def unit_box_mesh():
    v = [[x, y, z] for x in (-0.5, 0.5) for y in (-0.5, 0.5) for z in (-0.5, 0.5)]
    # Index = 4x + 2y + z over the corners above; two triangles per face.
    faces = [(0, 1, 3, 2), (4, 6, 7, 5), (0, 4, 5, 1), (2, 3, 7, 6), (0, 2, 6, 4), (1, 5, 7, 3)]
    tris = []
    for a, b, c, d in faces:
        tris += [a, b, c, a, c, d]
    return v, tris


# --------------------------------------------------------------------------------------------
# Templates of the level


def occluder_fade(radius, bottom, height):
    """Fades the node while it stands between the camera and the character."""
    return {"type": "OccluderFade", "radius": radius, "bottom": bottom, "height": height}


def count_label(height):
    # The resource team's label: a world-space canvas with its Text child.
    return {"instance": "labels/Count Label", "name": "Count Label", "active": False,
            "transform": transform([0, height, 0], None, 0.01)}


def tree_pine():
    layers = []
    for i, (y, w, h) in enumerate([(1.9, 2.7, 1.6), (2.75, 2.2, 1.4), (3.5, 1.65, 1.2), (4.15, 1.05, 1.0)]):
        layers.append(shape(f"Layer {i}", "cone", PINE[i], [0, y, 0], [w, h, w], rotation=[0, 20 * i, 0]))
    return obj("TreePine", tag="Resource", layer="Resource", components=[
        {"type": "ResourceComponent", "resourceType": "wood", "resourceCount": 8, "strength": 1,
         "resourceParts": [f"./Canopy/Layer {i}" for i in range(4)],
         "countIndiactorText": "./Count Label/Text", "resourceCountIndicator": "./Count Label"},
        {"type": "AttackableComponent", "attackType": "axe"},
        {"type": "CapsuleCollider", "center": [0, 1.5, 0], "radius": 0.6, "height": 3.0},
        occluder_fade(1.35, 1.1, 3.6),
    ], children=[
        shape("Trunk", "cylinder", TRUNK, [0, 0.75, 0], [0.42, 0.75, 0.42]),
        obj("Canopy", children=layers),
        obj("Hit Effect", position=[0, 2.4, 0], components=[hit_burst(PINE[2], 1.5)]),
        count_label(5.3),
    ])


def tree_round():
    crowns = [
        ("Crown 0", [0.0, 2.2, 0.0], [2.5, 1.7, 2.5]),
        ("Crown 1", [-0.55, 2.9, 0.3], [1.7, 1.5, 1.7]),
        ("Crown 2", [0.6, 3.1, -0.25], [1.5, 1.35, 1.5]),
        ("Crown 3", [0.05, 3.75, 0.05], [1.2, 1.1, 1.2]),
    ]
    parts = [shape(n, "sphere", LEAVES[i], p, s, rotation=[0, 30 * i, 0]) for i, (n, p, s) in enumerate(crowns)]
    return obj("TreeRound", tag="Resource", layer="Resource", components=[
        {"type": "ResourceComponent", "resourceType": "wood", "resourceCount": 8, "strength": 1,
         "resourceParts": [f"./Canopy/Crown {i}" for i in range(4)],
         "countIndiactorText": "./Count Label/Text", "resourceCountIndicator": "./Count Label"},
        {"type": "AttackableComponent", "attackType": "axe"},
        {"type": "CapsuleCollider", "center": [0, 1.5, 0], "radius": 0.6, "height": 3.0},
        occluder_fade(1.3, 1.35, 3.0),
    ], children=[
        shape("Trunk", "cylinder", TRUNK, [0, 0.8, 0], [0.4, 0.8, 0.4]),
        shape("Branch", "cylinder", TRUNK, [0.3, 1.7, 0], [0.16, 0.45, 0.16], rotation=[0, 0, -35]),
        obj("Canopy", children=parts),
        obj("Hit Effect", position=[0, 2.4, 0], components=[hit_burst(LEAVES[1], 1.5)]),
        count_label(5.0),
    ])


def rock():
    chunks = [
        shape("Chunk 0", "sphere", STONE, [-0.45, 0.7, 0.25], [1.4, 1.1, 1.25], rotation=[12, 30, 8]),
        shape("Chunk 1", "sphere", STONE_DARK, [0.5, 0.8, -0.2], [1.3, 1.2, 1.15], rotation=[0, 15, 20]),
        shape("Chunk 2", "sphere", STONE_LIGHT, [0.05, 1.45, 0.05], [0.95, 0.85, 0.9], rotation=[28, 45, 18]),
    ]
    return obj("Rock", tag="Resource", layer="Resource", components=[
        {"type": "ResourceComponent", "resourceType": "stone", "resourceCount": 6, "strength": 1,
         "resourceParts": [f"./Chunks/Chunk {i}" for i in range(3)],
         "countIndiactorText": "./Count Label/Text", "resourceCountIndicator": "./Count Label"},
        {"type": "AttackableComponent", "attackType": "pick"},
        {"type": "CapsuleCollider", "center": [0, 0.9, 0], "radius": 1.05, "height": 2.4},
        occluder_fade(1.15, 0.0, 1.9),
    ], children=[
        shape("Base", "sphere", STONE_DARK, [0, 0.3, 0], [2.3, 0.8, 2.0], rotation=[0, 10, 0]),
        obj("Chunks", children=chunks),
        obj("Hit Effect", position=[0, 1.2, 0], components=[hit_burst(STONE_LIGHT, 1.3, 1.5)]),
        count_label(3.4),
    ])


def rock_pile():
    chunks = [
        shape("Chunk 0", "sphere", STONE_LIGHT, [-0.6, 0.55, -0.3], [1.1, 0.95, 1.0]),
        shape("Chunk 1", "sphere", STONE, [0.55, 0.6, 0.35], [1.0, 0.9, 0.95], rotation=[8, 50, 12]),
        shape("Chunk 2", "sphere", STONE_DARK, [0.45, 0.55, -0.55], [0.9, 0.8, 0.85]),
        shape("Chunk 3", "box", STONE_LIGHT, [-0.1, 1.2, 0.0], [0.7, 0.6, 0.65], rotation=[20, 15, 30]),
    ]
    return obj("RockPile", tag="Resource", layer="Resource", components=[
        {"type": "ResourceComponent", "resourceType": "stone", "resourceCount": 8, "strength": 1,
         "resourceParts": [f"./Chunks/Chunk {i}" for i in range(4)],
         "countIndiactorText": "./Count Label/Text", "resourceCountIndicator": "./Count Label"},
        {"type": "AttackableComponent", "attackType": "pick"},
        {"type": "CapsuleCollider", "center": [0, 0.8, 0], "radius": 1.1, "height": 2.2},
        occluder_fade(1.2, 0.0, 1.6),
    ], children=[
        shape("Base", "sphere", STONE, [0, 0.2, 0], [2.4, 0.6, 2.2]),
        obj("Chunks", children=chunks),
        obj("Hit Effect", position=[0, 1.1, 0], components=[hit_burst(STONE_LIGHT, 1.3, 1.5)]),
        count_label(3.2),
    ])


FENCE_PLANKS = 8


def fence():
    planks = []
    for i in range(FENCE_PLANKS):
        x = -2.45 + 0.7 * i
        h = 1.75 + (0.12 if i % 2 else 0.0)
        planks.append(shape(f"Plank {i}", "box", WOOD if i % 2 else WOOD_DARK, [x, h / 2, 0], [0.6, h, 0.16]))
    building = [
        shape("Post Left", "box", WOOD_DARK, [-3.05, 1.05, 0], [0.34, 2.1, 0.34]),
        shape("Post Right", "box", WOOD_DARK, [3.05, 1.05, 0], [0.34, 2.1, 0.34]),
        shape("Rail", "box", TRUNK, [0, 1.35, -0.14], [6.1, 0.18, 0.12]),
    ] + planks
    reinforcement = [shape(f"Block {i}", "box", STONE if i % 2 else STONE_DARK, [-2.4 + 1.2 * i, 0.55, 0.55],
                           [1.1, 1.1, 0.55], rotation=[0, 4 * (i - 2), 0]) for i in range(5)]
    zone = obj("Build Zone", tag="FenceZone", layer="Trigger", position=[0, 0, -2.7],
               components=[box_collider([6.0, 2.0, 3.2], center=(0, 1, 0), trigger=True)], children=[
        obj("Outline", children=[
            shape("Pad", "box", [1, 1, 1, 0.35], [0, 0.03, 0], [6.0, 0.04, 3.2], unlit=True, shadows=False),
            shape("Edge Front", "box", [1, 0.95, 0.6], [0, 0.05, -1.55], [6.0, 0.06, 0.12], unlit=True, shadows=False),
            shape("Edge Back", "box", [1, 0.95, 0.6], [0, 0.05, 1.55], [6.0, 0.06, 0.12], unlit=True, shadows=False),
        ]),
        world_label("Label", [0, 2.0, 0], [count_holder("Holder", WOOD, 0, "10")]),
    ])
    return obj("Fence", layer="Building", components=[
        {"type": "FenceComponent", "cost": 10, "maxHealth": 150, "enemyAttackTag": "EnemyWeapon",
         "woodText": "./Build Zone/Label/Holder/Count", "woodRect": "./Build Zone/Label/Holder",
         "fenceBuilding": "./Fence Building", "doubleFence": "./Double Fence", "fenceBuildZone": "./Build Zone",
         "foundation": "./Foundation", "partsTransform": [f"./Fence Building/Plank {i}" for i in range(FENCE_PLANKS)],
         "zoneOutline": "./Build Zone/Outline"},
        {"type": "BuildingComponent", "targetAI": False},
        box_collider([6.4, 2.0, 0.6], center=(0, 1, 0), enabled=False),
    ], children=[
        obj("Fence Building", active=False, children=building),
        obj("Double Fence", position=[0, -2.5, 0], children=reinforcement),
        obj("Foundation", children=[
            shape("Sill", "box", WOOD_DARK, [0, 0.06, 0], [6.3, 0.12, 0.5]),
            shape("Stub Left", "box", WOOD_DARK, [-3.05, 0.2, 0], [0.34, 0.4, 0.34]),
            shape("Stub Right", "box", WOOD_DARK, [3.05, 0.2, 0], [0.34, 0.4, 0.34]),
        ]),
        zone,
        obj("Reinforce Effect", position=[0, 1, 0.5], components=[burst(STONE_LIGHT, 0.25, 24, 4.0, 0.8, 0.9, 80)]),
    ])


# Construction parts: a scaffold ring of beams and blocks in four courses around the rising body.
# Each placed part lifts the body 0.062 m from -3.75 m, so 48 parts bring its deck up through the
# ground just before the tower completes.
TOWER_RING = 12
TOWER_COURSES = 4
TOWER_PARTS = TOWER_RING * TOWER_COURSES


def tower():
    # Active but underground: it rises into view as parts are placed.
    body = obj("Body", position=[0, -6, 0], children=[
        shape("Base", "cylinder", STONE, [0, 1.2, 0], [2.3, 1.2, 2.3]),
        shape("Band", "cylinder", WOOD_DARK, [0, 2.45, 0], [2.6, 0.12, 2.6]),
        shape("Deck", "cylinder", STONE_LIGHT, [0, 2.85, 0], [2.5, 0.3, 2.5]),
        obj("Muzzle", active=False, position=[0, 3.55, 0], children=[
            shape("Head", "box", WOOD, [0, 0, 0], [1.2, 0.8, 1.2]),
            shape("Cap", "cone", [0.85, 0.3, 0.25], [0, 0.75, 0], [1.5, 0.7, 1.5]),
            obj("Barrel", position=[0, 0, 0.75], rotation=[90, 0, 0], children=[
                shape("Tube", "cylinder", STONE_DARK, [0, 0, 0], [0.3, 0.45, 0.3]),
                obj("Bullet Start", position=[0, 0.5, 0]),
            ]),
        ]),
    ])
    parts = []
    for i in range(TOWER_PARTS):
        course, k = divmod(i, TOWER_RING)
        a = 2 * math.pi * (k + 0.5 * (course % 2)) / TOWER_RING
        y = 0.25 + 0.62 * course
        wood = (k + course) % 2 == 0
        size = [0.95, 0.22, 0.24] if wood else [0.62, 0.42, 0.42]
        colour = (WOOD if k % 4 else WOOD_DARK) if wood else (STONE if k % 3 else STONE_LIGHT)
        parts.append(shape(f"Part {i}", "box", colour, [math.sin(a) * 1.75, y, math.cos(a) * 1.75], size,
                           rotation=[0, math.degrees(a) + 90, 0]))
    zone = obj("Build Zone", tag="BuildTowerZone", layer="Trigger",
               components=[box_collider([4.6, 2.0, 4.6], center=(0, 1, 0), trigger=True)], children=[
        obj("Outline", children=[
            shape("Ring", "cylinder", [1, 1, 1, 0.35], [0, 0.03, 0], [4.6, 0.02, 4.6], unlit=True, shadows=False),
        ]),
        world_label("Label", [0, 3.8, 0], [
            count_holder("Wood", WOOD, -160), count_holder("Stone", STONE_LIGHT, 0), count_holder("Gold", GOLD, 160),
        ], size=(480, 100)),
    ])
    return obj("Tower", layer="Building", components=[
        {"type": "TowerComponent", "resTypes": ["wood", "stone"], "costs": [10, 6], "radius": 9, "attackSpeed": 1,
         "damage": 25, "maxHealth": 200, "enemyAttackTag": "EnemyWeapon",
         "woodText": "./Build Zone/Label/Wood/Count", "stoneText": "./Build Zone/Label/Stone/Count",
         "goldText": "./Build Zone/Label/Gold/Count", "woodRect": "./Build Zone/Label/Wood",
         "stoneRect": "./Build Zone/Label/Stone", "goldRect": "./Build Zone/Label/Gold", "tower": "./Body",
         "muzzle": "./Body/Muzzle", "bulletStartPos": "./Body/Muzzle/Barrel/Bullet Start",
         "zoneOutline": "./Build Zone/Outline", "triggerCollider": "./Build Zone",
         "towerParts": [f"./Construction/Part {i}" for i in range(TOWER_PARTS)]},
        {"type": "BuildingComponent", "targetAI": False},
        box_collider([2.6, 5.0, 2.6], center=(0, 2.5, 0), enabled=False),
    ], children=[
        # First, so the tower finds it as its unlock effect: the pieces land here.
        obj("Unlock Effect", position=[0, 1.2, 0], components=[burst(GOLD, 0.22, 30, 5.0, 0.6, 1.0, 80, unlit=True)]),
        body,
        obj("Construction", children=[dict(p, active=False) for p in parts]),
        obj("Foundation", children=[
            shape("Slab", "cylinder", STONE_DARK, [0, 0.05, 0], [3.0, 0.05, 3.0]),
        ]),
        zone,
    ])


def fog_wall_mesh(size=None, rib_spacing=1.8, rib_width=0.4):
    """The four sides of the unit box, outward faces only, thick at the ground and clear at the top:
    a haze along the zone's edge that leaves the colours of what stands inside alone. Given the
    zone's size in metres, soft upright bands stand along it every `rib_spacing` metres, taller than
    the haze, so the edge reads as a curtain one cannot pass rather than a tint."""
    rows = [(-0.5, 1.0), (-0.3, 0.5), (0.0, 0.14), (0.5, 0.0)]
    rib_rows = [(-0.5, 1.0), (-0.2, 0.75), (0.1, 0.3), (0.35, 0.0)]
    corners = [(-0.5, -0.5), (0.5, -0.5), (0.5, 0.5), (-0.5, 0.5)]
    vertices, colours, triangles = [], [], []

    def strip(columns, rows_, out, lift):
        """A grid of quads: columns are (x, z, alpha scale) along the side, rows (y, alpha) up it."""
        first = len(vertices)
        for y, a in rows_:
            for x, z, k in columns:
                vertices.append([round(x + out[0] * lift, 5), y, round(z + out[2] * lift, 5)])
                colours.append([1, 1, 1, round(a * k, 3)])
        n = len(columns)
        for r in range(len(rows_) - 1):
            for c in range(n - 1):
                a, b = first + r * n + c, first + r * n + c + 1
                d, e = a + n, b + n
                triangles.append(oriented((a, b, e), vertices, out))
                triangles.append(oriented((a, e, d), vertices, out))

    for side in range(4):
        (x0, z0), (x1, z1) = corners[side], corners[(side + 1) % 4]
        out = ((z1 - z0), 0, -(x1 - x0))  # the side's outward normal, for a square walked this way
        strip([(x0, z0, 1.0), (x1, z1, 1.0)], rows, out, 0.0)
        if size is None:
            continue
        length = size[0] if side % 2 == 0 else size[1]
        across = size[1] if side % 2 == 0 else size[0]
        count = max(1, int(length / rib_spacing))
        half = rib_width / 2 / length
        for i in range(count):
            t = (i + 0.5) / count
            cols = []
            for dt, k in ((-half, 0.0), (0.0, 1.0), (half, 0.0)):
                u = min(max(t + dt, 0.0), 1.0)
                cols.append((x0 + (x1 - x0) * u, z0 + (z1 - z0) * u, k))
            strip(cols, rib_rows, out, 0.02 / across)
    return {"vertices": vertices, "colors": colours, "triangles": triangles, "smooth": True}


def zone_wall_mesh_name(i):
    return f"meshes/fog_wall_{i}.json"


def write_zone_meshes():
    write(MESHES / "fog_wall.json", fog_wall_mesh())
    for i, z in enumerate(ZONES):
        write(ASSETS / zone_wall_mesh_name(i), fog_wall_mesh(z["size"]))


def lock_zone():
    vertices, triangles = unit_box_mesh()
    return obj("LockZone", layer="Obstacle", components=[
        {"type": "LockZoneComponent", "id": 0, "showTime": 10},
        renderer("meshes/fog_wall.json", ZONE_COLOURS[0], flat=False, shadows=False, receive=False, unlit=True),
        {"type": "MeshCollider", "vertices": vertices, "triangles": triangles},
    ])


def zone_pad(colour, width, depth):
    """A zone's floor marker: a round pad with a darker rim, flat on the ground (no ice-white slab)."""
    rim = [round(c * 0.72, 3) for c in colour[:3]]
    # The pad itself stays at unit scale: standing on it grows it uniformly to 1.3.
    return obj("Pad", position=[0, 0.05, 0], children=[
        obj("Disc", scale=[width, 1, depth], components=[
            renderer("meshes/disc.json", colour, flat=False, shadows=False)], children=[
            shape("Rim", "meshes/disc.json", rim, [0, -0.006, 0], [1.08, 1, 1.08], flat=False, shadows=False),
        ]),
    ])


def icon_parts(kind):
    """Chunky models of each upgrade's equipment, standing on the button's dark board (x right, y
    up): light steel and warm grips, so each reads against the slate at a few dozen pixels."""
    steel, edge, grip, gold = [0.86, 0.89, 0.95], [1.0, 1.0, 1.0], [0.82, 0.55, 0.3], GOLD
    if kind == "sword":
        return [shape("Blade", "box", steel, [0, 0.14, 0], [0.17, 0.52, 0.05], unlit=False),
                shape("Tip", "box", steel, [0, 0.42, 0], [0.11, 0.11, 0.05], rotation=[0, 0, 45]),
                shape("Guard", "box", gold, [0, -0.14, 0], [0.42, 0.09, 0.07]),
                shape("Grip", "box", grip, [0, -0.27, 0], [0.1, 0.18, 0.07])]
    if kind == "axe":
        return [shape("Handle", "box", grip, [0, -0.06, 0], [0.1, 0.62, 0.06], rotation=[0, 0, -18]),
                shape("Head", "box", steel, [0.12, 0.16, 0], [0.3, 0.26, 0.05], rotation=[0, 0, -18]),
                shape("Edge", "box", edge, [0.26, 0.12, 0], [0.06, 0.32, 0.055], rotation=[0, 0, -18])]
    if kind == "pick":
        return [shape("Handle", "box", grip, [0, -0.08, 0], [0.1, 0.6, 0.06]),
                shape("Head Left", "box", steel, [-0.15, 0.2, 0], [0.32, 0.1, 0.06], rotation=[0, 0, -14]),
                shape("Head Right", "box", steel, [0.15, 0.2, 0], [0.32, 0.1, 0.06], rotation=[0, 0, 14])]
    return [shape("Chest", "box", [0.55, 0.68, 0.95], [0, 0, 0], [0.42, 0.42, 0.06]),
            shape("Shoulder Left", "box", [0.45, 0.56, 0.85], [-0.25, 0.17, 0], [0.18, 0.12, 0.07]),
            shape("Shoulder Right", "box", [0.45, 0.56, 0.85], [0.25, 0.17, 0], [0.18, 0.12, 0.07]),
            shape("Buckle", "box", gold, [0, -0.08, 0], [0.12, 0.08, 0.07])]


def offer_button(name, button_type, convert_type, x, colour):
    # Narrower than the 2.2 m between the two offers at the camera's distance, so they never touch.
    label = world_label("Label", [0, 0.85, -0.1], [ui("Holder", (150, 52), children=[
        ui("Backing", (150, 52), components=[image([0.1, 0.12, 0.16, 0.8])]),
        ui("In", (60, 50), (-44, 0), components=[text("0", 36)]),
        ui("Arrow", (30, 50), (0, 0), components=[text(">", 36, GOLD)]),
        ui("To", (60, 50), (44, 0), components=[text("0", 36, GOLD)]),
    ])], scale=0.01, size=(150, 52))
    # Closed until the player steps onto the pad.
    return obj(name, layer="Button", position=[x, 0.9, 2.1], scale=0, components=[
        {"type": "WorldSpaceButtonComponent", "buttonType": button_type, "convertType": convert_type},
        box_collider([1.3, 1.0, 0.6], trigger=True),
    ], children=[
        shape("Face", "box", colour, [0, 0, 0], [1.2, 0.9, 0.35]),
        shape("Coin", "cylinder", GOLD, [0, 0, -0.2], [0.45, 0.05, 0.45], rotation=[90, 0, 0]),
        label,
    ])


def convert_zone():
    # High behind the stall: seen from the camera it floats over the roof, clear of the offers'
    # labels and of the way in.
    cloud = obj("Cloud", position=[0, 5.4, 4.8], children=[
        shape("Puff 0", "sphere", [1, 1, 1], [0, 0, 0], [1.4, 0.9, 1.0], shadows=False),
        shape("Puff 1", "sphere", [1, 1, 1], [-0.6, -0.1, 0], [0.9, 0.7, 0.8], shadows=False),
        shape("Puff 2", "sphere", [1, 1, 1], [0.6, -0.1, 0], [1.0, 0.75, 0.8], shadows=False),
        shape("Mark", "box", GOLD, [0, 0, -0.5], [0.35, 0.35, 0.05], unlit=True, shadows=False),
    ])
    stall = obj("Stall", position=[0, 0, 3.0], children=[
        shape("Post Left", "box", WOOD_DARK, [-1.9, 1.2, 0], [0.25, 2.4, 0.25]),
        shape("Post Right", "box", WOOD_DARK, [1.9, 1.2, 0], [0.25, 2.4, 0.25]),
        shape("Counter", "box", WOOD, [0, 0.5, 0], [4.0, 1.0, 0.8]),
        shape("Roof", "box", [0.9, 0.35, 0.3], [0, 2.5, -0.1], [4.4, 0.2, 1.6], rotation=[-12, 0, 0]),
        shape("Sign", "box", [0.9, 0.35, 0.3], [0, 2.9, 0.4], [1.6, 0.6, 0.1]),
    ])
    return obj("ConvertZone", components=[
        {"type": "ConvertZoneComponent", "convertResource": "wood", "cloud": "./Cloud", "triggerZone": "./Pad",
         "convertVariant_1": "./Offer 1", "convertVariant_2": "./Offer 2",
         "inText_1": "./Offer 1/Label/Holder/In", "inText_2": "./Offer 2/Label/Holder/In",
         "toText_1": "./Offer 1/Label/Holder/To", "toText_2": "./Offer 2/Label/Holder/To"},
    ], children=[
        obj("Trigger", tag="ConvertResourcesZone", layer="Trigger",
            components=[box_collider([4.2, 2.0, 4.2], center=(0, 1, 0), trigger=True)]),
        zone_pad([0.92, 0.62, 0.26], 4.4, 4.4),
        stall,
        offer_button("Offer 1", "convertWoodToGold", 1, -1.1, WOOD),
        offer_button("Offer 2", "convertWoodToGold", 2, 1.1, WOOD),
        cloud,
    ])


# Degrees the forge's upgrade boards lean back, towards the camera's downward look.
BOARD_LEAN = 28


def upgrade_zone():
    def button(name, kind, x, colour, icon):
        # A tall board with the equipment large on it and its price on the board's foot, leaning
        # back so it faces the camera looking down on it: each reads on a phone held either way.
        return obj(name, layer="Button", position=[x, 1.05, 2.4], rotation=[BOARD_LEAN, 0, 0], scale=0, components=[
            {"type": "WorldSpaceButtonComponent", "buttonType": kind},
            box_collider([1.55, 1.95, 0.6], trigger=True),
        ], children=[
            shape("Face", "box", colour, [0, 0, 0], [1.5, 1.9, 0.2]),
            shape("Board", "box", [0.2, 0.22, 0.27], [0, 0.26, -0.11], [1.3, 1.2, 0.03]),
            obj("Icon", position=[0, 0.26, -0.16], scale=1.6, children=icon_parts(icon)),
            world_label("Label", [0, -0.66, -0.2], [ui("Holder", (92, 50), children=[
                ui("Backing", (92, 50), components=[image([0.1, 0.12, 0.16, 0.8])]),
                ui("Price", (90, 48), components=[text("0", 36, GOLD)]),
            ])], scale=0.01, size=(92, 50)),
        ])
    forge = obj("Forge", position=[0, 0, 4.2], children=[
        shape("Hearth", "box", STONE_DARK, [0, 0.6, 0], [2.2, 1.2, 1.4]),
        shape("Chimney", "box", STONE, [0, 2.0, 0.3], [0.8, 1.8, 0.8]),
        shape("Anvil", "box", [0.3, 0.3, 0.34], [1.8, 0.55, -0.8], [0.9, 0.35, 0.45]),
        shape("Anvil Foot", "box", [0.3, 0.3, 0.34], [1.8, 0.2, -0.8], [0.45, 0.4, 0.35]),
        obj("Flame", position=[0, 1.3, -0.4], components=[
            {"type": "ParticleSystem", "playOnAwake": False, "looping": True, "rate": 14, "lifetime": 0.7,
             "speed": 1.2, "spread": 18, "gravity": -0.1, "startSize": 0.3, "endSize": 0.05,
             "startColor": [1.0, 0.55, 0.15, 1.0], "unlit": True, "fadeOut": True, "mesh": "sphere"}]),
        obj("Flame Light", position=[0, 1.8, -0.8],
            components=[{"type": "Light", "enabled": False, "lightType": "point", "color": [1.0, 0.6, 0.3],
                         "intensity": 1.2, "range": 6, "shadows": False}]),
    ])
    return obj("UpgradeZone", components=[
        {"type": "UpgradeZoneComponent", "upgradeArmorButton": "./Armor Button", "upgradeSwordButton": "./Sword Button",
         "upgradeAxeButton": "./Axe Button", "upgradePickButton": "./Pick Button", "upgradeZone": "./Pad",
         "flameParticle": "./Forge/Flame", "flameLight": "./Forge/Flame Light", "upgradeCloud": "./Cloud",
         "armorUpgradeText": "./Armor Button/Label/Holder/Price", "swordUpgradeText": "./Sword Button/Label/Holder/Price",
         "axeUpgradeText": "./Axe Button/Label/Holder/Price", "pickUpgradeText": "./Pick Button/Label/Holder/Price",
         "wheel": "./Wheel"},
    ], children=[
        obj("Trigger", tag="PlayerUpgradeZone", layer="Trigger",
            components=[box_collider([5.0, 2.0, 4.4], center=(0, 1, 0), trigger=True)]),
        zone_pad([0.80, 0.42, 0.30], 5.2, 4.6),
        button("Armor Button", "upgradeArmor", -2.55, [0.45, 0.55, 0.85], "armor"),
        button("Sword Button", "upgradeSword", -0.85, [0.85, 0.35, 0.35], "sword"),
        button("Axe Button", "upgradeAxe", 0.85, WOOD, "axe"),
        button("Pick Button", "upgradePick", 2.55, STONE, "pick"),
        forge,
        obj("Wheel", position=[-2.6, 0.9, 3.6], rotation=[0, 0, 90], children=[
            shape("Stone", "cylinder", STONE_LIGHT, [0, 0, 0], [1.4, 0.12, 1.4]),
            shape("Axle", "cylinder", WOOD_DARK, [0, 0, 0], [0.15, 0.4, 0.15]),
        ]),
        obj("Cloud", position=[0, 4.9, 4.6], children=[
            shape("Puff 0", "sphere", [1, 1, 1], [0, 0, 0], [1.4, 0.9, 1.0], shadows=False),
            shape("Puff 1", "sphere", [1, 1, 1], [0.65, -0.1, 0], [0.9, 0.7, 0.8], shadows=False),
            shape("Hammer", "box", [0.35, 0.35, 0.4], [0, 0, -0.5], [0.5, 0.2, 0.05], unlit=True, shadows=False),
        ]),
    ])


def portal():
    stones = []
    for i in range(10):
        a = math.pi * i / 9
        stones.append(shape(f"Arch {i}", "box", STONE_LIGHT if i % 2 else STONE, [math.cos(a) * 2.0, math.sin(a) * 2.4 + 0.2, 0],
                            [0.7, 0.6, 0.7], rotation=[0, 0, math.degrees(a)]))
    return obj("Portal", tag="Portal", layer="Trigger",
               components=[box_collider([3.0, 3.0, 1.5], center=(0, 1.5, 0), trigger=True)], children=[
        obj("Arch", children=stones),
        shape("Gate", "box", [0.55, 0.85, 1.0, 0.55], [0, 1.3, 0], [3.2, 2.4, 0.1], unlit=True, shadows=False,
              emission=[0.2, 0.3, 0.5]),
        shape("Step", "cylinder", STONE_DARK, [0, 0.05, 0], [4.5, 0.05, 2.5]),
        obj("Swirl", position=[0, 1.3, 0], components=[
            {"type": "ParticleSystem", "playOnAwake": True, "looping": True, "rate": 10, "lifetime": 1.2, "speed": 0.8,
             "spread": 180, "startSize": 0.15, "endSize": 0, "startColor": [0.7, 0.9, 1.0, 1.0], "unlit": True,
             "mesh": "sphere"}]),
        obj("Finish FX", tag="FinishFX", position=[0, 1.5, 0],
            components=[dict(burst(GOLD, 0.3, 60, 7.0, 0.5, 1.6, 180, unlit=True), unscaledTime=True, looping=True,
                             rate=40, duration=1.0)]),
    ])


def tutor_arrow():
    return obj("TutorArrow", active=False, children=[
        shape("Head", "cone", GOLD, [0, 0, 0], [0.9, 0.9, 0.9], rotation=[180, 0, 0], unlit=True, shadows=False),
        shape("Shaft", "box", GOLD, [0, 0.85, 0], [0.3, 0.9, 0.3], unlit=True, shadows=False),
    ])


# --------------------------------------------------------------------------------------------
# A whole run: the tutorial, the portal and the finish screen, cheats, the see-through character

LAYERS = json.loads((ASSETS / "project.json").read_text())["layers"]


def layer_mask(*names):
    mask = 0
    for n in names:
        mask |= 1 << LAYERS.index(n)
    return mask


ALL_LAYERS = 0xFFFFFFFF
PANEL = [0.09, 0.11, 0.16, 0.92]
BUTTON_GREEN = [0.30, 0.66, 0.36]
BUTTON_RED = [0.80, 0.36, 0.30]


def stretch(name, components=(), children=None):
    comps = [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}] + list(components)
    return obj(name, components=comps, children=children)


def ui_button(name, caption, size, position, colour, anchor=(0.5, 0.5), font=48):
    return ui(name, size, position, anchor=anchor, components=[
        {"type": "Image", "color": rgba(colour), "raycastTarget": True},
        {"type": "Button", "clickCue": "uiPress"},
    ], children=[ui("Caption", size, components=[text(caption, font)])])


SUMMARY_ROWS = 8


def finish_screen():
    rows = []
    for i in range(SUMMARY_ROWS):
        y = 200 - 52 * i
        rows.append(ui(f"Row {i}", (560, 50), (0, y), children=[
            ui("Label", (360, 50), (-100, 0), components=[text("", 36, (0.85, 0.88, 0.95), "middleLeft")]),
            ui("Value", (200, 50), (180, 0), components=[text("", 36, GOLD, "middleRight")]),
        ]))
    card = ui("Card", (720, 820), children=[
        ui("Backing", (720, 820), components=[image(PANEL)]),
        ui("Title", (680, 90), (0, 330), components=[text("Run complete", 68, GOLD)]),
        ui("Subtitle", (680, 50), (0, 270), components=[text("The portal takes you home.", 32, (0.8, 0.84, 0.92))]),
        obj("Summary", children=rows),
        ui_button("Continue", "Continue", (300, 100), (-165, -320), BUTTON_GREEN),
        ui_button("New game", "New game", (300, 100), (165, -320), BUTTON_RED),
    ])
    # Keys and a gamepad move between the two buttons and press them.
    focus = {"type": "FocusGroup", "buttons": ["./Card/Continue:Button", "./Card/New game:Button"]}
    panel = stretch("Panel", [{"type": "Image", "color": [0.02, 0.03, 0.06, 0.62], "raycastTarget": True}, focus],
                    children=[card])
    return obj("Finish Screen", components=[
        {"type": "Canvas", "renderMode": "screenSpace", "referenceHeight": 1080, "sortOrder": 30},
        {"type": "FinishScreen", "shouldOpenWithState": True, "statesToOpenWith": ["Finish"],
         "summaryLabels": [f"./Panel/Card/Summary/Row {i}/Label:Text" for i in range(SUMMARY_ROWS)],
         "summaryValues": [f"./Panel/Card/Summary/Row {i}/Value:Text" for i in range(SUMMARY_ROWS)]},
    ], children=[panel])


def finish_systems():
    return obj("FinishSystems", children=[
        obj("FinishSystem", components=[{"type": "FinishSystem",
                                         "newGameButton": "../Finish Screen/Panel/Card/New game:Button",
                                         "continueButton": "../Finish Screen/Panel/Card/Continue:Button"}]),
        finish_screen(),
    ])


def cheat_panel():
    grants = [("AddStones", "Stone +100", STONE), ("AddWoods", "Wood +100", WOOD), ("AddGold", "Gold +100", GOLD),
              ("AddAllResources", "All +100", [0.45, 0.55, 0.85])]
    row = obj("Grants", children=[ui_button(n, c, (180, 64), (110, -150 - 74 * i), col, anchor=(0, 1), font=30)
                                  for i, (n, c, col) in enumerate(grants)])
    return obj("Cheat Panel", active=False, components=[
        {"type": "Canvas", "renderMode": "screenSpace", "referenceHeight": 1080, "sortOrder": 20},
    ], children=[ui_button("Cheat", "Cheats", (180, 64), (110, -76), [0.25, 0.25, 0.3], anchor=(0, 1), font=30), row])


def progression_systems():
    return obj("ProgressionSystems", children=[
        obj("TutorSystem", components=[{"type": "TutorSystem"}]),
        obj("PortalSystem", components=[{"type": "PortalSystem"}]),
        obj("CheatSystem", components=[{"type": "CheatSystem", "cheatPanel": "../Cheat Panel",
                                        "grantButtons": "../Cheat Panel/Grants",
                                        "cheatButton": "../Cheat Panel/Cheat:Button",
                                        "addStonesButton": "../Cheat Panel/Grants/AddStones:Button",
                                        "addWoodsButton": "../Cheat Panel/Grants/AddWoods:Button",
                                        "addGoldButton": "../Cheat Panel/Grants/AddGold:Button",
                                        "addAllButton": "../Cheat Panel/Grants/AddAllResources:Button"}]),
        cheat_panel(),
    ])


def visibility_systems():
    player = layer_mask("Player")
    return obj("VisibilitySystems", children=[
        obj("PlayerVisibleSystem", components=[{
            "type": "PlayerVisibleSystem", "playerLayer": player,
            # Scenery that can hide the character; trees and rocks are hit but do not count.
            "raycastTargetsIgnore": layer_mask("Default", "Player", "Building", "Resource", "Obstacle"),
            "allLayers": ALL_LAYERS, "allLayersNoPlayer": ALL_LAYERS & ~player, "nothingLayers": 0,
            "hiddenMat": {"color": [0.45, 0.85, 1.0, 0.5], "emission": [0.15, 0.35, 0.5, 1.0], "unlit": True},
            "timeToEnableDisable": 0.3}]),
    ])


def progression_instance():
    """The scene's objects the progression systems point at (a template cannot name them)."""
    return {"instance": "systems/ProgressionSystems", "overrides": {
        "TutorSystem:TutorSystem": {"tutorArrows": [f"/Level/Tutorial Arrows/Arrow {i}" for i in range(3)]},
        "PortalSystem:PortalSystem": {"playerAnimator": "/Player/Model:Animator"}}}


def visibility_instance():
    return {"instance": "systems/VisibilitySystems", "overrides": {
        "PlayerVisibleSystem:PlayerVisibleSystem": {
            "mesh": "/Player/Model", "playerCam": "/Main Camera/Player Camera:Camera", "mainCam": "/Main Camera:Camera"}}}


TEMPLATE_FILES = {
    "TreePine": tree_pine, "TreeRound": tree_round, "Rock": rock, "RockPile": rock_pile, "Fence": fence,
    "Tower": tower, "LockZone": lock_zone, "ConvertZone": convert_zone, "UpgradeZone": upgrade_zone,
    "Portal": portal, "TutorArrow": tutor_arrow,
    "systems/EconomySystems": economy.economy_systems, "labels/Message Label": economy.message_label,
    "effects/Player Death": economy.player_death,
    "systems/ProgressionSystems": progression_systems, "systems/FinishSystems": finish_systems,
    "systems/VisibilitySystems": visibility_systems,
}

# --------------------------------------------------------------------------------------------
# Layout. x runs east, z north; the camera looks north over the character. The island is 84 m
# square: a start camp in the south, an open meadow in the north where the first night's enemies
# wake around (-10, 35), and three locked zones (east woods, north-east quarry, west shore).

PLAYER_START = (0.0, 0.0, -12.0)

# (name, position, rotation about y)
FENCES = [
    # 0: the tutorial fence, north of the camp; opened by tower 0. The camp's northern wall runs
    # 5 m north of the origin, so the origin (where a fallen character comes back) lies inside the
    # camp, clear of the sites' build zones.
    dict(pos=(0, 0, 5), rot=0, cost=8, next=1),
    # 1: the gate of the east woods (zone 0).
    dict(pos=(18.2, 0, -14), rot=90, cost=12, next=2, zone=0),
    # 2: the gate of the north-east quarry (zone 1).
    dict(pos=(12.4, 0, 22), rot=90, cost=16, next=3, zone=1),
    # 3: the gate of the west shore (zone 2).
    dict(pos=(-20.4, 0, -16), rot=-90, cost=20, next=4, zone=2),
    # 4, 5: the rest of the camp's northern wall.
    dict(pos=(-7, 0, 5), rot=0, cost=12, next=5),
    dict(pos=(7, 0, 5), rot=0, cost=12),
]

TOWERS = [
    dict(pos=(7, 0, -9), res=["wood", "stone"], costs=[8, 6], next=1, fence=0),
    dict(pos=(-7, 0, -9), res=["wood", "stone"], costs=[15, 10], next=2),
    dict(pos=(-4, 0, 11), res=["wood", "stone", "gold"], costs=[20, 15, 5], next=3),
    dict(pos=(26, 0, -8), res=["wood", "stone", "gold"], costs=[25, 20, 10], next=4),
    dict(pos=(22, 0, 16), res=["stone", "gold"], costs=[30, 20]),
]

# Blocking volumes: centre x, z and size x, z; fences reinforced when the zone opens; the camera
# flight (target points).
ZONES = [
    dict(name="East Woods", center=(29.75, -14.5), size=(20.5, 43), fences=[0],
         path=[(22, 2, -28), (30, 2, -18), (32, 2, -4), (24, 2, 2)]),
    dict(name="North-East Quarry", center=(27, 23.5), size=(26, 33), fences=[4],
         path=[(18, 2, 12), (26, 2, 22), (32, 2, 32), (22, 2, 34)]),
    dict(name="West Shore", center=(-31, -17), size=(18, 38), fences=[5],
         path=[(-26, 2, -30), (-32, 2, -18), (-30, 2, -4)]),
]

CONVERT_ZONES = [
    dict(name="Wood Exchange", pos=(-10, 0, -20), rot=20, resource="wood", button="convertWoodToGold",
         colour=WOOD, pad=[0.92, 0.62, 0.26]),
    dict(name="Stone Exchange", pos=(-2, 0, -25), rot=0, resource="stone", button="convertStonesToGold",
         colour=STONE, pad=[0.64, 0.52, 0.80]),
]
UPGRADE_ZONE = dict(pos=(9, 0, -21), rot=-20)
PORTAL = dict(pos=(31, 0, 33), rot=200)

# The level's own nodes. Trees 0..15 and rocks 0..9 make the start area; tree 0 is the tutorial's.
START_TREES = [
    (-4.5, -13.5), (-15, -9), (-13.5, -12.5), (-14, -16.5), (-15, -21.5), (-16, -26), (-12, -30), (-7, -32),
    (13.5, -7), (13, -10.5), (14.5, -19.5), (16.5, -24), (13, -30), (6, -33), (-18.5, -4), (16, -3),
]
START_ROCKS = [
    (4, -15), (-9, -14), (11, -14), (-5, -29), (3, -31), (-17, -31), (17, -30), (10, -27), (-14, -4), (13, -2),
]
NORTH_TREES = [(-26, 12), (4, 36), (8, 12), (-18, 39)]
NORTH_ROCKS = [(-28, 30), (6, 26.5)]

# Nodes that wake up as enemies at night: the first around (-10, 35), then spread over the meadow.
ENEMY_TREES = [(-13, 33), (-7, 36.5), (-11, 38.5), (-14.5, 36.5), (-21, 20), (-3, 16), (5, 21), (-25, 5)]
ENEMY_ROCKS = [(-8, 31), (-16, 31.5), (-30, 20), (-12, 12), (1, 28)]

REGROW_WOOD = [(-11, -25), (11, -33), (-16.5, -1)]
REGROW_STONE = [(-9.5, -35), (3, -36)]

# Where nodes of each locked zone may stand: x range, z range, and counts.
ZONE_NODES = [
    dict(x=(21.5, 38.5), z=(-35, 5), trees=12, rocks=3, seed=11),
    dict(x=(16, 38.5), z=(9.5, 38.5), trees=4, rocks=10, seed=12),
    dict(x=(-38.5, -23.5), z=(-35, 1), trees=8, rocks=4, seed=13),
]

ISLAND_HALF = 42.0


def keep_out():
    """Circles (x, z, r) where scattered things must not stand: sites, zones' gates, the portal."""
    areas = [(PLAYER_START[0], PLAYER_START[2], 4.0)]
    areas += [(t["pos"][0], t["pos"][2], 4.0) for t in TOWERS]
    for f in FENCES:
        a = math.radians(f["rot"])
        for d in (-3, 0, 3):
            cx = f["pos"][0] + math.cos(a) * d
            cz = f["pos"][2] - math.sin(a) * d
            areas.append((cx, cz, 2.2))
            # The build zone in front of the fence.
            areas.append((cx - math.sin(a) * 2.7, cz - math.cos(a) * 2.7, 2.4))
    areas += [(c["pos"][0], c["pos"][2], 5.0) for c in CONVERT_ZONES]
    areas.append((UPGRADE_ZONE["pos"][0], UPGRADE_ZONE["pos"][2], 5.5))
    areas.append((PORTAL["pos"][0], PORTAL["pos"][2], 4.5))
    return areas


def free(x, z, taken, clearance):
    for (ax, az, r) in keep_out():
        if (x - ax) ** 2 + (z - az) ** 2 < r * r:
            return False
    for (tx, tz) in taken:
        if (x - tx) ** 2 + (z - tz) ** 2 < clearance * clearance:
            return False
    return True


def scatter(rng, count, xr, zr, taken, clearance=3.6):
    placed = []
    tries = 0
    while len(placed) < count:
        tries += 1
        if tries > 20000:
            raise SystemExit(f"cannot place {count} nodes in {xr} x {zr}")
        x = rng.uniform(*xr)
        z = rng.uniform(*zr)
        if free(x, z, taken + placed, clearance):
            placed.append((round(x, 2), round(z, 2)))
    taken.extend(placed)
    return placed


def node_instance(template, name, x, z, rng):
    return {"instance": template, "name": name,
            "transform": transform([x, 0, z], [0, round(rng.uniform(0, 360), 1), 0], round(rng.uniform(0.9, 1.2), 2))}


def build_nodes():
    rng = random.Random(7)
    taken = [tuple(p) for p in START_TREES + START_ROCKS + NORTH_TREES + NORTH_ROCKS + ENEMY_TREES + ENEMY_ROCKS
             + REGROW_WOOD + REGROW_STONE]
    woods = [(x, z) for x, z in START_TREES + NORTH_TREES]
    stones = [(x, z) for x, z in START_ROCKS + NORTH_ROCKS]
    zone_of_wood = ["start"] * len(START_TREES) + ["north"] * len(NORTH_TREES)
    zone_of_stone = ["start"] * len(START_ROCKS) + ["north"] * len(NORTH_ROCKS)
    for i, area in enumerate(ZONE_NODES):
        zr = random.Random(area["seed"])
        for p in scatter(zr, area["trees"], area["x"], area["z"], taken):
            woods.append(p)
            zone_of_wood.append(f"zone {i}")
        for p in scatter(zr, area["rocks"], area["x"], area["z"], taken, 4.0):
            stones.append(p)
            zone_of_stone.append(f"zone {i}")

    def tree_template(i):
        return "TreeRound" if i % 3 == 1 else "TreePine"

    def rock_template(i):
        return "RockPile" if i % 3 == 2 else "Rock"

    groups = {
        "Enemy Stones": [node_instance(rock_template(i), f"Enemy Rock {i}", x, z, rng) for i, (x, z) in enumerate(ENEMY_ROCKS)],
        "Enemy Woods": [node_instance(tree_template(i), f"Enemy Tree {i}", x, z, rng) for i, (x, z) in enumerate(ENEMY_TREES)],
        "Stones": [node_instance(rock_template(i), f"Rock {i}", x, z, rng) for i, (x, z) in enumerate(stones)],
        "Woods": [node_instance(tree_template(i), f"Tree {i}", x, z, rng) for i, (x, z) in enumerate(woods)],
    }
    # The tutorial's tree faces the camera squarely and is not scaled, so the arrow sits on it.
    groups["Woods"][0]["transform"] = transform([START_TREES[0][0], 0, START_TREES[0][1]], [0, 0, 0], 1.0)
    return groups, zone_of_wood, zone_of_stone, taken


def build_fences():
    items = []
    for i, f in enumerate(FENCES):
        fields = {"cost": f["cost"]}
        if "next" in f:
            fields["unlockableFence"] = f"/Level/Fences/Fence {f['next']}"
        if "zone" in f:
            fields["unlockableZone"] = f"/Level/Zones/Zone {f['zone']}"
        items.append({"instance": "Fence", "name": f"Fence {i}", "transform": transform(f["pos"], [0, f["rot"], 0]),
                      "overrides": {"FenceComponent": fields,
                                    "Build Zone/Label/Holder/Count:Text": {"text": str(f["cost"])}}})
    return items


def build_towers():
    items = []
    for i, t in enumerate(TOWERS):
        fields = {"resTypes": t["res"], "costs": t["costs"]}
        if "next" in t:
            fields["unlockableTower"] = f"/Level/Towers/Tower {t['next']}"
        if "fence" in t:
            fields["unlockableFence"] = f"/Level/Fences/Fence {t['fence']}"
        overrides = {"TowerComponent": fields}
        for kind, label in (("wood", "Wood"), ("stone", "Stone"), ("gold", "Gold")):
            if kind in t["res"]:
                overrides[f"Build Zone/Label/{label}/Count:Text"] = {"text": str(t["costs"][t["res"].index(kind)])}
            else:
                overrides[f"Build Zone/Label/{label}:SceneObject"] = {"active": False}
        items.append({"instance": "Tower", "name": f"Tower {i}", "transform": transform(t["pos"], [0, 0, 0]),
                      "overrides": overrides})
    return items


def zone_shimmer(colour, size):
    """Motes that rise and twinkle along each side of a locked zone, so its edge reads as a barrier
    from any side; children of the zone, they go when it opens. Positions are in the zone's unit
    box (its scale is the zone's size), the emit boxes in metres."""
    light = [round(c + (1 - c) * 0.55, 3) for c in colour[:3]] + [0.95]
    sx, sz = size
    sides = [("North", [0, -0.45, 0.5], [sx, 0.4, 0.05], sx), ("South", [0, -0.45, -0.5], [sx, 0.4, 0.05], sx),
             ("East", [0.5, -0.45, 0], [0.05, 0.4, sz], sz), ("West", [-0.5, -0.45, 0], [0.05, 0.4, sz], sz)]
    return [obj(f"Shimmer {name}", position=at, components=[{
        "type": "ParticleSystem", "playOnAwake": True, "looping": True, "duration": 1.0, "rate": round(length * 0.7, 1),
        "burst": 0, "lifetime": 2.4, "speed": 0.8, "spread": 8, "gravity": 0.0, "startSize": 0.26, "endSize": 0.06,
        "startColor": light, "fadeIn": 0.3, "fadeOut": True, "emitBox": box, "mesh": "box", "unlit": True,
        "maxParticles": int(length * 0.7 * 2.4 * 1.5) + 8, "seed": 7 + k}]) for k, (name, at, box, length) in enumerate(sides)]


def build_zones():
    items, paths = [], []
    for i, z in enumerate(ZONES):
        waypoints = [obj(f"Waypoint {k}", position=p) for k, p in enumerate(z["path"])]
        paths.append(obj(f"Zone {i}", children=waypoints))
        items.append({"instance": "LockZone", "name": f"Zone {i}",
                      "transform": transform([z["center"][0], 2.0, z["center"][1]], None,
                                             [z["size"][0], 4.0, z["size"][1]]),
                      "overrides": {
                          "LockZoneComponent": {
                              "id": i,
                              "cameraWaypoints": [f"/Level/Camera Paths/Zone {i}/Waypoint {k}" for k in range(len(z["path"]))],
                              "fences": [f"/Level/Fences/Fence {f}" for f in z["fences"]],
                              "unlockFXs": [f"/Level/Fences/Fence {f}/Reinforce Effect" for f in z["fences"]]},
                          "MeshRenderer": {"mesh": zone_wall_mesh_name(i), "material": {"color": ZONE_COLOURS[i]}}},
                      "children": zone_shimmer(ZONE_COLOURS[i], z["size"])})
    return items, paths


def build_exchanges():
    items = []
    for c in CONVERT_ZONES:
        overrides = {"ConvertZoneComponent": {"convertResource": c["resource"]},
                     "Pad/Disc:MeshRenderer": {"material": {"color": rgba(c["pad"])}},
                     "Pad/Disc/Rim:MeshRenderer": {"material": {"color": rgba([round(v * 0.72, 3) for v in c["pad"]])}}}
        for k in (1, 2):
            overrides[f"Offer {k}:WorldSpaceButtonComponent"] = {"buttonType": c["button"], "convertType": k}
            overrides[f"Offer {k}/Face:MeshRenderer"] = {"material": {"color": rgba(c["colour"])}}
        items.append({"instance": "ConvertZone", "name": c["name"],
                      "transform": transform(c["pos"], [0, c["rot"], 0]), "overrides": overrides})
    return items


# --------------------------------------------------------------------------------------------
# The rim of the island: one shore mesh from the beach out past the fog, and shaped cliffs

MESHES = ASSETS / "meshes"
SHALLOW = [0.36, 0.78, 0.86]
SEA_FAR = [0.13, 0.40, 0.70]
# (distance out from the grass edge in metres, height, colour): sand down into the surf, then
# water that darkens with depth. The last ring lies well past the fog's end from any camera.
SHORE_PROFILE = [
    (-0.6, -0.04, SAND), (1.2, -0.08, SAND), (2.6, -0.30, [0.80, 0.74, 0.56]), (3.6, -0.55, [0.55, 0.78, 0.74]),
    (5.0, -0.62, SHALLOW), (9.0, -0.62, [0.28, 0.66, 0.86]), (16.0, -0.62, WATER), (28.0, -0.62, WATER_DEEP),
    (48.0, -0.62, [0.15, 0.44, 0.74]), (90.0, -0.62, SEA_FAR), (170.0, -0.62, SEA_FAR), (330.0, -0.62, SEA_FAR),
]


def oriented(tri, vertices, outward):
    """Orders a triangle clockwise seen from `outward` (the engine's front faces)."""
    a, b, c = (vertices[i] for i in tri)
    u = [b[k] - a[k] for k in range(3)]
    v = [c[k] - a[k] for k in range(3)]
    n = [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]]
    return list(tri) if sum(n[k] * outward[k] for k in range(3)) >= 0 else [tri[0], tri[2], tri[1]]


def shore_mesh(half):
    """Rings around the square island that round off as they go out, so no edge runs straight."""
    steps = 96
    vertices, colours, triangles = [], [], []
    for d, y, colour in SHORE_PROFILE:
        for i in range(steps):
            a = 2 * math.pi * i / steps
            dx, dz = math.sin(a), math.cos(a)
            edge = half / max(abs(dx), abs(dz))  # the square's boundary along this direction
            # Near the island the rings follow the square; far out they become circles.
            blend = min(1.0, max(0.0, d) / 60.0)
            r = (1 - blend) * (edge + d) + blend * (half * 1.2 + d)
            vertices.append([round(dx * r, 3), y, round(dz * r, 3)])
            colours.append([round(c, 3) for c in colour])
    for ring in range(len(SHORE_PROFILE) - 1):
        for i in range(steps):
            j = (i + 1) % steps
            a, b = ring * steps + i, ring * steps + j
            c, d = a + steps, b + steps
            triangles.append(oriented((a, b, d), vertices, (0, 1, 0)))
            triangles.append(oriented((a, d, c), vertices, (0, 1, 0)))
    return {"vertices": vertices, "colors": colours, "triangles": triangles, "smooth": True}


def cliff_mesh(seed):
    """A faceted boulder, 1 m across and 1 m tall on its base: rings of jittered corners."""
    rng = random.Random(100 + seed)
    sides = 7
    rings = [(0.0, 0.50), (0.45, 0.47), (0.78, 0.36), (1.0, 0.16)]
    vertices, colours, triangles = [], [], []
    for k, (y, radius) in enumerate(rings):
        turn = rng.uniform(0, 1)
        for i in range(sides):
            a = 2 * math.pi * (i + turn * 0.5 * (k % 2)) / sides
            r = radius * rng.uniform(0.82, 1.0)
            vertices.append([round(math.sin(a) * r, 3), round(max(0.0, y + rng.uniform(-0.06, 0.06)) if k else 0.0, 3),
                             round(math.cos(a) * r, 3)])
            shade = rng.uniform(0.92, 1.04) * (0.86 + 0.18 * y)
            colours.append([round(min(1.0, c * shade), 3) for c in CLIFF])
    top = len(vertices)
    vertices.append([0.0, 1.02, 0.0])
    colours.append([round(min(1.0, c * 1.06), 3) for c in CLIFF])
    for k in range(len(rings) - 1):
        for i in range(sides):
            j = (i + 1) % sides
            a, b, c, d = k * sides + i, k * sides + j, (k + 1) * sides + i, (k + 1) * sides + j
            for tri in ((a, b, d), (a, d, c)):
                centre = [sum(vertices[t][m] for t in tri) / 3 for m in range(3)]
                triangles.append(oriented(tri, vertices, (centre[0], 0, centre[2])))
    last = (len(rings) - 1) * sides
    for i in range(sides):
        triangles.append(oriented((last + i, last + (i + 1) % sides, top), vertices, (0, 1, 0)))
    return {"vertices": vertices, "colors": colours, "triangles": triangles, "smooth": True}


CLIFF_VARIANTS = 4


def disc_mesh(segments=32):
    """A flat disc 1 m across facing up: ground tints without side walls to catch a dark seam."""
    vertices = [[0.0, 0.0, 0.0]] + [[round(0.5 * math.sin(2 * math.pi * i / segments), 4), 0.0,
                                     round(0.5 * math.cos(2 * math.pi * i / segments), 4)] for i in range(segments)]
    triangles = [oriented((0, 1 + i, 1 + (i + 1) % segments), vertices, (0, 1, 0)) for i in range(segments)]
    return {"vertices": vertices, "triangles": triangles, "smooth": True}


def flat_patch(name, mesh, colour, x, z, size_x, size_z, layer, rotation=0):
    """A top-only ground tint. Each layer of tints lies 12 mm over the one below, far more than the
    depth buffer resolves at any distance the camera shows, so overlaps never flicker or seam."""
    # Flat on the ground, they cast no shadow anything could receive: left out of the shadow map.
    y = 0.012 * layer
    if mesh == "plane":  # the plane primitive is 10 m square
        return shape(name, "plane", colour, [x, y, z], [size_x / 10, 1, size_z / 10], rotation=[0, rotation, 0],
                     shadows=False)
    return shape(name, "meshes/disc.json", colour, [x, y, z], [size_x, 1, size_z], rotation=[0, rotation, 0], flat=False,
                 shadows=False)


def ground_patches():
    patches = [
        flat_patch("Camp Ground", "disc", GRASS_LIGHT, 0, -13, 30, 34, 1),
        flat_patch("Meadow", "disc", GRASS_LIGHT, -10, 24, 36, 30, 1),
        flat_patch("East Woods Ground", "plane", GRASS_DARK, 29.75, -14.5, 20, 42, 1),
        flat_patch("Quarry Ground", "plane", [0.70, 0.68, 0.55], 27.2, 23.7, 25.5, 32.5, 1),
        flat_patch("Shore Ground", "plane", [0.82, 0.80, 0.55], -31, -17, 17.5, 37.5, 1),
    ]
    paths = [
        flat_patch("Path North", "plane", PATH, 0, -3.5, 2.6, 17, 2),
        flat_patch("Path East", "plane", PATH, 9, -14, 17, 2.4, 2),
        flat_patch("Path West", "plane", PATH, -9, -15, 21, 2.4, 2),
        flat_patch("Path Exchange", "plane", PATH, -3, -20, 2.4, 10, 2),
        flat_patch("Path Forge", "plane", PATH, 5, -19, 2.4, 8, 2, rotation=-35),
        flat_patch("Camp Plaza", "disc", PATH, 0, -14, 7, 7, 3),
    ]
    return patches, paths


def write_rim_meshes():
    write(MESHES / "disc.json", disc_mesh())
    write(MESHES / "shore.json", shore_mesh(ISLAND_HALF))
    for i in range(CLIFF_VARIANTS):
        write(MESHES / f"cliff_{i}.json", cliff_mesh(i))


def shore():
    return [shape("Shore", "meshes/shore.json", [1, 1, 1], [0, 0, 0], 1, flat=False, shadows=False, receive=False)]


def rim_cliffs(rng, h):
    """Boulders along the rim, solid where they stand; the shore walls behind stay as a backstop."""
    cliffs = []
    n = 0
    for side in range(4):
        for k in range(18):
            t = -h + (2 * h) * (k + rng.uniform(0.2, 0.8)) / 18
            out = h + rng.uniform(-0.4, 1.4)
            x, z = [(t, out), (out, t), (t, -out), (-out, t)][side]
            size = rng.uniform(3.2, 5.6)
            tall = rng.uniform(1.8, 3.6)
            depth = size * rng.uniform(0.75, 1.05)
            tint = [1.0, 1.0, 1.0] if n % 2 else [0.86, 0.86, 0.88]
            cliffs.append(obj(f"Cliff {n}", layer="Obstacle", position=[x, -0.6, z],
                              rotation=[rng.uniform(-5, 5), rng.uniform(0, 360), rng.uniform(-4, 4)],
                              scale=[size, tall, depth], components=[
                renderer(f"meshes/cliff_{n % CLIFF_VARIANTS}.json", tint),
                # The body of the boulder, a little inside its faces so nothing floats off it.
                box_collider([0.82, 1.0, 0.82], center=(0, 0.5, 0)),
                # On the south shore the boulders stand between the camera and the character.
                occluder_fade(0.45, 0.0, 1.0),
            ]))
            n += 1
    for i, (x, z) in enumerate([(h, h), (-h, h), (h, -h), (-h, -h)]):
        cliffs.append(obj(f"Corner {i}", layer="Obstacle", position=[x, -0.8, z], rotation=[0, 20 * i + 10, 0],
                          scale=[8, 4.2, 8], components=[
            renderer(f"meshes/cliff_{i % CLIFF_VARIANTS}.json", [0.86, 0.86, 0.88]),
            box_collider([0.8, 1.0, 0.8], center=(0, 0.5, 0)),
            occluder_fade(0.45, 0.0, 1.0),
        ]))
    return cliffs


# --------------------------------------------------------------------------------------------
# The island: ground, beach, water, cliffs, decoration


def island(taken):
    rng = random.Random(3)
    h = ISLAND_HALF
    ground = [
        obj("Grass", layer="Ground", position=[0, -0.5, 0], scale=[2 * h, 1, 2 * h],
            components=[renderer("box", GRASS, shadows=False), box_collider([1, 1, 1])]),
    ] + shore()
    patches, paths = ground_patches()
    cliffs = rim_cliffs(rng, h)
    # The walls stand along the boulders' inner faces, so a gap between two boulders stops the
    # character on the grass among the rocks instead of letting it out onto the beach.
    w = h - 1.2 + 0.5
    walls = obj("Shore Walls", layer="Obstacle", children=[
        obj("North", position=[0, 2, w], components=[box_collider([2 * h + 2, 6, 1])]),
        obj("South", position=[0, 2, -w], components=[box_collider([2 * h + 2, 6, 1])]),
        obj("East", position=[w, 2, 0], components=[box_collider([1, 6, 2 * h + 2])]),
        obj("West", position=[-w, 2, 0], components=[box_collider([1, 6, 2 * h + 2])]),
    ])
    # Bushes and flowers, without colliders.
    decor = []
    flower_colours = [[1.0, 0.45, 0.55], [1.0, 0.9, 0.35], [0.95, 0.95, 1.0], [0.65, 0.55, 1.0]]
    placed = list(taken)
    for i in range(40):
        for _ in range(200):
            x, z = rng.uniform(-h + 4, h - 4), rng.uniform(-h + 4, h - 4)
            if free(x, z, placed, 2.5):
                break
        placed.append((x, z))
        s = rng.uniform(0.7, 1.3)
        decor.append(obj(f"Bush {i}", position=[x, 0, z], rotation=[0, rng.uniform(0, 360), 0], scale=s, children=[
            shape("Leaves", "sphere", LEAVES[i % 3], [0, 0.35, 0], [1.3, 0.8, 1.1]),
            shape("Top", "sphere", LEAVES[(i + 1) % 4], [0.25, 0.65, 0.1], [0.7, 0.55, 0.7]),
        ]))
    for i in range(70):
        for _ in range(200):
            x, z = rng.uniform(-h + 3, h - 3), rng.uniform(-h + 3, h - 3)
            if free(x, z, placed, 1.2):
                break
        placed.append((x, z))
        decor.append(shape(f"Flower {i}", "sphere", flower_colours[i % 4], [x, 0.12, z], [0.28, 0.22, 0.28],
                           shadows=False))
    return obj("Island", children=[obj("Ground", children=ground), obj("Patches", children=patches),
                                   obj("Paths", children=paths), obj("Cliffs", children=cliffs), walls,
                                   obj("Decor", children=decor)])


# --------------------------------------------------------------------------------------------
# The scene


def environment():
    day_sky = {"topColor": [0.22, 0.50, 0.92], "horizonColor": [0.74, 0.87, 0.97], "groundColor": [0.45, 0.5, 0.45],
               "sunColor": [1, 0.95, 0.8, 1], "sunSize": 3, "exponent": 1.5}
    night_sky = {"topColor": [0.02, 0.03, 0.1], "horizonColor": [0.1, 0.12, 0.25], "groundColor": [0.05, 0.05, 0.07],
                 "sunColor": [0.8, 0.85, 1, 1], "sunSize": 2, "exponent": 1.2}
    return obj("Environment", components=[
        {"type": "RenderSettings", "fog": True, "fogColor": [0.74, 0.86, 0.96], "fogStart": 40, "fogEnd": 95,
         "ambientMode": "color", "ambientSkyColor": [0.50, 0.54, 0.62], "ambientEquatorColor": [0.44, 0.45, 0.46],
         "ambientGroundColor": [0.30, 0.28, 0.26], "ambientIntensity": 1.0, "skyboxFrom": night_sky,
         "skyboxTo": day_sky, "skyboxBlend": 1.0, "sun": "/Environment/Sun", "shadowDistance": 60,
         "shadowStrength": 0.55},
    ], children=[
        obj("Sun", tag="SunLight", rotation=[52, -30, 0],
            components=[{"type": "Light", "lightType": "directional", "color": [1.0, 0.95, 0.84], "intensity": 0.8,
                         "shadows": True}]),
        obj("Moon", tag="MoonLight", rotation=[60, 150, 0],
            components=[{"type": "Light", "lightType": "directional", "color": [0.6, 0.7, 1.0], "intensity": 0.0,
                         "shadows": False}]),
    ])


# On a phone held upright the installer alone would open the view past 100 degrees; it stops at
# this angle and the rig keeps the character's size by its distance (see camera_framing).
PORTRAIT_MAX_FOV = 62


def camera_framing():
    """The rig's offset is authored for the 45-degree view of a 16:9 window."""
    return {"sizeReferenceFieldOfView": 45, "sizeReferenceAspect": round(16 / 9, 4)}


def camera():
    return obj("Main Camera", tag="MainCamera", position=[0, 15, -25.5], rotation=[48, 0, 0], components=[
        {"type": "Camera", "fieldOfView": 45, "nearClip": 0.5, "farClip": 250, "clearFlags": "skybox"},
        {"type": "CameraRig", "target": "/Player/CameraTarget", "offset": [0, 13.5, -13.5], "smoothTime": 0.15,
         "lookAtTarget": False, "noiseAmplitude": 0.12, "noiseFrequency": 7, "amplitudeGain": 0, **camera_framing()},
    ], children=[
        night.stars(),
        # Draws the see-through character over the scene; it sees nothing until scenery hides it.
        obj("Player Camera", components=[
            {"type": "Camera", "fieldOfView": 45, "nearClip": 0.5, "farClip": 250, "clearFlags": "depthOnly",
             "depth": 1, "cullingMask": 0}]),
    ])


def bootstrap():
    return obj("Bootstrap", components=[{"type": "Bootstrap", "config": "asset:config/game_config.json"}], children=[
        obj("Camera Installer", components=[{"type": "CameraInstaller", "scaleFOV": True, "cameras": ["/Main Camera"],
                                             "targetResolution": [1920, 1080], "maxFieldOfView": PORTRAIT_MAX_FOV}]),
        obj("Injections", components=[{"type": "InjectionsInstaller", "additionalInjections": [
            "asset:config/starter_data.json", "asset:config/upgrade_data.json", "asset:config/conversion_data.json"]}]),
        obj("Player Data", components=[{"type": "PlayerDataInstaller"}]),
        obj("Game States", components=[{"type": "GameStateInstaller", "useArray": False, "firstGameState": "Game"}]),
    ])


def states():
    loading = {"type": "LoadingSystem", "starterData": "asset:config/starter_data.json", "playerTag": "Player",
               "playerBackpackTag": "PlayerBackpack", "sunLightTag": "SunLight", "moonLightTag": "MoonLight",
               "starsParticleTag": "StarsParticle", "weaponTag": "PlayerWeapon",
               "joystick": "/UI/Joystick Canvas/Joystick", "buildingTag": "Building"}
    return obj("States", children=[
        obj("Loading", components=[{"type": "GameStateComponent", "id": "Loading"}]),
        obj("Game", components=[{"type": "GameStateComponent", "id": "Game"}], children=[
            obj("LoadingSystem", components=[loading]),
            obj("LevelLoadingSystem", components=[{"type": "LevelLoadingSystem"}]),
            {"instance": "systems/PlayerSystems"},
            {"instance": "systems/PauseSystems"},
            {"instance": "systems/ResourceSystems", "overrides": {
                # Where trees and rocks grow back is the level's to say.
                "ReusableResourceSystem:ReusableResourceSystem": {
                    "wood": "template:TreePine", "stone": "template:Rock",
                    "woodSpawnPoints": [f"/Level/Regrow Spots/Wood Spot {i}" for i in range(len(REGROW_WOOD))],
                    "stoneSpawnPoints": [f"/Level/Regrow Spots/Stone Spot {i}" for i in range(len(REGROW_STONE))]}}},
            {"instance": "systems/EconomySystems"},
            {"instance": "systems/NightSystems", "overrides": night.SYSTEM_OVERRIDES},
            {"instance": "systems/BuildingSystems"},
            progression_instance(),
            visibility_instance(),
        ]),
        obj("Settings", components=[{"type": "GameStateComponent", "id": "Settings"}], children=[
            {"instance": "systems/SettingsSystems"},
        ]),
        obj("Finish", components=[{"type": "GameStateComponent", "id": "Finish"}], children=[
            {"instance": "systems/FinishSystems"},
        ]),
    ])


def ui_root():
    return obj("UI", components=[{"type": "UIManager"}], children=[
        obj("Joystick Canvas", components=[{"type": "Canvas", "renderMode": "screenSpace", "referenceHeight": 1080,
                                            "sortOrder": 10}], children=[
            obj("Joystick", components=[
                {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 0.75], "pivot": [0.5, 0.5], "size": [0, 0]},
                {"type": "Joystick", "handleRange": 110, "deadZone": 0.08}]),
        ]),
    ])


def level(groups, fences, towers, zones, paths, exchanges):
    arrays = {
        "levelStonesEnemies": [f"/Level/Enemy Stones/{n['name']}" for n in groups["Enemy Stones"]],
        "levelWoodsEnemies": [f"/Level/Enemy Woods/{n['name']}" for n in groups["Enemy Woods"]],
        "levelStonesNeutral": [f"/Level/Stones/{n['name']}" for n in groups["Stones"]],
        "levelWoodsNeutral": [f"/Level/Woods/{n['name']}" for n in groups["Woods"]],
        "levelTowers": [f"/Level/Towers/{t['name']}" for t in towers],
        "levelFences": [f"/Level/Fences/{f['name']}" for f in fences],
        "levelZones": [f"/Level/Zones/{z['name']}" for z in zones],
    }
    upgrade = {"instance": "UpgradeZone", "name": "Forge",
               "transform": transform(UPGRADE_ZONE["pos"], [0, UPGRADE_ZONE["rot"], 0])}
    portal_place = {"instance": "Portal", "name": "Portal", "transform": transform(PORTAL["pos"], [0, PORTAL["rot"], 0])}
    arrows = [
        {"instance": "TutorArrow", "name": "Arrow 0",
         "transform": transform([START_TREES[0][0], 5.7, START_TREES[0][1]])},
        {"instance": "TutorArrow", "name": "Arrow 1", "transform": transform([TOWERS[0]["pos"][0], 5.4, TOWERS[0]["pos"][2]])},
        {"instance": "TutorArrow", "name": "Arrow 2", "transform": transform([FENCES[0]["pos"][0], 3.6, FENCES[0]["pos"][2] - 2.7])},
    ]
    regrow = [obj(f"Wood Spot {i}", position=[x, 0, z]) for i, (x, z) in enumerate(REGROW_WOOD)]
    regrow += [obj(f"Stone Spot {i}", position=[x, 0, z]) for i, (x, z) in enumerate(REGROW_STONE)]
    return obj("Level", components=[dict({"type": "LevelComponent"}, **arrays)], children=[
        obj("Enemy Stones", children=groups["Enemy Stones"]),
        obj("Enemy Woods", children=groups["Enemy Woods"]),
        obj("Stones", children=groups["Stones"]),
        obj("Woods", children=groups["Woods"]),
        obj("Towers", children=towers),
        obj("Fences", children=fences),
        obj("Zones", children=zones),
        obj("Camera Paths", children=paths),
        obj("Exchanges", children=exchanges),
        upgrade,
        portal_place,
        obj("Regrow Spots", children=regrow),
        obj("Tutorial Arrows", children=arrows),
    ])


def check_keys(old_scene, new_scene):
    """Saved games key on the level's arrays: what a released scene listed must stay in place."""
    def arrays(scene):
        for o in scene["objects"]:
            if o.get("name") == "Level":
                return o["components"][0]
        return {}
    old, new = arrays(old_scene), arrays(new_scene)
    for key, entries in old.items():
        if key != "type" and new.get(key, [])[:len(entries)] != entries:
            raise SystemExit(f"{key}: an entry of the last scene moved or went; saved games key on their order "
                             "(append new entries at the end)")


def check_hand_placed():
    spots = [("start tree", p) for p in START_TREES] + [("start rock", p) for p in START_ROCKS]
    spots += [("north tree", p) for p in NORTH_TREES] + [("north rock", p) for p in NORTH_ROCKS]
    spots += [("enemy tree", p) for p in ENEMY_TREES] + [("enemy rock", p) for p in ENEMY_ROCKS]
    spots += [("wood spot", p) for p in REGROW_WOOD] + [("stone spot", p) for p in REGROW_STONE]
    problems = []
    for i, (kind, (x, z)) in enumerate(spots):
        for (ax, az, r) in keep_out():
            if (x - ax) ** 2 + (z - az) ** 2 < r * r:
                problems.append(f"{kind} {(x, z)} stands in the keep-out ({ax:.1f}, {az:.1f}) r {r}")
        if max(abs(x), abs(z)) > ISLAND_HALF - 3:
            problems.append(f"{kind} {(x, z)} is too near the shore")
        for kind2, (x2, z2) in spots[i + 1:]:
            if (x - x2) ** 2 + (z - z2) ** 2 < 3.0 ** 2:
                problems.append(f"{kind} {(x, z)} and {kind2} {(x2, z2)} are closer than 3 m")
    if problems:
        raise SystemExit("\n".join(problems))


def write(path, data):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(data, indent=1) + "\n")


def main():
    check_hand_placed()
    write_rim_meshes()
    write_zone_meshes()
    for name, make in list(TEMPLATE_FILES.items()) + list(night.TEMPLATES.items()) + list(menus.TEMPLATES.items()):
        write(TEMPLATES / f"{name}.json", make())
    economy.dress_player(TEMPLATES / "Player.json")
    night.write_icons()
    groups, _, _, taken = build_nodes()
    fences, towers = build_fences(), build_towers()
    zones, paths = build_zones()
    exchanges = build_exchanges()
    scene = {"objects": [
        bootstrap(),
        ui_root(),
        states(),
        environment(),
        camera(),
        island(taken),
        level(groups, fences, towers, zones, paths, exchanges),
        {"instance": "Player", "transform": transform(PLAYER_START, [0, 0, 0])},
    ]}
    if SCENE.exists():
        check_keys(json.loads(SCENE.read_text()), scene)
    write(SCENE, scene)
    counts = {k: len(v) for k, v in groups.items()}
    print(f"wrote {SCENE.relative_to(ASSETS.parent)}: {counts}, {len(towers)} towers, {len(fences)} fences, "
          f"{len(zones)} zones")


if __name__ == "__main__":
    main()
