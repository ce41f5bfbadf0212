#!/usr/bin/python3
"""The same frame of the demonstration, drawn natively and in the page at the same
size, compared pixel by pixel: the page must look like the game on Linux (lines
and points at the game's widths, smoothed; textures and colours the same).
  frame_compare.py SITE NATIVE_FRAME SOURCE_ROOT [OUT_DIR]
SITE: the web build's site folder; NATIVE_FRAME: tests/web/NativeFrame.cpp's
program; SOURCE_ROOT: the tree whose files/ the native game reads. Needs an X
display (the native game's window). With OUT_DIR both frames and their
difference are written there as PNG files."""

import base64
import math
import os
import subprocess
import struct
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import devtools  # noqa: E402
from devtools import TestFailure  # noqa: E402

WIDTH, HEIGHT = 800, 600
# Pass 150: three seconds into the demonstration, with the title picture (a
# texture), the wave's enemies (smooth lines), the bait and the score digits.
PASS = 150
# A pixel is lit when a channel of either frame exceeds this.
LIT = 40
# Where the two frames may differ: along edges, where native line smoothing
# (coverage) and the page's own smoothing (coverage falling to nothing across one
# pixel at each edge of a line or point, app/web/GlImmediate.cpp) give an edge
# pixel a different share of its line, and along the strokes of the title
# picture, which WebGL's texture filtering samples a little differently. A lit
# pixel "matches" when no channel differs by more than CLOSE levels; FAR levels
# apart is a pixel that belongs to a line in one frame and not in the other.
# Measured: 71.8 % of the lit pixels within 8 levels (the line and stroke
# interiors: most differ by 0 or 1), 0.41 % more than 96 apart, lit counts 0.3 %
# apart (the same with the edges smoothed by triangles with ramps of coverage in
# their corners; with 4x multisampling in their place: 71.4 %, 0.47 %, 0.4 %).
CLOSE = 8
FAR = 96
# Most of the lit picture must match closely; next to nothing may be drawn in
# one frame only (a shape out of place, a missing line or texture, a colour off),
# and lines as wide as the game's leave the same number of pixels lit.
MIN_CLOSE_SHARE = 0.65
MAX_FAR_SHARE = 0.02
MAX_LIT_DIFFERENCE = 0.05
# Outside the title picture the frame is lines and points only: their light (the
# sum of the channels) follows the widths the game sets. Measured: the page has
# 99.2 % of the game's light (94.5 % with 4x multisampling); with lines 0.6
# times as wide, 56 %; with the core and one ramp of every line culled (wound
# the wrong way), 57 %; with the edges not smoothed (full coverage out to where
# the smoothing ends), 161 %; with the points left out, 84 %.
MAX_LINE_LIGHT_DIFFERENCE = 0.10
# A browser window in which the page shows the canvas at about 0.55 of the game's size.
SMALL_WINDOW = (560, 500)


def log(text):
    print(text, flush=True)


