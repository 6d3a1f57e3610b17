#!/usr/bin/env python3
"""A settings dialog opens at the same place beside the face and at the same size every time,
and belongs to the calculator's window.

A fresh zolvecal opens 詳細設定 (Ctrl+G) and 環境設定 (Ctrl+Q) five times each, closing each by the
window manager's close button. Every opening of a dialog must put its client area at the same
offset from the calculator's client area, at the same size. The dialog's WM_TRANSIENT_FOR must be
the calculator's window, so that the window manager keeps the dialog above it: with a window of
the case's own on top of both, the calculator's window is raised (as a pager or a taskbar asks
the window manager to) and once the window manager has raised it above the case's window, the
open dialog must stand above it. (fluxbox carries out no raise that another program asks for,
so the check is left out under it; a click on the calculator's face is no test either: the
program hands the focus to its open dialog, which raises the dialog whether it belongs to the
window or not.)
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import SCREEN, CaseFailure, case_arguments, run_case, wait_for  # noqa: E402

OPENINGS = 5
DIALOGS = [("ctrl+g", " 詳細設定"), ("ctrl+q", " 環境設定")]
COVER = (SCREEN[0] - 30, SCREEN[1] - 30)  # the case's own window: a corner clear of the others
RAISE_ON_REQUEST = {"openbox", "xfwm4"}  # the managers that raise a window another program names


def above_after_raise(desk, app, main_win, dialog):
    """Puts a window of the case's own on top, has the calculator's window raised and waits
    until the window manager has raised it above that window. Returns whether the dialog then
    stands above the calculator, and the windows bottom to top."""
    cover = desk.cover(COVER)
    desk.raise_window(main_win.win)
    wins = [main_win.win, dialog.win, cover]

    def raised():
        order = desk.stacking(wins)
        return order if (main_win.win in order and cover in order
                         and order.index(main_win.win) > order.index(cover)) else None

    order = wait_for("the calculator's window raised above the case's own", raised,
                     guard=app.alive, detail=lambda: desk.stacking(wins))
    desk.uncover(cover)
    return dialog.win in order and order.index(dialog.win) > order.index(main_win.win), order


def main():
    args = case_arguments(__doc__)

    def body(desk):
        app = desk.start_program(args.zolvecal)
        main_win = app.settled("ゾルベ電卓")
        problems = []
        for shortcut, caption in DIALOGS:
            seen = []
            for n in range(1, OPENINGS + 1):
                desk.activate(main_win.win)
                desk.keys(shortcut)
                if seen and len(set(seen)) == 1:  # where the openings before stood
                    dialog = app.settled(caption, expect=lambda d: (
                        (d.x - main_win.x, d.y - main_win.y), d.client) == seen[0])
                else:
                    dialog = app.settled(caption)
                seen.append(((dialog.x - main_win.x, dialog.y - main_win.y), dialog.client))
                owner = desk.conn.cardinals(dialog.win, "WM_TRANSIENT_FOR")
                if n == 1 and owner != [main_win.win]:
                    problems.append("%s belongs to %s, not to the calculator's window 0x%x"
                                    % (caption.strip(), [hex(w) for w in owner or []], main_win.win))
                if n == OPENINGS and args.wm in RAISE_ON_REQUEST:
                    above, order = above_after_raise(desk, app, main_win, dialog)
                    if not above:
                        desk.screenshot("under")
                        problems.append(
                            "%s (0x%x) is not above the calculator's window 0x%x once that was "
                            "raised (bottom to top: %s)" % (
                                caption.strip(), dialog.win, main_win.win,
                                " ".join(hex(w) for w in order)))
                desk.close(dialog.win)
                app.window_gone(dialog.win)
            if len(set(seen)) != 1:
                desk.screenshot(caption.strip())
                problems.append("%s opened at %s" % (caption.strip(), "; ".join(
                    "offset (%d,%d) size %d×%d" % (off + size) for off, size in seen)))
        app.close_and_wait(main_win.win)
        if problems:
            raise CaseFailure("; ".join(problems))

    run_case("DialogPlace", args, body)


if __name__ == "__main__":
    main()
