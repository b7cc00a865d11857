#!/usr/bin/env python3
"""How well every level's item stands out from its pedestal and the ground
around it, at its first throw: the mean luminance of a disc over the item
against the median of a ring around it (the pedestal and the ground),
from headless screenshots. Exits 1 when a level's difference is under the
margin.

    ./scripts/item-contrast.py                   # 1280x720, every level
    ./scripts/item-contrast.py --size 720x1280 --margin 0.12 --exe OTHER
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    # P6 header: magic, width, height, maxval, each after white space.
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    pos += 1
    if fields[0] != b"P6":
        raise ValueError(path + ": not a binary PPM")
    return int(fields[1]), int(fields[2]), data[pos:]


def luminances(img, cx, cy, r0, r1):
    w, h, px = img
    values = []
    for y in range(max(0, int(cy - r1)), min(h, int(cy + r1) + 1)):
        for x in range(max(0, int(cx - r1)), min(w, int(cx + r1) + 1)):
            d2 = (x - cx) ** 2 + (y - cy) ** 2
            if r0 * r0 <= d2 <= r1 * r1:
                i = (y * w + x) * 3
                values.append((0.2126 * px[i] + 0.7152 * px[i + 1] + 0.0722 * px[i + 2]) / 255.0)
    return sorted(values)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--exe", default=os.path.join(ROOT, "build/release/zabberwick"))
    ap.add_argument("--assets", default=None)
    ap.add_argument("--size", default="1280x720")
    ap.add_argument("--margin", type=float, default=0.1, help="least luminance difference (0..1)")
    args = ap.parse_args()
    w, h = (int(v) for v in args.size.split("x"))
    work = tempfile.mkdtemp(prefix="zw-contrast-")
    weak = []
    print(f"{'level':6} {'item':>6} {'around':>7} {'diff':>6}")
    for scene in range(1, 5):
        lines = []
        for level in range(1, 10):
            lines += [f"level {level}", "wait 2.5", f"screenshot {work}/{scene}-{level}.png", f"dump {work}/{scene}-{level}.json"]
        script = os.path.join(work, f"scene{scene}.txt")
        with open(script, "w") as f:
            f.write("\n".join(lines) + "\n")
        cmd = [args.exe, "--headless", "--size", args.size, "--scene", str(scene), "--seed", "1", "--data-dir",
               os.path.join(work, f"data{scene}"), "--script", script] + (["--assets", args.assets] if args.assets else [])
        r = subprocess.run(cmd, capture_output=True, text=True)
        if r.returncode != 0:
            sys.exit(f"item-contrast: scene {scene}: exit {r.returncode}\n{r.stderr[-1500:]}")
        for level in range(1, 10):
            name = f"{scene}-{level}"
            with open(f"{work}/{name}.json") as f:
                dump = json.load(f)
            point = (dump.get("restingItemPlace") or dump.get("hitTarget") or {}).get("screen")
            if not point:
                weak.append(name)
                print(f"{name:6} the item is not on the screen")
                continue
            subprocess.run(["convert", f"{work}/{name}.png", f"{work}/{name}.ppm"], check=True)
            img = read_ppm(f"{work}/{name}.ppm")
            # The item is about 5% of the screen's short side across at the first throw.
            r = 0.022 * min(w, h)
            inner = luminances(img, point[0], point[1], 0, r)
            ring = luminances(img, point[0], point[1], r * 2.0, r * 3.2)
            # The item's mean against the median of what lies around it: a thin
            # marker ring (the white ring of a kind, the glowing spot) does not
            # make the surroundings, the pedestal and the ground do.
            item = sum(inner) / len(inner) if inner else 0
            around = ring[len(ring) // 2] if ring else 0
            diff = abs(item - around)
            mark = "" if diff >= args.margin else "  <- under the margin"
            if mark:
                weak.append(name)
            print(f"{name:6} {item:6.2f} {around:7.2f} {diff:6.2f}{mark}")
    if weak:
        print(f"under {args.margin}: {' '.join(weak)}")
        sys.exit(1)
    print(f"every item differs from its surroundings by at least {args.margin}")


if __name__ == "__main__":
    main()
