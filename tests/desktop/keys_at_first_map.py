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
from desktop import (MAIN_TITLES, SETTINGS_FILES, CaseFailure, case_arguments,  # noqa: E402
                     fresh_data_home, program_exe, run_case, single_instance_arguments,
                     wait_for)


def main():
    args = case_arguments(__doc__, single_instance_arguments)
    settings = SETTINGS_FILES[args.program]

    def body(desk):
        data = fresh_data_home(desk, args.program)
        exe = program_exe(args)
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
