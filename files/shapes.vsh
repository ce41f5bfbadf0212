# QUORIX vector shapes. Fields are separated by tabs; lines that start with no
# keyword (like this one) are comments. y grows upward; ships and enemies point
# their nose toward negative y. Every object is centred on its box when it ends.

# Player one: a green swept-wing dart with a cockpit line.
OBJECT	player1
COLOR	0.25	1.0	0.35	1.0
SCALE	1.2
POLY
SVG	0,-20 L 5,-6 L 16,10 L 6,8 L 0,13
END
POLY
VERT	0	-10
VERT	0	2
END
MIRRORX
POLY
SVG	0,-20 L 5,-6 L 16,10 L 6,8 L 0,13
END
END

# Player two: a blue twin-hulled ship with a notched nose, a cross beam and two engines.
OBJECT	player2
COLOR	0.35	0.6	1.0	1.0
SCALE	1.2
POLY
SVG	0,-6 L 5,-19 L 9,-19 L 12,-6 L 16,8 L 10,13 L 4,10 L 0,11
END
POLY
VERT	-10	0
VERT	10	0
END
POLY
VERT	7	12
VERT	7	16
END
MIRRORX
POLY
SVG	0,-6 L 5,-19 L 9,-19 L 12,-6 L 16,8 L 10,13 L 4,10 L 0,11
END
POLY
SVG	7,12 L 7,16
END
END

# Bait: a cut golden gem.
OBJECT	bait
COLOR	1.0	0.85	0.2	1.0
POLY
VERT	-7	3
VERT	-4	7
VERT	4	7
VERT	7	3
VERT	0	-7
VERT	-7	3
VERT	7	3
END
POLY
VERT	-4	7
VERT	-2	3
VERT	0	-7
VERT	2	3
VERT	4	7
END
END

# Grabber: an orange round body with two hooked pincers reaching forward.
OBJECT	enemy1
COLOR	1.0	0.55	0.1	1.0
SCALE	1.35
POLY
SVG	0,10 L 7,7 L 10,0 L 7,-7 L 0,-9
END
POLY
SVG	7,-7 L 12,-12 L 11,-19 L 6,-22 L 8,-17 L 5,-11
END
POLY
VERT	-3	0
VERT	3	0
END
MIRRORX
POLY
SVG	0,10 L 7,7 L 10,0 L 7,-7 L 0,-9
END
POLY
SVG	7,-7 L 12,-12 L 11,-19 L 6,-22 L 8,-17 L 5,-11
END
END

# Hunter: a red blade with a long spike and swept side fins.
OBJECT	enemy2
COLOR	1.0	0.2	0.25	1.0
SCALE	1.3
POLY
SVG	0,-22 L 6,-2 L 18,-8 L 11,6 L 4,4 L 0,12
END
POLY
VERT	0	-12
VERT	0	4
END
MIRRORX
POLY
SVG	0,-22 L 6,-2 L 18,-8 L 11,6 L 4,4 L 0,12
END
END

# Shooter: a violet armoured turret with a diamond core and twin cannons.
OBJECT	enemy3
COLOR	0.8	0.35	1.0	1.0
SCALE	1.25
POLY
SVG	0,13 L 9,13 L 14,8 L 14,-4 L 9,-9 L 0,-9
END
POLY
SVG	0,6 L 5,1 L 0,-4
END
POLY
SVG	3,-9 L 3,-22 L 6,-22 L 6,-9
END
MIRRORX
POLY
SVG	0,13 L 9,13 L 14,8 L 14,-4 L 9,-9 L 0,-9
END
POLY
SVG	0,6 L 5,1 L 0,-4
END
POLY
SVG	3,-9 L 3,-22 L 6,-22 L 6,-9
END
END

# Runner: a teal double chevron, fast and thin.
OBJECT	enemy4
COLOR	0.1	0.95	0.8	1.0
SCALE	1.3
POLY
SVG	0,-16 L 15,4 L 11,6 L 0,-6
END
POLY
SVG	0,-4 L 15,14 L 11,16 L 0,6
END
MIRRORX
POLY
SVG	0,-16 L 15,4 L 11,6 L 0,-6
END
POLY
SVG	0,-4 L 15,14 L 11,16 L 0,6
END
END

# Digits, 24 units tall, drawn upright; the score puts them 32 apart.
OBJECT	z0
COLOR	1.0	1.0	1.0	1.0
POLY
SVG	-7,0 L -7,9 L -4,12 L 4,12 L 7,9 L 7,0
END
POLY
VERT	-4	-6
VERT	4	6
END
MIRRORY
POLY
SVG	-7,0 L -7,9 L -4,12 L 4,12 L 7,9 L 7,0
END
END

OBJECT	z1
POLY
SVG	-4,8 L 1,12 L 1,-12
END
POLY
SVG	-4,-12 L 6,-12
END
END

OBJECT	z2
POLY
SVG	-7,8 L -4,12 L 4,12 L 7,8 L 7,4 L -7,-12 L 7,-12
END
END

OBJECT	z3
POLY
SVG	-7,9 L -4,12 L 4,12 L 7,9 L 7,3 L 4,0 L -2,0
END
POLY
SVG	4,0 L 7,-3 L 7,-9 L 4,-12 L -4,-12 L -7,-9
END
END

OBJECT	z4
POLY
SVG	3,-12 L 3,12 L -7,-4 L 7,-4
END
END

OBJECT	z5
POLY
SVG	7,12 L -6,12 L -7,1 L 4,2 L 7,-1 L 7,-9 L 4,-12 L -4,-12 L -7,-9
END
END

OBJECT	z6
POLY
SVG	6,11 L 3,12 L -3,12 L -7,8 L -7,-9 L -4,-12 L 4,-12 L 7,-9 L 7,-3 L 4,0 L -4,0 L -7,-3
END
END

OBJECT	z7
POLY
SVG	-7,12 L 7,12 L 7,9 L -2,-12
END
POLY
SVG	-2,0 L 6,0
END
END

OBJECT	z8
POLY
SVG	-3,0 L -6,3 L -6,9 L -3,12 L 3,12 L 6,9 L 6,3 L 3,0 L -3,0
END
POLY
SVG	-4,0 L -7,-3 L -7,-9 L -4,-12 L 4,-12 L 7,-9 L 7,-3 L 4,0 L -4,0
END
END

OBJECT	z9
POLY
SVG	-6,-11 L -3,-12 L 3,-12 L 7,-8 L 7,9 L 4,12 L -4,12 L -7,9 L -7,3 L -4,0 L 4,0 L 7,3
END
END
