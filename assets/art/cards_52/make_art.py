#!/usr/bin/env python3
"""Draws the artwork of the 52-card screen (run from this folder).

Card codes are suit x 13 + rank: suits hearts, spades, diamonds, clubs; ranks
A, 2 .. 10, J, Q, K. A clip's pose k shows the card of code k - 1.
"""
import math, os

NIGHT, PANEL, GOLD, WHITE, GREEN, RED = "#0B1F3A", "#14325C", "#F2C14E", "#FFFFFF", "#2E9E5B", "#C8413B"
SOFT, DIM, INK = "#A9BCD6", "#34495E", "#1B1B2F"
HERE = os.path.dirname(os.path.abspath(__file__))

RANKS = ["A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"]
SUITS = ["hearts", "spades", "diamonds", "clubs"]
SUIT_LETTER = ["H", "S", "D", "C"]
SUIT_COLOR = [RED, INK, RED, INK]
# Rest angles of the two wheels: the rank wheel by rank, the suit wheel by suit.
RANK_REST = [29, 86, 252, 170, 0, 278, 142, 225, 58, 332, 197, 304, 114]
SUIT_REST = [0, 30, 58, 86]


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


# ---- the four suit symbols, each drawn in a 100 x 100 box
SUIT_SHAPE = [
    # hearts
    '<path d="M50,92 C22,68 2,50 2,29 C2,13 14,2 28,2 C39,2 46,9 50,17 C54,9 61,2 72,2 C86,2 98,13 98,29 '
    'C98,50 78,68 50,92 Z"/>',
    # spades
    '<path d="M50,2 C78,26 98,44 98,62 C98,77 87,87 73,87 C64,87 57,82 53,75 C55,86 61,94 70,98 L30,98 '
    'C39,94 45,86 47,75 C43,82 36,87 27,87 C13,87 2,77 2,62 C2,44 22,26 50,2 Z"/>',
    # diamonds
    '<path d="M50,2 L86,50 L50,98 L14,50 Z"/>',
    # clubs
    '<circle cx="50" cy="27" r="23"/><circle cx="25" cy="58" r="23"/><circle cx="75" cy="58" r="23"/>'
    '<path d="M45,56 C45,78 39,90 30,98 L70,98 C61,90 55,78 55,56 Z"/>',
]


def suit(s, x, y, size, color=None):
    """The symbol of suit s centred on (x, y), size wide."""
    k = size / 100
    c = color or SUIT_COLOR[s]
    return f'<g transform="translate({x - size/2:.2f} {y - size/2:.2f}) scale({k:.4f})" fill="{c}">{SUIT_SHAPE[s]}</g>'


# ---- backdrop: header band, wheel stage, board panel, history band
svg("background", 1280, 720, f'''<defs>
<radialGradient id="bg" cx="0.2" cy="0.47" r="0.85"><stop offset="0" stop-color="#1B4272"/><stop offset="1" stop-color="{NIGHT}"/></radialGradient>
<linearGradient id="hd" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{PANEL}"/><stop offset="1" stop-color="#0E2747"/></linearGradient></defs>
<rect width="1280" height="720" fill="url(#bg)"/>
<rect width="1280" height="66" fill="url(#hd)"/><rect y="64" width="1280" height="2" fill="{GOLD}"/>
<rect x="496" y="72" width="776" height="330" rx="14" fill="{PANEL}" opacity="0.7" stroke="{GOLD}" stroke-opacity="0.5"/>
<rect x="496" y="408" width="776" height="198" rx="14" fill="{PANEL}" opacity="0.45"/>
<rect x="8" y="612" width="1264" height="104" rx="12" fill="{PANEL}" opacity="0.55"/>''')
button("btn_close", 36, 36, "", fill=RED)

# ---- cards: one pose per code (the centre card and the history cells)
CW, CH = 100, 136


