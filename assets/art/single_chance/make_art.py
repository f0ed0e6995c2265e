#!/usr/bin/env python3
"""Draws the artwork of the 0-9 wheel game screen (run from this folder)."""
import math, os

NIGHT, PANEL, GOLD, WHITE, GREEN, RED = "#0B1F3A", "#14325C", "#F2C14E", "#FFFFFF", "#2E9E5B", "#C8413B"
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


def button(name, w, h, label, fill=PANEL, color=WHITE, size=18):
    svg(name, w, h, f'''<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">
<stop offset="0" stop-color="{fill}" stop-opacity="1"/><stop offset="1" stop-color="{NIGHT}"/></linearGradient></defs>
<rect x="1.5" y="1.5" width="{w-3}" height="{h-3}" rx="10" fill="url(#g)" stroke="{GOLD}" stroke-width="2"/>
{text(w/2, h/2, label, size, color)}''')


# ---- backdrop
svg("background", 1280, 720, f'''<defs>
<radialGradient id="bg" cx="0.3" cy="0.5" r="0.9"><stop offset="0" stop-color="#1B4272"/><stop offset="1" stop-color="{NIGHT}"/></radialGradient>
<linearGradient id="hd" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{PANEL}"/><stop offset="1" stop-color="#0E2747"/></linearGradient></defs>
<rect width="1280" height="720" fill="url(#bg)"/>
<rect width="1280" height="66" fill="url(#hd)"/><rect y="64" width="1280" height="2" fill="{GOLD}"/>
<rect x="630" y="540" width="632" height="96" rx="12" fill="{PANEL}" opacity="0.55"/>
<rect x="12" y="616" width="614" height="100" rx="10" fill="{PANEL}" opacity="0.55"/>''')

# ---- clock pieces
svg("blink", 18, 18, f'<circle cx="9" cy="9" r="7" fill="{PANEL}" stroke="{GOLD}" stroke-width="1.5"/>')
svg("blink_2", 18, 18, f'<circle cx="9" cy="9" r="8" fill="{RED}"/><circle cx="9" cy="9" r="4" fill="#FFD0C8"/>')
svg("timer_track", 200, 16, f'<rect x="0.5" y="0.5" width="199" height="15" rx="7.5" fill="{NIGHT}" stroke="{GOLD}" stroke-opacity="0.6"/>')
svg("timer_fill", 200, 16, f'''<defs><linearGradient id="f" x1="0" y1="0" x2="1" y2="0">
<stop offset="0" stop-color="{GREEN}"/><stop offset="1" stop-color="#7ED957"/></linearGradient></defs>
<rect x="1" y="2" width="198" height="12" rx="6" fill="url(#f)"/>''')
svg("timer_marker", 10, 24, f'<rect x="2" y="0" width="6" height="24" rx="3" fill="{GOLD}" stroke="{WHITE}" stroke-width="1"/>')
button("btn_close", 36, 36, "", fill=RED, size=18)

# ---- the wheel: digit d under the pointer (top) at rest angle 39 - 36 d,
# so it is drawn at 36 d - 39 degrees clockwise from the top.
C, R = 230, 226
parts = [f'<circle cx="{C}" cy="{C}" r="{R}" fill="{GOLD}"/>', f'<circle cx="{C}" cy="{C}" r="{R-8}" fill="{NIGHT}"/>']
for d in range(10):
    a = 36 * d - 39
    x1, y1 = pt(C, C, R - 12, a - 18)
    x2, y2 = pt(C, C, R - 12, a + 18)
    parts.append(f'<path d="M{C},{C} L{x1:.2f},{y1:.2f} A{R-12},{R-12} 0 0 1 {x2:.2f},{y2:.2f} Z" '
                 f'fill="{DIGIT_COLORS[d]}" stroke="{GOLD}" stroke-width="2"/>')
    tx, ty = pt(C, C, 172, a)
    parts.append(text(tx, ty, str(d), 54, WHITE, extra=f'transform="rotate({a:.1f} {tx:.1f} {ty:.1f})"'))
    bx, by = pt(C, C, R - 4, a + 18)
    parts.append(f'<circle cx="{bx:.2f}" cy="{by:.2f}" r="4" fill="{WHITE}" stroke="{GOLD}"/>')
