# The browser build's package split (tools/scenepack/scenepack.py) on small scene folders.
import json
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools", "scenepack"))
import scenepack  # noqa: E402


def art(name):
    return "generated/art/%s.png" % name


def put(path, body):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(body)


class Fixture(unittest.TestCase):
    """A scene folder, presets and a generated folder with the named pictures and clips."""

    def setUp(self):
        self.dir = tempfile.mkdtemp()
        self.scenes = os.path.join(self.dir, "scenes")
        self.particles = os.path.join(self.dir, "particles")
        self.generated = os.path.join(self.dir, "generated")
        for d in (self.scenes, self.particles, os.path.join(self.generated, "art"), os.path.join(self.generated, "audio")):
            os.makedirs(d)

    def tearDown(self):
        shutil.rmtree(self.dir)

    def write(self, path, doc):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            json.dump(doc, f)

    def pictures(self, *names):
        for n in names:
            put(os.path.join(self.generated, "art", n + ".png"), b"png")

    def clip(self, name, ext):
        put(os.path.join(self.generated, "audio", name + ext), b"snd")

    def scene(self, name, *images, extra=None):
        objects = [{"id": "o%d" % i, "sprite": {"image": im}} for i, im in enumerate(images)]
        objects += extra or []
        self.write(os.path.join(self.scenes, name), {"scene": name, "objects": objects})

    def build(self, *names):
        self.write(os.path.join(self.scenes, "build.json"), {"scenes": list(names)})

    def plan(self, first=1):
        return scenepack.plan(self.scenes, self.particles, self.generated, first)


