#!/usr/bin/env python3
"""The net module's browser back end (fetch) in headless Chromium: the page
build/web-tests/http.html sends its requests to this script's own loopback
server (a 200 reply, a 404, a POST echoed with its header, a reply over the
size cap, a reply slower than the time-out, a refused port, a scheme that is
not http(s), a requester gone before its reply) and reports what it saw.

  http_test.py --page build/web-tests
Exits 0 when the page reports ok, 77 (skipped) when the page or Chromium is
missing."""

import argparse
import functools
import http.server
import os
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402

SKIP = 77


class Handler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def reply(self, status, body):
        try:
            self.send_response(status)
            self.send_header("Content-Type", "text/plain")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
        except (BrokenPipeError, ConnectionResetError):
            pass  # the browser gave up on it (the time-out case)

    def do_GET(self):
        if self.path == "/ok":
            return self.reply(200, b"hello")
        if self.path == "/missing":
            return self.reply(404, b"no such page")
        if self.path == "/big":
            return self.reply(200, b"x" * 5000)
        if self.path == "/slow":
            time.sleep(2)
            return self.reply(200, b"late")
        return super().do_GET()

    def do_POST(self):
        if self.path == "/echo":
            body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
            return self.reply(200, self.headers.get("X-Zw-Test", "").encode() + b" " + body)
        return self.reply(404, b"")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--page", required=True, help="the folder of http.html (build/web-tests)")
    a = parser.parse_args()
    if not os.path.isfile(os.path.join(a.page, "http.html")):
        print("SKIP: no page in %s (build it with scripts/web.sh)" % a.page)
        return SKIP
    if not cdp.find_chromium():
        print("SKIP: chromium is not on PATH")
        return SKIP
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                             functools.partial(Handler, directory=os.path.abspath(a.page)))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    b = cdp.Browser()
    try:
        b.open_page("http://127.0.0.1:%d/http.html" % server.server_address[1])
        result = b.wait_for("Module.zwHttpResult", timeout=60)
    finally:
        b.close()
        server.shutdown()
    print("net module in the browser: %s" % result.strip())
    return 0 if result.strip() == "ok" else 1


if __name__ == "__main__":
    sys.exit(main())
