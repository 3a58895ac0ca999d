from chars import *

CARD = {
    "son": ("#d4f7ee", "#7fdcc8", "#5cc4ae"),
    "sister": ("#ffe0ee", "#ffa3c9", "#f07fae"),
    "mom": ("#fff3c4", "#ffd46b", "#f0b640"),
    "dad": ("#d8e8ff", "#93bdf6", "#6f9fe6"),
}

def portrait(name):
    c = CHARS[name]
    top, bottom, city = CARD[name]
    ow = 7
    W, H = 300, 360
    defs = lin("bg", [("0", top), ("1", bottom)])
    out = [rect(4, 4, W - 8, H - 8, "url(#bg)", rx=30)]
    out.append(circle(150, 150, 128, "#ffffff", extra='opacity="0.35"'))
    out.append(circle(150, 150, 100, "#ffffff", extra='opacity="0.3"'))
    sky = "M4 300L4 262H34V240H62V268H84V226H118V258H140V272H170V236H196V214H224V250H246V232H270V258H296V300Z"
    out.append(path(sky, city, extra='opacity="0.55"'))
    sw = {"son": 78, "sister": 82, "mom": 92, "dad": 112}[name]
    cx = 150
    out.append(rect(cx - 20, 200, 40, 50, SKIN_SH, NAVY, ow, rx=10))
    body = "M%s 352L%s 318Q%s 246 %s 242Q%s 246 %s 318L%s 352Z" % (
        f(cx - sw), f(cx - sw), f(cx - sw + 4), f(cx), f(cx + sw - 4), f(cx + sw), f(cx + sw))
    out.append(path(body, c["shirt"]))
    shade = "M%s 352L%s 318Q%s 250 %s 246L%s 352Z" % (f(cx - sw), f(cx - sw), f(cx - sw + 4), f(cx - sw * 0.45), f(cx - sw * 0.6))
    out.append(path(shade, c["shirtSh"]))
    out.append(path(body, "none", NAVY, ow, RJ))
    if name == "dad":
        out.append(path("M118 244L150 286L182 244", "#ffffff", NAVY, 5, RJ))
        for k in range(2):
            out.append(circle(150, 306 + k * 24, 5, NAVY))
    elif name == "son":
        out.append(rect(cx - sw + 5, 292, 2 * sw - 10, 16, "#ffffff", extra='opacity="0.85"'))
        out.append(path("M128 244Q150 262 172 244", "none", NAVY, 5, 'stroke-linecap="round"'))
    elif name == "mom":
        out.append(path("M176 284C164 272 158 294 176 306C194 294 188 272 176 284Z", "#ff6b5b", NAVY, 3.5, RJ))
        out.append(path("M126 246Q150 270 174 246", "none", NAVY, 5, 'stroke-linecap="round"'))
    else:
        out.append(path("M174 276L180 290L195 290L183 299L188 313L174 304L160 313L165 299L153 290L168 290Z", "#ffe45c", NAVY, 3.5, RJ))
        out.append(path("M128 246Q150 266 172 246", "none", NAVY, 5, 'stroke-linecap="round"'))
    hx = {"son": 146, "sister": 158, "mom": 150, "dad": 146}[name]
    back, face = head_parts(hx, 150, c, "portrait", scale=4.0, ow=ow)
    out += [back, face]
    out.append(rect(4, 4, W - 8, H - 8, "none", NAVY, 8, rx=30))
    out.append(rect(14, 14, W - 28, H - 28, "none", "#ffffff", 4, rx=22, extra='opacity="0.6"'))
    write("characters/portrait_%s.svg" % name, W, H, "\n".join(out), defs)

for name in CHARS:
    portrait(name)
