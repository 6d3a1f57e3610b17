#!/usr/bin/env python3
"""The formula calculator's first window fits its open panels even when the window manager
frames it late.

The window manager is stopped (SIGSTOP) before zolvecal starts with a fresh data folder, and
goes on only once the program has made its window and asked to map it: whatever the program
asks the window manager before it shows the window goes unanswered, and the frame arrives after
the program has sized the window to its panels. The window must still come up at the size of
the default face (display, memory panel and decimal keypad), and the frame's arrival must not
count as a user's resize: the panel flags saved at exit stay those of the default face.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import CaseFailure, case_arguments, run_case  # noqa: E402

# The default window at 96 dpi: client area (menu bar and face) in pixels, whatever the frame.
DEFAULT_CLIENT = (537, 296)


def main():
    args = case_arguments(__doc__)

    def body(desk):
        desk.stop_window_manager()
        try:
            app = desk.start_program(args.zolvecal)
            app.map_requested("ゾルベ電卓")
        finally:
            desk.continue_window_manager()
        win = app.settled("ゾルベ電卓", expect=lambda w: w.client == DEFAULT_CLIENT)
        problems = []
        if win.client != DEFAULT_CLIENT:
            desk.screenshot("window")
            problems.append("client area %d×%d, expected %d×%d (frame %s)" % (
                win.client + DEFAULT_CLIENT + (win.frame,)))
        app.close_and_wait(win.win)
        problems += app.panel_problems()
        if problems:
            raise CaseFailure("; ".join(problems))

    run_case("DefaultWindowFitWithLateFrame", args, body)


if __name__ == "__main__":
    main()
