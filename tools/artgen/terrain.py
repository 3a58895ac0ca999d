from svg import *

WALL, WALL_SH, MORTAR = "#f4a56f", "#e08d5e", "#de8a58"
CAP, CAP_HI, CAP_SH = "#fbe3bd", "#fff4e0", "#e8c393"
GLASS, GLASS_HI, FRAME = "#7cc4f0", "#c9ecff", "#fff4e0"

def bricks(y0, y1, colour, rowH=25, jointW=2):
    """Mortar lines that repeat every 100 px both ways."""
    d = []
    y = y0
    k = 0
    while y < y1:
        d.append("M0 %sh100v%sH0Z" % (f(y), f(jointW)))
        off = 25 if (k % 2) else 0
        for x in (off, off + 50):
            d.append("M%s %sh%sv%sh-%sZ" % (f(x), f(y), f(jointW), f(min(rowH, y1 - y)), f(jointW)))
        y += rowH
        k += 1
    return path("".join(d), colour)

def window(x, y, w, h):
    out = [rect(x, y, w, h, FRAME, NAVY, 4, rx=3),
           rect(x + 6, y + 6, w - 12, h - 12, GLASS),
           poly([(x + 6, y + h - 18), (x + w - 24, y + 6), (x + w - 14, y + 6), (x + 6, y + h - 8)], GLASS_HI, extra='opacity="0.8"'),
           rect(x + 6, y + 6, w - 12, h - 12, "none", NAVY, 2.5),
           line(x + w / 2, y + 6, x + w / 2, y + h - 6, FRAME, 4, cap="butt"),
           line(x + 6, y + h / 2, x + w - 6, y + h / 2, FRAME, 4, cap="butt"),
           rect(x - 5, y + h - 2, w + 10, 7, CAP, NAVY, 3, rx=2)]
    return out

# roof_top: the top row of a building; its top edge is the surface the hero lands on
body = [rect(0, 0, 100, 100, WALL),
        bricks(50, 100, MORTAR),
        rect(0, 34, 100, 12, WALL_SH),
        rect(0, 0, 100, 26, CAP),
        rect(0, 7, 100, 4, CAP_HI),
        rect(0, 19, 100, 7, CAP_SH),
        rect(0, 0, 100, 5, NAVY),
        rect(0, 24, 100, 4, NAVY)]
for k in range(4):
    body.append(rect(5 + 25 * k, 28, 15, 10, CAP_SH, NAVY, 2.5))
write("terrain/roof_top.svg", 100, 100, "\n".join(body))

# roof_wall: wall body with a window, repeats both ways
body = [rect(0, 0, 100, 100, WALL), bricks(0, 100, MORTAR)] + window(28, 20, 44, 52)
write("terrain/roof_wall.svg", 100, 100, "\n".join(body))

# pillar: a brick chimney body, repeats up and down; outlined left and right
PIL, PIL_SH, PIL_M = "#e07a5f", "#c4644d", "#bf5a44"
body = [rect(0, 0, 100, 100, PIL),
        rect(70, 0, 25, 100, PIL_SH),
        bricks(0, 100, PIL_M),
        rect(8, 0, 6, 100, "#f09a7e", extra='opacity="0.8"'),
        rect(0, 0, 5, 100, NAVY), rect(95, 0, 5, 100, NAVY)]
write("terrain/pillar.svg", 100, 100, "\n".join(body))

# beam: underside of an overhang; the bottom edge is the part the hero bumps into
SLAB, SLAB_SH, GIRDER, GIRDER_HI = "#a3aecb", "#8591b2", "#5a6689", "#7d89ab"
body = [rect(0, 0, 100, 60, SLAB),
        path("M0 24h100v3H0ZM48 0h3v24h-3ZM98 27h2v33h-2ZM0 27h2v33H0Z", SLAB_SH),
        rect(0, 50, 100, 10, SLAB_SH),
        rect(0, 58, 100, 4, NAVY),
        rect(0, 62, 100, 18, GIRDER),
        rect(0, 64, 100, 4, GIRDER_HI)]
for k in range(4):
    body.append(circle(12.5 + 25 * k, 72, 3, "#c8d0e4", NAVY, 1.8))
body.append(rect(0, 80, 100, 15, "#ffd23f"))
stripes = "".join("M%s 80h12l-12 15h-12Z" % f(25 * k + 12) for k in range(4))
body.append(path(stripes, NAVY))
body.append(rect(0, 78, 100, 3, NAVY))
body.append(rect(0, 95, 100, 5, NAVY))
write("terrain/beam.svg", 100, 100, "\n".join(body))

# crate: a banded wooden box
WOOD, WOOD_SH, WOOD_HI, METAL = "#d9a060", "#b97d42", "#f0c288", "#9aa6c0"
body = [rect(3, 3, 94, 94, WOOD, rx=6),
        path("M3 33h94M3 64h94", "none", WOOD_SH, 2.5),
        poly([(16, 80), (26, 86), (84, 20), (74, 14)], WOOD_HI, NAVY, 3, RJ),
        rect(3, 3, 94, 13, WOOD_SH), rect(3, 84, 94, 13, WOOD_SH),
        rect(3, 3, 13, 94, WOOD_SH), rect(84, 3, 13, 94, WOOD_SH),
        rect(16, 16, 68, 68, "none", NAVY, 3),
        rect(5, 5, 90, 4, WOOD_HI, extra='opacity="0.8"'),
        rect(3, 3, 94, 94, "none", NAVY, 5, rx=6)]
for (cx, cy) in ((10, 10), (90, 10), (10, 90), (90, 90)):
    body.append(rect(cx - 8, cy - 8, 16, 16, METAL, NAVY, 3, rx=3))
    body.append(circle(cx, cy, 2, NAVY))
write("terrain/crate.svg", 100, 100, "\n".join(body))
