#!/usr/bin/env python3
"""The fixed face's maximise button opens all four panel groups, and gives them back, and the
window stays where it stood.

zolvecal starts in the fixed face (WindowStyle=0 in a fresh data folder's Zolvecal.ini) with
the default panels. The case drags the window by its title bar away from where it came up, and
drags the frame's lower right corner outwards: the window, which follows its panels, keeps its
size. Maximising it (the request the title bar's maximise button makes; some window managers
maximise the window whatever its size hints say) must leave the window in its normal state,
where it stood, with every panel group open: the whole 639 x 429 face. Maximising again must
bring back the panels as they were, the window still where it stood; twice more the same. The
face must be drawn alike each time it shows the same panels (nothing stale left in the window),
and the panel flags saved at exit are those of the default face.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import CaseFailure, case_arguments, drawn_alike, run_case  # noqa: E402

MENU_BAR = 19  # pixels above the face in the client area
DEFAULT_CLIENT = (415, 245 + MENU_BAR)  # display and lower part open
ALL_OPEN_CLIENT = (639, 429 + MENU_BAR)  # the whole face
MOVED_BY = (170, 130)  # the title-bar drag, away from the screen's corner


def main():
    args = case_arguments(__doc__)

    def body(desk):
        app = desk.start_program(args.zolvecal, data_home=desk.data_home({"WindowStyle": 0}))
        problems = []

        def check(expected, what, tag, place=None, away_from=None):
            """The window once it shows the expected client area in the normal state, at `place`
            (its client area's corner) or anywhere but `away_from`; what it shows else."""
            def as_expected(w):
                return (w.client == expected and not w.maximised
                        and (place is None or (w.x, w.y) == place)
                        and (away_from is None or (w.x, w.y) != away_from))

            win = app.settled("ゾルベ電卓", expect=as_expected)
            maximised = win.maximised
            if win.client != expected or maximised:
                desk.screenshot(tag)
                problems.append("%s: client %d×%d%s, expected %d×%d in the normal state" % (
                    (what,) + win.client + (" maximised" if maximised else "",) + expected))
            if place is not None and (win.x, win.y) != place:
                desk.screenshot(tag)
                problems.append("%s: client area at (%d, %d), expected it where it stood, at "
                                "(%d, %d)" % ((what, win.x, win.y) + place))
            return win

        start = check(DEFAULT_CLIENT, "at start", "start")
        _, right, top, bottom = start.frame
        title = (start.x + start.width // 2, start.y - top // 2)
        desk.drag(title, (title[0] + MOVED_BY[0], title[1] + MOVED_BY[1]))
        # Where the drag put it is the window manager's business (some start a move only at the
        # first motion); from here on the window stands there.
        win = check(DEFAULT_CLIENT, "after the title-bar drag", "moved",
                    away_from=(start.x, start.y))
        place = (win.x, win.y)
        if place == (start.x, start.y):
            raise CaseFailure("the title-bar drag did not move the window from (%d, %d)" % place)
        corner = (win.x + win.width + right - 2, win.y + win.height + bottom - 2)
        desk.drag(corner, (corner[0] + 120, corner[1] + 90))
        win = check(DEFAULT_CLIENT, "after dragging the frame's corner", "corner", place)
        desk.park_pointer()
        drawn = {}  # panels ("default", "all") -> the first capture of the face with them
        for n, (expected, panels) in enumerate(
                [(ALL_OPEN_CLIENT, "all"), (DEFAULT_CLIENT, "default")] * 2, 1):
            if n == 1:
                drawn["default"] = desk.drawn(win.win)
            desk.request_maximise(win.win)
            win = check(expected, "after maximise %d" % n, "maximise%d" % n, place)
            if win.client != expected or win.maximised:
                break
            if panels in drawn:
                face = desk.drawn(win.win, lambda p: drawn_alike(drawn[panels], p))
            else:
                face = drawn[panels] = desk.drawn(win.win)
            differs = drawn_alike(drawn[panels], face)
            if differs:
                desk.screenshot("maximise%d" % n)
                problems.append("after maximise %d the face with %s panels is drawn otherwise "
                                "than before (%s differ)" % (n, panels, differs))
        app.close_and_wait(win.win)
        problems += app.panel_problems()
        if problems:
            raise CaseFailure("; ".join(problems))

    run_case("FixedFaceMaximise", args, body)


if __name__ == "__main__":
    main()
