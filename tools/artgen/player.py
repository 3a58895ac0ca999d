from svg import *

# bullet: a glowing pellet moving right, trail to the left
defs = (lin("trail", [("0", "#ffd23f", "0"), ("1", "#ffb02e", "0.9")], x1="0%", y1="0%", x2="100%", y2="0%") +
        rad("glow", [("0", "#fff6b0", "0.9"), ("1", "#ffcf3f", "0")]) +
        rad("core", [("0", "#ffffff"), ("0.45", "#fff07a"), ("1", "#ff9a2e")], cx="40%", cy="35%", r="65%"))
body = [
    path("M2 10Q14 4.5 27 5.5L27 14.5Q14 15.5 2 10Z", "url(#trail)"),
    circle(28, 10, 10, "url(#glow)"),
    circle(29, 10, 6, "url(#core)", NAVY, 1.8),
    ellipse(27, 7.6, 2.2, 1.4, "#ffffff", extra='opacity="0.9"'),
]
write("player/bullet.svg", 40, 20, "\n".join(body), defs)

# rope anchor: a steel grappling hook, the rope ties to the ring at the centre
STEEL, STEEL_SH, STEEL_HI = "#b8c4d8", "#7d8aa6", "#e8eef8"
prong = "M24 22C24 12 15 9 9 12"
body = [
    # prongs curving up and out, with a sharp tip
    path("M24 24L24 8", "none", NAVY, 7, 'stroke-linecap="round"'),
    path("M24 22C22 12 14 8 7 11", "none", NAVY, 7, 'stroke-linecap="round"'),
    path("M24 22C26 12 34 8 41 11", "none", NAVY, 7, 'stroke-linecap="round"'),
    path("M24 24L24 8", "none", STEEL, 3.2, 'stroke-linecap="round"'),
    path("M24 22C22 12 14 8 7 11", "none", STEEL, 3.2, 'stroke-linecap="round"'),
    path("M24 22C26 12 34 8 41 11", "none", STEEL, 3.2, 'stroke-linecap="round"'),
    poly([(3, 7), (10, 8.5), (7, 13.5)], STEEL_HI, NAVY, 2, 'stroke-linejoin="round"'),
    poly([(45, 7), (38, 8.5), (41, 13.5)], STEEL_HI, NAVY, 2, 'stroke-linejoin="round"'),
    poly([(24, 1.5), (28, 7.5), (20, 7.5)], STEEL_HI, NAVY, 2, 'stroke-linejoin="round"'),
    # ring where the rope is tied
    circle(24, 30, 10, "none", NAVY, 9),
    circle(24, 30, 10, "none", STEEL, 4.5),
    path("M18.5 26.5A8 8 0 0 1 24 23", "none", STEEL_HI, 1.5, 'stroke-linecap="round"'),
    path("M29.5 36A8 8 0 0 1 24 39", "none", STEEL_SH, 1.5, 'stroke-linecap="round"'),
    # collar joining shaft and ring
    rect(20, 17.5, 8, 5, "#ffb02e", NAVY, 2, rx=1.5),
]
write("player/rope_anchor.svg", 48, 48, "\n".join(body))

# rope hand: the knot at the hero's hand
ROPE, ROPE_SH, ROPE_HI = "#f2c46d", "#c98f3c", "#ffe3a3"
body = [
    circle(12, 12, 8.5, ROPE, NAVY, 3),
    path("M6.5 8.5Q12 12 17.5 8.5M5.5 13.5Q12 17 18.5 13.5", "none", ROPE_SH, 2, 'stroke-linecap="round"'),
    path("M8 6.5Q10.5 5 13 5.5", "none", ROPE_HI, 1.8, 'stroke-linecap="round"'),
    path("M12 20.5L12 23", "none", NAVY, 3, 'stroke-linecap="round"'),
]
write("player/rope_hand.svg", 24, 24, "\n".join(body))
