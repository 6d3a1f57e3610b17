#!/usr/bin/env python3
"""The companion's first window comes up centred on the screen, in the frame it gets.

zolvecm starts with a fresh data folder: a first start centres its window (and opens the
self-test). Once the window has settled, its frame must stand where a window of its outer size,
frame included, stands centred on the screen: Left = (screen width - Width) / 2 and Top =
(screen height - Height) / 2 in whole twips (15 a pixel at 96 dpi), rounded half to even as the
program keeps places. Closed, the program must save that place in Qxm.ini ([SCREEN] Left and
Top). The window managers of this case tell a window's frame before the window shows (openbox and
xfwm4 answer _NET_REQUEST_FRAME_EXTENTS at once); under one that frames a window only once it is
on the screen, the first window of a program cannot know its frame when it is placed.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import SCREEN, CaseFailure, case_arguments, run_case  # noqa: E402

TWIPS_PER_PIXEL = 15
COMPANION = "ゾルベ電卓Ｍ"


def twips_to_pixels(twips):
    """As the program turns twips into pixels: halves away from zero."""
    return int(twips / TWIPS_PER_PIXEL + 0.5) if twips >= 0 else -int(-twips / TWIPS_PER_PIXEL + 0.5)


def main():
    args = case_arguments(__doc__)

    def body(desk):
        app = desk.start_program(args.zolvecm)
        win = app.settled(COMPANION)
        outer = win.outer
        # The place centred for that outer size, in whole twips (halves to even, as Python's round).
        centred = tuple(round((screen - size) * TWIPS_PER_PIXEL / 2)
                        for screen, size in zip(SCREEN, outer))
        problems = []
        expected_place = tuple(twips_to_pixels(t) for t in centred)
        if win.place != expected_place:
            desk.screenshot("window")
            problems.append("the window's frame stands at %s (%d×%d with the frame %s); centred "
                            "on the %d×%d screen it stands at %s" % (
                                (win.place,) + outer + (win.frame,) + SCREEN + (expected_place,)))
        app.close_and_wait(win.win)
        screen = app.ini("Qxm.ini").get("SCREEN", {})
        saved = (screen.get("Left"), screen.get("Top"))
        if saved != tuple(str(t) for t in centred):
            problems.append("Qxm.ini holds Left=%s, Top=%s; centred for the window's %d×%d it is "
                            "Left=%d, Top=%d" % (saved + outer + centred))
        if problems:
            raise CaseFailure("; ".join(problems))

    run_case("CompanionCentred", args, body)


if __name__ == "__main__":
    main()
