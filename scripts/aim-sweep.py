#!/usr/bin/env python3
"""Sweeps the throws of one level: swipes from the item at a fan of angles and
lengths, headless, and prints where each throw went.

    ./scripts/aim-sweep.py 1 3                           # scene 1, level 3
    ./scripts/aim-sweep.py 2 1 --angles=-60:60:10 --lengths 300
    ./scripts/aim-sweep.py 1 1 --size 720x1280

Every swipe starts on the item (the level's hit target) and runs for the
given seconds; angles are degrees from straight up, positive to the right,
as a player sees them. Each throw is a fresh game of the level on a fresh
store at seed 1 and a fixed frame time, like the reference games.

First the scoring volumes, each with the angle at which it is drawn as seen
from the item (a swipe straight at it on the screen). Then one line a swipe:
the volume it scored in (right or wrong), or where it came down, its offset
from the item in metres (x to the right, z ahead) and the angle at which
that point is drawn. Last, for each volume, the swipe angles that scored in
it: natural aim means they lie around the angle at which it is drawn.
"""
import argparse
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from zw_game import ROOT, default_exe, FIRST_ITEM, CAMERA_GLIDE  # noqa: E402
SAMPLE = 0.05     # seconds between looks at a flying item
FLIGHT = 2.5      # seconds a throw is followed


def fan(text):
    try:
        lo, hi, step = (float(x) for x in text.split(":"))
    except ValueError:
        raise argparse.ArgumentTypeError("expected FROM:TO:STEP in degrees, got '%s'" % text[:24])
    if step <= 0 or hi < lo or (hi - lo) / step > 400:
        raise argparse.ArgumentTypeError("FROM:TO:STEP needs FROM <= TO and a step above 0 (at most 400 angles)")
    out, a = [], lo
    while a <= hi + 1e-6:
        out.append(round(a, 3))
        a += step
    return out


def lengths(text):
    try:
        values = [float(x) for x in text.split(",") if x]
    except ValueError:
        raise argparse.ArgumentTypeError("expected pixel lengths separated by commas, got '%s'" % text[:24])
    if not values or any(v < 1 or v > 5000 for v in values):
        raise argparse.ArgumentTypeError("lengths must be 1 to 5000 pixels")
    return values


def screen_angle(frm, to):
    """Degrees from straight up on the screen, positive to the right."""
    return math.degrees(math.atan2(to[0] - frm[0], -(to[1] - frm[1])))


