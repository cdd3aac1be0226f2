#!/usr/bin/env python3
"""Draws the skin of Prismel.exe and writes its resource script.

Usage: generate_skin.py OUTDIR [--font FILE]

Writes OUTDIR/bmp/<id>.bmp (24-bit, uncompressed, bottom-up, so that every
pixel reads back exactly), OUTDIR/prismel.ico (icon 128), OUTDIR/skin.rc
(bitmaps, icon, dialog templates 100/102/230/285, strings 100 and 101).
"""
import argparse
import colorsys
import math
import os
import struct
import sys

from PIL import Image, ImageDraw, ImageFont

DEFAULT_FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"

# ---------------------------------------------------------------- palette
DARK = (14, 18, 32)
PANEL = (24, 32, 54)
BLUE = (28, 92, 196)
BLUE_HOT = (72, 146, 240)
BLUE_DARK = (16, 44, 104)
CYAN = (4, 223, 255)
WHITE = (255, 255, 255)
DIM = (110, 118, 140)
RING_BLUE = (36, 84, 210)
WHEEL_CENTRE = (253, 255, 246)

_font_path = DEFAULT_FONT
_fonts = {}


def font(size):
    if size not in _fonts:
        _fonts[size] = ImageFont.truetype(_font_path, size)
    return _fonts[size]


def new(w, h, colour):
    return Image.new("RGB", (w, h), colour)


def lighter(c, f=0.45):
    return tuple(min(255, int(v + (255 - v) * f)) for v in c)


def darker(c, f=0.5):
    return tuple(int(v * f) for v in c)


def vgradient(img, box, top, bottom):
    d = ImageDraw.Draw(img)
    x0, y0, x1, y1 = box
    n = max(1, y1 - y0)
    for i in range(y1 - y0):
        t = i / n
        c = tuple(int(a + (b - a) * t) for a, b in zip(top, bottom))
        d.line([(x0, y0 + i), (x1 - 1, y0 + i)], fill=c)


def text_centre(d, box, s, size, fill):
    f = font(size)
    x0, y0, x1, y1 = box
    l, t, r, b = d.textbbox((0, 0), s, font=f)
    x = x0 + (x1 - x0 - (r - l)) / 2 - l
    y = y0 + (y1 - y0 - (b - t)) / 2 - t
    d.text((x, y), s, font=f, fill=fill)


def fit_size(d, s, w, h, start):
    size = start
    while size > 6:
        l, t, r, b = d.textbbox((0, 0), s, font=font(size))
        if r - l <= w and b - t <= h:
            break
        size -= 1
    return size


# ---------------------------------------------------------------- faces
def badge(w, h, symbol, hot):
    """Blue hexagonal badge with a white sign (title-bar buttons)."""
    img = new(w, h, DARK)
    d = ImageDraw.Draw(img)
    cx, cy = w / 2, h / 2
    r = min(w, h) / 2 - 1
    pts = [(cx + r * math.cos(math.radians(90 + 60 * k)),
            cy + r * math.sin(math.radians(90 + 60 * k))) for k in range(6)]
    d.polygon(pts, fill=BLUE_HOT if hot else BLUE, outline=WHITE if hot else lighter(BLUE))
    fg = WHITE if hot else (214, 226, 246)
    if symbol == "min":
        d.line([(cx - 5, cy + 2), (cx + 4, cy + 2)], fill=fg, width=2)
    elif symbol == "close":
        d.line([(cx - 4, cy - 4), (cx + 4, cy + 4)], fill=fg, width=2)
        d.line([(cx - 4, cy + 4), (cx + 4, cy - 4)], fill=fg, width=2)
    elif symbol == "info":
        d.rectangle([cx - 1, cy - 6, cx, cy - 5], fill=fg)
        d.rectangle([cx - 1, cy - 2, cx, cy + 5], fill=fg)
    elif symbol == "gear":
        for k in range(8):
            a = math.radians(45 * k)
            d.line([(cx + 3 * math.cos(a), cy + 3 * math.sin(a)),
                    (cx + 6 * math.cos(a), cy + 6 * math.sin(a))], fill=fg, width=2)
        d.ellipse([cx - 4, cy - 4, cx + 4, cy + 4], outline=fg, width=2)
    return img


