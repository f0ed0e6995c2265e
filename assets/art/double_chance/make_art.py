#!/usr/bin/env python3
"""Draws the artwork of the Double Chance screen (run from this folder)."""
import math, os

NIGHT, PANEL, GOLD, WHITE, GREEN, RED = "#0B1F3A", "#14325C", "#F2C14E", "#FFFFFF", "#2E9E5B", "#C8413B"
SOFT, DIM = "#A9BCD6", "#34495E"
DIGIT_COLORS = ["#C8413B", "#2E6FD1", "#2E9E5B", "#8E44AD", "#E67E22",
                "#16A085", "#D35400", "#2C3E91", "#B03A78", "#7F8C1E"]
HERE = os.path.dirname(os.path.abspath(__file__))


def svg(name, w, h, body):
    with open(os.path.join(HERE, name + ".svg"), "w") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n')
        f.write(body)
        f.write("\n</svg>\n")


def pt(cx, cy, r, a):
    a = math.radians(a)
    return cx + r * math.sin(a), cy - r * math.cos(a)


def text(x, y, s, size, color=WHITE, weight="bold", anchor="middle", extra=""):
    return (f'<text x="{x:.1f}" y="{y + size * 0.35:.1f}" font-family="Arial" font-size="{size}" font-weight="{weight}" '
            f'fill="{color}" text-anchor="{anchor}" {extra}>{s}</text>')


def panel(w, h, fill=PANEL, edge=GOLD, rx=10, width=2, opacity=1):
    return (f'<rect x="{width/2+0.5}" y="{width/2+0.5}" width="{w-width-1}" height="{h-width-1}" rx="{rx}" '
            f'fill="{fill}" fill-opacity="{opacity}" stroke="{edge}" stroke-width="{width}"/>')


def button(name, w, h, label, fill=PANEL, color=WHITE, size=18):
    svg(name, w, h, f'''<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">
<stop offset="0" stop-color="{fill}"/><stop offset="1" stop-color="{NIGHT}"/></linearGradient></defs>
<rect x="1.5" y="1.5" width="{w-3}" height="{h-3}" rx="10" fill="url(#g)" stroke="{GOLD}" stroke-width="2"/>
{text(w/2, h/2, label, size, color)}''')


def toggle(name, w, h, label, on_fill, size=18):
    """Pose 1 off (dim), pose 2 on."""
    button(name, w, h, label, fill=DIM, color=SOFT, size=size)
    button(name + "_2", w, h, label, fill=on_fill, size=size)


# ---- backdrop: header band, wheel stage, right column, bottom row
svg("background", 1280, 720, f'''<defs>
<radialGradient id="bg" cx="0.27" cy="0.52" r="0.8"><stop offset="0" stop-color="#1B4272"/><stop offset="1" stop-color="{NIGHT}"/></radialGradient>
<linearGradient id="hd" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{PANEL}"/><stop offset="1" stop-color="#0E2747"/></linearGradient></defs>
<rect width="1280" height="720" fill="url(#bg)"/>
<rect width="1280" height="66" fill="url(#hd)"/><rect y="64" width="1280" height="2" fill="{GOLD}"/>
<rect x="1128" y="70" width="150" height="172" rx="10" fill="{PANEL}" opacity="0.6"/>
<rect x="174" y="666" width="1104" height="52" rx="10" fill="{PANEL}" opacity="0.55"/>''')

# ---- clock pieces: the blink, and the line the clock's colour tints (white, full width 254.2)
svg("blink", 18, 18, f'<circle cx="9" cy="9" r="7" fill="{PANEL}" stroke="{GOLD}" stroke-width="1.5"/>')
svg("blink_2", 18, 18, f'<circle cx="9" cy="9" r="8" fill="{RED}"/><circle cx="9" cy="9" r="4" fill="#FFD0C8"/>')
svg("timer_line", 254, 10, f'<rect x="0" y="0" width="254" height="10" rx="5" fill="{WHITE}"/>')
svg("timer_track", 258, 14, f'<rect x="0.5" y="0.5" width="257" height="13" rx="6.5" fill="{NIGHT}" stroke="{GOLD}" stroke-opacity="0.6"/>')
button("btn_close", 36, 36, "", fill=RED)

# ---- the two wheels, outer (tens) and inner (units). A wheel turned by its
# rest angle of digit d (36, 108, 180, 252, 324, 72, 0, 288, 216, 144 for
# 0..9, modulo 360) shows d under the pointer at the top, so d is drawn at
# minus that angle, clockwise from the top.
REST = [36, 108, 180, 252, 324, 72, 0, 288, 216, 144]


