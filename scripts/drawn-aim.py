#!/usr/bin/env python3
"""Swipes as a player aims: from the item straight to each scoring volume as
it is drawn, once to its opening and once to the middle of its body, and
tells whether each throw landed in that volume.

    ./scripts/drawn-aim.py 1 3                    # scene 1, level 3 at 1280x720, 720x1280, 1920x1080
    ./scripts/drawn-aim.py --all                  # every level, a line each
    ./scripts/drawn-aim.py 1 3 --fit              # the force settings that make drawn swipes land
    ./scripts/drawn-aim.py --all --fit --write    # ... and write them into the scene files

Each swipe lasts 0.25 s and is a fresh game of the level on a fresh store at
seed 1 and a fixed frame time. A throw counts when the volume it was aimed
at books it, right item or wrong.

--fit throws at each drawn point with a range of forces (through a copy of
the scene whose force rule is one force per reference pixel, unclamped),
keeps the forces that land, and picks the forceModifierDistance under which
the most drawn swipes land, with the widest margin; forceMin and forceMax
are then set so swipes of 150 to 450 reference pixels stay inside the
clamp (the clamp only catches taps and swipes across the whole screen).
"""
import argparse
import concurrent.futures
import json
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from zw_game import ROOT, default_exe, FIRST_ITEM, CAMERA_GLIDE  # noqa: E402

SIZES = ["1280x720", "720x1280", "1920x1080"]
SECONDS = 0.25
FLIGHT = 2.6          # seconds a throw is followed
FORCES = [120 + 5 * i for i in range(73)]  # 120..480, tried by --fit
SCENE_FILES = {1: "Level_01.json", 2: "Level_02.json", 3: "Level_03.json", 4: "Level_04.json"}


def reference_scale(size):
    w, h = (int(x) for x in size.lower().split("x"))
    return 720.0 / min(w, h)


def play(exe, work, assets, scene, size, lines):
    script = os.path.join(work, "aim.txt")
    with open(script, "w") as f:
        f.write("\n".join(lines) + "\n")
    data = os.path.join(work, "data")
    shutil.rmtree(data, ignore_errors=True)
    cmd = [exe, "--headless", "--data-dir", data, "--fixed-dt", "0.0166667", "--seed", "1", "--size", size,
           "--scene", str(scene), "--script", script]
    if assets:
        cmd += ["--assets", assets]
    proc = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, errors="replace")
    if proc.returncode != 0:
        raise RuntimeError("the game stopped (exit status %d): %s" % (
            proc.returncode, " | ".join(proc.stdout.strip().splitlines()[-4:])))


def load(path):
    with open(path) as f:
        return json.load(f)


def layout(exe, work, assets, scene, level, size):
    """The item's and every volume's screen points (opening and body)."""
    lines = ["frames 2", "level %d" % level, "wait %g" % (FIRST_ITEM if level == 1 else CAMERA_GLIDE),
             "dump %s/start.json" % work]
    play(exe, work, assets, scene, size, lines)
    d = load(os.path.join(work, "start.json"))
    item = (d.get("hitTarget") or {}).get("screen")
    points = []
    for v in d.get("volumes", []):
        name = v["path"].split("/")[-1]
        if v.get("screen"):
            points.append((name, "opening", v["screen"]))
        if v.get("body"):
            points.append((name, "body", v["body"]))
    return item, points


def throws(exe, work, assets, scene, level, size, item, probes):
    """Plays each probe (volume name, dx, dy in screen pixels) as a fresh game;
    True for each that the volume booked (False for a swipe that would leave
    the screen, which is not played)."""
    w, h = (int(x) for x in size.lower().split("x"))
    fits = [2 <= item[0] + dx <= w - 3 and 2 <= item[1] + dy <= h - 3 for _, dx, dy in probes]
    kept = [pr for pr, ok in zip(probes, fits) if ok]
    landed = iter(throws_on_screen(exe, work, assets, scene, level, size, kept) if kept else [])
    return [next(landed) if ok else False for ok in fits]


def throws_on_screen(exe, work, assets, scene, level, size, probes):
    hit = "Level_%d/Toss/HitTarget" % level
    lines = ["frames 2", "level %d" % level, "wait %g" % (FIRST_ITEM if level == 1 else CAMERA_GLIDE)]
    for i, (_, dx, dy) in enumerate(probes):
        if i:
            lines += ["level %d" % level, "wait %g" % FIRST_ITEM]
        lines += ["dump %s/b%d.json" % (work, i), "swipe-from %s %.1f %.1f %g" % (hit, dx, dy, SECONDS),
                  "wait %g" % FLIGHT, "dump %s/a%d.json" % (work, i)]
    play(exe, work, assets, scene, size, lines)
    out = []
    for i, (name, _, _) in enumerate(probes):
        before = {v["path"].split("/")[-1]: v["bookings"] for v in load(os.path.join(work, "b%d.json" % i))["volumes"]}
        after = {v["path"].split("/")[-1]: v["bookings"] for v in load(os.path.join(work, "a%d.json" % i))["volumes"]}
        out.append(after.get(name, 0) > before.get(name, 0))
    return out


