"""The web build in a real browser for end-to-end checks: serves build-web/site/ on localhost
(web/serve.py, with driver scripts under /extra/), starts Debian's chromium headless on its
software WebGL, and talks to it over the DevTools protocol with nothing but the standard library.

    site = webrun.Site(site_dir)                  # a server on a free port, scripts in site.extra
    with webrun.Chromium() as browser:
        page = browser.open(site.url("?script=extra/a.txt"))
        status, lines = page.driver_end(timeout=60)  # the game's "mossbrew| ..." lines
"""
import base64
import json
import os
import queue
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

CHROMIUM = os.environ.get("MOSSBREW_CHROMIUM", "/usr/bin/chromium")
HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.abspath(os.path.join(HERE, "..", ".."))


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Site:
    """web/serve.py on SITE, with a scratch folder served under /extra/."""

    def __init__(self, site_dir):
        self.extra = tempfile.mkdtemp(prefix="mossbrew-web-extra-")
        self.port = free_port()
        self.proc = subprocess.Popen(
            [sys.executable, os.path.join(SOURCE, "web", "serve.py"), site_dir, str(self.port), self.extra],
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        line = self.proc.stdout.readline()
        if "serving" not in line:
            raise RuntimeError("the server did not start: " + line)

    def url(self, rest=""):
        return "http://localhost:%d/%s" % (self.port, rest)

    def script(self, name, text):
        with open(os.path.join(self.extra, name), "w", encoding="utf-8") as f:
            f.write(text)
        return "extra/" + name

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(10)

    def close(self):
        self.stop()
        shutil.rmtree(self.extra, ignore_errors=True)


class WebSocket:
    """Just enough of RFC 6455 for the DevTools protocol: text frames, client-masked."""

    def __init__(self, url):
        assert url.startswith("ws://")
        hostport, path = url[5:].split("/", 1)
        host, port = hostport.split(":")
        self.sock = socket.create_connection((host, int(port)), timeout=30)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall(("GET /%s HTTP/1.1\r\nHost: %s\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                           "Sec-WebSocket-Key: %s\r\nSec-WebSocket-Version: 13\r\n\r\n" % (path, hostport, key)).encode())
        head = b""
        while b"\r\n\r\n" not in head:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise RuntimeError("the browser closed the DevTools connection")
            head += chunk
        head, self.buf = head.split(b"\r\n\r\n", 1)
        if b" 101 " not in head.split(b"\r\n")[0]:
            raise RuntimeError("no websocket: " + head.decode(errors="replace"))
        self.sock.settimeout(None)
        self.lock = threading.Lock()

    def send(self, text):
        data = text.encode()
        mask = os.urandom(4)
        n = len(data)
        header = bytes([0x81])
        if n < 126:
            header += bytes([0x80 | n])
        elif n < 65536:
            header += bytes([0x80 | 126]) + struct.pack(">H", n)
        else:
            header += bytes([0x80 | 127]) + struct.pack(">Q", n)
        masked = bytes(b ^ mask[i % 4] for i, b in enumerate(data))
        with self.lock:
            self.sock.sendall(header + mask + masked)

    def _read(self, n):
        while len(self.buf) < n:
            chunk = self.sock.recv(1 << 20)
            if not chunk:
                raise EOFError
            self.buf += chunk
        out, self.buf = self.buf[:n], self.buf[n:]
        return out

    def recv(self):
        message = b""
        while True:
            b0, b1 = self._read(2)
            n = b1 & 0x7F
            if n == 126:
                n = struct.unpack(">H", self._read(2))[0]
            elif n == 127:
                n = struct.unpack(">Q", self._read(8))[0]
            payload = self._read(n)
            op = b0 & 0x0F
            if op == 8:
                raise EOFError
            if op in (0, 1, 2):
                message += payload
                if b0 & 0x80:
                    return message.decode()


class Page:
    """One tab: its console lines and a way to send it protocol commands."""

    def __init__(self, browser, session):
        self.browser = browser
        self.session = session
        self.console = []  # every console text, in order
        self.lines = queue.Queue()  # the game's "mossbrew| " lines
        self.paused = queue.Queue()  # requests held by Fetch.enable's patterns (Fetch.requestPaused)

    def send(self, method, **params):
        return self.browser.call(method, params, self.session)

    def on_event(self, method, params):
        if method == "Runtime.consoleAPICalled":
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in params.get("args", []))
            self.console.append(text)
            if text.startswith("mossbrew| "):
                self.lines.put(text[len("mossbrew| "):])
        elif method == "Fetch.requestPaused":
            self.paused.put(params)
        elif method == "Runtime.exceptionThrown":
            d = params.get("exceptionDetails", {})
            self.console.append("exception: " + d.get("text", "") + " " +
                                str(d.get("exception", {}).get("description", "")))

    def evaluate(self, expression, await_promise=False):
        r = self.send("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=await_promise)
        if "exceptionDetails" in r:
            raise RuntimeError("page: %s: %s" % (expression, r["exceptionDetails"]))
        return r["result"].get("value")

    def navigate(self, url):
        self.send("Page.navigate", url=url)

    def driver_end(self, timeout=120):
        """Waits for 'mossbrew| end STATUS'; returns STATUS and the lines before it."""
        out = []
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError("no end of the driver script in %d s; console:\n%s"
                                   % (timeout, "\n".join(self.console[-60:])))
            try:
                line = self.lines.get(timeout=min(left, 1))
            except queue.Empty:
                continue
            if line.startswith("end "):
                return int(line[4:]), out
            out.append(line)

    def until(self, wanted, timeout=120):
        """Waits for the game to print the line `wanted` (the driver's mark that a moment came)."""
        deadline = time.monotonic() + timeout
        while True:
            try:
                line = self.lines.get(timeout=max(0.1, deadline - time.monotonic()))
            except queue.Empty:
                raise TimeoutError("no %r in %d s; console:\n%s" % (wanted, timeout, "\n".join(self.console[-40:])))
            if line == wanted:
                return

    def wait_for(self, expression, timeout=60):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.evaluate(expression, await_promise=True):
                return True
            time.sleep(0.1)
        raise TimeoutError("%s stayed false for %d s; console:\n%s"
                           % (expression, timeout, "\n".join(self.console[-40:])))

    def screenshot(self, path):
        data = self.send("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def close(self):
        self.browser.call("Target.closeTarget", {"targetId": self.target})


class Chromium:
    """Debian's chromium, headless, on SwiftShader's WebGL, in a profile of its own (kept across
    tabs and reloads, so a reload finds what the last one stored)."""

    def __init__(self, width=1280, height=720, profile=None):
        self.own_profile = profile is None
        self.profile = profile or tempfile.mkdtemp(prefix="mossbrew-chromium-")
        self.downloads = os.path.join(self.profile, "downloads")
        os.makedirs(self.downloads, exist_ok=True)
        args = [CHROMIUM, "--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                "--remote-debugging-port=0", "--user-data-dir=" + self.profile, "--no-first-run",
                "--no-default-browser-check", "--disable-background-networking", "--disable-sync",
                "--autoplay-policy=user-gesture-required", "--window-size=%d,%d" % (width, height),
                "--disable-gpu-sandbox", "--no-sandbox", "about:blank"]
        self.proc = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        url = None
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline and url is None:
            line = self.proc.stderr.readline()
            if not line and self.proc.poll() is not None:
                break
            if "DevTools listening on " in line:
                url = line.split("DevTools listening on ", 1)[1].strip()
        if not url:
            raise RuntimeError("chromium did not start")
        threading.Thread(target=self._drain, daemon=True).start()
        self.ws = WebSocket(url)
        self.next_id = 0
        self.pending = {}
        self.pages = {}
        self.lock = threading.Lock()
        threading.Thread(target=self._reader, daemon=True).start()
        self.call("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": self.downloads})

    def _drain(self):
        for _ in self.proc.stderr:
            pass

    def _reader(self):
        try:
            while True:
                msg = json.loads(self.ws.recv())
                if "id" in msg:
                    with self.lock:
                        box = self.pending.pop(msg["id"], None)
                    if box:
                        box.put(msg)
                elif msg.get("sessionId") in self.pages:
                    self.pages[msg["sessionId"]].on_event(msg["method"], msg.get("params", {}))
        except (EOFError, OSError):
            pass

    def call(self, method, params=None, session=None, timeout=60):
        with self.lock:
            self.next_id += 1
            n = self.next_id
            box = queue.Queue()
            self.pending[n] = box
        msg = {"id": n, "method": method, "params": params or {}}
        if session:
            msg["sessionId"] = session
        self.ws.send(json.dumps(msg))
        try:
            r = box.get(timeout=timeout)
        except queue.Empty:
            raise TimeoutError(method + " had no answer")
        if "error" in r:
            raise RuntimeError("%s: %s" % (method, r["error"]))
        return r.get("result", {})

    def open(self, url, setup=None):
        """A new tab; `setup(page)` runs before it navigates (viewport, touch emulation)."""
        target = self.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        page = Page(self, session)
        page.target = target
        self.pages[session] = page
        page.send("Runtime.enable")
        page.send("Page.enable")
        if setup:
            setup(page)
        page.navigate(url)
        return page

    def close(self):
        try:
            self.call("Browser.close", timeout=10)
        except Exception:
            pass
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        if self.own_profile:
            shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
