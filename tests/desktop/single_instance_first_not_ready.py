#!/usr/bin/env python3
"""Starts at a first instance that cannot take their command lines yet lose nothing.

--scenario message (zolvecal): the first start (MultiRun=0) shows a message during its load, as
one whose Qx_Fun.dat is a pipe it cannot read. Meanwhile a second start names NEW.ZPM: it must
end (status 0) without a window, and the first instance must not act on NEW.ZPM before its load
is done. Once the message is closed, the first instance reads NEW.ZPM; at its exit its pattern
table is saved: Qx_PMatch.dat holds NEW.ZPM's text, not the table it loaded, and the unreadable
Qx_Fun.dat is still the pipe.

--scenario quitting: the first instance quits on a slow disk (every fsync of it waits
--sync-ms: SlowDisk of desktop.py, started through the launcher --watched-start) and three starts
are made while it saves.
No window may open while it saves; once it has ended there must be exactly one main window, of
one of the three starts, the other two must have handed over (status 0), and (zolvecal) every
start's pattern file must have been read.
"""

import os
import stat
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import (CaseFailure, SessionStarts, case_arguments, run_case,  # noqa: E402
                     signal_text, single_instance_arguments, start_in_session,
                     start_on_slow_disk, wait_ended_or_shown, wait_for)


def arguments(parser):
    single_instance_arguments(parser)
    parser.add_argument("--scenario", choices=["message", "quitting"], required=True)
    parser.add_argument("--watched-start",
                        help="the launcher of a program on a slow disk (watched_start)")
    parser.add_argument("--sync-ms", type=int, default=3000)


def write_pattern(session, name):
    """NAME.ZPM in the session's pattern folder, written before the watch begins (from then on
    an opened file is one that a program read)."""
    with open(os.path.join(session.patterns, name + ".ZPM"), "w", encoding="utf-8", newline="") as f:
        f.write("'%s\r\n" % name)


def exit_status(app, limit):
    """Waits for a start to end and gives its status; a CaseFailure when it does not end."""
    wait_for("%s to end" % app.program, lambda: app.proc.poll() is not None, limit=limit)
    return app.proc.returncode


def message_scenario(desk, args, session):
    folder = os.path.join(session.data_home, "ZolveCal")
    os.mkfifo(os.path.join(folder, "Qx_Fun.dat"))
    with open(os.path.join(folder, "Qx_PMatch.dat"), "w", encoding="utf-8", newline="") as f:
        f.write("'OLD\r\n")
    write_pattern(session, "NEW")
    watch = session.watch()
    first = start_in_session(desk, session.exe, [], session.data_home, session.runtime)
    # The message is the first instance's only window while its load waits for it.
    box = first.window(session.title)

    second = session.start("NEW")
    code = exit_status(second, 60)
    if code != 0:
        raise CaseFailure("the second start %s" % signal_text(code))
    if second.windows(session.title):
        raise CaseFailure("the second start opened a window")
    if "NEW.ZPM" in watch.opened():
        raise CaseFailure("the first instance read NEW.ZPM while its load showed a message")

    desk.close(box)
    wait_for("the first instance to read NEW.ZPM once loaded",
             lambda: "NEW.ZPM" in watch.opened(), guard=first.alive)
    win = first.settled(session.title).win
    if session.windows() != [win]:
        raise CaseFailure("%d main windows" % len(session.windows()))
    watch.close()
    first.close_and_wait(win)
    with open(os.path.join(folder, "Qx_PMatch.dat"), encoding="utf-8", newline="") as f:
        saved = f.read()
    if saved != "'NEW\r\n":
        raise CaseFailure("Qx_PMatch.dat holds %r after the exit, not NEW.ZPM's text" % saved)
    if not stat.S_ISFIFO(os.lstat(os.path.join(folder, "Qx_Fun.dat")).st_mode):
        raise CaseFailure("the unreadable Qx_Fun.dat was replaced")


def quitting_scenario(desk, args, session):
    if not args.watched_start:
        raise CaseFailure("--watched-start is needed")
    mark = os.path.join(desk.home, "saving")
    first = start_on_slow_disk(session, args.watched_start, args.sync_ms, mark)
    first_win = first.settled(session.title).win
    names = ["start%d" % i for i in range(3)]
    for name in names:
        write_pattern(session, name)
    watch = session.watch()

    desk.close(first_win)
    wait_for("the first instance to begin its exit save", lambda: os.path.exists(mark),
             guard=first.alive)
    starts = [session.start(name) for name in names]

    def none_beside_it():
        others = [w for w in session.windows() if w != first_win]
        if others and first.proc.poll() is None:
            desk.screenshot("saving")
            raise CaseFailure("a window opened while the first instance saved")

    wait_for("the first instance to end", lambda: first.proc.poll() is not None, limit=240,
             guard=none_beside_it)
    if first.proc.returncode != 0:
        raise CaseFailure("the first instance %s" % signal_text(first.proc.returncode))
    wait_ended_or_shown("each start to end or show its window", starts, session.title)
    running = [app for app in starts if app.proc.poll() is None]
    problems = []
    shown = session.windows()
    if len(shown) != 1 or len(running) != 1 or running[0].windows(session.title) != shown:
        desk.screenshot("after")
        problems.append("%d main windows, %d starts running" % (len(shown), len(running)))
    for app in starts:
        if app.proc.poll() not in (None, 0):
            problems.append("a start %s" % signal_text(app.proc.returncode))
    if args.program == "zolvecal" and len(running) == 1:
        files = set(name + ".ZPM" for name in names)
        try:
            wait_for("every start's pattern file to be read", lambda: watch.opened() >= files,
                     guard=running[0].alive)
        except CaseFailure:
            problems.append("pattern files never read: %s" % sorted(files - watch.opened()))
    watch.close()
    if problems:
        raise CaseFailure("; ".join(problems))


def main():
    args = case_arguments(__doc__, arguments)

    def body(desk):
        session = SessionStarts(desk, args)
        if args.scenario == "message":
            message_scenario(desk, args, session)
        else:
            quitting_scenario(desk, args, session)

    run_case("SingleInstanceFirstNotReady.%s.%s" % (args.scenario, args.program), args, body)


if __name__ == "__main__":
    main()
