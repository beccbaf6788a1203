#!/usr/bin/env python3
"""Every scene's figures from the program's own --stats, as one table.

For each scene, and for each build given (so two builds compare side by side in one run):
  headless  the kept walkthrough (scenes 3-12) or 20 s of play (0-2): texture MB at its peak,
            overdraw mean and worst, draw calls, update ms, peak live objects;
  windowed  under Xvfb with one-thread software GL (LP_NUM_THREADS=1) at 1350 x 900, 300 frames:
            frame ms mean and worst, render submission ms; and the RSS above the floor, the floor
            being the same window and GL context with no frame drawn (--frames 0);
  first     ms to the first frame shown, windowed, the median of three runs, and how much of it
            went before the window and its GL context were ready; beside it, run in turn with it,
            a bare window: tl_window_floor's bare SDL window and context, cleared and shown once.

usage: bench/scene_figures.py BUILD_DIR [BUILD_DIR ...]   (e.g. build/release)
Runs itself under xvfb-run when there is no display.
"""
import os
import re
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
PLAY = os.path.join(HERE, "..", "tests", "data", "play")
SIZE = "1350x900"
WINDOW_FRAMES = 300


def walkthroughs():
    """scene number -> (input script, frames), from each script's 'Replay:' line."""
    out = {}
    for name in sorted(os.listdir(PLAY)):
        if not name.endswith(".input"):
            continue
        path = os.path.join(PLAY, name)
        with open(path) as f:
            head = f.read(2000)
        m = re.search(r"--scene (\d+) .*--frames (\d+)", head)
        if m:
            out[int(m.group(1))] = (path, int(m.group(2)))
    return out


def parse(report):
    """'name  words and numbers' lines -> {name: [numbers]}."""
    figures = {}
    for line in report.splitlines():
        name, rest = line[:22].strip(), line[22:]
        figures[name] = [float(x) for x in re.findall(r"-?\d+(?:\.\d+)?", rest)]
    return figures


def run(game, args, env_extra=None):
    """Runs the game; returns (its --stats figures, its peak RSS in MB)."""
    env = dict(os.environ, ALSOFT_DRIVERS="null", SDL_AUDIODRIVER="dummy")
    env.update(env_extra or {})
    settings = "/tmp/tl-scene-figures-settings-%d.txt" % os.getpid()
    proc = subprocess.Popen([game, "--stats", "--settings", settings] + args, env=env,
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    out = proc.stdout.read()
    _, status, usage = os.wait4(proc.pid, 0)
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        sys.exit("%s %s: exit %d" % (game, " ".join(args), proc.returncode))
    return parse(out), usage.ru_maxrss / 1024.0


def floor_ms(build):
    """The bare window's first frame, or None when the build has no tl_window_floor."""
    floor = os.path.join(build, "bench", "tl_window_floor")
    if not os.access(floor, os.X_OK):
        return None
    env = dict(os.environ, SDL_VIDEODRIVER="x11")
    out = subprocess.run([floor, SIZE], env=env, stdout=subprocess.PIPE, text=True, check=True).stdout
    return parse(out)["first frame ms"][0]


def scene_figures(build, game, scene, walk):
    row = {}
    args = ["--headless", "--scene", str(scene)]
    if scene in walk:
        args += ["--input", walk[scene][0], "--frames", str(walk[scene][1])]
    else:
        args += ["--seconds", "20"]
    f, _ = run(game, args)
    row["texture MB"] = f["texture MB"][1]
    row["overdraw"] = "%.2f / %.2f" % tuple(f["overdraw"])
    row["draw calls"] = "%.0f / %.0f" % tuple(f["draw calls"])
    row["update ms"] = "%.3f / %.3f" % tuple(f["update ms"])
    row["live peak"] = int(f["live objects peak"][0])

    window = {"SDL_VIDEODRIVER": "x11", "LP_NUM_THREADS": "1"}
    f, rss = run(game, ["--scene", str(scene), "--frames", str(WINDOW_FRAMES), "--size", SIZE], window)
    _, floor = run(game, ["--scene", str(scene), "--frames", "0", "--size", SIZE], window)
    row["frame ms 1 thread"] = "%.1f / %.1f" % tuple(f["frame ms"])
    row["render ms"] = "%.2f / %.1f" % tuple(f["render ms"])
    row["RSS above floor MB"] = "%.1f" % (rss - floor)
    firsts, ready, floors = [], [], []
    for _ in range(3):
        f, _ = run(game, ["--scene", str(scene), "--frames", "2", "--size", SIZE], {"SDL_VIDEODRIVER": "x11"})
        firsts.append(f["first frame ms"][0])
        ready.append(f["host ready ms"][0])
        floor = floor_ms(build)
        if floor is not None:
            floors.append(floor)
    row["first frame ms"] = "%.0f" % statistics.median(firsts)
    row["of it window ms"] = "%.0f" % statistics.median(ready)
    row["bare window ms"] = "%.0f" % statistics.median(floors) if floors else "-"
    return row


def main():
    builds = [a for a in sys.argv[1:] if not a.startswith("-")]
    if not builds:
        sys.exit(__doc__)
    if not os.environ.get("DISPLAY"):
        os.execvp("xvfb-run", ["xvfb-run", "-a", "-s", "-screen 0 1400x1000x24", sys.executable] + sys.argv)
    games = [os.path.join(b, "tinkerlab") for b in builds]
    walk = walkthroughs()
    columns = ["texture MB", "overdraw", "draw calls", "update ms", "live peak", "frame ms 1 thread",
               "render ms", "RSS above floor MB", "first frame ms", "of it window ms", "bare window ms"]
    print("mean / worst where two figures are given\n")
    print("| scene | build | " + " | ".join(columns) + " |")
    print("|---" * (len(columns) + 2) + "|")
    for scene in range(13):
        for build, game in zip(builds, games):
            row = scene_figures(build, game, scene, walk)
            print("| %d | %s | " % (scene, build) + " | ".join(str(row[c]) for c in columns) + " |", flush=True)


if __name__ == "__main__":
    main()
