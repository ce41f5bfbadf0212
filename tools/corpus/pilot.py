"""The corpus recorder's player's mind: from what it sees (sight.Sight.look) it
picks each ship's threat - an enemy carrying bait off first, then one about to
ram the ship, then the bait's nearest attacker; hunters only when they come
near, as they never take bait (and while one lives no new wave comes) - and the heading that puts a shot where that
enemy will be."""

import math

from sight import HUNTER, heading_to, turn_between

# How near an enemy coming straight at the ship may come before it is the first threat (pixels).
RAM_REACH = 260
# How near a hunter may come before the ship shoots it (pixels).
HUNTER_REACH = 90
# Shots fly 20 playfield units a frame, 12.5 pixels in an 800-pixel window.
SHOT_PIXELS = 12.5
# Degrees a turn key turns per frame when pressed, and its growth a frame (to 6 at most).
TURN_START, TURN_GROWTH, TURN_TOP = 0.9, 1.05, 6.0


def turn_frames(degrees):
    """How many frames a turn key must be held to turn about this far."""
    speed, turned, frames = TURN_START, 0.0, 0
    while turned < degrees:
        if speed < TURN_TOP:
            speed *= TURN_GROWTH
        if turned + speed / 2 >= degrees:
            break
        turned += speed
        frames += 1
    return frames


def mouse_pixels(degrees):
    """The horizontal mouse motion that turns the first ship this far (|dx| to the power 1.1, over 10)."""
    return int(round((10 * abs(degrees)) ** (1 / 1.1)))


class Pilot:
    """Tracks the enemies from look to look and aims the ships."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        self.centre = (width / 2, height / 2)
        self.tracks = []  # [kind, [(time, x, y)]], the newest last
        self.enemies = []  # (x, y, kind, vx, vy), velocities in pixels a second
        self.targets = {}
        self.bait = []

    def update(self, scene, now):
        """Takes a new look at time now (seconds of the game's time): each enemy joins the
        nearest track of its kind that it could have come from, and its velocity is the way
        it came over the last few tenths of a second (a look's centroid wobbles by a pixel)."""
        free = list(self.tracks)
        tracks, enemies = [], []
        for x, y, kind, _ in scene["enemies"]:
            best, best_distance = None, None
            for track in free:
                t, px, py = track[1][-1]
                distance = math.hypot(x - px, y - py)
                if track[0] == kind and 0 < now - t < 1 and distance < 320 * (now - t) + 12 and \
                        (best is None or distance < best_distance):
                    best, best_distance = track, distance
            if best is None:
                best = [kind, []]
            else:
                free.remove(best)
            best[1].append((now, x, y))
            while len(best[1]) > 2 and now - best[1][1][0] > 0.3:
                best[1].pop(0)
            t0, x0, y0 = best[1][0]
            vx = vy = 0.0
            if now - t0 > 0.08:
                vx, vy = (x - x0) / (now - t0), (y - y0) / (now - t0)
            tracks.append(best)
            enemies.append((x, y, kind, vx, vy))
        self.tracks, self.enemies = tracks, enemies
        self.bait = scene["bait"]

    def carrier(self, x, y):
        """Whether the enemy at x, y drags bait away from the bait's place in the middle."""
        if math.hypot(x - self.centre[0], y - self.centre[1]) < 60:
            return False
        return sum(1 for bx, by in self.bait if abs(bx - x) < 26 and abs(by - y) < 26) >= 5

    def rank(self, ship, enemy, others=()):
        """The enemy's urgency for this ship, (class, cost), lower first; or None to leave it.
        Within a class the cost weighs how far the ship must turn (a degree as much as a
        pixel and a half: turning to and fro between far-apart enemies misses both) and
        half the enemy's distance from the ship (a near one is hit surely, and the other
        ship may be nearer the far one)."""
        x, y, kind, vx, vy = enemy
        if not (0 <= x < self.width and 0 <= y < self.height):
            return None
        from_centre = math.hypot(x - self.centre[0], y - self.centre[1])
        from_ship = math.hypot(x - ship[0], y - ship[1])
        turn = 1.5 * abs(turn_between(ship[2], heading_to(ship[0], ship[1], x, y)))
        # An enemy nearer the other ship is that ship's, unless nothing else is left.
        turn += max([0.0] + [from_ship - math.hypot(x - ox, y - oy) for ox, oy in others])
        if kind != HUNTER and self.carrier(x, y):
            return (0, turn - from_centre + from_ship / 2)
        # Coming straight at the ship (a hunter on the hunt, or one passing through): it rams.
        speed = math.hypot(vx, vy)
        closing = speed > 50 and from_ship > 0 and \
            (vx * (ship[0] - x) + vy * (ship[1] - y)) / from_ship > 0.9 * speed
        if from_ship < 90 or (closing and from_ship < RAM_REACH):
            return (1, from_ship)
        if kind != HUNTER:
            return (2, turn + from_centre + from_ship / 2)
        if from_ship < HUNTER_REACH:
            return (3, turn + from_ship)
        # A hunter far off is left alone: it takes no bait, and while one lives no new wave comes.
        return None

    def aim(self, player, ship, lead_seconds, frame_rate, taken=(), others=()):
        """(wanted heading, target) for the ship at (x, y, heading), or None with nothing to shoot.
        lead_seconds: how long until the shot leaves; the targets of the other ship are taken
        only when nothing else is left; others: where the other ships are."""
        ranked = [(self.rank(ship, e, others), e) for e in self.enemies]
        ranked = sorted((r, e) for r, e in ranked if r is not None)
        if not ranked:
            self.targets.pop(player, None)
            return None
        free = [(r, e) for r, e in ranked if (e[0], e[1]) not in taken] or ranked
        best_rank, best = free[0]
        # Stay on the last target while nothing more urgent comes up (turning to and fro misses both).
        last = self.targets.get(player)
        if last is not None:
            for r, e in free:
                if r[0] <= best_rank[0] and r[1] <= best_rank[1] + 120 and \
                        math.hypot(e[0] - last[0], e[1] - last[1]) < 40:
                    best = e
                    break
        self.targets[player] = (best[0], best[1])
        x, y, _, vx, vy = best
        speed = SHOT_PIXELS * frame_rate
        flight = math.hypot(x - ship[0], y - ship[1]) / speed
        for _ in range(3):
            px, py = x + vx * (flight + lead_seconds), y + vy * (flight + lead_seconds)
            flight = math.hypot(px - ship[0], py - ship[1]) / speed
        return heading_to(ship[0], ship[1], px, py), best


__all__ = ["Pilot", "turn_frames", "mouse_pixels", "turn_between"]
