#!/usr/bin/python3
"""Draws the installer window's skin pictures, its icon and the bundled CJK font subset.

Run with Debian's python3 (python3-pil, python3-fonttools; fonts from fonts-noto-cjk,
fonts-lato and fonts-wqy-microhei):

    /usr/bin/python3 tools/make_skins.py            # writes resources/skins, setup.ico, fonts
    /usr/bin/python3 tools/make_skins.py --preview /tmp/skins-preview.png

The output is deterministic; the generated files are committed, the build never runs this.
"""

import argparse
import math
import os
import struct
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SKINS = os.path.join(ROOT, "resources", "skins")
FONTS_OUT = os.path.join(ROOT, "resources", "fonts")

NOTO_BOLD = ("/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc", 2)      # SC face
NOTO_REGULAR = ("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 2)
LATO_BLACK = ("/usr/share/fonts/truetype/lato/Lato-Black.ttf", 0)
LATO_BOLD = ("/usr/share/fonts/truetype/lato/Lato-Bold.ttf", 0)
WQY = ("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", 0)

SS = 4  # supersampling factor for shapes

W, H = 615, 475
HEADER_BOTTOM = 341          # dark header ends here; the light panel starts below
PROGRESS = (10, 332, 595, 4)
FIELD = (44, 376, 577, 410)  # input field frame: edit box plus browse button
FIELD_DIVIDER_X = 537

# Brand colours: coral to pink to violet.
CORAL = (255, 128, 92)
PINK = (240, 72, 140)
VIOLET = (126, 82, 255)
INK = (58, 58, 58)


# ---------------------------------------------------------------- drawing helpers

def font(face, size):
    path, index = face
    return ImageFont.truetype(path, size, index=index)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(len(a)))


def rgba(c, a=255):
    return (c[0], c[1], c[2], a) if len(c) == 3 else c


def stops_at(stops, t):
    t = min(1.0, max(0.0, t))
    for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
        if t <= p1:
            return mix(c0, c1, 0 if p1 == p0 else (t - p0) / (p1 - p0))
    return stops[-1][1]


def gradient(size, stops, angle=0.0):
    """RGBA linear gradient; angle 0 runs left to right, 90 top to bottom."""
    w, h = size
    stops = [(p, rgba(c)) for p, c in stops]
    ca, sa = math.cos(math.radians(angle)), math.sin(math.radians(angle))
    corners = [x * ca + y * sa for x in (0, w - 1) for y in (0, h - 1)]
    lo, hi = min(corners), max(corners)
    span = (hi - lo) or 1.0
    # Sample the colour ramp once, then look pixels up in it.
    ramp = [stops_at(stops, i / 1023) for i in range(1024)]
    data = []
    for y in range(h):
        ys = y * sa - lo
        for x in range(w):
            data.append(ramp[int((x * ca + ys) / span * 1023 + 0.5)])
    img = Image.new("RGBA", size)
    img.putdata(data)
    return img


def mask(size, draw_fn):
    """Anti-aliased coverage mask: draw_fn(draw, s) draws at scale s in white."""
    w, h = size
    m = Image.new("L", (w * SS, h * SS), 0)
    draw_fn(ImageDraw.Draw(m), SS)
    return m.resize(size, Image.BOX)


def paint(base, m, fill, offset=(0, 0)):
    """Composites fill (colour or RGBA image of the mask's size) through mask m."""
    if isinstance(fill, tuple):
        layer = Image.new("RGBA", m.size, rgba(fill))
    else:
        layer = fill.copy()
    layer.putalpha(ImageChops.multiply(layer.getchannel("A"), m))
    base.alpha_composite(layer, offset)


def text_mask(size, xy, text, fnt, anchor="la"):
    m = Image.new("L", size, 0)
    ImageDraw.Draw(m).text(xy, text, font=fnt, fill=255, anchor=anchor)
    return m


def draw_text(base, xy, text, fnt, fill, anchor="la"):
    paint(base, text_mask(base.size, xy, text, fnt, anchor), fill)


