#!/usr/bin/python3
"""The game's page as a player meets it: served on 127.0.0.1, opened in headless
Chromium (tests/web/devtools.py) and played with keys and a pad in the browser's
standard mapping; what it shows is read from screenshots.
  page_tests.py SITE CASE      SITE: the web build's site folder (index.html, ...)
Cases: title, play (1 starts, Escape leaves, Escape on the title keeps the game),
highscore, pad, audio, badaddress (index.html?%: named on the page, the game
starts with its own options). Every case also fails on an error in the page's console
(console.error, an uncaught exception, a failed load)."""

import colorsys
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import devtools  # noqa: E402
from devtools import TestFailure  # noqa: E402

# The page's viewport: the canvas keeps the playfield's 4:3 inside it.
VIEW_WIDTH, VIEW_HEIGHT = 960, 800
# The game draws an 800 x 600 playfield, as in the native tests (the page hands
# the options after '?' to the game); its coordinates are scaled to the canvas.
FIELD_WIDTH, FIELD_HEIGHT = 800, 600
PAGE = "index.html?-w800x600"
# A game left alone ends within this many passes (five minutes of the game's time),
# and within this many seconds however slowly the machine runs the page.
GAME_PASSES, GAME_SECONDS = 15000, 900
# Standard-mapping buttons.
PAD_BACK, PAD_START = 8, 9


class PageFailed(TestFailure):
    """The page shows its failure message in place of the game."""


def log(text):
    print(text, flush=True)


class Page:
    """The game's page in one browser, with the canvas's place on the screen."""

    def __init__(self, browser, url):
        self.browser, self.url = browser, url
        browser.call("Emulation.setDeviceMetricsOverride", width=VIEW_WIDTH, height=VIEW_HEIGHT,
                     deviceScaleFactor=1, mobile=False)
        browser.open(url)
        self.canvas = None

    def locate_canvas(self):
        """The canvas's box on the screen (left, top, width, height); fails without one."""
        box = self.browser.evaluate(
            "(() => { const c = document.querySelector('canvas'); if (!c) return null;"
            " const r = c.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })()")
        if not box or box[2] < 100 or box[3] < 75:
            raise TestFailure("no canvas of a playable size on the page: %s" % box)
        self.canvas = box
        return box

    def box(self, left, top, right, bottom):
        """A playfield rectangle in screenshot pixels."""
        x, y, w, h = self.canvas
        sx, sy = w / FIELD_WIDTH, h / FIELD_HEIGHT
        return (x + left * sx, y + top * sy, x + right * sx, y + bottom * sy)

    def area_scale(self):
        """The canvas's area against the playfield's 800 x 600."""
        return self.canvas[2] * self.canvas[3] / (FIELD_WIDTH * FIELD_HEIGHT)

    def shot(self):
        """A screenshot, with the canvas located again: the page may resize it at any time."""
        failure = self.browser.evaluate(
            "document.body.className === 'failed' && document.getElementById('message').textContent")
        if failure:
            raise PageFailed("the page shows a failure: %s" % failure)
        self.locate_canvas()
        return self.browser.screenshot()

    # --- what a screenshot shows ---

    def coloured(self, picture):
        """Strongly coloured pixels (HSL saturation above one half, not black) on the canvas."""
        def strong(r, g, b):
            high, low = max(r, g, b), min(r, g, b)
            if high - low < 24:
                return False
            _, lightness, saturation = colorsys.rgb_to_hls(r / 255, g / 255, b / 255)
            return saturation > 0.5 and lightness > 0.05
        return picture.count(strong, self.box(0, 0, FIELD_WIDTH, FIELD_HEIGHT))

    def ship(self, picture):
        """Green ship pixels around the first ship's start point (600, 300)."""
        return picture.count(lambda r, g, b: g > 120 and g > r + 60, self.box(570, 270, 630, 330))

    def reddish(self, picture):
        """Playfield points (x, y, in units of the 800 x 600 field) of the high score's
        red (1.0, 0.4, 0.4) in the strip above the bottom edge: red at least twice
        green and blue, which holds when the page scales the canvas and dims thin lines."""
        left, top, right, bottom = (int(v) for v in self.box(0, FIELD_HEIGHT - 60, FIELD_WIDTH, FIELD_HEIGHT))
        x0, y0, width, height = self.canvas
        points = set()
        for y in range(top, bottom):
            for x in range(left, right):
                r, g, b = picture.pixel(x, y)
                if r > 30 and r >= 2 * max(g, b):
                    points.add((int((x - x0) * FIELD_WIDTH / width), int((y - y0) * FIELD_HEIGHT / height)))
        return points

    def high_score(self, picture):
        """The high-score digits as playfield points, or an empty set. They must be red
        in this screenshot and in two more a moment later: the digits stand still, an
        enemy of the demonstration flying through the strip does not."""
        for _ in range(5):
            box = self.canvas
            points = self.reddish(picture)
            for _ in range(2):
                self.browser.pump(0.3)
                picture = self.shot()
                points &= self.reddish(picture)
            if self.canvas == box:
                return points
            # The page resized the canvas meanwhile: the points do not line up; again.
        return points

    # --- waiting for a state ---

    def await_state(self, test, seconds, what):
        """Takes screenshots until test(picture) holds; fails with what after seconds."""
        deadline = time.monotonic() + seconds
        while True:
            picture = self.shot()
            if test(picture):
                return picture
            if time.monotonic() > deadline:
                raise TestFailure(what)
            self.browser.pump(0.5)

    def await_title(self, seconds=30):
        """Waits for the title in colour (as many strongly coloured pixels as the
        native title shows, scaled to the canvas); returns the count."""
        found = [0, 0]

        def shown(picture):
            found[0], found[1] = self.coloured(picture), 5000 * self.area_scale()
            return found[0] > found[1]

        try:
            picture = self.await_state(shown, seconds, "")
        except PageFailed:
            raise
        except TestFailure:
            raise TestFailure("the title is not shown in colour (%d strongly coloured pixels, more than %d wanted)"
                              % tuple(found))
        log("title: %d strongly coloured pixels (more than %d wanted)" % tuple(found))
        return found[0], picture

    def await_game(self, title_colours, seconds=15):
        """Waits for a game: the ship at its start point and the title gone."""
        counts = [0, 0]

        def playing(picture):
            counts[0], counts[1] = self.ship(picture), self.coloured(picture)
            return counts[0] > 10 and counts[1] < title_colours / 2

        try:
            self.await_state(playing, seconds, "")
        except PageFailed:
            raise
        except TestFailure:
            raise TestFailure("no game: %d green ship pixels at the start point (more than 10 wanted), %d strongly"
                              " coloured pixels (fewer than %d wanted)" % (counts[0], counts[1], title_colours / 2))
        log("game: %d green ship pixels at the start point, %d strongly coloured pixels" % tuple(counts))

    def check_console(self):
        errors = self.browser.console_errors()
        if errors:
            raise TestFailure("errors in the console:\n  " + "\n  ".join(errors))


