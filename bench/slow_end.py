#!/usr/bin/env python3
"""The end by SIGTERM on a slow disk, with メモ open and without.

    bench/slow_end.py [-n RUNS] [--sync-ms MS] [--watched-start LAUNCHER] [LABEL=ZOLVECAL ...]

zolvecal starts on a private Xvfb and openbox as in the desktop suite (tests/desktop/desktop.py),
with a fresh data folder, on a disk whose every fsync waits MS milliseconds (default 250: SlowDisk
of desktop.py, started through the launcher tests/desktop/watched_start.cpp, which also notes each
sync and each rename with its time, as the call is let go to the system after its wait). The
user types 4242 on the keypad and, in the "メモ" rows, opens the memo window (Alt+O W); then
the program gets SIGTERM, as at a logout or a shutdown. Measured from the signal, in seconds:

  typed  to Zolvecal.ini, which holds the 4242 typed, renamed into its place;
  lasts  to the data folder synced after that rename, which makes the new file last through a
         crash of the system;
  ended  to the process ended.

and counted: the files replaced (renames) and the syncs (files and folders) of the end. The
programs of several LABEL=PATH arguments (default: this tree's build) are taken in turn, run by
run; the table gives the median of the runs and their range.
"""

import argparse
import os
import signal
import statistics
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "tests", "desktop"))
import desktop  # noqa: E402

MAIN = "ゾルベ電卓"


def read_log(path):
    """[(time, what, path)] of the lines the slow disk wrote."""
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8", errors="replace") as f:
        lines = [line.rstrip("\n").split(" ", 2) for line in f]
    return [(float(t), what, p) for t, what, p in (line for line in lines if len(line) == 3)]


def one_end(desk, exe, launcher, sync_ms, memo):
    """(typed, lasts, ended, renames, syncs) of one end."""
    data = desk.data_home({})
    log = os.path.join(tempfile.mkdtemp(prefix="log-", dir=desk.home), "writes.log")
    app = desktop.SlowDisk(launcher, sync_ms, log=log).start(desk, exe, data,
                                                            desktop.session_runtime(desk))
    try:
        main = app.settled(MAIN).win
        desk.activate(main)
        desktop.wait_for("the keyboard", lambda: desk.focus() == main, guard=app.alive)
        desk.keys("4", "2", "4", "2")
        desk.round_trip(main, guard=app.alive)
        if memo:
            desk.keys("alt+o", "w")
            app.settled("メモ")
        desk.round_trip(main, guard=app.alive)
        before = len(read_log(log))
        signalled = time.monotonic()
        app.proc.send_signal(signal.SIGTERM)
        app.proc.wait(desktop.WAIT_LIMIT * 4)
        ended = time.monotonic() - signalled
    finally:
        app.kill()
    end = read_log(log)[before:]
    folder = os.path.realpath(app.data_folder)
    settings = os.path.join(folder, "Zolvecal.ini")
    renamed = next((t for t, what, p in end if what == "rename" and os.path.realpath(p) == settings),
                   None)
    synced = None if renamed is None else next(
        (t for t, what, p in end if what == "sync" and t >= renamed and os.path.realpath(p) == folder),
        None)
    renames = sum(1 for _, what, _ in end if what == "rename")
    syncs = sum(1 for _, what, _ in end if what == "sync")
    return (None if renamed is None else renamed - signalled,
            None if synced is None else synced - signalled, ended, renames, syncs)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("-n", "--runs", type=int, default=5)
    parser.add_argument("--sync-ms", type=int, default=250)
    build = os.path.join(os.path.dirname(HERE), "build")
    parser.add_argument("--watched-start", default=os.path.join(build, "tests", "desktop",
                                                                "zolve_watched_start"))
    parser.add_argument("programs", nargs="*", metavar="LABEL=ZOLVECAL")
    args = parser.parse_args()
    programs = [tuple(p.split("=", 1)) for p in args.programs] or [
        ("this build", os.path.join(build, "src", "apps", "zolvecal", "zolvecal"))]
    rows = [(label, exe, memo) for label, exe in programs for memo in (False, True)]
    results = {(label, memo): [] for label, _, memo in rows}
    desk = desktop.Desktop("slow-end", tempfile.gettempdir(), "openbox")
    try:
        desk.start()
        for _ in range(args.runs):
            for label, exe, memo in rows:
                results[(label, memo)].append(
                    one_end(desk, exe, args.watched_start, args.sync_ms, memo))
    except (desktop.CaseFailure, desktop.CaseSkipped) as failure:
        sys.exit(str(failure))
    finally:
        desk.stop()

    def spread(values):
        values = [v for v in values if v is not None]
        if not values:
            return "%17s" % "never"
        return "%5.2f (%4.2f–%5.2f)" % (statistics.median(values), min(values), max(values))

    print("SIGTERM on a disk whose fsync takes %d ms, %d ends each; seconds from the signal "
          "(median, range)" % (args.sync_ms, args.runs))
    print("  %-18s  %-18s  %-18s  %s" % ("typed renamed", "folder synced", "ended", "renames, syncs"))
    for label, _, memo in rows:
        runs = results[(label, memo)]
        print("  %s  %s  %s  %6d, %-6d  %s, %s" % (
            spread([r[0] for r in runs]), spread([r[1] for r in runs]), spread([r[2] for r in runs]),
            statistics.median(r[3] for r in runs), statistics.median(r[4] for r in runs), label,
            "メモ open" if memo else "メモ closed"))


if __name__ == "__main__":
    main()
