#!/usr/bin/env python3
"""The browser build in a real browser: headless Chromium (WebGL2 on its
software driver) loads the page from a server on loopback, waits for the main
page, plays level 1 of scene 1 with touch events straight at the bins, reads
the score through the page's window.zw hooks, reloads and finds the record
kept, takes a screenshot, and replays reference games through the page's
?script= parameter, comparing their stars and scores with the desktop build.

The page is served by `zabberwick-server --plain-http --web DIR` when the
server has that option, and by Python's own file server otherwise.

  browser_test.py --page build/web [--server EXE] [--native EXE]
                  [--screenshot FILE] [--games 1-1-three,...]
Exits 0 when every check holds, 77 (skipped) when the page or Chromium is
missing."""

import argparse
import json
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
LEVELS = os.path.join(ROOT, "assets", "scripts", "levels")
RESULT = re.compile(r"Result: scene (\d+), level (\d+): score (-?\d+), high score (-?\d+), (\d) of 3 stars")
SKIP = 77


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for_port(port, proc, seconds=20):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if proc.poll() is not None:
            raise RuntimeError("the page's server stopped (exit status %d)" % proc.returncode)
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=0.5):
                return
        except OSError:
            time.sleep(0.1)
    raise RuntimeError("the page's server does not answer on port %d" % port)


