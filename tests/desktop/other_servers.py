#!/usr/bin/env python3
"""Other X servers coming and going beside a command, as on a machine where other tests run.

    tests/desktop/other_servers.py N [--life SECONDS] -- COMMAND [ARGUMENT...]

keeps N X servers (Xvfb) running, each on the display number it finds free itself (-displayfd:
the lowest number free, as the desktop suite's own servers start), and replaces each after
--life seconds: the new one is started first, so that it takes the lowest number free at that
moment (one that another X server has just given up, if any), then the old one is ended. The
command runs beside them; the servers end with it, and the wrapper exits with the command's
status, or with 1 when anything connected to one of its servers: nothing of the command is to
meet an X server it did not start itself. Each such connection is told, with the client's
process id and name, from the servers' audit trail.

The servers end however the wrapper ends: by the wrapper when the command ends or when it is
interrupted or terminated, and by the system when the wrapper dies (each server asks for SIGKILL
at its parent's death before it starts).
"""

import argparse
import ctypes
import os
import re
import signal
import subprocess
import sys
import time

from busy import command_line, run_command

START_LIMIT = 120.0  # seconds a server may take to start on a busy machine
CONNECTED = re.compile(rb"client \d+ connected from .*\bpid=(\d+)")

_libc = ctypes.CDLL(None, use_errno=True)


def _die_with_parent():
    _libc.prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG


class Server:
    """One Xvfb on a number of its own choosing, its audit trail read as it comes."""

    def __init__(self):
        read_end, write_end = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "320x240x24", "-nolisten",
             "tcp", "-noreset", "-audit", "4"],
            pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.PIPE, preexec_fn=_die_with_parent)
        os.close(write_end)
        os.set_blocking(read_end, False)
        os.set_blocking(self.proc.stderr.fileno(), False)
        self._number_pipe = read_end
        self._number = b""
        self.trail = b""
        self.display = None
        self.begun = time.monotonic()
        self.started = None  # when it took clients
        self.ending = None
        self.failed = False  # it ended, or took too long, before it took clients

    def ready(self):
        """Whether the server takes clients (it has said its number)."""
        if self.display is None and not self.failed:
            try:
                chunk = os.read(self._number_pipe, 16)
            except BlockingIOError:
                chunk = None
            if chunk:
                self._number += chunk
            if self._number.endswith(b"\n"):
                self.display = ":" + self._number.decode().strip()
                self.started = time.monotonic()
                os.close(self._number_pipe)
                self._number_pipe = None
            elif chunk == b"" or time.monotonic() - self.begun > START_LIMIT:
                self.failed = True
                self.end()
        return self.display is not None

    def read_trail(self):
        """Takes in what the server has said since (its audit trail among it)."""
        try:
            self.trail += self.proc.stderr.read() or b""
        except (OSError, ValueError):
            pass

    def connections(self):
        """The connections made to the server since the last call, as [(pid, name)]."""
        self.read_trail()
        found = []
        lines = self.trail.split(b"\n")
        self.trail = lines.pop()  # a line not yet ended
        for line in lines:
            match = CONNECTED.search(line)
            if match:
                pid = int(match.group(1))
                try:
                    with open("/proc/%d/comm" % pid) as f:
                        name = f.read().strip()
                except OSError:
                    name = "?"
                found.append((pid, name))
        return found

    def end(self):
        """Asks the server to end (SIGTERM: it gives its number back whole, lock file and
        sockets); ended() tells when it has."""
        if self.proc.poll() is None:
            self.proc.terminate()
        if self._number_pipe is not None:
            os.close(self._number_pipe)
            self._number_pipe = None
        self.ending = time.monotonic()

    def ended(self):
        """Whether the server asked to end has ended (killed once it has taken too long)."""
        if self.proc.poll() is None and time.monotonic() - self.ending > START_LIMIT:
            self.proc.kill()
        return self.proc.poll() is not None


def main():
    parser = argparse.ArgumentParser(
        description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("count", type=int, help="how many X servers at a time")
    parser.add_argument("--life", type=float, default=0.5,
                        help="seconds each server runs before a new one replaces it (default 0.5)")
    args, command = command_line(parser)
    # Each place holds a server that runs, and the one that is to replace it while it starts;
    # the servers replaced end beside them.
    running, coming, ending, met, failed = [], [], [], [], []
    started = 0

    def note(server):
        met.extend((server.display,) + client for client in server.connections())

    def reap():
        for server in list(ending):
            note(server)
            if server.ended():
                note(server)
                ending.remove(server)
                if server.failed:
                    failed.append(server.proc.returncode)

    def tend():
        nonlocal started
        for i, server in enumerate(running):
            note(server)
            if server.failed:  # another takes its place
                ending.append(server)
                running[i] = Server()
                started += 1
            elif coming[i] is None:
                # Replacements spread over each life: the first servers start at once.
                if server.ready() and time.monotonic() - server.started >= args.life:
                    coming[i] = Server()
                    started += 1
            elif coming[i].ready():
                running[i], coming[i] = coming[i], None
                server.end()
                ending.append(server)
            elif coming[i].failed:
                ending.append(coming[i])
                coming[i] = None
        reap()

    try:
        for _ in range(max(0, args.count)):
            running.append(Server())
            coming.append(None)
            started += 1
        status = run_command(command, tend)
    finally:
        for server in running + coming:
            if server and server not in ending:
                server.end()
                ending.append(server)
        while ending:
            reap()
            time.sleep(0.01)
    for display, pid, name in met:
        print("other_servers: %s (pid %d) connected to the X server on %s" % (name, pid, display),
              file=sys.stderr)
    if failed:
        print("other_servers: %d X servers ended before they took clients (statuses %s)"
              % (len(failed), ", ".join(map(str, failed))), file=sys.stderr)
    print("other_servers: %d X servers started, %d connections to them" % (started, len(met)),
          file=sys.stderr)
    sys.exit(status or (1 if met else 0))


if __name__ == "__main__":
    main()
