#!/usr/bin/env python3
"""Writes a level's reference game from the swipe that suits each kind of item.

    ./scripts/make-reference-game.py 1 1 three --aim RedBall=-20 --aim BlueCube=20
    ./scripts/make-reference-game.py 1 4 one --aim GreenBall=0:460 ... --right 5 --miss 0

Each item is thrown with the swipe given for its tag (or its name, where
kinds share a tag): ANGLE in degrees from
straight up (positive to the right, as the aim sweep prints them) and an
optional LENGTH in pixels (300). A one-star game throws the first --right
items so and the rest with the --miss swipe (an angle that scores in no
volume). The game is played up to each throw to see which item rests on the
pedestal, so the script holds only fixed numbers, and is written to
assets/scripts/levels/S-L-KIND.txt (or --out) and then checked as the tests
check it.
"""
import argparse
import json
import math
import os
import shlex
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from zw_game import ROOT, default_exe, FIRST_ITEM, CAMERA_GLIDE  # noqa: E402
NEXT_ITEM = 0.8    # seconds after a swipe until the next swipe (its release comes after the next item rests)
GAME_OVER = 5.2    # seconds after the last throw until the game is over (5 s and a margin)
SWIPE_SECONDS = 0.25


def swipe_spec(text):
    angle, _, length = text.partition(":")
    try:
        return float(angle), float(length) if length else 300.0
    except ValueError:
        raise argparse.ArgumentTypeError("expected ANGLE[:LENGTH], got '%s'" % text[:24])


def aim(text):
    tag, eq, spec = text.partition("=")
    if not eq or not tag:
        raise argparse.ArgumentTypeError("expected TAG=ANGLE[:LENGTH], got '%s'" % text[:24])
    return tag, swipe_spec(spec)


def swipe_line(level, angle, length):
    r = math.radians(angle)
    return "swipe-from Level_%d/Toss/HitTarget %.0f %.0f %g" % (level, length * math.sin(r), -length * math.cos(r),
                                                                 SWIPE_SECONDS)


def run(a, work, lines):
    script = os.path.join(work, "probe.txt")
    with open(script, "w") as f:
        f.write("\n".join(lines) + "\n")
    data = os.path.join(work, "data")
    shutil.rmtree(data, ignore_errors=True)
    proc = subprocess.run([a.exe, "--headless", "--data-dir", data, "--scene", str(a.scene), "--fixed-dt",
                           "0.0166667", "--seed", "1", "--script", script],
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, errors="replace")
    if proc.returncode != 0:
        sys.exit("the game stopped (exit status %d):\n%s" % (proc.returncode,
                                                             "\n".join(proc.stdout.strip().splitlines()[-6:])))


def main():
    p = argparse.ArgumentParser(description="Write a level's reference game.")
    p.add_argument("scene", type=int, choices=range(1, 5))
    p.add_argument("level", type=int, choices=range(1, 10))
    p.add_argument("kind", choices=["three", "one"])
    p.add_argument("--aim", type=aim, action="append", default=[], help="TAG=ANGLE[:LENGTH] (repeat per kind)")
    p.add_argument("--right", type=int, help="one-star games: items thrown right before the misses")
    p.add_argument("--miss", type=swipe_spec, default=(0.0, 300.0), help="one-star games: ANGLE[:LENGTH] (0)")
    p.add_argument("--out", help="the script file (assets/scripts/levels/S-L-KIND.txt)")
    p.add_argument("--exe", default=os.environ.get("ZW_BINARY") or default_exe())
    a = p.parse_args()
    if not a.exe:
        p.error("no executable (build the game, or give --exe)")
    aims = dict(a.aim)
    out = a.out or os.path.join(ROOT, "assets", "scripts", "levels", "%d-%d-%s.txt" % (a.scene, a.level, a.kind))
    work = tempfile.mkdtemp(prefix="zw-make-")
    try:
        lines = ["frames 3", "level %d" % a.level, "wait %g" % (FIRST_ITEM if a.level == 1 else CAMERA_GLIDE)]
        throws = 0
        while True:
            # The look waits for the next item to rest; the script itself
            # starts the swipe before that and lets it go after.
            run(a, work, lines + ["wait 0.3", "dump %s/d.json" % work])
            with open(os.path.join(work, "d.json")) as f:
                d = json.load(f)
            tag = d.get("restingItem")
            # Kinds that share a tag are named by their template's name.
            name = d.get("restingItemName") or ""
            if tag not in aims and name in aims:
                tag = name
            if not tag or d.get("state") != "Playing" or d.get("tossItemsLeft", 0) <= 0:
                break
            throws += 1
            if a.kind == "one" and a.right is not None and throws > a.right:
                angle, length = a.miss
                lines.append("# %d: %s, thrown wide" % (throws, tag))
            else:
                if tag not in aims:
                    sys.exit("no --aim for the item '%s' (throw %d)" % (tag, throws))
                angle, length = aims[tag]
                lines.append("# %d: %s" % (throws, tag))
            lines += [swipe_line(a.level, angle, length), "wait %g" % NEXT_ITEM]
        lines[-1] = "wait %g" % GAME_OVER
        lines += ["expect-state GameOver", "print-result"]
    finally:
        shutil.rmtree(work, ignore_errors=True)
    head = ["# Scene %d, level %d: %s." % (a.scene, a.level,
                                           "three stars" if a.kind == "three" else "exactly one star"),
            "# Written by: scripts/make-reference-game.py " + " ".join(
                shlex.quote(x) for x in sys.argv[1:] if not x.startswith("--exe") and not x.startswith("--out"))]
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with open(out, "w") as f:
        f.write("\n".join(head + lines) + "\n")
    check = subprocess.run([sys.executable, os.path.join(ROOT, "scripts", "reference-game.py"), "--exe", a.exe, out])
    return check.returncode


if __name__ == "__main__":
    sys.exit(main())
