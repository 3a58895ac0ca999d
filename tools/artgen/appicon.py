"""The application icon: the Son swinging on his rope over the skyline, on a rounded sky tile.
Shipped as sprites/ui/app_icon.svg; the window shows it and the install puts it in the hicolor theme.

    cd tools/artgen && python3 appicon.py
"""
import os

import svg
from svg import *

# Set before anything is written. chars.py is not imported: importing it writes every character.
svg.ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "sprites")

# The Son's colours (chars.py).
SHIRT, HAIR, HAIR_SH, SKIN = "#2ec4a6", "#8b4a2b", "#6e3720", "#ffd2ad"


def app_icon():
    W = H = 256
    defs = lin("sky", [("0", "#5fb8f5"), ("0.65", "#b6e3fb"), ("1", "#fff1c9")])
    out = [rect(8, 8, 240, 240, "url(#sky)", rx=36)]
    out.append(circle(186, 78, 30, "#fff6c8", extra='opacity="0.9"'))
    far = "M8 208V168H30V150H52V172H70V138H96V164H114V176H140V146H160V128H182V160H200V144H222V170H248V208Z"
    out.append(path(far, "#cfc6f0"))
    near = [(8, 182, 58), (66, 196, 44), (110, 174, 52), (162, 190, 40), (202, 178, 46)]
    for x, top, w in near:
        out.append(rect(x, top, w, 212 - top, "#7b6bc7"))
        for wy in range(top + 10, 200, 18):
            for wx in range(x + 8, x + w - 10, 16):
                out.append(rect(wx, wy, 8, 10, "#ffe08a"))
    # The roofs' band, following the tile's rounded lower corners.
    out.append(path("M8 208H248V212Q248 248 212 248H44Q8 248 8 212Z", "#f29a6b"))
    out.append(rect(8, 208, 240, 6, "#fff1c9"))
    # The rope from the top edge to the hero's hand.
    out.append(line(74, 8, 122, 110, "#5b3a29", 7))
    out.append(path("M122 110Q132 138 128 156L116 186", "none", svg.NAVY, 9, 'stroke-linecap="round" stroke-linejoin="round"'))
    out.append(path("M128 154L150 178", "none", svg.NAVY, 9, 'stroke-linecap="round"'))
    out.append(rect(108, 116, 34, 46, SHIRT, svg.NAVY, 6, rx=12))
    # Spiky hair behind the face, then the face with its eyes and smile.
    out.append(path("M104 96L100 70L116 80L122 58L134 76L148 62L150 84L162 80L156 100Z", HAIR, svg.NAVY, 5, RJ))
    out.append(circle(130, 98, 23, SKIN, svg.NAVY, 5))
    out.append(path("M108 88Q124 70 152 84L150 92Q128 80 110 96Z", HAIR_SH, svg.NAVY, 4, RJ))
    out.append(circle(123, 100, 3.6, svg.NAVY))
    out.append(circle(139, 100, 3.6, svg.NAVY))
    out.append(path("M122 110Q131 117 140 110", "none", svg.NAVY, 3.5, 'stroke-linecap="round"'))
    out.append(rect(8, 8, 240, 240, "none", svg.NAVY, 10, rx=36))
    write("ui/app_icon.svg", W, H, "\n".join(out), defs)


app_icon()
