#!/usr/bin/env python3
"""A restored window size too large both ways still gives a window that fits the work area.

Zolvecal.ini holds what a run on a much larger screen would have saved: every panel open, the
skinned face (WindowStyle=1), and Width=60000, Height=40000 twips (4000 x 2666 pixels) in
[SCREEN] and [N_SCREEN], at Top=0, Left=0. zolvecal starts twice on it. Each time the window
with its frame must lie inside the work area (_NET_WORKAREA), its title bar on the screen, and
the geometry saved at exit must stay inside the work area too (to the pixel), and be the same
after the second start as after the first.
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import CaseFailure, case_arguments, run_case  # noqa: E402

TWIPS_PER_PIXEL = 15  # at 96 dpi
ALL_PANELS = {"BarUp": 1, "BarDown": 1, "BarLeft": 1, "BarRight": 1}
TOO_LARGE = {"Width": 60000, "Height": 40000}
STARTS = 2


def main():
    args = case_arguments(__doc__)

    def body(desk):
        data = desk.data_home(dict(ALL_PANELS, WindowStyle=1, Ver=73),
                              {"SCREEN": dict(TOO_LARGE, Top=0, Left=0), "N_SCREEN": TOO_LARGE})
        area = desk.work_area()
        left, top = area[0], area[1]
        right, bottom = area[0] + area[2], area[1] + area[3]
        problems, saved = [], []

        def inside(win):
            (x, y), (width, height) = win.place, win.outer
            return left <= x and top <= y and x + width <= right and y + height <= bottom

        for n in range(1, STARTS + 1):
            app = desk.start_program(args.zolvecal, data_home=data)
            win = app.settled("ゾルベ電卓", expect=inside)
            (x, y), (width, height) = win.place, win.outer
            if not inside(win):
                desk.screenshot("start%d" % n)
                problems.append("start %d: the window with its frame is %d×%d at (%d, %d) (the "
                                "client %d×%d at (%d, %d), state %s), outside the work area "
                                "%d×%d at (%d, %d)" % (
                                    (n, width, height, x, y) + win.client + (win.x, win.y)
                                    + (win.state or "normal",) + area[2:] + area[:2]))
            app.close_and_wait(win.win)
            screen = app.ini("Zolvecal.ini").get("SCREEN", {})
            geometry = {k: screen.get(k) for k in ("Left", "Top", "Width", "Height")}
            saved.append(geometry)
            # A window the window manager holds maximised saves no size of its own (only the
            # place and size it had in the normal state, where it has one).
            given = {k: v for k, v in geometry.items() if v is not None}
            if not re.fullmatch(r"-?\d+(\.\d*)?", given.get("Left", "")) or \
                    not re.fullmatch(r"-?\d+(\.\d*)?", given.get("Top", "")):
                problems.append("start %d saved [SCREEN] %s" % (n, geometry))
                continue
            g = {k: float(v) for k, v in given.items()}
            # Inside to the pixel: a fraction of a twip is not a place of its own.
            t = TWIPS_PER_PIXEL
            if (g["Left"] <= (left - 1) * t or g["Top"] <= (top - 1) * t
                    or g["Left"] + g.get("Width", 0) >= (right + 1) * t
                    or g["Top"] + g.get("Height", 0) >= (bottom + 1) * t):
                problems.append("start %d (window %s) saved [SCREEN] %s, outside the work area "
                                "(%d, %d, %d, %d twips)" % (
                                    n, win.state or "normal", geometry, left * t, top * t,
                                    right * t, bottom * t))
        if len(saved) == STARTS and saved[0] != saved[-1]:
            problems.append("the geometry saved changed from start to start: %s" % " → ".join(
                str(g) for g in saved))
        if problems:
            raise CaseFailure("; ".join(problems))

    run_case("OversizeRestore", args, body)


if __name__ == "__main__":
    main()
