#!/usr/bin/env python3
"""Figures of the browser build, beside the desktop build on the same machine:
  - download size of the page (every file, and gzip-compressed as a server
    would send it);
  - time to the main page: from asking for the page to the game's main page
    running, first with an empty browser cache, then warm (a reload);
  - frame times while a reference game plays at 1280x720 and 720x1280: the
    game's own frame work (its frame log, wall_ms, the same measure as the
    desktop's) and the page's frame-to-frame interval, p50 and p99.
Chromium (SwiftShader) and the desktop build (llvmpipe) run on cores 0-3
(LP_NUM_THREADS=4), one after the other in one run.

  bench/web/measure.py --page build/web --native build/release/zabberwick [--game 1-1-three]
"""

import argparse
import gzip
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
import browser_test  # noqa: E402
import cdp  # noqa: E402

CORES = ["taskset", "-c", "0-3"]
RAF_TIMER = """
  window.zwFrames = [];
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (cb) => raf((ts) => { window.zwFrames.push(ts); cb(ts); });
"""


def percentile(values, p):
    if not values:
        return float("nan")
    values = sorted(values)
    k = min(len(values) - 1, max(0, int(round(p / 100.0 * (len(values) - 1)))))
    return values[k]


def sizes(page):
    total = packed = 0
    for name in sorted(os.listdir(page)):
        path = os.path.join(page, name)
        if not os.path.isfile(path):
            continue
        data = open(path, "rb").read()
        total += len(data)
        packed += len(gzip.compress(data, 9))
    return total, packed


def playing_work(log_text):
    """wall_ms of the frames played (state Playing) from a frame log."""
    rows = [line.split("\t") for line in log_text.splitlines()[1:] if line.strip()]
    return [float(r[3]) for r in rows if len(r) > 3 and r[2] == "Playing"]


def browser_figures(url, game, width, height):
    b = cdp.Browser(width, height, prefix=CORES)
    try:
        b.open_page("about:blank")
        b.call("Page.addScriptToEvaluateOnNewDocument", {"source": RAF_TIMER})
        scene = game.split("-")[0]
        b.navigate(url + "index.html?script=levels/%s.txt&scene=%s&seed=1&fixed-dt=0.0166667&size=%dx%d&frame-log"
                   % (game, scene, width, height))
        b.wait_for("window.zw && zw.ended()", timeout=300, poll=0.5)
        work = playing_work(b.eval("zw.frameLog()") or "")
        stamps = b.eval("window.zwFrames")
        gaps = [b2 - a for a, b2 in zip(stamps, stamps[1:])]
        # The gaps while the game was playing: the frames the log counts as
        # played, taken from the end of the run's first seconds of menus.
        gaps = gaps[-len(work):] if work else gaps
        return work, gaps
    finally:
        b.close()


def native_figures(native, game, width, height):
    work_dir = tempfile.mkdtemp(prefix="zw-measure-")
    try:
        log = os.path.join(work_dir, "frames.tsv")
        env = dict(os.environ, LP_NUM_THREADS="4")
        start = time.monotonic()
        subprocess.run(CORES + [native, "--headless", "--data-dir", os.path.join(work_dir, "data"),
                                "--scene", game.split("-")[0], "--fixed-dt", "0.0166667", "--seed", "1",
                                "--size", "%dx%d" % (width, height), "--frame-log", log,
                                # every frame drawn, as in the browser
                                "--final-screenshot", os.path.join(work_dir, "last.png"),
                                "--script", os.path.join(ROOT, "assets", "scripts", "levels", game + ".txt")],
                       env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        elapsed = time.monotonic() - start
        text = open(log).read()
        frames = max(1, len(text.splitlines()) - 1)
        # As fast as it goes: the whole run's time a frame stands beside the
        # page's frame interval.
        return playing_work(text), 1000.0 * elapsed / frames
    finally:
        shutil.rmtree(work_dir, ignore_errors=True)


def time_to_main(url):
    """Seconds from asking for the page to the main page running: cold, then warm."""
    b = cdp.Browser(1280, 720, prefix=CORES)
    try:
        b.open_page("about:blank")
        result = []
        for _ in range(2):
            start = time.monotonic()
            b.navigate(url + "index.html")
            b.wait_for("window.zw && zw.dump() && zw.dump().state == 'Start'", timeout=120, poll=0.02)
            result.append(time.monotonic() - start)
            b.navigate("about:blank")
        return result
    finally:
        b.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--page", default=os.path.join(ROOT, "build", "web"))
    parser.add_argument("--native", default=os.path.join(ROOT, "build", "release", "zabberwick"))
    parser.add_argument("--server", default=None)
    parser.add_argument("--game", default="1-1-three")
    a = parser.parse_args()

    total, packed = sizes(a.page)
    print("download: %.2f MB, %.2f MB gzip-compressed" % (total / 1e6, packed / 1e6))
    work = tempfile.mkdtemp(prefix="zw-measure-server-")
    server, url, which = browser_test.start_server(os.path.abspath(a.page), a.server, work)
    try:
        cold, warm = time_to_main(url)
        print("time to the main page (%s): %.2f s cold, %.2f s warm" % (which, cold, warm))
        for width, height in [(1280, 720), (720, 1280)]:
            web_work, gaps = browser_figures(url, a.game, width, height)
            native, native_interval = native_figures(a.native, a.game, width, height)
            print("%dx%d playing %s: browser frame work p50 %.1f ms p99 %.1f ms, frame interval p50 %.1f ms p99 %.1f ms"
                  " (%d frames); desktop frame work p50 %.1f ms p99 %.1f ms, %.1f ms a frame over the whole run"
                  " (%d frames)"
                  % (width, height, a.game, percentile(web_work, 50), percentile(web_work, 99),
                     percentile(gaps, 50), percentile(gaps, 99), len(web_work),
                     percentile(native, 50), percentile(native, 99), native_interval, len(native)))
    finally:
        server.terminate()
        server.wait(timeout=10)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
