#!/usr/bin/env python3
"""A settings dialog opens at the same place beside the face and at the same size every time,
and belongs to the calculator's window.

A fresh zolvecal opens 詳細設定 (Ctrl+G) and 環境設定 (Ctrl+Q) five times each, closing each by the
window manager's close button. Every opening of a dialog must put its client area at the same
offset from the calculator's client area, at the same size. The dialog's WM_TRANSIENT_FOR must be
the calculator's window, so that the window manager keeps the dialog above it: after a click on
the calculator's face the open dialog still stands above it.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import DIALOG_QUIET, CaseFailure, case_arguments, run_case  # noqa: E402

OPENINGS = 5
DIALOGS = [("ctrl+g", " 詳細設定"), ("ctrl+q", " 環境設定")]


def stacking(desk):
    """The managed windows, bottom to top."""
    return desk.conn.cardinals(desk.conn.root, "_NET_CLIENT_LIST_STACKING") or []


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
                dialog = app.settled(caption, quiet=DIALOG_QUIET)
                seen.append(((dialog.x - main_win.x, dialog.y - main_win.y), dialog.client))
                owner = desk.conn.cardinals(dialog.win, "WM_TRANSIENT_FOR")
                if n == 1 and owner != [main_win.win]:
                    problems.append("%s belongs to %s, not to the calculator's window 0x%x"
                                    % (caption.strip(), [hex(w) for w in owner or []], main_win.win))
                if n == OPENINGS:
                    # A click on the face (the display row) leaves the dialog above the window.
                    desk.click(main_win.win, main_win.width // 2, main_win.height - 20)
                    order = stacking(desk)
                    if (dialog.win in order and main_win.win in order
                            and order.index(dialog.win) < order.index(main_win.win)):
                        desk.screenshot("under")
                        problems.append("%s went under the calculator's window after a click on it"
                                        % caption.strip())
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
