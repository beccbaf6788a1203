#!/usr/bin/env python3
# The browser build's packages, derived from the scene files: which pictures and sounds each scene
# names, and how they are split so the first download holds only what the first scenes need.
#
#   scenepack.py plan --scenes DIR --particles DIR --generated DIR [--first N] [--json FILE] [--cmake FILE]
#   scenepack.py pack --root DIR --out FILE PATH...
#
# A scene names an asset by a string anywhere in its file, in the prefabs it includes or in the
# particle presets it uses: a string that is a picture's name (art/<name>.png under the generated
# folder) is a picture, one that is a clip's name (audio/<name>.<ext>) is a sound. So a picture
# set by a script field counts as well as a sprite's, and nothing is listed by hand. A narration
# line names its spoken clip by the hash of its text (audio/voice/<hash>), so a string whose hash
# is a clip's name names that clip.
#
# The split: the first package holds every asset of the first scenes (loading, menu, selection)
# and every asset no scene names (the program's own, such as the house ad's card); an asset that
# only one experiment names goes into that experiment's package; one that several experiments
# share goes into the package "shared", fetched along with any of them. The spoken clips of each
# language but English (its narration lines, found through the text tables beside the scene
# folder, text/<code>.json, and its task words, audio/task/<code>/) stay out of every package:
# the plan lists them under "languages", for a package of their own once the program fetches one
# for the chosen language; until then the browser's own voice reads those languages.
import argparse
import json
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "voicelines"))
from voicelines import SceneError, build_list_scenes, clip_hash  # noqa: E402

SHARED = "shared"
MAGIC = b"TLPK"
CLIP_EXTENSIONS = (".ogg", ".wav")


class PlanError(Exception):
    pass


def _load_json(path, where):
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f)
    except OSError as e:
        raise PlanError("%s: cannot read %s (%s)" % (where, path, e.strerror))
    except json.JSONDecodeError as e:
        raise PlanError("%s: line %d column %d: %s" % (path, e.lineno, e.colno, e.msg))


def _strings(node, path):
    """Every string value in a JSON document, with the place it stands at."""
    if isinstance(node, str):
        yield node, path
    elif isinstance(node, list):
        for i, v in enumerate(node):
            yield from _strings(v, "%s[%d]" % (path, i))
    elif isinstance(node, dict):
        for k, v in node.items():
            yield from _strings(v, "%s.%s" % (path, k) if path else k)


class Assets:
    """The pictures and clips a build made, by name."""

    def __init__(self, generated):
        self.pictures = {}
        self.clips = {}
        art = os.path.join(generated, "art")
        audio = os.path.join(generated, "audio")
        if not os.path.isdir(art) or not os.path.isdir(audio):
            raise PlanError("%s: expected a generated folder with art/ and audio/" % generated)
        for root, _, files in os.walk(art):
            for f in files:
                if f.endswith(".png"):
                    rel = os.path.relpath(os.path.join(root, f), art).replace(os.sep, "/")
                    self.pictures[rel[:-4]] = "generated/art/" + rel
        for root, _, files in os.walk(audio):
            for f in sorted(files):
                stem, ext = os.path.splitext(f)
                if ext in CLIP_EXTENSIONS:
                    rel = os.path.relpath(os.path.join(root, stem), audio).replace(os.sep, "/")
                    # One file per clip: the compressed one where both exist.
                    if rel not in self.clips or ext == CLIP_EXTENSIONS[0]:
                        self.clips[rel] = "generated/audio/" + rel + ext


def _repeats(node):
    """Whether a JSON document holds an entry repeated for each experiment."""
    if isinstance(node, list):
        return any(_repeats(v) for v in node)
    if isinstance(node, dict):
        return "forEachExperiment" in node or any(_repeats(v) for v in node.values())
    return False


