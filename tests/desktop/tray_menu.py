#!/usr/bin/env python3
"""Every item of the companion's icon menu in a real notification area does what it says, and its
Ｍ常駐終了 ends the program cleanly, its settings saved.

The desktop gets a notification area (trayer, Desktop.start_tray) and zolvecm starts resident
(Station=1 in section ENVIRONMENT of Qxm.ini), its window shown at the start or not (StationStart).
Its icon shows in the notification area; a right click on it opens the icon menu (Ｍ起動, Ｍ終了,
ｸﾘｯﾌﾟﾎﾞｰﾄﾞ起動, ｿﾞﾙﾍﾞ電卓起動, Ｍ常駐終了, ｷｬﾝｾﾙ), and a left click on an item chooses it, as a user
does. The item of the case (--item) is chosen, and what it does is checked:
- end-hidden: Ｍ常駐終了 with the window never shown: the program ends, status 0, and the
  settings file is as it was (the user did nothing);
- end-shown: Ｍ常駐終了 with the window shown and 42 typed: the program ends, status 0, 42 saved
  (section STATE key RegInp);
- show: Ｍ起動 with the window hidden: the window comes up and takes 42;
- close: Ｍ終了: the window goes and the program stays behind its icon, 42 saved; Ｍ起動 brings the
  window back with 42;
- clipboard: ｸﾘｯﾌﾟﾎﾞｰﾄﾞ起動 opens the clipboard window;
- zolvecal: ｿﾞﾙﾍﾞ電卓起動 starts the main program, which is then closed;
- cancel: ｷｬﾝｾﾙ closes the menu and leaves every window as it was.
Every case then ends the residence with Ｍ常駐終了: the program ends with status 0 and its entry is
saved. The end of residence takes the icon away, and with it the icon's window, whose right click
opened the menu: a program that destroyed that window while it still handled the click would end
by a signal (SIGSEGV).
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import (MAIN_TITLES, WAIT_LIMIT, CaseFailure, case_arguments, fresh_data_home,  # noqa: E402
                     run_case, signal_text, wait_for)

CLIPBOARD_TITLE = "クリップボード"


def arguments(parser):
    parser.add_argument("--item", required=True,
                        choices=("end-hidden", "end-shown", "show", "close", "clipboard",
                                 "zolvecal", "cancel"))


def main():
    args = case_arguments(__doc__, arguments)
    title = MAIN_TITLES["zolvecm"]

    def body(desk):
        desk.start_tray()
        data = fresh_data_home(desk, "zolvecm")
        settings = os.path.join(data, "ZolveCal", "Qxm.ini")
        shown_at_start = args.item not in ("end-hidden", "show")
        with open(settings, "a", encoding="utf-8") as f:
            f.write("Station=1\nStationStart=%d\n" % (1 if shown_at_start else 0))
        with open(settings, "rb") as f:
            written = f.read()
        app = desk.start_program(args.zolvecm, data_home=data)

        def type_42(win):
            desk.activate(win)
            desk.keys("4", "2")
            desk.read_by(win, guard=app.alive)

        def saved_entry():
            return app.ini("Qxm.ini").get("STATE", {}).get("RegInp")

        def end_residence(expect_saved):
            app.choose_from_tray("end", tag="menu-end")
            try:
                code = app.proc.wait(WAIT_LIMIT)
            except Exception:
                raise CaseFailure("zolvecm did not end within %.0f s of Ｍ常駐終了" % WAIT_LIMIT)
            if code != 0:
                raise CaseFailure("zolvecm %s at Ｍ常駐終了 (%s)" % (signal_text(code), args.item))
            if expect_saved and saved_entry() != "42":
                raise CaseFailure("the entry saved at Ｍ常駐終了 is %r, expected '42'" % (
                    saved_entry(),))

        if not shown_at_start:
            desk.round_trip(app.tray_icon(), guard=app.alive)
            if app.windows(title):
                raise CaseFailure("the window shows though StationStart is 0")
        if args.item == "end-hidden":
            end_residence(expect_saved=False)
            with open(settings, "rb") as f:
                if f.read() != written:
                    raise CaseFailure("Ｍ常駐終了 with the window never shown changed Qxm.ini")
            return
        if args.item == "show":
            app.choose_from_tray("show", tag="menu-show")
            win = app.settled(title).win
        else:
            win = app.settled(title).win
        type_42(win)
        if args.item == "close":
            app.choose_from_tray("close", tag="menu-close")
            app.window_gone(win)
            wait_for("Qxm.ini saved at Ｍ終了", lambda: saved_entry() == "42", guard=app.alive,
                     detail=saved_entry)
            app.choose_from_tray("show")
            win = app.settled(title).win
            desk.drawn(win)
            desk.screenshot("shown-again")
        elif args.item == "clipboard":
            app.choose_from_tray("clipboard", tag="menu-clipboard")
            app.settled(CLIPBOARD_TITLE)
        elif args.item == "zolvecal":
            app.choose_from_tray("zolvecal", tag="menu-zolvecal")
            main_title = MAIN_TITLES["zolvecal"]
            started = wait_for("the main program's window", lambda: next(
                (w for w in desk.conn.windows(title=main_title, viewable=True)), None),
                guard=app.alive)
            pid = desk.conn.pid(started)

            def ended():
                try:
                    with open("/proc/%d/stat" % pid) as f:
                        return f.read().rsplit(") ", 1)[1].startswith("Z")
                except OSError:
                    return True

            try:
                desk.drawn(started)
                desk.screenshot("zolvecal-started")
                desk.close(started)
                wait_for("the main program to end", ended)
            finally:
                if pid and not ended():
                    os.kill(pid, 9)
        elif args.item == "cancel":
            before = sorted(app.visible_windows())
            app.choose_from_tray("cancel", tag="menu-cancel")
            desk.round_trip(win, guard=app.alive)
            if sorted(app.visible_windows()) != before:
                raise CaseFailure("ｷｬﾝｾﾙ left the program's windows %s, before the menu %s" % (
                    sorted(app.visible_windows()), before))
        end_residence(expect_saved=True)

    run_case("TrayMenu.%s" % args.item, args, body)


if __name__ == "__main__":
    main()
