#!/usr/bin/env python3
"""A signal ends a start that waits for its X server at once: status 0, nothing said or written.

The program (--program) starts on a fresh data folder while its X server answers nothing (--held):

  stopped           the server is stopped (SIGSTOP) before the start: the program's first look at
                    its display waits for an answer (the start gives up after five seconds of it,
                    with status 1 and a line that the display does not answer);
  stopped-answered  the server answers the program's first connection (its look at the display)
                    and is stopped as the program opens its second one (the toolkit's), which
                    reaches it through a display name of the case's own (HeldDisplay): the
                    toolkit's connect would wait for good;
  grabbed-answered  the same with the server held by another client (GrabServer, the case's own)
                    instead of stopped.

The program gets --signal (term, hup or int) once it waits there: stopped, one second into the
start (or, on a machine so busy that it has not caught signals by then, as soon as it does); the
others as soon as the server is held. It must end while the server is still held, with status 0
(not the start's own end, status 1 with its line), having said nothing, and its data folder must
hold what it held before, byte for byte. Then the server goes on: no window of the program is
left, and a later start in the same session comes up with its window, which the user closes. The
seconds from the signal to the end are printed: a measurement, never a limit.
"""

import os
import signal
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xserver  # noqa: E402
from desktop import (MAIN_TITLES, CaseFailure, HeldDisplay, case_arguments,  # noqa: E402
                     fresh_data_home, process_state, program_exe, run_case, session_runtime,
                     signal_text, single_instance_arguments, start_in_session, wait_for)
from start_signal import catches_sigterm, folder_files  # noqa: E402

SIGNALS = {"term": signal.SIGTERM, "hup": signal.SIGHUP, "int": signal.SIGINT}


def arguments(parser):
    single_instance_arguments(parser)
    parser.add_argument("--held", choices=["stopped", "stopped-answered", "grabbed-answered"],
                        required=True)
    parser.add_argument("--signal", choices=sorted(SIGNALS), default="term")


def main():
    args = case_arguments(__doc__, arguments)
    exe = program_exe(args)

    def body(desk):
        data = fresh_data_home(desk, args.program)
        folder = os.path.join(data, "ZolveCal")
        before = folder_files(folder)
        runtime = session_runtime(desk)
        grab = xserver.ServerGrab(desk.display) if args.held == "grabbed-answered" else None
        relay = None
        held = threading.Event()

        def hold():
            """Holds the X server as --held asks; the harness asks it nothing meanwhile."""
            if grab:
                grab.grab()
            else:
                os.kill(desk.xvfb.pid, signal.SIGSTOP)
                wait_for("the X server to stop", lambda: process_state(desk.xvfb.pid) in ("T", "t"))
            held.set()

        def before_connect(number):
            if number == 1:  # the toolkit's connection, after the program's look
                hold()

        if args.held == "stopped":
            hold()
        else:
            relay = HeldDisplay(desk.display, before_connect=before_connect)
        try:
            app = start_in_session(desk, exe, [], data, runtime,
                                   {"DISPLAY": relay.name} if relay else None)
            if relay:
                wait_for("%s to connect a second time" % args.program, held.is_set, guard=app.alive)
            else:
                time.sleep(max(0.0, app.started + 1.0 - time.monotonic()))
                wait_for("%s to catch SIGTERM" % app.program, lambda: catches_sigterm(app.proc.pid),
                         guard=app.alive)
            sent = time.monotonic()
            app.proc.send_signal(SIGNALS[args.signal])
            wait_for("%s to end while its X server is held" % app.program,
                     lambda: app.proc.poll() is not None)
            print("%s: ended %.2f s after the signal" % (args.program, time.monotonic() - sent),
                  file=sys.stderr)
        finally:
            if grab:
                grab.close()
            elif held.is_set():
                os.kill(desk.xvfb.pid, signal.SIGCONT)
            if relay:
                relay.close()

        problems = []
        if app.proc.returncode != 0:
            problems.append("%s %s at SIG%s, not with status 0" % (
                app.program, signal_text(app.proc.returncode), args.signal.upper()))
        with open(app.log_path, encoding="utf-8", errors="replace") as f:
            said = f.read().strip()
        if said:
            problems.append("%s said %r" % (app.program, said))
        after = folder_files(folder)
        if after != before:
            problems.append("the data folder changed: %s" % sorted(
                name for name in set(before) | set(after) if before.get(name) != after.get(name)))
        left = desk.conn.windows(app.proc.pid)
        if left:
            problems.append("%s left windows %s" % (app.program, [hex(w) for w in left]))
        later = start_in_session(desk, exe, [], data, runtime)
        win = later.settled(MAIN_TITLES[args.program]).win
        desk.screenshot("later-start")
        later.close_and_wait(win)
        with open(later.log_path, encoding="utf-8", errors="replace") as f:
            said = f.read().strip()
        if said:
            problems.append("the later start said %r" % said)
        if problems:
            raise CaseFailure("; ".join(problems))

    run_case("StartSignalHeld.%s.%s.%s" % (args.held, args.signal, args.program), args, body)


if __name__ == "__main__":
    main()
