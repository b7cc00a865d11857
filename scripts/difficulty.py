#!/usr/bin/env python3
"""Plays the naive player on every level and prints how hard each level is.

    ./scripts/difficulty.py                 # the table: mean % of max score over seeds 1-3
    ./scripts/difficulty.py --scenes 1,2    # some scenes only
    ./scripts/difficulty.py --check         # also fail when a scene does not get harder level by level
    ./scripts/difficulty.py --straight-up   # only the straight-up player: fail when it earns a star

The naive player throws every item with a swipe of 300 pixels lasting
0.25 s, straight at the volume it belongs in as that volume is drawn on the
screen (allowing for nothing: no wind, no moving target, no lid). The
straight-up player throws every item 300 pixels straight up. Each game is
headless at 1280x720 with a fixed frame time on a fresh store. For each
level the table gives the naive player's score as a per cent of the level's
best possible score, the mean over the seeds, and the stars of its best game;
then whether the straight-up player earned a star anywhere.

--check exits with status 1 when, in a scene, a level's naive score is above
the one before it (beyond --slack points), when more than levels 1 and 2 of a
scene give three stars to the naive player, or when the straight-up player
earns a star.
"""
import argparse
import concurrent.futures
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from zw_game import default_exe, FIRST_ITEM, CAMERA_GLIDE  # noqa: E402

RESULT = re.compile(r"Result: scene (\d+), level (\d+): score (-?\d+), .*?(\d) of 3 stars.*stars at (\d+), (\d+), (\d+)")
NEXT = 1.3        # seconds between two throws: the next item rests 1 s after a release
GAME_OVER = 5.5


def play(exe, scene, level, seed, throw):
    """One game of a level: every item thrown with `throw` (a script line).
    Returns (score, stars, max score)."""
    work = tempfile.mkdtemp(prefix="zw-difficulty-")
    try:
        start = ["frames 3", "level %d" % level, "wait %g" % (FIRST_ITEM if level == 1 else CAMERA_GLIDE)]
        base = [exe, "--headless", "--data-dir", os.path.join(work, "data"), "--scene", str(scene), "--seed", str(seed),
                "--fixed-dt", "0.0166667", "--size", "1280x720", "--script", os.path.join(work, "s.txt")]

        def run(lines):
            with open(os.path.join(work, "s.txt"), "w") as f:
                f.write("\n".join(lines) + "\n")
            shutil.rmtree(os.path.join(work, "data"), ignore_errors=True)
            return subprocess.run(base, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, errors="replace")

        probe = run(start + ["dump %s/d.json" % work])
        if probe.returncode != 0:
            raise RuntimeError("%d-%d: the game stopped: %s" % (scene, level, probe.stdout.strip().splitlines()[-1:]))
        with open(os.path.join(work, "d.json")) as f:
            items = json.load(f).get("tossItems") or 0
        lines = list(start)
        for _ in range(items):
            lines += [throw.replace("%d", str(level)), "wait %g" % NEXT]
        lines += ["wait %g" % GAME_OVER, "print-result"]
        out = run(lines).stdout
        m = RESULT.search(out)
        if not m:
            raise RuntimeError("%d-%d: no result: %s" % (scene, level, out.strip().splitlines()[-2:]))
        return int(m.group(3)), int(m.group(4)), int(m.group(7))
    finally:
        shutil.rmtree(work, ignore_errors=True)


NAIVE = "swipe-at right 300 0.25"
STRAIGHT_UP = "swipe-from Level_%d/Toss/HitTarget 0 -300 0.25"


def main():
    p = argparse.ArgumentParser(description="How hard each level is for a naive player.")
    p.add_argument("--scenes", default="1,2,3,4", help="scenes to play (1,2,3,4)")
    p.add_argument("--seeds", default="1,2,3", help="seeds of the naive games (1,2,3)")
    p.add_argument("--check", action="store_true", help="fail unless every scene gets harder level by level")
    p.add_argument("--slack", type=float, default=3.0, help="with --check: points a level may exceed the one before (3)")
    p.add_argument("--straight-up", action="store_true", help="only the straight-up player: fail when it earns a star")
    p.add_argument("--jobs", type=int, default=4, help="games played at once (4)")
    p.add_argument("--exe", default=os.environ.get("ZW_BINARY") or default_exe())
    a = p.parse_args()
    if not a.exe or not os.access(a.exe, os.X_OK):
        p.error("no executable (build the game, or give --exe)")
    try:
        scenes = [int(x) for x in a.scenes.split(",") if x]
        seeds = [int(x) for x in a.seeds.split(",") if x]
    except ValueError:
        p.error("--scenes and --seeds take numbers separated by commas")
    if not scenes or any(s not in range(1, 5) for s in scenes) or not seeds:
        p.error("--scenes are 1 to 4, and at least one seed is needed")

    games = [] if a.straight_up else [(s, l, seed, NAIVE) for s in scenes for l in range(1, 10) for seed in seeds]
    games += [(s, l, 1, STRAIGHT_UP) for s in scenes for l in range(1, 10)]
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, a.jobs)) as pool:
        results = dict(zip(games, pool.map(lambda g: play(a.exe, *g), games)))

    up = [(s, l) for s in scenes for l in range(1, 10) if results[(s, l, 1, STRAIGHT_UP)][1] > 0]
    if a.straight_up:
        print("straight-up swipes earn a star on: %s" % (", ".join("%d-%d" % x for x in up) or "no level"))
        return 1 if up else 0

    print("naive straight aim (300 px, 0.25 s, at the right volume as drawn), mean %% of max score over seeds %s:" %
          ",".join(str(s) for s in seeds))
    faults = []
    for s in scenes:
        means, stars = [], []
        for l in range(1, 10):
            runs = [results[(s, l, seed, NAIVE)] for seed in seeds]
            means.append(sum(100.0 * score / mx for score, _, mx in runs) / len(runs))
            stars.append(max(st for _, st, _ in runs))
        print("scene %d: %s" % (s, " ".join("%4.0f" % m for m in means)))
        print("  stars %s" % " ".join("%4d" % st for st in stars))
        for l in range(2, 10):
            if means[l - 1] > means[l - 2] + a.slack:
                faults.append("scene %d: level %d (%.0f%%) is easier than level %d (%.0f%%)" % (
                    s, l, means[l - 1], l - 1, means[l - 2]))
        for l in range(3, 10):
            if stars[l - 1] >= 3:
                faults.append("scene %d: level %d gives three stars to the naive player" % (s, l))
    print("straight-up swipes earn a star on: %s" % (", ".join("%d-%d" % x for x in up) or "no level"))
    faults += ["%d-%d gives a star to straight-up swipes" % x for x in up]
    if a.check and faults:
        print("\n".join(["", "the climb is broken:"] + faults))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
