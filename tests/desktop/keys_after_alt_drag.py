#!/usr/bin/env python3
"""Keys typed while the window manager holds an Alt+press on the window all reach the calculator.

The program (--program) runs with its main window settled and the keyboard. The user holds Alt,
presses the left button over the window's face (the window manager's binding for a move: it takes
the press, and the program is never told of it), lets Alt go, types 7 5 3 1, lets the button go
where it was and types 9; then again with 2 4 6, a drag of the window a little way before the
button is let go, and 8. The Alt presses and releases had a button pressed between them: they are
no tap, and the menu bar does not take the keyboard. The window must have moved with the drag,
and the entry saved at the exit (section STATE, key RegInp) must be 753192468.

Each step waits until the program has read what came before it. xfwm4 takes the keyboard for
itself (from every client) once the button has been held for its double-click time: it is stopped
from before the press until the program has read the keys, so that it takes the keyboard after
them, whatever the machine's speed. The others take the keyboard only while the window moves,
after the keys. The manager is done with the press, and the keyboard the program's again, once it
has answered a request made after the button was let go (Desktop.round_trip).
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import (MAIN_TITLES, SETTINGS_FILES, CaseFailure, case_arguments,  # noqa: E402
                     fresh_data_home, program_exe, run_case, single_instance_arguments,
                     wait_for)

DRAG = (40, 30)  # pixels the window is dragged by
DRAG_STEPS = 5
# The window managers that take the keyboard once the button has been held for a while.
KEYBOARD_TAKEN_AFTER_A_WHILE = ("xfwm4",)


def main():
    args = case_arguments(__doc__, single_instance_arguments)

    def body(desk):
        app = desk.start_program(program_exe(args), data_home=fresh_data_home(desk, args.program))
        win = app.settled(MAIN_TITLES[args.program]).win
        desk.activate(win)
        typed = ""
        for held, after, drag in (("7531", "9", None), ("246", "8", DRAG)):
            before = desk.info(win)
            # Over the face's upper part, beside the display's value: no key under the pointer.
            start = (before["x"] + before["width"] // 2, before["y"] + before["height"] // 5)
            desk.x(["xdotool", "mousemove", "--sync", str(start[0]), str(start[1])], check=True)
            desk.key_down("alt")
            desk.read_by(win, guard=app.alive)
            stopped = desk.wm_name in KEYBOARD_TAKEN_AFTER_A_WHILE
            if stopped:
                desk.stop_window_manager()
            try:
                desk.x(["xdotool", "mousedown", "1"], check=True)
                desk.read_by(win, guard=app.alive)
                desk.key_up("alt")
                desk.read_by(win, guard=app.alive)
                desk.keys(*held)
                desk.read_by(win, guard=app.alive)
            finally:
                if stopped:
                    desk.continue_window_manager()
            if drag:
                for step in range(1, DRAG_STEPS + 1):
                    desk.x(["xdotool", "mousemove", str(start[0] + drag[0] * step // DRAG_STEPS),
                            str(start[1] + drag[1] * step // DRAG_STEPS)], check=True)
                moved = (before["x"] + drag[0], before["y"] + drag[1])
                wait_for("%s to move the window with the drag" % desk.wm_name,
                         lambda: (desk.info(win)["x"], desk.info(win)["y"]) == moved,
                         guard=app.alive, detail=lambda: desk.info(win))
            desk.screenshot("held-" + held)
            desk.x(["xdotool", "mouseup", "1"], check=True)
            desk.round_trip(win, guard=app.alive)
            desk.keys(after)
            desk.round_trip(win, guard=app.alive)
            typed += held + after
            if desk.focus() != win:
                raise CaseFailure("the keyboard went elsewhere (0x%x) after the Alt+press" % (
                    desk.focus() or 0))
        desk.screenshot("typed")
        app.close_and_wait(win)
        entry = app.ini(SETTINGS_FILES[args.program]).get("STATE", {}).get("RegInp")
        if entry != typed:
            raise CaseFailure("%s saved the entry %s after digits typed while %s held an Alt+press "
                              "on its window, once let go in place and once after a drag, and "
                              "one after each; expected %s" % (app.program, entry, desk.wm_name,
                                                               typed))

    run_case("KeysAfterAltDrag.%s" % args.program, args, body)


if __name__ == "__main__":
    main()
