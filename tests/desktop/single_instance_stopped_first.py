#!/usr/bin/env python3
"""A burst of starts at a first instance that does not answer opens no second window.

The first instance (zolvecal with MultiRun=0, or the companion) shows its window and is then
stopped (SIGSTOP), as a long calculation would hold it: it takes no connection, and its listen
queue fills. A burst of --burst starts follows; each must end without a window of its own
(waiting a bounded time for the first instance). After SIGCONT the first instance's window must
still be the only one, and --later further starts must hand over to it and end: the first
instance is still the one reachable.
"""

import os
import signal
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import (CaseFailure, SessionStarts, case_arguments, ended_or_shown,  # noqa: E402
                     run_case, signal_text, single_instance_arguments, wait_for)


def arguments(parser):
    single_instance_arguments(parser)
    parser.add_argument("--burst", type=int, default=60)
    parser.add_argument("--later", type=int, default=2)


def main():
    args = case_arguments(__doc__, arguments)

    def body(desk):
        session = SessionStarts(desk, args)
        first = session.start("first", own_group=True)
        first_win = first.settled(session.title).win
        os.kill(first.proc.pid, signal.SIGSTOP)
        try:
            burst = [session.start("burst%d" % i) for i in range(args.burst)]
            wait_for("each start of the burst to end or show its window",
                     lambda: ended_or_shown(burst, session.title), limit=60)
        finally:
            os.kill(first.proc.pid, signal.SIGCONT)
        problems = []
        opened = [app for app in burst if app.windows(session.title)]
        if session.windows() != [first_win] or opened:
            desk.screenshot("burst")
            problems.append("%d of %d starts at the stopped first instance opened a window"
                            % (len(opened), args.burst))
        failed = [app for app in burst if app.proc.poll() not in (None, 0)]
        if failed:
            problems.append("%d starts of the burst %s" % (
                len(failed), signal_text(failed[0].proc.returncode)))
        for app in burst:
            app.kill()  # what is left of a failed run

        # The first instance takes later starts again.
        watch = session.watch()
        names = ["later%d" % i for i in range(args.later)]
        for name in names:
            app = session.start(name)
            try:
                code = app.proc.wait(20)
            except subprocess.TimeoutExpired:
                code = None
            if code != 0:
                problems.append("a later start %s" % (
                    "did not end" if code is None else signal_text(code)))
                break
        if session.windows() != [first_win]:
            problems.append("after the burst the first instance's window is not the only one")
        first.alive()
        if args.program == "zolvecal" and not problems:
            files = set(name + ".ZPM" for name in names)
            try:
                wait_for("the later starts' pattern files to be read",
                         lambda: watch.opened() >= files, limit=10, guard=first.alive)
            except CaseFailure:
                problems.append("the later starts' command lines never reached the first")
        watch.close()
        if problems:
            raise CaseFailure("; ".join(problems))

    run_case("SingleInstanceStoppedFirst.%s" % args.program, args, body)


if __name__ == "__main__":
    main()
