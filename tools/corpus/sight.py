"""What the corpus recorder's player sees: one picture of the game's window (as
a player sees it, 8 bits a channel), its coloured pieces found by the shapes'
own colours (files/shapes.vsh), and each ship's position and heading read from
its outline. Plain Python: the picture is sorted by byte tables and whole-plane
integer operations, not pixel by pixel, so a look costs a few milliseconds."""

import math
import re

# Playfield units per pixel of an 800-pixel-wide window (the game's scale, 800 / 1280).
SCALE_800 = 0.625
# Pieces by their shape's name in the shape file.
SHIPS = {1: "player1", 2: "player2"}
ENEMIES = ("enemy1", "enemy2", "enemy3", "enemy4")
# The hunter (enemy2) never takes bait: a threat to the ships only.
HUNTER = "enemy2"
CELL = 16


def read_shapes(path):
    """The shape file's objects: name -> {"color": (r, g, b) in 0..255, "points": [(x, y)] in
    the shape's units, centred on their box as the game centres them, mirrored copies included,
    scaled by the object's SCALE}."""
    objects, current, poly, mirror = {}, None, [], False
    for line in open(path, encoding="utf-8"):
        words = line.rstrip("\n").split("\t")
        keyword = words[0]
        if keyword == "OBJECT":
            current = {"color": (255, 255, 255), "lines": [], "scale": 1.0}
            objects[words[1]] = current
            mirror = False
        elif current is None:
            continue
        elif keyword == "COLOR":
            current["color"] = tuple(int(round(float(v) * 255)) for v in words[1:4])
        elif keyword == "SCALE":
            current["scale"] = float(words[1])
        elif keyword == "POLY":
            poly = []
        elif keyword == "VERT":
            poly.append((float(words[1]), float(words[2])))
        elif keyword == "SVG":
            poly.extend((float(x), float(y)) for x, y in re.findall(r"(-?[\d.]+),(-?[\d.]+)", words[1]))
        elif keyword == "MIRRORX":
            mirror = True
        elif keyword == "END" and poly:
            current["lines"].append([(-x, y) for x, y in poly] if mirror else poly)
            poly = []
        elif keyword == "END":
            current = None
    shapes = {}
    for name, shape in objects.items():
        points = []
        for line in shape["lines"]:
            for (x0, y0), (x1, y1) in zip(line, line[1:]):
                steps = max(1, int(math.hypot(x1 - x0, y1 - y0)))
                points.extend((x0 + (x1 - x0) * k / steps, y0 + (y1 - y0) * k / steps) for k in range(steps))
            if line:
                points.append(line[-1])
        if not points:
            continue
        left, right = min(p[0] for p in points), max(p[0] for p in points)
        bottom, top = min(p[1] for p in points), max(p[1] for p in points)
        cx, cy = (left + right) / 2, (bottom + top) / 2
        s = shape["scale"]
        shapes[name] = {"color": shape["color"], "points": [((x - cx) * s, (y - cy) * s) for x, y in points]}
    return shapes


class Frame:
    """One picture: width, height and its red, green and blue planes (bytes, row by row from the top)."""

    def __init__(self, width, height, red, green, blue):
        self.width, self.height = width, height
        self.red, self.green, self.blue = red, green, blue

    @staticmethod
    def from_interleaved(width, height, data, stride, red, green, blue, row_bytes=None):
        """From packed pixels: stride bytes a pixel, the channels at the given offsets."""
        row_bytes = row_bytes or width * stride
        if row_bytes != width * stride:
            data = b"".join(data[y * row_bytes:y * row_bytes + width * stride] for y in range(height))
        return Frame(width, height, data[red::stride], data[green::stride], data[blue::stride])


class Binned:
    """One picture given as its bright pixels only: width, height and [(offset, bin)], offset
    y * width + x from the top left, bin the colour's Sight bin (red >> 5 << 5 | green >> 5 << 2
    | blue >> 6). A picture read where it is drawn (the page's canvas) comes so, small."""

    def __init__(self, width, height, pixels):
        self.width, self.height, self.pixels = width, height, pixels


