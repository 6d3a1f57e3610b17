#!/usr/bin/env python3
"""Several starts at the same moment leave one window; the others hand their command lines over.

As when a file manager opens several files at once: --starts starts of the program in one
session and one data folder (zolvecal with MultiRun=0, the companion as it always is), each
naming a pattern file of its own, all let go at the same moment. When every start has either
ended or shown its main window, exactly one main window must be up, every other start must have
ended normally, and (zolvecal) every pattern file must have been read: the one running instance
took each command line. The running instance is then killed, so the next round also meets the
socket it left behind.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import (CaseFailure, SessionStarts, StartGate, case_arguments,  # noqa: E402
                     run_case, signal_text, single_instance_arguments, wait_ended_or_shown,
                     wait_for)


def arguments(parser):
    single_instance_arguments(parser)
    parser.add_argument("--starts", type=int, default=4)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--keep-going", action="store_true",
                        help="run every round and print the windows each left (for figures)")


def main():
    args = case_arguments(__doc__, arguments)

    def body(desk):
        session = SessionStarts(desk, args)
        names = ["start%d" % i for i in range(args.starts)]
        tally = {}
        problems = []
        for round_no in range(args.rounds):
            watch = session.watch()
            gate = StartGate(desk)
            apps = [session.start(name, gate) for name in names]
            gate.open()
            wait_ended_or_shown("each start to end or show its window", apps, session.title)
            shown = session.windows()
            tally[len(shown)] = tally.get(len(shown), 0) + 1
            found = []
            if len(shown) != 1:
                found.append("%d main windows" % len(shown))
            running = [app for app in apps if app.proc.poll() is None]
            for app in apps:
                if app.proc.poll() not in (None, 0):
                    found.append("a start %s" % signal_text(app.proc.returncode))
            if len(running) == 1 and args.program == "zolvecal":
                # Each command line is read once the running instance has it.
                files = set(name + ".ZPM" for name in names)
                try:
                    wait_for("every pattern file to be read", lambda: watch.opened() >= files,
                             guard=running[0].alive)
                except CaseFailure:
                    found.append("pattern files never read: %s" % sorted(files - watch.opened()))
            watch.close()
            if found:
                problems.append("round %d: %s" % (round_no + 1, ", ".join(found)))
                if not args.keep_going:
                    desk.screenshot("round%d" % (round_no + 1))
                    break
            for app in running:
                app.kill()
            wait_for("the windows to go", lambda: not session.windows())
        if args.keep_going:
            print("windows left by %d starts at once, %d rounds: %s" % (
                args.starts, args.rounds,
                ", ".join("%d window(s) in %d" % kv for kv in sorted(tally.items()))))
        if problems:
            raise CaseFailure("; ".join(problems))

    run_case("SingleInstanceAtOnce.%s" % args.program, args, body)


if __name__ == "__main__":
    main()
