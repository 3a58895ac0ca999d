from svg import *
import math

O = 8
# banner_bg: strip with an app tile on the left and a button on the right; the engine writes over the middle
defs = lin("bn", [("0", "#5a4fcf"), ("1", "#2ec4b6")], x2="100%", y2="0%")
body = [rect(2, 2, 1276, 96, "url(#bn)", NAVY, 4, rx=18),
        path("M300 4L360 4L300 96L240 96ZM380 4L410 4L350 96L320 96ZM900 4L960 4L900 96L840 96Z", "#ffffff", extra='opacity="0.12"'),
        rect(14, 12, 76, 76, "#ffd23f", NAVY, 5, rx=18),
        path("M52 24L72 44L52 76L32 44Z", "#ff5a8a", NAVY, 4, RJ),
        path("M52 24L60 44L52 76L44 44Z", "#ff9ab8"),
        path("M32 44H72", "none", NAVY, 3),
        rect(1070, 18, 190, 64, "#ff9f43", NAVY, 5, rx=32),
        rect(1088, 26, 140, 10, "#ffc46b", rx=5)]
write("ads/banner_bg.svg", 1280, 100, "\n".join(body), defs)

# interstitial_card: a puzzle game ad (falling gem blocks); title band on top, button below
defs = (lin("pz", [("0", "#7a5cc7"), ("1", "#ff79b0")]) +
        rad("pzg", [("0", "#ffffff", "0.5"), ("1", "#ffffff", "0")]))
body = [rect(6, 6, 988, 988, "url(#pz)", NAVY, 10, rx=60),
        circle(500, 520, 420, "url(#pzg)"),
        rect(90, 60, 820, 150, "#ffffff", NAVY, 8, rx=40, extra='opacity="0.9"')]
GEMS = [("#ff5a4e", "#ff9a8c"), ("#ffc233", "#ffe08a"), ("#4cc76a", "#8be39d"), ("#3f86e6", "#8fbaf5"), ("#b46cf0", "#d9a8ff")]
layout = ["01234", "23140", "40321", "13402"]
board = [rect(200, 250, 600, 500, "#3b2f6b", NAVY, O, rx=30, extra='opacity="0.85"')]
for r, row in enumerate(layout):
    for c, k in enumerate(row):
        col, hi = GEMS[int(k)]
        x, y = 222 + c * 114, 272 + r * 116
        board.append(rect(x, y, 100, 100, col, NAVY, 6, rx=22))
        board.append(rect(x + 14, y + 12, 40, 16, hi, rx=8))
        board.append(circle(x + 50, y + 56, 18, "#ffffff", extra='opacity="0.35"'))
body += board
# a falling piece and sparkles
body += [g([rect(-50, -50, 100, 100, "#4cc76a", NAVY, 6, rx=22), rect(-36, -38, 40, 16, "#8be39d", rx=8)], "translate(850 230) rotate(18)"),
         path("M120 360l12 -28l12 28l28 12l-28 12l-12 28l-12 -28l-28 -12Z", "#fff1a8", NAVY, 5, RJ),
         path("M880 560l10 -22l10 22l22 10l-22 10l-10 22l-10 -22l-22 -10Z", "#fff1a8", NAVY, 5, RJ)]
body += [rect(290, 806, 420, 130, "#4a9e3a", rx=60),
         rect(290, 796, 420, 130, "#4cc76a", NAVY, O, rx=60),
         rect(330, 812, 300, 18, "#8be39d", rx=9)]
write("ads/interstitial_card.svg", 1000, 1000, "\n".join(body), defs)

# rewarded_card: a racing game ad (a red car on a winding road); title band on top, button below
defs = (lin("rc", [("0", "#5fb7ff"), ("0.6", "#ffe2b0"), ("1", "#ffbb85")]) +
        lin("road", [("0", "#5a6689"), ("1", "#3b4466")]))
body = [rect(6, 6, 988, 988, "url(#rc)", NAVY, 10, rx=60),
        path("M16 600Q220 480 420 560T980 520V980Q980 984 940 984H60Q16 984 16 940Z", "#7bdcb5"),
        path("M16 700Q300 620 560 690T980 660V940Q980 984 940 984H60Q16 984 16 940Z", "#4cc76a"),
        path("M380 984C420 820 560 700 640 560L700 560C660 720 640 860 700 984Z", "url(#road)", NAVY, 6, RJ),
        path("M668 580C640 700 610 840 600 980", "none", "#ffffff", 10, 'stroke-dasharray="40 36"'),
        rect(90, 60, 820, 150, "#ffffff", NAVY, 8, rx=40, extra='opacity="0.9"')]
# checkered flag
flag = [line(150, 260, 150, 520, NAVY, 10)]
for r in range(4):
    for c in range(5):
        col = NAVY if (r + c) % 2 == 0 else "#ffffff"
        flag.append(rect(150 + c * 28, 262 + r * 28, 28, 28, col))
flag.append(rect(150, 262, 140, 112, "none", NAVY, 6))
body += flag
# speed lines
body += [path("M60 640H220M90 690H260M40 740H200", "none", "#ffffff", 14, 'stroke-linecap="round" opacity="0.8"')]
# the car
car = [ellipse(500, 770, 250, 26, NAVY, extra='opacity="0.25"'),
       path("M300 668V640", "none", NAVY, 10),
       rect(254, 628, 74, 16, "#ffd23f", NAVY, 5, rx=4),
       path("M270 740L286 690Q294 668 322 664L440 654L490 596Q502 584 520 584H628Q650 584 662 600L700 652L770 664Q794 670 796 696L798 740Z",
            "#ff5a4e", NAVY, O, RJ),
       path("M292 704H790", "none", "#ffffff", 14),
       path("M506 598H616L644 650H472Z", "#bfe6ff", NAVY, 6, RJ),
       path("M560 598V650", "none", NAVY, 6),
       rect(770, 676, 22, 14, "#fff1a8", NAVY, 4, rx=4),
       circle(360, 744, 46, "#3b4466", NAVY, O), circle(360, 744, 20, "#b8c4d8", NAVY, 5),
       circle(690, 744, 46, "#3b4466", NAVY, O), circle(690, 744, 20, "#b8c4d8", NAVY, 5),
       circle(470, 704, 22, "#ffffff", NAVY, 5)]
body.append(g(car, "translate(-20 10)"))
body += [rect(290, 846, 420, 110, "#c9392f", rx=55),
         rect(290, 836, 420, 110, "#ff9f43", NAVY, O, rx=55),
         rect(330, 850, 300, 16, "#ffc46b", rx=8)]
write("ads/rewarded_card.svg", 1000, 1000, "\n".join(body), defs)
