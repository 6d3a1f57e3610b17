#!/usr/bin/env python3
"""Two instances (MultiRun=1) that close windows at the same moment both keep their places.

Two zolvecal instances share one data folder. The first runs on a slow disk (SlowDisk of
desktop.py, started through the launcher --watched-start) whose syncs wait at a gate the case
opens. The first closes its メモ: the memo's keys go into Qx_pos.ini, and the write stops at its
sync (the new file written, not yet renamed over the old one). Meanwhile the second closes its
ユーザー定義関数, whose keys go into the same file: it writes them, or waits for its turn. Then
the gate opens. Qx_pos.ini must end with
the memo's keys (section RICHMEMO) and the function editor's (USERFUN) both; a write that came
between the first one's read of the file and its rename was lost.
"""

import os
import sys
import types

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import (CaseFailure, case_arguments, run_case, session_runtime,  # noqa: E402
                     start_in_session, start_on_slow_disk, wait_for)

# The system calls of x86-64 a program sleeps in: nanosleep, clock_nanosleep.
SLEEPS = {"35", "230"}


def arguments(parser):
    parser.add_argument("--watched-start", required=True,
                        help="the launcher of a program on a slow disk (watched_start)")


def sleeping(pid):
    """Whether the process's main thread sleeps (a write waiting for its turn does, between its
    looks at the lock; the windows' event loop waits in poll instead)."""
    try:
        with open("/proc/%d/syscall" % pid, encoding="ascii") as f:
            return f.read().split(" ", 1)[0] in SLEEPS
    except OSError:
        return False


def main():
    args = case_arguments(__doc__, arguments)

    def body(desk):
        data = desk.data_home({"MultiRun": 1})
        session = types.SimpleNamespace(desk=desk, exe=args.zolvecal, data_home=data,
                                        runtime=session_runtime(desk))
        mark = os.path.join(desk.home, "first-syncs")
        gate = os.path.join(desk.home, "gate-open")
        first = start_on_slow_disk(session, args.watched_start, 0, mark, gate)
        first_main = first.settled("ゾルベ電卓").win
        desk.activate(first_main)
        desk.keys("alt+o", "w")
        memo = first.settled("メモ").win
        second = start_in_session(desk, args.zolvecal, [], data, session.runtime)
        second_main = second.settled("ゾルベ電卓").win
        desk.activate(second_main)
        desk.keys("alt+o", "f")
        editor = second.settled("ユーザー定義関数").win
        if os.path.exists(mark):
            raise CaseFailure("the first instance synced a file before its メモ was closed")

        def section(name):
            return first.ini_value("Qx_pos.ini", name, "Width")

        desk.close(memo)
        wait_for("the first instance to write Qx_pos.ini up to its sync",
                 lambda: os.path.exists(mark), guard=first.alive)
        desk.close(editor)
        wait_for("the second instance to write Qx_pos.ini or to wait for its turn",
                 lambda: section("USERFUN") or sleeping(second.proc.pid), guard=second.alive)
        # At once: a write waits for its turn a bounded time (2 s) only.
        with open(gate, "w"):
            pass
        desk.screenshot("closing")
        try:
            wait_for("Qx_pos.ini to hold both windows' places",
                     lambda: section("RICHMEMO") and section("USERFUN"),
                     guard=lambda: (first.alive(), second.alive()),
                     detail=lambda: "RICHMEMO Width %s, USERFUN Width %s"
                     % (section("RICHMEMO"), section("USERFUN")))
        finally:
            desk.screenshot("closed")
        second.close_and_wait(second_main)
        first.close_and_wait(first_main)

    run_case("MultiRunPlaces", args, body)


if __name__ == "__main__":
    main()