def case_title(page):
    page.await_title()
    title = page.browser.evaluate("document.title")
    log("page title: %r" % title)
    if title != "QUORIX":
        raise TestFailure("the page's title is %r, not 'QUORIX'" % title)


def case_play(page):
    colours, _ = page.await_title()
    page.browser.key("1")
    page.await_game(colours)
    page.browser.key("Escape")
    page.await_title(15)
    # A page cannot close itself: Escape on the title leaves the game running there.
    before = page.browser.evaluate("window.quorix.passes()")
    page.browser.key("Escape")
    page.browser.pump(1)
    page.await_title(5)
    if page.browser.evaluate("window.quorix.passes()") <= before:
        raise TestFailure("the game stopped after Escape on the title")


def unlike(a, b):
    """How far two digit pictures differ: the share of their points not in both."""
    return len(a ^ b) / max(1, len(a | b))


def case_highscore(page):
    """A game left alone ends when the enemies have carried off all bait; its
    score is the new high score, kept by the page across a reload."""
    colours, picture = page.await_title()
    title_scale = page.area_scale()
    zero = page.high_score(picture)
    if not zero:
        raise TestFailure("no high score under the title")
    log("high score 0: %d red points" % len(zero))
    page.browser.key("1")
    page.await_game(colours)
    started = time.monotonic()
    first_pass = page.browser.evaluate("window.quorix.passes()")
    # Bounded in the game's own time (a slow machine runs fewer passes a second):
    # such a game lasts one to three minutes of passes.
    # The game-over picture shows about half the title's colours: the title is back at three quarters
    # (of the canvas's area then: the kept replays' list beside it shrinks it once the game is kept).
    passes = 0
    while True:
        picture = page.shot()
        if page.coloured(picture) > colours * page.area_scale() / title_scale * 3 / 4:
            break
        passes = page.browser.evaluate("window.quorix.passes()") - first_pass
        if passes > GAME_PASSES or time.monotonic() - started > GAME_SECONDS:
            raise TestFailure("the game did not end after %d passes (%.0f s)" % (passes, time.monotonic() - started))
        page.browser.pump(1)
    after_game = page.high_score(picture)
    log("game over after %.0f s (%d passes); the high score: %d red points, %.0f %% unlike the 0"
        % (time.monotonic() - started, passes, len(after_game), 100 * unlike(after_game, zero)))
    if unlike(after_game, zero) < 0.3:
        raise TestFailure("the title still shows the high score 0 after the game")
    # The page copies the player's folder into IndexedDB after the game wrote the score.
    if not page.browser.wait_for("window.quorix.filesKept() > 0", 10):
        raise TestFailure("the high score was not copied into the browser's storage within 10 s")
    page.browser.reload()
    _, picture = page.await_title()
    reloaded = page.high_score(picture)
    log("after a reload: %d red points, %.0f %% unlike the high score before"
        % (len(reloaded), 100 * unlike(reloaded, after_game)))
    if unlike(reloaded, after_game) > 0.15:
        raise TestFailure("the high score after the reload is not the one before (%.0f %% unlike it, %.0f %%"
                          " unlike the 0)" % (100 * unlike(reloaded, after_game), 100 * unlike(reloaded, zero)))