def main():
    p = argparse.ArgumentParser(description="Sweep a level's throws and print where each lands.")
    p.add_argument("scene", type=int, choices=range(1, 5))
    p.add_argument("level", type=int, choices=range(1, 10))
    p.add_argument("--angles", type=fan, default=fan("-60:60:5"), help="FROM:TO:STEP degrees (-60:60:5)")
    p.add_argument("--lengths", type=lengths, default=lengths("200,300,450"), help="pixels (200,300,450)")
    p.add_argument("--seconds", type=float, default=0.25, help="duration of each swipe (0.25)")
    p.add_argument("--size", default="1280x720", help="screen size (1280x720)")
    p.add_argument("--exe", default=os.environ.get("ZW_BINARY") or default_exe())
    p.add_argument("--scene-file", help="a scene file to sweep in place of the scene's own (NAME under assets/scenes)")
    a = p.parse_args()
    if not a.exe or not os.access(a.exe, os.X_OK):
        p.error("no executable (build the game, or give --exe)")
    if not 0 < a.seconds <= 1.5:
        p.error("--seconds must be above 0 and at most 1.5 (longer swipes throw nothing)")

    try:
        width, height = (int(x) for x in a.size.lower().split("x"))
    except ValueError:
        p.error("--size must be WxH, e.g. 1280x720")
    work = tempfile.mkdtemp(prefix="zw-sweep-")
    try:
        samples = int(round(FLIGHT / SAMPLE))
        hit = "Level_%d/Toss/HitTarget" % a.level
        start = ["frames 2", "level %d" % a.level, "wait %g" % (FIRST_ITEM if a.level == 1 else CAMERA_GLIDE),
                 "dump %s/start.json" % work]
        base = [a.exe, "--headless", "--data-dir", os.path.join(work, "data"), "--fixed-dt", "0.0166667",
                "--seed", "1", "--size", a.size]
        base += ["--scene-file", a.scene_file] if a.scene_file else ["--scene", str(a.scene)]
        # Where the item rests on the screen: swipes that would leave it are skipped.
        if not play(base, work, start):
            return 1
        item = (load(os.path.join(work, "start.json")).get("hitTarget") or {}).get("screen")
        if not item:
            print("the level has no hit target on the screen")
            return 1
        probes, skipped = [], []
        for ln in a.lengths:
            for ang in a.angles:
                r = math.radians(ang)
                x, y = item[0] + ln * math.sin(r), item[1] - ln * math.cos(r)
                (probes if 0 <= x < width and 0 <= y < height else skipped).append((ang, ln))
        if skipped:
            print("skipped %d swipes that would leave the screen (the longest fitting straight up is %.0f px)" % (
                len(skipped), item[1]))
        lines = list(start)
        for i, (ang, ln) in enumerate(probes):
            if i:
                lines += ["level %d" % a.level, "wait %g" % FIRST_ITEM]
            r = math.radians(ang)
            lines.append("swipe-from %s %.2f %.2f %g" % (hit, ln * math.sin(r), -ln * math.cos(r), a.seconds))
            for s in range(samples):
                lines += ["wait %g" % SAMPLE, "dump %s/p%d-%d.json" % (work, i, s)]
        if not play(base, work, lines):
            return 1
        report(a, probes, samples, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


def play(base, work, lines):
    script = os.path.join(work, "sweep.txt")
    with open(script, "w") as f:
        f.write("\n".join(lines) + "\n")
    shutil.rmtree(os.path.join(work, "data"), ignore_errors=True)
    proc = subprocess.run(base + ["--script", script], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          text=True, errors="replace")
    if proc.returncode != 0:
        print("the sweep run failed (exit status %d):" % proc.returncode)
        print("\n".join(proc.stdout.strip().splitlines()[-10:]))
        return False
    return True


def load(path):
    with open(path) as f:
        return json.load(f)


def report(a, probes, samples, work):
    start = load(os.path.join(work, "start.json"))
    ht = start.get("hitTarget")
    if not ht or not ht.get("screen"):
        print("the level has no hit target on the screen")
        return
    origin, item_screen = ht["world"], ht["screen"]
    print("scene %d level %d at %s, swipes of %g s from the item at (%.0f, %.0f)" % (
        a.scene, a.level, a.size, a.seconds, item_screen[0], item_screen[1]))
    names = []
    for v in start.get("volumes", []):
        name = v["path"].split("/")[-1]
        names.append(name)
        w = v["world"]
        drawn = "drawn at %+5.1f deg" % screen_angle(item_screen, v["screen"]) if v.get("screen") else "off the screen"
        print("  %-12s x %+5.2f z %+5.2f y %4.2f  %s" % (name, w[0] - origin[0], w[2] - origin[2], w[1], drawn))
    heights = [v["world"][1] + 0.25 for v in start.get("volumes", [])] or [origin[1]]
    opening = sum(heights) / len(heights)

    print("\n  angle length  result                   lands x     z   drawn at")
    scored = {}
    before = {v["path"]: v["bookings"] for v in start.get("volumes", [])}
    for i, (ang, ln) in enumerate(probes):
        result, land, prev = "miss", None, None
        for s in range(samples):
            path = os.path.join(work, "p%d-%d.json" % (i, s))
            if not os.path.exists(path):
                break
            d = load(path)
            for v in d.get("volumes", []):
                n = v["bookings"]
                if n > before.get(v["path"], 0) and result == "miss":
                    result = "%s %s" % ("right" if v["lastPoints"] > 0 else "wrong", v["path"].split("/")[-1])
                    scored.setdefault((v["path"].split("/")[-1], ln), []).append(ang)
                before[v["path"]] = n
            thrown = d.get("thrown") or []
            if thrown and land is None:
                w = thrown[0]["world"]
                # Where it comes down through the height of the openings.
                if prev is not None and w[1] < prev[1] and w[1] <= opening:
                    land = (thrown[0], w)
                prev = w
            elif not thrown and prev is not None and land is None:
                land = ({"world": prev, "screen": None}, prev)
        if land is None and prev is not None:
            land = ({"world": prev, "screen": None}, prev)
        where = ""
        if land:
            w = land[1]
            sc = land[0].get("screen")
            where = "%+6.2f %+6.2f" % (w[0] - origin[0], w[2] - origin[2])
            where += "  %+5.1f" % screen_angle(item_screen, sc) if sc else "      -"
        print("  %+5.1f %6.0f  %-22s %s" % (ang, ln, result, where))

    print("\n  swipe angles that scored, by volume and length:")
    for name in names:
        for ln in a.lengths:
            got = scored.get((name, ln), [])
            span = ("%+.1f .. %+.1f deg" % (min(got), max(got))) if got else "none"
            print("  %-12s %5.0f px: %s" % (name, ln, span))


if __name__ == "__main__":
    sys.exit(main())
