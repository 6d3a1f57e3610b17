#!/usr/bin/env python3
"""A start on an X server that replaced the one of the running instance gets its window.

The first instance (zolvecal with MultiRun=0, or the companion) shows its window, on a slow disk
(every fsync waits --sync-ms, through the preloaded library --slow-sync), and the user types 42.
Then the X server is killed and the display leads to another X server at once, with the window
manager, as when an X session is restarted. The display's number is the case's own: the case
holds it (its lock file and sockets), so no other X server can take it meanwhile, and carries each
connection made to it to the server it leads to (each server on a number it picks itself). The first
instance has lost its display: it saves what its windows held, slowly. A start made meanwhile on
the new server, naming NEW.ZPM, must not be taken in by it: no window may open while the first
instance saves, the start must not end, and once the first instance has ended (with status 1,
its save made: 42 in STATE) the start must show its own window on the new server, having said
nothing; zolvecal reads NEW.ZPM. Its window then closed, it saves the 42 it read from the first
instance's save.
"""


import os
import random
import select
import socket
import subprocess
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xserver  # noqa: E402
from desktop import (SCREEN, SETTINGS_FILES, WM_START_LIMIT, CaseFailure,  # noqa: E402
                     SessionStarts, case_arguments, run_case, signal_text,
                     single_instance_arguments, start_on_slow_disk, wait_for)


def arguments(parser):
    single_instance_arguments(parser)
    parser.add_argument("--slow-sync", required=True,
                        help="the preloaded library that makes fsync slow")
    # The first instance's save is to outlast a start's wait for a busy instance (5 s) by far:
    # the companion syncs twice (its settings file and their folder), zolvecal about ten times.
    parser.add_argument("--sync-ms", type=int,
                        help="how long each fsync waits (default 5000 ms for the companion, "
                             "2000 ms for zolvecal)")


class HeldDisplay:
    """A display number of the case's own, held while it lives: its lock file names the case's
    process, which runs, and the case listens on its sockets, so that no X server can take the
    number. Each connection made to it goes on to the X server the display leads to at that
    moment (through that server's own socket), both ways and with the descriptors passed on it,
    until either end closes."""

    def __init__(self, display):
        self.server = display
        self.number = None
        for number in random.sample(range(1000, 30000), 50):  # far from the numbers others pick
            lock = "/tmp/.X%d-lock" % number
            try:
                fd = os.open(lock, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o444)
            except OSError:
                continue
            os.write(fd, b"%10d\n" % os.getpid())
            os.close(fd)
            sockets = []
            try:
                for address in ("\0/tmp/.X11-unix/X%d" % number, "/tmp/.X11-unix/X%d" % number):
                    listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                    sockets.append(listener)
                    if not address.startswith("\0") and os.path.exists(address):
                        os.unlink(address)  # left by a server that went: the lock is ours
                    listener.bind(address)
                    listener.listen(16)
            except OSError:
                for listener in sockets:
                    listener.close()
                os.unlink(lock)
                continue
            self.number, self.lock, self.listeners = number, lock, sockets
            break
        if self.number is None:
            raise CaseFailure("no display number for the case's own")
        self.name = ":%d" % self.number
        self._stop_read, self._stop_write = os.pipe()
        threading.Thread(target=self._accept, daemon=True).start()

    def lead_to(self, display):
        """Connections made from now on go on to the X server of the display (":<number>")."""
        self.server = display

    def close(self):
        os.close(self._stop_write)  # every thread of the display sees the pipe's end
        os.unlink("/tmp/.X11-unix/X%d" % self.number)
        os.unlink(self.lock)

    def _accept(self):
        while True:
            ready, _, _ = select.select(self.listeners + [self._stop_read], [], [])
            if self._stop_read in ready:
                for listener in self.listeners:
                    listener.close()
                return
            for listener in ready:
                client, _ = listener.accept()
                server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                try:
                    server.connect("/tmp/.X11-unix/X" + self.server[1:])
                except OSError:
                    client.close()
                    server.close()
                    continue
                threading.Thread(target=self._relay, args=(client, server), daemon=True).start()

    def _relay(self, client, server):
        other = {client: server, server: client}
        try:
            while True:
                ready, _, _ = select.select([client, server, self._stop_read], [], [])
                if self._stop_read in ready:
                    return
                for end in ready:
                    data, fds, _, _ = socket.recv_fds(end, 65536, 16)
                    if not data:
                        return
                    try:
                        if fds:
                            sent = socket.send_fds(other[end], [data], fds)
                            data = data[sent:]
                        other[end].sendall(data)
                    finally:
                        for fd in fds:
                            os.close(fd)
        except OSError:
            return
        finally:
            client.close()
            server.close()


