#!/usr/bin/env python3
"""An Alt tap shows that the menu bar has the keyboard, and Esc puts the bar back as it was.

A window with a menu bar (--window: zolvecal's main window, its fixed face, メモ, ユーザー定義関数,
or the companion's main window) has the keyboard, the pointer away from it. The case reads the
menu bar's left part (its first title) from the screen at rest; then the user holds Alt: its
access keys must be underlined (the picture changes); lets it go: the bar has the keyboard, its
first title lit (the picture changes again); presses Esc: the bar must look as it did at rest.
Each picture is waited for (the program paints when it gets round to it), never longer than the
harness's limit.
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

        def seen(what, expected):
            last = [None]

            def check():
                last[0] = bar(desk, win)
                return last[0] if expected(last[0]) else None
            try:
                return wait_for(what, check, guard=app.alive)
            except CaseFailure:
                desk.screenshot(what.split()[0])
                raise

        desk.key_down("alt")
        desk.read_by(win, guard=app.alive)
        held = seen("underlines shown in the menu bar while Alt is held",
                    lambda now: now != rest)
        desk.screenshot("alt-held")
        desk.key_up("alt")
        desk.read_by(win, guard=app.alive)
        seen("tapped: the menu bar's first title lit after the Alt tap",
             lambda now: now not in (rest, held))
        desk.screenshot("tapped")
        desk.keys("Escape")
        desk.read_by(win, guard=app.alive)
        seen("esc: the menu bar back as at rest after Esc", lambda now: now == rest)
        desk.screenshot("after-esc")
        if desk.focus() != win:
            raise CaseFailure("the keyboard went elsewhere (0x%x) after the Alt tap and Esc" % (
                desk.focus() or 0))

    run_case("AltTapShown.%s" % args.window, args, body)


if __name__ == "__main__":
    main()
