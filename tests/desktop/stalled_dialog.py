#!/usr/bin/env python3
"""A dialog opened while the window manager is stalled freezes nothing.

zolvecal runs with its main window settled. With the window manager running, the user presses
Ctrl+Q, which opens 環境設定, closes it, and presses Ctrl+G, which opens 詳細設定, and closes it:
the reference. Then the window manager is stopped (SIGSTOP, as a busy machine keeps it from
running) and the user presses Ctrl+G, closes 詳細設定 (the close its window menu sends, which
needs no manager) and presses Ctrl+Q: the program must go on answering, while the manager stays
stopped. After each key the case pings the main window (_NET_WM_PING)
for WATCH_FOR seconds, longer than the program's longest wait for a window manager's answer.

What this guards against is a program that waits for the stopped manager: its own bound, BOUND,
goes by before it asks to map the dialog or answers a ping. So the times are compared with the
reference taken in the same run, on the same machine as busy as it is, and by the X server's
clock (the moment it handled the key press, the program's request to map the dialog, a ping
and its answer), not by when the harness got to read them: each key must have the program ask
to map its dialog less than half of BOUND later than the same key did with the manager running,
and the slowest ping answered with the manager stopped must be less than half of BOUND slower
than the slowest one with the manager running.

Once the manager goes on, 環境設定 stands at its usual offset from the main window: the offset at
which it comes up when opened with the manager running, as the case then opens it again.
"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xserver  # noqa: E402
from desktop import WAIT_LIMIT, CaseFailure, case_arguments, run_case, wait_for  # noqa: E402

MAIN = "ゾルベ電卓"
DIALOG = " 環境設定"
OTHER = " 詳細設定"
KEYS = (("ctrl+q", DIALOG), ("ctrl+g", OTHER))
BOUND = 3.0  # seconds: the program's longest wait for a window manager's answer
WATCH_FOR = BOUND + 0.5  # seconds of pings after each key


def press(desk, record, key):
    """Presses a key with its modifiers; returns the X server's time (ms) of its press."""
    before, count = len(record.presses()), len(key.split("+"))  # the key itself comes last
    xserver.send_key(desk.display, key)
    presses = wait_for("the press of %s to be recorded" % key,
                       lambda: len(record.presses()) >= before + count and record.presses())
    return presses[before + count - 1]


def open_with_pings(desk, app, main_win, record, key, title):
    """Presses a key that opens a dialog and pings the main window for WATCH_FOR seconds after;
    returns (the dialog's window, ms from the press to the program's request to map it, the
    slowest ping's answer in ms), as the X server timed them."""
    pressed = press(desk, record, key)
    stamps = []
    watch_until = time.monotonic() + WATCH_FOR
    while not stamps or time.monotonic() < watch_until:
        if not desk.conn.ping(main_win, WAIT_LIMIT):
            app.alive()
            raise CaseFailure("the main window answered no ping within %.0f s after %s" % (
                WAIT_LIMIT, key))
        stamps.append(desk.conn.last_ping)
    win = app.map_requested(title)
    times = wait_for("the answers to %d pings to be recorded" % len(stamps),
                     lambda: [record.ping_time(s) for s in stamps]
                     if all(record.ping_time(s) is not None for s in stamps) else None)
    return win, xserver.server_ms(record.asked_at(win), pressed), max(times)


def main():
    args = case_arguments(__doc__)

    def body(desk):
        app = desk.start_program(args.zolvecal)
        main_win = app.settled(MAIN).win
        record = desk.record_requests()
        reference = {}
        for key, title in KEYS:
            desk.activate(main_win)
            _, asked, slowest = open_with_pings(desk, app, main_win, record, key, title)
            reference[key] = (asked, slowest)
            dialog = app.settled(title)
            desk.close(dialog.win)
            app.window_gone(dialog.win)
        desk.activate(main_win)
        problems = []
        stalled = {}
        desk.stop_window_manager()
        try:
            # 詳細設定 first, closed again (by the close its window menu sends, which needs no
            # manager) before 環境設定 is asked for: a dialog asked for has the keys typed after
            # it, as it has them with the manager running.
            for key, title in reversed(KEYS):
                win, asked, slowest = open_with_pings(desk, app, main_win, record, key, title)
                stalled[key] = (asked, slowest)
                if title == OTHER:
                    desk.conn.send_protocol(win, "WM_DELETE_WINDOW")
                    desk.read_by(main_win, guard=app.alive)  # the close
        finally:
            desk.continue_window_manager()
        if os.environ.get("DESKTOP_TRACE"):
            print("  ms from the key to the map request, and slowest ping: running %s, stopped %s"
                  % (reference, stalled), file=sys.stderr)
        for key, title in KEYS:
            if stalled[key][0] - reference[key][0] >= BOUND * 1000 / 2:
                problems.append("with %s stopped, %s asked to map \"%s\" %.2f s after %s, against "
                                "%.2f s with it running" % (
                                    desk.wm_name, app.program, title.strip(), stalled[key][0] / 1000,
                                    key, reference[key][0] / 1000))
        slowest_running = max(slowest for _, slowest in reference.values())
        slowest_stopped = max(slowest for _, slowest in stalled.values())
        if slowest_stopped - slowest_running >= BOUND * 1000 / 2:
            problems.append("with %s stopped, the main window took %.2f s to answer a ping, "
                            "against %.2f s at the most with it running" % (
                                desk.wm_name, slowest_stopped / 1000, slowest_running / 1000))
        offsets = []
        for opening in ("opened while stalled", "opened again"):
            if offsets:
                desk.activate(main_win)
                desk.keys("ctrl+q")
            expect = None if not offsets else (lambda d: (d.x - main.x, d.y - main.y) == offsets[0])
            main = app.settled(MAIN)
            dialog = app.settled(DIALOG, expect=expect)
            offsets.append((dialog.x - main.x, dialog.y - main.y))
            if len(set(offsets)) != 1:
                desk.screenshot(opening.replace(" ", "-"))
            desk.close(dialog.win)
            app.window_gone(dialog.win)
        if len(set(offsets)) != 1:
            problems.append("環境設定's client area stood at %s from the main window's when opened "
                            "while %s was stopped, at %s when opened again" % (
                                offsets[0], desk.wm_name, offsets[1]))
        app.close_and_wait(main_win)
        if problems:
            raise CaseFailure("; ".join(problems))

    run_case("StalledDialog", args, body)


if __name__ == "__main__":
    main()
