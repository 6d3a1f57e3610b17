#!/usr/bin/env python3
"""Every window appears where it belongs, at its size, from its first frame.

The case watches the root window's children from before each window is asked for (the
SubstructureNotify the X server sends of them: a frame made, mapped, moved, sized) and, once the
window has settled (the program and the window manager have answered a round trip), compares the
place and size its frame had when it was mapped with every place and size it was given after,
and with those it has in the end: a window that comes up in a corner, a title bar too high or a
few pixels too short, and then jumps or grows to its place and size, fails. A main window at a
fresh start is centred on the screen: one that a window manager framed elsewhere than centred
(twm keeps no window's centre, whatever its gravity says, and tells no frame before) may move
once, to stand centred. Variants:

- main: zolvecal's main window at a fresh start, then at a start after that one saved its place;
- popups: the about box (ヘルプ → ｿﾞﾙﾍﾞ電卓について), 検索 (Ctrl+F, with the editor area open),
  メモ (設定 → メモ), ユーザー定義関数 (設定 → ユーザー定義関数), 環境設定 (Ctrl+Q) and 詳細設定 (Ctrl+G),
  each opened three times from a running zolvecal;
- companion: zolvecm's main window, fresh and restarted, and its 環境設定 (Shift+E) opened three
  times;
- stalled: zolvecal's 詳細設定 opened while the window manager is stopped (SIGSTOP; framed once it
  goes on), then opened again with the manager running.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xserver  # noqa: E402
from desktop import SCREEN, CaseFailure, case_arguments, run_case  # noqa: E402

MAIN = "ゾルベ電卓"
COMPANION = "ゾルベ電卓Ｍ"
# The windows a running zolvecal opens, with the keys that open each (the editor area is open, so
# that 検索 is offered).
POPUPS = [(" ", ("alt+h", "a")), (" 検索", ("ctrl+f",)), ("メモ", ("alt+o", "w")),
          ("ユーザー定義関数", ("alt+o", "f")), (" 環境設定", ("ctrl+q",)), (" 詳細設定", ("ctrl+g",))]
COMPANION_ENV = ("環境設定", ("shift+e",))
STALLED = (" 詳細設定", "ctrl+g")
OPENINGS = 3


def arguments(parser):
    parser.add_argument("--variant", choices=("main", "popups", "companion", "stalled"),
                        required=True)


def stands_centred(sample):
    """Whether a window (a Sample) stands centred on the screen in its frame, to half a pixel."""
    return all(abs(2 * place + size - screen) <= 1
               for place, size, screen in zip(sample.place, sample.outer, SCREEN))


def moves_after_map(desk, watch, sample, what, centred=False):
    """[] when the window's frame stood at its settled place and size from its map on (no
    ConfigureNotify of it gave it another one), or, for a window that is `centred`, when it
    moved once from where it was mapped, at its size, to stand centred; else one message naming
    the places and sizes it went through."""
    frame = desk.conn.top_level(sample.win)
    watch.caught_up(desk.conn)
    geometries = watch.frame_geometries(frame)
    if not geometries:
        return ["%s: its frame 0x%x was never seen mapped" % (what, frame)]
    now = desk.conn.geometry(frame)
    if all(g == now for g in geometries):
        return []
    if (centred and stands_centred(sample) and geometries[0][2:] == now[2:]
            and all(g == now for g in geometries[1:])):
        return []
    desk.screenshot(what.replace(" ", "-"))
    return ["%s: its frame (x, y, width, height) stood at %s when mapped, then at %s; settled "
            "at %s" % (what, geometries[0], ", ".join(str(g) for g in geometries[1:])
                       or "nothing more", now)]


def openings(desk, app, owner, title, keys, count, what=None):
    """Opens a window `count` times from the program's window `owner` with the keys given,
    closing it each time; gives the problems of each opening's frame."""
    problems = []
    for n in range(1, count + 1):
        desk.activate(owner)
        with xserver.RootChanges(desk.display) as watch:
            desk.keys(*keys)
            sample = app.settled(title)
            problems += moves_after_map(desk, watch, sample, "%s opening %d" % (
                what or title.strip() or "the about box", n))
        desk.close(sample.win)
        app.window_gone(sample.win)
    return problems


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
                        title, start), centred=start == "fresh start")
                if args.variant == "companion" and start == "restart":
                    problems += openings(desk, app, sample.win, *COMPANION_ENV, OPENINGS,
                                         "zolvecm's 環境設定")
                app.close_and_wait(sample.win)
        elif args.variant == "popups":
            app = desk.start_program(args.zolvecal, data_home=desk.data_home({"BarUp": "1"}))
            main_win = app.settled(MAIN).win
            for title, keys in POPUPS:
                problems += openings(desk, app, main_win, title, keys, OPENINGS)
            app.close_and_wait(main_win)
        else:
            title, key = STALLED
            app = desk.start_program(args.zolvecal)
            main_win = app.settled(MAIN).win
            desk.activate(main_win)
            with xserver.RootChanges(desk.display) as watch:
                desk.stop_window_manager()
                try:
                    xserver.send_key(desk.display, key)
                    app.map_requested(title)
                finally:
                    desk.continue_window_manager()
                sample = app.settled(title)
                problems += moves_after_map(desk, watch, sample, "%s opened while %s was "
                                            "stopped" % (title.strip(), desk.wm_name))
            desk.close(sample.win)
            app.window_gone(sample.win)
            problems += openings(desk, app, main_win, title, (key,), 1,
                                 "%s opened again" % title.strip())
            app.close_and_wait(main_win)
        if problems:
            raise CaseFailure("; ".join(problems))

    run_case("MapPlace.%s" % args.variant, args, body)


if __name__ == "__main__":
    main()
