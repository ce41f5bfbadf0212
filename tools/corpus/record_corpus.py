#!/usr/bin/python3
"""Plays real games of QUORIX as a player would and keeps their replays for the
corpus (tests/replays/): the program started as a player starts it, played with
keys, the mouse and a pad (the page's, or on Linux and under Wine the fake
pad of tools/fakepad), by a player that watches the window (sight.py,
pilot.py) and keeps the bait (games of two minutes or more: see
PLAY_SECONDS), ended one of the four ways a game ends. Not part of the test
command (scripts/record-corpus.sh runs it on every platform).
  record_corpus.py OUT PLATFORM PROGRAM GAME...
OUT       the folder the replays go to: NAME.qrp, NAME.verify (the recording
          platform's own -verify line) and NAME.line (the README's line)
PLATFORM  debian12 or debian13 (PROGRAM: the quorix binary, run in Xvfb with its
          files/ from the source tree), wine (PROGRAM: the Windows release zip,
          unpacked and run under Wine in Xvfb) or web (PROGRAM: the site folder,
          opened in headless Chromium)
GAME      PLAYERS:ENDING[:pad], ENDING one of bait (the last bait carried off),
          leave (Escape, or the pad's back with a pad), next (1 starts the
          next game), close (the window closed); :pad plays with the fake pad
          too (debian12, debian13, wine: tools/fakepad's quorix-fakepad, found
          by QUORIX_FAKEPAD or in build/; root and /dev/fuse needed) and puts
          "pad" in the replay's name (PLATFORM-Np-pad-ENDING); the browser's
          games always use its pad
The player's few random choices come from a generator with a fixed seed per
game; what it sees makes every run another game all the same.
QUORIX_RECORD_SECONDS=N plays every game N s of its frames (a trial); QUORIX_RECORD_DEBUG=DIR
keeps every fifth look's picture and the player's reading of it in DIR."""

import base64
import ctypes
import os
import random
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import pilot
import sight

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.abspath(os.path.join(HERE, "..", ".."))
# Every game is played this long (seconds of the game's own clock, its frames
# over 50) before its ending, so that a kept game lasts two minutes (6000
# frames) or more however loaded the machine.
PLAY_SECONDS = int(os.environ.get("QUORIX_RECORD_SECONDS", "124"))
# A folder to keep some of the player's looks and choices in, to see what it does.
DEBUG = os.environ.get("QUORIX_RECORD_DEBUG")
MIN_FRAMES = 6000 if PLAY_SECONDS >= 120 else 0
# Each game is played again, up to this many times in all (QUORIX_RECORD_ATTEMPTS), when
# the enemies won before its ending came (or before two minutes).
ATTEMPTS = int(os.environ.get("QUORIX_RECORD_ATTEMPTS", "5"))
# A game left alone ends within five minutes of the game's time.
END_SECONDS = 420
ENDINGS = ("bait", "leave", "next", "close")
# How -verify's verdict line names each ending.
VERDICT_END = {"bait": "over", "leave": "left", "next": "restart", "close": "closed", "amid-leave": "left"}
ENDING_TEXT = {"bait": "the last bait carried off", "leave": "Escape", "next": "%s started the next game",
               "close": "the window closed"}


class RecordFailed(Exception):
    """A recording could not be made; the message says why."""


def log(text):
    print("record: " + text, flush=True)


def _exit_on_signal(signum, _frame):
    raise SystemExit(128 + signum)


# --- an X display and a window's input ---

class Display:
    """An Xvfb of its own, stopped by close(), that never resets (a reset when
    its last client, the readiness probe, goes made the game's own connection
    fail now and then). Its number is drawn from a high
    range, not the lowest free one (-displayfd): servers in other roots and
    namespaces of this machine share the abstract sockets and may not see each
    other's lock files; a number in use makes the new server end at once."""

    def __init__(self):
        self.log = tempfile.TemporaryFile()
        for _ in range(20):
            number = random.SystemRandom().randint(300, 899)
            self.name = ":%d" % number
            self.process = subprocess.Popen(
                ["Xvfb", self.name, "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"],
                stdout=self.log, stderr=subprocess.STDOUT, start_new_session=True)
            deadline = time.monotonic() + 30
            while self.process.poll() is None and time.monotonic() < deadline:
                if subprocess.run(["xdpyinfo"], env=dict(os.environ, DISPLAY=self.name), stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL, timeout=10).returncode == 0:
                    # Answering, and still ours a moment later (not another's server that answered first).
                    time.sleep(0.5)
                    if self.process.poll() is None:
                        return
                time.sleep(0.1)
            self.close()
        raise RecordFailed("no X server of its own in 20 tries")

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


