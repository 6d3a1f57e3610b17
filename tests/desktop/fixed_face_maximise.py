#!/usr/bin/env python3
"""The fixed face's maximise button opens all four panel groups, and gives them back, and the
window stays where it stood.

zolvecal starts in the fixed face (WindowStyle=0 in a fresh data folder's Zolvecal.ini) with
the default panels. The case drags the window by its title bar away from where it came up, and
drags the frame's lower right corner outwards: the window, which follows its panels, keeps its
size. Maximising it (the request the title bar's maximise button makes) must leave the window in
its normal state, where it stood, with every panel group open: the whole 639 x 429 face.
Maximising again must bring back the panels as they were, the window still where it stood, and
those are the flags saved at exit.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import CaseFailure, case_arguments, run_case  # noqa: E402

MENU_BAR = 19  # pixels above the face in the client area
DEFAULT_CLIENT = (415, 245 + MENU_BAR)  # display and lower part open
ALL_OPEN_CLIENT = (639, 429 + MENU_BAR)  # the whole face
DEFAULT_BARS = {"BarUp": "0", "BarDown": "1", "BarLeft": "0", "BarRight": "0"}
MOVED_BY = (170, 130)  # the title-bar drag, away from the screen's corner


def main():
    args = case_arguments(__doc__)

    def body(desk):
        app = desk.start_program(args.zolvecal, data_home=desk.data_home({"WindowStyle": 0}))
        problems = []

        def check(expected, what, tag, place=None):
            win = app.settled("ゾルベ電卓")
            maximised = "MAXIMIZED" in win.state
            if win.client != expected or maximised:
                desk.screenshot(tag)
                problems.append("%s: client %d×%d%s, expected %d×%d in the normal state" % (
                    (what,) + win.client + (" maximised" if maximised else "",) + expected))
            if place is not None and (win.x, win.y) != place:
                desk.screenshot(tag)
                problems.append("%s: client area at (%d, %d), expected it where it stood, at "
                                "(%d, %d)" % ((what, win.x, win.y) + place))
            return win

        win = check(DEFAULT_CLIENT, "at start", "start")
        _, right, top, bottom = win.frame
        title = (win.x + win.width // 2, win.y - top // 2)
        desk.drag(title, (title[0] + MOVED_BY[0], title[1] + MOVED_BY[1]))
        place = (win.x + MOVED_BY[0], win.y + MOVED_BY[1])
        win = check(DEFAULT_CLIENT, "after the title-bar drag", "moved", place)
        corner = (win.x + win.width + right - 2, win.y + win.height + bottom - 2)
        desk.drag(corner, (corner[0] + 120, corner[1] + 90))
        win = check(DEFAULT_CLIENT, "after dragging the frame's corner", "corner", place)
        desk.request_maximise(win.win)
        win = check(ALL_OPEN_CLIENT, "after the first maximise", "maximise1", place)
        desk.request_maximise(win.win)
        win = check(DEFAULT_CLIENT, "after the second maximise", "maximise2", place)
        app.close_and_wait(win.win)
        env = app.ini("Zolvecal.ini").get("ENVIRONMENT", {})
        bars = {k: env.get(k) for k in DEFAULT_BARS}
        if bars != DEFAULT_BARS:
            problems.append("saved panel flags %s, expected %s" % (bars, DEFAULT_BARS))
        if problems:
            raise CaseFailure("; ".join(problems))

    run_case("FixedFaceMaximise", args, body)


if __name__ == "__main__":
    main()
