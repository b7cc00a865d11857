#!/usr/bin/env python3
"""Headless memory over a long cycle through menus, scenes and levels.

Plays, headless and in test mode, main page -> scene N's level menu ->
level L (a screenshot while it plays) -> pause -> levels -> back to the main
page, over the four scenes and their first levels, for MINUTES of wall time,
and samples the process's resident memory every few seconds. Passes when
every sample after the first minute stays within 10% of the one taken at the
first minute.

    bench/memory_cycle.py --exe build/release/zabberwick [--minutes 20] [--csv out.csv]

Not part of the test command: it runs for as long as it is told.
"""
import argparse
import os
import subprocess
import sys
import tempfile
import time


def cycle_script(cycles, shot):
    lines = ["frames 5"]
    for i in range(cycles):
        scene, level = i % 4 + 1, i % 3 + 1
        lines += [f'press "Button - Test Scene {scene}"', "frames 120", f'press "Level {level}"', "frames 90",
                  f"screenshot {shot}", 'press "Button - Pause"', "frames 2", 'press "Button - Levels"', "frames 2",
                  'press "Button - Back"', "frames 120"]
    return "\n".join(lines) + "\n"


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--exe", required=True)
    ap.add_argument("--minutes", type=float, default=20)
    ap.add_argument("--every", type=float, default=5, help="seconds between samples")
    ap.add_argument("--csv", help="write seconds,rss_mib per sample here")
    ap.add_argument("--size", default="1280x720")
    args = ap.parse_args()
    with tempfile.TemporaryDirectory(prefix="zw-memory-cycle-") as tmp:
        script = os.path.join(tmp, "cycle.txt")
        # About 4 cycles a second headless: more than the time allows.
        with open(script, "w") as f:
            f.write(cycle_script(int(args.minutes * 60 * 8) + 40, os.path.join(tmp, "shot.png")))
        cmd = [args.exe, "--headless", "--test-mode", "--size", args.size, "--data-dir", os.path.join(tmp, "data"),
               "--script", script]
        with open(os.path.join(tmp, "out.txt"), "w") as out:
            proc = subprocess.Popen(cmd, stdout=out, stderr=subprocess.STDOUT)
            start = time.monotonic()
            samples = []
            try:
                while time.monotonic() - start < args.minutes * 60:
                    time.sleep(args.every)
                    if proc.poll() is not None:
                        break
                    samples.append((time.monotonic() - start, rss_kib(proc.pid) / 1024))
            finally:
                still_running = proc.poll() is None
                proc.kill()
                proc.wait()
        if not still_running:
            sys.stdout.write(open(os.path.join(tmp, "out.txt")).read()[-2000:])
            print(f"memory cycle: the game ended early (status {proc.returncode})")
            return 1
    if args.csv:
        with open(args.csv, "w") as f:
            f.write("seconds,rss_mib\n")
            f.writelines(f"{t:.0f},{r:.1f}\n" for t, r in samples)
    after = [s for s in samples if s[0] >= 60]
    if not after:
        print("memory cycle: too short to compare with the first minute")
        return 1
    base = after[0][1]
    peak = max(r for _, r in after)
    low = min(r for _, r in after)
    end = after[-1][1]
    ok = peak <= base * 1.10 and low >= base * 0.90
    print(f"memory cycle: {args.minutes:g} min, RSS at 1 min {base:.0f} MiB, end {end:.0f} MiB, "
          f"range {low:.0f}..{peak:.0f} MiB ({(peak / base - 1) * 100:+.1f}% at most): {'ok' if ok else 'GROWS'}")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
