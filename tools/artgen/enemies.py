"""The enemies: five kinds in their idle, move (two frames), attack and hurt looks, the enemy shot
and the puff an enemy leaves when it dies.

    cd tools/artgen && python3 enemies.py
"""
import math, os
import svg
from svg import *

svg.ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "sprites")

OW = 4.0
HURT_TINT = "#ffffff"


def eye(cx, cy, r, look=-0.35, hurt=False, angry=True):
    """A big round eye looking left (toward the player); crossed out when hurt."""
    if hurt:
        k = r * 0.55
        return g([circle(cx, cy, r, "#ffffff", NAVY, 3),
                  line(cx - k, cy - k, cx + k, cy + k, NAVY, 3.2), line(cx - k, cy + k, cx + k, cy - k, NAVY, 3.2)])
    out = [circle(cx, cy, r, "#ffffff", NAVY, 3), circle(cx + look * r, cy + 0.1 * r, r * 0.5, NAVY),
           circle(cx + look * r - r * 0.18, cy - r * 0.1, r * 0.16, "#ffffff")]
    if angry:
        out.append(line(cx - r * 1.1, cy - r * 1.25, cx + r * 0.9, cy - r * 0.7, NAVY, 3.5))
    return g(out)


# --- the gremlin: a horned purple blob that walks the roofs (EnemyMoveLand) ------------------------

GR, GR_SH, GR_HI = "#8d5fe0", "#7047c0", "#b79af0"


def gremlin(pose):
    bob = {"idle": 0, "move_0": -3, "move_1": 2, "attack": -10, "hurt": 2}[pose]
    legs = {"idle": (0, 0), "move_0": (-9, 7), "move_1": (7, -9), "attack": (-4, 4), "hurt": (-3, 3)}[pose]
    tilt = {"hurt": 10, "attack": -6}.get(pose, 0)
    parts = []
    for i, (x, dx) in enumerate(((38, legs[0]), (62, legs[1]))):
        col = GR_SH if i == 0 else GR
        foot_y = 92 if pose != "attack" else 84
        parts.append(pline([(x, 70 + bob), (x + dx, foot_y)], NAVY, 11 + 2 * OW))
        parts.append(pline([(x, 70 + bob), (x + dx, foot_y)], col, 11))
        parts.append(ellipse(x + dx - 3, foot_y + 2, 9, 5, "#ff9f43", NAVY, 3))
    body = [
        poly([(30, 28 + bob), (24, 6 + bob), (42, 22 + bob)], "#ffd23f", NAVY, 3, RJ),
        poly([(70, 28 + bob), (78, 6 + bob), (58, 22 + bob)], "#ffd23f", NAVY, 3, RJ),
        ellipse(50, 52 + bob, 32, 28, GR, NAVY, OW),
        path("M22 58Q30 78 50 80Q70 78 78 60Q70 72 50 73Q32 72 22 58Z" if bob < 5 else "M22 58Z", GR_SH),
        ellipse(40, 38 + bob, 10, 5, GR_HI, extra='opacity="0.7"'),
        eye(48, 48 + bob, 12, hurt=(pose == "hurt")),
    ]
    if pose == "attack":
        body += [path("M34 66Q48 78 62 66Z", "#c8324a", NAVY, 3, RJ), poly([(40, 66), (44, 71), (48, 66)], "#ffffff")]
        # arms thrown up
        for x, dx in ((22, -12), (78, 10)):
            body.append(pline([(x, 52 + bob), (x + dx, 30 + bob)], NAVY, 8 + 2 * 3))
            body.append(pline([(x, 52 + bob), (x + dx, 30 + bob)], GR, 8))
    elif pose == "hurt":
        body.append(path("M38 68Q48 62 58 68", "none", NAVY, 3.5, 'stroke-linecap="round"'))
    else:
        body.append(path("M36 66Q46 72 58 66", "none", NAVY, 3.5, 'stroke-linecap="round"'))
    parts.append(g(body, "rotate(%s 50 60)" % tilt if tilt else None))
    return parts


# --- the turret bot: a steel walker with a cannon (EnemyMoveLandAndAttack) -------------------------

ST, ST_SH, ST_HI = "#8d99b8", "#6c7796", "#e8eef8"


