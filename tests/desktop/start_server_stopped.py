#!/usr/bin/env python3
"""A start on a stopped X server ends on its own, with one line of its own and status 1.

The X server is stopped (SIGSTOP), as a debugger or a frozen machine holds it: it takes
connections but answers none. A start of the program (--program) there must end while the server
stays stopped, with status 1, having written exactly one line, its own: that the display does not
answer. With --instance running the program's first instance (zolvecal with MultiRun=0, or the
companion) shows its window on that server before it stops; once the server goes on, the first
instance runs on: its window is the only one, and a later start hands its command line over to it
(zolvecal reads the pattern file it names, and never the one the stopped start named). With
--instance none the start is the only one. The seconds from the start to its end are printed: a
measurement, never a limit.
"""

import os
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xserver  # noqa: E402
from desktop import (CaseFailure, SessionStarts, case_arguments, run_case,  # noqa: E402
                     signal_text, single_instance_arguments, wait_for)

NO_ANSWER = "%s: ディスプレイ %s が応答しないため、起動できません。"


def arguments(parser):
    single_instance_arguments(parser)
    parser.add_argument("--instance", choices=["none", "running"], required=True,
                        help="whether the program's first instance runs on the server")


def said(app):
    with open(app.log_path, encoding="utf-8", errors="replace") as f:
        return f.read().splitlines()


def main():
    args = case_arguments(__doc__, arguments)

    def body(desk):
        session = SessionStarts(desk, args)
        first = win = watch = None
        if args.instance == "running":
            first = session.start("FIRST")
            win = first.settled(session.title).win
            # The pattern files are written before the watch begins: from then on, a file opened
            # is one that the first instance read.
            for name in ("STOPPED", "LATER"):
                with open(os.path.join(session.patterns, name + ".ZPM"), "w", encoding="utf-8") as f:
                    f.write("'%s\r\n" % name)
            watch = session.watch()
        problems = []
        # The harness asks the stopped server nothing until it goes on.
        desk.conn.close()
        desk.conn = None
        os.kill(desk.xvfb.pid, signal.SIGSTOP)
        try:
            start = session.start("STOPPED")
            wait_for("the start on the stopped X server to end",
                     lambda: start.proc.poll() is not None, guard=first.alive if first else None)
            print("%s: the start on the stopped X server ended after %.2f s" % (
                args.program, time.monotonic() - start.started), file=sys.stderr)
        finally:
            os.kill(desk.xvfb.pid, signal.SIGCONT)
            desk.conn = xserver.Connection(desk.display)
        if start.proc.returncode != 1:
            problems.append("the start %s, not with status 1" % signal_text(start.proc.returncode))
        expected = [NO_ANSWER % (args.program, desk.display)]
        if said(start) != expected:
            problems.append("the start said %r, not %r" % (said(start), expected))
        desk.screenshot("server-went-on")
        if first:
            first.alive()
            if session.windows() != [win]:
                problems.append("the first instance's window is not the one window on its server")
            problems += session.hand_over(first, "LATER", watch, "the later start")
            if "STOPPED.ZPM" in watch.opened():
                problems.append("STOPPED.ZPM was read")
            watch.close()
            first.close_and_wait(win)
        if problems:
            raise CaseFailure("; ".join(problems))

    run_case("StartServerStopped.%s.%s" % (args.instance, args.program), args, body)


if __name__ == "__main__":
    main()
