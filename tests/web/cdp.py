"""A small client of Chromium's DevTools protocol over --remote-debugging-pipe
(JSON messages ending in a NUL byte on file descriptors 3 and 4), enough to
load a page headless, run JavaScript in it, touch it and take screenshots."""

import base64
import json
import os
import shutil
import subprocess
import tempfile
import time


def find_chromium():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    return None


class Browser:
    def __init__(self, width=1280, height=720, extra_args=(), prefix=(), scale=1, mobile=False):
        self.width, self.height, self.scale, self.mobile = width, height, scale, mobile
        binary = find_chromium()
        if not binary:
            raise RuntimeError("chromium is not on PATH (run scripts/install-deps.sh)")
        self.profile = tempfile.mkdtemp(prefix="zw-chromium-")
        args = list(prefix) + [binary, "--headless=new", "--remote-debugging-pipe",
                # WebGL2 through the software driver: no GPU needed.
                "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
                "--no-first-run", "--no-default-browser-check", "--disable-extensions",
                "--mute-audio",
                "--user-data-dir=" + self.profile, "--window-size=%d,%d" % (width, height)]
        # The sandbox cannot start as root; elsewhere it stays on.
        if os.geteuid() == 0:
            args.append("--no-sandbox")
        args += list(extra_args)
        to_browser_r, to_browser_w = os.pipe()
        from_browser_r, from_browser_w = os.pipe()
        # The browser reads commands on its fd 3 and writes replies on fd 4:
        # the two ends are moved there in the child (through fds out of the
        # way, so neither overwrites the other).
        high_r, high_w = os.dup(to_browser_r), os.dup(from_browser_w)
        def child_fds():
            a, b = os.dup2(high_r, 100), os.dup2(high_w, 101)
            os.dup2(a, 3)
            os.dup2(b, 4)
            os.set_inheritable(3, True)
            os.set_inheritable(4, True)
        log = open(os.path.join(self.profile, "stderr.txt"), "wb")
        self.proc = subprocess.Popen(args, pass_fds=(3, 4, high_r, high_w), preexec_fn=child_fds,
                                     stdout=subprocess.DEVNULL, stderr=log)
        log.close()
        os.close(high_r)
        os.close(high_w)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self.out = os.fdopen(to_browser_w, "wb", buffering=0)
        self.inp = os.fdopen(from_browser_r, "rb", buffering=0)
        self.buffer = b""
        self.next_id = 1
        self.events = []
        self.console = []
        self.session = None

    def close(self):
        try:
            self.call("Browser.close", session=False, timeout=5)
        except Exception:
            pass
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        shutil.rmtree(self.profile, ignore_errors=True)

    def _read_message(self, deadline):
        import select
        while b"\0" not in self.buffer:
            left = deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError("no answer from the browser")
            ready, _, _ = select.select([self.inp], [], [], left)
            if ready:
                chunk = os.read(self.inp.fileno(), 1 << 20)
                if not chunk:
                    raise RuntimeError("the browser closed its pipe")
                self.buffer += chunk
        message, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(message)

    def _note_event(self, message):
        if message.get("method") == "Runtime.consoleAPICalled":
            args = message["params"].get("args", [])
            self.console.append(" ".join(str(a.get("value", a.get("description", ""))) for a in args))
        elif message.get("method") == "Runtime.exceptionThrown":
            self.console.append("exception: " + json.dumps(message["params"]["exceptionDetails"])[:400])
        self.events.append(message)

    def call(self, method, params=None, session=True, timeout=30):
        msg_id = self.next_id
        self.next_id += 1
        message = {"id": msg_id, "method": method, "params": params or {}}
        if session and self.session:
            message["sessionId"] = self.session
        self.out.write(json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + timeout
        while True:
            reply = self._read_message(deadline)
            if reply.get("id") == msg_id:
                if "error" in reply:
                    raise RuntimeError("%s: %s" % (method, reply["error"]))
                return reply.get("result", {})
            self._note_event(reply)

    def open_page(self, url):
        target = self.call("Target.createTarget", {"url": "about:blank"}, session=False)
        attached = self.call("Target.attachToTarget", {"targetId": target["targetId"], "flatten": True},
                             session=False)
        self.session = attached["sessionId"]
        self.call("Page.enable")
        self.call("Runtime.enable")
        # The page's size and pixel ratio, as on the screen asked for (a new
        # target otherwise starts at the browser's default size).
        self.call("Emulation.setDeviceMetricsOverride", {"width": self.width, "height": self.height,
                                                        "deviceScaleFactor": self.scale, "mobile": self.mobile})
        if self.mobile:
            self.call("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        self.navigate(url)

    def navigate(self, url):
        self.call("Page.navigate", {"url": url})

    def reload(self):
        self.call("Page.reload", {"ignoreCache": False})

    def eval(self, expression, timeout=30):
        result = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": True}, timeout=timeout)
        if "exceptionDetails" in result:
            raise RuntimeError("page script failed: %s" % json.dumps(result["exceptionDetails"])[:400])
        return result.get("result", {}).get("value")

    def wait_for(self, expression, timeout=60, poll=0.1):
        """Evaluates expression until it is truthy; returns its value."""
        deadline = time.monotonic() + timeout
        while True:
            try:
                value = self.eval(expression)
            except RuntimeError:
                value = None
            if value:
                return value
            if time.monotonic() > deadline:
                raise TimeoutError("waited %d s for %s" % (timeout, expression))
            time.sleep(poll)

    def touch(self, kind, x, y):
        points = [] if kind == "touchEnd" else [{"x": x, "y": y, "id": 1, "radiusX": 4, "radiusY": 4, "force": 1}]
        self.call("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})

    def tap(self, x, y):
        self.touch("touchStart", x, y)
        time.sleep(0.08)
        self.touch("touchEnd", x, y)

    def swipe(self, x0, y0, dx, dy, seconds, steps=6, second_finger=None):
        """A finger from (x0, y0) along (dx, dy) in about the given time: each
        move is sent at its own moment, so the protocol's round trips do not
        stretch the swipe. second_finger (x, y) rests on the page from just
        after the first finger lands until it lifts."""
        def points(x, y, with_second=True):
            p = [{"x": x, "y": y, "id": 1, "radiusX": 4, "radiusY": 4, "force": 1}]
            if second_finger and with_second:
                p.append({"x": second_finger[0], "y": second_finger[1], "id": 2, "radiusX": 4, "radiusY": 4,
                          "force": 1})
            return p
        start = time.monotonic()
        self.call("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": points(x0, y0, False)})
        if second_finger:
            self.call("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": points(x0, y0)})
        for i in range(1, steps + 1):
            wait = start + seconds * i / steps - time.monotonic()
            if wait > 0:
                time.sleep(wait)
            self.call("Input.dispatchTouchEvent",
                      {"type": "touchMove", "touchPoints": points(x0 + dx * i / steps, y0 + dy * i / steps)})
        if second_finger:
            # The first finger lifts; the second stays a moment, then lifts.
            self.call("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": [points(0, 0)[1]]})
        self.call("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", {"format": "png"})["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))