class PlanTest(Fixture):
    def test_split_into_first_shared_and_own_packages(self):
        self.pictures("menu/bg", "common/room", "a/only", "b/only", "ads/card", "items/tray")
        self.scene("00-menu.json", "menu/bg", "items/tray")
        self.scene("01-a.json", "common/room", "a/only", "items/tray")
        self.scene("02-b.json", "common/room", "b/only")
        self.build("00-menu.json", "01-a.json", "02-b.json")
        p = self.plan()
        # ads/card: named by no scene (the program draws it itself), so it comes with the first scenes;
        # items/tray: the menu needs it, so it is not fetched again with an experiment.
        self.assertEqual(p["first"], [art("ads/card"), art("items/tray"), art("menu/bg")])
        self.assertEqual(p["packages"], {
            "01-a": [art("a/only")], "02-b": [art("b/only")], "shared": [art("common/room")]})
        self.assertEqual(p["scenes"], {1: ["shared", "01-a"], 2: ["shared", "02-b"]})

    def test_an_experiment_that_shares_nothing_needs_only_its_own_package(self):
        self.pictures("a/only", "b/only")
        self.scene("00-menu.json")
        self.scene("01-a.json", "a/only")
        self.scene("02-b.json", "b/only")
        self.build("00-menu.json", "01-a.json", "02-b.json")
        p = self.plan()
        self.assertEqual(p["scenes"], {1: ["01-a"], 2: ["02-b"]})
        self.assertNotIn("shared", p["packages"])

    def test_experiment_scenes_come_from_the_table_and_a_repeat_names_its_rows_pictures(self):
        self.pictures("menu/bg", "a/pic", "b/pic")
        self.scene("00-menu.json", "menu/bg")
        self.scene("01-a.json", extra=[{"forEachExperiment": {"id": "{page}", "sprite": {"image": "{picture}"}}}])
        self.scene("02-b.json")
        self.write(os.path.join(self.scenes, "build.json"), {"scenes": ["00-menu.json"], "experiments": "rows.json"})
        self.write(os.path.join(self.scenes, "rows.json"), {"experiments": [
            {"scene": "01-a.json", "page": "p-a", "picture": "a/pic"},
            {"scene": "02-b.json", "page": "p-b", "picture": "b/pic"}]})
        p = self.plan()
        self.assertEqual(p["first"], [art("menu/bg")])
        self.assertEqual(p["packages"], {"01-a": [art("a/pic"), art("b/pic")], "02-b": []})
        self.assertEqual(p["scenes"], {1: ["01-a"], 2: ["02-b"]})

    def test_follows_prefabs_presets_and_script_fields(self):
        self.pictures("hand", "deep", "particles/star", "field/pic", "unused/text")
        self.clip("fx/00", ".wav")
        self.clip("fx/01", ".wav")
        self.clip("fx/01", ".ogg")
        self.write(os.path.join(self.scenes, "prefabs", "outer.json"), {
            "prefab": "outer", "root": {"id": "r", "sprite": {"image": "hand"},
                                        "children": [{"id": "in", "prefab": "prefabs/inner.json"}]}})
        self.write(os.path.join(self.scenes, "prefabs", "inner.json"), {
            "prefab": "inner", "root": {"id": "i", "sprite": {"image": "deep"}, "particles": {"preset": "stars"}}})
        self.write(os.path.join(self.particles, "stars.json"), {"images": ["particles/star"]})
        self.scene("00-menu.json")
        self.scene("01-a.json", extra=[
            {"id": "p", "prefab": "prefabs/outer.json"},
            {"id": "s", "scripts": [{"type": "T", "fields": {"look": "field/pic", "clips": ["fx/00", "fx/01"]}}]},
            # A text that is no asset's name names nothing.
            {"id": "t", "text": {"text": "hello"}}])
        self.build("00-menu.json", "01-a.json")
        p = self.plan()
        self.assertEqual(p["packages"]["01-a"], [
            art("deep"), art("field/pic"), art("hand"), art("particles/star"),
            # The compressed clip where a build made both.
            "generated/audio/fx/00.wav", "generated/audio/fx/01.ogg"])
        self.assertEqual(p["first"], [art("unused/text")])

    def test_a_narration_line_brings_its_spoken_clip(self):
        # A line's clip is named by the hash of its text: the menu's line stays with the first
        # scenes, an experiment's line goes with that experiment, a line two experiments say is shared.
        for text in ("Hello!", "Drag the stick.", "Well done!"):
            self.clip("voice/" + scenepack.clip_hash(text), ".ogg")
        said = lambda *lines: [{"id": "n", "scripts": [{"type": "MyAutoType", "fields": {"text": list(lines)}}]}]
        self.scene("00-menu.json", extra=said("Hello!"))
        self.scene("01-a.json", extra=said("Drag the stick.", "Well done!"))
        self.scene("02-b.json", extra=said("Well done!"))
        self.build("00-menu.json", "01-a.json", "02-b.json")
        p = self.plan()
        voice = lambda text: "generated/audio/voice/%s.ogg" % scenepack.clip_hash(text)
        self.assertEqual(p["first"], [voice("Hello!")])
        self.assertEqual(p["packages"], {"01-a": [voice("Drag the stick.")], "02-b": [], "shared": [voice("Well done!")]})

    def test_each_languages_spoken_clips_stay_out_of_the_packages(self):
        # The translated lines' clips and a language's task words stay out of the downloads.
        texts = os.path.join(self.dir, "text")
        os.makedirs(texts)
        self.write(os.path.join(texts, "en.json"), {"language": "en", "name": "English", "texts": {"00-menu/a": "Hello!"}})
        self.write(os.path.join(texts, "de.json"), {"language": "de", "name": "Deutsch", "texts": {
            "00-menu/a": {"text": "Hallo!", "en": "Hello!"}, "00-menu/b": {"text": "OK", "en": "OK"}}})
        for text in ("Hello!", "Hallo!", "OK"):
            self.clip("voice/" + scenepack.clip_hash(text), ".ogg")
        self.clip("task/00", ".ogg")
        self.clip("task/de/00", ".ogg")
        self.scene("00-menu.json", extra=[{"id": "n", "scripts": [{"type": "X", "fields": {"t": ["Hello!", "OK"]}}]}])
        self.build("00-menu.json")
        p = self.plan()
        voice = lambda text: "generated/audio/voice/%s.ogg" % scenepack.clip_hash(text)
        self.assertEqual(p["first"], sorted([voice("Hello!"), voice("OK"), "generated/audio/task/00.ogg"]))
        self.assertEqual(p["languages"], {"de": sorted([voice("Hallo!"), "generated/audio/task/de/00.ogg"])})
        self.assertEqual(p["packages"], {})

    def test_faults_name_the_file_and_place(self):
        cases = [
            ("prefab", {"id": "p", "prefab": "prefabs/gone.json"}, r"01-a\.json: objects\[0\]\.prefab: prefab \"prefabs/gone\.json\" does not exist"),
            ("preset", {"id": "p", "particles": {"preset": "gone"}}, r"01-a\.json: objects\[0\]\.particles\.preset: particle preset \"gone\""),
        ]
        for what, obj, message in cases:
            with self.subTest(what):
                self.scene("00-menu.json")
                self.scene("01-a.json", extra=[obj])
                self.build("00-menu.json", "01-a.json")
                with self.assertRaisesRegex(scenepack.PlanError, message):
                    self.plan()

    def test_broken_json_names_the_file_and_line(self):
        self.scene("00-menu.json")
        with open(os.path.join(self.scenes, "01-a.json"), "w") as f:
            f.write('{"objects": [\n  {"id": }\n]}')
        self.build("00-menu.json", "01-a.json")
        with self.assertRaisesRegex(scenepack.PlanError, r"01-a\.json: line 2 column"):
            self.plan()

    def test_a_prefab_included_twice_and_by_itself_is_read_once(self):
        self.pictures("hand")
        self.write(os.path.join(self.scenes, "prefabs", "loop.json"), {
            "prefab": "loop", "root": {"id": "r", "sprite": {"image": "hand"}, "children": [{"id": "again", "prefab": "prefabs/loop.json"}]}})
        self.scene("00-menu.json")
        self.scene("01-a.json", extra=[{"id": "a", "prefab": "prefabs/loop.json"}, {"id": "b", "prefab": "prefabs/loop.json"}])
        self.build("00-menu.json", "01-a.json")
        self.assertEqual(self.plan()["packages"]["01-a"], [art("hand")])


class PackTest(Fixture):
    def test_pack_and_unpack_keep_every_file(self):
        root = os.path.join(self.dir, "root")
        files = {"generated/art/a.png": b"\x89PNG\x00\x01", "generated/audio/fx/00.wav": b"RIFF" * 100, "empty.bin": b""}
        for p, body in files.items():
            put(os.path.join(root, p), body)
        out = os.path.join(self.dir, "site", "pkg", "a.data")
        scenepack.pack(root, list(files), out)
        with open(out, "rb") as f:
            data = f.read()
        self.assertEqual(scenepack.unpack(data), list(files.items()))
        with self.assertRaisesRegex(scenepack.PlanError, "package ends inside"):
            scenepack.unpack(data[:-1])

    def test_a_missing_file_is_named(self):
        with self.assertRaisesRegex(scenepack.PlanError, r"cannot read .*gone\.png"):
            scenepack.pack(self.dir, ["gone.png"], os.path.join(self.dir, "x.data"))


if __name__ == "__main__":
    unittest.main()
