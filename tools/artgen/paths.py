"""Things that travel on waypoint paths: the moving platform and the clouds that drift over the roofs.

    python3 tools/artgen/paths.py          # from anywhere; writes into this checkout's assets
"""
import os
import svg
from svg import *

svg.ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "sprites")

STEEL, STEEL_SH, STEEL_HI = "#8d99b8", "#6c7796", "#b8c4d8"
HAZARD = "#ffd23f"

# platform_moving (300 x 80): a hovering steel slab; its top edge (y 6) is the floor, two thrusters
# hang below it and glow, so a player reads at once that it is not a roof.
defs = rad("jet", [("0%", "#fff8d8"), ("45%", "#7bf0c8"), ("100%", "#7bf0c8", "0")])
body = [
    # thruster glow under the slab
    ellipse(70, 66, 26, 14, "url(#jet)"), ellipse(230, 66, 26, 14, "url(#jet)"),
    # thrusters
    path("M54 40L86 40L80 58L60 58Z", STEEL_SH, NAVY, 4, RJ),
    path("M214 40L246 40L240 58L220 58Z", STEEL_SH, NAVY, 4, RJ),
    rect(62, 54, 16, 6, "#7bf0c8", NAVY, 2.5, rx=2), rect(222, 54, 16, 6, "#7bf0c8", NAVY, 2.5, rx=2),
    # slab
    rect(3, 6, 294, 40, STEEL, rx=7),
    rect(3, 30, 294, 16, STEEL_SH, rx=7),
    rect(3, 6, 294, 14, HAZARD, rx=7),
    rect(3, 12, 294, 8, HAZARD),
    path("".join("M%s 6h14l-8 14h-14Z" % f(20 + 30 * k) for k in range(9)), NAVY),
    rect(12, 24, 276, 3, STEEL_HI, extra='opacity="0.8"'),
    rect(3, 6, 294, 40, "none", NAVY, 5, rx=7),
    line(3, 20, 297, 20, NAVY, 4, cap="butt"),
]
for x in (40, 150, 260):
    body.append(circle(x, 34, 4, STEEL_HI, NAVY, 2.5))
write("terrain/platform_moving.svg", 300, 80, "\n".join(body), defs)

# Clouds in front of the backdrop: flat white puffs with one soft lavender shade below and the
# backdrop cloud's soft rim instead of a navy outline, so they read as sky, not as solid ground.
RIM, SHADE, LIGHT = "#b3c6ea", "#dde6f8", "#ffffff"


def puffs(circles, w, h):
    """circles: (cx, cy, r) whose union is the cloud; the flat base sits at h - 10."""
    base = h - 10
    xs = [c[0] - c[2] for c in circles] + [c[0] + c[2] for c in circles]
    left, right = min(xs) + 10, max(xs) - 10
    out = []
    # rim: every shape drawn a little larger
    for cx, cy, r in circles:
        out.append(circle(cx, cy, r + 4, RIM))
    out.append(rect(left - 4, base - 22, right - left + 8, 26, RIM, rx=13))
    for cx, cy, r in circles:
        out.append(circle(cx, cy, r, LIGHT))
    out.append(rect(left, base - 20, right - left, 20, LIGHT, rx=10))
    # the shade along the bottom
    out.append(rect(left + 6, base - 12, right - left - 12, 10, SHADE, rx=5))
    # highlight on the biggest puff
    cx, cy, r = max(circles, key=lambda c: c[2])
    out.append(path("M%s %sA%s %s 0 0 1 %s %s" % (f(cx - r * 0.6), f(cy - r * 0.2), f(r * 0.65), f(r * 0.65),
                                                   f(cx - r * 0.05), f(cy - r * 0.68)),
                    "none", "#ffffff", 5, 'stroke-linecap="round" opacity="0.9"'))
    return out


write("world/cloud_small.svg", 200, 110, "\n".join(puffs([(58, 66, 30), (100, 48, 38), (146, 68, 28)], 200, 110)))
write("world/cloud_long.svg", 340, 130,
      "\n".join(puffs([(56, 88, 28), (110, 66, 40), (170, 54, 44), (232, 70, 36), (284, 90, 26)], 340, 130)))