def scene_assets(scene_file, scene_dir, particle_dir, assets):
    """The files (package paths) a scene names, following its prefabs and particle presets; a scene
    that repeats an entry for each experiment names what the experiment table's rows name too."""
    found = set()
    seen = set()

    def visit(path, where):
        real = os.path.realpath(path)
        if real in seen:
            return
        seen.add(real)
        doc = _load_json(path, where)
        if _repeats(doc):
            build = _load_json(os.path.join(scene_dir, "build.json"), path)
            table = build.get("experiments") if isinstance(build, dict) else None
            if isinstance(table, str):
                visit(os.path.join(scene_dir, table), path)
        for s, place in _strings(doc, ""):
            here = "%s: %s" % (path, place or "root")
            if s in assets.pictures:
                found.add(assets.pictures[s])
            elif s in assets.clips:
                found.add(assets.clips[s])
            elif "voice/" + clip_hash(s) in assets.clips:
                found.add(assets.clips["voice/" + clip_hash(s)])
            elif place.endswith(".prefab") and s.endswith(".json"):
                prefab = os.path.join(scene_dir, s)
                if not os.path.isfile(prefab):
                    raise PlanError("%s: prefab \"%s\" does not exist (%s)" % (here, s, prefab))
                visit(prefab, here)
            elif place.endswith(".preset"):
                preset = os.path.join(particle_dir, s + ".json")
                if not os.path.isfile(preset):
                    raise PlanError("%s: particle preset \"%s\" does not exist (%s)" % (here, s, preset))
                visit(preset, here)

    visit(scene_file, scene_file)
    return found


def language_clips(scene_dir, assets):
    """{code: files} of the spoken clips of each language but English."""
    text_dir = os.path.join(os.path.dirname(os.path.abspath(scene_dir)), "text")
    found = {}
    if not os.path.isdir(text_dir):
        return found
    for name in sorted(os.listdir(text_dir)):
        if not name.endswith(".json") or name == "en.json":
            continue
        path = os.path.join(text_dir, name)
        table = _load_json(path, path)
        code = table.get("language") if isinstance(table, dict) else None
        texts = table.get("texts") if isinstance(table, dict) else None
        if not isinstance(code, str) or not isinstance(texts, dict):
            raise PlanError("%s: expected {\"language\": CODE, \"texts\": {...}}" % path)
        files = found.setdefault(code, set())
        for entry in texts.values():
            text = entry.get("text") if isinstance(entry, dict) else None
            if isinstance(text, str) and text != entry.get("en") and "voice/" + clip_hash(text) in assets.clips:
                files.add(assets.clips["voice/" + clip_hash(text)])
        for clip, file in assets.clips.items():
            if clip.startswith("task/%s/" % code):
                files.add(file)
    return found


def plan(scene_dir, particle_dir, generated, first_scenes=3):
    """Splits the assets into packages. Returns a dict:
    first: files of the first package; packages: {name: files}; scenes: {index: [package names]}."""
    assets = Assets(generated)
    try:
        names = build_list_scenes(os.path.join(scene_dir, "build.json"))
    except SceneError as e:
        raise PlanError(str(e))
    needs = [scene_assets(os.path.join(scene_dir, n), scene_dir, particle_dir, assets) for n in names]

    first = set().union(*needs[:first_scenes]) if needs else set()
    users = {}
    for i in range(first_scenes, len(names)):
        for f in needs[i] - first:
            users.setdefault(f, []).append(i)
    languages = language_clips(scene_dir, assets)
    spoken = set().union(*languages.values()) if languages else set()
    every = set(assets.pictures.values()) | set(assets.clips.values())
    first |= every - first - set(users) - spoken

    packages = {}
    scenes = {}
    for i in range(first_scenes, len(names)):
        own = sorted(f for f in needs[i] if users.get(f) == [i])
        name = os.path.splitext(names[i])[0]
        packages[name] = own
        scenes[i] = []
        if any(len(users.get(f, [])) > 1 for f in needs[i]):
            scenes[i].append(SHARED)
        scenes[i].append(name)
    shared = sorted(f for f, u in users.items() if len(u) > 1)
    if shared:
        packages[SHARED] = shared
    return {"first": sorted(first), "packages": packages, "scenes": scenes,
            "languages": {code: sorted(files - first) for code, files in sorted(languages.items())}}