def ring(size, outer, inner, digit_r, digit_size):
    c = size / 2
    parts = [f'<circle cx="{c}" cy="{c}" r="{outer}" fill="{GOLD}"/>',
             f'<circle cx="{c}" cy="{c}" r="{outer-5}" fill="{NIGHT}"/>']
    for d in range(10):
        a = (360 - REST[d]) % 360
        x1, y1 = pt(c, c, outer - 7, a - 18)
        x2, y2 = pt(c, c, outer - 7, a + 18)
        x3, y3 = pt(c, c, inner, a + 18)
        x4, y4 = pt(c, c, inner, a - 18)
        parts.append(f'<path d="M{x4:.2f},{y4:.2f} L{x1:.2f},{y1:.2f} A{outer-7},{outer-7} 0 0 1 {x2:.2f},{y2:.2f} '
                     f'L{x3:.2f},{y3:.2f} A{inner},{inner} 0 0 0 {x4:.2f},{y4:.2f} Z" '
                     f'fill="{DIGIT_COLORS[d]}" stroke="{GOLD}" stroke-width="1.5"/>')
        tx, ty = pt(c, c, digit_r, a)
        parts.append(text(tx, ty, str(d), digit_size, WHITE, extra=f'transform="rotate({a:.1f} {tx:.1f} {ty:.1f})"'))
    parts.append(f'<circle cx="{c}" cy="{c}" r="{inner}" fill="none" stroke="{GOLD}" stroke-width="2"/>')
    return "\n".join(parts)


svg("wheel_outer", 300, 300, ring(300, 150, 103, 127, 30))
svg("wheel_inner", 206, 206, ring(206, 103, 56, 80, 26))

# ---- the result pointer: a gold arrow with the tens and units boxes
svg("arrow", 120, 62, f'''<path d="M14,4 L106,4 Q116,4 116,14 L116,34 Q116,42 108,42 L70,42 L60,58 L50,42 L12,42 Q4,42 4,34 L4,14 Q4,4 14,4 Z"
 fill="{GOLD}" stroke="{WHITE}" stroke-width="2"/>
<rect x="14" y="9" width="40" height="28" rx="6" fill="{NIGHT}"/><rect x="66" y="9" width="40" height="28" rx="6" fill="{NIGHT}"/>''')

# ---- the centre: pose 1 plain, poses 2..8 a pulse that the stop plays
svg("center", 112, 112, f'<circle cx="56" cy="56" r="53" fill="{PANEL}" stroke="{GOLD}" stroke-width="4"/>')
for k in range(2, 9):
    s = 0.5 + 0.5 * (k - 2) / 6
    svg(f"center_{k}", 112, 112, f'''<circle cx="56" cy="56" r="53" fill="{PANEL}" stroke="{GOLD}" stroke-width="4"/>
<circle cx="56" cy="56" r="{48*s:.1f}" fill="{GREEN}" opacity="{0.35+0.5*s:.2f}"/>''')
svg("box", 84, 50, f'<rect x="1" y="1" width="82" height="48" rx="10" fill="{NIGHT}" stroke="{GOLD}" stroke-width="1.5"/>')
svg("bonus", 60, 24, "")
for k in range(2, 11):
    svg(f"bonus_{k}", 60, 24, f'<rect x="1" y="1" width="58" height="22" rx="11" fill="{RED}" stroke="{GOLD}" stroke-width="1.5"/>'
        + text(30, 12, f"x{k}", 15, WHITE))

# ---- win popup and coin showers
svg("win_popup", 300, 64, f'''{panel(300, 64, NIGHT, GOLD, 18, 3)}
<rect x="10" y="10" width="120" height="44" rx="12" fill="{GOLD}"/>{text(70, 32, "YOU WIN", 20, NIGHT)}''')
for k in range(1, 9):
    coins = []
    for i in range(8):
        x = 14 + (i * 29) % 60
        y = (i * 61 + k * 52) % 420
        coins.append(f'<ellipse cx="{x}" cy="{y}" rx="11" ry="{4 + (i + k) % 3 * 3}" fill="{GOLD}" stroke="#B8860B" stroke-width="2"/>')
    svg(f"coins_{k}", 80, 420, "".join(coins))

# ---- the history strip's panel
svg("history_panel", 148, 172, "")

