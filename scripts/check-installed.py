#!/usr/bin/env python3
"""Checks an installed game and server as a user and an operator would:
the game plays its demo headless from its share folder, the server answers
--help, and the service's ExecStart line (from the installed unit, with the
installed settings file) starts a server that answers one request.

    ./scripts/check-installed.py ROOT [--run-in-root]

ROOT is the folder the packages or `cmake --install` put /usr, /lib and
/etc under. Without --run-in-root the programs run from ROOT's paths
(DESTDIR staging); with it, the commands run inside ROOT through chroot (an
installed Debian root). Prints one line a check; exits 1 on the first failure.
"""
import os
import re
import shlex
import socket
import subprocess
import sys
import tempfile
import time

root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "/")
in_root = "--run-in-root" in sys.argv[2:]


def path(p):
    """A path as the running program sees it."""
    return p if in_root else os.path.join(root, p.lstrip("/"))


def run(argv, timeout, cwd=None, env_extra=None):
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", **(env_extra or {}))
    if in_root:
        inner = " ".join(shlex.quote(a) for a in argv)
        if cwd:
            inner = "cd " + shlex.quote(cwd) + " && " + inner
        argv, cwd = ["chroot", root, "/bin/sh", "-c", inner], None
    return subprocess.run(argv, cwd=cwd, env=env, capture_output=True, text=True, timeout=timeout)


def fail(what, detail=""):
    print("FAILED: " + what)
    if detail:
        print(detail[-3000:])
    sys.exit(1)


def ok(what):
    print("ok: " + what)


game = path("/usr/bin/zabberwick")
server = path("/usr/bin/zabberwick-server")

# The game: its assets found from /usr/share/zabberwick with no flag.
work = tempfile.mkdtemp(prefix="zw-installed-", dir=os.path.join(root, "tmp") if in_root else None)
work_seen = "/tmp/" + os.path.basename(work) if in_root else work
r = run([game, "--headless", "--data-dir", work_seen + "/data", "--script", path("/usr/share/zabberwick/scripts/demo.txt")],
        timeout=600, cwd=work_seen)
if r.returncode != 0 or "Result: scene 1, level 1" not in r.stdout:
    fail("the installed game's demo (status %d)" % r.returncode, r.stdout + r.stderr)
result = next(line for line in r.stdout.splitlines() if line.startswith("Result:"))
ok("zabberwick --headless --script /usr/share/zabberwick/scripts/demo.txt: " + result)
if not os.path.getsize(os.path.join(work, "out", "gameover.png")):
    fail("the demo's game-over picture")

# The server's help.
r = run([server, "--help"], timeout=60)
if r.returncode != 0 or "seed-scores" not in r.stdout:
    fail("zabberwick-server --help", r.stdout + r.stderr)
ok("zabberwick-server --help")

# The unit's ExecStart with the settings file's arguments, on a free port.
unit = open(os.path.join(root, "lib/systemd/system/zabberwick-server.service")).read()
exec_start = re.search(r"^ExecStart=(.*)$", unit, re.M).group(1)
conf = open(os.path.join(root, "etc/zabberwick-server/zabberwick-server.conf")).read()
args = re.search(r'^ZABBERWICK_SERVER_ARGS="(.*)"$', conf, re.M).group(1)
argv = shlex.split(exec_start.replace("$ZABBERWICK_SERVER_ARGS", args))
with socket.socket() as s:
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
state = work_seen + "/state"
argv = [path(argv[0]) if a == argv[0] else a for a in argv]
argv = [state if a == "/var/lib/zabberwick-server" else a for a in argv]
argv = [path(a) if a.startswith("/usr/share/") else a for a in argv]
for flag, value in (("--listen", "127.0.0.1"), ("--port", str(port))):
    if flag in argv:
        argv[argv.index(flag) + 1] = value
    else:
        argv += [flag, value]
if in_root:
    argv = ["chroot", root] + argv
proc = subprocess.Popen(argv, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                        env=dict(os.environ))
try:
    deadline = time.time() + 60
    answer = None
    while time.time() < deadline and proc.poll() is None:
        c = subprocess.run(["curl", "-sk", "-o", "/dev/null", "-w", "%{http_code}", "--max-time", "5",
                            "https://127.0.0.1:%d/tables/Highscores" % port], capture_output=True, text=True)
        if c.stdout.strip() not in ("", "000"):
            answer = c.stdout.strip()
            break
        time.sleep(0.3)
    if answer is None:
        proc.kill()
        fail("the service's ExecStart line did not answer", proc.communicate(timeout=10)[0])
    if answer != "401":
        fail("GET /tables/Highscores without a login answered %s, not 401" % answer)
    ok("ExecStart=%s ... answers GET /tables/Highscores with 401 (no login)" % argv[0 if not in_root else 2])
finally:
    if proc.poll() is None:
        proc.terminate()
        try:
            proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            proc.kill()
print("installed game and server: all checks passed")
