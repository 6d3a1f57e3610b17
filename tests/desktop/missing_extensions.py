#!/usr/bin/env python3
"""Both programs start and take typed keys on an X server that lacks extensions.

--missing xinput: the X server has no XInput extension. --missing all: nor XFIXES, SHAPE, SYNC,
MIT-SHM, RANDR and RENDER. --missing xinput2.0: its XInput is 2.0, which sends no raw event while
another client holds the pointer. The X server's own switches take away what they can (MIT-SHM,
RANDR, RENDER: the window manager and the tools then go without them too); the rest is hidden
from the programs by a display name of their own that answers for the server
(Desktop.limit_programs_server): this Xvfb cannot be started without XInput, SHAPE or SYNC, and
one started without XFIXES aborts (an assertion in its drawing code) as a client connects.

zolvecal and zolvecm start one after the other with fresh data folders, their main window
activated; 7 5 3 1 are typed, and the entry saved at the exit (section STATE, key RegInp) must be
7531. A program that sends a request of an extension the server lacks has its connection ended
at once by the X library, and ends (status 1, the lost display's line) before any key.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import (MAIN_TITLES, SETTINGS_FILES, CaseFailure, case_arguments,  # noqa: E402
                     fresh_data_home, run_case)

SERVER_SWITCHED_OFF = ("MIT-SHM", "RANDR", "RENDER")
# What each variant takes away: by the X server's switches, hidden from the programs, and the
# XInput version the programs are shown.
MISSING = {
    "xinput": ((), ("XInputExtension",), None),
    "all": (SERVER_SWITCHED_OFF, ("XInputExtension", "XFIXES", "SHAPE", "SYNC"), None),
    "xinput2.0": ((), (), (2, 0)),
}
TYPED = "7531"


def main():
    args = case_arguments(__doc__, lambda parser: parser.add_argument(
        "--missing", choices=sorted(MISSING), required=True))
    switched_off, hidden, xinput = MISSING[args.missing]

    def body(desk):
        desk.limit_programs_server(hide=hidden, xinput=xinput)
        problems = []
        for program in ("zolvecal", "zolvecm"):
            exe = args.zolvecal if program == "zolvecal" else args.zolvecm
            app = desk.start_program(exe, data_home=fresh_data_home(desk, program))
            win = app.settled(MAIN_TITLES[program]).win
            desk.activate(win)
            desk.keys(*TYPED)
            desk.round_trip(win, guard=app.alive)
            desk.screenshot("typed-" + program)
            app.close_and_wait(win)
            entry = app.ini(SETTINGS_FILES[program]).get("STATE", {}).get("RegInp")
            if entry != TYPED:
                problems.append("%s saved the entry %s after %s typed; expected %s" % (
                    program, entry, TYPED, TYPED))
        if problems:
            raise CaseFailure("; ".join(problems))

    run_case("MissingExtensions.%s" % args.missing, args, body,
             xvfb_options=[option for name in switched_off for option in ("-extension", name)])


if __name__ == "__main__":
    main()