def word_button(w, h, s, bright, size):
    img = new(w, h, DARK)
    d = ImageDraw.Draw(img)
    if bright:
        d.rectangle([0, 0, w - 1, h - 1], fill=BLUE_DARK, outline=CYAN)
    else:
        d.rectangle([0, 0, w - 1, h - 1], outline=(48, 56, 80))
    text_centre(d, (0, 0, w, h), s, size, CYAN if bright else DIM)
    return img


def module_check(selected):
    img = new(14, 16, DARK)
    d = ImageDraw.Draw(img)
    d.rectangle([1, 2, 12, 13], outline=WHITE)
    d.rectangle([3, 4, 10, 11], fill=CYAN if selected else (0, 0, 0))
    return img


def module_slot(lit):
    img = new(14, 72, DARK)
    d = ImageDraw.Draw(img)
    body = (0, 150, 190) if lit else (40, 46, 60)
    d.rectangle([3, 4, 10, 67], fill=body, outline=CYAN if lit else (70, 78, 96))
    latch = WHITE if lit else (90, 96, 110)
    d.rectangle([2, 0, 11, 3], fill=latch)
    d.rectangle([2, 68, 11, 71], fill=latch)
    for y in range(10, 64, 8):
        d.line([(5, y), (8, y)], fill=darker(body, 0.6))
    return img


LED8_X = [111, 158, 206, 253, 301, 347, 394, 442]
LED5_X = [111, 193, 277, 360, 442]


def module_picture(leds):
    """Memory module with its light bar; LEDs sit below the main window's LED fields."""
    w, h = 402, 151
    img = new(w, h, DARK)
    d = ImageDraw.Draw(img)
    d.rectangle([8, 28, w - 9, h - 12], fill=(18, 70, 48), outline=(120, 170, 140))
    # light bar along the top edge
    d.rectangle([8, 8, w - 9, 28], fill=(40, 44, 58), outline=(160, 170, 190))
    xs = LED8_X if leds == 8 else LED5_X
    for i, x in enumerate(xs):
        cx = x - 85 + 9
        hue = i / len(xs)
        c = tuple(int(v * 255) for v in colorsys.hsv_to_rgb(hue, 0.8, 1.0))
        d.ellipse([cx - 6, 12, cx + 6, 24], fill=c, outline=WHITE)
    # memory chips
    for k in range(8):
        x = 22 + k * 46
        d.rectangle([x, 46, x + 36, 100], fill=(20, 22, 26), outline=(90, 96, 104))
    # gold contacts with the key notch
    for x in range(16, w - 16, 6):
        if not 190 <= x <= 204:
            d.rectangle([x, h - 22, x + 3, h - 13], fill=(214, 170, 60))
    text_centre(d, (8, 104, w - 9, 122), "%d LED" % leds, 12, (200, 230, 210))
    return img


def module_outline():
    w, h = 402, 151
    img = new(w, h, DARK)
    d = ImageDraw.Draw(img)
    for x in range(0, w, 12):
        d.line([(x, 0), (x, h - 1)], fill=(26, 32, 50))
    for y in range(0, h, 12):
        d.line([(0, y), (w - 1, y)], fill=(26, 32, 50))
    d.rectangle([8, 8, w - 9, h - 12], outline=(120, 140, 180), width=2)
    d.line([(190, h - 12), (204, h - 12)], fill=DARK, width=2)
    return img


def cut_corner_button(w, h, s, hot, size):
    """Blue button with a cut corner (Apply / Default)."""
    img = new(w, h, DARK)
    d = ImageDraw.Draw(img)
    fill = BLUE_HOT if hot else BLUE
    pts = [(0, 0), (w - 13, 0), (w - 1, 12), (w - 1, h - 1), (0, h - 1)]
    d.polygon(pts, fill=fill, outline=WHITE if hot else lighter(BLUE))
    text_centre(d, (0, 0, w, h), s, size, WHITE)
    return img


def dialog_button(w, h, s, hot):
    img = new(w, h, DARK)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([0, 0, w - 1, h - 1], radius=5,
                        fill=(44, 108, 204) if hot else (18, 52, 120),
                        outline=WHITE if hot else (70, 120, 200))
    text_centre(d, (0, 0, w, h), s, fit_size(d, s, w - 10, h - 8, 16), WHITE)
    return img


def toggle(on):
    img = new(21, 21, (22, 70, 150))
    d = ImageDraw.Draw(img)
    d.rectangle([1, 1, 19, 19], outline=WHITE)
    if on:
        d.rectangle([4, 4, 16, 16], fill=WHITE)
    return img


