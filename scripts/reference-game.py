#!/usr/bin/env python3
"""Plays the reference games of the levels and checks the stars they earn.

Every level has two scripts in assets/scripts/levels: S-L-three.txt earns
three stars and S-L-one.txt exactly one (S the scene, L the level). Each is
played headless on a fresh store at the default seed and 1280x720, with a
fixed frame time, exactly as a tester replays it:

    ./scripts/reference-game.py assets/scripts/levels/1-3-three.txt
    ./scripts/reference-game.py 1-3            # the same: level 3 of scene 1, three stars
    ./scripts/reference-game.py --window 1-3   # watch it in a window
    ./scripts/reference-game.py --all          # every script, one line each

A script that misses names its level, its score and the star it missed.
Exit status 0 when every game earned its stars, 1 when one did not, 2 for a
bad argument or script.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from zw_game import ROOT, default_exe  # noqa: E402
LEVELS = os.path.join(ROOT, "assets", "scripts", "levels")
NAME = re.compile(r"^([1-4])-([1-9])-(three|one)\.txt$")
EXPECTED = {"three": 3, "one": 1}
ORDINAL = {1: "first", 2: "second", 3: "third"}
# What a reference game may do after choosing its level: plain swipes and
# waiting, no aiming help, then the checks at the end.
PLAY_COMMANDS = {"swipe", "swipe-from", "frames", "wait"}
END_COMMANDS = {"expect-state", "print-result"}
RESULT = re.compile(
    r"Result: scene (\d+), level (\d+): score (-?\d+), high score (-?\d+), (\d) of 3 stars, (won|lost)"
    r"(?: \(stars at (\d+), (\d+), (\d+)\))?")


def resolve(arg):
    """A script path, or S-L (three stars) / S-L-one / S-L-three."""
    if os.path.isfile(arg):
        return arg
    m = re.fullmatch(r"([1-4])-([1-9])(?:-(three|one))?", arg)
    if m:
        return os.path.join(LEVELS, "%s-%s-%s.txt" % (m.group(1), m.group(2), m.group(3) or "three"))
    return arg


def commands(path):
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            words = line.split("#", 1)[0].split()
            if words:
                yield number, words


def check_script(path, scene, level):
    """The contract of a reference game; an error text or None."""
    stage = "start"  # frames before the level, then play, then the checks
    ended = set()
    for number, words in commands(path):
        cmd = words[0]
        where = "line %d: " % number
        if stage == "start":
            if cmd == "frames":
                continue
            if cmd == "level":
                if words[1:] != [str(level)]:
                    return where + "chooses level %s, the file name says %d" % (" ".join(words[1:]), level)
                stage = "play"
                continue
            return where + "'%s' before 'level %d' (only frames may come first)" % (cmd, level)
        if stage == "play" and cmd in PLAY_COMMANDS:
            continue
        if cmd in END_COMMANDS:
            stage = "end"
            ended.add(cmd)
            continue
        return where + "'%s' is not a plain swipe, frames or wait command" % cmd
    if stage == "start":
        return "no 'level %d' command" % level
    if ended != END_COMMANDS:
        return "does not end with expect-state GameOver and print-result"
    return None


def run(exe, path, window, extra):
    base = os.path.basename(path)
    m = NAME.match(base)
    if not m:
        return 2, "%s: not a reference game name (S-L-three.txt or S-L-one.txt)" % base
    scene, level, kind = int(m.group(1)), int(m.group(2)), m.group(3)
    label = "scene %d level %d (%s)" % (scene, level, base)
    problem = check_script(path, scene, level)
    if problem:
        return 2, "FAIL %s: %s" % (label, problem)
    data = tempfile.mkdtemp(prefix="zw-reference-")
    try:
        args = [exe] + ([] if window else ["--headless"]) + [
            "--data-dir", data, "--scene", str(scene), "--fixed-dt", "0.0166667", "--seed", "1",
            "--script", path] + extra
        proc = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, errors="replace")
    finally:
        shutil.rmtree(data, ignore_errors=True)
    out = proc.stdout
    found = RESULT.findall(out)
    if proc.returncode != 0 or not found:
        tail = "\n".join(out.strip().splitlines()[-8:])
        return 1, "FAIL %s: the game did not finish (exit status %d)\n%s" % (label, proc.returncode, tail)
    r = found[-1]
    score, stars = int(r[2]), int(r[4])
    at = [int(x) for x in r[6:9]] if r[6] else None
    want = EXPECTED[kind]
    summary = "score %d, %d of 3 stars" % (score, stars)
    if int(r[0]) != scene or int(r[1]) != level:
        return 1, "FAIL %s: the result is of scene %s level %s" % (label, r[0], r[1])
    if stars == want:
        return 0, "ok   %s: %s" % (label, summary)
    if stars < want:
        need = " (%d needed)" % at[stars] if at else ""
        return 1, "FAIL %s: %s, missed the %s star%s" % (label, summary, ORDINAL[stars + 1], need)
    limit = " (under %d)" % at[want] if at else ""
    return 1, "FAIL %s: %s, a one-star game must stay below the %s star%s" % (
        label, summary, ORDINAL[want + 1], limit)


def main():
    parser = argparse.ArgumentParser(description="Play reference games and check their stars.")
    parser.add_argument("scripts", nargs="*", help="script files, or S-L, S-L-three, S-L-one")
    parser.add_argument("--all", action="store_true", help="every script in assets/scripts/levels")
    parser.add_argument("--exe", default=os.environ.get("ZW_BINARY") or default_exe(), help="the game's executable")
    parser.add_argument("--window", action="store_true", help="play in a window instead of headless")
    parser.add_argument("--final-screenshot", metavar="FILE", help="save the last picture")
    a = parser.parse_args()
    paths = [resolve(s) for s in a.scripts]
    if a.all:
        paths += sorted(os.path.join(LEVELS, f) for f in os.listdir(LEVELS) if NAME.match(f))
    if not paths:
        parser.error("no script given")
    if not a.exe or not os.access(a.exe, os.X_OK):
        parser.error("no executable (build the game, or give --exe)")
    extra = ["--final-screenshot", a.final_screenshot] if a.final_screenshot else []
    worst = 0
    for p in paths:
        if not os.path.isfile(p):
            print("FAIL %s: no such script" % p)
            worst = 2
            continue
        status, line = run(a.exe, p, a.window, extra)
        print(line, flush=True)
        worst = max(worst, status)
    return worst


if __name__ == "__main__":
    sys.exit(main())
