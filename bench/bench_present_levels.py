#!/usr/bin/env python3
"""Frame times as the screen shows them, level by level, side by side.

Plays the three-star reference game of every level (or the ones named) in a
real window, once with each setting, alternating the settings level by level
so that both see the same load on a shared machine, and reads the frame log:
the interval between two pictures shown (`present_ms`) over the frames of
play, its median and 99th percentile, the render scale and the lap timers.
The main page is measured the same way for 600 frames (there the frame's own
work, `wall_ms`, is what counts: a resting page shows a picture every few
frames by design). At the end the slowest levels of each setting are listed.

Measure on four cores kept for it, with the software renderer on four
threads, under a display (Xvfb):

    DISPLAY=:57 ./bench/bench_present_levels.py --cores 0-3
    DISPLAY=:57 ./bench/bench_present_levels.py 2-4 3-9 --size 1920x1080
    DISPLAY=:57 ./bench/bench_present_levels.py --reference-exe /work/baseline/release/zabberwick

The reference setting is the same game at render scale 1 without
anti-aliasing or soft shadows, unless --reference-exe names another build
(which then runs with no extra flags; an older build's log has no
`present_ms`, and its `wall_ms` is shown instead).
"""
import argparse
import csv
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts"))
from zw_game import ROOT, default_exe  # noqa: E402

BUDGET_MS = 1000.0 / 60.0


def percentile(values, q):
    if not values:
        return float("nan")
    values = sorted(values)
    return values[min(len(values) - 1, int(q * len(values)))]


def run(exe, flags, args, scene, script, frames, log):
    cmd = ["taskset", "-c", args.cores, exe, "--data-dir", tempfile.mkdtemp(prefix="zw-bench-"), "--size",
           args.size, "--seed", "1", "--frame-log", log] + flags
    if script:
        cmd += ["--scene", str(scene), "--fixed-dt", "0.0166667", "--script", script]
    else:
        cmd += ["--frames", str(frames)]
    env = dict(os.environ, LP_NUM_THREADS=str(args.threads))
    subprocess.run(cmd, cwd=ROOT, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300,
                   check=False)
    with open(log, newline="") as f:
        return list(csv.DictReader(f, delimiter="\t"))


def summarise(rows, states):
    rows = [r for r in rows if r["state"] in states]
    if not rows:
        return None
    shown = [float(r["present_ms"]) for r in rows if float(r.get("present_ms") or 0) > 0]
    wall = [float(r["wall_ms"]) for r in rows]
    laps = {k: sum(float(r.get(k) or 0) for r in rows) / len(rows)
            for k in ("shadow_ms", "opaque_ms", "sky_ms", "overlay_ms", "post_ms", "show_ms")}
    return {"p50": percentile(shown, 0.5), "p99": percentile(shown, 0.99), "wall50": percentile(wall, 0.5),
            "wall99": percentile(wall, 0.99), "over": sum(1 for v in shown if v > BUDGET_MS * 1.05),
            "n": len(shown), "scale": rows[-1].get("scale", "-"), "laps": laps, "has_present": bool(shown)}


def fmt(s, menu=False):
    if s is None:
        return "no frames"
    if menu or not s["has_present"]:
        return f"wall p50 {s['wall50']:5.1f} p99 {s['wall99']:5.1f}"
    laps = s["laps"]
    return (f"p50 {s['p50']:5.1f} p99 {s['p99']:5.1f} over {s['over']:3d}/{s['n']:4d} scale {s['scale']} "
            f"(shadow {laps['shadow_ms']:.1f} opaque {laps['opaque_ms']:.1f} sky {laps['sky_ms']:.1f} "
            f"overlay {laps['overlay_ms']:.1f} post {laps['post_ms']:.1f} show {laps['show_ms']:.1f})")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("levels", nargs="*", help="S-L levels (default: all 36)")
    ap.add_argument("--exe", default=None, help="the build to measure (default: build/release)")
    ap.add_argument("--reference-exe", default=None, help="another build as the reference setting")
    ap.add_argument("--flags", default="", help="extra flags for the measured setting")
    ap.add_argument("--size", default="1280x720")
    ap.add_argument("--cores", default="0-3")
    ap.add_argument("--threads", type=int, default=4, help="the software renderer's threads (LP_NUM_THREADS)")
    ap.add_argument("--slowest", type=int, default=5)
    args = ap.parse_args()
    if not os.environ.get("DISPLAY"):
        sys.exit("bench_present_levels: needs a display (for example Xvfb :57 and DISPLAY=:57)")
    exe = args.exe or default_exe()
    ref_exe = args.reference_exe or exe
    ref_flags = [] if args.reference_exe else ["--render-scale", "1", "--anti-alias", "off", "--soft-shadows", "off"]
    settings = [("measured", exe, args.flags.split()), ("reference", ref_exe, ref_flags)]
    levels = args.levels or [f"{s}-{l}" for s in range(1, 5) for l in range(1, 10)]
    results = {name: {} for name, _, _ in settings}
    with tempfile.TemporaryDirectory() as tmp:
        log = os.path.join(tmp, "frames.tsv")
        for name, e, flags in settings:
            results[name]["main"] = summarise(run(e, flags, args, 0, None, 600, log), {"Start", "-"})
        print(f"main page   measured  {fmt(results['measured']['main'], True)}")
        print(f"            reference {fmt(results['reference']['main'], True)}")
        for level in levels:
            scene = int(level.split("-")[0])
            script = os.path.join(ROOT, "assets", "scripts", "levels", f"{level}-three.txt")
            for name, e, flags in settings:
                results[name][level] = summarise(run(e, flags, args, scene, script, 0, log), {"Playing"})
            print(f"{level:11} measured  {fmt(results['measured'][level])}")
            print(f"{'':11} reference {fmt(results['reference'][level])}", flush=True)
    for name, _, _ in settings:
        ranked = sorted((s["p99"] if s["has_present"] else s["wall99"], level)
                        for level, s in results[name].items() if s and level != "main")
        worst = ", ".join(f"{level} {p99:.1f}" for p99, level in reversed(ranked[-args.slowest:]))
        within = sum(1 for p99, _ in ranked if p99 <= BUDGET_MS)
        print(f"{name}: {within} of {len(ranked)} levels with p99 <= {BUDGET_MS:.1f} ms; slowest p99: {worst}")


if __name__ == "__main__":
    main()