def native_frame(program, source_root):
    with tempfile.TemporaryDirectory(prefix="quorix-frame-") as work:
        os.symlink(os.path.join(os.path.abspath(source_root), "files"), os.path.join(work, "files"))
        out = os.path.join(work, "frame.rgba")
        env = dict(os.environ, SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="x11")
        run = subprocess.run(["timeout", "-s", "KILL", "60", program, str(WIDTH), str(HEIGHT), str(PASS), out],
                             cwd=work, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        if run.returncode != 0:
            raise TestFailure("the native frame program failed (%d): %s" % (run.returncode, run.stdout.decode()))
        with open(out, "rb") as f:
            return f.read()


def page_frame(site, window=(WIDTH + 100, HEIGHT + 250), size=(WIDTH, HEIGHT)):
    """The page's frame of pass PASS in a browser window of that size, and its size:
    the canvas is drawn at size (None: at the size it is shown, at most the game's,
    within a pixel)."""
    server = devtools.SiteServer(site)
    try:
        with devtools.Browser(*window) as browser:
            browser.open(server.url + "index.html?-w%dx%d" % (WIDTH, HEIGHT))
            if not browser.wait_for("window.quorix !== undefined", 30, interval=0.05):
                raise TestFailure("the page made no window.quorix")
            browser.evaluate("quorix.holdAt(%d)" % PASS)
            if browser.evaluate("quorix.passes()") >= PASS:
                raise TestFailure("the page ran %d passes before it could be held" % PASS)
            if not browser.wait_for("quorix.frame !== null", 60):
                raise TestFailure("no frame of pass %d within 60 s (passes: %s)"
                                  % (PASS, browser.evaluate("quorix.passes()")))
            drawn = browser.evaluate("[quorix.frame.width, quorix.frame.height]")
            shown = browser.evaluate("(c => [c.clientWidth, c.clientHeight].map(n => n * devicePixelRatio))"
                                     "(document.getElementById('canvas'))")
            if size is None:
                size = [min(n, most) for n, most in zip(shown, (WIDTH, HEIGHT))]
            if any(abs(a - b) > 1 for a, b in zip(drawn, size)):
                raise TestFailure("the page's frame is %s, not %dx%d (the canvas shown at %s)" % (drawn, *size, shown))
            encoded = browser.evaluate("""(() => {
                const p = quorix.frame.pixels; let s = '';
                for (let i = 0; i < p.length; i += 0x8000)
                    s += String.fromCharCode.apply(null, p.subarray(i, i + 0x8000));
                return btoa(s); })()""")
            errors = browser.console_errors()
            if errors:
                raise TestFailure("errors in the page's console: %s" % errors)
            return drawn, base64.b64decode(encoded)
    finally:
        server.close()


def write_png(path, rgba):
    """RGBA rows bottom first as a PNG, top row first."""
    subprocess.run(["convert", "-size", "%dx%d" % (WIDTH, HEIGHT), "-depth", "8", "rgba:-", "-flip",
                    "-alpha", "off", path], input=rgba, check=True, timeout=60)


def title_box(source_root, scale=1.0):
    """The rows and columns (bottom row 0) the title picture covers: its PNG's size,
    centred; on a canvas drawn at scale, the pixels that cover them."""
    with open(os.path.join(source_root, "files", "quorix.png"), "rb") as f:
        header = f.read(24)
    width, height = struct.unpack(">II", header[16:24])
    left, bottom = (WIDTH - width) // 2, (HEIGHT - height) // 2
    return (int(left * scale), int(bottom * scale), int(math.ceil((left + width) * scale)),
            int(math.ceil((bottom + height) * scale)))


def line_light(rgba, box, width=WIDTH, height=HEIGHT):
    """The sum of the channels of every pixel outside box, in a frame of width x height."""
    left, bottom, right, top = box
    total = 0
    for y in range(height):
        row = rgba[y * width * 4:(y + 1) * width * 4]
        if bottom <= y < top:
            total += sum(row[:left * 4]) + sum(row[right * 4:]) - sum(row[3:left * 4:4]) - sum(row[right * 4 + 3::4])
        else:
            total += sum(row) - sum(row[3::4])
    return total


def compare(native, web):
    lit = close = far = 0
    lit_native = lit_web = 0
    for i in range(0, WIDTH * HEIGHT * 4, 4):
        a = native[i:i + 3]
        b = web[i:i + 3]
        on_a = max(a) > LIT
        on_b = max(b) > LIT
        lit_native += on_a
        lit_web += on_b
        if not (on_a or on_b):
            continue
        lit += 1
        d = max(abs(a[0] - b[0]), abs(a[1] - b[1]), abs(a[2] - b[2]))
        close += d <= CLOSE
        far += d > FAR
    return lit, close, far, lit_native, lit_web


def main():
    if len(sys.argv) not in (4, 5):
        print(__doc__, file=sys.stderr)
        return 2
    site, program, source_root = sys.argv[1:4]
    reason = devtools.unavailable(site)
    if reason:
        print("SKIP: %s" % reason)
        return devtools.SKIPPED
    devtools.stop_on_signals(240)
    started = time.monotonic()
    try:
        native = native_frame(program, source_root)
        web = page_frame(site)[1]
        if len(native) != WIDTH * HEIGHT * 4 or len(web) != WIDTH * HEIGHT * 4:
            raise TestFailure("frame sizes differ: native %d bytes, page %d bytes" % (len(native), len(web)))
        if len(sys.argv) == 5:
            out = sys.argv[4]
            os.makedirs(out, exist_ok=True)
            write_png(os.path.join(out, "native.png"), native)
            write_png(os.path.join(out, "page.png"), web)
            write_png(os.path.join(out, "diff.png"), bytes(abs(a - b) for a, b in zip(native, web)))
        lit, close, far, lit_native, lit_web = compare(native, web)
        log("pass %d at %dx%d: %d lit pixels natively, %d in the page; of %d lit in either, %.1f %% within %d levels, "
            "%.2f %% more than %d apart" % (PASS, WIDTH, HEIGHT, lit_native, lit_web, lit, 100.0 * close / max(lit, 1),
                                           CLOSE, 100.0 * far / max(lit, 1), FAR))
        if lit_native < 5000:
            raise TestFailure("the native frame is nearly empty (%d lit pixels)" % lit_native)
        box = title_box(source_root)
        light_native, light_web = line_light(native, box), line_light(web, box)
        log("lines and points outside the title picture: light %d natively, %d in the page (%.1f %%)"
            % (light_native, light_web, 100.0 * light_web / max(light_native, 1)))
        if abs(light_web - light_native) > MAX_LINE_LIGHT_DIFFERENCE * light_native:
            raise TestFailure("the lines and points outside the title picture are %.0f %% as bright as the game's"
                              % (100.0 * light_web / max(light_native, 1)))
        if abs(lit_native - lit_web) > MAX_LIT_DIFFERENCE * lit_native:
            raise TestFailure("the page lights %d pixels, the game %d: more than %.0f %% apart"
                              % (lit_web, lit_native, 100 * MAX_LIT_DIFFERENCE))
        if close < MIN_CLOSE_SHARE * lit:
            raise TestFailure("only %.1f %% of the lit pixels within %d levels (at least %.0f %% wanted)"
                              % (100.0 * close / lit, CLOSE, 100 * MIN_CLOSE_SHARE))
        if far > MAX_FAR_SHARE * lit:
            raise TestFailure("%.2f %% of the lit pixels more than %d levels apart (at most %.0f %% allowed)"
                              % (100.0 * far / lit, FAR, 100 * MAX_FAR_SHARE))
        # Shown smaller, the page draws fewer pixels, its lines and points as wide
        # in them as the game's shown at that scale: the light per pixel of the
        # game's window stays (lines drawn at the game's own widths in the smaller
        # canvas would give 1 / scale of it).
        (small_width, small_height), small = page_frame(site, SMALL_WINDOW, None)
        scale = small_width / WIDTH
        if not 0.3 < scale < 0.9:
            raise TestFailure("in a %dx%d window the canvas is drawn at %dx%d, not smaller than the game's"
                              % (*SMALL_WINDOW, small_width, small_height))
        light_small = line_light(small, title_box(source_root, scale), small_width, small_height) / scale ** 2
        log("shown at %dx%d (%.2f of the game's size): the lines' light outside the title picture %.1f %% of the "
            "game's" % (small_width, small_height, scale, 100.0 * light_small / max(light_native, 1)))
        if abs(light_small - light_native) > MAX_LINE_LIGHT_DIFFERENCE * light_native:
            raise TestFailure("drawn at %dx%d the lines and points outside the title picture are %.0f %% as bright "
                              "as the game's" % (small_width, small_height, 100.0 * light_small / light_native))
    except TestFailure as failure:
        print("FAIL (%.1f s): %s" % (time.monotonic() - started, failure))
        return 1
    print("PASS (%.1f s)" % (time.monotonic() - started))
    return 0


if __name__ == "__main__":
    sys.exit(main())
