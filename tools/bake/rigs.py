"""Builds each story character's skeleton and definition from its drawn parts and its short description.

A character is a folder assets/story/characters/<name>/ with `parts.svg` (one symbol a part) and `character.json`
(where the parts sit, and how the character walks and feels). This writes, under OUT/generated/, the skeleton
`<name>.skeleton.json` and the definition `<name>.config.json`, which the game reads as if they stood in assets/.
Rigs face right. Lengths are pixels of the drawing, 100 to a world unit, with y up.
"""

import json
import math
from pathlib import Path

import cache

FOLDER = "story/characters"
LOOKS = {"right": (1, 0), "up": (0, 1), "left": (-1, 0), "down": (0, -1)}
# The walk templates: their direction, and whether they mirror the rig (which faces right).
WALKS = {"right": (1, 0, False), "left": (-1, 0, True), "up": (0, 1, False), "down": (0, -1, False)}


def strip_comments(text):
    """JSON with // and /* */ comments, as the game reads it."""
    out, i, in_string = [], 0, False
    while i < len(text):
        c = text[i]
        if in_string:
            out.append(c)
            if c == "\\":
                out.append(text[i + 1])
                i += 1
            elif c == '"':
                in_string = False
        elif c == '"':
            in_string = True
            out.append(c)
        elif text.startswith("//", i):
            while i < len(text) and text[i] != "\n":
                i += 1
            continue
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            out.append("\n" * text.count("\n", i, end))
            i = end + 2
            continue
        else:
            out.append(c)
        i += 1
    return "".join(out)


def read_description(path):
    try:
        return json.loads(strip_comments(path.read_text(encoding="utf-8")))
    except json.JSONDecodeError as error:
        raise cache.BakeError(f"{path}:{error.lineno}: {error.msg}")


def cycle(period, samples, function):
    return [[round(period * i / samples, 4), round(function(i / samples), 3)] for i in range(samples + 1)]


def stride_tracks(rig, period, lean, lift):
    """In place: the rail moves the character, the feet plant and swing so that they do not slide."""
    stride = rig["walk"]["speed"] * 100 * period / 2
    tracks = {}
    for foot, phase in (("foot_l", 0.0), ("foot_r", 0.5)):
        def x(u, phase=phase):
            u = (u + phase) % 1
            return stride / 2 - stride * (u / 0.5) if u < 0.5 else -stride / 2 + stride * ((u - 0.5) / 0.5)

        def y(u, phase=phase):
            u = (u + phase) % 1
            return 0 if u < 0.5 else lift * math.sin((u - 0.5) / 0.5 * math.pi)

        tracks[f"{foot}:x"] = cycle(period, 12, x)
        tracks[f"{foot}:y"] = cycle(period, 12, y)
    tracks["body:y"] = cycle(period, 12, lambda u: 5 * abs(math.sin(u * 2 * math.pi)))
    tracks["body:rotation"] = [[0, -lean], [period, -lean]]
    tracks["head:rotation"] = cycle(period, 8, lambda u: 2 * math.sin(u * 4 * math.pi))
    tracks["arm_l:rotation"] = cycle(period, 8, lambda u: 18 * math.sin(u * 2 * math.pi))
    tracks["arm_r:rotation"] = cycle(period, 8, lambda u: -18 * math.sin(u * 2 * math.pi))
    if has_forearms(rig):
        # The forearm bends further the way its arm swings, so that the swing reads as a limb, not a pendulum.
        tracks["forearm_l:rotation"] = cycle(period, 8, lambda u: 12 * max(0.0, math.sin(u * 2 * math.pi)))
        tracks["forearm_r:rotation"] = cycle(period, 8, lambda u: 12 * max(0.0, -math.sin(u * 2 * math.pi)))
    return tracks, [[period * 0.0 + 0.001, "step_left"], [period * 0.5, "step_right"]]


def has_forearms(rig):
    names = {bone["name"] for bone in rig["bones"]}
    return {"forearm_l", "forearm_r"} <= names


def ramp(tracks, length, towards_stride):
    """A start (or, reversed, a stop): from standing into the stride's first pose."""
    ramped = {}
    for track, values in tracks.items():
        first = values[0][1]
        if towards_stride:
            ramped[track] = [[0, 0], [length, first, "InOutSine"]]
        else:
            ramped[track] = [[0, first], [length, 0, "InOutSine"]]
    return ramped


