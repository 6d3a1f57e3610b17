#!/usr/bin/env python3
"""A settings dialog opened the moment the main window comes up stands where it always does.

zolvecal starts eight times, each time with a fresh data folder. As soon as its main window is
mapped and has the keyboard (which the window manager gives it as it shows it; it may not have
placed it or told its frame yet), the case presses Ctrl+Q, which opens 環境設定. Once both
windows have settled, the dialog's client area must stand at the same offset from the main
window's client area at every start, to the pixel, and the main window where the window manager
shows it must be where the program believes it is: at the next opening of the dialog (closed and
opened again), the offset is the same.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xserver  # noqa: E402
from desktop import CaseFailure, case_arguments, run_case, wait_for  # noqa: E402

STARTS = 8
MAIN = "ゾルベ電卓"
DIALOG = " 環境設定"


def main():
    args = case_arguments(__doc__)

    def body(desk):
        seen = []  # per start: (offset at the map, offset at the second opening)
        for n in range(1, STARTS + 1):
            app = desk.start_program(args.zolvecal)
            win = app.window(MAIN)
            # The window manager gives a new window the keyboard as it shows it.
            wait_for("the main window to get the keyboard", lambda: desk.focus() == win,
                     guard=app.alive)
            xserver.send_key(desk.display, "ctrl+q")
            offsets = []
            for opening in (1, 2):
                if opening == 2:
                    desk.activate(win)
                    desk.keys("ctrl+q")
                expect = None if not seen else (
                    lambda d: (d.x - main.x, d.y - main.y) == seen[0][0])
                main = app.settled(MAIN)
                dialog = app.settled(DIALOG, expect=expect)
                main = app.settled(MAIN)
                offsets.append((dialog.x - main.x, dialog.y - main.y))
                if offsets[-1] != (seen[0][0] if seen else offsets[0]):
                    desk.screenshot("start%d.%d" % (n, opening))
                desk.close(dialog.win)
                app.window_gone(dialog.win)
            app.close_and_wait(win)
            seen.append(tuple(offsets))
            if len(set(offsets)) != 1 or offsets[0] != seen[0][0]:
                break
        if any(len(set(s)) != 1 or s[0] != seen[0][0] for s in seen):
            raise CaseFailure("環境設定's client area stood at these offsets from the main "
                              "window's (opened at the map, then again): %s" % "; ".join(
                                  "start %d: %s" % (i + 1, " then ".join(
                                      "(%d,%d)" % o for o in s)) for i, s in enumerate(seen)))

    run_case("DialogAtMap", args, body)


if __name__ == "__main__":
    main()
