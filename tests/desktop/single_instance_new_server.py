#!/usr/bin/env python3
"""A start whose display now leads to another X server than the running instance's.

--while saving (the default): a start on an X server that replaced the one of the running
instance gets its window. The first instance (zolvecal with MultiRun=0, or the companion) shows its window, on a slow disk
(every fsync waits --sync-ms: SlowDisk of desktop.py, started through the launcher
--watched-start), and the user types 42.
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

--while running, stopped or mark-taken: the first instance runs on, its X server running, stopped
(SIGSTOP) or with the selection that marks it taken by another client there, and the display's
name is led to another X server (as a forwarded or relayed display may be). A start through that
name, naming NEW.ZPM, must end on its own (no waiting for an end that is not coming) with status
1 and one line that says the running instance's window is on another X server, opening no window;
nothing reads NEW.ZPM. The first instance runs on: led back to its server, a start naming BACK.ZPM
hands it over, and the first reads it. The seconds the start took are printed.
"""


import ctypes
import os
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xserver  # noqa: E402
from desktop import (SETTINGS_FILES, CaseFailure, SessionStarts, case_arguments,  # noqa: E402
                     program_said, run_case, signal_text, single_instance_arguments,
                     start_on_slow_disk, kill_x_server, start_xvfb, wait_for)

# What a start says when the running instance's windows are on another X server (its caption
# named), and the prefix of the selection that marks an instance's X server.
OTHER_SERVER_LINE = "%s: 起動中の%sのウィンドウは別のXサーバーにあるため、起動をやめました。コマンドラインは渡されていません。"
MARK_PREFIX = "_ZOLVE_HANDOFF_%s-%d-"
SELECTION_CLEAR = 29  # the X event that tells an owner it lost a selection


def arguments(parser):
    single_instance_arguments(parser)
    parser.add_argument("--watched-start", required=True,
                        help="the launcher of a program on a slow disk (watched_start)")
    # The first instance's save is to outlast a start's wait for a busy instance (5 s) by far:
    # the companion syncs twice (its settings file and their folder), zolvecal about ten times.
    parser.add_argument("--sync-ms", type=int,
                        help="how long each fsync waits (default 5000 ms for the companion, "
                             "2000 ms for zolvecal)")
    parser.add_argument("--while", dest="during", default="saving",
                        choices=["saving", "running", "stopped", "mark-taken"],
                        help="what the first instance does while the start is made")


def restart_x_server(desk):
    """Kills the desktop's X server under the programs and leads the display to another
    one at once (on a number of the server's choosing), as a restarted X session has it; its
    window manager comes later."""
    desk.kill_x_server()
    desk.conn = None
    desk.xvfb, display = start_xvfb(desk._log("xvfb-next"))
    desk.held.lead_to(display)
    desk.conn = xserver.Connection(display)


class MarkTaker:
    """Another client of an X server (Xlib through ctypes, as xserver.Connection): it takes the
    selection that marks a program's instance there for a window of its own, as any client of
    the server may."""

    def __init__(self, display):
        self.x = xserver._x11
        self.x.XGetSelectionOwner.restype = ctypes.c_ulong
        self.x.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x.XSetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                              ctypes.c_ulong]
        self.conn = xserver.Connection(display)

    def mark(self, program):
        """The selection (atom) that marks the program's instance: the server's atoms are
        numbered from 1 on, and the mark's name begins with the program's and the user's."""
        prefix = MARK_PREFIX % (program, os.geteuid())
        misses = 0
        atom = 1
        while misses < 200:
            text = self.x.XGetAtomName(self.conn.handle, atom)
            if not text:
                misses += 1
            else:
                misses = 0
                name = ctypes.string_at(text).decode("utf-8", "replace")
                self.x.XFree(text)
                if name.startswith(prefix):
                    return atom
            atom += 1
        raise CaseFailure("no selection marks %s's instance on its X server" % program)

    def take(self, program):
        """Takes the mark for a window of its own; gives the window once the server says it owns
        the selection, or has owned it (the instance may take it back at once: the server tells
        the window that lost it before it answers the query)."""
        selection = self.mark(program)
        own = self.conn.make_window()
        self.x.XSetSelectionOwner(self.conn.handle, selection, own.win, 0)
        if self.x.XGetSelectionOwner(self.conn.handle, selection) != own.win:
            event = ctypes.create_string_buffer(192)  # an XEvent
            if not self.x.XCheckTypedWindowEvent(self.conn.handle, own.win, SELECTION_CLEAR,
                                                 event):
                raise CaseFailure("the other client could not take the mark")
        return own.win

    def close(self):
        self.conn.close()


