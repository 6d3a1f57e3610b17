#!/usr/bin/env python3
"""Keys typed the moment a program's main window first shows are handled, none dropped.

The program (--program) starts on a fresh data folder (the companion's with settings of this
version, so that no self-test comes up). As soon as its main window is mapped and has the
keyboard (the window manager gives it to a new window), before the program has settled, the user
types 1 2 3. Then the program is closed: the entry saved in section STATE must be 123.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import (MAIN_TITLES, CaseFailure, case_arguments, fresh_data_home,  # noqa: E402
                     run_case, single_instance_arguments, wait_for)

SETTINGS = {"zolvecal": "Zolvecal.ini", "zolvecm": "Qxm.ini"}


def main():
    args = case_arguments(__doc__, single_instance_arguments)
    settings = SETTINGS[args.program]

    def body(desk):
        data = fresh_data_home(desk, args.program)
        exe = args.zolvecal if args.program == "zolvecal" else args.zolvecm
        app = desk.start_program(exe, [], data_home=data)
        title = MAIN_TITLES[args.program]
        win = app.window(title)
        wait_for("the new main window to get the keyboard", lambda: desk.focus() == win,
                 guard=app.alive)
        desk.keys("1", "2", "3")
        desk.round_trip(win, guard=app.alive)
        app.close_and_wait(win)
        entry = app.ini(settings).get("STATE", {}).get("RegInp")
        if entry != "123":
            raise CaseFailure("%s saved the entry %s after 1 2 3 typed as its window showed"
                              % (app.program, entry))

    run_case("KeysAtFirstMap.%s" % args.program, args, body)


if __name__ == "__main__":
    main()
