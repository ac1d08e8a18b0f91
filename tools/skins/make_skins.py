#!/usr/bin/env python3
"""Generates the four skin folders (skins/Skins/<Style>/) and the installer's picture
(packaging/windows/wizard.bmp). Run from anywhere: python3 tools/skins/make_skins.py

Image layouts the skin kit expects (src/ui/skin/*.h):
  img_Caption_Left/Center/Right.bmp  one height (the caption bar's); centre stretched
  img_Borders.bmp                    3x3 grid, cell = border width
  img_Button_*.gif                   normal, hover, pressed side by side
  img_Buttons.bmp                    normal, hover, pressed, disabled stacked
  img_Panel.bmp                      3x3 grid, cell = frame width
Pure magenta in a .bmp is transparent.
"""

import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from imagefiles import (Canvas, gradient_at, heart, mix, opaque_rows_with_key,  # noqa: E402
                        rounded_rect, write_bmp, write_gif)

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
CAPTION_H = 28
CAPTION_BUTTON = 18
BUTTON_W, BUTTON_H = 72, 24


def rgb(r, g, b):
    return (r, g, b)


def win(c):
    """Windows colour value of an (r, g, b) colour."""
    return c[0] + 256 * c[1] + 65536 * c[2]


STYLES = {
    "Titanium": dict(
        back=rgb(46, 47, 50), caption_text=rgb(240, 240, 242), caption_top=7,
        caption=[(0, rgb(100, 102, 108)), (0.48, rgb(76, 78, 84)), (0.5, rgb(62, 63, 68)),
                 (1, rgb(40, 41, 45))],
        accent=rgb(170, 176, 186), texture="brushed",
        border=(rgb(20, 20, 22), rgb(110, 112, 118), rgb(64, 65, 70)),
        button=[(0, rgb(236, 237, 240)), (0.5, rgb(196, 198, 204)), (0.52, rgb(178, 180, 187)),
                (1, rgb(150, 152, 160))],
        button_edge=rgb(60, 62, 68), button_fore=rgb(24, 24, 28), menu_fore=rgb(222, 224, 228),
        glyph=rgb(235, 236, 240), cap_button=rgb(80, 82, 88), close_hover=rgb(196, 54, 48),
        panel=(rgb(18, 18, 20), rgb(96, 98, 104), rgb(72, 74, 80)),
        list=(rgb(230, 230, 230), rgb(120, 124, 130), rgb(90, 92, 98)), hex=False),
    "Blue": dict(
        back=rgb(22, 56, 104), caption_text=rgb(255, 255, 255), caption_top=7,
        caption=[(0, rgb(56, 116, 196)), (0.46, rgb(30, 88, 168)), (0.5, rgb(18, 74, 152)),
                 (1, rgb(8, 48, 110))],
        accent=rgb(180, 220, 255), texture="gloss",
        border=(rgb(6, 30, 66), rgb(70, 140, 214), rgb(20, 80, 160)),
        button=[(0, rgb(232, 244, 255)), (0.5, rgb(178, 214, 246)), (0.52, rgb(146, 196, 240)),
                (1, rgb(110, 170, 230))],
        button_edge=rgb(14, 62, 130), button_fore=rgb(8, 36, 84), menu_fore=rgb(240, 246, 255),
        glyph=rgb(255, 255, 255), cap_button=rgb(30, 96, 180), close_hover=rgb(214, 60, 52),
        panel=(rgb(8, 28, 60), rgb(84, 150, 220), rgb(40, 100, 180)),
        list=(rgb(255, 255, 255), rgb(6, 110, 189), rgb(60, 140, 220)), hex=True),
    "BoilerRoom": dict(
        back=rgb(78, 40, 26), caption_text=rgb(255, 196, 96), caption_top=7,
        caption=[(0, rgb(120, 70, 44)), (0.45, rgb(84, 44, 26)), (0.5, rgb(62, 30, 18)),
                 (1, rgb(34, 16, 10))],
        accent=rgb(214, 120, 40), texture="rivets",
        border=(rgb(20, 8, 4), rgb(150, 84, 40), rgb(92, 46, 24)),
        button=[(0, rgb(246, 202, 138)), (0.5, rgb(230, 168, 98)), (0.52, rgb(220, 152, 84)),
                (1, rgb(196, 126, 62))],
        button_edge=rgb(48, 20, 8), button_fore=rgb(24, 8, 0), menu_fore=rgb(255, 214, 150),
        glyph=rgb(255, 200, 120), cap_button=rgb(96, 48, 24), close_hover=rgb(220, 90, 30),
        panel=(rgb(24, 10, 6), rgb(168, 96, 48), rgb(110, 56, 30)),
        list=(rgb(255, 220, 170), rgb(214, 120, 40), rgb(150, 80, 30)), hex=True),
    "Valentine": dict(
        back=rgb(184, 52, 96), caption_text=rgb(255, 255, 255), caption_top=7,
        caption=[(0, rgb(196, 52, 104)), (0.46, rgb(178, 36, 88)), (0.5, rgb(164, 26, 76)),
                 (1, rgb(124, 12, 48))],
        accent=rgb(255, 220, 232), texture="hearts",
        border=(rgb(110, 10, 44), rgb(240, 140, 176), rgb(200, 60, 110)),
        button=[(0, rgb(255, 236, 242)), (0.5, rgb(252, 200, 218)), (0.52, rgb(248, 178, 202)),
                (1, rgb(238, 140, 176))],
        button_edge=rgb(150, 20, 64), button_fore=rgb(96, 0, 34), menu_fore=rgb(255, 244, 248),
        glyph=rgb(255, 255, 255), cap_button=rgb(200, 50, 100), close_hover=rgb(150, 10, 50),
        panel=(rgb(120, 14, 50), rgb(250, 200, 216), rgb(226, 140, 170)),
        list=(rgb(120, 0, 44), rgb(226, 193, 166), rgb(250, 220, 202)), hex=False),
}


