#!/usr/bin/env python3
"""Writes a level's reference game from the swipe that suits each kind of item.

    ./scripts/make-reference-game.py 1 1 three              # every item aimed at its volume
    ./scripts/make-reference-game.py 1 1 one                # right until the first star, then wide
    ./scripts/make-reference-game.py 1 1 three --aim RedBall=-20 --aim BlueCube=20
    ./scripts/make-reference-game.py 1 4 one --aim GreenBall=0:460 ... --right 5 --miss 0
    ./scripts/make-reference-game.py --all                  # all 72 again, from their own headers

Without --aim for its kind, an item is thrown with the swipe the game names
for it (the dump's aimRight: aimed at a volume it belongs in, as long as
reaches it under the level's force settings, upwind of it in a wind). With
--aim TAG=ANGLE[:LENGTH] (its tag, or its name where kinds share a tag) it is
thrown at ANGLE degrees from straight up (positive to the right, as the aim
sweep prints them), LENGTH pixels long (300). A one-star game throws right
until the game has its first star (or the first --right items), and the
rest with the --miss swipe (by default a short one straight up: the
weakest throw, which comes down before the pedestal's edge). The game is played up to each throw to see which item rests
on the pedestal, so the script holds only fixed numbers, and is written to
assets/scripts/levels/S-L-KIND.txt (or --out) and then checked as the tests
check it. --all rewrites every reference game with the arguments in its
"Written by" line, several at a time (--jobs).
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
PROBE_WAIT = 1.5  # seconds after the last swipe until a probe looks: the next item rests and the last throw has landed
NEXT_ITEM = 0.8    # seconds after a swipe until the next swipe (its release comes after the next item rests)
GAME_OVER = 5.2    # seconds after the last throw until the game is over (5 s and a margin)
SWIPE_SECONDS = 0.25
RETRY_WAIT = 0.4   # seconds waited more before a right throw that was not booked
MAX_RETRIES = 8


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
    return offset_line(level, length * math.sin(r), -length * math.cos(r))


def offset_line(level, dx, dy):
    return "swipe-from Level_%d/Toss/HitTarget %.0f %.0f %g" % (level, dx, dy, SWIPE_SECONDS)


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
    p.add_argument("scene", type=int, nargs="?", choices=range(1, 5))
    p.add_argument("level", type=int, nargs="?", choices=range(1, 10))
    p.add_argument("kind", nargs="?", choices=["three", "one"])
    p.add_argument("--aim", type=aim, action="append", default=[], help="TAG=ANGLE[:LENGTH] (repeat per kind)")
    p.add_argument("--right", type=int, help="one-star games: items thrown right before the misses")
    p.add_argument("--miss", type=swipe_spec, default=(0.0, 40.0), help="one-star games: ANGLE[:LENGTH] (0:40)")
    p.add_argument("--out", help="the script file (assets/scripts/levels/S-L-KIND.txt)")
    p.add_argument("--all", action="store_true", help="rewrite every reference game from its own header")
    p.add_argument("--jobs", type=int, default=4, help="with --all: games written at once (4)")
    p.add_argument("--exe", default=os.environ.get("ZW_BINARY") or default_exe())
    a = p.parse_args()
    if not a.exe:
        p.error("no executable (build the game, or give --exe)")
    if a.all:
        return write_all(a)
    if a.kind is None:
        p.error("give a scene, a level and a kind (three or one), or --all")
    return write(a, sys.argv[1:])


def header_args(argv):
    """The arguments that rewrite a game, without where the executable or the
    file is (--exe PATH, --out PATH, --exe=PATH, --out=PATH)."""
    kept, skip = [], False
    for x in argv:
        if skip:
            skip = False
        elif x in ("--exe", "--out"):
            skip = True
        elif not x.startswith("--exe=") and not x.startswith("--out="):
            kept.append(x)
    return kept


def write_all(a):
    """Every reference game again, with the arguments its header names."""
    folder = os.path.join(ROOT, "assets", "scripts", "levels")
    jobs = []
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".txt"):
            continue
        with open(os.path.join(folder, name)) as f:
            head = f.read(2000).splitlines()
        args = next((shlex.split(ln.split("make-reference-game.py", 1)[1]) for ln in head
                     if ln.startswith("# Written by: scripts/make-reference-game.py")), None)
        if args is None:
            print("%s: no 'Written by' line, left as it is" % name)
            continue
        # Older headers kept the executable's path where --exe was dropped.
        while args and not args[0].isdigit() and not args[0].startswith("-"):
            args.pop(0)
        jobs.append((name, [sys.executable, os.path.abspath(__file__), "--exe", a.exe] + args))
    import concurrent.futures
    failed = []

    def one(job):
        name, cmd = job
        proc = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, errors="replace")
        return name, proc.returncode, proc.stdout.strip().splitlines()[-1:] or [""]

    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, a.jobs)) as pool:
        for name, status, last in pool.map(one, jobs):
            print("%-14s %s  %s" % (name, "ok" if status == 0 else "FAILED", last[0]))
            if status != 0:
                failed.append(name)
    print("%d of %d written and passing" % (len(jobs) - len(failed), len(jobs)))
    return 1 if failed else 0


def write(a, argv):
    aims = dict(a.aim)
    out = a.out or os.path.join(ROOT, "assets", "scripts", "levels", "%d-%d-%s.txt" % (a.scene, a.level, a.kind))
    work = tempfile.mkdtemp(prefix="zw-make-")
    try:
        lines = ["frames 3", "level %d" % a.level, "wait %g" % (FIRST_ITEM if a.level == 1 else CAMERA_GLIDE)]
        throws, missing = 0, False
        # A right throw that the game did not book (a lid was shut, a target
        # had moved away) is taken back and thrown again a little later.
        last_right, score_before, retries = None, 0, 0
        while True:
            # The look waits for the next item to rest and the last throw to
            # land; the script itself starts the swipe before that and lets
            # it go after.
            run(a, work, lines + ["wait %g" % PROBE_WAIT, "dump %s/d.json" % work])
            with open(os.path.join(work, "d.json")) as f:
                d = json.load(f)
            tag = d.get("restingItem")
            # Kinds that share a tag are named by their template's name.
            name = d.get("restingItemName") or ""
            if tag not in aims and name in aims:
                tag = name
            if last_right is not None and (d.get("score") or 0) <= score_before and retries < MAX_RETRIES:
                lines = lines[:last_right] + ["wait %g" % RETRY_WAIT] + lines[last_right:last_right + 3]
                last_right = len(lines) - 3
                retries += 1
                continue
            last_right, retries = None, 0
            score_before = d.get("score") or 0
            if not tag or d.get("state") != "Playing" or d.get("tossItemsLeft", 0) <= 0:
                break
            throws += 1
            if a.kind == "one" and (missing or (a.right is not None and throws > a.right) or
                                    (a.right is None and (d.get("stars") or 0) >= 1)):
                missing = True
                angle, length = a.miss
                lines.append("# %d: %s, thrown wide" % (throws, tag))
                lines.append(swipe_line(a.level, angle, length))
            elif tag in aims:
                last_right = len(lines)
                angle, length = aims[tag]
                lines.append("# %d: %s" % (throws, tag))
                lines.append(swipe_line(a.level, angle, length))
            elif d.get("aimRight"):
                last_right = len(lines)
                dx, dy = d["aimRight"]
                lines.append("# %d: %s, aimed at its volume" % (throws, tag))
                lines.append(offset_line(a.level, dx, dy))
            else:
                sys.exit("no --aim for the item '%s' (throw %d), and the game names no swipe that reaches its volume" % (
                    tag, throws))
            lines.append("wait %g" % NEXT_ITEM)
        lines[-1] = "wait %g" % GAME_OVER
        lines += ["expect-state GameOver", "print-result"]
    finally:
        shutil.rmtree(work, ignore_errors=True)
    head = ["# Scene %d, level %d: %s." % (a.scene, a.level,
                                           "three stars" if a.kind == "three" else "exactly one star"),
            "# Written by: scripts/make-reference-game.py " + " ".join(shlex.quote(x) for x in header_args(argv))]
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with open(out, "w") as f:
        f.write("\n".join(head + lines) + "\n")
    check = subprocess.run([sys.executable, os.path.join(ROOT, "scripts", "reference-game.py"), "--exe", a.exe, out])
    return check.returncode


if __name__ == "__main__":
    sys.exit(main())
