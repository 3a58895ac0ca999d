import math, os

NAVY = "#1d2b53"
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "sprites")

def f(v):
    s = ("%.1f" % v)
    if s.endswith(".0"): s = s[:-2]
    if s == "-0": s = "0"
    return s

def pts(points):
    return " ".join("%s,%s" % (f(x), f(y)) for x, y in points)

def write(rel, w, h, body, defs=""):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">' % (w, h, w, h)]
    if defs:
        out.append("<defs>" + defs + "</defs>")
    out.append(body)
    out.append("</svg>\n")
    with open(path, "w") as fh:
        fh.write("\n".join(out))
    return path

def lin(id_, stops, x1="0%", y1="0%", x2="0%", y2="100%", user=False):
    u = ' gradientUnits="userSpaceOnUse"' if user else ""
    s = "".join('<stop offset="%s" stop-color="%s"%s/>' % (o, c, (' stop-opacity="%s"' % a) if a is not None else "")
                for o, c, a in [(st + (None,))[:3] for st in stops])
    return '<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s"%s>%s</linearGradient>' % (id_, x1, y1, x2, y2, u, s)

def rad(id_, stops, cx="50%", cy="50%", r="50%", user=False):
    u = ' gradientUnits="userSpaceOnUse"' if user else ""
    s = "".join('<stop offset="%s" stop-color="%s"%s/>' % (o, c, (' stop-opacity="%s"' % a) if a is not None else "")
                for o, c, a in [(st + (None,))[:3] for st in stops])
    return '<radialGradient id="%s" cx="%s" cy="%s" r="%s"%s>%s</radialGradient>' % (id_, cx, cy, r, u, s)

def st(fill=None, stroke=None, sw=None, extra=""):
    a = []
    if fill is not None: a.append('fill="%s"' % fill)
    if stroke is not None:
        a.append('stroke="%s"' % stroke)
        if sw is not None: a.append('stroke-width="%s"' % f(sw))
    if extra: a.append(extra)
    return " ".join(a)

def rect(x, y, w, h, fill, stroke=None, sw=None, rx=None, extra=""):
    r = (' rx="%s"' % f(rx)) if rx else ""
    return '<rect x="%s" y="%s" width="%s" height="%s"%s %s/>' % (f(x), f(y), f(w), f(h), r, st(fill, stroke, sw, extra))

def circle(cx, cy, r, fill, stroke=None, sw=None, extra=""):
    return '<circle cx="%s" cy="%s" r="%s" %s/>' % (f(cx), f(cy), f(r), st(fill, stroke, sw, extra))

def ellipse(cx, cy, rx, ry, fill, stroke=None, sw=None, extra=""):
    return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" %s/>' % (f(cx), f(cy), f(rx), f(ry), st(fill, stroke, sw, extra))

def path(d, fill, stroke=None, sw=None, extra=""):
    return '<path d="%s" %s/>' % (d, st(fill, stroke, sw, extra))

def poly(points, fill, stroke=None, sw=None, extra=""):
    return '<polygon points="%s" %s/>' % (pts(points), st(fill, stroke, sw, extra))

def pline(points, stroke, sw, extra='stroke-linecap="round" stroke-linejoin="round"'):
    return '<polyline points="%s" fill="none" stroke="%s" stroke-width="%s" %s/>' % (pts(points), stroke, f(sw), extra)

def line(x1, y1, x2, y2, stroke, sw, cap="round", extra=""):
    return '<line x1="%s" y1="%s" x2="%s" y2="%s" stroke="%s" stroke-width="%s" stroke-linecap="%s"%s/>' % (
        f(x1), f(y1), f(x2), f(y2), stroke, f(sw), cap, (" " + extra) if extra else "")

def g(content, transform=None, extra=""):
    t = (' transform="%s"' % transform) if transform else ""
    e = (" " + extra) if extra else ""
    return "<g%s%s>%s</g>" % (t, e, "".join(content) if isinstance(content, list) else content)

RJ = 'stroke-linejoin="round"'
RC = 'stroke-linecap="round" stroke-linejoin="round"'
