#!/usr/bin/env python3
"""Draws Pakko Joker's artwork (screen 6) into this folder: the wheel of the
twelve court cards (each card at the place its rest angle brings under the
pointer), the card faces of the result clip and the history cells, the
bonus badges, the board's card spots and lines, the chips, the buttons and
toggles, the clock's dial, the win popup and the coin showers."""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
NIGHT, PANEL, GOLD, WHITE, GREEN, RED = "#0B1F3A", "#14325C", "#F2C14E", "#FFFFFF", "#2E9E5B", "#C8413B"
SUITS = [("hearts", "\u2665", RED), ("spades", "\u2660", "#1B1B1B"), ("diamonds", "\u2666", RED),
         ("clubs", "\u2663", "#1B1B1B")]
RANKS = ["J", "Q", "K"]
REST = [90, -148, -30, 181, -60, 61, -89, 31, 151, 0, 121, -119]


def write(name, w, h, body):
    with open(os.path.join(HERE, name + ".svg"), "w") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n')
        f.write(body)
        f.write("</svg>\n")


def text(x, y, s, size, fill=WHITE, extra=""):
    return (f'<text x="{x}" y="{y}" font-family="Arial" font-size="{size}" font-weight="bold" fill="{fill}" '
            f'text-anchor="middle" {extra}>{s}</text>\n')


def card(index, w=110, h=150):
    suit, sym, colour = SUITS[index // 3]
    rank = RANKS[index % 3]
    return (f'<rect x="2" y="2" width="{w-4}" height="{h-4}" rx="10" fill="{WHITE}" stroke="{GOLD}" stroke-width="3"/>\n'
            + text(w * 0.3, h * 0.28, rank, h * 0.2, colour) + text(w * 0.5, h * 0.66, sym, h * 0.42, colour))


def main():
    write("background", 1280, 720, f'<rect width="1280" height="720" fill="{NIGHT}"/>\n'
          f'<rect x="720" y="56" width="550" height="640" rx="16" fill="{PANEL}" opacity="0.6"/>\n')
    # The wheel: card k sits at the clockwise angle -rest[k] from the top, so
    # that turning the wheel by rest[k] brings it under the pointer.
    body = f'<circle cx="220" cy="220" r="218" fill="{GOLD}"/><circle cx="220" cy="220" r="210" fill="{PANEL}"/>\n'
    for k, rest in enumerate(REST):
        a = math.radians(-rest)
        for edge in (a - math.radians(15), a + math.radians(15)):
            x, y = 220 + 210 * math.sin(edge), 220 - 210 * math.cos(edge)
            body += f'<line x1="220" y1="220" x2="{x:.1f}" y2="{y:.1f}" stroke="{GOLD}" stroke-width="2"/>\n'
        suit, sym, colour = SUITS[k // 3]
        cx, cy = 220 + 165 * math.sin(a), 220 - 165 * math.cos(a)
        deg = math.degrees(a)
        body += (f'<g transform="rotate({deg:.1f} {cx:.1f} {cy:.1f})">'
                 f'<rect x="{cx-22:.1f}" y="{cy-30:.1f}" width="44" height="60" rx="6" fill="{WHITE}"/>'
                 + text(f"{cx:.1f}", f"{cy-4:.1f}", RANKS[k % 3], 22, colour)
                 + text(f"{cx:.1f}", f"{cy+24:.1f}", sym, 24, colour) + "</g>\n")
    body += f'<circle cx="220" cy="220" r="70" fill="{NIGHT}" stroke="{GOLD}" stroke-width="4"/>\n'
    write("wheel", 440, 440, body)
    write("pointer", 40, 50, f'<path d="M4,2 L36,2 L20,48 Z" fill="{GOLD}" stroke="{WHITE}" stroke-width="2"/>\n')
    for k in range(12):
        write(f"card_{k + 1}", 110, 150, card(k))
    write("card", 110, 150, f'<rect x="2" y="2" width="106" height="146" rx="10" fill="{PANEL}" stroke="{GOLD}"/>\n')
    write("bonus", 88, 36, "")
    for n in range(2, 11):
        write(f"bonus_{n}", 88, 36, f'<rect x="2" y="2" width="84" height="32" rx="16" fill="{GREEN}"/>\n'
              + text(44, 27, f"x{n}", 24))
    write("clock", 150, 150, f'<circle cx="75" cy="75" r="72" fill="{NIGHT}" stroke="{GOLD}" stroke-width="3"/>\n')
    for k in range(1, 9):
        dots = "".join(f'<circle cx="{(i * 37 + k * 13) % 110}" cy="{(i * 53 + k * 47) % 420}" r="9" fill="{GOLD}"/>'
                       for i in range(12))
        write(f"coins_{k}", 110, 420, dots + "\n")
    write("coins", 110, 420, "")
    write("win_popup", 320, 90, f'<rect x="2" y="2" width="316" height="86" rx="14" fill="{PANEL}" stroke="{GOLD}" '
          f'stroke-width="3"/>\n' + text(160, 30, "YOU WIN", 22, GOLD))
    write("board_panel", 530, 370, f'<rect width="530" height="370" rx="14" fill="{PANEL}"/>\n')
    write("line", 124, 54, f'<rect x="1" y="1" width="122" height="52" rx="10" fill="{NIGHT}" stroke="{GOLD}"/>\n')
    write("spot", 124, 70, f'<rect x="1" y="1" width="122" height="68" rx="10" fill="{NIGHT}" stroke="{GOLD}" '
          'stroke-opacity="0.5"/>\n')
    write("spot_2", 124, 70, f'<rect x="1" y="1" width="122" height="68" rx="10" fill="{GREEN}" stroke="{GOLD}" '
          'stroke-width="3"/>\n')
    for k, (suit, sym, colour) in enumerate(SUITS):
        write(f"suit_{k + 1}", 40, 40, f'<circle cx="20" cy="20" r="19" fill="{WHITE}"/>' + text(20, 30, sym, 28, colour))
    for v, colour in [(1, "#7A7A7A"), (2, GREEN), (5, RED), (10, "#2E6FD1"), (50, "#8E44AD"), (100, "#1B1B1B"),
                      (500, "#B8860B")]:
        for pose, ring in [(1, WHITE), (2, GOLD)]:
            name = f"chip_{v}" if pose == 1 else f"chip_{v}_2"
            write(name, 64, 64, f'<circle cx="32" cy="32" r="30" fill="{colour}" stroke="{ring}" '
                  f'stroke-width="{3 if pose == 1 else 6}"/>\n' + text(32, 40, v, 20))
    write("button", 120, 50, f'<rect x="1" y="1" width="118" height="48" rx="10" fill="{PANEL}" stroke="{GOLD}"/>\n')
    write("buy", 376, 50, f'<rect x="1" y="1" width="374" height="48" rx="10" fill="{GREEN}" stroke="{GOLD}"/>\n')
    for name, label in [("print", "PRINT"), ("autoclaim", "AUTO")]:
        write(name, 64, 44, f'<rect x="1" y="1" width="62" height="42" rx="8" fill="{NIGHT}" stroke="{WHITE}"/>\n'
              + text(32, 28, label, 13))
        write(name + "_2", 64, 44, f'<rect x="1" y="1" width="62" height="42" rx="8" fill="{GREEN}" stroke="{GOLD}"/>\n'
              + text(32, 28, label, 13))


if __name__ == "__main__":
    main()
