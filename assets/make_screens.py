#!/usr/bin/env python3
"""Builds the default screen files Enter.tsk and intro.tsk.

Each screen is painted on an 80x25 canvas of (character, foreground,
background) cells in the PC colours, then written as raw code page 437 bytes
with ANSI colour sequences and CR LF line ends.  Only printable bytes go into
the files (no control characters but ESC, CR and LF), and no line is wider
than 79 columns, so terminals never wrap on their own.

Run it from anywhere: python3 assets/make_screens.py
"""
import os
import textwrap

WIDTH, HEIGHT = 79, 25
ANSI = [0, 4, 2, 6, 1, 5, 3, 7]   # PC colour order -> ANSI colour order


class Canvas:
    def __init__(self, rows):
        self.rows = rows
        self.cells = [[(' ', 7, 0) for _ in range(WIDTH)] for _ in range(rows)]

    def put(self, row, col, text, fg, bg=None):
        for i, ch in enumerate(text):
            c = col + i
            if 0 <= row < self.rows and 0 <= c < WIDTH:
                old = self.cells[row][c]
                self.cells[row][c] = (ch, fg, old[2] if bg is None else bg)

    def fill(self, row, col, width, ch, fg, bg):
        self.put(row, col, ch * width, fg, bg)

    def centre(self, row, text, fg, bg=None):
        self.put(row, (WIDTH - len(text)) // 2, text, fg, bg)

    def encode(self):
        # A picture is a whole screen: it clears what was there before, since
        # the intro follows the title without a clear of its own.
        out = bytearray(b'\x1b[2J\x1b[H')
        cur = None
        for row in self.cells:
            # Trailing blanks on black cost nothing to leave out.
            end = len(row)
            while end > 0 and row[end - 1][0] == ' ' and row[end - 1][2] == 0:
                end -= 1
            for ch, fg, bg in row[:end]:
                if ch == ' ' and cur is not None and bg == cur[1]:
                    fg = cur[0]          # a blank shows no foreground
                if (fg, bg) != cur:
                    out += b'\x1b[%d;%d;%dm' % (1 if fg >= 8 else 0, 30 + ANSI[fg & 7], 40 + ANSI[bg])
                    cur = (fg, bg)
                b = ch.encode('cp437')
                assert b[0] >= 32 and b[0] != 127, repr(ch)
                out += b
            if cur is not None and cur[1] != 0:
                out += b'\x1b[0;%d;40m' % (30 + ANSI[cur[0] & 7])
                cur = (cur[0], 0)
            out += b'\r\n'
        out += b'\x1b[0m'
        return bytes(out)


# Five-row letters; '#' is a block.  The outer columns are doubled when drawn
# so that the strokes stand thick on the screen.
FONT = {
    'G': [" ####", "#    ", "# ###", "#   #", " ####"],
    'U': ["#   #", "#   #", "#   #", "#   #", " ### "],
    'L': ["#    ", "#    ", "#    ", "#    ", "#####"],
    'W': ["#   #", "#   #", "# # #", "## ##", "#   #"],
    'R': ["#### ", "#   #", "#### ", "#  # ", "#   #"],
    'A': [" ### ", "#   #", "#####", "#   #", "#   #"],
    'C': [" ####", "#    ", "#    ", "#    ", " ####"],
    'K': ["#   #", "#  # ", "###  ", "#  # ", "#   #"],
}


def widen(glyph_row):
    return glyph_row[0] * 2 + glyph_row[1:4] + glyph_row[4] * 2


def big_word(canvas, top, word, colours):
    glyphs = [[widen(r) for r in FONT[ch]] for ch in word]
    width = len(glyphs) * 8 - 1
    left = (WIDTH - width) // 2
    filled = set()
    for i, g in enumerate(glyphs):
        for r, line in enumerate(g):
            for c, mark in enumerate(line):
                if mark == '#':
                    filled.add((top + r, left + i * 8 + c))
    # The shadow first, one cell down and right, then the letters over it.
    for (r, c) in filled:
        if (r + 1, c + 1) not in filled:
            canvas.put(r + 1, c + 1, '\u2591', 8)
    for (r, c) in filled:
        canvas.put(r, c, '\u2588', colours[r - top])


def sea(canvas, row, rows, seed):
    waves = '\u2248~ \u2248 ~~ \u2248  ~'
    for r in range(row, row + rows):
        line = ''.join(waves[(c * 7 + r * 3 + seed) % len(waves)] for c in range(WIDTH))
        canvas.put(r, 0, line, 11 if r == row else 3, 1)


def palm_island(canvas, row, col):
    # Fronds, a leaning trunk, and the sand.
    canvas.put(row + 0, col + 2, '\\\\  //', 2)
    canvas.put(row + 1, col + 0, '==\\\\//==', 10)
    canvas.put(row + 2, col + 2, '//)\\\\', 2)
    canvas.put(row + 2, col + 4, ')', 6)
    canvas.put(row + 3, col + 3, '(', 6)
    canvas.put(row + 4, col + 3, ')', 6)
    canvas.put(row + 5, col - 3, '\u2584\u2584\u2584\u2584\u2584\u2584(\u2584\u2584\u2584\u2584\u2584\u2584', 14)
    canvas.put(row + 5, col + 3, '(', 6)
    canvas.put(row + 6, col - 6, '\u2584\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2584', 6, 1)
    canvas.put(row + 6, col + 7, 'X', 12, 6)     # where the gold lies


def ship(canvas, row, col):
    canvas.put(row + 0, col + 7, '\u2584', 15)
    canvas.put(row + 0, col + 8, '\u2580', 8)       # the black flag
    canvas.put(row + 1, col + 6, '|', 6)
    canvas.put(row + 1, col + 7, '\\', 15)
    canvas.put(row + 2, col + 2, '|\\', 15)
    canvas.put(row + 2, col + 6, '| \\', 15)
    canvas.put(row + 3, col + 2, '| \\', 15)
    canvas.put(row + 3, col + 6, '|  \\', 15)
    canvas.put(row + 4, col + 2, '|__\\', 15)
    canvas.put(row + 4, col + 6, '|___\\', 15)
    canvas.put(row + 5, col + 0, '\\\u2580\u2580\u2580\u2580\u2580\u2580\u2580\u2580\u2580\u2580\u2580\u2580/', 6)
    canvas.put(row + 5, col + 3, 'o  o  o', 14)
    canvas.put(row + 6, col + 1, '\\\u2580\u2580\u2580\u2580\u2580\u2580\u2580\u2580\u2580\u2580/', 6, 1)


def sky(canvas, row, rows, seed):
    stars = [(0, 3), (1, 17), (0, 29), (2, 38), (1, 57), (0, 74), (3, 7), (2, 62), (3, 31), (1, 77)]
    for r, c in stars:
        if r < rows:
            canvas.put(row + r, (c + seed) % WIDTH, '.' if (r + c) % 3 else '*', 8 if (r + c) % 2 else 7)


def title_screen():
    cv = Canvas(22)
    # Rows 1-22 of the screen; the game puts the cursor on row 23 after it.
    cv.fill(0, 0, WIDTH, '\u2584', 6, 0)
    big_word(cv, 2, 'GULLWRACK', [14, 14, 6, 6, 4])
    cv.put(1, 5, '*', 7)
    cv.put(1, 72, '.', 8)
    cv.centre(8, '-=  a tale of gold, steel and salt water in the pirate isles  =-', 3)
    sky(cv, 9, 4, 0)
    cv.put(10, 67, '(\u2588\u2588)', 15)        # the moon
    cv.put(9, 68, '\u2584\u2584', 7)
    cv.put(11, 68, '\u2580\u2580', 7)
    palm_island(cv, 9, 12)
    ship(cv, 9, 44)
    sea(cv, 15, 2, 0)
    cv.put(15, 6, '\u2580' * 18, 6, 1)
    cv.put(15, 45, '\\\u2580\u2580\u2580\u2580\u2580\u2580\u2580\u2580\u2580\u2580/', 6, 1)

    menu = [('E', 'nter the island'), ('L', 'ist the explorers'), ('Q', 'uit and leave the isles')]
    box_left, box_width = 24, 31
    cv.put(17, box_left, '\u2554' + '\u2550' * (box_width - 2) + '\u2557', 6)
    for i, (key, label) in enumerate(menu):
        r = 18 + i
        cv.put(r, box_left, '\u2551', 6)
        cv.put(r, box_left + box_width - 1, '\u2551', 6)
        cv.put(r, box_left + 4, '(', 6)
        cv.put(r, box_left + 5, key, 15)
        cv.put(r, box_left + 6, ')', 6)
        cv.put(r, box_left + 7, label, 10 if key == 'E' else (11 if key == 'L' else 12))
    cv.put(21, box_left, '\u255a' + '\u2550' * (box_width - 2) + '\u255d', 6)
    cv.put(19, 60, 'Make your choice', 8)
    return cv


def intro_screen():
    cv = Canvas(22)
    cv.fill(0, 0, WIDTH, '\u2584', 6, 0)
    cv.put(1, 7, 'Gullwrack:', 9)
    cv.put(1, 18, 'LANDFALL', 15)
    cv.put(2, 7, '=+' * 33 + '=', 6)
    story = [
        (10, "The storm gave up at dawn.  What is left of the sloop that carried you "
             "drifts into a grey lagoon, and a boy with one sandal hauls your line onto "
             "the jetty of Gullwrack, the island every chart leaves blank."),
        (2, "Behind the warehouses the jungle steams; behind the jungle the caverns "
            "breathe.  Sailors in the Mended Net swear there is gold out there, buried "
            "by men who never came back for it, and that the fortress on the Black "
            "Island belongs to whoever was last strong enough to take it."),
        (14, "You have the clothes you stand in, a little coin and a name nobody here "
             "knows yet.  Make them learn it."),
    ]
    row = 4
    for colour, paragraph in story:
        for line in textwrap.wrap(paragraph, 70):
            cv.put(row, 7, line, colour)
            row += 1
        row += 1
    sea(cv, 17, 2, 5)
    cv.put(17, 60, '\\\u2580\u2580\u2580\u2580\u2580\u2580\u2580/', 6, 1)
    cv.put(16, 63, '|\\', 15)
    cv.put(15, 63, '|', 6)
    cv.centre(20, '-=  Press any key to step ashore  =-', 15)
    return cv


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for name, screen in (('Enter.tsk', title_screen()), ('intro.tsk', intro_screen())):
        with open(os.path.join(here, name), 'wb') as f:
            f.write(screen.encode())


if __name__ == '__main__':
    main()
