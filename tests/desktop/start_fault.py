#!/usr/bin/env python3
"""A fault while the toolkit connects to the display stays a crash, at once, whatever the X server does.

The program (--program) starts (--starts times) with a library preloaded (start_fault.cpp) that
faults (SIGSEGV) in the display library's XOpenDisplay, where the toolkit connects, after the
program has looked at the display and while it holds its start for a lost display: every other
start before the library connects, the others once it has connected. With --server
stopped the X server is stopped (SIGSTOP) before the fault, as a frozen server, or one another
client holds, is. The server has not gone: the program must be killed by SIGSEGV, not end with
status 1 as a start without a display does, and not wait for the server (only the harness's
limit tells an end from a hang), having said nothing of its own.

With --fault the SIGSEGV is no fault but a signal sent at the same moment, which keeps its own
action just the same: "raised" (the library calls raise()) or "sent" (the case sends it with
kill() while the library waits, and the library then goes on without a fault of its own).
"""

import errno
import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import (CaseFailure, case_arguments, fresh_data_home, program_exe,  # noqa: E402
                     run_case, session_runtime, signal_text, single_instance_arguments, wait_for)


def arguments(parser):
    single_instance_arguments(parser)
    parser.add_argument("--start-fault", required=True, help="the preloaded library that faults")
    parser.add_argument("--server", choices=["running", "stopped"], default="running")
    parser.add_argument("--starts", type=int, default=4, help="how many starts (default 4)")
    parser.add_argument("--fault", choices=["fault", "raised", "sent"], default="fault",
                        help="a fault of the program's own, or a SIGSEGV raised or sent")


def open_for_writing(pipe):
    """The named pipe opened for writing, or None while nobody reads it."""
    try:
        return os.open(pipe, os.O_WRONLY | os.O_NONBLOCK)
    except OSError as error:
        if error.errno != errno.ENXIO:
            raise
        return None


def main():
    args = case_arguments(__doc__, arguments)
    exe = os.path.abspath(program_exe(args))
    library = os.path.abspath(args.start_fault)

    def body(desk):
        problems, seconds = [], []
        for start in range(args.starts):
            pipe = os.path.join(desk.home, "fault-%d" % start)
            os.mkfifo(pipe, 0o600)
            env = desk.base_env()
            env.update(QT_QPA_PLATFORM="xcb", QT_ACCESSIBILITY="0", LD_PRELOAD=library,
                       ZOLVE_FAULT_PIPE=pipe, XDG_DATA_HOME=fresh_data_home(desk, args.program),
                       XDG_RUNTIME_DIR=session_runtime(desk))
            connected = start % 2 == 1
            if connected:
                env["ZOLVE_FAULT_CONNECTED"] = "1"
            if args.fault == "raised":
                env["ZOLVE_FAULT_RAISE"] = "1"
            log_path = os.path.join(desk.home, "%s-%d.log" % (args.program, start))
            with open(log_path, "wb") as log:
                proc = subprocess.Popen([exe], env=env, cwd=desk.home, stdout=log,
                                        stderr=subprocess.STDOUT)
            stopped = False
            try:
                wait_for("%s to connect to the display" % args.program,
                         lambda: os.path.exists(pipe + ".connecting") or proc.poll() is not None)
                if args.server == "stopped":
                    os.kill(desk.xvfb.pid, signal.SIGSTOP)
                    stopped = True
                # The pipe opens once the program reads it (or never, where it has ended).
                told = wait_for("%s to wait for its fault" % args.program,
                                lambda: open_for_writing(pipe) or proc.poll() is not None)
                if told is not True:
                    if args.fault == "sent":
                        os.kill(proc.pid, signal.SIGSEGV)
                    else:
                        os.write(told, b"x")
                    os.close(told)
                faulted = time.monotonic()
                wait_for("%s to end" % args.program, lambda: proc.poll() is not None)
                seconds.append(time.monotonic() - faulted)
            finally:
                if stopped:
                    os.kill(desk.xvfb.pid, signal.SIGCONT)
                if proc.poll() is None:
                    proc.kill()
                    proc.wait()
            with open(log_path, encoding="utf-8", errors="replace") as f:
                own = [line for line in f.read().splitlines()
                       if line.startswith(args.program + ": ")]
            what = "start %d (server %s, %s the toolkit's connection, a SIGSEGV %s)" % (
                start + 1, args.server, "after" if connected else "before",
                "of a fault" if args.fault == "fault" else args.fault)
            if proc.returncode != -signal.SIGSEGV:
                problems.append("%s: %s %s at a fault, not killed by SIGSEGV" % (
                    what, args.program, signal_text(proc.returncode)))
            if own:
                problems.append("%s: %s said %r" % (what, args.program, own))
        print("%s, server %s: seconds from the fault to the end: %s" % (
            args.program, args.server, " ".join("%.2f" % s for s in seconds)), file=sys.stderr)
        if problems:
            raise CaseFailure("; ".join(problems))

    run_case("StartFault.%s%s.%s" % ("" if args.fault == "fault" else args.fault + ".", args.server,
                                     args.program), args, body)


if __name__ == "__main__":
    main()