# ---------------------------------------------------------------- effect tiles
def rainbow(i, n):
    return tuple(int(v * 255) for v in colorsys.hsv_to_rgb(i / n, 0.9, 1.0))


def draw_effect_icon(d, pos, w, h):
    cx, cy = w // 2, h // 2 - 4
    c = (80, 200, 255)
    if pos == 1:        # Static: a bar of equal LEDs
        for k in range(5):
            d.rectangle([cx - 24 + k * 10, cy - 4, cx - 17 + k * 10, cy + 4], fill=c)
    elif pos == 2:      # Breathing: a slow wave
        pts = [(cx - 24 + t, cy - 10 * math.sin(t / 48 * 2 * math.pi)) for t in range(49)]
        d.line(pts, fill=c, width=3)
    elif pos in (3, 4, 10):   # Flash / Moving Flash / Moving Flash Rainbow: a bolt
        bolt = [(cx + 3, cy - 16), (cx - 9, cy + 2), (cx - 1, cy + 2), (cx - 5, cy + 16),
                (cx + 9, cy - 3), (cx + 1, cy - 3)]
        if pos == 10:
            for k in range(6):
                d.line([(cx - 20 + 3 * k, cy - 16), (cx - 24 + 3 * k, cy + 16)],
                       fill=rainbow(k, 6), width=2)
        d.polygon(bolt, fill=(255, 220, 60) if pos != 10 else rainbow(4, 6))
        if pos in (4, 10):
            d.line([(cx + 12, cy), (cx + 24, cy)], fill=WHITE, width=2)
            d.polygon([(cx + 24, cy - 5), (cx + 29, cy), (cx + 24, cy + 5)], fill=WHITE)
    elif pos in (5, 6):  # Comet / Rainbow Comet: a head with a tail
        for k in range(6):
            col = c if pos == 5 else rainbow(k, 6)
            d.line([(cx - 26 + 4 * k, cy + 10 - 2 * k), (cx + 6, cy - 2)], fill=col, width=2)
        d.ellipse([cx + 2, cy - 9, cx + 16, cy + 5], fill=WHITE)
    elif pos == 7:      # Color Cycle: a ring of hue sectors
        for k in range(6):
            d.pieslice([cx - 15, cy - 15, cx + 15, cy + 15], k * 60, k * 60 + 60,
                       fill=rainbow(k, 6))
        d.ellipse([cx - 6, cy - 6, cx + 6, cy + 6], fill=(0, 0, 0))
    elif pos == 8:      # Rainbow: arcs
        for k in range(5):
            r = 20 - 3 * k
            d.arc([cx - r, cy - r + 8, cx + r, cy + r + 8], 180, 360, fill=rainbow(k, 6), width=3)
    elif pos == 9:      # Breath Rainbow: a wave in hue segments
        for t in range(48):
            x0, x1 = cx - 24 + t, cx - 23 + t
            y0 = cy - 10 * math.sin(t / 48 * 2 * math.pi)
            y1 = cy - 10 * math.sin((t + 1) / 48 * 2 * math.pi)
            d.line([(x0, y0), (x1, y1)], fill=rainbow(t, 48), width=3)
    elif pos == 11:     # Wave: stacked waves
        for k in range(3):
            pts = [(cx - 24 + t, cy - 9 + 9 * k - 4 * math.sin(t / 16 * math.pi)) for t in range(49)]
            d.line(pts, fill=(60 + 60 * k, 160, 255), width=2)
    elif pos == 12:     # Glowing Yoyo: a yoyo on its string, with a glow
        d.line([(cx, cy - 18), (cx, cy - 4)], fill=WHITE, width=1)
        for r, col in ((13, (60, 80, 140)), (10, (120, 160, 255)), (6, WHITE)):
            d.ellipse([cx - r, cy + 4 - r, cx + r, cy + 4 + r], fill=col)
    elif pos == 13:     # Starry Night: stars
        for (x, y, r) in ((-18, -10, 3), (4, -14, 2), (16, -2, 3), (-6, 4, 2), (-20, 12, 2), (12, 14, 2)):
            d.polygon([(cx + x, cy + y - r - 2), (cx + x + r, cy + y), (cx + x, cy + y + r + 2),
                       (cx + x - r, cy + y)], fill=(255, 240, 160))
    elif pos == 14:     # Sleep Lights Out: a moon
        d.ellipse([cx - 14, cy - 14, cx + 14, cy + 14], fill=(240, 230, 170))
        d.ellipse([cx - 6, cy - 18, cx + 20, cy + 8], fill=(0, 0, 0, 0))
        d.text((cx + 10, cy + 4), "z", font=font(12), fill=WHITE)
    # position number: tells the tiles apart even where icons look alike
    d.text((4, h - 15), str(pos), font=font(10), fill=(200, 200, 210))


