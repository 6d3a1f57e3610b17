#!/usr/bin/env python3
"""How often each program wakes while the pointer rests on its face and nothing moves.

    bench/idle_wakeups.py [-n RUNS] [--seconds S] [--zolvecal PATH] [--zolvecm PATH]

Each program starts on a private Xvfb under openbox, as in the desktop suite
(tests/desktop/desktop.py), with a fresh data folder: zolvecal with its skinned face (the
default) and with its fixed face (WindowStyle=0), and zolvecm. Its window is activated, the
pointer is drawn across the face in a few steps, as a hand would, and left on the key the
desktop case IdleAtRest rests it on (tests/desktop/idle_at_rest.py: zolvecal's shows its hover
look, zolvecm's its hint); once a round trip through the program shows every motion handled, the
voluntary context switches of all its threads are counted for S seconds (default 10), those of
threads that end meanwhile included (desktop.switches_in). A program that sleeps until something
happens makes next to none in that time; a timer that polls the pointer makes about two per tick
(the tick and the reply of the X server it asks where the pointer is).

For scale, the same is measured with the pointer resting on the bare desktop beside the
window, where no face event comes; the count then holds the handling of the pointer's leaving
(the end of the hover look, the hint). And with the pointer resting on another program's small
window over the face (the harness's own, 80x60 pixels, put up over the key once the pointer is
on it, the pointer drawn onto what it hides of the face: idle_at_rest.cover_face), where the
program is told nothing of the pointer but what it asks the X server for.

Then zolvecal's other windows that keep timers while open: メモ (Alt+O W), ユーザー定義関数
(Alt+O F) and 環境設定 (Ctrl+Q), each opened from a fresh start with the pointer drawn onto its
middle and left there. メモ's text box has the focus, and the toolkit's caret blinks in it.
"""

import argparse
import os
import statistics
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "tests", "desktop"))
import desktop  # noqa: E402
from idle_at_rest import FACES, cover_face  # noqa: E402


def draw_pointer(desk, x, y):
    """Draws the pointer onto (x, y) in a few steps from above left, as a hand would."""
    for step in range(6, -1, -1):
        desk.x(["xdotool", "mousemove", "--sync", str(x - 6 * step), str(y - 4 * step)],
               check=True)


def switches_at_rest(desk, app, win, seconds):
    """The program's switches in `seconds`, counted once a round trip through it shows every
    motion before handled."""
    desk.round_trip(win, guard=app.alive)
    woke, _ = desktop.switches_in(app.proc.pid, seconds)
    app.alive()
    return woke


# Where the pointer rests: on the face's key, beside the window, on a window over the face.
PLACES = ("on the face", "beside the window", "on a window over the face")


def one_rest(desk, exe, program, settings, point, where, seconds):
    """Switches in `seconds` with the pointer resting on the face's key at `point`, or, after it
    was drawn there, at another of PLACES."""
    data = desktop.fresh_data_home(desk, program) if settings is None else desk.data_home(settings)
    app = desk.start_program(exe, data_home=data)
    try:
        win = app.settled(desktop.MAIN_TITLES[program]).win
        desk.activate(win)
        info = desk.info(win)
        x, y = info["x"] + point[0], info["y"] + point[1]
        draw_pointer(desk, x, y)
        cover = None
        if where == PLACES[1]:
            desk.x(["xdotool", "mousemove", "--sync",
                    str(min(desktop.SCREEN[0] - 2, info["x"] + info["width"] + 40)),
                    str(y)], check=True)
        elif where == PLACES[2]:
            desk.round_trip(win, guard=app.alive)
            cover = cover_face(desk, app, win, (x, y))
        return switches_at_rest(desk, app, win, seconds)
    finally:
        app.kill()
        if cover:
            desk.uncover(cover)


# zolvecal's windows measured besides the faces: their titles and the keys that open them.
WINDOWS = (("メモ", ("alt+o", "w")), ("ユーザー定義関数", ("alt+o", "f")), (" 環境設定", ("ctrl+q",)))


def window_rest(desk, exe, title, keys, seconds):
    """Switches in `seconds` with the pointer resting on the middle of one of zolvecal's windows,
    opened from its main window."""
    app = desk.start_program(exe, data_home=desktop.fresh_data_home(desk, "zolvecal"))
    try:
        desk.activate(app.settled(desktop.MAIN_TITLES["zolvecal"]).win)
        desk.keys(*keys)
        win = app.settled(title).win
        info = desk.info(win)
        draw_pointer(desk, info["x"] + info["width"] // 2, info["y"] + info["height"] // 2)
        return switches_at_rest(desk, app, win, seconds)
    finally:
        app.kill()


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("-n", "--runs", type=int, default=3)
    parser.add_argument("--seconds", type=float, default=10.0)
    build = os.path.join(os.path.dirname(HERE), "build", "src", "apps")
    parser.add_argument("--zolvecal", default=os.path.join(build, "zolvecal", "zolvecal"))
    parser.add_argument("--zolvecm", default=os.path.join(build, "zolvecm", "zolvecm"))
    args = parser.parse_args()
    rows = [("%s, %s" % (program, face), args.zolvecal if program == "zolvecal" else args.zolvecm,
             program, settings, point) for program, face, settings, point in FACES]
    results = {(row[0], where): [] for row in rows for where in PLACES}
    desk = desktop.Desktop("idle-wakeups", tempfile.gettempdir(), "openbox")
    try:
        desk.start()
        for _ in range(args.runs):
            for label, exe, program, settings, point in rows:
                for where in PLACES:
                    results[(label, where)].append(
                        one_rest(desk, exe, program, settings, point, where, args.seconds))
            for title, keys in WINDOWS:
                results.setdefault(title, []).append(
                    window_rest(desk, args.zolvecal, title, keys, args.seconds))
    except desktop.CaseFailure as failure:
        sys.exit(str(failure))
    finally:
        desk.stop()

    print("Voluntary context switches of all threads in %.0f s at rest (median, range of %d)"
          % (args.seconds, args.runs))
    for label, *_ in rows:
        for where in PLACES:
            runs = results[(label, where)]
            print("  %6d (%5d–%5d)  %s, pointer %s" % (
                statistics.median(runs), min(runs), max(runs), label, where))
    for title, _ in WINDOWS:
        runs = results[title]
        print("  %6d (%5d–%5d)  zolvecal, %s, pointer on the window" % (
            statistics.median(runs), min(runs), max(runs), title.strip()))


if __name__ == "__main__":
    main()
