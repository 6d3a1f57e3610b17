#!/usr/bin/env python3
"""A dialog opened while the window manager is stalled freezes nothing.

zolvecal runs with its main window settled. The window manager is stopped (SIGSTOP, as a busy
machine keeps it from running) and the user presses Ctrl+Q, which opens 環境設定, then Ctrl+G,
which opens 詳細設定: the program must go on answering, while the manager stays stopped. Each
key must have the program ask to map its dialog (which the stopped manager holds) within half a
second, and every _NET_WM_PING sent to the main window from the first key on, for 3.5 s (longer
than the program's longest wait for a window manager's answer), must be answered within half a
second. Once the manager goes on, 環境設定 stands at its usual offset from the main window: the
offset at which it comes up when opened with the manager running, as the case then opens it
again.
"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xserver  # noqa: E402
from desktop import CaseFailure, case_arguments, run_case  # noqa: E402

MAIN = "ゾルベ電卓"
DIALOG = " 環境設定"
OTHER = " 詳細設定"
ANSWER_WITHIN = 0.5  # seconds: a program that answers its events, not one that waits
WATCH_FOR = 3.5  # seconds of pings after the key


def main():
    args = case_arguments(__doc__)

    def body(desk):
        app = desk.start_program(args.zolvecal)
        main_win = app.settled(MAIN).win
        desk.activate(main_win)
        problems = []
        desk.stop_window_manager()
        try:
            pressed = {}
            pings, slow = 0, []
            for key, title in (("ctrl+q", DIALOG), ("ctrl+g", OTHER)):
                pressed[title] = xserver.send_key(desk.display, key)
                deadline = pressed[title] + (WATCH_FOR if title == OTHER else 0)
                while True:
                    sent = time.monotonic()
                    if not desk.conn.ping(main_win, ANSWER_WITHIN):
                        slow.append("%.2f s after %s" % (sent - pressed[title], key))
                        while not desk.conn.ping(main_win, 1.0):
                            app.alive()
                    pings += 1
                    if time.monotonic() >= deadline:
                        break
            if slow:
                problems.append("with %s stopped, the main window answered %d of %d pings not "
                                "within %.1f s: sent %s" % (desk.wm_name, len(slow), pings,
                                                           ANSWER_WITHIN, ", ".join(slow)))
            for title, key in ((DIALOG, "Ctrl+Q"), (OTHER, "Ctrl+G")):
                win = app.map_requested(title)
                asked = desk.map_requests.mapped[win] - pressed[title]
                if asked > ANSWER_WITHIN:
                    problems.append("with %s stopped, %s asked to map \"%s\" %.2f s after %s" % (
                        desk.wm_name, app.program, title.strip(), asked, key))
        finally:
            desk.continue_window_manager()
        other = app.settled(OTHER)
        desk.close(other.win)
        app.window_gone(other.win)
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
