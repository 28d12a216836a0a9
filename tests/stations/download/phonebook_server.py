#!/usr/bin/env python3
"""A loopback web server for the phone-book download and discovery tests.

  phonebook_server.py ROOT PORTFILE LOG [--tls CERT KEY]

GET serves files below ROOT/files (the query is ignored), and these paths:
  /moved/<n>/<name>   302 to /moved/<n-1>/<name>, at 0 to /<name> (<name> may
                      hold further parts)
  /loop/<name>        302 to itself
  /status/<code>      that status without a Location header
  /to/<target>/<name> 302 to <target> (percent-decoded)
  /auth/<name>        401 unless "Authorization" is ROOT/expected-auth's text
  /trickle/<s>/<name> the file one byte at a time over <s> seconds
  /silent/<name>      headers never sent; the connection stays open
  /big/<mib>/<name>   <mib> MiB of "x"
  /slow/<ms>/<name>   waits <ms>, then answers as for /<name>
POST answers with ROOT/answers/<last part of the path>__<last pair of the
body>, or <last part>__ when the body holds only username and pwdhash;
404 when there is no such file.
Every request is appended to LOG as one JSON line (method, path, headers,
body as Latin-1). The port goes to PORTFILE once the server listens.
"""
import json
import os
import ssl
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

ROOT, PORTFILE, LOG = sys.argv[1], sys.argv[2], sys.argv[3]
LOCK = threading.Lock()


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def record(self, body=b""):
        entry = {
            "method": self.command,
            "path": self.path,
            "headers": {k: v for k, v in self.headers.items()},
            "body": body.decode("latin-1"),
        }
        with LOCK, open(LOG, "a") as log:
            log.write(json.dumps(entry) + "\n")

    def answer(self, code, body=b"", headers=()):
        self.send_response(code)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def file(self, name):
        path = os.path.join(ROOT, "files", name)
        if not os.path.isfile(path):
            return None
        with open(path, "rb") as f:
            return f.read()

    def serve_file(self, name):
        data = self.file(name)
        if data is None:
            self.answer(404, b"not found")
        else:
            self.answer(200, data, [("Content-Type", "text/csv")])

    def do_GET(self):
        self.record()
        path, _, query = self.path.partition("?")
        parts = path.strip("/").split("/")
        if parts[0] == "slow" and len(parts) > 2:
            time.sleep(int(parts[1]) / 1000.0)
            path = "/" + "/".join(parts[2:])
            parts = parts[2:]
        if parts[0] == "moved":
            n = int(parts[1])
            rest = "/".join(parts[2:])
            target = "/" + rest if n == 0 else "/moved/%d/%s" % (n - 1, rest)
            self.answer(302, b"", [("Location", target)])
        elif parts[0] == "loop":
            self.answer(302, b"", [("Location", path)])
        elif parts[0] == "status":
            self.answer(int(parts[1]), b"")
        elif parts[0] == "to":
            self.answer(302, b"", [("Location", urllib.parse.unquote(parts[1]))])
        elif parts[0] == "auth":
            with open(os.path.join(ROOT, "expected-auth")) as f:
                expected = f.read().strip()
            if self.headers.get("Authorization") != expected:
                self.answer(401, b"no", [("WWW-Authenticate", 'Basic realm="books"')])
            else:
                self.serve_file(parts[1])
        elif parts[0] == "trickle":
            data = self.file(parts[2]) or b""
            pause = float(parts[1]) / max(len(data), 1)
            self.send_response(200)
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            for i in range(len(data)):
                self.wfile.write(data[i:i + 1])
                self.wfile.flush()
                time.sleep(pause)
        elif parts[0] == "silent":
            time.sleep(120)
        elif parts[0] == "big":
            size = int(parts[1]) * 1024 * 1024
            self.send_response(200)
            self.send_header("Content-Length", str(size))
            self.end_headers()
            chunk = b"x" * 65536
            try:
                for _ in range(size // len(chunk)):
                    self.wfile.write(chunk)
            except (BrokenPipeError, ConnectionResetError):
                pass
        else:
            self.serve_file(path.lstrip("/"))

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        self.record(body)
        pairs = body.decode("latin-1").split("&")
        last = pairs[-1] if len(pairs) > 2 else ""
        name = "%s__%s" % (self.path.rstrip("/").split("/")[-1], last)
        path = os.path.join(ROOT, "answers", name)
        if os.path.isfile(path):
            with open(path, "rb") as f:
                self.answer(200, f.read(), [("Content-Type", "text/xml")])
        else:
            self.answer(404, b"not found")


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
