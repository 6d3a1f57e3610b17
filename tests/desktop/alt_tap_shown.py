#!/usr/bin/env python3
"""An Alt tap shows that the menu bar has the keyboard, and Esc puts the bar back as it was.

A window with a menu bar (--window: zolvecal's main window, its fixed face, メモ, ユーザー定義関数,
or the companion's main window) has the keyboard, the pointer away from it. The case reads the
menu bar's left part (its first title) from the screen at rest; then the user holds Alt: its
access keys must be underlined (the picture changes); lets it go: the bar has the keyboard, its
first title lit (the picture changes again); presses Esc: the bar must look as it did at rest.
In the windows with a calculator's entry (both main windows, the companion) the user then types
42, taps Alt (the first title lit again) and types 7, which the bar does not take: the bar must
look as it did at rest, and the calculator have taken the 7 (427, the entry saved at the exit,
section STATE key RegInp of Zolvecal.ini or Qxm.ini). Each picture is waited for (the program
paints when it gets round to it), never longer than the harness's limit.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import (MAIN_TITLES, CaseFailure, case_arguments, fresh_data_home,  # noqa: E402
                     run_case, wait_for)

# The part of the client area read: the menu bar's first title (the bar is about 20 pixels tall;
# the first title of every window is narrower than this).
BAR_PART = (140, 18)
# The windows zolvecal opens, with the keys that open them from its main window.
OPENED = {"memo": ("メモ", ("alt+o", "w")), "userfun": ("ユーザー定義関数", ("alt+o", "f"))}
# The windows whose keys reach a calculator's entry, and the settings file it is saved in.
ENTRY_SAVED_IN = {"main": "Zolvecal.ini", "fixed": "Zolvecal.ini", "companion": "Qxm.ini"}


def arguments(parser):
    parser.add_argument("--window", choices=("main", "fixed", "memo", "userfun", "companion"),
                        required=True)


def main():
    args = case_arguments(__doc__, arguments)

    def window(desk):
        """Starts the program and returns it with the window of the case, active."""
        if args.window == "companion":
            app = desk.start_program(args.zolvecm, data_home=fresh_data_home(desk, "zolvecm"))
            win = app.settled(MAIN_TITLES["zolvecm"]).win
        else:
            data = desk.data_home({"WindowStyle": "0"} if args.window == "fixed" else {})
            app = desk.start_program(args.zolvecal, data_home=data)
            win = app.settled(MAIN_TITLES["zolvecal"]).win
            if args.window in OPENED:
                title, keys = OPENED[args.window]
                desk.activate(win)
                desk.keys(*keys)
                win = app.settled(title).win
        desk.activate(win)
        desk.park_pointer()
        desk.round_trip(win, guard=app.alive)
        return app, win

    def bar(desk, win):
        width, height, rgb = desk.pixels(win)
        w, h = min(BAR_PART[0], width), min(BAR_PART[1], height)
        return b"".join(rgb[y * width * 3:(y * width + w) * 3] for y in range(h))

    def body(desk):
        app, win = window(desk)
        desk.drawn(win)  # whatever it had been asked to paint is painted
        rest = bar(desk, win)
        desk.screenshot("rest")

        def seen(what, expected, tag):
            """Once the program has read the keys made, waits for the bar's picture that it
            expects, and keeps the screen."""
            desk.read_by(win, guard=app.alive)
            last = [None]

            def check():
                last[0] = bar(desk, win)
                return last[0] if expected(last[0]) else None
            try:
                picture = wait_for(what, check, guard=app.alive)
            except CaseFailure:
                desk.screenshot(what.split()[0])
                raise
            desk.screenshot(tag)
            return picture

        desk.key_down("alt")
        held = seen("underlines shown in the menu bar while Alt is held",
                    lambda now: now != rest, "alt-held")
        desk.key_up("alt")
        seen("tapped: the menu bar's first title lit after the Alt tap",
             lambda now: now not in (rest, held), "tapped")
        desk.keys("Escape")
        seen("esc: the menu bar back as at rest after Esc", lambda now: now == rest, "after-esc")
        if desk.focus() != win:
            raise CaseFailure("the keyboard went elsewhere (0x%x) after the Alt tap and Esc" % (
                desk.focus() or 0))
        if args.window not in ENTRY_SAVED_IN:
            return
        desk.keys("4", "2", "alt")
        seen("again: the menu bar's first title lit after 42 and an Alt tap",
             lambda now: now not in (rest, held), "tapped-after-42")
        desk.keys("7")
        seen("seven: the menu bar back at rest after the 7", lambda now: now == rest, "after-7")
        app.close_and_wait(win)
        entry = app.ini(ENTRY_SAVED_IN[args.window]).get("STATE", {}).get("RegInp")
        if entry != "427":
            raise CaseFailure("the entry saved after 42, an Alt tap and 7 is %r, expected '427'"
                              % (entry,))

    run_case("AltTapShown.%s" % args.window, args, body)


if __name__ == "__main__":
    main()