def start_server(page, server_exe, workdir):
    """(process, base URL, which server) serving the page on loopback."""
    port = free_port()
    if server_exe and os.access(server_exe, os.X_OK):
        helped = subprocess.run([server_exe, "--help"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                text=True, errors="replace").stdout
        if "--web" in helped:
            log_path = os.path.join(workdir, "server.log")
            args = [server_exe, "--plain-http", "--web", page, "--listen", "127.0.0.1", "--port", str(port),
                    "--data-dir", os.path.join(workdir, "server")]
            # Its own identity service: no outside Graph to name.
            if "--identity" in helped:
                args.append("--identity")
            with open(log_path, "wb") as log:
                proc = subprocess.Popen(args, stdout=log, stderr=subprocess.STDOUT)
            try:
                wait_for_port(port, proc)
                return proc, "http://127.0.0.1:%d/" % port, "zabberwick-server --web"
            except RuntimeError as e:
                # The game is what this test is about: it goes on with
                # Python's server, and says why the game's own did not serve.
                if proc.poll() is None:
                    proc.terminate()
                    proc.wait(timeout=10)
                print("NOTE: %s; its last lines:\n%s" % (e, open(log_path, errors="replace").read()[-1500:]))
                port = free_port()
    proc = subprocess.Popen([sys.executable, "-m", "http.server", "--bind", "127.0.0.1", "--directory", page,
                             str(port)], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wait_for_port(port, proc)
    return proc, "http://127.0.0.1:%d/" % port, "python3 -m http.server"


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def swipes_of(script):
    """The swipe each kind of item gets in a reference game: kind -> (dx, dy, seconds)."""
    kinds, kind = {}, None
    with open(script, encoding="utf-8") as f:
        for line in f:
            m = re.match(r"#\s*\d+:\s*([^\s,]+)", line)
            if m:
                kind = m.group(1)
            words = line.split("#", 1)[0].split()
            if words and words[0] == "swipe-from" and kind:
                kinds[kind] = (float(words[2]), float(words[3]), float(words[4]))
    return kinds


def dump(b):
    return b.eval("zw.dump()")


def tap_object(b, name, timeout=20):
    point = b.wait_for("zw.screenPoint(%s)" % json.dumps(name), timeout=timeout)
    b.tap(point["x"], point["y"])


def to_main_page(b, url):
    b.navigate(url)
    b.wait_for("window.zw && zw.dump() && zw.dump().sceneFile == 'Level_Main' && zw.dump().state == 'Start'",
               timeout=60)


def open_level_1(b):
    """From the main page to level 1 of scene 1, by touch."""
    tap_object(b, "UI Camera/Panel - Start/Button - Play")
    tap_object(b, "UI Camera/Panel - Scenes/Button - Scene 1")
    b.wait_for("zw.dump().sceneFile == 'Level_01' && zw.dump().state == 'LevelSelect'", timeout=60)
    tap_object(b, "HUD/Panel - Levels/Grid/Level 1")
    b.wait_for("zw.dump().state == 'Playing' && zw.dump().level == 1 && zw.dump().restingItemName", timeout=30)


def play_level_1(b):
    """Swipes each resting item at its bin until the game is over; the last dump."""
    kinds = swipes_of(os.path.join(LEVELS, "1-1-three.txt"))
    ratio = b.eval("window.devicePixelRatio") or 1
    # The first throw has a second finger resting low on the page, as a hand
    # holding a phone might: only the first finger throws.
    resting = (b.eval("innerWidth") * 0.15, b.eval("innerHeight") * 0.9)
    thrown = 0
    for _ in range(400):
        d = dump(b)
        if d["state"] == "GameOver":
            return d
        item, hit = d.get("restingItemName"), (d.get("hitTarget") or {}).get("screen")
        if d["state"] != "Playing" or not item or not hit:
            time.sleep(0.1)
            continue
        check(item in kinds, "no swipe known for the item %s" % item)
        dx, dy, seconds = kinds[item]
        left = d["tossItemsLeft"]
        # Drawable pixels to page pixels (the same at a ratio of 1).
        # Three moves: few protocol round trips, so a loaded machine does not
        # stretch the swipe past its longest time.
        b.swipe(hit[0] / ratio, hit[1] / ratio, dx / ratio, dy / ratio, seconds, steps=3,
                second_finger=resting if thrown == 0 else None)
        thrown += 1
        # Generous waits: on two cores the software-drawn page runs at a few
        # frames a second.
        b.wait_for("zw.dump().state == 'GameOver' || zw.dump().tossItemsLeft < %d" % left, timeout=60)
        # The next item comes to rest before it can be thrown.
        b.wait_for("zw.dump().state == 'GameOver' || (zw.dump().restingItemName && zw.dump().state == 'Playing')",
                   timeout=60)
    raise Failure("level 1 did not end (%d throws)" % thrown)


SOUND_STATE = "Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state"


def touch_game(b, url, shots):
    to_main_page(b, url)
    b.screenshot(os.path.join(shots, "web-main.png"))
    # Browsers keep sound off until a gesture: the first touch starts it and
    # asks for full screen.
    check(b.eval(SOUND_STATE) == "suspended", "the sound runs before any touch: %s" % b.eval(SOUND_STATE))
    open_level_1(b)
    check(b.eval(SOUND_STATE) == "running", "the sound did not start at the first touch: %s" % b.eval(SOUND_STATE))
    check(b.eval("!!document.fullscreenElement"), "the first touch did not ask for full screen")
    b.screenshot(os.path.join(shots, "web-level-1.png"))
    end = play_level_1(b)
    b.screenshot(os.path.join(shots, "web-game-over.png"))
    check(end["score"] > 0 and end["stars"] >= 1,
          "level 1 played by touch earned score %s, %s stars" % (end["score"], end["stars"]))
    # Saving reaches the browser's storage before the page goes.
    b.wait_for("!zw.syncing()", timeout=20)
    check(not b.eval("zw.storageRefused()"), "the browser's storage refused the record")
    print("touch play: level 1, score %d, %d of 3 stars" % (end["score"], end["stars"]))

    # A reload keeps the record.
    to_main_page(b, url)
    open_level_1(b)
    again = dump(b)
    check(again["highScore"] == end["score"],
          "after a reload the high score of level 1 is %s, it was %s" % (again["highScore"], end["score"]))
    print("reload: level 1 high score %d kept" % again["highScore"])

    # The history's back gesture is the back key: the game pauses.
    b.eval("history.back()")
    b.wait_for("zw.dump().state == 'Paused'", timeout=10)
    print("back gesture: the game paused")


def rotation(b):
    """The canvas follows the page's size and pixel ratio, turned either way."""
    for width, height in [(b.width, b.height), (b.height, b.width)]:
        b.call("Emulation.setDeviceMetricsOverride", {"width": width, "height": height,
                                                     "deviceScaleFactor": b.scale, "mobile": b.mobile})
        want = [round(width * b.scale), round(height * b.scale)]
        got = b.wait_for("(c => Math.abs(c.width - %d) <= 1 && Math.abs(c.height - %d) <= 1 && [c.width, c.height])"
                         "(Module.canvas)" % tuple(want), timeout=10)
        check(got, "the canvas is not %dx%d" % tuple(want))
    print("rotation: the canvas follows %dx%d and %dx%d at a pixel ratio of %g"
          % (b.width, b.height, b.height, b.width, b.scale))


def refused_storage(b, url):
    """A browser whose storage refuses every write: the game says progress cannot be saved."""
    b.call("Page.addScriptToEvaluateOnNewDocument", {"source": """
        IDBObjectStore.prototype.put = function () {
          throw new DOMException('the quota is used up', 'QuotaExceededError');
        };"""})
    to_main_page(b, url)
    shown = b.wait_for("zw.storageRefused() && JSON.stringify(zw.dump().labels).indexOf('Progress cannot be saved') >= 0",
                       timeout=20)
    check(shown, "no 'Progress cannot be saved' notice")
    print("refused storage: the notice is shown")


def replay(b, url, game, native):
    """A reference game through ?script=, beside the desktop build's result."""
    query = "?script=levels/%s.txt&scene=%s&seed=1&fixed-dt=0.0166667&size=1280x720" % (game, game.split("-")[0])
    b.console.clear()
    b.navigate(url + "index.html" + query)
    b.wait_for("window.zw && zw.ended()", timeout=240, poll=0.5)
    b.eval("1")  # collects the console lines
    web = RESULT.findall("\n".join(b.console))
    check(b.eval("zw.exitStatus()") == 0 and web, "%s in the browser did not finish: %s" % (game, b.console[-5:]))
    web_score, web_stars = int(web[-1][2]), int(web[-1][4])
    line = "replay %s: browser score %d, %d stars" % (game, web_score, web_stars)
    if native:
        data = tempfile.mkdtemp(prefix="zw-native-")
        try:
            out = subprocess.run([native, "--headless", "--data-dir", data, "--scene", game.split("-")[0],
                                  "--fixed-dt", "0.0166667", "--seed", "1", "--size", "1280x720",
                                  "--script", os.path.join(LEVELS, game + ".txt")],
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, errors="replace").stdout
        finally:
            shutil.rmtree(data, ignore_errors=True)
        got = RESULT.findall(out)
        check(got, "%s on the desktop did not finish" % game)
        score, stars = int(got[-1][2]), int(got[-1][4])
        line += "; desktop score %d, %d stars" % (score, stars)
        check(stars == web_stars, line + ": the stars differ")
        check(abs(web_score - score) <= 0.01 * max(abs(score), 1), line + ": the scores differ by more than 1%")
    print(line)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--page", required=True, help="the built page (build/web)")
    parser.add_argument("--server", help="zabberwick-server, used when it can serve the page (--web)")
    parser.add_argument("--native", help="the desktop build, to compare the reference games with")
    parser.add_argument("--screenshot-dir", default=None, help="where the screenshots go")
    parser.add_argument("--games", default="1-1-three,1-1-one,1-2-three,2-1-three,3-1-three",
                        help="reference games to replay (comma-separated; empty: none)")
    a = parser.parse_args()

    if not os.path.isfile(os.path.join(a.page, "index.html")):
        print("SKIP: no page in %s (build it with scripts/web.sh)" % a.page)
        return SKIP
    if not cdp.find_chromium():
        print("SKIP: chromium is not on PATH")
        return SKIP
    work = tempfile.mkdtemp(prefix="zw-browser-test-")
    shots = a.screenshot_dir or work
    os.makedirs(shots, exist_ok=True)
    server, url, which = start_server(os.path.abspath(a.page), a.server, work)
    print("page served by %s at %s" % (which, url))
    status = 0
    try:
        # A phone held upright (390x844 points at two pixels a point), then
        # the same turned; a desktop browser for the storage check.
        phone = dict(width=390, height=844, scale=2, mobile=True)
        for name, step, screen in [
                ("touch", lambda b: (touch_game(b, url + "index.html", shots), rotation(b)), phone),
                ("refused storage", lambda b: refused_storage(b, url + "index.html"), {})]:
            b = cdp.Browser(**screen)
            try:
                b.open_page("about:blank")
                step(b)
            except (Failure, TimeoutError, RuntimeError) as e:
                print("FAIL %s: %s" % (name, e))
                print("\n".join(b.console[-15:]))
                b.screenshot(os.path.join(shots, "web-failed-%s.png" % name.replace(" ", "-")))
                status = 1
            finally:
                b.close()
        games = [g for g in a.games.split(",") if g]
        if games:
            b = cdp.Browser()
            try:
                b.open_page("about:blank")
                for game in games:
                    try:
                        replay(b, url, game, a.native)
                    except (Failure, TimeoutError, RuntimeError) as e:
                        print("FAIL replay %s: %s" % (game, e))
                        status = 1
            finally:
                b.close()
    finally:
        server.terminate()
        server.wait(timeout=10)
        if not a.screenshot_dir:
            shutil.rmtree(work, ignore_errors=True)
    print("browser test: %s" % ("passed" if status == 0 else "FAILED"))
    return status


if __name__ == "__main__":
    sys.exit(main())
