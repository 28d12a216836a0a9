#!/usr/bin/env python3
"""A loopback web server for the update check and remote configuration tests.

  small_web_server.py ROOT PORTFILE LOG [--tls CERT KEY]

GET serves files below ROOT/files; these path prefixes come first:
  /hop/<n>/<rest>     302 to /hop/<n-1>/<rest>, at 0 to /<rest>
  /tohttp/<rest>      302 to http://127.0.0.1:<port>/<rest> (a less safe scheme)
  /slow/<ms>/<rest>   waits <ms> before serving /<rest>
Every request is appended to LOG as one JSON line (method, path, headers).
The port goes to PORTFILE once the server listens.
"""
import json
import os
import ssl
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

ROOT, PORTFILE, LOG = sys.argv[1], sys.argv[2], sys.argv[3]
LOCK = threading.Lock()


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def answer(self, code, body=b"", headers=()):
        self.send_response(code)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        with LOCK, open(LOG, "a") as log:
            log.write(json.dumps({"method": self.command, "path": self.path,
                                  "headers": dict(self.headers.items())}) + "\n")
        path = self.path.partition("?")[0]
        parts = path.lstrip("/").split("/")
        if parts[0] == "hop" and len(parts) > 2:
            n = int(parts[1])
            rest = "/".join(parts[2:])
            target = "/" + rest if n == 0 else "/hop/%d/%s" % (n - 1, rest)
            self.answer(302, b"", [("Location", target)])
            return
        if parts[0] == "tohttp":
            port = self.server.server_address[1]
            self.answer(302, b"", [("Location", "http://127.0.0.1:%d/%s" % (port, "/".join(parts[1:])))])
            return
        if parts[0] == "slow" and len(parts) > 2:
            time.sleep(int(parts[1]) / 1000.0)
            parts = parts[2:]
        name = os.path.join(ROOT, "files", *parts)
        if not os.path.isfile(name):
            self.answer(404, b"not found")
            return
        with open(name, "rb") as f:
            self.answer(200, f.read(), [("Content-Type", "text/plain")])


def main():
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    if len(sys.argv) > 4 and sys.argv[4] == "--tls":
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(sys.argv[5], sys.argv[6])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    with open(PORTFILE + ".tmp", "w") as f:
        f.write(str(server.server_address[1]))
    os.rename(PORTFILE + ".tmp", PORTFILE)
    server.serve_forever()


if __name__ == "__main__":
    main()