class XLib:
    """The few Xlib and XTEST calls the player needs, through ctypes: one connection of its own."""

    class Image(ctypes.Structure):
        _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                    ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                    ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                    ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                    ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong)]

    def __init__(self, display):
        x11 = self.x11 = ctypes.CDLL("libX11.so.6")
        xtst = self.xtst = ctypes.CDLL("libXtst.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XDefaultRootWindow.restype = ctypes.c_ulong
        x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x11.XGetImage.restype = ctypes.POINTER(XLib.Image)
        x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                  ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x11.XFree.argtypes = [ctypes.c_void_p]
        x11.XFlush.argtypes = [ctypes.c_void_p]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        x11.XStringToKeysym.restype = ctypes.c_ulong
        x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x11.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                              ctypes.c_int, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                                              ctypes.POINTER(ctypes.c_ulong)]
        x11.XQueryPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.POINTER(ctypes.c_ulong)] * 2 + \
            [ctypes.POINTER(ctypes.c_int)] * 4 + [ctypes.POINTER(ctypes.c_uint)]
        xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        xtst.XTestFakeRelativeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
        xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                              ctypes.c_ulong]
        self.connection = x11.XOpenDisplay(display.encode())
        if not self.connection:
            raise RecordFailed("cannot open the display %s" % display)
        self.root = x11.XDefaultRootWindow(self.connection)
        self.codes = {}

    def close(self):
        if self.connection:
            self.x11.XCloseDisplay(self.connection)
            self.connection = None

    def keycode(self, key):
        if key not in self.codes:
            self.codes[key] = self.x11.XKeysymToKeycode(self.connection, self.x11.XStringToKeysym(key.encode()))
            if not self.codes[key]:
                raise RecordFailed("no key %s on the display" % key)
        return self.codes[key]

    def key(self, key, down):
        self.xtst.XTestFakeKeyEvent(self.connection, self.keycode(key), int(down), 0)
        self.x11.XFlush(self.connection)

    def button(self, number, down):
        self.xtst.XTestFakeButtonEvent(self.connection, number, int(down), 0)
        self.x11.XFlush(self.connection)

    def move(self, dx, dy):
        self.xtst.XTestFakeRelativeMotionEvent(self.connection, dx, dy, 0)
        self.x11.XFlush(self.connection)

    def move_to(self, x, y):
        self.xtst.XTestFakeMotionEvent(self.connection, -1, x, y, 0)
        self.x11.XFlush(self.connection)

    def pointer(self):
        """The pointer's position on the screen."""
        root, child = ctypes.c_ulong(), ctypes.c_ulong()
        x, y, wx, wy, mask = ctypes.c_int(), ctypes.c_int(), ctypes.c_int(), ctypes.c_int(), ctypes.c_uint()
        self.x11.XQueryPointer(self.connection, self.root, ctypes.byref(root), ctypes.byref(child), ctypes.byref(x),
                               ctypes.byref(y), ctypes.byref(wx), ctypes.byref(wy), ctypes.byref(mask))
        return x.value, y.value

    def origin(self, window):
        """Where the window's top left corner lies on the screen."""
        x, y, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
        self.x11.XTranslateCoordinates(self.connection, int(window), self.root, 0, 0, ctypes.byref(x),
                                       ctypes.byref(y), ctypes.byref(child))
        return x.value, y.value

    def grab(self, x, y, width, height):
        """The screen's pixels in the rectangle, as a sight.Frame."""
        image = self.x11.XGetImage(self.connection, self.root, x, y, width, height, 0xFFFFFFFF, 2)  # ZPixmap
        if not image:
            raise RecordFailed("cannot read the screen")
        try:
            info = image.contents
            if info.bits_per_pixel != 32 or info.byte_order != 0:
                raise RecordFailed("a screen of %d bits a pixel, not the 32 (LSB first) this player reads"
                                   % info.bits_per_pixel)
            data = ctypes.string_at(info.data, info.bytes_per_line * height)
            return sight.Frame.from_interleaved(width, height, data, 4, 2, 1, 0, info.bytes_per_line)
        finally:
            self.x11.XFree(image.contents.data)
            self.x11.XFree(image)


