#!/usr/bin/env python3
"""A session manager that dies while the program answers it ends nothing.

The program (--program) runs in a session of the test session manager (--session-manager), on a
fresh data folder, and the user types 42. The session manager asks the program to save, for a
checkpoint of a session that goes on or at a logout, and dies (SIGKILL) 0, 2, 5, 20 or 50 ms
later, while the program reads the request, saves or answers it. zolvecal also meets the logout
with text typed into its memo window, which it asks the session manager leave to ask about: the
session manager dies before it answers. Each moment is a start of its own. The program must make
the save asked for (42 in section STATE) and run on as one started without a session manager: it
takes the 42 typed next into its main window, and SIGTERM then ends it with status 0 and its exit
save (4242 in STATE, zolvecal's save counter Repeat 1), nothing said on standard error but, with
memo text, that the memo's changes were not kept.
"""

import os
import signal
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import (MAIN_TITLES, SETTINGS_FILES, CaseFailure, case_arguments,  # noqa: E402
                     fresh_data_home, program_exe, run_case, signal_text,
                     single_instance_arguments, wait_for)
from session_end import (MEMO_NOT_KEPT, SessionManager, program_lines,  # noqa: E402
                         saved_entry_problems, type_into_memo)

KINDS = ["checkpoint", "logout"]
DELAYS_MS = [0, 2, 5, 20, 50]


def arguments(parser):
    single_instance_arguments(parser)
    parser.add_argument("--session-manager", required=True, help="the test session manager (XSMP)")


def main():
    args = case_arguments(__doc__, arguments)
    settings = SETTINGS_FILES[args.program]
    title = MAIN_TITLES[args.program]

    def one(desk, kind, delay):
        """A start in a session whose manager dies `delay` ms after asking for a save; gives
        what is wrong."""
        manager = SessionManager(args.session_manager)
        os.environ["SESSION_MANAGER"] = manager.address
        try:
            app = desk.start_program(program_exe(args), [], data_home=fresh_data_home(desk, args.program))
        finally:
            os.environ.pop("SESSION_MANAGER", None)
        try:
            manager.expect("registered", guard=app.alive)
            win = app.settled(title).win
            desk.activate(win)
            wait_for("the main window to get the keyboard", lambda: desk.focus() == win,
                     guard=app.alive)
            desk.keys("4", "2")
            desk.round_trip(win, guard=app.alive)
            if kind == "logout-memo":
                type_into_memo(desk, app)
            manager.say("%s die %d" % (kind.split("-")[0], delay))
            manager.expect("asked", guard=app.alive)
            wait_for("the session manager to die", lambda: manager.proc.poll() is not None)
            # The request reached the program before its sender died: the save is made.
            wait_for("%s's save for the session" % app.program,
                     lambda: app.ini_value(settings, "STATE", "RegInp") == "42", guard=app.alive)
            desk.round_trip(win, guard=app.alive)
            if kind == "logout-memo":
                desk.activate(win)
                wait_for("the main window to get the keyboard", lambda: desk.focus() == win,
                         guard=app.alive)
            desk.keys("4", "2")
            desk.round_trip(win, guard=app.alive)
        finally:
            manager.stop()
        app.alive()
        app.proc.send_signal(signal.SIGTERM)
        wait_for("%s to end" % app.program, lambda: app.proc.poll() is not None)
        problems = []
        if app.proc.returncode != 0:
            problems.append("%s %s at SIGTERM" % (app.program, signal_text(app.proc.returncode)))
        problems += saved_entry_problems(app, settings)
        _, said = program_lines(app)
        # The memo's text, which nobody was asked about, is not kept at SIGTERM.
        expected = app.program + ": " + MEMO_NOT_KEPT if kind == "logout-memo" else ""
        if said != expected:
            problems.append("%s said: %r, expected %r" % (app.program, said, expected))
        return ["%s, dead after %d ms: %s" % (kind, delay, p) for p in problems]

    def body(desk):
        problems = []
        for kind in KINDS + (["logout-memo"] if args.program == "zolvecal" else []):
            for delay in DELAYS_MS:
                try:
                    problems += one(desk, kind, delay)
                except CaseFailure as failure:
                    problems.append("%s, dead after %d ms: %s" % (kind, delay, failure))
        if problems:
            raise CaseFailure("; ".join(problems))

    run_case("SessionManagerDies.%s" % args.program, args, body)


if __name__ == "__main__":
    main()