def first_with_42(desk, session, first, names):
    """The first instance's main window gets the keyboard and 42 typed; the patterns NAME.ZPM
    that later starts name are written. Returns the window."""
    win = first.settled(session.title).win
    desk.activate(win)
    wait_for("the main window to get the keyboard", lambda: desk.focus() == win,
             guard=first.alive)
    desk.keys("4", "2")
    desk.round_trip(win, guard=first.alive)
    for name in names:
        with open(os.path.join(session.patterns, name + ".ZPM"), "w", encoding="utf-8") as f:
            f.write("'%s\r\n" % name)
    return win


def start_elsewhere(desk, args):
    """The first instance runs on while the display's name leads to another X server."""
    session = SessionStarts(desk, args)
    first = session.start("FIRST")
    win = first_with_42(desk, session, first, ("NEW", "BACK"))
    desk.screenshot("first")
    watch = session.watch()
    own_server = desk.held.server
    taker = None
    if args.during == "mark-taken":
        taker = MarkTaker(own_server)
        taker.take(args.program)
    if args.during == "stopped":
        # The harness asks the stopped server nothing until it goes on.
        desk.conn.close()
        desk.conn = None
        os.kill(desk.xvfb.pid, signal.SIGSTOP)
    other, other_display = start_xvfb(desk._log("xvfb-other"))
    problems = []
    try:
        desk.held.lead_to(other_display)
        if desk.conn is not None:
            desk.conn.close()
        desk.conn = xserver.Connection(desk.display)
        start = session.start("NEW")
        wait_for("the start through the name of another X server to end",
                 lambda: start.proc.poll() is not None, guard=first.alive)
        print("the start ended after %.2f s" % (time.monotonic() - start.started))
        desk.screenshot("other-server")
        if start.proc.returncode != 1:
            problems.append("the start %s, not with status 1"
                            % signal_text(start.proc.returncode))
        said = program_said(start)
        expected = OTHER_SERVER_LINE % (args.program, session.title)
        if said != [expected]:
            problems.append("the start said %r, not %r" % (said, [expected]))
        if session.windows():
            problems.append("a window on the other X server")
    finally:
        if desk.conn is not None:
            desk.conn.close()
        desk.conn = None
        if args.during == "stopped":
            os.kill(desk.xvfb.pid, signal.SIGCONT)
        desk.held.lead_to(own_server)
        kill_x_server(other)
        desk.conn = xserver.Connection(desk.display)
        if taker:
            taker.close()
    first.alive()
    if session.windows() != [win]:
        problems.append("the first instance's window is not the one window on its server")
    if "NEW.ZPM" in watch.opened():
        problems.append("NEW.ZPM was read")
    problems += session.hand_over(first, "BACK", watch, "the start on the first instance's server")
    desk.screenshot("back")
    watch.close()
    first.close_and_wait(win)
    if problems:
        raise CaseFailure("; ".join(problems))


def main():
    args = case_arguments(__doc__, arguments)
    settings = SETTINGS_FILES[args.program]
    if args.sync_ms is None:
        args.sync_ms = 2000 if args.program == "zolvecal" else 5000

    def body(desk):
        if args.during != "saving":
            desk.hold_display()
            start_elsewhere(desk, args)
            return
        # From now on everything the case starts (the programs, the next window manager, the
        # keys and pictures) reaches the X server through the case's own display.
        desk.hold_display()
        session = SessionStarts(desk, args)
        mark = os.path.join(desk.home, "saving")
        # The first instance's save waits at the gate until the start has been made.
        gate = os.path.join(desk.home, "gate")
        first = start_on_slow_disk(session, args.watched_start, args.sync_ms, mark, gate)
        win = first_with_42(desk, session, first, ("NEW",))
        watch = session.watch()

        restart_x_server(desk)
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

    name = "SingleInstanceNewServer.%s" % args.program
    if args.during != "saving":
        name = "SingleInstanceNewServer.%s.%s" % (args.during, args.program)
    run_case(name, args, body)


if __name__ == "__main__":
    main()