class XInput:
    """Keys, mouse and window closing for one window, through XTEST, and the window's picture."""

    def __init__(self, display, window, size=(800, 600)):
        self.env = dict(os.environ, DISPLAY=display)
        self.window = window
        self.held = set()
        self.x = XLib(display)
        self.size = size
        self.origin = self.x.origin(window)

    def tool(self, *words):
        subprocess.run(["xdotool", *words], env=self.env, check=False, timeout=10,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def key_down(self, key):
        self.x.key(key, True)
        self.held.add(key)

    def key_up(self, key):
        self.x.key(key, False)
        self.held.discard(key)

    def key(self, key, hold=0.06):
        self.key_down(key)
        time.sleep(hold)
        self.key_up(key)
        time.sleep(0.04)

    def move(self, dx, dy):
        self.x.move(dx, dy)

    def room(self):
        """How far the pointer may go left and right and stay in the window."""
        x = self.x.pointer()[0] - self.origin[0]
        return x - 20, self.size[0] - 20 - x

    def button(self, number, hold=0.05):
        self.x.button(number, True)
        time.sleep(hold)
        self.x.button(number, False)

    def centre(self):
        self.x.move_to(self.origin[0] + self.size[0] // 2, self.origin[1] + self.size[1] // 2)

    def look(self):
        return self.x.grab(self.origin[0], self.origin[1], self.size[0], self.size[1])

    def let_go(self):
        for key in list(self.held):
            self.key_up(key)

    def close(self):
        self.x.close()

    def close_window(self):
        """Asks the window to close as a window manager does (WM_DELETE_WINDOW)."""
        x11 = ctypes.CDLL("libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XInternAtom.restype = ctypes.c_ulong
        x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
        x11.XFlush.argtypes = [ctypes.c_void_p]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        connection = x11.XOpenDisplay(self.env["DISPLAY"].encode())
        if not connection:
            raise RecordFailed("cannot open the display to close the window")

        class ClientMessage(ctypes.Structure):
            _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                        ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                        ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]
        event = ClientMessage()
        event.type = 33  # ClientMessage
        event.window = int(self.window)
        event.message_type = x11.XInternAtom(connection, b"WM_PROTOCOLS", 0)
        event.format = 32
        event.data[0] = x11.XInternAtom(connection, b"WM_DELETE_WINDOW", 0)
        event.data[1] = 0  # CurrentTime
        x11.XSendEvent(connection, int(self.window), 0, 0, ctypes.byref(event))
        x11.XFlush(connection)
        x11.XCloseDisplay(connection)


# Reads the page's canvas after the game's frame when asked (window.__quorixLookWanted):
# [width, height, [offset * 256 + colour bin]] of its pixels with a channel of 150 or more,
# from the top left (WebGL's rows run from the bottom).
LOOK_HOOK = r"""(() => {
  const before = Module.postMainLoop;
  Module.postMainLoop = function () {
    if (before) before();
    if (!window.__quorixLookWanted) return;
    window.__quorixLookWanted = false;
    const gl = GLctx, w = gl.drawingBufferWidth, h = gl.drawingBufferHeight;
    const px = new Uint8Array(w * h * 4);
    gl.readPixels(0, 0, w, h, gl.RGBA, gl.UNSIGNED_BYTE, px);
    const found = [];
    for (let i = 0, n = w * h; i < n; i++) {
      const r = px[4 * i], g = px[4 * i + 1], b = px[4 * i + 2];
      if (r >= 150 || g >= 150 || b >= 150) {
        const y = h - 1 - Math.floor(i / w), x = i % w;
        found.push((y * w + x) * 256 + ((r >> 5) << 5 | (g >> 5) << 2 | (b >> 6)));
      }
    }
    window.__quorixLook = [w, h, found];
  };
})()"""


class PageInput:
    """Keys, mouse and a pad (the page's fake navigator.getGamepads) for the page's canvas."""

    def __init__(self, browser):
        self.browser = browser
        self.held = set()
        self.watching = False
        box = browser.evaluate("(() => { const r = document.getElementById('canvas').getBoundingClientRect();"
                               " return [r.left, r.top, r.width, r.height]; })()")
        self.x, self.y = box[0] + box[2] / 2, box[1] + box[3] / 2
        self.box = box

    def key_down(self, key):
        if len(key) == 1 and key.isalpha():
            # The second player's letters, which devtools.KEYS leaves out.
            self.browser.call("Input.dispatchKeyEvent", type="keyDown", key=key, code="Key" + key.upper(),
                              windowsVirtualKeyCode=ord(key.upper()), nativeVirtualKeyCode=ord(key.upper()),
                              text=key)
        else:
            self.browser.key_down(key)
        self.held.add(key)

    def key_up(self, key):
        if len(key) == 1 and key.isalpha():
            self.browser.call("Input.dispatchKeyEvent", type="keyUp", key=key, code="Key" + key.upper(),
                              windowsVirtualKeyCode=ord(key.upper()), nativeVirtualKeyCode=ord(key.upper()))
        else:
            self.browser.key_up(key)
        self.held.discard(key)

    def key(self, key, hold=0.06):
        self.key_down(key)
        self.browser.pump(hold)
        self.key_up(key)
        self.browser.pump(0.04)

    def move(self, dx, dy):
        left, top, width, height = self.box
        self.x = min(max(self.x + dx, left + 2), left + width - 2)
        self.y = min(max(self.y + dy, top + 2), top + height - 2)
        self.browser.call("Input.dispatchMouseEvent", type="mouseMoved", x=self.x, y=self.y)

    def button(self, number, hold=0.05):
        name = {1: "left", 3: "right"}[number]
        self.browser.call("Input.dispatchMouseEvent", type="mousePressed", x=self.x, y=self.y, button=name,
                          clickCount=1)
        self.browser.pump(hold)
        self.browser.call("Input.dispatchMouseEvent", type="mouseReleased", x=self.x, y=self.y, button=name,
                          clickCount=1)

    def pad(self, button, hold=0.1):
        self.pad_down(button)
        self.browser.pump(hold)
        self.pad_up(button)
        self.browser.pump(0.05)

    def pad_down(self, button):
        self.browser.evaluate("window.__quorixPad.set(%d, true)" % button)

    def pad_up(self, button):
        self.browser.evaluate("window.__quorixPad.set(%d, false)" % button)

    def room(self):
        """How far the pointer may go left and right and stay on the canvas."""
        left, _, width, _ = self.box
        return self.x - left - 20, left + width - 20 - self.x

    def centre(self):
        left, top, width, height = self.box
        self.x, self.y = left + width / 2, top + height / 2
        self.browser.call("Input.dispatchMouseEvent", type="mouseMoved", x=self.x, y=self.y)

    def look(self):
        """The canvas's picture as the game drew its next frame (read there, before the page
        shows it: a WebGL canvas keeps no picture after), its bright pixels only."""
        if not self.watching:
            # Once a pass, after the game's frame: the picture when one is asked for.
            self.browser.evaluate(LOOK_HOOK)
            self.watching = True
        self.browser.evaluate("window.__quorixLook = null; window.__quorixLookWanted = true")
        answer = self.browser.call(
            "Runtime.evaluate", timeout=30, returnByValue=True, awaitPromise=True,
            expression="new Promise(r => { const t = setInterval(() => { if (window.__quorixLook) {"
                       " clearInterval(t); r(window.__quorixLook); } }, 2); })")
        width, height, pixels = answer["result"]["value"]
        return sight.Binned(width, height, [(v >> 8, v & 255) for v in pixels])

    def let_go(self):
        for key in list(self.held):
            self.key_up(key)

    def close(self):
        pass


# The browser's standard pad buttons the game reads.
PAD_FIRE, PAD_THRUST, PAD_LEFT, PAD_RIGHT, PAD_BACK, PAD_START = 0, 1, 14, 15, 8, 9


class FakePad:
    """A pad SDL opens where the kernel can make none (no uinput, no joystick
    device): tools/fakepad's FUSE file system, mounted in a folder of the
    scratch folder until close(). SDL_JOYSTICK_DEVICE=device() makes SDL 1.2,
    SDL 2 under the compatibility layer and Wine's SDL 2 (winebus) see it."""

    def __init__(self, scratch):
        tool = os.environ.get("QUORIX_FAKEPAD") or os.path.join(SOURCE, "build", "tools", "fakepad", "quorix-fakepad")
        if not os.access(tool, os.X_OK):
            raise RecordFailed("no fake pad tool at %s (build quorix-fakepad, or set QUORIX_FAKEPAD)" % tool)
        self.mount = os.path.join(scratch, "fakepad")
        os.makedirs(self.mount)
        self.log = open(os.path.join(scratch, "fakepad.log"), "wb")
        self.process = subprocess.Popen([tool, self.mount], stdout=subprocess.PIPE, stderr=self.log,
                                        start_new_session=True)
        self.control = None
        ready, _, _ = select.select([self.process.stdout], [], [], 30)
        if not ready or self.process.stdout.readline().strip() != b"ready":
            self.close()
            raise RecordFailed("the fake pad did not mount: %s" % open(self.log.name, "rb").read().decode(errors="replace"))
        self.control = os.open(os.path.join(self.mount, "control"), os.O_WRONLY)

    def device(self):
        return os.path.join(self.mount, "pad")

    def send(self, line):
        os.write(self.control, (line + "\n").encode())

    def close(self):
        """Unmounts (the tool does on SIGTERM) and removes the mount's folder."""
        if self.control is not None:
            os.close(self.control)
            self.control = None
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(20)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
                subprocess.run(["umount", "-l", self.mount], check=False, stderr=subprocess.DEVNULL)
        self.log.close()
        try:
            os.rmdir(self.mount)
        except OSError:
            pass


class FakePadInput:
    """Another platform's inputs (keys, mouse, window) with the fake pad beside
    them, its controls named by the browser's standard buttons (PAD_*) as the
    page's are: fire is the south button, thrust the east one, back and start
    the xpad's 6 and 7, left the d-pad, right the stick."""

    CONTROLS = {PAD_FIRE: ("button 0 1", "button 0 0"), PAD_THRUST: ("button 1 1", "button 1 0"),
                PAD_BACK: ("button 6 1", "button 6 0"), PAD_START: ("button 7 1", "button 7 0"),
                PAD_LEFT: ("hat -1 0", "hat 0 0"), PAD_RIGHT: ("axis 0 30000", "axis 0 0")}

    def __init__(self, inputs, fake_pad, pause):
        self.inputs, self.fake_pad, self.pause = inputs, fake_pad, pause
        self.pad_held = set()

    def __getattr__(self, name):
        return getattr(self.inputs, name)

    def pad_down(self, button):
        self.fake_pad.send(self.CONTROLS[button][0])
        self.pad_held.add(button)

    def pad_up(self, button):
        self.fake_pad.send(self.CONTROLS[button][1])
        self.pad_held.discard(button)

    def pad(self, button, hold=0.1):
        self.pad_down(button)
        self.pause(hold)
        self.pad_up(button)
        self.pause(0.05)

    def let_go(self):
        self.inputs.let_go()
        for button in list(self.pad_held):
            self.pad_up(button)


# Where each ship starts (an 800 by 600 window, screen pixels), and its keys.
SHIP_HOME = {1: (600, 300), 2: (200, 300)}
TURN_KEYS = {1: ("Left", "Right"), 2: ("a", "d")}
THRUST_KEYS = {1: "Up", 2: "w"}
# Degrees off the aim from which a turn key turns the ship (below it the first ship turns by the
# mouse, the second fires as it is).
KEY_TURN = {1: 6.0, 2: 2.5}
# Degrees off from which a ship with nothing to shoot turns by its keys to watch the
# enemy nearest (or the bait), and by the mouse (the first ship).
IDLE_TURN, WATCH_TURN = 30.0, 8.0
# How long a shot takes to leave after a look (seconds), for the lead.
LATENCY = 0.12


def play(inputs, seconds, players, rng, pad, game, ended=lambda: False):
    """A stretch of play that keeps the bait: the player looks at the window,
    turns each ship toward its threat (pilot.Pilot) - the first by Left and
    Right (or the pad) held while it watches the turn, then the mouse for the
    last degrees, the second by A and D - and fires when on aim (Delete with
    the left button or the pad's fire; Tab); each ship thrusts now and then
    back to its start (Up, the right button or the pad; W). Stops early when
    ended() says the game is over. Counts what it sent."""
    sent = {"keys": 0, "mouse": 0, "pad": 0}
    eyes = sight.Sight(os.path.join(SOURCE, "files", "shapes.vsh"))
    mind = pilot.Pilot(800, 600)
    began = game.clock()
    until = began + seconds
    checked = reported = began
    looks = [0]

    def look():
        scene = eyes.look(inputs.look())
        looks[0] += 1
        mind.update(scene, game.clock())
        return scene

    while game.clock() < until:
        if game.clock() - checked > 2:
            checked = game.clock()
            if ended():
                log("the game ended after %.0f s of play" % (checked - began))
                break
        scene = look()
        if game.clock() - reported >= 15:
            reported = game.clock()
            log("%3.0f s: %d looks, %d enemies in sight, bait pixels %d, %s" % (
                reported - began, looks[0], len(scene["enemies"]), len(scene["bait"]),
                ", ".join("%s %d" % (what, n) for what, n in sent.items())))
        aims = aim_all(mind, scene, players, game.frame_rate())
        debug_look(inputs, looks[0], scene, aims, mind)
        # The first ship turns toward a target by the mouse at once, as far as the pointer has
        # room in the window (about 70 degrees from its middle); farther by its keys.
        flicks = {}
        if 1 in aims and aims[1][2] and abs(aims[1][1]) > 0.8:
            off = aims[1][1]
            # Motion to the right turns right (the rotation goes down).
            dx = pilot.mouse_pixels(off) * (-1 if off > 0 else 1)
            left, right = inputs.room()
            if -left <= dx <= right:
                flicks[1] = dx
        long_turns = {player: off for player, (_, off, aimed) in aims.items()
                      if player not in flicks and abs(off) > (KEY_TURN[player] if aimed else IDLE_TURN)}
        if long_turns:
            steer(inputs, look, mind, players, long_turns, rng, pad, sent, game)
            continue
        fired = False
        for player, (ship, off, aimed) in aims.items():
            if player in flicks:
                inputs.move(flicks[player], 0)
                sent["mouse"] += 1
            elif player == 1 and abs(off) > (0.8 if aimed else WATCH_TURN):
                dx = pilot.mouse_pixels(off) * (-1 if off > 0 else 1)
                left, right = inputs.room()
                if -left <= dx <= right:
                    inputs.move(dx, 0)
                else:
                    # The pointer at the window's edge: back to the middle (a turn the next look sees).
                    inputs.centre()
                    aimed = False
                sent["mouse"] += 1
            elif player == 1 and not scene["enemies"] and abs(sum(inputs.room()) / 2 - inputs.room()[0]) > 150:
                # Nothing in sight: the pointer back to the middle, room for the next turns.
                inputs.centre()
                sent["mouse"] += 1
            if aimed:
                fire(inputs, player, rng, pad, sent, game)
                fired = True
            thrust(inputs, player, ship, rng, pad, sent)
        if not fired:
            game.pause(0.05)
    inputs.let_go()
    return sent


def aim_all(mind, scene, players, rate):
    """{player: (ship, degrees off the wanted heading, whether that heading is a target's)} for
    the ships in sight; a ship with nothing to shoot faces the bait, where the enemies head."""
    aims, taken = {}, []
    for player in range(1, players + 1):
        ship = scene["ships"][player]
        if ship is None:
            continue  # exploded, or hidden under an explosion
        others = [(s[0], s[1]) for p, s in scene["ships"].items() if p != player and p <= players and s]
        aim = mind.aim(player, ship, LATENCY, rate, taken, others)
        if aim is not None:
            taken.append((aim[1][0], aim[1][1]))
            aims[player] = (ship, sight.turn_between(ship[2], aim[0]), True)
            continue
        # Nothing to shoot: keep an eye on the nearest enemy left alone, else face the bait.
        x, y = 400, 300
        if scene["enemies"]:
            x, y = min(((e[0], e[1]) for e in scene["enemies"]),
                       key=lambda p: (p[0] - ship[0]) ** 2 + (p[1] - ship[1]) ** 2)
        aims[player] = (ship, sight.turn_between(ship[2], sight.heading_to(ship[0], ship[1], x, y)), False)
    return aims


def steer(inputs, look, mind, players, turns, rng, pad, sent, game):
    """Holds each ship's turn key (the first ship's by the pad's left and right now and then)
    toward its aim, {player: degrees off}, watching: a key is let go a little before the ship
    faces its aim (the turn grows faster the longer it is held), and a ship fires as it
    sweeps across its target."""
    by_pad = pad and rng.random() < 0.3
    pads = {"Left": PAD_LEFT, "Right": PAD_RIGHT}
    held = {}
    for player, off in turns.items():
        key = TURN_KEYS[player][0 if off > 0 else 1]
        if by_pad and player == 1:
            inputs.pad_down(pads[key])
            sent["pad"] += 1
        else:
            inputs.key_down(key)
            sent["keys"] += 1
        held[player] = (key, 1 if off > 0 else -1)
    started = game.clock()
    last_shot = {}

    def let_go(player):
        key = held.pop(player)[0]
        if by_pad and player == 1:
            inputs.pad_up(pads[key])
        else:
            inputs.key_up(key)

    while held:
        rate = game.frame_rate()
        frames = (game.clock() - started) * 50
        if frames > 150:
            for player in list(held):
                let_go(player)
            break
        scene = look()
        speed = min(pilot.TURN_TOP * pilot.TURN_GROWTH, pilot.TURN_START * pilot.TURN_GROWTH ** (frames + 1))
        aims = aim_all(mind, scene, players, rate)
        for player in list(held):
            if player not in aims:
                let_go(player)
                continue
            _, off, aimed = aims[player]
            if aimed and abs(off) < 5 and game.clock() - last_shot.get(player, 0) > 0.04:
                last_shot[player] = game.clock()
                shoot(inputs, player, rng, sent)
            # The look is a frame or two old, and the key's release reaches the game a frame later.
            if off * held[player][1] <= speed * 2.5:
                let_go(player)


def shoot(inputs, player, rng, sent):
    """One shot at once, pressed and let go: Delete or the left button; Tab."""
    if player == 2:
        inputs.key_down("Tab")
        inputs.key_up("Tab")
        sent["keys"] += 1
    elif rng.random() < 0.5:
        inputs.key_down("Delete")
        inputs.key_up("Delete")
        sent["keys"] += 1
    else:
        inputs.button(1, 0)
        sent["mouse"] += 1


def debug_look(inputs, looks, scene, aims, mind):
    """With QUORIX_RECORD_DEBUG, every fifth look's picture and what the player made of it."""
    if not DEBUG or looks % 5:
        return
    frame = inputs.look()
    with open(os.path.join(DEBUG, "look-%05d.ppm" % looks), "wb") as f:
        rgb = bytearray(800 * 600 * 3)
        if isinstance(frame, sight.Binned):
            for at, colour in frame.pixels:
                rgb[3 * at:3 * at + 3] = bytes((colour & 0xE0, (colour & 0x1C) << 3, (colour & 3) << 6))
        else:
            rgb[0::3], rgb[1::3], rgb[2::3] = frame.red, frame.green, frame.blue
        f.write(b"P6 800 600 255\n" + bytes(rgb))
    with open(os.path.join(DEBUG, "looks.txt"), "a") as f:
        f.write("%05d ships %s aims %s targets %s enemies %s\n" % (
            looks, scene["ships"], {p: (round(a[1]), a[2]) for p, a in aims.items()}, mind.targets,
            [(round(e[0]), round(e[1]), e[2], round(e[3]), round(e[4])) for e in mind.enemies]))


def fire(inputs, player, rng, pad, sent, game):
    """Two shots: Delete with the left button (or the pad's fire) for the first ship, Tab twice
    for the second."""
    if player == 2:
        inputs.key("Tab", 0.03)
        inputs.key("Tab", 0.03)
        sent["keys"] += 2
        return
    inputs.key_down("Delete")
    sent["keys"] += 1
    if pad and rng.random() < 0.3:
        inputs.pad(PAD_FIRE, 0.04)
        sent["pad"] += 1
    else:
        inputs.button(1, 0.04)
        sent["mouse"] += 1
    inputs.key_up("Delete")
    game.pause(0.02)


def thrust(inputs, player, ship, rng, pad, sent):
    """Back toward the ship's start when it drifted off and faces it; else now and then a touch."""
    hx, hy = SHIP_HOME[player]
    away = ((ship[0] - hx) ** 2 + (ship[1] - hy) ** 2) ** 0.5
    facing = abs(sight.turn_between(ship[2], sight.heading_to(ship[0], ship[1], hx, hy))) < 25
    if not ((away > 80 and facing) or (away < 60 and rng.random() < 0.01)):
        return
    hold = rng.uniform(0.04, 0.08)
    choice = rng.random()
    if player == 2:
        inputs.key("w", hold)
        sent["keys"] += 1
    elif choice < 0.4:
        inputs.key("Up", hold)
        sent["keys"] += 1
    elif pad and choice < 0.7:
        inputs.pad(PAD_THRUST, hold + 0.04)
        sent["pad"] += 1
    else:
        inputs.button(3, hold)
        sent["mouse"] += 1


# --- the platforms ---

class PassRate:
    """The game's passes a second over the last two seconds of its counts (50
    until it is known): a loaded machine runs them slower than 50 a second."""

    def __init__(self):
        self.counts = []

    def note(self, count):
        """Keeps the game's pass count now."""
        now = time.monotonic()
        self.counts.append((now, count))
        while len(self.counts) > 2 and now - self.counts[1][0] > 2:
            self.counts.pop(0)

    def rate(self):
        if len(self.counts) < 2:
            return 50.0
        (then, before), (now, count) = self.counts[0], self.counts[-1]
        if now - then < 0.5 or count <= before:
            return 50.0
        return min(50.0, max(5.0, (count - before) / (now - then)))


class NativeGame:
    """The Linux binary in an 800x600 window of an Xvfb of its own, in a
    scratch folder (its player's folder) with the source's files/."""


    def __init__(self, program, scratch):
        self.program, self.scratch = os.path.abspath(program), scratch
        os.symlink(os.path.join(SOURCE, "files"), os.path.join(scratch, "files"))
        self.replays = os.path.join(scratch, "replays")
        self.display = Display()
        self.process = None
        self.frames, self.passes = 0, PassRate()

    def command(self):
        return [self.program, "-w800x600"]

    def environment(self):
        # QUORIX_TRACE: a line on the output as each frame begins, the game's clock (clock()).
        return dict(os.environ, DISPLAY=self.display.name, SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="x11",
                    QUORIX_TRACE="1")

    def start(self):
        # A program that could not reach a fresh server (seen once in a new root) gets a second server.
        for _ in range(3):
            window = self.launch()
            if window:
                break
            log("no window on %s (%s); another X server" % (self.display.name, self.output()[-200:].strip()))
            self.display.close()
            self.display = Display()
        if not window:
            raise RecordFailed("no game window appeared: %s" % self.output()[-500:])
        self.inputs = XInput(self.display.name, window)
        self.inputs.tool("windowraise", window)
        self.inputs.centre()
        time.sleep(3)  # the title shows; the demonstration runs meanwhile, as a player looks at it
        return self.inputs

    def output(self):
        self.out.flush()
        return open(self.out.name, "rb").read().decode(errors="replace")

    def launch(self):
        """Starts the program; its window, or "" when it ended or showed none in 60 s."""
        env = self.environment()
        self.out = open(os.path.join(self.scratch, "out.txt"), "wb")
        self.process = subprocess.Popen(self.command(), cwd=self.scratch, env=env, stdout=self.out,
                                        stderr=subprocess.STDOUT, start_new_session=True)
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline and self.process.poll() is None:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^QUORIX$"],
                                   env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=10)
            window = found.stdout.decode().split("\n")[0].strip()
            if window:
                return window
            time.sleep(0.2)
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()
        return ""

    def kept(self):
        try:
            return sorted(n for n in os.listdir(self.replays) if n.endswith(".qrp"))
        except OSError:
            return []

    def read(self, name):
        return open(os.path.join(self.replays, name), "rb").read()

    def pause(self, seconds):
        time.sleep(seconds)

    def clock(self):
        """The game's own time: its frames (the last "trace: frame N" it wrote) over 50."""
        with open(self.out.name, "rb") as f:
            f.seek(0, os.SEEK_END)
            f.seek(max(0, f.tell() - 400))
            found = re.findall(rb"trace: frame (\d+)", f.read())
        if found:
            self.frames = int(found[-1])
        self.passes.note(self.frames)
        return self.frames / 50.0

    def frame_rate(self):
        """The game's frames a second over the last seconds (50 until it is known)."""
        return self.passes.rate()

    def quit(self):
        """Escape on the title ends the program."""
        if self.process.poll() is None:
            self.inputs.key("Escape")
            try:
                self.process.wait(30)
            except subprocess.TimeoutExpired:
                pass

    def ended(self):
        return self.process.poll() is not None

    def verify(self, data, name):
        path = os.path.join(self.scratch, "verify-" + name)
        with open(path, "wb") as f:
            f.write(data)
        env = dict(os.environ)
        env.pop("DISPLAY", None)
        done = subprocess.run([self.program, "-verify", path], cwd=self.scratch, env=env, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, timeout=300)
        return done.returncode, done.stdout.decode().replace("\r", "").strip()

    def close(self):
        if getattr(self, "inputs", None) is not None:
            self.inputs.close()
        if self.process is not None and self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()
        self.display.close()


class WineGame(NativeGame):
    """The Windows release under Wine in Xvfb: the zip unpacked, a fresh prefix."""

    def __init__(self, zip_path, scratch):
        self.scratch = scratch
        unpacked = os.path.join(scratch, "unpacked")
        os.makedirs(unpacked)
        subprocess.run(["cmake", "-E", "tar", "xf", os.path.abspath(zip_path)], cwd=unpacked, check=True)
        found = [os.path.join(d, "quorix.exe") for d, _, files in os.walk(unpacked) if "quorix.exe" in files]
        if not found:
            raise RecordFailed("no quorix.exe in %s" % zip_path)
        self.program = found[0]
        self.wine = os.environ.get("QUORIX_WINE", "/usr/lib/wine/wine64")
        self.prefix = os.path.join(scratch, "prefix")
        os.environ.update(WINEPREFIX=self.prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=",
                          LC_ALL="C.UTF-8")
        os.environ.pop("SDL_VIDEODRIVER", None)
        self.display = Display()
        subprocess.run([self.wine, "wineboot", "-i"], env=dict(os.environ, DISPLAY=self.display.name),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300, check=True)
        users = os.path.join(self.prefix, "drive_c", "users")
        user = [u for u in os.listdir(users) if u != "Public"][0]
        self.replays = os.path.join(users, user, "AppData", "Roaming", "QUORIX", "replays")
        self.process = None
        self.frames, self.passes = 0, PassRate()

    def command(self):
        return [self.wine, self.program, "-w800x600"]

    def environment(self):
        # Windows' SDL has a video driver of its own.
        env = dict(os.environ, DISPLAY=self.display.name, SDL_AUDIODRIVER="dummy", QUORIX_TRACE="1")
        env.pop("SDL_VIDEODRIVER", None)
        return env

    def verify(self, data, name):
        path = os.path.join(self.scratch, "verify-" + name)
        with open(path, "wb") as f:
            f.write(data)
        done = subprocess.run([self.wine, self.program, "-verify", path], cwd=self.scratch,
                              env=dict(os.environ, DISPLAY=self.display.name), stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, timeout=300)
        return done.returncode, done.stdout.decode().replace("\r", "").strip()

    def close(self):
        NativeGame.close(self)
        subprocess.run([os.path.join(os.path.dirname(self.wine), "wineserver"), "-k"], check=False,
                       env=dict(os.environ), timeout=60)


class WebGame:
    """The site in headless Chromium (tests/web/devtools.py), with the fake pad."""


    def __init__(self, site, scratch):
        sys.path.insert(0, os.path.join(SOURCE, "tests", "web"))
        import devtools
        # The site served from a folder of links, beside the recordings the page verifies.
        self.served = os.path.join(scratch, "site")
        os.makedirs(self.served)
        for entry in os.listdir(site):
            os.symlink(os.path.join(os.path.abspath(site), entry), os.path.join(self.served, entry))
        self.server = devtools.SiteServer(self.served)
        self.browser = devtools.Browser(1200, 800)
        self.browser.call("Emulation.setDeviceMetricsOverride", width=1200, height=800, deviceScaleFactor=1,
                          mobile=False)
        self.scratch = scratch
        self.passes = PassRate()

    def start(self):
        self.browser.open(self.server.url + "index.html?-w800x600")
        if not self.browser.wait_for("window.quorix && window.quorix.passes() > 50", 60):
            raise RecordFailed("the page's game did not run")
        # The pad is there from the start, as one plugged in before the page opened.
        self.browser.evaluate("window.__quorixPad.connect()")
        self.browser.evaluate("window.__quorixPad.set(%d, true)" % PAD_FIRE)
        self.browser.pump(0.3)
        self.browser.evaluate("window.__quorixPad.set(%d, false)" % PAD_FIRE)
        if not self.browser.wait_for("window.quorix.lines.some(l => l.startsWith('Gamepad 1 '))", 20):
            raise RecordFailed("the page's game did not open the pad")
        self.browser.click(600, 300)
        self.inputs = PageInput(self.browser)
        self.browser.pump(3)
        return self.inputs

    def kept(self):
        return sorted(self.browser.evaluate(
            "(() => { try { return FS.readdir('/player/replays').filter(n => n.endsWith('.qrp')); }"
            " catch (e) { return []; } })()"))

    def read(self, name):
        return base64.b64decode(self.browser.evaluate(
            "(() => { const b = FS.readFile('/player/replays/%s'); let s = '';"
            " for (const c of b) s += String.fromCharCode(c); return btoa(s); })()" % name))

    def pause(self, seconds):
        self.browser.pump(seconds)

    def clock(self):
        """The game's own time: a loaded machine runs the page's passes slower than 50 a second."""
        passes = self.browser.evaluate("window.quorix.passes()")
        self.passes.note(passes)
        return passes / 50.0

    def frame_rate(self):
        """The page's passes a second over the last seconds (50 until it is known)."""
        return self.passes.rate()

    def quit(self):
        pass

    def ended(self):
        return False

    def verify(self, data, name):
        """The page's own verdict, from the page opened anew."""
        with open(os.path.join(self.served, "recorded-" + name), "wb") as f:
            f.write(data)
        self.browser.open(self.server.url + "index.html?verify=recorded-" + name)
        # One long task of the page's: its answer may wait as long as the verdict.
        verdict = self.browser.call("Runtime.evaluate", timeout=300, returnByValue=True,
                                    expression="new Promise(r => { const t = setInterval(() => {"
                                               " if (window.quorixVerdict) { clearInterval(t); r(window.quorixVerdict); }"
                                               " }, 100); })", awaitPromise=True).get("result", {}).get("value")
        if not verdict:
            raise RecordFailed("the page gave no verdict for %s" % name)
        return verdict["status"], "\n".join(verdict["lines"])

    def close(self):
        self.browser.close()
        self.server.close()


# --- one game ---

def record_game(game, players, ending, seed, pad, fake_pad=None):
    """Plays one game to its ending; returns [(players, ending, name, bytes,
    inputs sent, ending text)]: that game's, and for the ending next also the
    next game's, played a little and left with Escape (a game begun amid the
    one before: its ships, shots and debris in its start state). With
    fake_pad (a FakePad) its pad plays beside the keys and the mouse."""
    rng = random.Random(seed)
    inputs = game.start()
    if fake_pad is not None:
        # The game names each pad it opened as it starts.
        if "Gamepad 1 (" not in game.output():
            # (Under Wine the pad reaches the game through winebus, which needs libsdl2-2.0-0.)
            raise RecordFailed("the game did not open the fake pad: %s" % game.output()[-300:])
        inputs = FakePadInput(inputs, fake_pad, game.pause)
    before = set(game.kept())
    if pad and players == 1:
        inputs.pad(PAD_START, 0.3)
        started_by = "the pad's Start"
    else:
        inputs.key(str(players))
        started_by = "key %d" % players
    log("%d-player game started by %s, ending: %s" % (players, started_by, ending))
    sent = play(inputs, PLAY_SECONDS, players, rng, pad, game, lambda: bool(set(game.kept()) - before))
    if ending == "bait":
        # Left alone, the enemies carry the bait off; the ships keep turning now and then.
        deadline = time.monotonic() + END_SECONDS
        while not set(game.kept()) - before:
            if time.monotonic() > deadline:
                raise RecordFailed("the game did not end in %d s" % END_SECONDS)
            inputs.key(rng.choice(("Left", "Right")), rng.uniform(0.05, 0.2))
            game.pause(rng.uniform(1, 3))
    elif ending == "leave":
        if pad:
            inputs.pad(PAD_BACK, 0.3)
        else:
            inputs.key("Escape")
    elif ending == "next":
        inputs.key("1")
    elif ending == "close":
        inputs.close_window()
    deadline = time.monotonic() + 60
    while not set(game.kept()) - before:
        if time.monotonic() > deadline:
            raise RecordFailed("no replay 60 s after the game ended")
        game.pause(0.2)
    new = sorted(set(game.kept()) - before)
    amid = []
    if ending == "next":
        before_next = set(game.kept())
        amid_sent = play(inputs, 10, 1, rng, pad, game)
        inputs.key("Escape")
        deadline = time.monotonic() + 60
        while not set(game.kept()) - before_next:
            if time.monotonic() > deadline:
                raise RecordFailed("no replay 60 s after the next game was left")
            game.pause(0.2)
        amid_name = sorted(set(game.kept()) - before_next)[0]
        amid_used = ", ".join("%s %d" % (what, n) for what, n in amid_sent.items() if n)
        amid = [(1, "amid-leave", amid_name, game.read(amid_name),
                 amid_used + "; started by key 1 amid the game before", "Escape")]
    if ending == "close":
        deadline = time.monotonic() + 60
        while not game.ended():
            if time.monotonic() > deadline:
                raise RecordFailed("the program did not end after its window closed")
            time.sleep(0.2)
    else:
        game.quit()
    text = ENDING_TEXT[ending].replace("%s", "1")
    if ending == "leave" and pad:
        text = "the pad's back"
    used = ", ".join("%s %d" % (what, n) for what, n in sent.items() if n) + "; started by " + started_by
    return [(players, ending, new[0], game.read(new[0]), used, text)] + amid


def record_one(out, platform, program, where, players, ending, seed, with_pad=False):
    """Records one game into out (with the fake pad too if with_pad); None, or why it could not."""
    scratch = tempfile.mkdtemp(prefix="quorix-record-")
    game = None
    fake_pad = None
    try:
        if with_pad and platform != "web":
            # Before the game and Wine's prefix start: both read the variable once.
            fake_pad = FakePad(scratch)
            os.environ["SDL_JOYSTICK_DEVICE"] = fake_pad.device()
            where = where[:-1] + ", the fake pad)"
        if platform == "wine":
            game = WineGame(program, scratch)
        elif platform == "web":
            game = WebGame(program, scratch)
        else:
            game = NativeGame(program, scratch)
        recorded = record_game(game, players, ending, seed=seed, pad=platform == "web" or fake_pad is not None,
                               fake_pad=fake_pad)
        kept = []
        for kept_players, kept_ending, name, data, used, text in recorded:
            verdict_status, line = game.verify(data, name)
            if verdict_status != 0:
                return "%s does not verify where it was recorded: %s" % (name, line)
            said_end = line.split()[-1]
            if said_end != VERDICT_END[kept_ending]:
                return "%s ended %s, not by %s (%s)" % (name, said_end, kept_ending, line.replace("\n", "; "))
            frames = int(re.search(r"frames: (\d+)", line).group(1))
            if frames < MIN_FRAMES and kept_ending != "amid-leave":
                return "%s lasted %d frames, fewer than %d" % (name, frames, MIN_FRAMES)
            kept.append((kept_players, kept_ending, name, data, used, text, line, frames))
        for kept_players, kept_ending, name, data, used, text, line, frames in kept:
            stem = "%s-%dp-%s%s" % (platform, kept_players, "pad-" if fake_pad else "", kept_ending)
            with open(os.path.join(out, stem + ".qrp"), "wb") as f:
                f.write(data)
            with open(os.path.join(out, stem + ".verify"), "w") as f:
                f.write(line + "\n")
            with open(os.path.join(out, stem + ".line"), "w") as f:
                f.write("| `%s.qrp` | %s | %d | %d frames (%d:%02d) | %s | %s |\n"
                        % (stem, where, kept_players, frames, frames // 3000, frames // 50 % 60, used, text))
            log("kept %s.qrp (%d bytes, recorded as %s): %s" % (stem, len(data), name, line.split("\n")[0]))
        return None
    except Exception as failure:  # pylint: disable=broad-except
        # The browser's own failures (devtools.TestFailure) and the rest: the game is played again.
        return "%s: %s" % (type(failure).__name__, failure)
    finally:
        if game is not None:
            game.close()
        if fake_pad is not None:
            fake_pad.close()
            os.environ.pop("SDL_JOYSTICK_DEVICE", None)
        shutil.rmtree(scratch, ignore_errors=True)


def main():
    if len(sys.argv) < 5 or sys.argv[2] not in ("debian12", "debian13", "wine", "web"):
        print(__doc__, file=sys.stderr)
        return 2
    out, platform, program = sys.argv[1:4]
    games = []
    for spec in sys.argv[4:]:
        found = re.match(r"^([12]):(%s)(:pad)?$" % "|".join(ENDINGS), spec)
        if not found:
            print("bad game %r: PLAYERS:ENDING[:pad]" % spec, file=sys.stderr)
            return 2
        games.append((int(found.group(1)), found.group(2), found.group(3) is not None))
    signal.signal(signal.SIGTERM, _exit_on_signal)
    signal.signal(signal.SIGINT, _exit_on_signal)
    os.makedirs(out, exist_ok=True)
    where = {"debian12": "Debian 12 (Xvfb, XTEST)", "debian13": "Debian 13 (a fresh root; Xvfb, XTEST)",
             "wine": "Windows build under Wine (Xvfb, XTEST)", "web": "the page in headless Chromium"}[platform]
    status = 0
    for index, (players, ending, with_pad) in enumerate(games):
        # A game the enemies won before its ending came (or before two minutes) is played again.
        for attempt in range(ATTEMPTS):
            failure = record_one(out, platform, program, where, players, ending, 1000 * index + 10 * attempt + players,
                                 with_pad)
            if failure is None:
                break
            log("FAILED %d:%s%s (attempt %d): %s" % (players, ending, ":pad" if with_pad else "", attempt + 1, failure))
        else:
            status = 1
    return status


if __name__ == "__main__":
    sys.exit(main())
