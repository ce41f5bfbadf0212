"""Drives a page in headless Chromium over the DevTools protocol, for the web tests
and the web benchmark: serves a folder on 127.0.0.1, starts Chromium with a profile
of its own on a free port, and sends keys, pad buttons and scripts, reads the
console and takes screenshots. Everything started here is stopped by close(), by
the `with` block, and on TERM or INT (they become SystemExit).

Needs Debian's chromium and python3-websocket; ImageMagick decodes screenshots."""

import base64
import ctypes
import functools
import http.server
import json
import os
import shutil
import signal
import subprocess
import tempfile
import threading
import time

try:
    import websocket
except ImportError:  # unavailable() says so; nothing here runs without it
    websocket = None

CHROMIUM = os.environ.get("QUORIX_CHROMIUM", "/usr/bin/chromium")
# ctest's skip status, which the web tests are registered with.
SKIPPED = 77


def unavailable(site):
    """Why the page cannot be tested here (no site built, no Chromium, no
    python3-websocket, as in a package build), or None when it can."""
    if not os.path.isfile(os.path.join(site, "index.html")):
        return "no index.html in %s (scripts/web.sh builds the site)" % site
    if not os.access(CHROMIUM, os.X_OK):
        return "no Chromium at %s (package chromium)" % CHROMIUM
    if websocket is None:
        return "no websocket module for Python (package python3-websocket)"
    return None


# Software WebGL without a GPU, and none of Chromium's own traffic, which this
# machine's closed network refuses. The page keeps the autoplay rule a player
# meets (desktop Chromium's rule): audio waits for the first input.
CHROMIUM_FLAGS = [
    "--headless=new", "--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--disable-quic", "--no-first-run", "--no-default-browser-check", "--disable-default-apps",
    "--disable-extensions", "--metrics-recording-only", "--mute-audio",
    "--autoplay-policy=document-user-activation-required", "--disable-background-timer-throttling",
    "--disable-renderer-backgrounding", "--disable-backgrounding-occluded-windows",
]

# A pad in the browser's standard mapping (17 buttons, 4 axes) in the first slot,
# the other slots empty; window.__quorixPad.set(button, pressed) moves it. Also
# records every AudioContext the page makes, in window.__quorixAudio.
PAGE_HOOKS = r"""
(() => {
  const buttons = Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0}));
  const pad = {id: 'Test pad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard',
               buttons, axes: [0, 0, 0, 0], timestamp: 0};
  let padOn = false;
  window.__quorixPad = {
    connect() { padOn = true; window.dispatchEvent(Object.assign(new Event('gamepadconnected'), {gamepad: pad})); },
    set(i, down) { buttons[i] = {pressed: down, touched: down, value: down ? 1 : 0}; pad.timestamp = performance.now(); },
  };
  navigator.getGamepads = () => [padOn ? pad : null, null, null, null];
  window.__quorixAudio = [];
  for (const name of ['AudioContext', 'webkitAudioContext']) {
    const Original = window[name];
    if (!Original) continue;
    window[name] = class extends Original {
      constructor(...args) { super(...args); window.__quorixAudio.push(this); }
    };
  }
})();
"""

# DevTools key descriptions: key, code, Windows virtual key code, text.
KEYS = {
    "Escape": ("Escape", "Escape", 27, ""),
    "Enter": ("Enter", "Enter", 13, "\r"),
    "Space": (" ", "Space", 32, " "),
    "Delete": ("Delete", "Delete", 46, ""),
    "Left": ("ArrowLeft", "ArrowLeft", 37, ""),
    "Up": ("ArrowUp", "ArrowUp", 38, ""),
    "Right": ("ArrowRight", "ArrowRight", 39, ""),
    "Down": ("ArrowDown", "ArrowDown", 40, ""),
    "Tab": ("Tab", "Tab", 9, ""),
}
for _digit in "0123456789":
    KEYS[_digit] = (_digit, "Digit" + _digit, ord(_digit), _digit)


class TestFailure(Exception):
    """A check on the page failed; the message says what was seen."""


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".data": "application/octet-stream"}

    def log_message(self, *args):
        pass

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        super().end_headers()


class SiteServer:
    """Serves one folder on 127.0.0.1 on a free port, in a thread of this process."""

    def __init__(self, folder):
        handler = functools.partial(_QuietHandler, directory=folder)
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.server.daemon_threads = True
        self.url = "http://127.0.0.1:%d/" % self.server.server_address[1]
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


def _raise_exit(signum, _frame):
    raise SystemExit(128 + signum)


def _raise_timeout(_signum, _frame):
    raise TestFailure("the run's time bound passed")


def stop_on_signals(bound_seconds=None):
    """TERM and INT end the run through the `finally` blocks, which stop what it
    started; so does the end of bound_seconds, as a failure."""
    signal.signal(signal.SIGTERM, _raise_exit)
    signal.signal(signal.SIGINT, _raise_exit)
    if bound_seconds:
        signal.signal(signal.SIGALRM, _raise_timeout)
        signal.alarm(int(bound_seconds))


