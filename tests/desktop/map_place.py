#!/usr/bin/env python3
"""Every window appears where it belongs from its first frame.

The case watches the root window's children from before each window is asked for (the
SubstructureNotify the X server sends of them: a frame made, mapped, moved) and, once the window
has settled, compares where its frame stood when it was mapped with every place it was moved to
after: a window that comes up in a corner, or a title bar too high, and then jumps to its place
fails. Variants:

- main: zolvecal's main window at a fresh start, then at a start after that one saved its place;
- popups: メモ (設定 → メモ), ユーザー定義関数 (設定 → ユーザー定義関数), 環境設定 (Ctrl+Q) and
  詳細設定 (Ctrl+G), each opened three times from a running zolvecal;
- companion: zolvecm's main window, fresh and restarted.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xserver  # noqa: E402
from desktop import CaseFailure, case_arguments, run_case  # noqa: E402

MAIN = "ゾルベ電卓"
COMPANION = "ゾルベ電卓Ｍ"
# The windows a running zolvecal opens, with the keys of its 設定 menu that open each.
POPUPS = [("メモ", ("alt+o", "w")), ("ユーザー定義関数", ("alt+o", "f")), (" 環境設定", ("ctrl+q",)),
          (" 詳細設定", ("ctrl+g",))]
OPENINGS = 3


def arguments(parser):
    parser.add_argument("--variant", choices=("main", "popups", "companion"), required=True)


def moves_after_map(desk, watch, sample, what):
    """[] when the window's frame stood at its settled place from its map on, else one message
    naming the places it went through."""
    frame = desk.conn.top_level(sample.win)
    places = watch.frame_places(frame)
    if not places:
        return ["%s: its frame 0x%x was never seen mapped" % (what, frame)]
    if all(p == sample.place for p in places):
        return []
    desk.screenshot(what.replace(" ", "-"))
    return ["%s: its frame stood at %s when mapped, then at %s; settled at %s" % (
        what, places[0], ", ".join(str(p) for p in places[1:]) or "nothing more", sample.place)]


def main():
    args = case_arguments(__doc__, arguments)

    def body(desk):
        problems = []
        if args.variant in ("main", "companion"):
            exe, title = ((args.zolvecal, MAIN) if args.variant == "main"
                          else (args.zolvecm, COMPANION))
            data_home = None
            for start in ("fresh start", "restart"):
                with xserver.RootChanges(desk.display) as watch:
                    app = desk.start_program(exe, data_home=data_home)
                    data_home = app.data_home
                    sample = app.settled(title)
                    problems += moves_after_map(desk, watch, sample, "%s at its %s" % (
                        title, start))
                app.close_and_wait(sample.win)
        else:
            app = desk.start_program(args.zolvecal)
            main_win = app.settled(MAIN).win
            for title, keys in POPUPS:
                for n in range(1, OPENINGS + 1):
                    desk.activate(main_win)
                    with xserver.RootChanges(desk.display) as watch:
                        desk.keys(*keys)
                        sample = app.settled(title)
                        problems += moves_after_map(desk, watch, sample, "%s opening %d" % (
                            title.strip(), n))
                    desk.close(sample.win)
                    app.window_gone(sample.win)
            app.close_and_wait(main_win)
        if problems:
            raise CaseFailure("; ".join(problems))

    run_case("MapPlace.%s" % args.variant, args, body)


if __name__ == "__main__":
    main()
