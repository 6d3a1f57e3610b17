#!/usr/bin/env python3
"""Keys typed after a settings dialog was closed by mouse reach the calculator.

A fresh zolvecal: type 1 2, open a settings dialog by its shortcut (held down until the dialog
has come up and taken the keyboard, as a person's fingers are slower than the dialog), click its
キャンセル button, wait until the dialog is gone and the calculator has the keyboard again, type
5 6 and close the program. The entry register saved at exit (section STATE, key RegInp) must be
1256, the number the display showed as "1256.".
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import CaseFailure, case_arguments, run_case, wait_for  # noqa: E402

# dialog: (shortcut, caption, centre of キャンセル in the dialog's client area). The buttons keep
# their design places in twips (15 per pixel at 96 dpi): the settings dialog's at (1980, 330),
# the clipboard dialog's at (1620, 180), both 1215 x 435.
DIALOGS = {
    "env": ("ctrl+q", " 環境設定", (132 + 40, 22 + 14)),
    "clip": ("ctrl+w", " クリップボード設定", (108 + 40, 12 + 14)),
}


def main():
    args = case_arguments(__doc__, lambda p: p.add_argument(
        "--dialog", choices=sorted(DIALOGS), required=True))
    shortcut, caption, cancel = DIALOGS[args.dialog]

    def body(desk):
        app = desk.start_program(args.zolvecal)
        main_win = app.settled("ゾルベ電卓").win
        desk.activate(main_win)
        desk.keys("1", "2")
        desk.key_down(shortcut)
        dialog = app.settled(caption).win
        wait_for("the dialog to get the keyboard", lambda: desk.focus() == dialog,
                 guard=app.alive)
        desk.key_up(shortcut)
        desk.click(dialog, *cancel)
        app.window_gone(dialog)
        wait_for("the calculator to get the keyboard back", lambda: desk.focus() == main_win,
                 guard=app.alive)
        desk.keys("5", "6")
        app.close_and_wait(main_win)
        entry = app.ini("Zolvecal.ini").get("STATE", {}).get("RegInp")
        if entry != "1256":
            raise CaseFailure("the display held %s. after 1 2, %s, キャンセル, 5 6; expected 1256."
                              % (entry, shortcut))

    run_case("KeysAfterDialog.%s" % args.dialog, args, body)


if __name__ == "__main__":
    main()