parts.append(f'<circle cx="{C}" cy="{C}" r="96" fill="{PANEL}" stroke="{GOLD}" stroke-width="4"/>')
svg("wheel", 460, 460, "\n".join(parts))
svg("pointer", 44, 58, f'''<path d="M4,4 L40,4 L22,54 Z" fill="{GOLD}" stroke="{WHITE}" stroke-width="2.5" stroke-linejoin="round"/>
<circle cx="22" cy="16" r="5" fill="{RED}"/>''')
for k in range(1, 7):
    lights = []
    for i in range(24):
        x, y = pt(250, 250, 243, i * 15)
        on = (i + k) % 3 == 0
        lights.append(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{5 if on else 3.5}" fill="{GOLD if on else "#8A6D2A"}"/>')
    svg(f"ornament_{k}", 500, 500, f'<circle cx="250" cy="250" r="243" fill="none" stroke="{PANEL}" stroke-width="10"/>' + "".join(lights))
    op = [0.25, 0.45, 0.7, 0.9, 0.7, 0.45][k - 1]
    svg(f"glow_{k}", 520, 520, f'''<defs><radialGradient id="g" cx="0.5" cy="0.5" r="0.5"><stop offset="0.82" stop-color="{GOLD}" stop-opacity="0"/>
<stop offset="0.9" stop-color="{GOLD}" stop-opacity="{op}"/><stop offset="1" stop-color="{GOLD}" stop-opacity="0"/></radialGradient></defs>
<circle cx="260" cy="260" r="260" fill="url(#g)"/>''')

# ---- the wheel's centre and its bonus badge
svg("mid", 150, 150, f'<circle cx="75" cy="75" r="70" fill="{NIGHT}" stroke="{GOLD}" stroke-width="4"/>')
for k in range(2, 9):
    s = 0.55 + 0.45 * (k - 2) / 6
    svg(f"mid_{k}", 150, 150, f'''<circle cx="75" cy="75" r="70" fill="{NIGHT}" stroke="{GOLD}" stroke-width="4"/>
<circle cx="75" cy="75" r="{62*s:.1f}" fill="{GREEN}" opacity="{0.4+0.6*s:.2f}"/>''')
svg("bonus", 80, 30, "")
for k in range(2, 11):
    svg(f"bonus_{k}", 80, 30, f'<rect x="1" y="1" width="78" height="28" rx="14" fill="{RED}" stroke="{GOLD}" stroke-width="2"/>'
        + text(40, 15, f"x{k}", 18, WHITE))

# ---- win banner, popups and coin showers
svg("win_banner", 300, 50, f'<rect x="1" y="1" width="298" height="48" rx="24" fill="{PANEL}" stroke="{GOLD}" stroke-width="2"/>'
    + text(66, 25, "YOU WIN", 20, GOLD))


def popup(scale, opacity):
    return f'''<g transform="translate(210 150) scale({scale:.2f}) translate(-210 -150)" opacity="{opacity:.2f}">
<rect x="6" y="6" width="408" height="288" rx="26" fill="{NIGHT}" stroke="{GOLD}" stroke-width="5"/>
<rect x="20" y="20" width="380" height="44" rx="14" fill="{GOLD}"/>
{text(210, 42, "CONGRATULATIONS", 26, NIGHT)}
{text(115, 140, "WIN", 16, "#A9BCD6")}{text(305, 140, "TOTAL", 16, "#A9BCD6")}
<rect x="30" y="168" width="170" height="54" rx="10" fill="{PANEL}"/><rect x="220" y="168" width="170" height="54" rx="10" fill="{PANEL}"/>
</g>'''


svg("youwin", 420, 300, popup(1, 1))
for k in range(2, 16):
    if k <= 10:
        s, o = 0.3 + 0.7 * min(1, (k - 2) / 6), min(1, 0.3 + (k - 2) / 5)
    else:
        s, o = 1 - 0.18 * (k - 10), 1 - 0.2 * (k - 10)
    svg(f"youwin_{k}", 420, 300, popup(s, max(o, 0)))
for k in range(1, 9):
    coins = []
    for i in range(9):
        x = 15 + (i * 37) % 90
        y = ((i * 61 + k * 52) % 420)
        coins.append(f'<ellipse cx="{x}" cy="{y}" rx="12" ry="{5 + (i + k) % 3 * 3}" fill="{GOLD}" stroke="#B8860B" stroke-width="2"/>')
    svg(f"coins_{k}", 110, 420, "".join(coins))

# ---- history cells: one colour per digit
for d in range(10):
    svg(f"hst_{d+1}", 56, 50, f'<rect x="1" y="1" width="54" height="48" rx="9" fill="{DIGIT_COLORS[d]}" stroke="{GOLD}" stroke-width="1.5"/>')
svg("hst", 56, 50, f'<rect x="1" y="1" width="54" height="48" rx="9" fill="{PANEL}" stroke="{GOLD}" stroke-opacity="0.5"/>')

# ---- board
svg("board_panel", 632, 258, f'<rect x="1" y="1" width="630" height="256" rx="16" fill="{PANEL}" opacity="0.85" stroke="{GOLD}" stroke-width="2"/>')
svg("position", 112, 112, f'<rect x="2" y="2" width="108" height="108" rx="14" fill="{NIGHT}" stroke="{GOLD}" stroke-width="2"/>')
svg("position_5", 112, 112, f'<rect x="2" y="2" width="108" height="108" rx="14" fill="#3A2A5C" stroke="{RED}" stroke-width="3"/>')
svg("position_6", 112, 112, f'''<rect x="2" y="2" width="108" height="108" rx="14" fill="#1F4A7A" stroke="{GOLD}" stroke-width="4"/>
<rect x="8" y="8" width="96" height="96" rx="10" fill="none" stroke="{GOLD}" stroke-opacity="0.5" stroke-width="2"/>''')
CHIP = {1: "#9AA5B1", 2: "#2E9E5B", 5: "#C8413B", 10: "#2E6FD1", 20: "#8E44AD", 50: "#E67E22", 100: "#111111", 500: "#B03A78"}


def chip(v, r, selected):
    c, cx = CHIP[v], r + 2
    dashes = "".join(
        f'<rect x="{cx-4}" y="{cx-r+1}" width="8" height="10" fill="{WHITE}" transform="rotate({i*45} {cx} {cx})"/>' for i in range(8))
    ring = f'<circle cx="{cx}" cy="{cx}" r="{r+1}" fill="none" stroke="{GOLD}" stroke-width="4"/>' if selected else ""
    return (f'<circle cx="{cx}" cy="{cx}" r="{r}" fill="{c}"/>{dashes}<circle cx="{cx}" cy="{cx}" r="{r*0.62:.1f}" fill="{c}" stroke="{WHITE}" stroke-width="2"/>'
            + text(cx, cx, str(v), 20 if v < 100 else 17) + ring)


for v in CHIP:
    svg(f"chip_{v}", 66, 66, chip(v, 30, False))
    svg(f"chip_{v}_2", 66, 66, f'<g transform="translate(0 -2)">{chip(v, 30, True)}</g>')
for v in (500, 100, 50, 10, 5, 2):
    c = CHIP[v]
    svg(f"stack_{v}", 200, 120, f'''<ellipse cx="100" cy="70" rx="96" ry="46" fill="#000" opacity="0.35"/>
<ellipse cx="100" cy="60" rx="96" ry="46" fill="{c}" stroke="{WHITE}" stroke-width="6" stroke-dasharray="22 18"/>
<ellipse cx="100" cy="60" rx="60" ry="28" fill="none" stroke="{WHITE}" stroke-width="4"/>''')

# ---- buttons
button("btn_odd", 96, 48, "ODD")
button("btn_even", 96, 48, "EVEN")
for n in (2, 4, 6, 8):
    button(f"btn_rand{n}", 70, 48, f"R{n}", size=17)
button("btn_double", 94, 48, "x2", fill="#6C3483", size=22)
button("btn_clear", 140, 54, "CLEAR", fill=RED, size=20)
button("btn_prev", 140, 54, "PREV", size=20)
button("btn_buy", 316, 54, "BUY TICKET", fill=GREEN, size=24)
button("btn_claim", 90, 50, "CLAIM", fill="#B7791F", size=17)
button("btn_info", 90, 50, "INFO", size=17)
button("btn_exit", 72, 50, "EXIT", fill=RED, size=17)
button("print", 76, 50, "PRINT", fill="#34495E", color="#A9BCD6", size=15)
button("print_2", 76, 50, "PRINT ✓", fill=GREEN, size=15)
button("autoclaim", 76, 50, "AUTO", fill="#34495E", color="#A9BCD6", size=15)
button("autoclaim_2", 76, 50, "AUTO ✓", fill=GREEN, size=15)
