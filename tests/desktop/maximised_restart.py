#!/usr/bin/env python3
"""A window ended maximised comes back at the next start as it was before the maximise: in the
normal state, at the place and size it had then, with the panels it had, start after start.

--variant closed     zolvecal with every panel closed (the display alone)
--variant panels     zolvecal with every panel open (/UP /LEFT /RIGHT at each start)
--variant windows    zolvecal's メモ (Alt+O W) and ユーザー定義関数 (Alt+O F)
--variant companion  zolvecm's セキュリティチェック (Shift+S), キーカスタマイズ (Shift+K) and
                     ヘルプ (H)
--variant companion-main  zolvecm's main window

closed, panels: the main window settles and is maximised (the request its maximise button
makes), and the program is quit by closing the window while it is maximised; three rounds. At
each next start the window must stand in the normal state where its frame stood before the
maximise, at the outer size and client area it had then (frame included, to the pixel), so with
the panels it had, and [SCREEN] must hold that place and size (twips, 15 a pixel at 96 dpi).

companion-main: as closed, but the companion takes its window out of the maximised state at once
(it keeps its size); once the window manager has done what either asked, the window is closed,
and at each next start it must stand where its frame stood before, with [SCREEN] of Qxm.ini
holding that place (Left and Top; the companion keeps no size).

windows, companion: each window that saves its size is opened, sized by the case (as a program
asks it: 40 pixels wider and 30 higher than it opened at, then as much again at the next
round), maximised and closed by the window manager while it is maximised; then the program is
quit. At the next start each must open at the outer size it was sized to; three rounds. (xfwm4,
metacity and icewm offer no maximise for the companion's windows, which are utility windows.)
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import (MAIN_TITLES, SETTINGS_FILES, CaseFailure, case_arguments,  # noqa: E402
                     run_case, wait_for)

ROUNDS = 3
TWIPS_PER_PIXEL = 15
GROW = (40, 30)  # pixels a window is sized by at each round
# variant: (program, switches at each start, ENVIRONMENT settings before the first start, the
# windows that save their size as (title, keys that open it))
VARIANTS = {
    "closed": ("zolvecal", [], {"BarUp": 0, "BarDown": 0, "BarLeft": 0, "BarRight": 0}, []),
    "panels": ("zolvecal", ["/UP", "/LEFT", "/RIGHT"], None, []),
    "windows": ("zolvecal", [], None, [("メモ", ("alt+o", "w")), ("ユーザー定義関数", ("alt+o", "f"))]),
    "companion": ("zolvecm", [], None, [("セキュリティチェック", ("shift+s",)),
                                        ("キーカスタマイズ", ("shift+k",)), ("ヘルプ", ("h",))]),
    "companion-main": ("zolvecm", [], None, []),
}


def normal_state(sample):
    """What the next start must show of a window as it stood: its frame's place, its outer size
    and its client area."""
    return (sample.place, sample.outer, sample.client)


def described(state):
    place, outer, client = state
    return "frame at %s, %d×%d (client %d×%d)" % ((place,) + outer + client)


def main_window_rounds(desk, args, exe, switches, settings):
    """closed, panels, companion-main: the main window ended maximised (or closed once the
    companion took it out of that state), round after round."""
    title = MAIN_TITLES[args.program]
    data = desk.data_home(settings) if settings else None
    app = desk.start_program(exe, switches, data_home=data)
    before = app.settled(title)
    problems = []
    for n in range(1, ROUNDS + 1):
        desk.request_maximise(before.win)
        if args.program == "zolvecm":
            desk.round_trip(before.win, guard=app.alive)
            big = app.settled(title, expect=lambda w: not w.maximised
                              and normal_state(w) == normal_state(before))
            if big.maximised or normal_state(big) != normal_state(before):
                problems.append("round %d: after the maximise the window stood %s%s; before it "
                                "%s" % (n, "maximised, " if big.maximised else "",
                                        described(normal_state(big)),
                                        described(normal_state(before))))
        else:
            big = app.settled(title, expect=lambda w: w.maximised)
            if not big.maximised:
                raise CaseFailure("round %d: the window did not maximise (%s)" % (n, big))
        app.close_and_wait(big.win)
        screen = app.ini(SETTINGS_FILES[args.program]).get("SCREEN", {})
        place, outer, _ = normal_state(before)
        expected = dict(zip(("Left", "Top", "Width", "Height"),
                            [v * TWIPS_PER_PIXEL for v in place + outer]))
        if args.program == "zolvecm":
            expected = {k: expected[k] for k in ("Left", "Top")}
        saved = {k: screen.get(k) for k in expected}
        # The program keeps the twips it was given for what stands where it put it: to the pixel.
        if any(not re.fullmatch(r"-?\d+", saved[k] or "")
               or abs(int(saved[k]) - expected[k]) >= TWIPS_PER_PIXEL for k in expected):
            problems.append("round %d: closed after the maximise, saved [SCREEN] %s; before it "
                            "%s: %s, to the pixel" % (n, saved, described(normal_state(before)),
                                                      expected))
        app = desk.start_program(exe, switches, data_home=app.data_home)
        again = app.settled(title, expect=lambda w: normal_state(w) == normal_state(before))
        if again.maximised or normal_state(again) != normal_state(before):
            desk.screenshot("round-%d" % n)
            problems.append("round %d: started again %s%s; before the maximise %s" % (
                n, "maximised, " if again.maximised else "", described(normal_state(again)),
                described(normal_state(before))))
            break
        before = again
    app.close_and_wait(before.win)
    return problems


def sized_windows_rounds(desk, args, exe, windows):
    """windows, companion: each window sized, maximised and closed maximised, round after round."""
    main_title = MAIN_TITLES[args.program]
    data = None
    sized = {}  # title: the outer size it was sized to at the round before
    problems = []
    for n in range(1, ROUNDS + 1):
        app = desk.start_program(exe, data_home=data)
        data = app.data_home
        main = app.settled(main_title)
        for title, keys in windows:
            if not app.windows(title):
                desk.activate(main.win)
                desk.keys(*keys)
            want = sized.get(title)
            win = app.settled(title, expect=lambda w: want is None or w.outer == want)
            if want is not None and win.outer != want:
                desk.screenshot("round-%d" % n)
                problems.append("round %d: %s opened at %d×%d; before it was closed maximised it "
                                "stood at %d×%d" % ((n, title) + win.outer + want))
            target = (win.width + GROW[0], win.height + GROW[1])
            desk.x(["xdotool", "windowsize", "--sync", str(win.win), str(target[0]), str(target[1])],
                   check=True)
            normal = app.settled(title, expect=lambda w: w.client == target)
            if normal.client != target:
                raise CaseFailure("round %d: %s did not take the size %d×%d asked (%d×%d)" % (
                    (n, title) + target + normal.client))
            sized[title] = normal.outer
            allowed = desk.conn.atoms(normal.win, "_NET_WM_ALLOWED_ACTIONS")
            if not {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"} <= set(allowed):
                raise CaseFailure("%s offers no maximise for %s (a window of its kind)" % (
                    desk.wm_name, title))
            desk.request_maximise(normal.win)
            big = app.settled(title, expect=lambda w: w.maximised)
            if not big.maximised:
                raise CaseFailure("round %d: %s did not maximise (%s)" % (n, title, big))
            desk.close(big.win)
            app.window_gone(big.win)
        app.close_and_wait(main.win)
    # The windows opened once more, as the last round left them.
    app = desk.start_program(exe, data_home=data)
    main = app.settled(main_title)
    for title, keys in windows:
        if not app.windows(title):
            desk.activate(main.win)
            desk.keys(*keys)
        want = sized[title]
        win = app.settled(title, expect=lambda w: w.outer == want)
        if win.outer != want:
            desk.screenshot("last")
            problems.append("at the last start %s opened at %d×%d; before it was closed "
                            "maximised it stood at %d×%d" % ((title,) + win.outer + want))
        desk.close(win.win)
        app.window_gone(win.win)
    app.close_and_wait(main.win)
    return problems


def main():
    args = case_arguments(__doc__, lambda p: p.add_argument(
        "--variant", choices=sorted(VARIANTS), required=True))
    program, switches, settings, windows = VARIANTS[args.variant]
    args.program = program
    exe = args.zolvecal if program == "zolvecal" else args.zolvecm

    def body(desk):
        if windows:
            problems = sized_windows_rounds(desk, args, exe, windows)
        else:
            problems = main_window_rounds(desk, args, exe, switches, settings)
        if problems:
            raise CaseFailure("; ".join(problems))

    run_case("MaximisedRestart.%s" % args.variant, args, body)


if __name__ == "__main__":
    main()
