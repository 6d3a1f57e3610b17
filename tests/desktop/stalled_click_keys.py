#!/usr/bin/env python3
"""A shortcut typed after a click while the window manager is stalled does what it does at once.

zolvecal runs with its main window settled and the keyboard. The window manager is stopped
(SIGSTOP, as a busy machine keeps it from running); the user clicks the face's 7 key and presses
Ctrl+Q. The manager holds the click (its grab keeps the press and the release until it has looked
at them), so the program is handed the keys first, saying that the button is down. Once the
program has read the keys (two pings answered after them), the manager goes on: 環境設定 must
come up, and the click must have entered its 7. Then the same with Ctrl+G and 詳細設定. The entry
register saved at the exit (section STATE, key RegInp) must be 77: both clicks counted once.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xserver  # noqa: E402
from desktop import WAIT_LIMIT, CaseFailure, case_arguments, run_case  # noqa: E402

MAIN = "ゾルベ電卓"
# The face's 7 key in the default main window's client area (its design place, 15 twips a pixel).
SEVEN = (354, 172)
SHORTCUTS = (("ctrl+q", " 環境設定"), ("ctrl+g", " 詳細設定"))


def main():
    args = case_arguments(__doc__)

    def body(desk):
        app = desk.start_program(args.zolvecal)
        main_win = app.settled(MAIN).win
        for key, title in SHORTCUTS:
            desk.activate(main_win)
            # The pointer leaves the key first, so that the click comes with a motion onto the
            # key, as a hand's does.
            desk.park_pointer()
            desk.stop_window_manager()
            try:
                desk.click(main_win, *SEVEN)
                xserver.send_key(desk.display, key)
                desk.read_by(main_win, guard=app.alive)  # the keys and what came with them
            finally:
                desk.continue_window_manager()
            try:
                dialog = app.settled(title)
            except CaseFailure:
                desk.screenshot(key.replace("+", "-"))
                raise CaseFailure("with %s stopped, a click on the face's 7 key and %s: \"%s\" did "
                                  "not come up within %.0f s of the manager going on" % (
                                      desk.wm_name, key, title.strip(), WAIT_LIMIT))
            desk.close(dialog.win)
            app.window_gone(dialog.win)
        app.close_and_wait(main_win)
        entry = app.ini("Zolvecal.ini").get("STATE", {}).get("RegInp")
        if entry != "77":
            raise CaseFailure("the display held %s. after two clicks on 7 each followed by a "
                              "shortcut while %s was stopped; expected 77." % (entry, desk.wm_name))

    run_case("StalledClickKeys", args, body)


if __name__ == "__main__":
    main()