def glow(base, centre, radius, colour, alpha, blur):
    layer = Image.new("RGBA", base.size, rgba(colour, 0))
    m = Image.new("L", base.size, 0)
    cx, cy = centre
    ImageDraw.Draw(m).ellipse((cx - radius, cy - radius, cx + radius, cy + radius), fill=alpha)
    layer.putalpha(m.filter(ImageFilter.GaussianBlur(blur)))
    base.alpha_composite(layer)


def sparkle(d, s, cx, cy, r, fill):
    """Four-pointed star centred at (cx, cy) with arm length r (unscaled units)."""
    k = r * 0.22
    pts = []
    for i in range(8):
        ang = math.pi / 4 * i - math.pi / 2
        rad = r if i % 2 == 0 else k
        pts.append(((cx + rad * math.cos(ang)) * s, (cy + rad * math.sin(ang)) * s))
    d.polygon(pts, fill=fill)


def check_mark(d, s, x0, y0, size, width):
    pts = [(x0 + size * 0.18, y0 + size * 0.52), (x0 + size * 0.42, y0 + size * 0.74),
           (x0 + size * 0.82, y0 + size * 0.28)]
    d.line([(x * s, y * s) for x, y in pts], fill=255, width=int(round(width * s)), joint="curve")
    for x, y in (pts[0], pts[2]):  # round caps
        r = width * s / 2
        d.ellipse((x * s - r, y * s - r, x * s + r, y * s + r), fill=255)


# ---------------------------------------------------------------- logo

def logo(size, detail=True):
    """The product mark: a rounded square in the brand gradient with a white 'D'."""
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    rad = size * 0.25
    square = mask((size, size), lambda d, s: d.rounded_rectangle(
        (0, 0, size * s - 1, size * s - 1), radius=rad * s, fill=255))
    paint(img, square, gradient((size, size), [(0, CORAL), (0.5, PINK), (1, VIOLET)], 45))
    # Soft light from the top left.
    shine = gradient((size, size), [(0, (255, 255, 255, 70)), (0.55, (255, 255, 255, 0))], 60)
    paint(img, square, shine)

    def d_shape(d, s):
        # Outer D: a bar and a half-stadium; the counter is cut out of it.
        x0, y0, x1, y1 = 0.30, 0.24, 0.74, 0.76
        t = 0.125
        r = (y1 - y0) / 2
        u = size * s
        d.rectangle((x0 * u, y0 * u, (x1 - r) * u, y1 * u), fill=255)
        d.pieslice(((x1 - 2 * r) * u, y0 * u, x1 * u, y1 * u), 270, 90, fill=255)
        ri = r - t
        d.rectangle(((x0 + t) * u, (y0 + t) * u, (x1 - r) * u, (y1 - t) * u), fill=0)
        d.pieslice(((x1 - r - ri) * u, (y0 + t) * u, (x1 - t) * u, (y1 - t) * u), 270, 90, fill=0)

    paint(img, mask((size, size), d_shape), (255, 255, 255))
    if detail:
        paint(img, mask((size, size), lambda d, s: sparkle(d, s, size * 0.77, size * 0.22, size * 0.12, 255)),
              (255, 255, 255))
    return img


# ---------------------------------------------------------------- window background

