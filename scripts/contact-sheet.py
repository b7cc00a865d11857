#!/usr/bin/env python3
"""Screenshots of every level at its first throw and of every menu page, at
1280x720 and 720x1280, put together as small contact sheets.

    ./scripts/contact-sheet.py                       # docs/look/*.jpg from build/release
    ./scripts/contact-sheet.py --exe OTHER --out DIR # another build, elsewhere

Each scene is played headless once per screen size (one game per level:
`level N`, the camera's glide, a screenshot); the menu pages are walked in
one run per size. The sheets are downscaled JPEGs (ImageMagick's montage),
so they stay small enough to commit.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SIZES = [(1280, 720), (720, 1280)]

# The menu pages in the order a player meets them. Each step: a name for the
# picture (or None) and the script lines run before it is taken.
MENU_STEPS = [
    ("main", ["frames 30"]),
    ("settings", ['press "Button - Settings"', "frames 20"]),
    ("help", ["key escape", "frames 10", 'press "Button - Help"', "frames 20"]),
    ("scenes", ["key escape", "frames 10", 'press "Button - Play"', "frames 30"]),
    ("levels", ['press "Button - Scene 1"', "wait 3"]),
    ("play", ["level 1", "wait 2.5"]),
    ("pause", ['press "Button - Pause"', "frames 20"]),
    ("gameover-lost", ['press "Button - Resume"', "frames 10"] + ["toss-to wrong 300 0.25", "frames 80"] * 10
     + ["wait 9"]),
]


def run(exe, args, script, data_dir, assets):
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        f.write("\n".join(script) + "\n")
        path = f.name
    try:
        cmd = [exe, "--headless", "--data-dir", data_dir, "--fixed-dt", "0.0166667", "--seed", "1",
               "--script", path] + args
        if assets:
            cmd += ["--assets", assets]
        r = subprocess.run(cmd, capture_output=True, text=True, timeout=600)
        if r.returncode != 0:
            sys.stderr.write(f"{' '.join(cmd)}: exit {r.returncode}\n{r.stderr[-2000:]}\n")
        return r.returncode == 0
    finally:
        os.unlink(path)


def shots_for_size(exe, w, h, work, assets, test_mode):
    size = f"{w}x{h}"
    pics = []
    extra = ["--size", size] + (["--test-mode"] if test_mode else [])
    # Menus: one run, a screenshot after each step.
    lines = []
    for name, steps in MENU_STEPS:
        lines += steps
        pic = os.path.join(work, f"menu-{size}-{name}.png")
        lines.append(f"screenshot {pic}")
        pics.append(pic)
    run(exe, extra, lines, tempfile.mkdtemp(dir=work), assets)
    menu = [p for p in pics if os.path.exists(p)]
    # Levels: one run per scene; `level N` starts any level, open or not.
    levels = []
    for scene in range(1, 5):
        lines = []
        scene_pics = []
        for level in range(1, 10):
            pic = os.path.join(work, f"level-{size}-{scene}-{level}.png")
            lines += [f"level {level}", "wait 2.5", f"screenshot {pic}"]
            scene_pics.append(pic)
        run(exe, extra + ["--scene", str(scene)], lines, tempfile.mkdtemp(dir=work), assets)
        levels += [p for p in scene_pics if os.path.exists(p)]
    return menu, levels


def montage(pics, labels, tile, out, cell):
    args = ["montage"]
    for p, l in zip(pics, labels):
        args += ["-label", l, p]
    args += ["-tile", tile, "-geometry", f"{cell}+4+4", "-pointsize", "14", "-background", "#202020",
             "-fill", "white", "-quality", "70", "-strip", out]
    subprocess.run(args, check=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--exe", default=os.path.join(ROOT, "build/release/zabberwick"))
    ap.add_argument("--assets", default=None, help="assets folder (default: the game's own)")
    ap.add_argument("--out", default=os.path.join(ROOT, "docs/look"))
    ap.add_argument("--keep", default=None, help="also keep the full-size screenshots in this folder")
    args = ap.parse_args()
    if not shutil.which("montage"):
        sys.exit("contact-sheet: ImageMagick's montage is needed")
    os.makedirs(args.out, exist_ok=True)
    work = tempfile.mkdtemp(prefix="zw-sheet-")
    try:
        for w, h in SIZES:
            size = f"{w}x{h}"
            menu, levels = shots_for_size(args.exe, w, h, work, args.assets, test_mode=False)
            cell = "256x144" if w > h else "144x256"
            montage(menu, [os.path.basename(p)[len(f"menu-{size}-"):-4] for p in menu], "4x" if w > h else "8x",
                    os.path.join(args.out, f"menus-{size}.jpg"), cell)
            montage(levels, [os.path.basename(p)[len(f"level-{size}-"):-4] for p in levels], "6x" if w > h else "9x",
                    os.path.join(args.out, f"levels-{size}.jpg"), cell)
            print(f"{size}: {len(menu)} menu pages, {len(levels)} levels")
        if args.keep:
            os.makedirs(args.keep, exist_ok=True)
            for f in os.listdir(work):
                if f.endswith(".png"):
                    shutil.copy(os.path.join(work, f), args.keep)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