def start_x_server(desk):
    """Starts another X server for the desktop, as Desktop.start does, on a display number of the
    server's choosing, and gives its display (":<number>")."""
    read_end, write_end = os.pipe()
    desk.xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % SCREEN,
         "-dpi", "96", "-nolisten", "tcp", "-noreset", "-r"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=desk._log("xvfb-next"))
    os.close(write_end)
    reported = b""

    def reported_or_ended():
        nonlocal reported
        if desk.xvfb.poll() is not None:
            return True
        ready, _, _ = select.select([read_end], [], [], 0)
        if ready:
            reported += os.read(read_end, 16) or b"\n"
        return reported.endswith(b"\n")

    try:
        wait_for("the X server to start", reported_or_ended, limit=WM_START_LIMIT)
    finally:
        os.close(read_end)
    if desk.xvfb.poll() is not None or not reported.strip():
        raise CaseFailure("another X server could not be started")
    return ":" + reported.decode().strip()


def restart_x_server(desk, held):
    """Kills the desktop's X server under the programs and leads the display to another
    one at once, as a restarted X session has it; its window manager comes later."""
    desk.kill_x_server()
    desk.conn = None
    display = start_x_server(desk)
    held.lead_to(display)
    desk.conn = xserver.Connection(display)


def program_said(app):
    """The lines the program itself said (they begin with its name)."""
    with open(app.log_path, encoding="utf-8", errors="replace") as f:
        return [line for line in f.read().splitlines() if line.startswith(app.program + ": ")]


def main():
    args = case_arguments(__doc__, arguments)
    settings = SETTINGS_FILES[args.program]
    if args.sync_ms is None:
        args.sync_ms = 2000 if args.program == "zolvecal" else 5000

    def body(desk):
        # From now on everything the case starts (the programs, the next window manager, the
        # keys and pictures) reaches the X server through the case's own display.
        held = HeldDisplay(desk.display)
        desk.display = held.name
        try:
            run(desk, held)
        finally:
            held.close()

    def run(desk, held):
        session = SessionStarts(desk, args)
        mark = os.path.join(desk.home, "saving")
        # The first instance's save waits at the gate until the start has been made.
        gate = os.path.join(desk.home, "gate")
        first = start_on_slow_disk(session, args.slow_sync, args.sync_ms, mark, gate)
        win = first.settled(session.title).win
        desk.activate(win)
        wait_for("the main window to get the keyboard", lambda: desk.focus() == win,
                 guard=first.alive)
        desk.keys("4", "2")
        desk.round_trip(win, guard=first.alive)
        with open(os.path.join(session.patterns, "NEW.ZPM"), "w", encoding="utf-8") as f:
            f.write("'NEW\r\n")
        watch = session.watch()

        restart_x_server(desk, held)
        wait_for("the first instance to begin its save", lambda: os.path.exists(mark),
                 guard=first.alive)
        start = session.start("NEW")
        open(gate, "w").close()
        desk.start_window_manager(desk.wm_name)
        desk.wm_mirror = desk.conn.make_window()

        def start_waits():
            if start.proc.poll() is not None:
                raise CaseFailure("the start %s while the first instance still saved (it said %r)"
                                  % (signal_text(start.proc.returncode), program_said(start)))
            # A window counts only while the first instance runs after it was seen: once the
            # first has ended the start may show its own before this wait sees that end.
            if session.windows() and first.proc.poll() is None:
                desk.screenshot("saving")
                raise CaseFailure("a window opened while the first instance saved")

        wait_for("the first instance to end", lambda: first.proc.poll() is not None, limit=240,
                 guard=start_waits)
        problems = []
        if first.proc.returncode != 1:
            problems.append("the first instance %s when its display went, not with status 1"
                            % signal_text(first.proc.returncode))
        entry = first.ini(settings).get("STATE", {}).get("RegInp")
        if entry != "42":
            problems.append("the first instance saved RegInp=%s, not the 42 typed" % entry)
        shown = start.settled(session.title).win
        desk.screenshot("start")
        if session.windows() != [shown]:
            problems.append("%d main windows" % len(session.windows()))
        said = program_said(start)
        if said:
            problems.append("the start said %r" % said)
        if args.program == "zolvecal":
            try:
                wait_for("the start to read NEW.ZPM", lambda: "NEW.ZPM" in watch.opened(),
                         guard=start.alive)
            except CaseFailure:
                problems.append("the start never read NEW.ZPM")
        watch.close()
        start.close_and_wait(shown)
        entry = start.ini(settings).get("STATE", {}).get("RegInp")
        if entry != "42":
            problems.append("the start saved RegInp=%s, not the 42 the first instance saved"
                            % entry)
        if problems:
            raise CaseFailure("; ".join(problems))

    run_case("SingleInstanceNewServer.%s" % args.program, args, body)


if __name__ == "__main__":
    main()
