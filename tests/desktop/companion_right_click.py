#!/usr/bin/env python3
"""A right click on the companion's face leaves no window of its own behind, and the companion
keeps the keyboard.

zolvecm starts with a fresh data folder and its window is activated. The right button is pressed
on a key of the face: the memory panel comes up, and the hint of the panel's key under the
pointer with it (beside the window for a memory row, below the pointer for the panel's アンドゥ).
While the button is held the hint must be shown and the window keep the keyboard (the X focus,
and the window manager's active window where it keeps one); once the button is let go and the
program has handled it, no window of the program but its main window may be mapped, and the
keyboard must still be its main window's. Then quick right clicks, one after the other, on the
same keys: after each the same must hold.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import (MAIN_TITLES, CaseFailure, case_arguments, fresh_data_home,  # noqa: E402
                     run_case, wait_for)

# Points of the companion's client area (face keys, in the default window of a fresh start),
# each under a panel key with a hint once the right button brings the panel up: 8 under the
# memory's second row, PA under アンドゥ.
POINTS = (("8", (256, 73)), ("PA", (41, 87)))
QUICK_CLICKS = 3


def main():
    args = case_arguments(__doc__)

    def body(desk):
        app = desk.start_program(args.zolvecm, data_home=fresh_data_home(desk, "zolvecm"))
        win = app.settled(MAIN_TITLES["zolvecm"]).win
        desk.activate(win)
        own = {win}

        def keyboard_problem():
            if desk.focus() != win:
                return "the keyboard went to 0x%x" % desk.focus()
            if desk.ewmh:
                active = desk.conn.cardinals(desk.conn.root, "_NET_ACTIVE_WINDOW")
                if not active or active[0] != win:
                    return "the window manager made 0x%x the active window" % (
                        active[0] if active else 0)
            return None

        def after_release(what):
            desk.round_trip(win, guard=app.alive)
            left = set(app.visible_windows()) - own
            problems = []
            if left:
                problems.append("%s left %s mapped (%s)" % (what, ", ".join(
                    "0x%x %s" % (w, desk.info(w)) for w in sorted(left)), desk.wm_name))
            problem = keyboard_problem()
            if problem:
                problems.append("after %s %s" % (what, problem))
            return problems

        problems = []
        for key, (x, y) in POINTS:
            info = desk.info(win)
            desk.x(["xdotool", "mousemove", "--sync", str(info["x"] + x), str(info["y"] + y)],
                   check=True)
            desk.round_trip(win, guard=app.alive)
            desk.x(["xdotool", "mousedown", "3"], check=True)
            wait_for("the hint of the panel's key over %s while the right button is held" % key,
                     lambda: set(app.visible_windows()) - own, guard=app.alive)
            desk.round_trip(win, guard=app.alive)
            problem = keyboard_problem()
            if problem:
                problems.append("with the hint over %s up, %s" % (key, problem))
            desk.x(["xdotool", "mouseup", "3"], check=True)
            problems += after_release("the right button let go on %s" % key)
            for n in range(QUICK_CLICKS):
                desk.x(["xdotool", "click", "3"], check=True)
                problems += after_release("quick right click %d on %s" % (n + 1, key))
        app.close_and_wait(win)
        if problems:
            raise CaseFailure("; ".join(problems))

    run_case("CompanionRightClick", args, body)


if __name__ == "__main__":
    main()
