#!/usr/bin/env python3
"""Keys typed after a dialog was closed reach the window it came from.

A fresh program (zolvecal, or the companion for its dialog): type 1 2, open a dialog by its
shortcut (the last key held down until the dialog has come up and taken the keyboard, as a
person's fingers are slower than the dialog), close it, wait until the dialog is gone and the
main window has the keyboard again, type 5 6 and close the program. The entry register saved at
exit (section STATE, key RegInp) must be 1256, the number the display showed as "1256.".

--close button clicks the dialog's キャンセル; --close manager has the window manager close it
(its close button's request, WM_DELETE_WINDOW: under twm, which gives the keyboard to no window
when the window that had it goes, the program gives it back itself).
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import (MAIN_TITLES, SETTINGS_FILES, CaseFailure, case_arguments,  # noqa: E402
                     fresh_data_home, run_case, wait_for)

# dialog: (program, keys that open it, caption, centre of キャンセル in the dialog's client area
# or None, settings). The buttons keep their design places in twips (15 per pixel at 96 dpi): the
# settings dialog's at (1980, 330), the clipboard dialog's at (1620, 180), both 1215 x 435. 検索
# is offered with the editor area open, where the typed digits still reach the display.
DIALOGS = {
    "env": ("zolvecal", ("ctrl+q",), " 環境設定", (132 + 40, 22 + 14), {}),
    "ext": ("zolvecal", ("ctrl+g",), " 詳細設定", None, {}),
    "clip": ("zolvecal", ("ctrl+w",), " クリップボード設定", (108 + 40, 12 + 14), {}),
    "about": ("zolvecal", ("alt+h", "a"), " ", None, {}),
    "find": ("zolvecal", ("ctrl+f",), " 検索", None, {"BarUp": "1"}),
    "companion-env": ("zolvecm", ("shift+e",), "環境設定", None, {}),
}


def arguments(parser):
    parser.add_argument("--dialog", choices=sorted(DIALOGS), required=True)
    parser.add_argument("--close", choices=("button", "manager"), default="button")


def main():
    args = case_arguments(__doc__, arguments)
    program, keys, caption, cancel, settings = DIALOGS[args.dialog]
    if args.close == "button" and cancel is None:
        raise SystemExit("the case knows no キャンセル button of %s" % args.dialog)

    def body(desk):
        if program == "zolvecm":
            app = desk.start_program(args.zolvecm, data_home=fresh_data_home(desk, program))
        else:
            app = desk.start_program(args.zolvecal, data_home=desk.data_home(settings))
        main_win = app.settled(MAIN_TITLES[program]).win
        desk.activate(main_win)
        desk.keys("1", "2")
        if keys[:-1]:
            desk.keys(*keys[:-1])
        desk.key_down(keys[-1])
        dialog = app.settled(caption).win
        wait_for("the dialog to get the keyboard", lambda: desk.focus() == dialog,
                 guard=app.alive)
        desk.key_up(keys[-1])
        if args.close == "button":
            desk.click(dialog, *cancel)
        else:
            desk.close(dialog)
        app.window_gone(dialog)
        wait_for("the main window to get the keyboard back", lambda: desk.focus() == main_win,
                 guard=app.alive)
        desk.keys("5", "6")
        app.close_and_wait(main_win)
        entry = app.ini(SETTINGS_FILES[program]).get("STATE", {}).get("RegInp")
        if entry != "1256":
            raise CaseFailure("the display held %s. after 1 2, %s, %s closed by %s, 5 6; expected "
                              "1256." % (entry, " ".join(keys), caption.strip() or "the about box",
                                         "its キャンセル" if args.close == "button" else desk.wm_name))

    run_case("KeysAfterDialog.%s%s" % (args.dialog, "" if args.close == "button" else ".by-manager"),
             args, body)


if __name__ == "__main__":
    main()
