#!/usr/bin/env python3
"""Time to the first window and to the first dialog, under several window managers.

    bench/first_window.py [-n RUNS] [--wm openbox fluxbox ...] [--load N] [LABEL=ZOLVECAL ...]

For each window manager (default: openbox, fluxbox and xfwm4) a private Xvfb and the manager
start as in the desktop suite (tests/desktop/desktop.py). Each run starts zolvecal with a fresh
data folder and measures, in milliseconds:

  window  from just before the exec to the main window "ゾルベ電卓" mapped (its MapNotify);
  dialog  once the main window has settled and has the keyboard, from the Ctrl+Q key press
          (XTEST) to the first 環境設定 dialog of the run mapped.

The programs of several LABEL=PATH arguments (default: this tree's build) are taken in turn, run
by run, so that a change of the machine's load touches them alike. With --load N the whole run
goes on beside N CPU-bound loops (tests/desktop/busy.py), as on a busy machine. The table gives
the median of the runs and the range (and how many runs gave no dialog). The window managers
differ where the program must not: openbox answers a frame-extents request at once, fluxbox only
once the window is mapped.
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
import xserver  # noqa: E402

MAIN = "ゾルベ電卓"
DIALOG = " 環境設定"


def first_map(desk, watch, since, pid, title):
    """Waits for the first window of the process with this title mapped after a moment and
    returns the time of its map."""
    def seen():
        for moment, win in watch.since(since):
            if desk.conn.pid(win) == pid and desk.conn.title(win) == title:
                return moment
        return None
    return desktop.wait_for("\"%s\" mapped" % title.strip(), seen)


def one_run(desk, watch, exe):
    data = tempfile.mkdtemp(prefix="data-", dir=desk.home)
    started = time.monotonic()
    app = desk.start_program(exe, data_home=data)
    try:
        window = first_map(desk, watch, started, app.proc.pid, MAIN) - started
        main = app.settled(MAIN)
        desk.activate(main.win)
        desktop.wait_for("the keyboard", lambda: desk.focus() == main.win, guard=app.alive)
        desk.round_trip(main.win)  # the program has taken the focus in
        pressed = xserver.send_key(desk.display, "ctrl+q")
        try:
            dialog = (first_map(desk, watch, pressed, app.proc.pid, DIALOG) - pressed) * 1000
        except desktop.CaseFailure as failure:
            desk.screenshot("no-dialog-%d" % len(desk.evidence))
            print("%s: %s (screen: %s)" % (desk.wm_name, failure, desk.evidence[-1:]),
                  file=sys.stderr)
            dialog = None
        return window * 1000, dialog
    finally:
        app.kill()


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("-n", "--runs", type=int, default=9)
    # --wm takes every word after it, the LABEL=ZOLVECAL arguments that follow it too: those (a
    # manager's name has no "=") go with the programs, so that either order will do.
    parser.add_argument("--wm", nargs="+", default=["openbox", "fluxbox", "xfwm4"],
                        metavar="MANAGER", help="of: %s" % " ".join(sorted(desktop.WINDOW_MANAGERS)))
    parser.add_argument("--load", type=int, default=0, metavar="N",
                        help="run beside N CPU-bound loops")
    parser.add_argument("programs", nargs="*", metavar="LABEL=ZOLVECAL")
    args = parser.parse_args()
    args.programs = [w for w in args.wm if "=" in w] + args.programs
    args.wm = [w for w in args.wm if "=" not in w]
    unknown = [w for w in args.wm if w not in desktop.WINDOW_MANAGERS]
    if unknown or not args.wm:
        parser.error("--wm: %s (choose from %s)" % (
            "no manager named" if not args.wm else "unknown manager %s" % " ".join(unknown),
            " ".join(sorted(desktop.WINDOW_MANAGERS))))
    for program in args.programs:
        if "=" not in program:
            parser.error("%s: a program is given as LABEL=ZOLVECAL" % program)
    with busy.Loops(args.load):
        measure(args)


def measure(args):
    programs = [p.split("=", 1) for p in args.programs] or [
        ("zolvecal", os.path.join(os.path.dirname(HERE), "build", "src", "apps", "zolvecal",
                                  "zolvecal"))]
    results = {}  # (wm, label) -> [(window, dialog)]
    for wm in args.wm:
        desk = desktop.Desktop("first-window", tempfile.gettempdir(), wm)
        try:
            desk.start()
            with xserver.MapEvents(desk.display) as watch:
                for run in range(args.runs + 1):  # the first round warms the caches up
                    for label, exe in programs:
                        figures = one_run(desk, watch, exe)
                        if run:
                            results.setdefault((wm, label), []).append(figures)
        except desktop.CaseFailure as failure:
            sys.exit("%s: %s" % (wm, failure))
        finally:
            desk.stop()

    def cell(values):
        """Median and range; the runs that gave no figure (a dialog that never came) counted."""
        given = [v for v in values if v is not None]
        text = "%6.0f (%.0f–%.0f)" % (statistics.median(given), min(given), max(given)) \
            if given else "     -"
        return text + ("" if len(given) == len(values) else
                       " %d of %d missing" % (len(values) - len(given), len(values)))

    print("medians of %d runs, ms (range); fresh data folder each run; %s" % (
        args.runs, "beside %d CPU-bound loops" % args.load if args.load else "no loops"))
    print("%-9s %-12s %-22s %-22s" % ("manager", "program", "exec → window mapped",
                                      "Ctrl+Q → 環境設定 mapped"))
    for (wm, label), runs in results.items():
        print("%-9s %-12s %-22s %-22s" % (wm, label, cell([w for w, _ in runs]),
                                          cell([d for _, d in runs])))


if __name__ == "__main__":
    main()
