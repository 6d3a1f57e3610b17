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
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xserver  # noqa: E402
from desktop import (SETTINGS_FILES, CaseFailure, SessionStarts, case_arguments,  # noqa: E402
                     run_case, signal_text, single_instance_arguments, start_on_slow_disk,
                     start_xvfb, wait_for)


def arguments(parser):
    single_instance_arguments(parser)
    parser.add_argument("--slow-sync", required=True,
                        help="the preloaded library that makes fsync slow")
    # The first instance's save is to outlast a start's wait for a busy instance (5 s) by far:
    # the companion syncs twice (its settings file and their folder), zolvecal about ten times.
    parser.add_argument("--sync-ms", type=int,
                        help="how long each fsync waits (default 5000 ms for the companion, "
                             "2000 ms for zolvecal)")


def restart_x_server(desk):
    """Kills the desktop's X server under the programs and leads the display to another
    one at once (on a number of the server's choosing), as a restarted X session has it; its
    window manager comes later."""
    desk.kill_x_server()
    desk.conn = None
    desk.xvfb, display = start_xvfb(desk._log("xvfb-next"))
    desk.held.lead_to(display)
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
        desk.hold_display()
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

    run_case("SingleInstanceNewServer.%s" % args.program, args, body)


if __name__ == "__main__":
    main()