def background():
    img = gradient((W, H), [(0, (16, 19, 46)), (0.6, (27, 24, 70)), (1, (40, 26, 84))], 60)

    # Colour light behind the header.
    glow(img, (585, 20), 170, (255, 90, 130), 120, 70)
    glow(img, (470, 150), 120, (150, 80, 255), 60, 60)
    glow(img, (40, 300), 190, (90, 70, 255), 110, 75)
    glow(img, (308, 110), 140, (255, 120, 150), 28, 60)

    # Thin rings and tilted cards: decoration that stays away from the controls.
    rings = Image.new("RGBA", (W, H), (0, 0, 0, 0))

    def ring_fn(d, s):
        for cx, cy, r, w_ in ((585, 250, 120, 1.2), (585, 250, 80, 1.0), (-20, 60, 110, 1.0)):
            d.ellipse(((cx - r) * s, (cy - r) * s, (cx + r) * s, (cy + r) * s),
                      outline=255, width=int(w_ * s))
    paint(rings, mask((W, H), ring_fn), (255, 255, 255, 22))
    img.alpha_composite(rings)

    def card(cx, cy, size, angle, alpha):
        c = Image.new("RGBA", (size * 2, size * 2), (0, 0, 0, 0))
        m = mask((size * 2, size * 2), lambda d, s: d.rounded_rectangle(
            (size / 2 * s, size / 2 * s, size * 1.5 * s, size * 1.5 * s), radius=size * 0.24 * s, fill=255))
        paint(c, m, gradient((size * 2, size * 2), [(0.25, rgba(CORAL, alpha)), (0.75, rgba(VIOLET, alpha))], 45))
        c = c.rotate(angle, resample=Image.BICUBIC)
        img.alpha_composite(c, (cx - size, cy - size))

    card(70, 150, 46, 16, 120)
    card(112, 208, 22, -12, 90)
    card(548, 120, 34, -18, 110)
    card(520, 190, 16, 22, 80)

    # A dot grid, top left and bottom right, a common touch in shop-design material.
    def dots(d, s, x0, y0, nx, ny):
        for i in range(nx):
            for j in range(ny):
                cx, cy = x0 + i * 10, y0 + j * 10
                d.ellipse(((cx - 1.1) * s, (cy - 1.1) * s, (cx + 1.1) * s, (cy + 1.1) * s), fill=255)
    paint(img, mask((W, H), lambda d, s: dots(d, s, 26, 62, 5, 4)), (255, 255, 255, 50))
    paint(img, mask((W, H), lambda d, s: dots(d, s, 520, 262, 6, 3)), (255, 255, 255, 36))

    paint(img, mask((W, H), lambda d, s: (sparkle(d, s, 176, 96, 7, 255), sparkle(d, s, 452, 74, 5, 255),
                                          sparkle(d, s, 470, 226, 4, 255))),
          (255, 255, 255, 170))

    # Title area: mark and window title, left of the minimize and close buttons.
    img.alpha_composite(logo(64).resize((20, 20), Image.LANCZOS), (14, 8))
    draw_text(img, (42, 18), "Decorelle安装", font(NOTO_REGULAR, 12), (255, 255, 255, 215), "lm")

    # Product name with its mark, centred.
    name_font = font(LATO_BLACK, 50)
    name = "Decorelle"
    tw = int(name_font.getlength(name))
    mark = 58
    gap = 16
    total = mark + gap + tw
    x0 = (W - total) // 2
    y_mid = 108
    shadow = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    paint(shadow, mask((W, H), lambda d, s: d.rounded_rectangle(
        (x0 * s, (y_mid - mark / 2 + 6) * s, (x0 + mark) * s, (y_mid + mark / 2 + 6) * s),
        radius=mark * 0.25 * s, fill=255)), (20, 0, 40, 150))
    img.alpha_composite(shadow.filter(ImageFilter.GaussianBlur(8)))
    img.alpha_composite(logo(mark * 4).resize((mark, mark), Image.LANCZOS), (x0, y_mid - mark // 2))
    tm = text_mask((W, H), (x0 + mark + gap, y_mid + 2), name, name_font, "lm")
    paint(img, tm.filter(ImageFilter.GaussianBlur(6)), (255, 110, 150, 90))
    paint(img, tm, gradient((W, H), [(0.0, (255, 255, 255)), (0.6, (255, 255, 255)), (1.0, (255, 214, 226))], 0))

    # Tagline and three feature chips.
    draw_text(img, (W // 2, 164), "网店装修设计助手 · 让每一家店铺都出彩", font(NOTO_REGULAR, 15),
              (255, 255, 255, 200), "mm")
    chips = ["海量精品模板", "智能一键排版", "多平台店铺适配"]
    chip_font = font(NOTO_REGULAR, 12)
    widths = [int(chip_font.getlength(t)) + 34 for t in chips]
    gap = 12
    x = (W - sum(widths) - gap * (len(chips) - 1)) // 2
    dot_colours = [CORAL, PINK, (150, 120, 255)]
    for t, w_, dc in zip(chips, widths, dot_colours):
        y0, y1 = 192, 216
        paint(img, mask((W, H), lambda d, s: d.rounded_rectangle(
            (x * s, y0 * s, (x + w_) * s, y1 * s), radius=12 * s, fill=255)), (255, 255, 255, 20))
        paint(img, mask((W, H), lambda d, s: d.rounded_rectangle(
            (x * s, y0 * s, (x + w_) * s, y1 * s), radius=12 * s, outline=255, width=s)), (255, 255, 255, 40))
        paint(img, mask((W, H), lambda d, s: d.ellipse(
            ((x + 11) * s, (y0 + 9) * s, (x + 17) * s, (y0 + 15) * s), fill=255)), dc)
        draw_text(img, (x + 23, (y0 + y1) // 2), t, chip_font, (255, 255, 255, 210), "lm")
        x += w_ + gap

    # Light panel for the folder and shortcut rows.
    panel = gradient((W, H - HEADER_BOTTOM), [(0, (249, 250, 253)), (1, (241, 243, 249))], 90)
    img.alpha_composite(panel, (0, HEADER_BOTTOM))
    # The header casts a short soft shadow onto the panel.
    img.alpha_composite(gradient((W, 6), [(0, (20, 22, 60, 34)), (1, (20, 22, 60, 0))], 90), (0, HEADER_BOTTOM))

    # Progress track: a faint rounded line at the header's foot.
    px, py, pw, ph = PROGRESS
    paint(img, mask((W, H), lambda d, s: d.rounded_rectangle(
        (px * s, py * s, (px + pw) * s, (py + ph) * s), radius=2 * s, fill=255)), (255, 255, 255, 26))

    # Input field: the edit box and the browse button in one frame.
    fx0, fy0, fx1, fy1 = FIELD
    paint(img, mask((W, H), lambda d, s: d.rounded_rectangle(
        (fx0 * s, (fy0 + 1) * s, fx1 * s, (fy1 + 1) * s), radius=6 * s, fill=255)), (30, 40, 90, 14))
    paint(img, mask((W, H), lambda d, s: d.rounded_rectangle(
        (fx0 * s, fy0 * s, fx1 * s, fy1 * s), radius=6 * s, fill=255)), (208, 213, 228))
    paint(img, mask((W, H), lambda d, s: d.rounded_rectangle(
        ((fx0 + 1) * s, (fy0 + 1) * s, (fx1 - 1) * s, (fy1 - 1) * s), radius=5 * s, fill=255)), (255, 255, 255))
    def browse_zone(d, s):  # rounded on the right only
        d.rounded_rectangle(((FIELD_DIVIDER_X - 10) * s, (fy0 + 1) * s, (fx1 - 1) * s, (fy1 - 1) * s),
                            radius=5 * s, fill=255)
        d.rectangle(((FIELD_DIVIDER_X - 10) * s, 0, FIELD_DIVIDER_X * s - 1, H * s), fill=0)
    paint(img, mask((W, H), browse_zone), (244, 246, 251))
    img.alpha_composite(Image.new("RGBA", (1, fy1 - fy0 - 2), (222, 226, 237, 255)), (FIELD_DIVIDER_X, fy0 + 1))

    # Window edge, so the window stands out on a light desktop too.
    edge = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    ImageDraw.Draw(edge).rectangle((0, 0, W - 1, H - 1), outline=(0, 0, 0, 60))
    img.alpha_composite(edge)
    return img.convert("RGB").convert("RGBA")


# ---------------------------------------------------------------- caption buttons

def caption_button(kind, hover):
    img = Image.new("RGBA", (50, 35), (0, 0, 0, 0))
    if hover:
        colour = (232, 64, 82, 255) if kind == "close" else (255, 255, 255, 34)
        img.paste(colour, (0, 0, 50, 35))
    alpha = 255 if hover else 200

    def glyph(d, s):
        cx, cy = 25, 17.5
        if kind == "close":
            r = 5.0
            for a, b in (((cx - r, cy - r), (cx + r, cy + r)), ((cx - r, cy + r), (cx + r, cy - r))):
                d.line((a[0] * s, a[1] * s, b[0] * s, b[1] * s), fill=255, width=int(1.4 * s))
        else:
            d.rectangle(((cx - 5.5) * s, 17.0 * s, (cx + 5.5) * s, 18.2 * s), fill=255)  # on the pixel grid
    paint(img, mask((50, 35), glyph), (255, 255, 255, alpha))
    return img


# ---------------------------------------------------------------- push buttons

BUTTON = (151, 36)


def push_button(caption, state):
    img = Image.new("RGBA", BUTTON, (0, 0, 0, 0))
    w, h = BUTTON
    shape = mask(BUTTON, lambda d, s: d.rounded_rectangle((0, 0, w * s - 1, h * s - 1), radius=h / 2 * s, fill=255))
    if state == "disabled":
        fill = gradient(BUTTON, [(0, (92, 96, 122)), (1, (80, 82, 110))], 0)
        text_colour = (196, 199, 214, 255)
    elif state == "hover":
        fill = gradient(BUTTON, [(0, mix(CORAL, (255, 255, 255), 0.14)), (1, mix(PINK, (255, 255, 255), 0.14))], 0)
        text_colour = (255, 255, 255, 255)
    else:
        fill = gradient(BUTTON, [(0, CORAL), (1, PINK)], 0)
        text_colour = (255, 255, 255, 255)
    paint(img, shape, fill)
    if state != "disabled":
        # Glassy top half and a bright rim.
        top = gradient(BUTTON, [(0, (255, 255, 255, 70 if state == "hover" else 50)), (0.5, (255, 255, 255, 0))], 90)
        paint(img, shape, top)
        rim = mask(BUTTON, lambda d, s: d.rounded_rectangle((0, 0, w * s - 1, h * s - 1), radius=h / 2 * s,
                                                            outline=255, width=s))
        paint(img, rim, (255, 255, 255, 60 if state == "hover" else 36))
    tm = text_mask(BUTTON, (w / 2, h / 2 - 1), caption, font(NOTO_BOLD, 15), "mm")
    if state != "disabled":
        paint(img, ImageChops.offset(tm, 0, 1), (150, 20, 60, 70))
    paint(img, tm, text_colour)
    return img


# ---------------------------------------------------------------- small pictures

def folder_glyph(hover):
    img = Image.new("RGBA", (16, 16), (0, 0, 0, 0))
    colour = PINK if hover else (120, 128, 152)

    def back(d, s):
        d.rounded_rectangle((1 * s, 3 * s, 7.5 * s, 7 * s), radius=1.2 * s, fill=255)
        d.rounded_rectangle((1 * s, 4.5 * s, 15 * s, 14 * s), radius=1.5 * s, fill=255)

    def front(d, s):
        d.rounded_rectangle((1 * s, 6.5 * s, 15 * s, 14 * s), radius=1.5 * s, fill=255)
    paint(img, mask((16, 16), back), mix(colour, (255, 255, 255), 0.25))
    paint(img, mask((16, 16), front), colour)
    paint(img, mask((16, 16), lambda d, s: d.rectangle((1.5 * s, 6.5 * s, 14.5 * s, 7.5 * s), fill=255)),
          (255, 255, 255, 110))
    return img


def shortcut_box(ticked):
    n = 14
    img = Image.new("RGBA", (n, n), (0, 0, 0, 0))
    outer = mask((n, n), lambda d, s: d.rounded_rectangle((0, 0, n * s - 1, n * s - 1), radius=3 * s, fill=255))
    if ticked:
        # The kit shows these boxes at reduced opacity; strong colours keep them clear.
        paint(img, outer, gradient((n, n), [(0, (250, 96, 110)), (1, (214, 40, 120))], 45))
        paint(img, mask((n, n), lambda d, s: check_mark(d, s, 1, 1, 12, 1.9)), (255, 255, 255))
    else:
        paint(img, outer, (110, 116, 140))
        inner = mask((n, n), lambda d, s: d.rounded_rectangle((1.3 * s, 1.3 * s, (n - 1.3) * s, (n - 1.3) * s),
                                                              radius=2 * s, fill=255))
        paint(img, inner, (255, 255, 255))
    return img


def offer_box(ticked, state):
    n = 13 if state == "disabled" else 15
    img = Image.new("RGBA", (n, n), (0, 0, 0, 0))
    outer = mask((n, n), lambda d, s: d.rounded_rectangle((0, 0, n * s - 1, n * s - 1), radius=3.2 * s, fill=255))
    ring = mask((n, n), lambda d, s: d.rounded_rectangle((0, 0, n * s - 1, n * s - 1), radius=3.2 * s,
                                                         outline=255, width=int(1.3 * s)))
    if state == "disabled":
        paint(img, outer, (255, 255, 255, 30))
        paint(img, ring, (255, 255, 255, 70))
        if ticked:
            paint(img, mask((n, n), lambda d, s: check_mark(d, s, 0.5, 0.5, 12, 1.7)), (255, 255, 255, 110))
        return img
    if ticked:
        lift = {"normal": 0.0, "hover": 0.15, "pressed": -0.12}[state]
        a, b = (250, 100, 110), (214, 46, 128)
        if lift >= 0:
            a, b = mix(a, (255, 255, 255), lift), mix(b, (255, 255, 255), lift)
        else:
            a, b = mix(a, (0, 0, 0), -lift), mix(b, (0, 0, 0), -lift)
        paint(img, outer, gradient((n, n), [(0, a), (1, b)], 45))
        paint(img, mask((n, n), lambda d, s: check_mark(d, s, 1, 1, 13, 2.0)), (255, 255, 255))
    else:
        fill_a, ring_a = {"normal": (26, 190), "hover": (54, 255), "pressed": (90, 255)}[state]
        paint(img, outer, (255, 255, 255, fill_a))
        paint(img, ring, (255, 255, 255, ring_a))
    return img


def progress_fill():
    w, h = 595, 10
    # Every row is the same, so the fill looks the same clipped to 4 rows or scaled.
    return gradient((w, h), [(0, (255, 150, 96)), (0.45, PINK), (1, VIOLET)], 0)


# ---------------------------------------------------------------- icon file

def ico_bytes(images):
    """An .ico with 32-bit BMP entries for small sizes and a PNG entry for 256."""
    import io
    entries = []
    for im in images:
        size = im.size[0]
        if size >= 256:
            buf = io.BytesIO()
            im.save(buf, "PNG", optimize=True)
            data = buf.getvalue()
        else:
            header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
            px = im.load()
            rows = []
            for y in range(size - 1, -1, -1):
                row = bytearray()
                for x in range(size):
                    r, g, b, a = px[x, y]
                    row += bytes((b, g, r, a))
                rows.append(bytes(row))
            mask_stride = ((size + 31) // 32) * 4
            and_rows = []
            for y in range(size - 1, -1, -1):
                bits = bytearray(mask_stride)
                for x in range(size):
                    if px[x, y][3] == 0:
                        bits[x // 8] |= 0x80 >> (x % 8)
                and_rows.append(bytes(bits))
            data = header + b"".join(rows) + b"".join(and_rows)
        entries.append((size, data))
    out = struct.pack("<HHH", 0, 1, len(entries))
    offset = 6 + 16 * len(entries)
    body = b""
    for size, data in entries:
        dim = 0 if size >= 256 else size
        out += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
        body += data
    return out + body


# ---------------------------------------------------------------- font subset

# Every text the window draws with the bundled font, plus the characters folder paths
# commonly hold, so a typed or browsed folder shows as typed.
WINDOW_TEXTS = [
    "Decorelle安装", "26.5版本", "Quellant旗下产品", "创建开始菜单程序组", "系统桌面",
    "创建快捷方式：", "安装路径", "安装路径：", "安装可看PSD、CDR、AI、CAD缩图的2345看图软件",
    "安装2345浏览器（如无支持极速模式的浏览器建议安装）", "立即安装", "立即体验",
    "按钮图片选择框看图王浏览进度条标签编辑框窗口压缩",
]
EXTRA_TEXT = (
    "：、（）！，。；？“”‘’《》【】…—·￥"
    "用户文档我的电脑桌面下载程序文件夹本地磁盘公共应用数据漫游音乐视频新建共享"
    "软件工具设计装修网店素材项目备份临时系统盘管理员默认"
    # Common surnames and frequent characters, for user names in the default folder.
    "王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘于蒋蔡余杜叶程"
    "苏魏吕丁任沈姚卢姜崔钟谭陆汪范金石廖贾夏韦付方白邹孟熊秦邱江尹薛闫段雷侯龙史陶黎贺顾毛郝"
    "龚邵万钱严覃武戴莫孔向汤"
    "的一是在不了有和人这中大为上个国我以要他时来们生到作地于出就分对成会可主发年动同工也能下过"
    "子说产种面而方后多定行学法所民得经十三之进着等部度家电力里如水化高自二理起小物现实加量都两"
    "体制机当使点从业本去把性好应开它合还因由其些然前外天政四日那社义事平形相全表间样与关各重新"
    "线内数正心反你明看原又么利比或但质气第向道命此变条只没结解问意建月公无系军很情者最立代想已"
    "通并提直题党程展五果料象员革位入常文总次品式活设及管特件长求老头基资边流路级少图山统接知较"
    "将组见计别她手角期根论运农指几九区强放决西被干做必战先回则任取据处府研华伟芳娜敏静丽强磊军"
    "洋勇艳杰娟涛明超秀霞平刚桂英玉兰红梅辉鹏飞宇浩然轩欣怡佳琪晨阳雪婷丹凤燕萍"
)


def subset_text():
    ascii_printable = "".join(chr(c) for c in range(0x20, 0x7F))
    chars = set(ascii_printable + EXTRA_TEXT + "".join(WINDOW_TEXTS))
    return "".join(sorted(chars))


def make_font_subset():
    from fontTools import subset
    from fontTools.ttLib import TTFont

    options = subset.Options()
    options.font_number = WQY[1]
    options.name_IDs = ["*"]          # keep copyright and licence records
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.layout_features = ["*"]
    options.glyph_names = False
    options.recalc_timestamp = False
    options.drop_tables += ["FFTM"]   # a font-editor timestamp, of no use to a renderer
    fnt = TTFont(WQY[0], fontNumber=WQY[1], lazy=False, recalcTimestamp=False)
    sub = subset.Subsetter(options)
    sub.populate(text=subset_text())
    sub.subset(fnt)
    os.makedirs(FONTS_OUT, exist_ok=True)
    out = os.path.join(FONTS_OUT, "cjk-subset.ttf")
    fnt.save(out)
    return out


# ---------------------------------------------------------------- output

def pictures():
    pics = {"background.png": background()}
    for kind in ("minimize", "close"):
        pics[kind + "_normal.png"] = caption_button(kind, False)
        pics[kind + "_hover.png"] = caption_button(kind, True)
    pics["window_extra.png"] = logo(400).resize((100, 100), Image.LANCZOS)
    for state in ("normal", "hover", "disabled"):
        pics["install_%s.png" % state] = push_button("立即安装", state)
    pics["finish_normal.png"] = push_button("立即体验", "normal")
    pics["browse_normal.png"] = folder_glyph(False)
    pics["browse_hover.png"] = folder_glyph(True)
    pics["shortcut_box_empty.png"] = shortcut_box(False)
    pics["shortcut_box_ticked.png"] = shortcut_box(True)
    for ticked in (False, True):
        for state in ("normal", "hover", "pressed", "disabled"):
            name = "offer_box_%s%s.png" % ("ticked_" if ticked else "", state)
            pics[name] = offer_box(ticked, state)
    pics["progress_fill.png"] = progress_fill()
    return pics


def icon_images():
    # Small sizes are drawn at their own size, without the fine details.
    out = []
    for size in (16, 32, 48, 256):
        big = logo(size * 4 if size < 256 else 1024, detail=size >= 32)
        out.append(big.resize((size, size), Image.LANCZOS))
    return out


def preview(pics, path):
    """Both window states side by side, with the kit's texts where its labels go."""
    label = font(WQY, 12)

    def state(after):
        img = pics["background.png"].copy()
        img.alpha_composite(pics["minimize_normal.png"], (515, 0))
        img.alpha_composite(pics["close_hover.png" if after else "close_normal.png"], (565, 0))
        draw_text(img, (257, 42), "26.5版本", label, (128, 128, 128))
        draw_text(img, (374 + 112, 426 + 8), "Quellant旗下产品", label, (128, 128, 128), "mm")
        draw_text(img, (48, 350), "安装路径：", label, INK)
        draw_text(img, (54, 393), "C:\\Users\\Public\\AppData\\Roaming\\velcore26.5\\", label, INK, "lm")
        img.alpha_composite(pics["browse_hover.png" if after else "browse_normal.png"], (549, 384))
        draw_text(img, (48, 426), "创建快捷方式：", label, INK)
        for x in (151, 233):
            box = pics["shortcut_box_ticked.png"].copy()
            box.putalpha(ImageChops.multiply(box.getchannel("A"), Image.new("L", box.size, 150)))
            img.alpha_composite(box, (x, 425))
        draw_text(img, (167, 426), "系统桌面", label, INK)
        draw_text(img, (249, 426), "创建开始菜单程序组", label, INK)
        fill = pics["progress_fill.png"].crop((0, 0, 595, 4))
        if after:
            img.alpha_composite(fill, (10, 332))
            img.alpha_composite(pics["finish_normal.png"], (233, 289))
            img.alpha_composite(pics["offer_box_ticked_hover.png"], (168, 243))
            img.alpha_composite(pics["offer_box_normal.png"], (168, 267))
            draw_text(img, (186, 244), "安装可看PSD、CDR、AI、CAD缩图的2345看图软件", label, (255, 255, 255))
            draw_text(img, (186, 268), "安装2345浏览器（如无支持极速模式的浏览器建议安装）", label, (255, 255, 255))
        else:
            img.alpha_composite(fill.crop((0, 0, 250, 4)), (10, 332))
            img.alpha_composite(pics["install_normal.png"], (233, 263))
        return img

    sheet = Image.new("RGBA", (W * 2 + 30, H + 160), (200, 203, 212, 255))
    sheet.alpha_composite(state(False), (10, 10))
    sheet.alpha_composite(state(True), (W + 20, 10))
    x = 10
    for name in ("install_normal.png", "install_hover.png", "install_disabled.png", "finish_normal.png"):
        sheet.alpha_composite(pics[name], (x, H + 20))
        x += 160
    strip = Image.new("RGBA", (W * 2 + 10 - x, 50), (26, 24, 66, 255))
    sx = 8
    for name in ("minimize_normal.png", "minimize_hover.png", "close_normal.png", "close_hover.png"):
        strip.alpha_composite(pics[name], (sx, 8))
        sx += 54
    for name in sorted(pics):
        if name.startswith("offer_box"):
            strip.alpha_composite(pics[name], (sx, 18))
            sx += 22
    sheet.alpha_composite(strip, (x, H + 14))
    x = 10
    for name in ("browse_normal.png", "browse_hover.png", "shortcut_box_empty.png", "shortcut_box_ticked.png"):
        sheet.alpha_composite(pics[name], (x, H + 80))
        x += 26
    sheet.alpha_composite(pics["window_extra.png"], (x + 10, H + 60 - 10))
    x += 120
    for im in icon_images():
        if im.size[0] <= 48:
            sheet.alpha_composite(im, (x, H + 80))
            x += im.size[0] + 10
    sheet.alpha_composite(pics["progress_fill.png"], (x + 10, H + 90))
    sheet.convert("RGB").save(path)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--preview", help="also write a preview of the window to this path")
    args = ap.parse_args()
    os.makedirs(SKINS, exist_ok=True)
    pics = pictures()
    for name, im in sorted(pics.items()):
        im.save(os.path.join(SKINS, name), "PNG", optimize=True)
    with open(os.path.join(ROOT, "resources", "setup.ico"), "wb") as f:
        f.write(ico_bytes(icon_images()))
    make_font_subset()
    if args.preview:
        preview(pics, args.preview)
    return 0


if __name__ == "__main__":
    sys.exit(main())
