#!/usr/bin/env python3
"""The reference-game runner's verdicts: a game that falls short names its
level, its score and the star it missed; a one-star game that earns more is
refused; a script with aiming help or another level is refused before it
runs. Run as: reference_game_test.py EXE."""
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
RUNNER = os.path.join(ROOT, "scripts", "reference-game.py")
BEST = os.path.join(ROOT, "assets", "scripts", "levels", "1-1-three.txt")


def verdict(exe, folder, name, text):
    path = os.path.join(folder, name)
    with open(path, "w") as f:
        f.write(text)
    p = subprocess.run([sys.executable, RUNNER, "--exe", exe, path], stdout=subprocess.PIPE, text=True)
    return p.returncode, p.stdout.strip()


def main():
    exe = sys.argv[1]
    with open(BEST) as f:
        best = f.read()
    lines = best.splitlines()
    swipes = [i for i, l in enumerate(lines) if l.startswith("swipe")]
    # Three throws in, the rest straight ahead past both bins: no star at all.
    wide = list(lines)
    for i in swipes[3:]:
        wide[i] = "swipe-from Level_1/Toss/HitTarget 0 -300 0.25"
    short = "\n".join(wide) + "\n"
    failures = []
    cases = [
        ("1-1-three.txt", short, 1,
         r"^FAIL scene 1 level 1 \(1-1-three.txt\): score \d+, 0 of 3 stars, missed the first star \(5000 needed\)$"),
        ("1-1-one.txt", best, 1,
         r"^FAIL scene 1 level 1 \(1-1-one.txt\): score \d+, 3 of 3 stars, a one-star game must stay below "
         r"the second star \(under 8000\)$"),
        ("1-1-three.txt", best.replace(lines[swipes[0]], "toss-to right"), 2, r"'toss-to' is not a plain swipe"),
        ("1-2-three.txt", best, 2, r"chooses level 1, the file name says 2"),
        ("1-1-three.txt", best.replace("print-result", ""), 2, r"does not end with expect-state GameOver and print-result"),
        ("level-one.txt", best, 2, r"not a reference game name"),
    ]
    with tempfile.TemporaryDirectory() as folder:
        for name, text, status, pattern in cases:
            got, out = verdict(exe, folder, name, text)
            if got != status or not re.search(pattern, out, re.M):
                failures.append("%s: expected status %d and /%s/, got %d: %s" % (name, status, pattern, got, out))
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
