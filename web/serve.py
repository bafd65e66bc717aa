#!/usr/bin/env python3
"""serve.py SITE PORT [EXTRA]: a static server for the web build on localhost.

Sends the cross-origin isolation headers the game's threads need, serves .wasm as
application/wasm, and gzips what a static host would (the page, scripts, the wasm, the data
package) when the browser asks for it. EXTRA, when given, is a second folder served under
/extra/ (the web tests put their driver scripts there).
"""
import gzip
import http.server
import os
import sys
import urllib.parse

site = os.path.abspath(sys.argv[1])
port = int(sys.argv[2])
extra = os.path.abspath(sys.argv[3]) if len(sys.argv) > 3 else None
COMPRESS = (".html", ".js", ".css", ".wasm", ".data", ".txt", ".json")
_gz = {}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                      ".js": "text/javascript", ".data": "application/octet-stream"}

    def translate_path(self, path):
        rel = urllib.parse.unquote(urllib.parse.urlsplit(path).path)
        root = site
        if extra and rel.startswith("/extra/"):
            root, rel = extra, rel[len("/extra"):]
        parts = [p for p in rel.split("/") if p and p not in (".", "..")]
        return os.path.join(root, *parts)

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cross-Origin-Resource-Policy", "same-origin")
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def send_head(self):
        path = self.translate_path(self.path)
        if (os.path.isfile(path) and path.endswith(COMPRESS)
                and "gzip" in self.headers.get("Accept-Encoding", "")):
            stamp = os.stat(path).st_mtime_ns
            if _gz.get(path, (None,))[0] != stamp:
                with open(path, "rb") as f:
                    _gz[path] = (stamp, gzip.compress(f.read(), 6))
            body = _gz[path][1]
            self.send_response(200)
            self.send_header("Content-Type", self.guess_type(path))
            self.send_header("Content-Encoding", "gzip")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            return _Body(body)
        return super().send_head()

    def log_message(self, fmt, *args):
        if os.environ.get("MOSSBREW_SERVE_LOG"):
            super().log_message(fmt, *args)


class _Body:
    def __init__(self, data):
        self.data = data

    def read(self, *_):
        d, self.data = self.data, b""
        return d

    def close(self):
        pass


if __name__ == "__main__":
    http.server.ThreadingHTTPServer.allow_reuse_address = True
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
    print(f"serving {site} on http://localhost:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