# ---- the sliding windows and their bars
svg("single_window", 363, 560, f'''{panel(363, 560, PANEL, GOLD, 14, 3, 0.96)}
<rect x="14" y="8" width="160" height="28" rx="8" fill="{NIGHT}"/>{text(94, 22, "ANDAR", 17, GOLD)}
<rect x="189" y="8" width="160" height="28" rx="8" fill="{NIGHT}"/>{text(269, 22, "BAHAR", 17, GOLD)}''')
svg("double_window", 626, 560, f'''{panel(626, 560, PANEL, GOLD, 14, 3, 0.96)}
{text(31, 27, "00-99", 12, SOFT)}''')


def bar(name, title, open_):
    fill = GREEN if open_ else PANEL
    arrow = "M150,52 L162,65 L150,78" if not open_ else "M162,52 L150,65 L162,78"
    svg(name, 170, 130, f'''{panel(170, 130, fill, GOLD, 12, 2, 0.95)}
{text(72, 18, title, 15, GOLD)}{text(34, 54, "BET", 11, SOFT)}{text(34, 96, "WIN", 11, SOFT)}
<path d="{arrow}" fill="none" stroke="{GOLD}" stroke-width="4" stroke-linecap="round" stroke-linejoin="round"/>''')


bar("single_bar", "ANDAR-BAHAR", False)
bar("single_bar_2", "ANDAR-BAHAR", True)
bar("double_bar", "DOUBLE", False)
bar("double_bar_2", "DOUBLE", True)

# ---- row and column buttons of the number board (pose 1 plain, 2 marked)
for name, w, h, glyph in (("row_btn", 50, 42, "M16,21 L34,21 M28,15 L34,21 L28,27"),
                          ("col_btn", 50, 34, "M25,8 L25,26 M19,20 L25,26 L31,20")):
    for pose, fill in ((1, NIGHT), (2, "#1E4A86")):
        suffix = "" if pose == 1 else "_2"
        svg(name + suffix, w, h, f'''{panel(w, h, fill, GOLD, 8, 1.5 if pose == 1 else 3)}
<path d="{glyph}" fill="none" stroke="{GOLD}" stroke-width="3" stroke-linecap="round" stroke-linejoin="round"/>''')

for n in (5, 10, 15, 20, 25, 50, 75):
    button(f"rand_{n}", 74, 38, f"R{n}", size=16)

# ---- chips: 1 .. 1000, pose 1 plain, pose 2 selected
CHIP = {1: "#9AA5B1", 2: "#2E9E5B", 5: "#C8413B", 10: "#2E6FD1", 20: "#8E44AD", 50: "#E67E22",
        100: "#111111", 500: "#B03A78", 1000: "#B7791F"}


def chip(v, r, selected):
    c, cx = CHIP[v], r + 2
    dashes = "".join(
        f'<rect x="{cx-3}" y="{cx-r+1}" width="6" height="8" fill="{WHITE}" transform="rotate({i*45} {cx} {cx})"/>' for i in range(8))
    ring_ = f'<circle cx="{cx}" cy="{cx}" r="{r+1}" fill="none" stroke="{GOLD}" stroke-width="3.5"/>' if selected else ""
    size = 15 if v < 100 else 12 if v < 1000 else 10
    return (f'<circle cx="{cx}" cy="{cx}" r="{r}" fill="{c}"/>{dashes}'
            f'<circle cx="{cx}" cy="{cx}" r="{r*0.62:.1f}" fill="{c}" stroke="{WHITE}" stroke-width="1.5"/>'
            + text(cx, cx, str(v), size) + ring_)


for v in CHIP:
    svg(f"chip_{v}", 46, 46, chip(v, 21, False))
    svg(f"chip_{v}_2", 46, 46, f'<g transform="translate(0 -1)">{chip(v, 21, True)}</g>')

# ---- action buttons: pose 1 off, pose 2 on
toggle("btn_buy", 142, 56, "BUY", GREEN, 24)
toggle("btn_prev", 142, 50, "REPEAT", "#2E6FD1", 19)
toggle("btn_double", 142, 50, "x2", "#6C3483", 24)
button("btn_triple", 142, 50, "x3", fill="#6C3483", size=24)
toggle("btn_clear", 142, 50, "CLEAR", RED, 19)
toggle("btn_remove", 142, 50, "REMOVE", "#B7791F", 19)
toggle("btn_info", 76, 46, "INFO", PANEL, 16)
button("btn_claim", 84, 46, "CLAIM", fill="#B7791F", size=16)
button("btn_exit", 36, 36, "", fill=RED)
toggle("print", 76, 46, "PRINT", GREEN, 15)
toggle("autoclaim", 76, 46, "AUTO", GREEN, 15)