def case_pad(page):
    colours, _ = page.await_title()
    page.browser.evaluate("window.__quorixPad.connect()")
    # The game looks for new pads twice a second and names what it opened.
    deadline = time.monotonic() + 15
    while not any(line.startswith("Gamepad 1 ") for line in page.browser.console_lines()):
        if time.monotonic() > deadline:
            raise TestFailure("the game did not open the pad (no \"Gamepad 1 ...\" line in 15 s)")
        page.browser.pump(0.2)
    page.browser.pad_button(PAD_START)
    page.await_game(colours)
    page.browser.pad_button(PAD_BACK)
    page.await_title(15)


def case_audio(page):
    """Audio waits, suspended, for the player's first input, then runs."""
    page.await_title()
    states = page.browser.evaluate("window.__quorixAudio.map(c => c.state)")
    log("audio contexts before any input: %s" % states)
    if not states:
        raise TestFailure("the page made no AudioContext")
    if "running" in states:
        raise TestFailure("audio runs before any input: the browser's autoplay rule is not in force")
    # Fire on the title: a key that starts nothing.
    page.browser.key("Delete")
    running = page.browser.wait_for("window.__quorixAudio.some(c => c.state === 'running')", 5)
    if not running:
        raise TestFailure("audio still %s after the first key" %
                          page.browser.evaluate("window.__quorixAudio.map(c => c.state)"))
    before = page.browser.evaluate("Math.max(...window.__quorixAudio.map(c => c.currentTime))")
    page.browser.pump(1)
    after = page.browser.evaluate("Math.max(...window.__quorixAudio.map(c => c.currentTime))")
    log("audio running after the first key; its clock went from %.2f s to %.2f s in 1 s" % (before, after))
    if after - before < 0.5:
        raise TestFailure("the audio clock stands still (%.2f s to %.2f s)" % (before, after))


def case_bad_address(page):
    """An address whose options do not decode: the page names them, and the game
    starts with its own options (its 1024 x 768 playfield, not 800 x 600)."""
    notice = page.browser.wait_for("!document.getElementById('notice').hidden && "
                                   "document.getElementById('notice').textContent", 30)
    log("notice: %r" % notice)
    if not notice or "malformed" not in notice or '"%"' not in notice:
        raise TestFailure("the page does not name the malformed options: %r" % notice)
    page.await_title()
    # The game's window (SDL's screen); the canvas itself holds the pixels it is shown with.
    size = page.browser.evaluate("(s => [s.width, s.height])(SDL.surfaces[SDL.screen])")
    log("the game's playfield: %s" % size)
    if size != [1024, 768]:
        raise TestFailure("the game did not start with its own options: its playfield is %s, not 1024 x 768" % size)


# Each case and its time bound in seconds (the whole run, browser start included).
CASES = {"title": (case_title, 90), "play": (case_play, 120), "highscore": (case_highscore, 1000),
         "pad": (case_pad, 120), "audio": (case_audio, 90), "badaddress": (case_bad_address, 90)}
# The address each case opens, where it is not PAGE.
PAGES = {"badaddress": "index.html?%"}


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in CASES:
        print(__doc__, file=sys.stderr)
        return 2
    site, case = sys.argv[1], sys.argv[2]
    reason = devtools.unavailable(site)
    if reason:
        print("SKIP: %s" % reason)
        return devtools.SKIPPED
    run, bound = CASES[case]
    devtools.stop_on_signals(bound)
    started = time.monotonic()
    server = devtools.SiteServer(site)
    try:
        with devtools.Browser(VIEW_WIDTH, VIEW_HEIGHT) as browser:
            page = Page(browser, server.url + PAGES.get(case, PAGE))
            try:
                run(page)
                page.check_console()
            except TestFailure:
                for line in browser.console_lines()[-20:]:
                    log("console: %s" % line)
                raise
    except TestFailure as failure:
        print("FAIL (%s, %.1f s): %s" % (case, time.monotonic() - started, failure))
        return 1
    finally:
        server.close()
    print("PASS (%s, %.1f s)" % (case, time.monotonic() - started))
    return 0


if __name__ == "__main__":
    sys.exit(main())