def caption_row_colour(style, y):
    return gradient_at(style["caption"], y / (CAPTION_H - 1))


def caption_piece(style, width, part, seed):
    """One caption piece: the gradient with a top highlight and a bottom shadow line,
    and the style's texture."""
    c = Canvas(width, CAPTION_H)
    c.vgradient(0, 0, width, CAPTION_H, style["caption"])
    rnd = random.Random(seed)
    texture = style["texture"]
    if texture == "brushed":
        for y in range(1, CAPTION_H - 1):
            for x in range(width):
                c.put(x, y, (255, 255, 255) if rnd.random() < 0.5 else (0, 0, 0),
                      rnd.random() * 0.06)
    if texture == "gloss":
        for y in range(1, CAPTION_H // 2):
            for x in range(width):
                c.put(x, y, (255, 255, 255), 0.10 * (1 - y / (CAPTION_H / 2)))
    for x in range(width):
        c.put(x, 0, style["accent"], 0.85)
        c.put(x, CAPTION_H - 1, (0, 0, 0), 0.55)
        c.put(x, CAPTION_H - 2, style["accent"], 0.18)
    if part == "left":
        for y in range(CAPTION_H):
            c.put(0, y, style["accent"], 0.6)
            c.put(1, y, (255, 255, 255), 0.12)
    if part == "right":
        for y in range(CAPTION_H):
            c.put(width - 1, y, (0, 0, 0), 0.5)
            c.put(width - 2, y, style["accent"], 0.25)
    if texture == "rivets" and part != "center":
        xs = [6, width - 8] if part == "left" else [8, 22]
        for rx in xs:
            c.shape(lambda x, y, rx=rx: (x - rx) ** 2 + (y - 21) ** 2 <= 6.5,
                    lambda x, y: mix(style["accent"], (255, 230, 180), 0.3 if y < 21 else 0))
            c.shape(lambda x, y, rx=rx: (x - rx + 0.7) ** 2 + (y - 20.3) ** 2 <= 1.2,
                    (255, 236, 200))
        if part == "right":
            # A hazard band left of the caption buttons.
            for x in range(30, 46):
                for y in range(4, CAPTION_H - 4):
                    stripe = ((x + y) // 4) % 2 == 0
                    c.put(x, y, (230, 170, 40) if stripe else (30, 16, 8), 0.55)
    if texture == "hearts" and part == "right":
        for hx, hy, s in ((10, 15, 9), (24, 10, 6), (34, 17, 5)):
            c.shape(heart(hx, hy, s), (255, 226, 236))
            c.shape(heart(hx, hy, s * 0.75), (255, 150, 186))
    return c


def borders(style):
    """3x3 cells of 4 pixels: dark outer line, light line, mid fill."""
    outer, light, mid = style["border"]
    cell = 4
    c = Canvas(cell * 3, cell * 3, mid)
    n = cell * 3
    for i in range(n):
        for x, y in ((i, 0), (i, n - 1), (0, i), (n - 1, i)):
            c.put(x, y, outer)
    for i in range(1, n - 1):
        for x, y in ((i, 1), (1, i)):
            c.put(x, y, light)
        for x, y in ((i, n - 2), (n - 2, i)):
            c.put(x, y, mix(mid, outer, 0.5))
    return opaque_rows_with_key(c, 0)


def caption_button(style, glyph):
    """Three looks (normal, hover, pressed) side by side."""
    s = CAPTION_BUTTON
    c = Canvas(s * 3, s, (0, 0, 0), 0.0)
    for look in range(3):
        x0 = look * s
        if glyph == "close" and look > 0:
            base = style["close_hover"] if look == 1 else mix(style["close_hover"], (0, 0, 0), 0.3)
        else:
            base = style["cap_button"]
            if look == 1:
                base = mix(base, (255, 255, 255), 0.25)
            if look == 2:
                base = mix(base, (0, 0, 0), 0.3)
        top = mix(base, (255, 255, 255), 0.35)
        c.shape(rounded_rect(x0 + 0.5, 0.5, x0 + s - 0.5, s - 0.5, 4), (0, 0, 0))
        c.shape(rounded_rect(x0 + 1.5, 1.5, x0 + s - 1.5, s - 1.5, 3.2),
                lambda x, y, top=top, base=base: mix(top, base, min(1, y / (s * 0.55))))
        g = style["glyph"]
        cx = x0 + s / 2
        o = 1 if look == 2 else 0
        if glyph == "close":
            c.line(cx - 4 + o, 5 + o, cx + 4 + o, 13 + o, 2.0, g)
            c.line(cx + 4 + o, 5 + o, cx - 4 + o, 13 + o, 2.0, g)
        elif glyph == "minimize":
            c.line(cx - 4 + o, 12.5 + o, cx + 4 + o, 12.5 + o, 2.2, g)
        elif glyph == "maximize":
            for ax, ay, bx, by in ((-4.5, 5, 4.5, 5), (-4.5, 5, -4.5, 13), (4.5, 5, 4.5, 13),
                                   (-4.5, 13, 4.5, 13)):
                c.line(cx + ax + o, ay + o, cx + bx + o, by + o, 1.6 if ay != by or ay > 5 else 2.4,
                       g)
        elif glyph == "restore":
            for ax, ay, bx, by in ((-2, 4.5, 5, 4.5), (5, 4.5, 5, 10), (-4.5, 7.5, 2.5, 7.5),
                                   (-4.5, 7.5, -4.5, 13.5), (2.5, 7.5, 2.5, 13.5),
                                   (-4.5, 13.5, 2.5, 13.5), (-2, 4.5, -2, 7.5)):
                c.line(cx + ax + o, ay + o, cx + bx + o, by + o, 1.4, g)
    offset = (CAPTION_H - s) // 2
    return c, (lambda y: caption_row_colour(style, y + offset))


def buttons(style):
    """Normal, hover, pressed and disabled looks stacked."""
    w, h = BUTTON_W, BUTTON_H
    c = Canvas(w, h * 4, (0, 0, 0), 0.0)
    stops = style["button"]
    looks = [
        stops,
        [(t, mix(col, (255, 255, 255), 0.35)) for t, col in stops],
        [(t, mix(col, (0, 0, 0), 0.18)) for t, col in reversed(stops)],
        [(t, mix(mix(col, (128, 128, 128), 0.7), style["back"], 0.2)) for t, col in stops],
    ]
    for i, look in enumerate(looks):
        y0 = i * h
        edge = style["button_edge"] if i != 1 else mix(style["button_edge"], style["accent"], 0.5)
        c.shape(rounded_rect(0.5, y0 + 0.5, w - 0.5, y0 + h - 0.5, 4.5), edge)
        c.shape(rounded_rect(1.5, y0 + 1.5, w - 1.5, y0 + h - 1.5, 3.5),
                lambda x, y, look=look, y0=y0: gradient_at(look, (y - y0) / (h - 1)))
        if i != 2:
            c.shape(lambda x, y, y0=y0: 3 < x < w - 3 and y0 + 1.6 < y < y0 + 2.6,
                    (255, 255, 255))
    return opaque_rows_with_key(c, 0.45, style["back"])


def panel(style):
    """3x3 cells of 4 pixels: a sunken frame."""
    dark, light, mid = style["panel"]
    n = 12
    c = Canvas(n, n, mid)
    for i in range(n):
        for x, y in ((i, 0), (0, i)):
            c.put(x, y, dark)
        for x, y in ((i, n - 1), (n - 1, i)):
            c.put(x, y, light)
    for i in range(1, n - 1):
        for x, y in ((i, 1), (1, i)):
            c.put(x, y, mix(dark, mid, 0.5))
        for x, y in ((i, n - 2), (n - 2, i)):
            c.put(x, y, mix(light, mid, 0.5))
    for i in range(2, n - 2):
        for x, y in ((i, 3), (3, i), (i, n - 4), (n - 4, i)):
            c.put(x, y, dark, 0.8)
    return opaque_rows_with_key(c, 0)


def simple_bar(style, w, h, looks):
    """Images of the kit controls no window of the program contains."""
    c = Canvas(w, h * looks, (0, 0, 0), 0.0)
    for i in range(looks):
        stops = style["button"] if i % 2 == 0 else style["caption"]
        c.shape(rounded_rect(0.5, i * h + 0.5, w - 0.5, (i + 1) * h - 0.5, 3), style["button_edge"])
        c.shape(rounded_rect(1.5, i * h + 1.5, w - 1.5, (i + 1) * h - 1.5, 2.5),
                lambda x, y, i=i, stops=stops: gradient_at(stops, (y - i * h) / (h - 1)))
    return opaque_rows_with_key(c, 0.45, style["back"])


def colour_text(value, as_hex):
    return "&H%08X&" % value if as_hex else str(value)


def settings_ini(name, style):
    h = style["hex"]
    list_fore, list_down, list_move = style["list"]
    lines = [
        "; Pelmo skin \"%s\": colours are Windows colour values (red + 256*green + 65536*blue)"
        % name,
        "[SkinableForm]",
        "BackColor=%s" % colour_text(win(style["back"]), h),
        "CaptionTop=%d" % style["caption_top"],
        "CaptionColor=%s" % colour_text(win(style["caption_text"]), h),
        "",
        "[SkinableButton]",
        "ForeColor=%s" % colour_text(win(style["button_fore"]), h),
        "",
        "[PullDownMenu]",
        "ForeColor=%s" % colour_text(win(style["menu_fore"]), h),
        "",
        "[ListObject]",
        "ForeColor=%s" % colour_text(win(list_fore), h),
        "MouseDownColor=%s" % colour_text(win(list_down), h),
        "MouseMoveColor=%s" % colour_text(win(list_move), h),
        "",
        "[ChannelBar]",
        "MouseDownColor=%s" % colour_text(win(list_down), h),
        "MouseMoveColor=%s" % colour_text(win(list_move), h),
        "SubMouseDownColor=%s" % colour_text(win(mix_int(list_down, style["back"])), h),
        "SubMouseMoveColor=%s" % colour_text(win(mix_int(list_move, style["back"])), h),
        "",
    ]
    return "\r\n".join(lines)


def mix_int(a, b):
    return tuple(int(round(v)) for v in mix(a, b, 0.5))


def rows_of(canvas):
    return opaque_rows_with_key(canvas, 0)


def make_style(name, style, folder):
    os.makedirs(folder, exist_ok=True)
    write_bmp(os.path.join(folder, "img_Caption_Left.bmp"),
              rows_of(caption_piece(style, 12, "left", 1)))
    write_bmp(os.path.join(folder, "img_Caption_Center.bmp"),
              rows_of(caption_piece(style, 64, "center", 2)))
    write_bmp(os.path.join(folder, "img_Caption_Right.bmp"),
              rows_of(caption_piece(style, 110, "right", 3)))
    write_bmp(os.path.join(folder, "img_Borders.bmp"), borders(style))
    for glyph, file in (("close", "Close"), ("restore", "Restore"), ("maximize", "Maximize"),
                        ("minimize", "Minimize")):
        canvas, bg = caption_button(style, glyph)
        write_gif(os.path.join(folder, "img_Button_%s.gif" % file), canvas, bg)
    write_bmp(os.path.join(folder, "img_Buttons.bmp"), buttons(style))
    write_bmp(os.path.join(folder, "img_Panel.bmp"), panel(style))
    write_bmp(os.path.join(folder, "img_ProgressBar.bmp"), simple_bar(style, 32, 12, 2))
    write_bmp(os.path.join(folder, "img_ListObject.bmp"), simple_bar(style, 48, 20, 3))
    write_bmp(os.path.join(folder, "img_ChannelBar.bmp"), simple_bar(style, 64, 22, 3))
    write_bmp(os.path.join(folder, "img_ToolbarBtns.bmp"), simple_bar(style, 24, 24, 4))
    with open(os.path.join(folder, "Settings.ini"), "w", newline="") as f:
        f.write(settings_ini(name, style))


def program_icon(size):
    """An orange speech bubble with a white P and two typing dots."""
    c = Canvas(size, size, (0, 0, 0), 0.0)
    k = size / 32.0

    def tail(x, y, grow=0.0):
        return (5 * k - grow <= x <= 15 * k + grow and 20 * k <= y <= 30.5 * k + grow and
                (x - 5 * k + grow * 2) >= 1.1 * (y - 20 * k))
    c.shape(lambda x, y: tail(x, y, 1.0 * k), (12, 60, 120))
    c.shape(rounded_rect(1.5 * k, 2.5 * k, 30.5 * k, 24.5 * k, 7 * k), (12, 60, 120))
    fill = (lambda x, y: mix((255, 170, 70), (232, 92, 20), y / (28 * k)))
    c.shape(rounded_rect(2.5 * k, 3.5 * k, 29.5 * k, 23.5 * k, 6 * k), fill)
    c.shape(tail, fill)
    white = (255, 255, 255)
    c.line(10.5 * k, 7 * k, 10.5 * k, 20 * k, 3.4 * k, white)

    def bowl(x, y):
        d = ((x - 13.2 * k) ** 2 + (y - 11 * k) ** 2) ** 0.5
        return x >= 10.5 * k and 2.0 * k <= d <= 5.3 * k

    c.shape(bowl, white)
    for i, x in enumerate((21.5, 25.5)):
        c.shape(lambda px, py, x=x: (px - x * k) ** 2 + (py - 17 * k) ** 2 <= (1.7 * k) ** 2,
                white if i == 0 else (255, 236, 200))
    return c


def installer_picture():
    """The installer's welcome and finish pages (164 x 314): the program's bubble over
    the owner's phone, on Pelmo's blue."""
    w, h = 164, 314
    c = Canvas(w, h)
    c.vgradient(0, 0, w, h, [(0, rgb(36, 96, 176)), (0.55, rgb(16, 58, 120)),
                             (1, rgb(8, 30, 70))])
    rnd = random.Random(7)
    for _ in range(70):
        x, y = rnd.uniform(0, w), rnd.uniform(0, h)
        r = rnd.uniform(0.6, 1.6)
        c.shape(lambda px, py, x=x, y=y, r=r: (px - x) ** 2 + (py - y) ** 2 <= r * r,
                (180, 215, 255), int(x) - 3, int(y) - 3, int(x) + 4, int(y) + 4)
    # The owner's phone, with a forwarded text on its screen.
    c.shape(rounded_rect(46, 150, 118, 282, 10), (10, 20, 40))
    c.shape(rounded_rect(49, 153, 115, 279, 8), (60, 64, 72))
    c.shape(rounded_rect(53, 166, 111, 262, 2),
            lambda x, y: mix((226, 238, 252), (180, 206, 236), (y - 166) / 96))
    c.shape(rounded_rect(58, 176, 104, 196, 4), (255, 255, 255))
    c.shape(rounded_rect(64, 204, 106, 224, 4), (255, 214, 160))
    for i in range(3):
        c.line(62, 182 + 5 * i, 98 - 12 * (i == 2), 182 + 5 * i, 1.4, (90, 110, 140))
    c.line(69, 214, 100, 214, 1.6, (150, 90, 30))
    c.shape(lambda x, y: (x - 82) ** 2 + (y - 271) ** 2 <= 16, (120, 124, 132))
    # The bubble above it, and a line from the bubble to the phone.
    for i in range(4):
        c.shape(lambda x, y, i=i: (x - 82) ** 2 + (y - (128 + 6 * i)) ** 2 <= 2.2,
                (255, 200, 120))
    c.blit(program_icon(96), 34, 26)
    return c.flatten((0, 0, 0))


def main():
    skins = os.path.join(ROOT, "skins", "Skins")
    for name, style in STYLES.items():
        make_style(name, style, os.path.join(skins, name))
    print("skins written to", skins)
    picture = os.path.join(ROOT, "packaging", "windows", "wizard.bmp")
    write_bmp(picture, installer_picture())
    print("installer picture written to", picture)


if __name__ == "__main__":
    main()