def card_face(code):
    s, r = divmod(code, 13)
    c = SUIT_COLOR[s]
    rank = RANKS[r]
    big = 30 if rank == "10" else 34
    return (f'<rect x="2" y="2" width="{CW-4}" height="{CH-4}" rx="10" fill="{WHITE}" stroke="{GOLD}" stroke-width="3"/>'
            + text(20, 22, rank, 22 if rank == "10" else 24, c)
            + suit(s, 20, 44, 18)
            + suit(s, CW / 2, CH / 2 + 6, 52)
            + text(CW - 20, CH - 22, rank, 22 if rank == "10" else 24, c,
                   extra=f'transform="rotate(180 {CW-20} {CH-22})"'))


svg("card", CW, CH, "\n".join(f'<g id="pose{code + 1}">{card_face(code)}</g>' for code in range(52)))

# ---- the bonus badge on the centre card: pose 1 none, pose n "xn"
svg("bonus", 60, 24, "")
for k in range(2, 11):
    svg(f"bonus_{k}", 60, 24, f'<rect x="1" y="1" width="58" height="22" rx="11" fill="{RED}" stroke="{GOLD}" stroke-width="1.5"/>'
        + text(30, 12, f"x{k}", 15, WHITE))

# ---- the wheels. A wheel turned by the rest angle a of a card shows that
# card's rank (or suit) under the pointer at the top, so it is drawn at
# minus a, clockwise from the top.
RANK_FILL = ["#2E6FD1", "#8E44AD", "#16A085", "#D35400", "#2C3E91", "#B03A78", "#7F8C1E",
             "#C8413B", "#2E9E5B", "#E67E22", "#6C3483", "#1F618D", "#B7791F"]


def sector(c, r_out, r_in, a, half, fill):
    x1, y1 = pt(c, c, r_out, a - half)
    x2, y2 = pt(c, c, r_out, a + half)
    x3, y3 = pt(c, c, r_in, a + half)
    x4, y4 = pt(c, c, r_in, a - half)
    return (f'<path d="M{x4:.2f},{y4:.2f} L{x1:.2f},{y1:.2f} A{r_out},{r_out} 0 0 1 {x2:.2f},{y2:.2f} '
            f'L{x3:.2f},{y3:.2f} A{r_in},{r_in} 0 0 0 {x4:.2f},{y4:.2f} Z" fill="{fill}" stroke="{GOLD}" stroke-width="1.5"/>')


def rank_wheel(size):
    c = size / 2
    outer, inner = c - 2, c - 72
    parts = [f'<circle cx="{c}" cy="{c}" r="{outer}" fill="{GOLD}"/>', f'<circle cx="{c}" cy="{c}" r="{outer-6}" fill="{NIGHT}"/>']
    for r in range(13):
        a = (360 - RANK_REST[r]) % 360
        parts.append(sector(c, outer - 8, inner, a, 360 / 26, RANK_FILL[r]))
        tx, ty = pt(c, c, (outer - 8 + inner) / 2, a)
        parts.append(text(tx, ty, RANKS[r], 30 if RANKS[r] != "10" else 26, WHITE,
                          extra=f'transform="rotate({a:.1f} {tx:.1f} {ty:.1f})"'))
        bx, by = pt(c, c, outer - 3, a + 360 / 26)
        parts.append(f'<circle cx="{bx:.2f}" cy="{by:.2f}" r="3.5" fill="{WHITE}" stroke="{GOLD}"/>')
    parts.append(f'<circle cx="{c}" cy="{c}" r="{inner}" fill="none" stroke="{GOLD}" stroke-width="2"/>')
    return "\n".join(parts)


