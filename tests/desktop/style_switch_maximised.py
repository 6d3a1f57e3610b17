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
from desktop import CaseFailure, case_arguments, drawn_alike, run_case, wait_for  # noqa: E402

ALL_PANELS = {"BarUp": 1, "BarDown": 1, "BarLeft": 1, "BarRight": 1}
FIXED_CLIENT = (639, 429 + 19)  # the whole fixed face under its menu bar
# Places in the 詳細設定 window's client area: the ウィンドウスタイル list and the OK button.
STYLE_LIST = (460, 103)
OK_BUTTON = (18 + 40, 8 + 14)


def main():
    args = case_arguments(__doc__)

    def body(desk):
        app = desk.start_program(args.zolvecal, data_home=desk.data_home(ALL_PANELS))
        problems = []

        def switch(win, style, list_keys):
            """Sets ウィンドウスタイル in 詳細設定 and waits until the old window has gone."""
            desk.activate(win)
            desk.keys("ctrl+g")
            dialog = app.settled(" 詳細設定")
            before = set(app.visible_windows())
            point = (dialog.x + STYLE_LIST[0], dialog.y + STYLE_LIST[1])
            desk.click(dialog.win, *STYLE_LIST)
            popup = wait_for("the ウィンドウスタイル list to open", lambda: [
                w for w in set(app.visible_windows()) - before
                if desk.contains(w, point)], guard=app.alive)
            desk.keys(*list_keys)
            for w in popup:
                app.window_gone(w)
            desk.click(dialog.win, *OK_BUTTON)
            app.window_gone(win)

        def fixed_face():
            win = app.settled("ゾルベ電卓", expect=lambda w: w.client == FIXED_CLIENT)
            desk.park_pointer()
            return win, desk.drawn(win.win)

        skinned = app.settled("ゾルベ電卓")
        switch(skinned.win, 0, ["Home", "Return"])
        fixed, picture = fixed_face()
        switch(fixed.win, 1, ["Home", "Down", "Return"])
        normal = app.settled("ゾルベ電卓", expect=lambda w: not w.maximised)

        desk.request_maximise(normal.win)
        maximised = app.settled("ゾルベ電卓", expect=lambda w: w.maximised)
        switch(maximised.win, 0, ["Home", "Return"])
        fixed, after = fixed_face()
        if (fixed.x, fixed.y) != (normal.x, normal.y):
            problems.append("the fixed face came up at (%d, %d), not where the skinned window stood "
                            "in its normal state, (%d, %d)" % (fixed.x, fixed.y, normal.x, normal.y))
        differs = drawn_alike(picture, after)
        if differs:
            desk.screenshot("fixed-from-maximised")
            problems.append("the fixed face of a switch from the maximised window is drawn otherwise "
                            "than after a switch from the normal state (%s differ)" % differs)
        switch(fixed.win, 1, ["Home", "Down", "Return"])
        back = app.settled("ゾルベ電卓", expect=lambda w: (w.x, w.y) == (normal.x, normal.y)
                           and w.client == normal.client and not w.maximised)
        app.close_and_wait(back.win)
        if problems:
            raise CaseFailure("; ".join(problems))

    run_case("StyleSwitchMaximised", args, body)


if __name__ == "__main__":
    main()