def bot(pose):
    step = {"idle": (0, 0), "move_0": (-6, 6), "move_1": (6, -6), "attack": (0, 0), "hurt": (0, 0)}[pose]
    recoil = 5 if pose == "attack" else 0
    tilt = 8 if pose == "hurt" else 0
    parts = []
    for i, (x, dx) in enumerate(((36, step[0]), (64, step[1]))):
        parts.append(rect(x - 6 + dx, 72, 12, 18, ST_SH if i == 0 else ST, NAVY, 3, rx=3))
        parts.append(rect(x - 10 + dx, 88, 20, 8, "#4a3226", NAVY, 3, rx=3))
    visor = "#ff5a4e" if pose != "hurt" else "#ffd23f"
    body = [
        rect(20, 28, 60, 46, ST, NAVY, OW, rx=10),
        rect(20, 58, 60, 16, ST_SH, extra='opacity="0.8"'),
        rect(20, 28, 60, 46, "none", NAVY, OW, rx=10),
        rect(26, 36, 36, 16, visor, NAVY, 3, rx=7),
        rect(30, 39, 12, 4, "#ffffff", extra='opacity="0.8"', rx=2),
        line(50, 28, 50, 16, NAVY, 3), circle(50, 14, 5, "#ffd23f", NAVY, 3),
        # the cannon points at the player, to the left
        rect(2 + recoil, 54, 30, 12, ST_SH, NAVY, 3.5, rx=4),
        rect(0 + recoil, 52, 8, 16, "#4a3226", NAVY, 3, rx=2),
        circle(68, 50, 4, "#4cc76a", NAVY, 2),
    ]
    if pose == "hurt":
        body += [path("M28 38L60 50M60 38L28 50", "none", NAVY, 3, 'stroke-linecap="round"')]
    parts.append(g(body, "rotate(%s 50 60)" % tilt if tilt else None))
    if pose == "attack":
        parts.append(poly([(0, 60), (-2, 46), (8, 54), (12, 42), (14, 58), (12, 74), (8, 64), (-2, 72)],
                          "#ffd23f", "#ff9f43", 3, RJ))
    return parts


# --- the bat: flaps on its waypoints (EnemyFlyMove) ------------------------------------------------

BT, BT_SH, BT_HI = "#4a2f45", "#35202f", "#7a5a74"


def bat(pose):
    up = {"idle": 0.2, "move_0": 1.0, "move_1": -0.6, "attack": 0.8, "hurt": -0.2}[pose]
    parts = []
    for side in (-1, 1):
        tip_y = 44 - 30 * up
        mid_y = 50 - 14 * up
        wing = [(50 + side * 14, 46), (50 + side * 30, mid_y - 6), (50 + side * 46, tip_y),
                (50 + side * 40, mid_y + 10), (50 + side * 30, mid_y + 4), (50 + side * 24, mid_y + 14),
                (50 + side * 14, 58)]
        parts.append(poly(wing, BT_SH if side > 0 else BT, NAVY, 3.5, RJ))
    hurt = pose == "hurt"
    parts += [
        poly([(38, 34), (36, 18), (46, 30)], BT, NAVY, 3, RJ), poly([(62, 34), (64, 18), (54, 30)], BT, NAVY, 3, RJ),
        ellipse(50, 50, 17, 19, BT, NAVY, OW),
        ellipse(45, 42, 6, 3.5, BT_HI, extra='opacity="0.7"'),
        eye(43, 46, 6, hurt=hurt, angry=not hurt), eye(57, 46, 6, hurt=hurt, angry=False),
    ]
    if pose == "attack":
        parts += [path("M40 56Q50 68 60 56Z", "#c8324a", NAVY, 2.5, RJ),
                  poly([(43, 56), (45, 62), (47, 56)], "#ffffff"), poly([(53, 56), (55, 62), (57, 56)], "#ffffff")]
    else:
        parts += [poly([(45, 57), (47, 62), (49, 57)], "#ffffff", NAVY, 1.5, RJ),
                  poly([(51, 57), (53, 62), (55, 57)], "#ffffff", NAVY, 1.5, RJ)]
    return parts


# --- the drone: a rotor drone with a blaster (EnemyFlyMoveAndAttack) ------------------------------

DR, DR_SH = "#ff7a5c", "#e0563f"


def drone(pose):
    spin = {"idle": 0, "move_0": 1, "move_1": 0, "attack": 1, "hurt": 0}[pose]
    tilt = {"move_0": -6, "move_1": -6, "attack": 4, "hurt": 14}.get(pose, 0)
    parts = []
    for x in (22, 78):
        w = 26 if spin else 12
        parts += [line(x, 30, x, 22, NAVY, 4), ellipse(x, 20, w, 4, "#b8c4d8", NAVY, 2.5, 'opacity="0.9"')]
    body = [
        rect(16, 30, 68, 12, ST_SH, NAVY, 3.5, rx=6),
        ellipse(50, 52, 26, 20, DR, NAVY, OW),
        path("M26 58Q50 76 74 58Q70 68 50 71Q30 68 26 58Z", DR_SH),
        ellipse(42, 44, 8, 4, "#ffc4b3", extra='opacity="0.8"'),
        eye(46, 52, 9, hurt=(pose == "hurt")),
        # the blaster under the body points left
        rect(22, 68, 26, 9, ST, NAVY, 3, rx=3), rect(16, 66, 8, 13, "#4a3226", NAVY, 2.5, rx=2),
    ]
    parts.append(g(body, "rotate(%s 50 50)" % tilt if tilt else None))
    if pose == "attack":
        parts.append(circle(14, 73, 9, "#fff1a8", "#ffd23f", 3))
        parts.append(circle(14, 73, 4, "#ffffff"))
    return parts


