import re, sys
sys.path.insert(0, "/tmp/art")
from svg import *
R = "/work/main/assets/sprites/"
n = [0]
defs_all = []
def use(rel, x, y, s=1.0, w=None, h=None):
    src = open(R + rel).read()
    n[0] += 1
    p = "s%d_" % n[0]
    src = re.sub(r'id="([^"]+)"', lambda m: 'id="%s%s"' % (p, m.group(1)), src)
    src = re.sub(r'url\(#([^)]+)\)', lambda m: 'url(#%s%s)' % (p, m.group(1)), src)
    m = re.search(r"<defs>(.*?)</defs>", src, re.S)
    if m:
        defs_all.append(m.group(1)); src = src.replace(m.group(0), "")
    inner = src[src.index(">") + 1: src.rindex("</svg>")]
    sx = s if w is None else w
    sy = s if h is None else h
    return g(inner, "translate(%s %s) scale(%s %s)" % (f(x), f(y), f(sx), f(sy)))
U = 80  # px per world unit in a 1280x720 view
k = U / 100
body = [use("backdrop/sky.svg", 0, 0, 1280 / 1920),
        use("backdrop/cloud.svg", 700, 60, 0.7),
        use("backdrop/city_far.svg", -300, 720 - 540 * 0.75, 0.75),
        use("backdrop/city_near.svg", -100, 720 - 480 * 0.8, 0.8)]
# building 1: top at y 5 units, x 0..5 units
def building(x0, w, top):
    out = []
    for i in range(w):
        out.append(use("terrain/roof_top.svg", (x0 + i) * U, top * U, k))
        for j in range(top + 1, 10):
            out.append(use("terrain/roof_wall.svg", (x0 + i) * U, j * U, k))
    return out
body += building(0, 5, 6) + building(7, 6, 5) + building(15, 2, 7)
body += [use("terrain/start_pad.svg", 0.5 * U, 6 * U - 60 * k, k),
         use("terrain/water_tank.svg", 10.5 * U, 5 * U - 200 * k, k),
         use("terrain/antenna.svg", 12 * U, 5 * U - 200 * k, k),
         use("terrain/ac_unit.svg", 7.4 * U, 5 * U - 80 * k, k),
         use("terrain/crate.svg", 9 * U, 4 * U, k),
         use("terrain/billboard.svg", 2.6 * U, 6 * U - 120 * k, k)]
for j in range(0, 3):
    body.append(use("terrain/beam.svg", (8 + j) * U, 0.2 * U, k))
body.append(use("terrain/pillar.svg", 14 * U, 2 * U, k, w=k * 0.6))
body.append(use("terrain/pillar.svg", 14 * U, 3 * U, k, w=k * 0.6))
body.append(use("characters/son_idle.svg", 1.2 * U, 6 * U - 130 * k, k))
body.append(use("characters/dad_move_0.svg", 8 * U, 5 * U - 130 * k, k))
# a hero on a rope
gx, gy = 5.3 * U + 68 * k, 2.2 * U + 39 * k
body.append(line(gx, gy, 9.6 * U, 0.4 * U, NAVY, 6))
body.append(line(gx, gy, 9.6 * U, 0.4 * U, "#f2c46d", 2.5))
body.append(use("player/rope_anchor.svg", 9.6 * U - 24 * k, 0.4 * U - 31 * k, k))
body.append(use("characters/sister_fly.svg", 5.3 * U, 2.2 * U, k))
body.append(use("player/rope_hand.svg", gx - 12 * k, gy - 12 * k, k))
body.append(use("player/bullet.svg", 7.5 * U, 3.3 * U, k))
body.append(use("ui/status_bar.svg", 0, 0, 1280 / 1920))
body.append(use("ui/hp_bar_frame.svg", 20, 20, 1280 / 1920))
body.append(use("ui/hp_bar_fill.svg", 20 + 10 * 2 / 3, 20 + 8 * 2 / 3, 1280 / 1920 * 0.7, h=1280 / 1920))
body.append(use("ui/button_round.svg", 1200, 12, 0.35))
body.append(use("ui/icon_pause.svg", 1213, 24, 0.35))
body.append(use("ui/attack_button.svg", 1110, 560, 0.6))
out = '<svg xmlns="http://www.w3.org/2000/svg" width="1280" height="720" viewBox="0 0 1280 720"><defs>%s</defs>%s</svg>' % ("".join(defs_all), "".join(body))
open("/tmp/art/scene.svg", "w").write(out)
