#!/usr/bin/env python3
"""Starts during which the window manager stalls for a while keep the default face and save it.

zolvecal starts twelve times on one data folder (fresh before the first start). At each start
the window manager is stopped (SIGSTOP) a moment after the program was started (0.05, 0.45 or
0.6 s, in turn: before, while and after the program shows its window) and goes on 1.5 s later,
as a window manager does that a busy machine keeps from running. Each time the window must come
up showing the default face (537 x 296 pixels of client area), and the exit save must keep the
panel flags of the default face and the size of the window as it stood, its frame included.
"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import CaseFailure, case_arguments, read_ini, run_case  # noqa: E402

STARTS = 12
STOP_AFTER = (0.05, 0.45, 0.6)  # seconds after the start
STOPPED_FOR = 1.5
DEFAULT_CLIENT = (537, 296)
TWIPS_PER_PIXEL = 15


def main():
    args = case_arguments(__doc__)

    def body(desk):
        data = None
        problems = []
        for n in range(STARTS):
            app = desk.start_program(args.zolvecal, data_home=data)
            data = app.data_home
            time.sleep(STOP_AFTER[n % len(STOP_AFTER)])
            desk.stop_window_manager()
            try:
                time.sleep(STOPPED_FOR)
            finally:
                desk.continue_window_manager()
            win = app.settled("ゾルベ電卓", expect=lambda w: w.client == DEFAULT_CLIENT)
            what = "start %d (stalled %.2f s after it)" % (n + 1, STOP_AFTER[n % len(STOP_AFTER)])
            if win.client != DEFAULT_CLIENT:
                desk.screenshot("start%d" % (n + 1))
                problems.append("%s: client area %d×%d, expected %d×%d" % (
                    (what,) + win.client + DEFAULT_CLIENT))
            app.close_and_wait(win.win)
            problems += ["%s: %s" % (what, p) for p in app.panel_problems()]
            left, right, top, bottom = win.frame
            screen = read_ini(os.path.join(app.data_folder, "Zolvecal.ini")).get("SCREEN", {})
            saved = tuple(round(float(screen.get(k, "nan")) / TWIPS_PER_PIXEL) for k in ("Width", "Height"))
            outer = (win.client[0] + left + right, win.client[1] + top + bottom)
            if saved != outer:
                problems.append("%s: saved [SCREEN] %s×%s twips, not the window as it stood, %d×%d "
                                "pixels with its frame" % ((what, screen.get("Width"), screen.get("Height"))
                                                          + outer))
            if problems:
                break
        if problems:
            raise CaseFailure("; ".join(problems))

    run_case("StalledManagerStarts", args, body)


if __name__ == "__main__":
    main()
