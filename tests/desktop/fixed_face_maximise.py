#!/usr/bin/env python3
"""The fixed face's maximise button opens all four panel groups, and gives them back.

zolvecal starts in the fixed face (WindowStyle=0 in a fresh data folder's Zolvecal.ini) with
the default panels. Maximising it (the request the title bar's maximise button makes) must leave
the window in its normal state with every panel group open: the whole 639 x 429 face. Maximising
again must bring back the panels as they were, and those are the flags saved at exit.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import CaseFailure, case_arguments, run_case  # noqa: E402

MENU_BAR = 19  # pixels above the face in the client area
DEFAULT_CLIENT = (415, 245 + MENU_BAR)  # display and lower part open
ALL_OPEN_CLIENT = (639, 429 + MENU_BAR)  # the whole face
DEFAULT_BARS = {"BarUp": "0", "BarDown": "1", "BarLeft": "0", "BarRight": "0"}


def main():
    args = case_arguments(__doc__)

    def body(desk):
        app = desk.start_program(args.zolvecal, data_home=desk.data_home({"WindowStyle": 0}))
        problems = []

        def check(expected, what, tag):
            win = app.settled("ゾルベ電卓")
            maximised = "MAXIMIZED" in win.state
            if win.client != expected or maximised:
                desk.screenshot(tag)
                problems.append("%s: client %d×%d%s, expected %d×%d in the normal state" % (
                    (what,) + win.client + (" maximised" if maximised else "",) + expected))
            return win.win

        win = check(DEFAULT_CLIENT, "at start", "start")
        desk.request_maximise(win)
        win = check(ALL_OPEN_CLIENT, "after the first maximise", "maximise1")
        desk.request_maximise(win)
        win = check(DEFAULT_CLIENT, "after the second maximise", "maximise2")
        app.close_and_wait(win)
        env = app.ini("Zolvecal.ini").get("ENVIRONMENT", {})
        bars = {k: env.get(k) for k in DEFAULT_BARS}
        if bars != DEFAULT_BARS:
            problems.append("saved panel flags %s, expected %s" % (bars, DEFAULT_BARS))
        if problems:
            raise CaseFailure("; ".join(problems))

    run_case("FixedFaceMaximise", args, body)


if __name__ == "__main__":
    main()
