#!/usr/bin/env python3
"""Switching the window style 可変 → 固定 → 可変 five times gives each window its size.

The switch goes through 設定 → 詳細設定 (Ctrl+G): the ウィンドウスタイル list is set to 固定 (its
first entry) or 可変 (its second) and OK pressed, which replaces the live main window by the
other face. The fixed face must come up at the size of its open panels each time, and the
skinned window must come back at the size it had before the switch. The case runs with the
default panels of a fresh start, and again with every panel group open.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import CaseFailure, case_arguments, run_case, wait_for  # noqa: E402

ROUNDS = 5
MENU_BAR = 19  # pixels of the fixed face's client area above its picture
# The skinned window with the default panels at 96 dpi, fitted to them: its client area.
SKINNED_CLIENT = (537, 296)
# --panels: the fixed face's client area, and the panel flags written into Zolvecal.ini before
# the start. With the default panels the fixed face shows 415 x 245 pixels of its picture; with
# every panel open the whole 639 x 429, and the skinned window keeps the size it started with.
PANELS = {
    "default": ((415, 245 + MENU_BAR), None),
    "all": ((639, 429 + MENU_BAR), {"BarUp": 1, "BarDown": 1, "BarLeft": 1, "BarRight": 1}),
}

def main():
    args = case_arguments(__doc__, lambda p: p.add_argument(
        "--panels", choices=sorted(PANELS), required=True))
    fixed_client, bars = PANELS[args.panels]

    def body(desk):
        app = desk.start_program(args.zolvecal, data_home=desk.data_home(bars) if bars else None)
        problems = []

        def check(expected, what, tag):
            win = app.settled("ゾルベ電卓", expect=(lambda w: w.client == expected) if expected
                              else None)
            if expected and win.client != expected:
                desk.screenshot(tag)
                problems.append("%s %d×%d, expected %d×%d" % ((what,) + win.client + expected))
            return win

        def switch(win, style):
            """Sets ウィンドウスタイル and waits until the settings file holds it."""
            app.switch_window_style(win, fixed=style == 0)
            wait_for("WindowStyle=%d in Zolvecal.ini" % style,
                     lambda: app.ini_value("Zolvecal.ini", "ENVIRONMENT", "WindowStyle")
                     == str(style), guard=app.alive)

        first = check(SKINNED_CLIENT if not bars else None, "skinned window at start", "start")
        skinned_client = SKINNED_CLIENT if not bars else first.client
        win = first.win
        for n in range(1, ROUNDS + 1):
            switch(win, 0)
            win = check(fixed_client, "fixed window of switch %d" % n, "fixed%d" % n).win
            switch(win, 1)
            win = check(skinned_client, "skinned window of switch %d" % n, "skinned%d" % n).win
        app.close_and_wait(win)
        if problems:
            raise CaseFailure("; ".join(problems))

    run_case("WindowStyleSwitch.%s" % args.panels, args, body)


if __name__ == "__main__":
    main()