def suit_wheel(size):
    # Three turns of the four suits, each suit at its rest angle (0, 30, 58,
    # 86) plus 0, 120 and 240 degrees.
    c = size / 2
    outer, inner = c - 2, c - 58
    parts = [f'<circle cx="{c}" cy="{c}" r="{outer}" fill="{GOLD}"/>', f'<circle cx="{c}" cy="{c}" r="{outer-5}" fill="{WHITE}"/>']
    marks = sorted(((SUIT_REST[s] + 120 * k) % 360, s) for s in range(4) for k in range(3))
    for i, (rest, s) in enumerate(marks):
        a = (360 - rest) % 360
        parts.append(sector(c, outer - 6, inner, a, 14, "#F4F1E8" if i % 2 else WHITE))
        tx, ty = pt(c, c, (outer - 6 + inner) / 2, a)
        parts.append(f'<g transform="rotate({a:.1f} {tx:.1f} {ty:.1f})">{suit(s, tx, ty, 30)}</g>')
    parts.append(f'<circle cx="{c}" cy="{c}" r="{inner}" fill="{PANEL}" stroke="{GOLD}" stroke-width="3"/>')
    return "\n".join(parts)


svg("wheel_rank", 430, 430, rank_wheel(430))
svg("wheel_suit", 286, 286, suit_wheel(286))
svg("pointer", 40, 52, f'''<path d="M4,4 L36,4 L20,48 Z" fill="{GOLD}" stroke="{WHITE}" stroke-width="2.5" stroke-linejoin="round"/>
<circle cx="20" cy="15" r="4.5" fill="{RED}"/>''')

