"""Spiked girders along the top of the view, over stretches of the existing segments.

Hanging on the rope carries the hero up under the anchor, to the top of the view; these make that
spot deadly wherever they hang, so a run needs swings that stay low under them. Each spike strip is
a one-shot deadly area: it strikes once and is gone until its segment comes round again. The
girder it hangs from is scenery and stays.

make_level.py calls install() after the other modules have added their segments and coins.
"""

# The spikes' points, in world units: 1 under the top edge of a 16:9 view (4.5 above its centre),
# just below the status bar, so the hero hanging on a rope held on and on runs into them.
SPIKES_BOTTOM = 3.5
SPIKES_HEIGHT = 0.5
GIRDER_HEIGHT = 0.6

# Segment: the strips over it, as (left edge, width). Two strips a segment, far enough apart that a
# hero struck by the first is back on the rope and out of its blink before the second.
STRIPS = {
    "flat_gap": [(1, 5), (12, 6)],
    "steps_up": [(2, 5), (14, 6)],
    "steps_down": [(1, 6), (13, 6)],
    "wide_gap": [(1, 5), (15, 6)],
    "pillars": [(2, 4), (15, 5)],
    "islands": [(0.5, 5), (14, 6)],
    "bounce_crates": [(1, 4), (14, 6)],
    "gold_rush": [(2, 5), (15, 6)],
    "magnet_field": [(1, 5), (15, 6)],
    "shield_pillars": [(2, 5), (14, 6)],
    "bomb_roof": [(1, 6), (13, 5)],
}


def strip(name, x, width, sprite):
    """A girder and the spikes under it, as two parts: struck spikes vanish, the girder stays."""
    centre = x + width / 2
    spikes = {"name": name, "position": [centre, SPIKES_BOTTOM + SPIKES_HEIGHT / 2], "components": [
        {"type": "BoxCollider2D", "size": [width - 0.1, SPIKES_HEIGHT - 0.1], "isTrigger": True},
        {"type": "SpriteRenderer", "sprite": "sprites/traps/spikes.svg", "drawMode": "Tiled",
         "size": [width, SPIKES_HEIGHT], "flipY": True, "sortingOrder": 4},
        {"type": "TrapDie"}]}
    girder = {"name": name + "Girder", "position": [centre, SPIKES_BOTTOM + SPIKES_HEIGHT + GIRDER_HEIGHT / 2 - 0.05],
              "components": [sprite("terrain/beam.svg", 3, mode="Tiled", size=[width + 0.6, GIRDER_HEIGHT])]}
    return [girder, spikes]


def install(segments, sprite):
    for key, strips in STRIPS.items():
        length, parts = segments[key]
        added = []
        for i, (x, width) in enumerate(strips):
            added += strip("Ceiling%s" % "AB"[i], x, width, sprite)
        segments[key] = (length, parts + added)
