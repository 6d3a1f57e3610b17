#!/usr/bin/env python3
"""The first instants of a start: from the exec to the program's SIGTERM handler in place.

    bench/first_instants.py [-n RUNS] [--load N] [LABEL=PROGRAM ...]

The programs (default: zolvecal and zolvecm of this tree, and a shell that sets a trap first
thing, for the exec and the wait for a CPU alone) start in turn, run by run, each with a fresh
data folder on a private Xvfb and openbox as in the desktop suite (tests/desktop/desktop.py). A
start is timed from the exec (Popen returns once it is made) to the moment /proc/<pid>/status
shows SIGTERM caught (SigCgt), looked at every millisecond; the program is then killed. The
watcher takes a high priority where it may (as root), so that on a busy machine it sees the
handler come as it comes; the programs run at the usual one. The table gives the range and the
median of the runs, and the 1-minute load average before and after them. With --load N the
runs go on beside N CPU-bound loops (tests/desktop/busy.py).
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "tests", "desktop"))
import busy  # noqa: E402
import desktop  # noqa: E402
from start_signal import catches_sigterm  # noqa: E402

LOOK_EVERY = 0.001  # seconds between two looks at the process


def load():
    with open("/proc/loadavg") as f:
        return float(f.read().split()[0])


def usual_priority():
    os.setpriority(os.PRIO_PROCESS, 0, 0)


def one_start(desk, command):
    """Milliseconds from the exec of the command to its SIGTERM handler in place."""
    env = desk.base_env()
    env.update(QT_QPA_PLATFORM="xcb", XDG_DATA_HOME=desk.data_home({}),
               XDG_RUNTIME_DIR=desktop.session_runtime(desk))
    proc = subprocess.Popen(command, env=env, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, preexec_fn=usual_priority)
    begun = time.monotonic()
    try:
        while not catches_sigterm(proc.pid):
            if proc.poll() is not None:
                raise SystemExit("%s ended before it caught SIGTERM (%s)" % (
                    command[0], desktop.signal_text(proc.returncode)))
            time.sleep(LOOK_EVERY)
        return (time.monotonic() - begun) * 1000
    finally:
        proc.kill()
        proc.communicate()


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("-n", "--runs", type=int, default=20)
    parser.add_argument("--load", type=int, default=0, metavar="N",
                        help="run beside N CPU-bound loops")
    parser.add_argument("programs", nargs="*", metavar="LABEL=PROGRAM")
    args = parser.parse_args()
    apps = os.path.join(os.path.dirname(HERE), "build", "src", "apps")
    programs = [(label, [path]) for label, path in (p.split("=", 1) for p in args.programs)] or [
        ("zolvecal", [os.path.join(apps, "zolvecal", "zolvecal")]),
        ("zolvecm", [os.path.join(apps, "zolvecm", "zolvecm")]),
        ("sh trap", ["/bin/sh", "-c", "trap : TERM; read line"])]
    with busy.Loops(args.load):
        try:
            os.setpriority(os.PRIO_PROCESS, 0, -15)
        except OSError:
            pass  # the usual priority, for a user who may not raise it
        desk = desktop.Desktop("first-instants", tempfile.gettempdir(), "openbox")
        times = {label: [] for label, _ in programs}
        try:
            desk.start()
            before = load()
            for run in range(args.runs + 1):  # the first round warms the caches up
                for label, command in programs:
                    took = one_start(desk, command)
                    if run:
                        times[label].append(took)
            after = load()
        except desktop.CaseFailure as failure:
            sys.exit(str(failure))
        finally:
            desk.stop()
    print("exec → SIGTERM handler in place, %d starts each, ms; load %.1f → %.1f%s" % (
        args.runs, before, after, ", beside %d CPU-bound loops" % args.load if args.load else ""))
    for label, values in times.items():
        print("  %-10s %5.0f – %5.0f, median %5.0f" % (
            label, min(values), max(values), statistics.median(values)))


if __name__ == "__main__":
    main()