class Sight:
    """Finds the pieces of the game in a Frame. Colours are sorted into bins of
    3 bits of red, 3 of green and 2 of blue; the bins near a piece's colour at
    full brightness are that piece's (the lines' cores; their smoothed edges
    are darker and left out)."""

    def __init__(self, shape_file, scale=SCALE_800):
        self.shapes = read_shapes(shape_file)
        self.scale = scale
        self.kinds = ["", "bait"] + list(SHIPS.values()) + list(ENEMIES)
        self.red_table = bytes((v >> 5) << 5 for v in range(256))
        self.green_table = bytes((v >> 5) << 2 for v in range(256))
        self.blue_table = bytes(v >> 6 for v in range(256))
        # A bin is a piece's when that piece's colour, from full brightness down to 70 % (a line
        # resampled or smoothed) and a few steps off in each channel, falls in it and no other's does.
        owners = [set() for _ in range(256)]
        for code, name in enumerate(self.kinds):
            if not name:
                continue
            for step in range(16):
                k = 1.0 - step * 0.02
                for jitter in ((0, 0, 0), (-5, -5, -5), (5, 5, 5), (-5, 0, 0), (0, -5, 0), (0, 0, -5),
                               (5, 0, 0), (0, 5, 0), (0, 0, 5)):
                    r, g, b = (min(255, max(0, int(c * k) + j)) for c, j in zip(self.shapes[name]["color"], jitter))
                    owners[((r >> 5) << 5) | ((g >> 5) << 2) | (b >> 6)].add(code)
        self.class_table = bytes(next(iter(o)) if len(o) == 1 else 0 for o in owners)
        self.found = re.compile(b"[\x01-\x0f]")
        # Each ship's outline turned to every heading (4 degrees apart): the pixel offsets from
        # the outline's own centroid, and where the ship's origin lies from that centroid.
        self.turned = {}
        for player, name in SHIPS.items():
            self.turned[player] = [self._turn(self.shapes[name]["points"], heading) for heading in range(360)]

    def _turn(self, points, heading):
        """The outline at heading (degrees, the game's sense) in screen pixels, y downward."""
        a = math.radians(heading)
        c, s = math.cos(a), math.sin(a)
        g = self.scale
        # The game rotates in its own coordinates (y up); the screen's y runs down.
        turned = [((x * c - y * s) * g, -(x * s + y * c) * g) for x, y in points]
        mx = sum(p[0] for p in turned) / len(turned)
        my = sum(p[1] for p in turned) / len(turned)
        offsets = sorted({(int(round(x - mx)), int(round(y - my))) for x, y in turned})
        return offsets, (-mx, -my)

    def classify(self, frame):
        """The frame's pixels as class codes (0: none; else an index into self.kinds)."""
        n = frame.width * frame.height
        red = int.from_bytes(frame.red.translate(self.red_table), "little")
        green = int.from_bytes(frame.green.translate(self.green_table), "little")
        blue = int.from_bytes(frame.blue.translate(self.blue_table), "little")
        return (red | green | blue).to_bytes(n, "little").translate(self.class_table)

    def look(self, frame):
        """What the frame shows: {"bait": [(x, y)] of bait pixels, "enemies": [(x, y, kind, size)],
        "ships": {player: (x, y, heading) or None}}, in the frame's pixels (y downward)."""
        width = frame.width
        pixels = {name: [] for name in self.kinds if name}
        kinds = self.kinds
        if isinstance(frame, Binned):
            table = self.class_table
            for at, colour in frame.pixels:
                if table[colour]:
                    pixels[kinds[table[colour]]].append((at % width, at // width))
        else:
            codes = self.classify(frame)
            for found in self.found.finditer(codes):
                at = found.start()
                pixels[kinds[codes[at]]].append((at % width, at // width))
        enemies = []
        for name in ENEMIES:
            for piece in clusters(pixels[name]):
                if len(piece) >= 6:
                    x = sum(p[0] for p in piece) / len(piece)
                    y = sum(p[1] for p in piece) / len(piece)
                    enemies.append((x, y, name, len(piece)))
        ships = {}
        for player, name in SHIPS.items():
            pieces = [p for p in clusters(pixels[name]) if len(p) >= 15]
            ships[player] = self.ship(player, max(pieces, key=len)) if pieces else None
        return {"bait": pixels["bait"], "enemies": enemies, "ships": ships}

    def ship(self, player, piece):
        """(x, y, heading) of a ship from its pixels: the turned outline that lies best on them
        (a point on a lit pixel counts 2, beside one 1), first every 2 degrees from the
        pixels' centroid, then each degree near the best with the centre a pixel off."""
        lit = set(piece)
        near = set()
        for x, y in piece:
            for dx in (-1, 0, 1):
                for dy in (-1, 0, 1):
                    near.add((x + dx, y + dy))
        mx = sum(p[0] for p in piece) / len(piece)
        my = sum(p[1] for p in piece) / len(piece)
        turned = self.turned[player]

        def fit(heading, cx, cy):
            return sum(((cx + ox, cy + oy) in lit) + ((cx + ox, cy + oy) in near)
                       for ox, oy in turned[heading % 360][0])

        cx, cy = int(round(mx)), int(round(my))
        coarse = max(range(0, 360, 2), key=lambda h: fit(h, cx, cy))
        best = max(((fit(h, cx + dx, cy + dy), h % 360, dx, dy) for h in range(coarse - 2, coarse + 3)
                    for dx in (-1, 0, 1) for dy in (-1, 0, 1)))
        _, heading, dx, dy = best
        ox, oy = turned[heading][1]
        return (cx + dx + ox, cy + dy + oy, heading)


def clusters(points):
    """The points in groups that touch (through cells of CELL pixels and their neighbours)."""
    cells = {}
    for p in points:
        cells.setdefault((p[0] // CELL, p[1] // CELL), []).append(p)
    groups, done = [], set()
    for start in cells:
        if start in done:
            continue
        done.add(start)
        todo, group = [start], []
        while todo:
            cx, cy = todo.pop()
            group.extend(cells[(cx, cy)])
            for nx in (cx - 1, cx, cx + 1):
                for ny in (cy - 1, cy, cy + 1):
                    if (nx, ny) in cells and (nx, ny) not in done:
                        done.add((nx, ny))
                        todo.append((nx, ny))
        groups.append(group)
    return groups


def heading_to(x0, y0, x1, y1):
    """The game's heading (degrees) from screen point 0 to screen point 1 (y downward):
    0 points down the screen, 90 to the right."""
    return math.degrees(math.atan2(x1 - x0, y1 - y0)) % 360


def turn_between(heading, wanted):
    """The shortest turn from heading to wanted, in (-180, 180]: positive turns left."""
    d = (wanted - heading) % 360
    return d - 360 if d > 180 else d