def _die_with_parent():
    # Chromium goes when this process goes, even killed outright (PR_SET_PDEATHSIG).
    ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGKILL)


class Browser:
    """One headless Chromium with one tab, spoken to over the DevTools protocol."""

    def __init__(self, width=800, height=600, start_timeout=30, extra_flags=()):
        self.profile = tempfile.mkdtemp(prefix="quorix-chromium-")
        self.process = None
        self.socket = None
        self.events = []
        self.next_id = 0
        try:
            self._start(width, height, start_timeout, list(extra_flags))
        except BaseException:
            self.close()
            raise

    def _start(self, width, height, start_timeout, extra_flags):
        self.log = open(os.path.join(self.profile, "chromium.log"), "wb")
        self.process = subprocess.Popen(
            [CHROMIUM, *CHROMIUM_FLAGS, *extra_flags, "--user-data-dir=" + self.profile,
             "--remote-debugging-port=0", "--window-size=%d,%d" % (width, height), "about:blank"],
            stdin=subprocess.DEVNULL, stdout=self.log, stderr=subprocess.STDOUT, start_new_session=True,
            preexec_fn=_die_with_parent)
        # Chromium writes the port it took into the profile: no port is guessed.
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.monotonic() + start_timeout
        port = None
        while port is None:
            if self.process.poll() is not None:
                raise TestFailure("chromium ended at start (exit %d): %s" % (self.process.returncode, self._log_tail()))
            if time.monotonic() > deadline:
                raise TestFailure("chromium gave no DevTools port in %d s" % start_timeout)
            try:
                with open(port_file) as f:
                    first = f.readline().strip()
                port = int(first) if first else None
            except (OSError, ValueError):
                pass
            if port is None:
                time.sleep(0.1)
        tab = None
        while tab is None:
            if time.monotonic() > deadline:
                raise TestFailure("chromium listed no tab in %d s" % start_timeout)
            try:
                import urllib.request
                with urllib.request.urlopen("http://127.0.0.1:%d/json" % port, timeout=5) as answer:
                    pages = [t for t in json.load(answer) if t.get("type") == "page"]
                tab = pages[0] if pages else None
            except OSError:
                pass
            if tab is None:
                time.sleep(0.1)
        self.socket = websocket.create_connection(tab["webSocketDebuggerUrl"], timeout=30,
                                                  suppress_origin=True)
        for domain in ("Page", "Runtime", "Log"):
            self.call(domain + ".enable")
        self.call("Page.addScriptToEvaluateOnNewDocument", source=PAGE_HOOKS)

    def _log_tail(self):
        try:
            with open(os.path.join(self.profile, "chromium.log"), "rb") as f:
                return f.read()[-2000:].decode(errors="replace")
        except OSError:
            return ""

    def close(self):
        """Closes the connection, stops Chromium (TERM, then KILL) and removes its profile."""
        if self.socket is not None:
            try:
                self.socket.close()
            except Exception:
                pass
            self.socket = None
        if self.process is not None and self.process.poll() is None:
            try:
                os.killpg(self.process.pid, signal.SIGTERM)
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait(5)
            except ProcessLookupError:
                pass
        if getattr(self, "log", None):
            self.log.close()
            self.log = None
        shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    # --- the protocol ---

    def call(self, method, timeout=30, **params):
        """Sends one command and returns its result; events that arrive meanwhile are kept."""
        self.next_id += 1
        my_id = self.next_id
        self.socket.send(json.dumps({"id": my_id, "method": method, "params": params}))
        deadline = time.monotonic() + timeout
        while True:
            message = self._receive(deadline - time.monotonic())
            if message is None:
                raise TestFailure("%s: no answer in %d s" % (method, timeout))
            if message.get("id") == my_id:
                if "error" in message:
                    raise TestFailure("%s: %s" % (method, message["error"]))
                return message.get("result", {})

    def _receive(self, seconds):
        if seconds <= 0:
            return None
        self.socket.settimeout(seconds)
        try:
            message = json.loads(self.socket.recv())
        except websocket.WebSocketTimeoutException:
            return None
        if "method" in message:
            self.events.append(message)
        return message

    def pump(self, seconds):
        """Waits, collecting the events that arrive."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            self._receive(deadline - time.monotonic())

    def open(self, url, timeout=30):
        """Loads url and waits for its load event."""
        before = len(self.events)
        self.call("Page.navigate", url=url)
        self._wait_event("Page.loadEventFired", before, timeout)

    def navigate_by(self, expression, timeout=30):
        """Evaluates expression, which navigates (a form's submit, a link), and
        waits for the new document's load event: an evaluate sent while the
        page navigates fails."""
        before = len(self.events)
        self.evaluate(expression)
        self._wait_event("Page.loadEventFired", before, timeout)

    def reload(self, timeout=30):
        before = len(self.events)
        self.call("Page.reload", ignoreCache=True)
        self._wait_event("Page.loadEventFired", before, timeout)

    def _wait_event(self, method, start, timeout):
        deadline = time.monotonic() + timeout
        while not any(e["method"] == method for e in self.events[start:]):
            if self._receive(deadline - time.monotonic()) is None:
                raise TestFailure("no %s in %d s" % (method, timeout))

    def evaluate(self, expression, await_promise=False):
        """The value of a JavaScript expression in the page; a thrown error fails."""
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=await_promise)
        if "exceptionDetails" in result:
            raise TestFailure("%s threw: %s" % (expression, result["exceptionDetails"]))
        return result["result"].get("value")

    def wait_for(self, expression, timeout, interval=0.2):
        """Evaluates expression until it is truthy; returns its last value (falsy on timeout)."""
        deadline = time.monotonic() + timeout
        value = self.evaluate(expression)
        while not value and time.monotonic() < deadline:
            self.pump(interval)
            value = self.evaluate(expression)
        return value

    def key_down(self, name):
        key, code, vk, text = KEYS[name]
        params = dict(type="keyDown" if text else "rawKeyDown", key=key, code=code,
                      windowsVirtualKeyCode=vk, nativeVirtualKeyCode=vk)
        if text:
            params["text"] = text
        self.call("Input.dispatchKeyEvent", **params)

    def key_up(self, name):
        key, code, vk, _ = KEYS[name]
        self.call("Input.dispatchKeyEvent", type="keyUp", key=key, code=code,
                  windowsVirtualKeyCode=vk, nativeVirtualKeyCode=vk)

    def key(self, name, hold=0.1):
        """Presses and releases a key, held long enough for several of the game's passes."""
        self.key_down(name)
        self.pump(hold)
        self.key_up(name)

    def pad_button(self, index, hold=0.6):
        """Presses and releases a button of the fake pad, held for a few of the game's passes
        (it reads a pad's state once a pass; a loaded machine runs few of them)."""
        self.evaluate("window.__quorixPad.set(%d, true)" % index)
        self.pump(hold)
        self.evaluate("window.__quorixPad.set(%d, false)" % index)

    def click(self, x, y):
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)

    def screenshot(self):
        """The page as a Picture."""
        data = base64.b64decode(self.call("Page.captureScreenshot", format="png")["data"])
        return Picture.from_png(data)

    def console_errors(self):
        """Errors the page reported: console.error, uncaught exceptions, failed loads."""
        errors = []
        for e in self.events:
            p = e.get("params", {})
            if e["method"] == "Runtime.consoleAPICalled" and p.get("type") in ("error", "assert"):
                errors.append("console.%s: %s" % (p["type"], " ".join(
                    str(a.get("value", a.get("description", ""))) for a in p.get("args", []))))
            elif e["method"] == "Runtime.exceptionThrown":
                d = p.get("exceptionDetails", {})
                errors.append("exception: %s %s" % (d.get("text", ""),
                                                    d.get("exception", {}).get("description", "")))
            elif e["method"] == "Log.entryAdded" and p.get("entry", {}).get("level") == "error":
                entry = p["entry"]
                errors.append("%s: %s %s" % (entry.get("source"), entry.get("text"), entry.get("url", "")))
        return errors

    def console_lines(self):
        """Every console message's text, in order."""
        return [" ".join(str(a.get("value", a.get("description", ""))) for a in e["params"].get("args", []))
                for e in self.events if e["method"] == "Runtime.consoleAPICalled"]


