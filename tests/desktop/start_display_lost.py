#!/usr/bin/env python3
"""A program whose X server goes while it starts says so in one line and ends with status 1.

The program (--program) starts, again and again, each time on a fresh data folder and an X server
of its own, which is killed at a moment of the start: the moments step through the first half
second after the exec (--moments, --step: the moment the server is killed, not a wait for
anything), so that the server goes before the program looks at it, between its look and the
toolkit's connection, while the toolkit sets its connection up, while the program loads its windows
and after its first window is up. The program is given a display name that the case holds
throughout (HeldDisplay), which leads to the server and, from the kill on, to no server: the number
of a killed server is free for another server at once, and another case's server there would serve
the program. Every time the program must end with status 1, not by a signal (no abort, no crash),
having written exactly one line, its own, in its words: that it cannot open the display, or that
its connection to the display broke. Nothing of the toolkit or of the display library may be said.

With --bus-held the program's windows' thread waits, during its start, for a session bus that never
answers (the preloaded library session_bus_held.cpp: the toolkit connects to the session bus as
its first window is made, and with no session bus named the D-Bus library's autolaunch goes
through the X display, which may have just gone): each server is killed once the program waits
there, not at a moment. The program must end all the same, as above, with the line of a broken
connection. The case prints the longest time from a kill to the program's end: a measurement,
never a limit.
"""

import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import (CaseFailure, HeldDisplay, case_arguments, fresh_data_home,  # noqa: E402
                     kill_x_server, program_exe, run_case, signal_text, single_instance_arguments,
                     start_xvfb, wait_for)

NOT_OPENED = "ディスプレイ %s を開けないため、起動できません。"
BROKE = "ディスプレイとの接続が切れたため、終了します。"


def arguments(parser):
    single_instance_arguments(parser)
    parser.add_argument("--moments", type=int, default=51, help="how many starts (default 51)")
    parser.add_argument("--step", type=float, default=0.01,
                        help="seconds between the moments of the kills (default 0.01)")
    parser.add_argument("--bus-held", help="the preloaded library whose session bus never answers")


def main():
    args = case_arguments(__doc__, arguments)
    exe = os.path.abspath(program_exe(args))

    def body(desk):
        held = HeldDisplay()
        try:
            trials(desk, held)
        finally:
            held.close()

    def trials(desk, held):
        problems = []
        seen, seconds = {}, []
        display = held.name
        for trial in range(args.moments):
            moment = trial * args.step
            with open(os.path.join(desk.home, "xvfb-%d.log" % trial), "wb") as xvfb_log:
                xvfb, server = start_xvfb(xvfb_log)
            held.lead_to(server)
            env = desk.base_env()
            env.update(DISPLAY=display, QT_QPA_PLATFORM="xcb", QT_ACCESSIBILITY="0",
                       XDG_DATA_HOME=fresh_data_home(desk, args.program),
                       XDG_RUNTIME_DIR=tempfile.mkdtemp(prefix="run-", dir=desk.home))
            bus_held = os.path.join(desk.home, "bus-held-%d" % trial)
            if args.bus_held:
                env.update(LD_PRELOAD=os.path.abspath(args.bus_held), ZOLVE_BUS_HELD_MARK=bus_held)
            log_path = os.path.join(desk.home, "%s-%d.log" % (args.program, trial))
            with open(log_path, "wb") as log:
                started = time.monotonic()
                proc = subprocess.Popen([exe], env=env, cwd=desk.home, stdout=log,
                                        stderr=subprocess.STDOUT)
            try:
                if args.bus_held:
                    wait_for("%s to wait for the session bus" % args.program,
                             lambda: os.path.exists(bus_held) or proc.poll() is not None)
                else:
                    time.sleep(max(0.0, started + moment - time.monotonic()))
                kill_x_server(xvfb, held)
                killed = time.monotonic()
                wait_for("%s to end" % args.program, lambda: proc.poll() is not None)
                seconds.append(time.monotonic() - killed)
            finally:
                if proc.poll() is None:
                    proc.kill()
                    proc.wait()
                if xvfb.poll() is None:
                    kill_x_server(xvfb, held)
            with open(log_path, encoding="utf-8", errors="replace") as f:
                said = f.read().splitlines()
            what = ("the X server killed while the start waited for the session bus (start %d)"
                    % (trial + 1) if args.bus_held else "the X server killed %.2f s after the exec" % moment)
            if proc.returncode != 1:
                problems.append("%s: %s %s, not with status 1" % (
                    what, args.program, signal_text(proc.returncode)))
            own = ["%s: %s" % (args.program, line) for line in (NOT_OPENED % display, BROKE)]
            # Waiting for the session bus, the program has its connection to the display.
            expected = own[1:] if args.bus_held else own
            if args.bus_held and not os.path.exists(bus_held):
                problems.append("%s: %s never connected to the session bus" % (what, args.program))
            elif len(said) != 1 or said[0] not in expected:
                problems.append("%s: %s said %r" % (what, args.program, said))
            elif said[0] == own[0]:
                seen["not opened"] = seen.get("not opened", 0) + 1
            else:
                seen["broke"] = seen.get("broke", 0) + 1
        print("%s: %s; seconds from the kill to the end at most %.2f" % (
            args.program, ", ".join("%s %d" % item for item in sorted(seen.items())),
            max(seconds, default=0.0)), file=sys.stderr)
        if problems:
            raise CaseFailure("; ".join(problems))

    run_case("StartDisplayLost.%s%s" % ("bus-held." if args.bus_held else "", args.program), args, body)


if __name__ == "__main__":
    main()
