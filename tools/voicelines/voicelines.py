#!/usr/bin/env python3
"""Lists the narration lines of the scene files, for the build to speak them.

A narration line is a text the character types into the bubble: each text label that a
GameController's `text` list names, and the first line an S2_PaperCircuit starts with
(`MyAutoType`). A line's clip is named by a hash of its exact text (FNV-1a, 64 bits, of its UTF-8
bytes, as 16 lowercase hex digits), the same name the game asks for, so a changed line gets a new
clip.

  voicelines.py BUILD_LIST TEXT_DIR [--lang CODE TABLE_DIR]

reads the scenes of BUILD_LIST (assets/scenes/build.json), writes each line's text, ready to be
spoken, to TEXT_DIR/<hash>.txt (rewritten only when it differs), and prints one hash a line,
sorted, without repeats. Errors name the file and the place in it and exit with status 1.

With --lang, the lines are those of that language: each English line becomes the text of every
entry of TABLE_DIR/<CODE>.json translated from it (the entries keep their English under "en").
A line with no translation yet is left out: the game speaks nothing for a line it shows in English
while the rest of the scene is in another language, and the scene check names the missing key.
"""

import json
import os
import sys


class SceneError(Exception):
    pass


def clip_hash(text):
    h = 0xCBF29CE484222325
    for byte in text.encode("utf-8"):
        h ^= byte
        h = (h * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return "%016x" % h


def spoken(text):
    """The text as the synthesiser gets it: one line of plain words."""
    return " ".join(text.split())


def walk_objects(objects, where):
    """Yields (object, place) for every object of a list, children included."""
    if not isinstance(objects, list):
        raise SceneError("%s: expected a list of objects" % where)
    for i, obj in enumerate(objects):
        place = "%s[%d]" % (where, i)
        if not isinstance(obj, dict):
            raise SceneError("%s: expected an object" % place)
        yield obj, place
        if "children" in obj:
            yield from walk_objects(obj["children"], place + ".children")


def find_child(obj, key):
    for child in obj.get("children", []) if isinstance(obj.get("children"), list) else []:
        if isinstance(child, dict) and (child.get("id") == key or child.get("name") == key):
            return child
    return None


def resolve(ids, ref):
    """An object by id, or by a path "id/child/child" through ids or names."""
    head, *rest = ref.split("/")
    obj = ids.get(head)
    for key in rest:
        if obj is None:
            break
        obj = find_child(obj, key)
    return obj


def label_text(obj):
    text = obj.get("text") if obj else None
    if isinstance(text, dict) and isinstance(text.get("text"), str):
        return text["text"]
    return None


def scene_lines(path):
    """The narration lines of one scene file, as (text, place) pairs."""
    try:
        with open(path, encoding="utf-8") as f:
            scene = json.load(f)
    except OSError as e:
        raise SceneError("%s: cannot be read: %s" % (path, e.strerror))
    except (json.JSONDecodeError, UnicodeDecodeError) as e:
        raise SceneError("%s: not valid JSON: %s" % (path, e))
    if not isinstance(scene, dict):
        raise SceneError("%s: expected an object at the top" % path)
    everything = list(walk_objects(scene.get("objects", []), "objects"))
    ids = {obj["id"]: obj for obj, _ in everything if isinstance(obj.get("id"), str)}
    lines = []
    for obj, place in everything:
        scripts = obj.get("scripts", [])
        if not isinstance(scripts, list):
            continue
        for k, script in enumerate(scripts):
            if not isinstance(script, dict):
                continue
            fields = script.get("fields", {})
            at = "%s: %s.scripts[%d].fields" % (path, place, k)
            if script.get("type") == "GameController" and "text" in fields:
                refs = fields["text"]
                if not isinstance(refs, list):
                    raise SceneError("%s.text: expected a list of text labels" % at)
                for j, ref in enumerate(refs):
                    text = label_text(resolve(ids, ref)) if isinstance(ref, str) else None
                    if text is None:
                        raise SceneError("%s.text[%d]: %r is no text label of this scene" % (at, j, ref))
                    lines.append((text, "%s.text[%d]" % (at, j)))
            elif script.get("type") == "S2_PaperCircuit" and "MyAutoType" in fields:
                text = fields["MyAutoType"]
                if not isinstance(text, str):
                    raise SceneError("%s.MyAutoType: expected a text" % at)
                if text:
                    lines.append((text, at + ".MyAutoType"))
    return lines


def build_list_scenes(build_list):
    """The scene files of a build list in order: its "scenes", then the scene of each row of the
    experiment table that its "experiments" names. Raises SceneError naming the file and place."""
    def load(path, what):
        try:
            with open(path, encoding="utf-8") as f:
                return json.load(f)
        except (OSError, ValueError) as e:
            raise SceneError("%s: cannot be read as %s: %s" % (path, what, e))

    build = load(build_list, "a build list")
    scenes = build.get("scenes") if isinstance(build, dict) else None
    if not isinstance(scenes, list) or not all(isinstance(s, str) for s in scenes):
        raise SceneError("%s: scenes: expected a list of file names" % build_list)
    scenes = list(scenes)
    table_name = build.get("experiments")
    if table_name is None:
        return scenes
    if not isinstance(table_name, str):
        raise SceneError("%s: experiments: expected a file name" % build_list)
    table_path = os.path.join(os.path.dirname(build_list), table_name)
    table = load(table_path, "an experiment table")
    rows = table.get("experiments") if isinstance(table, dict) else None
    if not isinstance(rows, list):
        raise SceneError("%s: expected {\"experiments\": [rows]}" % table_path)
    for i, row in enumerate(rows):
        if not isinstance(row, dict) or not isinstance(row.get("scene"), str):
            raise SceneError("%s: experiments[%d].scene: expected a file name" % (table_path, i))
        scenes.append(row["scene"])
    return scenes


def build_lines(build_list):
    folder = os.path.dirname(build_list)
    lines = []
    for name in build_list_scenes(build_list):
        lines.extend(scene_lines(os.path.join(folder, name)))
    return lines


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def translated(lines, table_path):
    """The lines in another language, through a text table's English sources."""
    try:
        with open(table_path, encoding="utf-8") as f:
            table = json.load(f)
        entries = table["texts"]
        by_english = {}
        for key, entry in entries.items():
            by_english.setdefault(entry["en"], []).append(entry["text"])
    except (OSError, ValueError, KeyError, TypeError) as e:
        raise SceneError("%s: cannot be read as a text table: %s" % (table_path, e))
    out = []
    for text, place in lines:
        for t in sorted(set(by_english.get(text, []))):
            out.append((t, place))
    return out


def main(argv):
    if len(argv) == 6 and argv[3] == "--lang":
        lang, table_dir = argv[4], argv[5]
    elif len(argv) == 3:
        lang = None
    else:
        sys.stderr.write("usage: voicelines.py BUILD_LIST TEXT_DIR [--lang CODE TABLE_DIR]\n")
        return 2
    try:
        lines = build_lines(argv[1])
        if lang:
            lines = translated(lines, os.path.join(table_dir, lang + ".json"))
    except SceneError as e:
        sys.stderr.write("voicelines: %s\n" % e)
        return 1
    os.makedirs(argv[2], exist_ok=True)
    hashes = {}
    for text, place in lines:
        words = spoken(text)
        if not words:
            continue  # nothing to say; the game speaks nothing for it either
        h = clip_hash(text)
        hashes[h] = words
    for h, words in hashes.items():
        write_if_changed(os.path.join(argv[2], h + ".txt"), words + "\n")
    for h in sorted(hashes):
        print(h)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
