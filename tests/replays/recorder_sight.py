#!/usr/bin/python3
"""The corpus recorder's player sees the real game as it is: the game started
as the recorder starts it (tools/corpus/record_corpus.py: its own Xvfb, the
window read through XGetImage, input through XTEST), a one-player game begun
with key 1; the first ship is found at its start point, the ten bait in the
middle, and each mouse motion turns the ship by what the recorder's model of
the game says (|dx| to the power 1.1, over 10, to the left for motion to the
left), as the heading read from the picture shows.
  recorder_sight.py QUORIX"""

import os
import shutil
import signal
import sys
import tempfile
import time

SOURCE = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.join(SOURCE, "tools", "corpus"))
import pilot  # noqa: E402
import record_corpus  # noqa: E402
import sight  # noqa: E402

# Mouse motions (pixels to the right) and the turns they must show (degrees, left positive).
MOTIONS = [(100, -15.85), (-200, 33.97), (37, -5.28), (-37, 5.28)]
# How far a heading read from the picture may lie from the truth (degrees), and a position (pixels).
HEADING_SLACK, POSITION_SLACK = 3.0, 3.0


def fail(text):
    print("FAIL: " + text, flush=True)
    sys.exit(1)


def steady_look(eyes, inputs, differs=None, seconds=20):
    """The first ship as two looks in a row agree on it (after differs(ship) held, when given)."""
    deadline = time.monotonic() + seconds
    last = None
    while time.monotonic() < deadline:
        ship = eyes.look(inputs.look())["ships"][1]
        if ship is not None and (differs is None or differs(ship)):
            if last is not None and abs(sight.turn_between(last[2], ship[2])) <= 1:
                return ship
            last = ship
        else:
            last = None
        time.sleep(0.05)
    fail("no steady look at the first ship in %d s" % seconds)


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    signal.signal(signal.SIGTERM, record_corpus._exit_on_signal)
    signal.signal(signal.SIGINT, record_corpus._exit_on_signal)
    scratch = tempfile.mkdtemp(prefix="quorix-sight-")
    game = None
    try:
        game = record_corpus.NativeGame(sys.argv[1], scratch)
        inputs = game.start()
        eyes = sight.Sight(os.path.join(SOURCE, "files", "shapes.vsh"))
        inputs.key("1")
        # The model the player turns by: the motion for each turn, back again.
        for dx, degrees in MOTIONS:
            if pilot.mouse_pixels(degrees) != abs(dx):
                fail("mouse_pixels(%.2f) is %d, not %d" % (degrees, pilot.mouse_pixels(degrees), abs(dx)))
        ship = steady_look(eyes, inputs)
        if abs(ship[0] - 600) > POSITION_SLACK or abs(ship[1] - 300) > POSITION_SLACK:
            fail("the first ship seen at (%.1f, %.1f), not at its start (600, 300)" % ship[:2])
        scene = eyes.look(inputs.look())
        pieces = [p for p in sight.clusters(scene["bait"]) if len(p) >= 6]
        far = [p for p in scene["bait"] if abs(p[0] - 400) > 60 or abs(p[1] - 300) > 60]
        if len(scene["bait"]) < 300 or far or not pieces:
            fail("the bait seen as %d pixels in %d pieces, %d of them away from the middle"
                 % (len(scene["bait"]), len(pieces), len(far)))
        print("first ship at (%.1f, %.1f) heading %d; bait %d pixels in the middle"
              % (ship[0], ship[1], ship[2], len(scene["bait"])), flush=True)
        for dx, degrees in MOTIONS:
            before = ship
            inputs.move(dx, 0)
            ship = steady_look(eyes, inputs, lambda s, b=before: abs(sight.turn_between(b[2], s[2])) > 1.5)
            turned = sight.turn_between(before[2], ship[2])
            print("motion %+d turned %+.1f degrees (the game's rule: %+.2f)" % (dx, turned, degrees), flush=True)
            if abs(turned - degrees) > HEADING_SLACK:
                fail("motion %+d turned the ship %+.1f degrees as seen, not %+.2f" % (dx, turned, degrees))
        print("PASS: the recorder's player sees the ship, the bait and its turns", flush=True)
        return 0
    finally:
        if game is not None:
            game.close()
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