def effect_tile(pos, w, h, look):
    layer = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    draw_effect_icon(ImageDraw.Draw(layer), pos, w, h)
    if look == "grey":
        base = new(w, h, (0, 0, 0))
        grey = layer.convert("LA").convert("RGBA")
        px = grey.load()
        for y in range(h):
            for x in range(w):
                r, g, b, a = px[x, y]
                px[x, y] = (r * 3 // 5, g * 3 // 5, b * 3 // 5, a)
        base.paste(grey, (0, 0), grey)
        return base
    tile = (56, 86, 140) if look == "hot" else (22, 28, 46)
    base = new(w, h, DARK)
    d = ImageDraw.Draw(base)
    d.rounded_rectangle([1, 1, w - 2, h - 2], radius=6, fill=tile,
                        outline=CYAN if look == "hot" else (52, 62, 90))
    base.paste(layer, (0, 0), layer)
    return base


# position: (normal, hot, greyed, width)
EFFECTS = {
    1: (143, 144, 145, 69), 2: (146, 147, 148, 69), 3: (149, 150, 151, 67),
    4: (152, 153, 154, 68), 5: (155, 156, 157, 67), 6: (158, 159, 160, 69),
    7: (161, 165, 163, 69), 8: (167, 168, 166, 69), 9: (170, 171, 169, 69),
    10: (173, 174, 172, 67), 11: (176, 177, 175, 68), 12: (179, 180, 178, 67),
    13: (182, 183, 181, 69), 14: (185, 186, 184, 69),
}

# preset: (swatch colour, hot frame colour)
PRESETS = [
    ((255, 255, 60), WHITE), ((239, 189, 44), WHITE), ((219, 23, 48), WHITE),
    ((231, 149, 201), WHITE), ((254, 254, 254), (232, 230, 230)), ((104, 183, 74), WHITE),
    ((67, 119, 197), WHITE), ((97, 54, 160), WHITE),
]


def swatch(colour, frame):
    img = new(27, 26, colour)
    if frame is not None:
        ImageDraw.Draw(img).rectangle([0, 0, 26, 25], outline=frame)
    return img


def colour_wheel():
    """Hue disk fading to white at (85,85), radius 84; blue ring outside on dark."""
    w, h = 173, 171
    img = new(w, h, DARK)
    px = img.load()
    for y in range(h):
        for x in range(w):
            dx, dy = x - 85, y - 85
            d2 = dx * dx + dy * dy
            if d2 < 84 * 84:
                s = math.sqrt(d2) / 84.0
                hue = (math.atan2(-dy, dx) / (2 * math.pi)) % 1.0
                r, g, b = colorsys.hsv_to_rgb(hue, 1.0, 1.0)
                px[x, y] = tuple(int(round(c0 * (1 - s) + c1 * 255 * s))
                                 for c0, c1 in zip(WHEEL_CENTRE, (r, g, b)))
            elif d2 < 86 * 86:
                px[x, y] = RING_BLUE
    return img


def track(colour):
    img = new(132, 12, (0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rectangle([0, 5, 131, 6], fill=colour)
    return img


def thumb(colour):
    img = new(3, 12, lighter(colour, 0.3))
    d = ImageDraw.Draw(img)
    d.line([(1, 0), (1, 11)], fill=WHITE)
    return img


def main_background():
    w, h = 800, 540
    img = new(w, h, DARK)
    vgradient(img, (0, 0, w, 27), (30, 40, 70), DARK)
    d = ImageDraw.Draw(img)
    for x in range(0, w, 20):
        d.line([(x, 27), (x, h - 1)], fill=(18, 23, 40))
    for y in range(27, h, 20):
        d.line([(0, y), (w - 1, y)], fill=(18, 23, 40))
    d.text((12, 3), "Prismel", font=font(16), fill=(220, 232, 255))
    d.line([(0, 27), (560, 27)], fill=BLUE)
    # module area, effect area, colour mixing area (the wheel brings its own backdrop)
    d.rounded_rectangle([30, 76, 555, 358], radius=8, outline=(44, 62, 110), width=2)
    d.rounded_rectangle([30, 360, 555, 515], radius=8, outline=(44, 62, 110), width=2)
    d.rounded_rectangle([572, 262, 790, 462], radius=8, outline=(44, 62, 110), width=2)
    for label, y, col in (("R", 357, (230, 70, 70)), ("G", 397, (70, 210, 90)), ("B", 436, (80, 120, 240))):
        d.text((575, y), label, font=font(14), fill=col)
        d.rectangle([745, y + 2, 782, y + 20], fill=(8, 10, 18))
    return img


def dialog_background(title, label=None, box=None):
    w, h = 340, 195
    img = new(w, h, DARK)
    vgradient(img, (0, 40, w, h), (22, 60, 130), (8, 24, 60))
    d = ImageDraw.Draw(img)
    d.rectangle([0, 0, w - 1, 39], fill=(10, 14, 26))
    d.line([(0, 39), (w - 1, 39)], fill=CYAN)
    text_centre(d, (0, 0, w, 40), title, 16, WHITE)
    d.rectangle([0, 0, w - 1, h - 1], outline=BLUE)
    if label:
        x, y = box
        size = fit_size(d, label, x - 30, 24, 15)
        l, t, r, b = d.textbbox((0, 0), label, font=font(size))
        d.text((x - 10 - (r - l) - l, y + 10 - (b - t) / 2 - t), label, font=font(size), fill=WHITE)
        d.rectangle([x, y, x + 20, y + 20], outline=(150, 180, 230))
    return img


def build_bitmaps():
    b = {}
    b[137], b[138] = badge(24, 28, "min", False), badge(24, 28, "min", True)
    b[139], b[140] = badge(24, 28, "close", False), badge(24, 28, "close", True)
    b[141], b[142] = badge(24, 26, "info", False), badge(24, 26, "info", True)
    b[263], b[264] = badge(24, 26, "gear", False), badge(24, 26, "gear", True)
    b[194], b[195] = word_button(21, 18, "中", False, 13), word_button(21, 18, "中", True, 13)
    b[196], b[197] = word_button(21, 18, "EN", False, 9), word_button(21, 18, "EN", True, 9)
    b[198], b[199] = word_button(46, 16, "SYNC", False, 11), word_button(46, 16, "SYNC", True, 11)
    b[203], b[204] = module_check(False), module_check(True)
    b[271], b[272] = module_slot(False), module_slot(True)
    b[200], b[261], b[208] = module_picture(8), module_picture(5), module_outline()
    b[267], b[268] = cut_corner_button(95, 49, "应用", False, 18), cut_corner_button(95, 49, "应用", True, 18)
    b[269], b[270] = cut_corner_button(95, 49, "默认", False, 18), cut_corner_button(95, 49, "默认", True, 18)
    b[236], b[237] = cut_corner_button(95, 49, "Apply", False, 16), cut_corner_button(95, 49, "Apply", True, 16)
    b[275], b[276] = cut_corner_button(95, 49, "Default", False, 16), cut_corner_button(95, 49, "Default", True, 16)
    for pos, (n, hot, grey, w) in EFFECTS.items():
        b[n], b[hot], b[grey] = (effect_tile(pos, w, 68, "normal"), effect_tile(pos, w, 68, "hot"),
                                 effect_tile(pos, w, 68, "grey"))
    for i, (colour, frame) in enumerate(PRESETS, start=1):
        b[208 + 2 * i], b[209 + 2 * i] = swatch(colour, None), swatch(colour, frame)
    b[226] = new(58, 56, WHITE)
    b[228] = colour_wheel()
    for thumb_id, track_id, colour in ((238, 240, (230, 40, 40)), (243, 241, (40, 200, 60)),
                                       (244, 242, (50, 90, 240))):
        b[thumb_id], b[track_id] = thumb(colour), track(colour)
    b[260] = main_background()
    b[193] = dialog_background("版本信息")
    b[277] = dialog_background("Version Information")
    b[283] = dialog_background("设置", "开机自动运行", (222, 96))
    b[284] = dialog_background("Setting", "Automatically run on startup", (293, 97))
    for (n, hot, s) in ((245, 246, "检查更新"), (249, 250, "升级"), (247, 248, "确认"), (251, 252, "取消"),
                        (297, 298, "Check"), (294, 295, "Update"), (280, 279, "OK"), (292, 293, "Cancel")):
        b[n], b[hot] = dialog_button(114, 32, s, False), dialog_button(114, 32, s, True)
    b[287], b[288] = toggle(False), toggle(True)
    return b


# ---------------------------------------------------------------- writers
def write_bmp(img, path):
    img = img.convert("RGB")
    w, h = img.size
    stride = (w * 3 + 3) & ~3
    raw = img.tobytes()
    rows = []
    for y in range(h - 1, -1, -1):
        row = bytearray(raw[y * w * 3:(y + 1) * w * 3])
        row[0::3], row[2::3] = row[2::3], row[0::3]
        rows.append(bytes(row) + b"\0" * (stride - w * 3))
    data = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def icon_image(size):
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    s = size
    d.rounded_rectangle([0, 0, s - 1, s - 1], radius=max(2, s // 6), fill=DARK + (255,))
    tri = [(s * 0.5, s * 0.14), (s * 0.86, s * 0.80), (s * 0.14, s * 0.80)]
    d.polygon(tri, fill=(200, 220, 255, 255))
    for k in range(3):
        y = s * (0.52 + 0.1 * k)
        d.line([(s * 0.55, y), (s - 2, y + s * 0.06)], fill=rainbow(2 * k, 6) + (255,),
               width=max(1, s // 16))
    return img


def write_ico(path, sizes=(16, 32, 48)):
    entries, blobs = [], []
    for s in sizes:
        img = icon_image(s)
        px = img.tobytes()
        xor = bytearray()
        mask = bytearray()
        mstride = ((s + 31) // 32) * 4
        for y in range(s - 1, -1, -1):
            bits = bytearray(mstride)
            for x in range(s):
                r, g, b, a = px[(y * s + x) * 4:(y * s + x) * 4 + 4]
                xor += bytes((b, g, r, a))
                if a == 0:
                    bits[x // 8] |= 0x80 >> (x % 8)
            mask += bits
        hdr = struct.pack("<IiiHHIIiiII", 40, s, 2 * s, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
        blobs.append(hdr + bytes(xor) + bytes(mask))
        entries.append(s)
    out = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for s, blob in zip(entries, blobs):
        out += struct.pack("<BBBBHHII", s % 256, s % 256, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
    with open(path, "wb") as f:
        f.write(out + b"".join(blobs))


def rc_string(s):
    return '"' + s.replace('"', '""') + '"'


# Window classes as ordinals (0x80 Button, 0x82 Static, 0x85 ComboBox), as the
# dialog manager knows them; windres would store a quoted class name as a string.
DIALOGS = r'''
100 DIALOGEX 0, 0, 170, 62
STYLE DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "About Prismel"
FONT 9, "MS Shell Dlg", 0, 0, 0x1
BEGIN
    CONTROL         128, -1, 0x0082, SS_ICON, 14, 14, 20, 20
    CONTROL         "Prismel，2.0", -1, 0x0082, SS_LEFT | SS_NOPREFIX, 42, 14, 114, 8
    CONTROL         "Copyright (C) 2020 Morvex", -1, 0x0082, SS_LEFT, 42, 26, 114, 8
    CONTROL         "确定", IDOK, 0x0080, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 113, 41, 50, 14
END

102 DIALOGEX 0, 0, 464, 288
STYLE DS_SETFONT | DS_FIXEDSYS | WS_POPUP | WS_VISIBLE | WS_SYSMENU
EXSTYLE WS_EX_APPWINDOW
CLASS "MORVEX"
FONT 9, "MS Shell Dlg", 0, 0, 0x1
BEGIN
    CONTROL         "Button1", 1000, 0x0080, BS_PUSHBUTTON | WS_TABSTOP | NOT WS_VISIBLE, 319, 137, 48, 29
    CONTROL         "", 1001, 0x0085, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | NOT WS_VISIBLE, 292, 173, 105, 15
    CONTROL         "1", 1007, 0x0082, SS_CENTER | SS_CENTERIMAGE | SS_NOTIFY | WS_GROUP, 373, 189, 25, 14, WS_EX_RIGHT
    CONTROL         "2", 1008, 0x0082, SS_RIGHT | SS_CENTERIMAGE | SS_NOTIFY | WS_GROUP, 371, 208, 22, 8
    CONTROL         "3", 1009, 0x0082, SS_RIGHT | SS_CENTERIMAGE | SS_NOTIFY | WS_GROUP, 369, 229, 27, 9
    CONTROL         228, 1010, 0x0082, SS_BITMAP | SS_NOTIFY | SS_REALSIZEIMAGE, 317, 33, 99, 98
    CONTROL         "", 1014, 0x0082, SS_BITMAP | SS_NOTIFY, 62, 96, 13, 12
    CONTROL         "", 1015, 0x0082, SS_BITMAP | SS_NOTIFY, 86, 96, 13, 12
    CONTROL         "", 1016, 0x0082, SS_BITMAP | SS_NOTIFY, 115, 96, 13, 12
    CONTROL         "", 1017, 0x0082, SS_BITMAP | SS_NOTIFY, 144, 96, 13, 12
    CONTROL         "", 1018, 0x0082, SS_BITMAP | SS_NOTIFY, 173, 96, 13, 12
    CONTROL         "", 1019, 0x0082, SS_BITMAP | SS_NOTIFY, 202, 96, 13, 12
    CONTROL         "", 1020, 0x0082, SS_BITMAP | SS_NOTIFY, 231, 96, 13, 12
    CONTROL         "", 1021, 0x0082, SS_BITMAP | SS_NOTIFY, 260, 96, 13, 12
    CONTROL         226, 1025, 0x0082, SS_BITMAP, 291, 203, 33, 32
    CONTROL         "", 1013, 0x0082, SS_BITMAP | SS_NOTIFY, 63, 62, 13, 12
END

230 DIALOGEX 0, 0, 278, 156
STYLE DS_SETFONT | WS_POPUP | WS_SYSMENU
FONT 8, "MS Shell Dlg", 0, 0, 0x1
BEGIN
    CONTROL         "确定", IDOK, 0x0080, BS_DEFPUSHBUTTON | WS_TABSTOP | NOT WS_VISIBLE, 7, 135, 50, 14
    CONTROL         "取消", IDCANCEL, 0x0080, BS_PUSHBUTTON | WS_TABSTOP | NOT WS_VISIBLE, 221, 135, 50, 14
    CONTROL         "", 1004, 0x0082, SS_CENTER | SS_CENTERIMAGE, 0, 47, 278, 32
END

285 DIALOGEX 0, 0, 309, 176
STYLE DS_SETFONT | WS_POPUP | WS_SYSMENU
FONT 8, "MS Shell Dlg", 0, 0, 0x1
BEGIN
END
'''

STRINGS = {100: "Prismel Service", 101: "关于 Morvex(&A)..."}


def main(argv):
    global _font_path
    ap = argparse.ArgumentParser()
    ap.add_argument("outdir")
    ap.add_argument("--font", default=DEFAULT_FONT)
    ap.add_argument("--list", action="store_true", help="print the files it writes, write nothing")
    args = ap.parse_args(argv)
    _font_path = args.font
    out = os.path.abspath(args.outdir)

    bitmaps = build_bitmaps()
    if args.list:
        files = [os.path.join(out, "bmp", "%d.bmp" % n) for n in sorted(bitmaps)]
        files += [os.path.join(out, f) for f in ("prismel.ico", "skin.rc")]
        print(";".join(files))
        return 0
    os.makedirs(os.path.join(out, "bmp"), exist_ok=True)
    for n, img in bitmaps.items():
        write_bmp(img, os.path.join(out, "bmp", "%d.bmp" % n))
    write_ico(os.path.join(out, "prismel.ico"))

    lines = ["// Generated by app/res/generate_skin.py; do not edit.",
             "#pragma code_page(65001)", "#include <windows.h>", "",
             '128 ICON "%s"' % os.path.join(out, "prismel.ico"), ""]
    for n in sorted(bitmaps):
        lines.append('%d BITMAP "%s"' % (n, os.path.join(out, "bmp", "%d.bmp" % n)))
    lines.append(DIALOGS)
    lines.append("STRINGTABLE\nBEGIN")
    for n, s in sorted(STRINGS.items()):
        lines.append("    %d %s" % (n, rc_string(s)))
    lines.append("END\n")
    # Always rewritten: the bitmaps it names are new, so its object must be rebuilt.
    with open(os.path.join(out, "skin.rc"), "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
