#!/usr/bin/env python3
"""HTTP server for the update tests, on 127.0.0.1 only: fixture_server.py ROOT [CERT KEY].
With a certificate and key it speaks HTTPS. Prints its port, then serves:

  /files/NAME          NAME from the root folder, with ETag and Last-Modified; answers
                       304 to a matching If-None-Match or a current If-Modified-Since
  /redirect/NAME       302 to /files/NAME
  /status/N            an empty answer with status N
  /truncated/NAME      the headers of NAME, half its body, then the connection closes
  /garbage             200 with bytes that are no zip file
  /stall               200, a few bytes, then nothing for up to 30 s
  /trickle             200, one byte every 0.2 s for up to 30 s
Stops by itself after 10 minutes, or when its standard input closes.
"""
import email.utils
import http.server
import os
import ssl
import sys
import threading
import time

ROOT = sys.argv[1]


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):
        sys.stderr.write("%s\n" % (fmt % args))

    def send_body(self, status, body, extra=None, length=None):
        self.send_response(status)
        for name, value in (extra or {}).items():
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body) if length is None else length))
        self.end_headers()
        self.wfile.write(body)

    def file(self, name):
        path = os.path.join(ROOT, os.path.basename(name))
        if not os.path.isfile(path):
            return None
        st = os.stat(path)
        with open(path, "rb") as f:
            body = f.read()
        etag = '"%d-%d"' % (st.st_size, int(st.st_mtime))
        modified = email.utils.formatdate(int(st.st_mtime), usegmt=True)
        return body, etag, modified, int(st.st_mtime)

    def do_GET(self):
        parts = self.path.split("/", 2)
        route = parts[1] if len(parts) > 1 else ""
        arg = parts[2] if len(parts) > 2 else ""
        if route in ("files", "truncated"):
            found = self.file(arg)
            if found is None:
                return self.send_body(404, b"")
            body, etag, modified, mtime = found
            headers = {"ETag": etag, "Last-Modified": modified}
            if route == "truncated":
                self.send_body(200, body[: len(body) // 2], headers, len(body))
                self.close_connection = True
                return
            if self.headers.get("If-None-Match") == etag:
                return self.send_body(304, b"", headers, 0)
            since = self.headers.get("If-Modified-Since")
            if since and self.headers.get("If-None-Match") is None:
                parsed = email.utils.parsedate_to_datetime(since).timestamp()
                if mtime <= parsed:
                    return self.send_body(304, b"", headers, 0)
            return self.send_body(200, body, headers)
        if route == "redirect":
            return self.send_body(302, b"", {"Location": "/files/" + arg})
        if route == "status":
            return self.send_body(int(arg), b"")
        if route == "garbage":
            return self.send_body(200, bytes(range(256)) * 16)
        if route == "stall":
            self.send_response(200)
            self.send_header("Content-Length", "1000000")
            self.end_headers()
            self.wfile.write(b"PK" * 50)
            self.wfile.flush()
            for _ in range(300):
                time.sleep(0.1)
            return
        if route == "trickle":
            self.send_response(200)
            self.send_header("Content-Length", "1000000")
            self.end_headers()
            try:
                for _ in range(150):
                    self.wfile.write(b"P")
                    self.wfile.flush()
                    time.sleep(0.2)
            except OSError:
                pass  # the client gave up
            return
        self.send_body(404, b"")


def main():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    if len(sys.argv) == 4:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(sys.argv[2], sys.argv[3])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    deadline = time.time() + 600
    # The test holds our standard input open while it runs.
    threading.Thread(target=lambda: (sys.stdin.read(), os._exit(0)), daemon=True).start()
    while time.time() < deadline:
        time.sleep(0.5)
    os._exit(0)


if __name__ == "__main__":
    main()
