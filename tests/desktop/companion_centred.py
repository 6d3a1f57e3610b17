#!/usr/bin/env python3
"""A program's first window comes up centred on the screen, in the frame it gets, whenever the
window manager frames it.

The program (--program, zolvecm by default) starts with a fresh data folder: a first start centres
its window (zolvecm also opens its self-test). Once the window has settled, its frame must stand
centred on the screen to the pixel: the centre of the outer window, frame included, no more than
half a pixel from the screen's centre either way (a window an odd number of pixels wider than the
screen's half cannot stand nearer). Closed, the program must save the place its frame stood at
([SCREEN] Left and Top of Qxm.ini or Zolvecal.ini, in twips, 15 a pixel at 96 dpi), to the pixel.

--stall none     the window manager runs as usual (it tells a frame before the window shows
                 where it answers frame requests at once);
--stall map      the window manager is stopped before the start and goes on only once the
                 program has asked to map its window: it tells the frame only after the map;
--stall 0.5      the window manager is stopped for the first half second of the start, as at a
                 login where programs start beside the window manager.
"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import (MAIN_TITLES, SCREEN, SETTINGS_FILES, CaseFailure, case_arguments,  # noqa: E402
                     run_case)

TWIPS_PER_PIXEL = 15


def arguments(parser):
    parser.add_argument("--program", choices=sorted(MAIN_TITLES), default="zolvecm")
    parser.add_argument("--stall", choices=("none", "map", "0.5"), default="none")


def main():
    args = case_arguments(__doc__, arguments)
    exe = args.zolvecal if args.program == "zolvecal" else args.zolvecm
    title = MAIN_TITLES[args.program]

    def body(desk):
        if args.stall != "none":
            desk.stop_window_manager()
        try:
            app = desk.start_program(exe)
            if args.stall == "map":
                app.map_requested(title)
            elif args.stall != "none":
                time.sleep(float(args.stall))
        finally:
            if args.stall != "none":
                desk.continue_window_manager()
        def off(sample):
            """Twice the distance of the frame's centre from the screen's, in pixels, along each
            axis."""
            return tuple(2 * place + size - screen
                         for place, size, screen in zip(sample.place, sample.outer, SCREEN))

        # A window manager that put the frame elsewhere than centred has the window moved once its
        # answer is in: the case waits for the window centred (or gives the last one seen).
        win = app.settled(title, expect=lambda w: all(abs(o) <= 1 for o in off(w)))
        problems = []
        if any(abs(o) > 1 for o in off(win)):
            desk.screenshot("window")
            problems.append("the window's frame stands at %s (%d×%d with the frame %s): its centre "
                            "is (%.1f, %.1f) pixels off the %d×%d screen's" % (
                                (win.place,) + win.outer + (win.frame,) + tuple(o / 2 for o in off(win))
                                + SCREEN))
        app.close_and_wait(win.win)
        screen = app.ini(SETTINGS_FILES[args.program]).get("SCREEN", {})
        saved = (screen.get("Left"), screen.get("Top"))
        try:
            at = tuple(float(v) / TWIPS_PER_PIXEL for v in saved)
        except (TypeError, ValueError):
            at = None
        if at is None or any(abs(a - p) >= 1 for a, p in zip(at, win.place)):
            problems.append("%s holds Left=%s, Top=%s; the frame stood at %s" % (
                (SETTINGS_FILES[args.program],) + saved + (win.place,)))
        if problems:
            raise CaseFailure("; ".join(problems))

    name = "CompanionCentred" if args.program == "zolvecm" else "MainWindowCentred"
    run_case(name + ("" if args.stall == "none" else ".stalled-" + args.stall), args, body)


if __name__ == "__main__":
    main()
