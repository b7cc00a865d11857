#!/usr/bin/env python3
"""Makes the scene menu's pictures (assets/textures/scene_N.jpg) from the game
itself: level 1 of each scene at its first throw, headless at 1280x720, cut
below the play band and scaled to 320x180. Run it again after a scene's look
changes.

    ./scripts/scene-pictures.py [--exe build/release/zabberwick]
"""
import argparse
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--exe", default=os.path.join(ROOT, "build/release/zabberwick"))
    args = ap.parse_args()
    out = os.path.join(ROOT, "assets/textures")
    os.makedirs(out, exist_ok=True)
    work = tempfile.mkdtemp(prefix="zw-scenes-")
    for scene in range(1, 5):
        shot = os.path.join(work, f"{scene}.png")
        script = os.path.join(work, f"{scene}.txt")
        with open(script, "w") as f:
            f.write(f"level 1\nwait 2.5\nscreenshot {shot}\n")
        r = subprocess.run([args.exe, "--headless", "--size", "1280x720", "--scene", str(scene), "--seed", "1",
                            "--data-dir", os.path.join(work, f"data{scene}"), "--script", script],
                           capture_output=True, text=True)
        if r.returncode != 0:
            sys.exit(f"scene-pictures: scene {scene}: exit {r.returncode}\n{r.stderr[-1500:]}")
        # Below the play band, the middle 16:9 part.
        subprocess.run(["convert", shot, "-crop", "1040x585+120+120", "+repage", "-resize", "320x180!",
                        "-strip", "-quality", "82", os.path.join(out, f"scene_{scene}.jpg")], check=True)
        print(f"assets/textures/scene_{scene}.jpg")


if __name__ == "__main__":
    main()