def check(exe, scene, level, sizes, assets=None):
    """[(size, volume, point, reference length, landed)] for the drawn swipes."""
    work = tempfile.mkdtemp(prefix="zw-aim-")
    try:
        rows = []
        for size in sizes:
            item, points = layout(exe, work, assets, scene, level, size)
            if not item:
                continue
            probes = [(name, p[0] - item[0], p[1] - item[1]) for name, _, p in points]
            landed = throws(exe, work, assets, scene, level, size, item, probes)
            for (name, kind, p), ok in zip(points, landed):
                length = math.hypot(p[0] - item[0], p[1] - item[1]) * reference_scale(size)
                rows.append((size, name, kind, length, ok))
        return rows
    finally:
        shutil.rmtree(work, ignore_errors=True)


# ---- scene files -----------------------------------------------------------------

FORCE_FIELDS = ("forceModifierDistance", "forceMin", "forceMax")


def toss_spans(text):
    """{level: (start, end)} of each level's Toss component in a scene file."""
    spans = {}
    for m in re.finditer(r'\{\s*"type"\s*:\s*"Toss"', text):
        depth, i = 0, m.start()
        while True:
            c = text[i]
            depth += c == "{"
            depth -= c == "}"
            i += 1
            if depth == 0:
                break
        body = text[m.start():i]
        lv = re.search(r'"Level_(\d+)/Templates/', body)
        if lv:
            spans[int(lv.group(1))] = (m.start(), i)
    return spans


def set_forces(text, level, values):
    start, end = toss_spans(text)[level]
    body = text[start:end]
    for field in FORCE_FIELDS:
        body = re.sub(r',?\s*"%s"\s*:\s*[-0-9.eE]+' % field, "", body)
    fields = ", ".join('"%s": %s' % (f, fmt(values[f])) for f in FORCE_FIELDS)
    body = re.sub(r'("type"\s*:\s*"Toss")', r'\1, ' + fields.replace("\\", "\\\\"), body, count=1)
    return text[:start] + body + text[end:]


def fmt(x):
    return ("%.4f" % x).rstrip("0").rstrip(".")


def fit(exe, scene, level):
    """The forces that land for each drawn point, and the best settings."""
    work = tempfile.mkdtemp(prefix="zw-fit-")
    try:
        assets = copy_assets(work)
        path = os.path.join(assets, "scenes", SCENE_FILES[scene])
        with open(path) as f:
            text = f.read()
        with open(path, "w") as f:
            f.write(set_forces(text, level, {"forceModifierDistance": 1, "forceMin": 1, "forceMax": 5000}))
        # 1920x1080 is 1280x720 scaled: the same reference lengths and angles.
        points, items = [], {}
        for size in ("1280x720", "720x1280"):
            item, pts = layout(exe, work, assets, scene, level, size)
            items[size] = item
            for name, kind, p in pts:
                dx, dy = p[0] - item[0], p[1] - item[1]
                length = math.hypot(dx, dy)
                points.append((size, name, kind, dx / length, dy / length, length * reference_scale(size)))
        landing = []
        for size in ("1280x720", "720x1280"):
            mine = [pt for pt in points if pt[0] == size]
            probes = []
            for _, name, _, ux, uy, _ in mine:
                for force in FORCES:
                    s = force / reference_scale(size)
                    probes.append((name, ux * s, uy * s))
            got = throws(exe, work, assets, scene, level, size, items[size], probes)
            for j, pt in enumerate(mine):
                landing.append((pt, [f for f, ok in zip(FORCES, got[j * len(FORCES):(j + 1) * len(FORCES)]) if ok]))
    finally:
        shutil.rmtree(work, ignore_errors=True)

    best = None
    for k100 in range(30, 301):
        k = k100 / 100.0
        hits, margin = 0, 0.0
        for (size, name, kind, _, _, length), forces in landing:
            f = k * length
            if forces and min(forces) - 2 <= f <= max(forces) + 2:
                hits += 1
                margin += min(f - min(forces) + 2, max(forces) + 2 - f)
        score = (hits, margin)
        if best is None or score > best[0]:
            best = (score, k)
    (hits, _), k = best
    return refine(exe, scene, level, k), hits, landing


def settings_for(k):
    return {"forceModifierDistance": k, "forceMin": round(k * 120), "forceMax": round(k * 520)}