# ---- the result light round the wheels
lights = []
for i in range(36):
    x, y = pt(230, 230, 223, i * 10)
    on = i % 2 == 0
    lights.append(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{6 if on else 4}" fill="{GOLD if on else "#FFE8A3"}"/>')
svg("light", 460, 460, f'''<defs><radialGradient id="g" cx="0.5" cy="0.5" r="0.5"><stop offset="0.86" stop-color="{GOLD}" stop-opacity="0"/>
<stop offset="0.94" stop-color="{GOLD}" stop-opacity="0.6"/><stop offset="1" stop-color="{GOLD}" stop-opacity="0"/></radialGradient></defs>
<circle cx="230" cy="230" r="230" fill="url(#g)"/>''' + "".join(lights))

# ---- the win popup and the coin showers (pose 1 still, played from pose 2)
svg("win_popup", 320, 150, f'''{panel(320, 150, NIGHT, GOLD, 22, 4)}
<rect x="18" y="16" width="284" height="40" rx="12" fill="{GOLD}"/>{text(160, 36, "YOU WIN", 24, NIGHT)}
<rect x="60" y="72" width="200" height="56" rx="12" fill="{PANEL}"/>''')
for k in range(1, 9):
    coins = []
    for i in range(8):
        x = 14 + (i * 29) % 70
        y = (i * 61 + k * 52) % 420
        coins.append(f'<ellipse cx="{x}" cy="{y}" rx="11" ry="{4 + (i + k) % 3 * 3}" fill="{GOLD}" stroke="#B8860B" stroke-width="2"/>')
    svg(f"coins_{k}", 100, 420, "".join(coins))

# ---- the board: a spot per card (pose 1 empty, pose 2 staked), suit rows
# and rank columns
SW, SH = 50, 68


def spot(code, staked):
    s, r = divmod(code, 13)
    fill = WHITE if staked else "#E8ECF2"
    edge, width = (GOLD, 3.5) if staked else ("#7F8FA6", 1.5)
    rank = RANKS[r]
    return (f'<rect x="2" y="2" width="{SW-4}" height="{SH-4}" rx="7" fill="{fill}" stroke="{edge}" stroke-width="{width}"/>'
            + text(SW / 2, 16, rank, 17 if rank == "10" else 19, SUIT_COLOR[s])
            + suit(s, SW / 2, 38, 22))


for code in range(52):
    label = RANKS[code % 13] + SUIT_LETTER[code // 13]
    svg(f"spot_{label}", SW, SH, f'<g id="pose1">{spot(code, False)}</g>\n<g id="pose2">{spot(code, True)}</g>')
for s in range(4):
    svg(f"row_{SUITS[s]}", 56, 68, panel(56, 68, NIGHT, GOLD, 9, 2) + suit(s, 28, 34, 34, WHITE if s % 2 else "#FF6B5E"))
for r in range(13):
    svg(f"clm_{RANKS[r]}", 50, 30, panel(50, 30, NIGHT, GOLD, 7, 1.5) + text(25, 15, RANKS[r], 17, GOLD))

# ---- chips: pose 1 plain, pose 2 selected
CHIP = {1: "#9AA5B1", 2: "#2E9E5B", 5: "#C8413B", 10: "#2E6FD1", 50: "#E67E22", 100: "#111111", 500: "#B03A78"}


def chip(v, r, selected):
    c, cx = CHIP[v], r + 2
    dashes = "".join(
        f'<rect x="{cx-3.5}" y="{cx-r+1}" width="7" height="9" fill="{WHITE}" transform="rotate({i*45} {cx} {cx})"/>' for i in range(8))
    ring = f'<circle cx="{cx}" cy="{cx}" r="{r+1}" fill="none" stroke="{GOLD}" stroke-width="4"/>' if selected else ""
    return (f'<circle cx="{cx}" cy="{cx}" r="{r}" fill="{c}"/>{dashes}'
            f'<circle cx="{cx}" cy="{cx}" r="{r*0.62:.1f}" fill="{c}" stroke="{WHITE}" stroke-width="2"/>'
            + text(cx, cx, str(v), 18 if v < 100 else 15) + ring)


for v in CHIP:
    svg(f"chip_{v}", 56, 56, chip(v, 25, False))
    svg(f"chip_{v}_2", 56, 56, f'<g transform="translate(0 -1)">{chip(v, 25, True)}</g>')

# ---- buttons
button("btn_lucky", 150, 56, "LUCKY POINT", fill="#B7791F", size=18)
button("btn_double", 130, 50, "DOUBLE UP", fill="#6C3483", size=17)
button("btn_clear", 130, 50, "CLEAR", fill=RED, size=19)
button("btn_repeat", 130, 50, "REPEAT", fill="#2E6FD1", size=19)
button("btn_buy", 346, 50, "BUY TICKET", fill=GREEN, size=23)
button("btn_claim", 90, 46, "CLAIM", fill="#B7791F", size=16)
button("btn_info", 90, 46, "INFO", size=16)
button("btn_exit", 72, 46, "EXIT", fill=RED, size=16)
toggle("print", 84, 46, "PRINT", GREEN, 15)
toggle("autoclaim", 84, 46, "AUTO", GREEN, 15)

# ---- this game's pose (8) of the information page's rules picture
rules = [
    "Put chips on any of the 52 cards while betting is open.",
    "A suit row puts one chip on each of its 13 cards, a rank column on its 4.",
    "LUCKY POINT puts one chip on a card drawn at random.",
    "A right press (a long press) on a card or a line takes its chips back.",
    "Buy your ticket before the clock reaches 10 seconds.",
    "The rank wheel and the suit wheel stop on the drawn card.",
    "The drawn card's chips win; a bonus draw multiplies the win.",
]
lines = "\n".join(text(600, 150 + 52 * i, s, 23, WHITE, "normal") for i, s in enumerate(rules))
with open(os.path.join(HERE, "..", "panels", "info_rules_8.svg"), "w") as f:
    f.write('<svg xmlns="http://www.w3.org/2000/svg" width="1200" height="560" viewBox="0 0 1200 560">\n')
    f.write(f'''<rect x="0" y="0" width="1200" height="560" rx="16" ry="16" fill="{PANEL}"/>
<rect x="20" y="20" width="1160" height="520" rx="12" ry="12" fill="{NIGHT}" stroke="{GOLD}" stroke-width="2"/>
{text(600, 76, "52 CARD: GAME RULES", 34, GOLD)}
{lines}
{text(600, 520, "For Amusement Only", 22, GOLD, "normal")}''')
    f.write("\n</svg>\n")
