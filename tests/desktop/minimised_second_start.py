#!/usr/bin/env python3
"""A minimised window comes back at a second start.

The program runs as one instance (zolvecal with MultiRun=0, the companion as it always is). Its
main window is minimised: zolvecal's by the window manager (the request its minimise button
makes), the companion's by its own アイコン化 (the I key). Once the window manager has iconified
it (WM_STATE iconic, the window unmapped) a second start of the program, with no arguments,
must hand over to the first and end, and the first's main window must be shown again: mapped,
WM_STATE normal and, where the window manager keeps EWMH state, not hidden. No second main
window may come up. Under twm, which keeps no EWMH state, the window's state is WM_STATE alone.

With --after MANAGER the display starts with that window manager, which is killed (as a crash
ends it: its EWMH properties stay on the root window, naming a check window whose id the X
server gives out again) before the manager of --wm starts, then the program.
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xserver  # noqa: E402
from desktop import (WAIT_LIMIT, WINDOW_MANAGERS, CaseFailure, SessionStarts,  # noqa: E402
                     case_arguments, run_case, signal_text, single_instance_arguments,
                     start_in_session, wait_for)


def arguments(parser):
    single_instance_arguments(parser)
    parser.add_argument("--after", choices=sorted(WINDOW_MANAGERS),
                        help="a window manager killed before that of --wm starts")


def main():
    args = case_arguments(__doc__, arguments)

    def body(desk):
        if args.after:
            desk.kill_window_manager()
            desk.start_window_manager(args.wm)
        session = SessionStarts(desk, args)
        first = start_in_session(desk, session.exe, [], session.data_home, session.runtime)
        win = first.settled(session.title).win
        if args.program == "zolvecal":
            how = "by the window manager"
            desk.minimise(win)
        else:
            how = "by its own アイコン化 (I)"
            desk.activate(win)
            wait_for("the companion to get the keyboard", lambda: desk.focus() == win,
                     guard=first.alive)
            desk.keys("i")

        def state():
            info = desk.info(win) or {}
            return "WM_STATE %s, %s, _NET_WM_STATE [%s]" % (
                desk.shown_state(win), "mapped" if info.get("viewable") else "unmapped",
                desk.wm_state(win))

        wait_for("the main window minimised %s" % how,
                 lambda: desk.shown_state(win) == xserver.ICONIC_STATE
                 and not (desk.info(win) or {}).get("viewable"),
                 guard=first.alive, detail=state)

        second = start_in_session(desk, session.exe, [], session.data_home, session.runtime)
        try:
            code = second.proc.wait(WAIT_LIMIT)
        except subprocess.TimeoutExpired:
            code = None
        problems = []
        if code != 0:
            problems.append("the second start %s" % (
                "did not end within %.0f s" % WAIT_LIMIT if code is None else signal_text(code)))
        if code == 0:
            def shown_again():
                info = desk.info(win) or {}
                return (info.get("viewable") and desk.shown_state(win) == xserver.NORMAL_STATE
                        and "_NET_WM_STATE_HIDDEN" not in desk.wm_state(win))
            try:
                wait_for("the first's main window shown again", shown_again, guard=first.alive)
            except CaseFailure as failure:
                problems.append("the first's main window was not shown again after the second "
                                "start handed over and ended (%s)" % failure)
        shown = session.windows()
        if shown != [win]:
            problems.append("main windows shown after the second start: %s, expected the "
                            "first's 0x%x alone" % ([hex(w) for w in shown], win))
        if problems:
            desk.screenshot("after")
            raise CaseFailure("minimised %s: %s (the first's window: %s)" % (
                how, "; ".join(problems), state()))
        first.close_and_wait(win)

    run_case("MinimisedSecondStart.%s%s" % (args.program, ".after-" + args.after if args.after else ""),
             args, body, first_manager=args.after)


if __name__ == "__main__":
    main()
