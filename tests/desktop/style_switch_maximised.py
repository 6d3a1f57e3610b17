#!/usr/bin/env python3
"""A window-style switch made while the skinned window is maximised gives each face its normal
place and size, and the fixed face is drawn whole, as after a switch from the normal state.

zolvecal starts with every panel group open. It switches 可変 → 固定 → 可変 once from the normal
state: the fixed face that comes up (639 x 448 with its menu bar) is the picture to compare
with. The skinned window is then maximised and switched again: the fixed face must come up
where the skinned window stood in its normal state, drawn as before (no control of the other
face's layout on it), and switched back, the skinned window must come up at the place and size
it had in the normal state, not maximised.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import CaseFailure, case_arguments, drawn_alike, run_case  # noqa: E402

ALL_PANELS = {"BarUp": 1, "BarDown": 1, "BarLeft": 1, "BarRight": 1}
FIXED_CLIENT = (639, 429 + 19)  # the whole fixed face under its menu bar

def main():
    args = case_arguments(__doc__)

    def body(desk):
        app = desk.start_program(args.zolvecal, data_home=desk.data_home(ALL_PANELS))
        problems = []

        def fixed_face():
            win = app.settled("ゾルベ電卓", expect=lambda w: w.client == FIXED_CLIENT)
            desk.park_pointer()
            return win, desk.drawn(win.win)

        skinned = app.settled("ゾルベ電卓")
        app.switch_window_style(skinned.win, fixed=True)
        fixed, picture = fixed_face()
        app.switch_window_style(fixed.win, fixed=False)
        normal = app.settled("ゾルベ電卓", expect=lambda w: not w.maximised)

        desk.request_maximise(normal.win)
        maximised = app.settled("ゾルベ電卓", expect=lambda w: w.maximised)
        app.switch_window_style(maximised.win, fixed=True)
        fixed, after = fixed_face()
        if (fixed.x, fixed.y) != (normal.x, normal.y):
            problems.append("the fixed face came up at (%d, %d), not where the skinned window stood "
                            "in its normal state, (%d, %d)" % (fixed.x, fixed.y, normal.x, normal.y))
        differs = drawn_alike(picture, after)
        if differs:
            desk.screenshot("fixed-from-maximised")
            problems.append("the fixed face of a switch from the maximised window is drawn otherwise "
                            "than after a switch from the normal state (%s differ)" % differs)
        app.switch_window_style(fixed.win, fixed=False)
        back = app.settled("ゾルベ電卓", expect=lambda w: (w.x, w.y) == (normal.x, normal.y)
                           and w.client == normal.client and not w.maximised)
        app.close_and_wait(back.win)
        if problems:
            raise CaseFailure("; ".join(problems))

    run_case("StyleSwitchMaximised", args, body)


if __name__ == "__main__":
    main()