# --- the flying fish: leaps out of rooftop tanks (EnemyFish); drawn heading right ------------------

FI, FI_SH, FI_HI = "#ffc233", "#e09a18", "#ffe08a"


def fish(pose):
    flap = {"idle": 0, "move_0": 1, "move_1": -1, "attack": 0.5, "hurt": 0}[pose]
    hurt = pose == "hurt"
    body_col = FI if not hurt else "#ffe08a"
    parts = [
        poly([(22, 50), (4, 34 - 4 * flap), (10, 50), (4, 66 + 4 * flap)], "#ff7a5c", NAVY, 3.5, RJ),  # tail
        path("M44 40Q54 %s 70 38Z" % (18 - 10 * flap), "#7cc4f0", NAVY, 3, RJ),  # fin-wing
        ellipse(52, 50, 32, 17, body_col, NAVY, OW),
        path("M24 54Q52 70 82 54Q74 64 52 66Q32 64 24 54Z", FI_SH),
        path("M36 44Q40 50 36 56M44 42Q48 50 44 58", "none", FI_SH, 2.5, 'stroke-linecap="round"'),
        path("M48 52Q58 %s 66 50Z" % (66 + 8 * flap), "#7cc4f0", NAVY, 3, RJ),
    ]
    if hurt:
        parts.append(eye(70, 46, 6, hurt=True))
    else:
        parts.append(g([circle(70, 46, 6, "#ffffff", NAVY, 3), circle(72, 46, 3, NAVY)]))
    if pose == "attack":
        parts += [path("M78 52L88 46L86 58Z", "#c8324a", NAVY, 2.5, RJ), poly([(80, 50), (84, 54), (82, 49)], "#ffffff")]
    else:
        parts.append(path("M76 56Q80 58 84 55", "none", NAVY, 2.5, 'stroke-linecap="round"'))
    return parts


KINDS = {"gremlin": gremlin, "bot": bot, "bat": bat, "drone": drone, "fish": fish}
POSES = ["idle", "move_0", "move_1", "attack", "hurt"]


def write_kinds():
    for name, draw in KINDS.items():
        for pose in POSES:
            write("enemies/%s_%s.svg" % (name, pose), 100, 100, "\n".join(draw(pose)))


def write_shot():
    # a spiky energy ball flying right, its trail to the left; the shot's template turns it round
    defs = (lin("etrail", [("0", "#ff5a4e", "0.9"), ("1", "#ff8c7a", "0")], x1="0%", y1="0%", x2="100%", y2="0%") +
            rad("ecore", [("0", "#ffffff"), ("0.45", "#ffb3a6"), ("1", "#e0563f")], cx="40%", cy="35%", r="65%"))
    body = [path("M14 10Q26 4.5 38 10Q26 15.5 14 10Z", "url(#etrail)"),
            poly([(11, 1), (14, 6), (19, 3), (17, 8), (22, 10), (17, 12), (19, 17), (14, 14), (11, 19), (9, 14),
                  (3, 16), (6, 11), (1, 10), (6, 8), (3, 4), (9, 6)], "#ffd23f", NAVY, 1.6, RJ),
            circle(11, 10, 5, "url(#ecore)", NAVY, 1.6)]
    write("enemies/shot.svg", 40, 20, g(body, "translate(40 0) scale(-1 1)"), defs)


def write_puff():
    # the puff of smoke and stars an enemy leaves: three frames growing and fading
    for i, (k, alpha) in enumerate(((0.6, 1.0), (0.85, 0.8), (1.0, 0.45))):
        parts = []
        for a in range(0, 360, 60):
            r = math.radians(a + 30 * i)
            cx, cy = 60 + math.cos(r) * 30 * k, 60 + math.sin(r) * 30 * k
            parts.append(circle(cx, cy, 18 * k, "#fff4e0", "#b3c6ea", 4, 'opacity="%.2f"' % alpha))
        parts.append(circle(60, 60, 24 * k, "#ffffff", "#b3c6ea", 4, 'opacity="%.2f"' % alpha))
        for a in range(0, 360, 90):
            r = math.radians(a + 45 + 20 * i)
            sx, sy = 60 + math.cos(r) * 48 * k, 60 + math.sin(r) * 48 * k
            s = 8 * k
            parts.append(poly([(sx, sy - s), (sx + s * 0.3, sy - s * 0.3), (sx + s, sy), (sx + s * 0.3, sy + s * 0.3),
                               (sx, sy + s), (sx - s * 0.3, sy + s * 0.3), (sx - s, sy), (sx - s * 0.3, sy - s * 0.3)],
                              "#ffd23f", NAVY, 2, RJ + ' opacity="%.2f"' % alpha))
        write("enemies/puff_%d.svg" % i, 120, 120, "\n".join(parts))


if __name__ == "__main__":
    write_kinds()
    write_shot()
    write_puff()
