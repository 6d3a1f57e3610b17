#!/usr/bin/env python3
"""メモ asked for while the window manager is stalled comes up above the main window, and the keys
typed after asking for it reach it.

zolvecal runs with its main window settled and the keyboard. With --how first メモ has not been
opened; with --how reopen it is open, and the main window has been activated again over it. The
window manager is stopped (SIGSTOP, as a busy machine keeps it from running); the user presses
Alt+O W (メモ) and, once the program has acted on them (asked to map メモ, or to activate the メモ
shown) and its menu has closed, types 1, which the X server hands to the main window: the
manager cannot give メモ the keyboard while it is stopped. Once the program has read the 1 (two
pings answered after it), the manager goes on: メモ must stand above the main window, and the 1
must have gone into メモ, not into the main window's display (the entry register saved at the
end, section STATE key RegInp, is empty; with --how reopen the program, ended by SIGTERM, says
that the memo's change was not saved: a memo opened for the first time counts the text it holds
at its first paint as its starting text, so a key that reached it before it showed is not a
change).
"""

import os
import signal
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xserver  # noqa: E402
from desktop import WAIT_LIMIT, CaseFailure, case_arguments, run_case, wait_for  # noqa: E402

MAIN = "ゾルベ電卓"
MEMO = "メモ"
NOT_SAVED = "メモの変更は保存されていません。"


def arguments(parser):
    parser.add_argument("--how", choices=("first", "reopen"), required=True)


def main():
    args = case_arguments(__doc__, arguments)

    def body(desk):
        app = desk.start_program(args.zolvecal)
        main_win = app.settled(MAIN).win
        desk.activate(main_win)
        shown = {main_win}
        if args.how == "reopen":
            desk.keys("alt+o", "w")
            shown.add(app.settled(MEMO).win)
            desk.activate(main_win)
            desk.round_trip(main_win, guard=app.alive)
        desk.stop_window_manager()
        try:
            memo_win = app.windows_made(MEMO)
            asked = desk.map_requests.activations(memo_win[0]) if memo_win else 0
            xserver.send_key(desk.display, "alt+o")
            xserver.send_key(desk.display, "w")
            # The program has acted on the W: it closed the menu, and with it the menu's hold on
            # the keyboard, before it asked for メモ (a map, or an activation of the memo shown).
            if args.how == "first":
                app.map_requested(MEMO)
            else:
                app.activation_requested(memo_win[0], asked)
            wait_for("the menu to close", lambda: set(desk.conn.windows(app.proc.pid, viewable=True))
                     <= shown, guard=app.alive)
            desk.read_by(main_win, guard=app.alive)
            xserver.send_key(desk.display, "1")
            desk.read_by(main_win, guard=app.alive)
        finally:
            desk.continue_window_manager()
        memo = app.settled(MEMO)
        desk.round_trip(memo.win, guard=app.alive)
        problems = []
        if desk.stacking([main_win, memo.win])[-1] != memo.win:
            desk.screenshot("behind")
            problems.append("メモ, asked for while %s was stopped, stands behind the main window "
                            "once it goes on" % desk.wm_name)
        app.proc.send_signal(signal.SIGTERM)
        app.proc.wait(WAIT_LIMIT)
        entry = app.ini("Zolvecal.ini").get("STATE", {}).get("RegInp")
        if entry:
            problems.append("the 1 typed after asking for メモ went to the main window's display "
                            "(%s.)" % entry)
        with open(app.log_path, encoding="utf-8", errors="replace") as log:
            if args.how == "reopen" and NOT_SAVED not in log.read():
                problems.append("the 1 typed after asking for メモ did not reach it (nothing "
                                "unsaved in it at the end)")
        if problems:
            raise CaseFailure("; ".join(problems))

    run_case("StalledMemo.%s" % args.how, args, body)


if __name__ == "__main__":
    main()
