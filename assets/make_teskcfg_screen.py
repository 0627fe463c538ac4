#!/usr/bin/env python3
"""Builds TESKCFG.TSK, the main menu picture of the configuration program.

The picture offers the keys 1 (configure the door), 2 (the players), 3
(reset the game), 5 (every setting), 6 (who is playing), 7 (the equipment
tables) and 4 or Q (quit).  It is painted on a canvas of (character, foreground,
background) cells in the PC colours and written as raw code page 437 bytes
with ANSI colour sequences and CR LF line ends; no line is wider than 79
columns, so terminals never wrap on their own.  The picture ends on a fresh
line below the menu, where teskcfg asks its reset questions.

Run it from anywhere: python3 assets/make_teskcfg_screen.py
"""
import os

from make_screens import Canvas as ScreenCanvas


class Canvas(ScreenCanvas):
    """The title pictures' canvas, with a box and a black background by default."""

    def put(self, row, col, text, fg, bg=0):
        super().put(row, col, text, fg, bg)

    def box(self, top, left, bottom, right, fg, bg=0):
        self.put(top, left, '\u2554' + '\u2550' * (right - left - 1) + '\u2557', fg, bg)
        for row in range(top + 1, bottom):
            self.put(row, left, '\u2551', fg, bg)
            self.put(row, left + 1, ' ' * (right - left - 1), fg, bg)
            self.put(row, right, '\u2551', fg, bg)
        self.put(bottom, left, '\u255a' + '\u2550' * (right - left - 1) + '\u255d', fg, bg)


def menu_line(canvas, row, col, key, label):
    canvas.put(row, col, '(', 7)
    canvas.put(row, col + 1, key, 10)
    canvas.put(row, col + 1 + len(key), ')', 7)
    canvas.put(row, col + 3 + len(key), label, 2)


def teskcfg_screen():
    c = Canvas(20)
    c.box(1, 6, 5, 72, 9)
    title = 'G u l l w r a c k'
    c.put(2, 39 - len(title) // 2, title, 15)
    sub = '\u25a0 The Tesk Configuration Program \u25a0'
    c.put(3, 39 - len(sub) // 2, sub, 10)
    note = 'for the sysop: run it in the game directory'
    c.put(4, 39 - len(note) // 2, note, 8)

    c.put(7, 12, '\u2500' * 55, 2)
    menu_line(c, 8, 20, '1', 'Configure the door  (THETESK.CTL, Tesk.bat, tesk.sh)')
    menu_line(c, 9, 20, '2', 'Edit the players    (gold, levels, names, delete)')
    menu_line(c, 10, 20, '3', 'Reset the game      (players, news, island locations)')
    menu_line(c, 11, 20, '5', 'Every setting       (each keyword of THETESK.CTL)')
    menu_line(c, 12, 20, '6', 'Who is playing now  (and on which node)')
    menu_line(c, 13, 20, '7', 'Equipment tables    (weapons, armour, ships, forts)')
    c.put(15, 20, '(', 7)
    c.put(15, 21, '4', 10)
    c.put(15, 22, ') or (', 7)
    c.put(15, 28, 'Q', 10)
    c.put(15, 29, ')', 7)
    c.put(15, 31, 'Quit', 2)
    c.put(17, 12, '\u2500' * 55, 2)
    c.put(18, 20, 'Press 1, 2, 3, 5, 6, 7, 4 or Q', 6)
    return c.encode()


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, 'TESKCFG.TSK'), 'wb') as f:
        f.write(teskcfg_screen())


if __name__ == '__main__':
    main()