def write_cmake(result, out):
    """CMake variables: TL_PKG_FIRST, TL_PKG_NAMES, TL_PKG_<name> (package paths)."""
    lines = ["# Written by tools/scenepack/scenepack.py: do not edit."]
    lines.append("set(TL_PKG_FIRST %s)" % " ".join(result["first"]))
    lines.append("set(TL_PKG_NAMES %s)" % " ".join(sorted(result["packages"])))
    for name, files in sorted(result["packages"].items()):
        lines.append("set(TL_PKG_%s %s)" % (name, " ".join(files)))
    text = "\n".join(lines) + "\n"
    # Left alone when unchanged, so a rerun does not make CMake configure again.
    if os.path.exists(out):
        with open(out, encoding="utf-8") as f:
            if f.read() == text:
                return
    with open(out, "w", encoding="utf-8") as f:
        f.write(text)


def pack(root, paths, out):
    """One package file: "TLPK", the index's length (u32, little-endian), the index (JSON: a list of
    [path, size]), then the files' bytes in the index's order."""
    index = []
    bodies = []
    for p in paths:
        full = os.path.join(root, p)
        try:
            with open(full, "rb") as f:
                body = f.read()
        except OSError as e:
            raise PlanError("pack: cannot read %s (%s)" % (full, e.strerror))
        index.append([p, len(body)])
        bodies.append(body)
    head = json.dumps(index, separators=(",", ":")).encode("utf-8")
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    tmp = out + ".tmp"
    with open(tmp, "wb") as f:
        f.write(MAGIC + struct.pack("<I", len(head)) + head)
        for b in bodies:
            f.write(b)
    os.replace(tmp, out)


def unpack(data):
    """The files of a package: a list of (path, bytes). Raises PlanError on a damaged one."""
    if len(data) < 8 or data[:4] != MAGIC:
        raise PlanError("not a package")
    (n,) = struct.unpack("<I", data[4:8])
    try:
        index = json.loads(data[8:8 + n].decode("utf-8"))
    except (UnicodeDecodeError, json.JSONDecodeError):
        raise PlanError("damaged package index")
    at = 8 + n
    files = []
    for path, size in index:
        if at + size > len(data):
            raise PlanError("package ends inside %s" % path)
        files.append((path, data[at:at + size]))
        at += size
    return files


def main(argv):
    parser = argparse.ArgumentParser(description="The browser build's packages, derived from the scene files.")
    sub = parser.add_subparsers(dest="command", required=True)
    p = sub.add_parser("plan", help="split the assets into packages")
    p.add_argument("--scenes", required=True, help="the scene folder (with build.json)")
    p.add_argument("--particles", required=True, help="the particle preset folder")
    p.add_argument("--generated", required=True, help="the generated folder (art/, audio/)")
    p.add_argument("--first", type=int, default=3, help="how many scenes the first package serves (default 3)")
    p.add_argument("--json", help="write the plan as JSON to this file (default: print it)")
    p.add_argument("--cmake", help="write the plan as CMake variables to this file")
    k = sub.add_parser("pack", help="write one package file")
    k.add_argument("--root", required=True, help="the folder the paths are relative to")
    k.add_argument("--out", required=True, help="the package file to write")
    k.add_argument("paths", nargs="*", help="package paths of the files")
    args = parser.parse_args(argv)
    try:
        if args.command == "plan":
            result = plan(args.scenes, args.particles, args.generated, args.first)
            text = json.dumps(result, indent=1, sort_keys=True) + "\n"
            if args.json:
                with open(args.json, "w", encoding="utf-8") as f:
                    f.write(text)
            elif not args.cmake:
                sys.stdout.write(text)
            if args.cmake:
                write_cmake(result, args.cmake)
        else:
            pack(args.root, args.paths, args.out)
    except PlanError as e:
        sys.stderr.write("scenepack: %s\n" % e)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
