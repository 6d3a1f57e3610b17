#!/usr/bin/env python3
"""A busy machine on demand: CPU-bound loops beside a command.

    tests/desktop/busy.py N [--limit SECONDS] -- COMMAND [ARGUMENT...]

starts N loops that spin on the CPU, runs the command, ends the loops and exits with the
command's status. ./test.sh runs its tests this way when ZOLVE_LOAD=N is set, and
bench/first_window.py takes --load N (module use: `with Loops(n): ...`).

The loops are ended whatever happens: by the wrapper when the command ends or when the wrapper
is interrupted or terminated; by the system when the process that started them dies, even by
SIGKILL (each loop asks for SIGKILL at its parent's death, and checks it has not already lost
it); and by themselves after --limit seconds (three hours by default), the last resort. Each
loop is a session of its own, so a terminal's Ctrl+C or a stop of the command's process group
reaches the wrapper, which ends them, and never leaves one stopped.
"""

import argparse
import os
import signal
import subprocess
import sys
import time

LIMIT = 3 * 3600.0

# Runs in each loop: python3 -S -c LOOP <limit> <parent pid>.
LOOP = r"""
import ctypes, os, sys, time
parent, end = int(sys.argv[2]), time.monotonic() + float(sys.argv[1])
ctypes.CDLL(None, use_errno=True).prctl(1, 9)  # PR_SET_PDEATHSIG, SIGKILL
while os.getppid() == parent and time.monotonic() < end:
    for _ in range(200000):
        pass
"""


class Loops:
    """`count` CPU-bound loops from start() (or entering a with block) to stop()."""

    def __init__(self, count, limit=LIMIT):
        self.count = count
        self.limit = limit
        self.procs = []

    def start(self):
        for _ in range(self.count):
            self.procs.append(subprocess.Popen(
                [sys.executable, "-S", "-c", LOOP, str(self.limit), str(os.getpid())],
                stdin=subprocess.DEVNULL, start_new_session=True))
        return self

    def stop(self):
        """Kills every loop by its id and reaps it (until then no other process can get the id)."""
        for proc in self.procs:
            if proc.poll() is None:
                proc.kill()
        for proc in self.procs:
            proc.wait()
        self.procs = []

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()


def command_line(parser):
    """Parses the wrapper's arguments, `--` and the command to run beside what the wrapper
    makes, and gives both. From then on SIGTERM and SIGHUP end the wrapper as Ctrl+C does, by an
    exception (SystemExit with the status 128 + the signal), so that it ends what it made."""
    argv = sys.argv[1:]
    if "--" not in argv:
        parser.error("no command given (N -- COMMAND ...)")
    cut = argv.index("--")
    args, command = parser.parse_args(argv[:cut]), argv[cut + 1:]
    if not command:
        parser.error("no command given (N -- COMMAND ...)")

    def ended(number, frame):
        raise SystemExit(128 + number)

    for number in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(number, ended)
    return args, command


def run_command(command, tend=None):
    """Runs the command to its end and gives its status (130 after Ctrl+C); tend(), when given,
    is called every 10 ms meanwhile. The command is ended (SIGTERM, SIGKILL after 30 s) when the
    wrapper ends first."""
    child = None
    try:
        child = subprocess.Popen(command)
        while tend and child.poll() is None:
            tend()
            time.sleep(0.01)
        return child.wait()
    except KeyboardInterrupt:
        return 130
    finally:
        if child is not None and child.poll() is None:
            child.terminate()
            try:
                child.wait(30)
            except subprocess.TimeoutExpired:
                child.kill()
                child.wait()


def main():
    parser = argparse.ArgumentParser(
        description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("count", type=int, help="how many loops")
    parser.add_argument("--limit", type=float, default=LIMIT,
                        help="seconds after which a loop ends by itself")
    args, command = command_line(parser)
    loops = Loops(max(0, args.count), args.limit)
    try:
        loops.start()
        status = run_command(command)
    finally:
        loops.stop()
    sys.exit(status)


if __name__ == "__main__":
    main()
