#!/usr/bin/env python3
"""A burst of starts at a first instance that does not answer opens no second window, and loses
no command line without saying so.

The first instance (zolvecal with MultiRun=0, or the companion) shows its window and is then
stopped (SIGSTOP), as a debugger or a frozen machine would hold it: it answers no connection.
A burst of --burst starts follows; each must end without a window of its own (waiting a bounded
time for the first instance). After SIGCONT the first instance's window must still be the only
one, and each start of the burst must either have handed its command line over (status 0; for
zolvecal its pattern file is then read by the first instance) or have given up and said so (a
non-zero status and a word on standard error; its pattern file is then never read). --later
further starts must hand over to the first instance and end: it is still the one reachable.
"""

import os
import signal
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import (TRACE as DESKTOP_TRACE, WAIT_LIMIT, CaseFailure,  # noqa: E402
                     SessionStarts, case_arguments, run_case, signal_text,
                     single_instance_arguments, wait_ended_or_shown, wait_for)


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
        # The pattern files are written before the watch begins: from then on, an opened file
        # is one that the first instance read.
        burst_names = ["burst%d" % i for i in range(args.burst)]
        names = ["later%d" % i for i in range(args.later)]
        for name in burst_names + names:
            with open(os.path.join(session.patterns, name + ".ZPM"), "w", encoding="utf-8") as f:
                f.write("'%s\r\n" % name)
        watch = session.watch()
        os.kill(first.proc.pid, signal.SIGSTOP)
        try:
            burst = [session.start(name) for name in burst_names]
            wait_ended_or_shown("each start of the burst to end or show its window", burst,
                                session.title)
        finally:
            os.kill(first.proc.pid, signal.SIGCONT)
        problems = []
        opened = [app for app in burst if app.windows(session.title)]
        if session.windows() != [first_win] or opened:
            desk.screenshot("burst")
            problems.append("%d of %d starts at the stopped first instance opened a window"
                            % (len(opened), args.burst))
        # Each start of the burst handed over (its file is read) or said that it gave up.
        handed = [(name, app) for name, app in zip(burst_names, burst) if app.proc.poll() == 0]
        gave_up = [(name, app) for name, app in zip(burst_names, burst)
                   if app.proc.poll() not in (None, 0)]
        for name, app in gave_up:
            if app.proc.returncode < 0:
                problems.append("a start of the burst %s" % signal_text(app.proc.returncode))
                break
            with open(app.log_path, "rb") as log:
                said = log.read().decode("utf-8", "replace")
            if "%s:" % args.program not in said:
                problems.append("a start of the burst %s and said nothing" %
                                signal_text(app.proc.returncode))
                break
        if DESKTOP_TRACE:
            print("  %d starts of the burst handed over, %d gave up" % (len(handed), len(gave_up)),
                  file=sys.stderr)
        for app in burst:
            app.kill()  # what is left of a failed run

        # The first instance takes later starts again.
        for name in names:
            app = session.start(name)
            try:
                code = app.proc.wait(WAIT_LIMIT)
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
            later = set(name + ".ZPM" for name in names)
            try:
                wait_for("the later starts' pattern files to be read",
                         lambda: watch.opened() >= later, guard=first.alive)
            except CaseFailure:
                problems.append("the later starts' command lines never reached the first")
            # The later starts came after the burst: what the first instance does with the
            # burst's texts it has done by now.
            files = set(name + ".ZPM" for name, _ in handed)
            try:
                wait_for("the pattern files of the starts that handed over to be read",
                         lambda: watch.opened() >= files, guard=first.alive)
            except CaseFailure:
                problems.append("%d starts of the burst ended with status 0, but the first "
                                "instance never read their files" % len(files - watch.opened()))
            acted = watch.opened() & set(name + ".ZPM" for name, _ in gave_up)
            if acted:
                problems.append("%d starts of the burst said they gave up, but the first "
                                "instance read their files" % len(acted))
        watch.close()
        if problems:
            raise CaseFailure("; ".join(problems))

    run_case("SingleInstanceStoppedFirst.%s" % args.program, args, body)


if __name__ == "__main__":
    main()