def refine(exe, scene, level, k0):
    """Plays the drawn swipes under settings around k0 (the landing forces
    are not one unbroken span: items bounce off rims) and keeps the one under
    which the most land, the nearest to k0 among equals."""
    work = tempfile.mkdtemp(prefix="zw-refine-")
    try:
        assets = copy_assets(work)
        path = os.path.join(assets, "scenes", SCENE_FILES[scene])
        with open(path) as f:
            text = f.read()
        best = None
        for step in range(-12, 13):
            k = round(k0 * (1 + 0.025 * step), 3)
            with open(path, "w") as f:
                f.write(set_forces(text, level, settings_for(k)))
            rows = check(exe, scene, level, ["1280x720", "720x1280"], assets)
            score = (sum(r[4] for r in rows), -abs(step))
            if best is None or score > best[0]:
                best = (score, k)
        return settings_for(best[1])
    finally:
        shutil.rmtree(work, ignore_errors=True)


SNAPSHOT = None  # a copy of the assets taken when --fit starts


def copy_assets(work):
    """A private copy of the assets whose scene files may be changed: taken
    from the snapshot, so that edits made meanwhile change no fit."""
    assets = os.path.join(work, "assets")
    shutil.copytree(SNAPSHOT or os.path.join(ROOT, "assets"), assets)
    return assets


def main():
    p = argparse.ArgumentParser(description="Swipe at each volume as drawn and see whether the throw lands in it.")
    p.add_argument("scene", type=int, nargs="?", choices=range(1, 5))
    p.add_argument("level", type=int, nargs="?", choices=range(1, 10))
    p.add_argument("--all", action="store_true", help="every level of every scene")
    p.add_argument("--sizes", default=",".join(SIZES), help="screen sizes (%s)" % ",".join(SIZES))
    p.add_argument("--fit", action="store_true", help="find the force settings under which drawn swipes land")
    p.add_argument("--write", action="store_true", help="with --fit: write the settings into the scene files")
    p.add_argument("--jobs", type=int, default=4, help="levels played at once (4)")
    p.add_argument("--exe", default=os.environ.get("ZW_BINARY") or default_exe())
    a = p.parse_args()
    if not a.exe or not os.access(a.exe, os.X_OK):
        p.error("no executable (build the game, or give --exe)")
    if a.all == (a.scene is not None):
        p.error("give a scene and a level, or --all")
    if a.scene is not None and a.level is None:
        p.error("give the level too")
    if a.write and not a.fit:
        p.error("--write goes with --fit")
    levels = [(s, l) for s in range(1, 5) for l in range(1, 10)] if a.all else [(a.scene, a.level)]
    sizes = [s for s in a.sizes.split(",") if s]

    failed = 0
    global SNAPSHOT
    snapshot_dir = tempfile.mkdtemp(prefix="zw-fit-assets-")
    if a.fit:
        SNAPSHOT = os.path.join(snapshot_dir, "assets")
        shutil.copytree(os.path.join(ROOT, "assets"), SNAPSHOT)
        exe = os.path.join(snapshot_dir, "zabberwick")
        shutil.copy2(a.exe, exe)
        a.exe = exe
    try:
        return run(a, levels, sizes)
    finally:
        shutil.rmtree(snapshot_dir, ignore_errors=True)


def run(a, levels, sizes):
    failed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, a.jobs)) as pool:
        if a.fit:
            # Every fit reads the scene files: write only once all are done.
            results = list(pool.map(lambda sl: (sl, fit(a.exe, *sl)), levels))
            for (s, l), (values, hits, landing) in results:
                print("%d-%d  %d of %d drawn points land with %s" % (
                    s, l, hits, len(landing), ", ".join("%s %s" % (f, fmt(values[f])) for f in FORCE_FIELDS)))
                if not a.all:
                    for (size, name, kind, _, _, length), forces in landing:
                        span = "%d..%d" % (min(forces), max(forces)) if forces else "none"
                        print("    %-9s %-12s %-7s %4.0f ref px  lands with forces %s" % (size, name, kind, length, span))
                if a.write and hits == 0:
                    print("    no force makes a drawn swipe land here: its settings are left as they are")
                elif a.write:
                    path = os.path.join(ROOT, "assets", "scenes", SCENE_FILES[s])
                    with open(path) as f:
                        text = f.read()
                    with open(path, "w") as f:
                        f.write(set_forces(text, l, values))
            return 0
        results = pool.map(lambda sl: (sl, check(a.exe, sl[0], sl[1], sizes)), levels)
        for (s, l), rows in results:
            misses = [r for r in rows if not r[4]]
            failed += bool(misses)
            if a.all:
                print("%d-%d  %d of %d drawn swipes land%s" % (s, l, len(rows) - len(misses), len(rows), "".join(
                    "; missed %s %s %s" % (r[0], r[1], r[2]) for r in misses)))
            else:
                for size, name, kind, length, ok in rows:
                    print("%-9s %-12s %-7s %4.0f ref px  %s" % (size, name, kind, length, "lands" if ok else "MISSES"))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
