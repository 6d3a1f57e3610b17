#!/usr/bin/env python3
"""The memo window opens at its stored size, five times in a row, with its text box filling it.

A fresh zolvecal opens 設定 → メモ (Alt+O, W) and closes it again, five times. Each time the
window must come up at the size stored in Qx_pos.ini (section RICHMEMO; a fresh installation's
9200 x 6000 twips are 613 x 400 pixels at 96 dpi, frame included), its text box must reach the
right and bottom edges of the client area, and the size it writes back at its close must still
be the fresh installation's.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import CaseFailure, case_arguments, run_case  # noqa: E402

ROUNDS = 5
TWIPS_PER_PIXEL = 15  # at 96 dpi
# The stored size of a fresh installation, in twips (the window with its frame); the user
# never resizes the window here, so every close must store it again.
STORED = {"Width": "9200", "Height": "6000"}


def text_box_gaps(picture):
    """How far the text box stops short of the client area's right and bottom edges in a
    capture of the memo window, in pixels.

    The memo is empty, so along the middle row and the middle column the text box shows its
    border, then its background, then its border again. Its left border is in the client's
    first column and its top border under the menu bar; the rows and columns past its far
    borders show the window's own background."""
    width, height, rgb = picture

    def at(x, y):
        i = (y * width + x) * 3
        return rgb[i:i + 3]

    border = at(0, height // 2)
    right = max(x for x in range(width) if at(x, height // 2) == border)
    # The middle column crosses the menu bar first; the text box's bottom border is the last
    # border-coloured pixel in it.
    bottom = max(y for y in range(height) if at(width // 3, y) == border)
    return width - 1 - right, height - 1 - bottom


def main():
    args = case_arguments(__doc__)

    def body(desk):
        app = desk.start_program(args.zolvecal)
        main_win = app.settled("ゾルベ電卓").win
        problems = []
        for n in range(1, ROUNDS + 1):
            stored = {k: app.ini_value("Qx_pos.ini", "RICHMEMO", k) or STORED[k] for k in STORED}
            expected = (round(float(stored["Width"]) / TWIPS_PER_PIXEL),
                        round(float(stored["Height"]) / TWIPS_PER_PIXEL))
            desk.activate(main_win)
            desk.keys("alt+o", "w")
            memo = app.settled("メモ", expect=lambda w: w.outer == expected)
            # The text box is laid out to the window's size once the program has drawn it so.
            gaps = text_box_gaps(desk.drawn(memo.win, lambda p: None if text_box_gaps(p) == (0, 0)
                                            else "gaps"))
            if memo.outer != expected or gaps != (0, 0):
                desk.screenshot("memo%d" % n)
                problems.append(
                    "opening %d: client %d×%d in a frame %s, so %d×%d with the frame, expected "
                    "%d×%d; text box %d px short of the right edge, %d px short of the bottom"
                    % ((n,) + memo.client + (memo.frame,) + memo.outer + expected + gaps))
            desk.close(memo.win)
            app.window_gone(memo.win)
            desk.round_trip(main_win)  # the program has handled the close through
            stored = {k: app.ini_value("Qx_pos.ini", "RICHMEMO", k) for k in STORED}
            if stored != STORED:
                problems.append("after opening %d Qx_pos.ini holds %s, expected %s"
                                % (n, stored, STORED))
        app.close_and_wait(main_win)
        if problems:
            raise CaseFailure("; ".join(problems))

    run_case("MemoWindowSize", args, body)


if __name__ == "__main__":
    main()