class Picture:
    """An RGB picture (8 bits a channel), decoded by ImageMagick."""

    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    @staticmethod
    def from_png(data):
        ppm = subprocess.run(["convert", "png:-", "-depth", "8", "ppm:-"], input=data,
                             stdout=subprocess.PIPE, check=True, timeout=30).stdout
        # P6 header: magic, width, height, maximum, one whitespace byte, then the pixels.
        fields, at = [], 0
        while len(fields) < 4:
            while ppm[at:at + 1].isspace():
                at += 1
            start = at
            while not ppm[at:at + 1].isspace():
                at += 1
            fields.append(ppm[start:at])
        width, height = int(fields[1]), int(fields[2])
        return Picture(width, height, ppm[at + 1:at + 1 + width * height * 3])

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return self.rgb[i], self.rgb[i + 1], self.rgb[i + 2]

    def count(self, predicate, box=None):
        """How many pixels in box (left, top, right, bottom; default all) satisfy predicate(r, g, b)."""
        left, top, right, bottom = box or (0, 0, self.width, self.height)
        left, top = max(0, int(left)), max(0, int(top))
        right, bottom = min(self.width, int(right)), min(self.height, int(bottom))
        n = 0
        rgb = self.rgb
        for y in range(top, bottom):
            row = rgb[(y * self.width + left) * 3:(y * self.width + right) * 3]
            for i in range(0, len(row), 3):
                if predicate(row[i], row[i + 1], row[i + 2]):
                    n += 1
        return n