def build(rig, name):
    folder = f"{FOLDER}/{name}"
    bones = []
    for bone in rig["bones"]:
        made = {"name": bone["name"]}
        for key in ("parent", "position", "rotation", "scale", "pivot", "offset", "order"):
            if key in bone:
                made[key] = bone[key]
        if "sprite" in bone:
            made["sprite"] = bone["sprite"]
        bones.append(made)
    names = {bone["name"] for bone in bones}
    for required in ("root", "body", "head", "eyes", "pupil_l", "pupil_r", "eyelid_top", "lid_top", "eyelid_низ",
                     "mouth", "foot_l", "foot_r", "arm_l", "arm_r", "brows"):
        if required not in names:
            raise cache.BakeError(f"{folder}/character.json: the rig needs a bone \"{required}\"")

    animations = {}
    face = rig["face"]
    period = rig["walk"]["period"]
    lift = rig["walk"].get("lift", 12)
    for direction, lean in (("right", 4), ("up", 7), ("down", 1)):
        tracks, events = stride_tracks(rig, period, lean, lift)
        animations[f"walk_{direction}"] = {"loop": True, "length": period, "tracks": tracks, "events": events}
        animations[f"walk_{direction}_start"] = {"length": 0.3, "tracks": ramp(tracks, 0.3, True),
                                                 "events": [[0.28, "step_left"]]}
        animations[f"walk_{direction}_stop"] = {"length": 0.35, "tracks": ramp(tracks, 0.35, False),
                                                "events": [[0.33, "step_right"]]}
    animations["stand"] = {"loop": True, "length": 2, "tracks": {"body:rotation": [[0, 0], [1, 0.8], [2, 0]]}}
    animations["stand_start"] = {"length": 0.3, "tracks": {"body:rotation": [[0, 2], [0.3, 0, "OutBack"]]}}
    # Raised arms stand out to the side, so that a hand never covers the face; with an elbow, the upper arm
    # stands out level, the forearm rises from there and the hand waves beside the head, clear of it.
    animations["wave"] = {"loop": True, "length": 1.2,
                          "tracks": {"arm_r:rotation": [[0, 125], [0.3, 100], [0.6, 125], [0.9, 100], [1.2, 125]],
                                     "head:rotation": [[0, 0], [0.6, -4], [1.2, 0]]}}
    animations["cheer"] = {"length": 0.8,
                           "tracks": {"body:y": [[0, 0], [0.25, 26, "OutQuad"], [0.5, 0, "InQuad"]],
                                      "arm_l:rotation": [[0, 0], [0.25, -125], [0.7, -125], [0.8, 0]],
                                      "arm_r:rotation": [[0, 0], [0.25, 125], [0.7, 125], [0.8, 0]]}}
    if has_forearms(rig):
        wave = animations["wave"]["tracks"]
        wave["arm_r:rotation"] = [[0, 78], [0.3, 68], [0.6, 78], [0.9, 68], [1.2, 78]]
        wave["forearm_r:rotation"] = [[0, 50], [0.3, 76], [0.6, 50], [0.9, 76], [1.2, 50]]
        # Elbows out and fists up beside the head: a cheer, not arms held straight out.
        cheer = animations["cheer"]["tracks"]
        cheer["arm_l:rotation"] = [[0, 0], [0.25, -80], [0.7, -80], [0.8, 0]]
        cheer["arm_r:rotation"] = [[0, 0], [0.25, 80], [0.7, 80], [0.8, 0]]
        # The elbow bends before the arm rises and stays bent until it is down, so no moment of it holds the arms
        # straight out.
        cheer["forearm_l:rotation"] = [[0, 0], [0.12, -62], [0.76, -62], [0.8, 0]]
        cheer["forearm_r:rotation"] = [[0, 0], [0.12, 62], [0.76, 62], [0.8, 0]]
    breath = rig.get("breath", 3.2)
    animations["breath"] = {"loop": True, "length": breath,
                            "tracks": {"body:scaleY": [[0, 1], [breath * 0.45, 1.025, "InOutSine"],
                                                       [breath, 1, "InOutSine"]],
                                       "head:y": [[0, 0], [breath * 0.45, 2.5, "InOutSine"], [breath, 0, "InOutSine"]]},
                            "events": [[breath * 0.5, "exhale", 0.8]]}
    animations["breath_deep"] = {"loop": True, "length": breath * 0.7,
                                 "tracks": {"body:scaleY": [[0, 1], [breath * 0.3, 1.05, "InOutSine"],
                                                            [breath * 0.7, 1, "InOutSine"]]},
                                 "events": [[breath * 0.35, "exhale", 1.2]]}
    animations["speech"] = {"loop": True, "length": 0.48,
                            "tracks": {"mouth:scaleY": [[0, 0.6], [0.12, 1.25], [0.24, 0.75], [0.36, 1.15], [0.48, 0.6]],
                                       "head:rotation": [[0, 0], [0.24, 1.5], [0.48, 0]]}}
    # The lid hangs from the eye's top edge; a blink draws it down over the whole eye.
    shut = face["blink"]
    animations["blink"] = {"length": 0.18,
                           "tracks": {"lid_top:scaleY": [[0, 1], [0.06, shut], [0.12, shut], [0.18, 1]]}}
    reach = face.get("look", 5)
    for look, (x, y) in LOOKS.items():
        animations[f"look_{look}"] = {"loop": True, "length": 1,
                                      "tracks": {f"{pupil}:{axis}": value
                                                 for pupil in ("pupil_l", "pupil_r")
                                                 for axis, value in (("x", x * reach), ("y", y * reach))}}
    animations["look_center"] = {"loop": True, "length": 1,
                                 "tracks": {f"{pupil}:{axis}": 0 for pupil in ("pupil_l", "pupil_r") for axis in "xy"}}
    emotions = rig["emotions"]
    for emotion, look in emotions.items():
        tracks = {"mouth:sprite": look["mouth"], "brows:y": look.get("brows", 0), "brows:rotation": look.get("tilt", 0)}
        if "head" in look:
            # Over the stride's nod, so only the emotions that tilt the head key it.
            tracks["head:rotation"] = look["head"]
        animations[f"emotion_{emotion}"] = {"loop": True, "length": 1, "tracks": tracks}
        animations[f"emotion_{emotion}_start"] = {
            "length": 0.3, "tracks": {**tracks, "body:y": [[0, 0], [0.15, 8, "OutQuad"], [0.3, 0, "InQuad"]]}}

    skins = {skin: {bone: value for bone, value in parts.items()} for skin, parts in rig["skins"].items()}
    skeleton = {"folder": f"{folder}/parts", "mix": 0.12, "bones": bones, "skins": skins, "animations": animations}

    def template(direction):
        x, y, flip = WALKS[direction]
        animation = "right" if direction == "left" else direction
        speed = rig["walk"]["speed"] * (0.8 if y else 1)
        return {"m_direction": [x, y], "m_velocity": speed,
                "m_startAnimation": f"walk_{animation}_start", "m_strideAnimation": f"walk_{animation}",
                "m_stopAnimation": f"walk_{animation}_stop",
                "m_startMotionCurve": [[0, 0], [1, 1, "InQuad"]], "m_endMotionCurve": [[0, 0], [1, 1, "OutQuad"]],
                "m_startRootMotion": speed * 0.15, "m_endRootMotion": speed * 0.18, "m_flipX": flip}

    gaits = [{"m_name": gait, "m_templates": [template(d) for d in WALKS]} for gait in rig["walk"]["gaits"]]
    definition = {
        "$type": "CharacterDataAsset",
        "m_data": {
            "m_skeletonDataAsset": f"{folder}/{name}",
            "m_rootBone": "root",
            "m_head": {"m_bone": "head", "m_offset": rig["head"]["offset"], "m_radius": rig["head"]["radius"]},
            "m_eyes": {"m_bone": "eyes", "m_blink": "blink", "m_centerAnimation": "look_center",
                       "m_looks": [{"m_animation": f"look_{look}", "m_direction": list(d)} for look, d in LOOKS.items()],
                       "m_eyelids": [{"m_bone": "eyelid_top", "m_elevationMagnitude": face["upper"]},
                                     {"m_bone": "eyelid_низ", "m_elevationMagnitude": face["lower"]}]},
            "m_mouth": {"m_bone": "mouth"},
            "m_speech": {"m_animation": "speech"},
            "m_feet": [{"m_bone": "foot_l", "m_stepEvent": "step_left", "m_footprint": "story/characters/footprint"},
                       {"m_bone": "foot_r", "m_stepEvent": "step_right", "m_footprint": "story/characters/footprint"}],
            "m_poses": [{"m_name": "stand", "m_start": "stand_start", "m_loop": "stand"},
                        {"m_name": "wave", "m_start": "", "m_loop": "wave"},
                        {"m_name": "cheer", "m_start": "cheer", "m_loop": "stand"}],
            "m_breaths": [{"m_name": "calm", "m_animation": "breath"}, {"m_name": "deep", "m_animation": "breath_deep"}],
            "m_gaits": gaits,
            "m_emotions": [{"m_name": emotion, "m_animation": f"emotion_{emotion}", "m_start": "StartAnimation",
                            "m_startAnimation": f"emotion_{emotion}_start"} for emotion in emotions],
            "m_exhaleEvent": "exhale"},
        "m_previewData": {"m_previewSkins": [next(iter(rig["skins"]))], "m_defaultBreath": "calm"}}
    return skeleton, definition


def bake(assets, out):
    generated = out / "generated"
    for description in sorted((assets / FOLDER).glob("*/character.json")):
        name = description.parent.name
        skeleton, definition = build(read_description(description), name)
        target = generated / FOLDER / name
        target.mkdir(parents=True, exist_ok=True)
        cache.write_if_changed(target / f"{name}.skeleton.json",
                               json.dumps(skeleton, ensure_ascii=False, indent=1).encode())
        cache.write_if_changed(target / f"{name}.config.json",
                               json.dumps(definition, ensure_ascii=False, indent=1).encode())
