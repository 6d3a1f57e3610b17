#!/usr/bin/env python3
"""A menu item that ends its program, or closes the window whose menu it is, does it cleanly.

The window of the case (--window) has the keyboard and, where it has a calculator's entry, 42 is
typed. Its menu bar's first menu is opened with a click on its title, and its last item, 終了,
is clicked, as a user does:
- main, fixed: zolvecal's ﾌｧｲﾙ 終了 on its skinned and its fixed face: the program ends, status 0,
  42 saved (section STATE key RegInp of Zolvecal.ini);
- memo: メモ's ﾌｧｲﾙ 終了 (opened with Alt+O W from the main window): メモ closes, zolvecal runs
  on, and then ends with status 0 when its window is closed;
- companion: zolvecm's 編集 終了: the program ends, status 0, 42 saved (Qxm.ini);
- companion-resident: the same with zolvecm resident (Station=1) in a real notification area
  (Desktop.start_tray): its window closes, 42 saved, and the program runs on behind its icon
  until the icon menu's Ｍ常駐終了, with status 0.
A program that ends by a signal (a crash) fails the case.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import (MAIN_TITLES, WAIT_LIMIT, CaseFailure, case_arguments, fresh_data_home,  # noqa: E402
                     run_case, signal_text, wait_for)

# A point of the menu bar's first title, in the window's client area (the bar is about 20 pixels
# tall and its first title more than 30 wide, in every window of the case).
FIRST_TITLE = (16, 9)


def arguments(parser):
    parser.add_argument("--window", required=True,
                        choices=("main", "fixed", "memo", "companion", "companion-resident"))


def main():
    args = case_arguments(__doc__, arguments)

    def ended(app, what):
        try:
            code = app.proc.wait(WAIT_LIMIT)
        except Exception:
            raise CaseFailure("%s did not end within %.0f s of %s" % (app.program, WAIT_LIMIT, what))
        if code != 0:
            raise CaseFailure("%s %s at %s" % (app.program, signal_text(code), what))

    def entry_saved(app, name, what):
        entry = app.ini(name).get("STATE", {}).get("RegInp")
        if entry != "42":
            raise CaseFailure("the entry saved at %s is %r, expected '42'" % (what, entry))

    def body(desk):
        companion = args.window.startswith("companion")
        program = "zolvecm" if companion else "zolvecal"
        if args.window == "companion-resident":
            desk.start_tray()
        if companion:
            data = fresh_data_home(desk, "zolvecm")
            if args.window == "companion-resident":
                with open(os.path.join(data, "ZolveCal", "Qxm.ini"), "a", encoding="utf-8") as f:
                    f.write("Station=1\nStationStart=1\n")
        else:
            data = desk.data_home({"WindowStyle": "0"} if args.window == "fixed" else {})
        app = desk.start_program(args.zolvecm if companion else args.zolvecal, data_home=data)
        main_win = app.settled(MAIN_TITLES[program]).win
        desk.activate(main_win)
        win = main_win
        if args.window == "memo":
            desk.keys("alt+o", "w")
            win = app.settled("メモ").win
            desk.activate(win)
        else:
            desk.keys("4", "2")
        desk.read_by(win, guard=app.alive)
        app.choose_from_menu(lambda: desk.click(win, *FIRST_TITLE), -1, tag="menu")
        settings = "Qxm.ini" if companion else "Zolvecal.ini"
        what = "%s's 終了" % args.window
        if args.window == "memo":
            app.window_gone(win)
            desk.round_trip(main_win, guard=app.alive)
            desk.screenshot("memo-closed")
            app.close_and_wait(main_win)
        elif args.window == "companion-resident":
            app.window_gone(win)
            wait_for("Qxm.ini saved at 終了",
                     lambda: app.ini_value("Qxm.ini", "STATE", "RegInp") == "42", guard=app.alive,
                     detail=lambda: app.ini_value("Qxm.ini", "STATE", "RegInp"))
            app.choose_from_tray("end", tag="tray-menu")
            ended(app, "Ｍ常駐終了 after " + what)
        else:
            ended(app, what)
            entry_saved(app, settings, what)

    run_case("MenuEnd.%s" % args.window, args, body)


if __name__ == "__main__":
    main()
