#!/usr/bin/env python3
"""The harness's round trip through the window manager passes only once the manager has answered.

Desktop.round_trip asks the window manager to move a window of the harness's own, and asks again
when the move takes long (a busy machine): a manager that handles its requests in turn has then
handled everything asked of it before. Here the manager answers one move, and is then stopped
(SIGSTOP, as a busy machine keeps it from running): no later move may count as carried out,
however many times it is asked, and once the manager goes on the next one must, with the window
standing where that move put it.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import CaseFailure, case_arguments, run_case, wait_for  # noqa: E402

ATTEMPTS = 4  # moves asked of the stopped manager, each given up after LIMIT seconds
LIMIT = 0.5


def main():
    args = case_arguments(__doc__)

    def body(desk):
        mirror = desk.wm_mirror
        wait_for("%s to carry out a move" % desk.wm_name, lambda: mirror.move_through_wm(LIMIT))
        desk.stop_window_manager()
        try:
            passed = [n for n in range(1, ATTEMPTS + 1) if mirror.move_through_wm(LIMIT)]
        finally:
            desk.continue_window_manager()
        if passed:
            raise CaseFailure("with %s stopped, move %s of %d counted as carried out" % (
                desk.wm_name, ", ".join(map(str, passed)), ATTEMPTS))
        wait_for("%s to carry out a move once it goes on" % desk.wm_name,
                 lambda: mirror.move_through_wm(LIMIT))

    run_case("StalledRoundTrip", args, body)


if __name__ == "__main__":
    main()
