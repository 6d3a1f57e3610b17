#!/usr/bin/env python3
"""The skinned face maximised and restored: every panel while maximised, then the window as it
was, where it was, and the normal state's geometry saved.

A fresh zolvecal comes up with the default face; the case moves it to (300, 200) (the window
managers put the client area or the frame there, by the window's gravity) and takes a capture
of it. Maximised (the request the title bar's maximise button
makes) the window is in the maximised state and shows every panel: the face's bars, 4 across
and 4 down. Restored, the window must be back at its size and place with the default panels,
drawn as before. Quitting then saves in Zolvecal.ini the normal state's geometry in whole twips
(15 a pixel at 96 dpi): [SCREEN] Left and Top where the frame stood, Width and Height of the
window with its frame, and [N_SCREEN] the face frame's size, which is still the first start's
805 x 480 pixels; and the default panel flags.
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import (CaseFailure, case_arguments, drawn_alike, face_bars,  # noqa: E402
                     run_case)

TWIPS_PER_PIXEL = 15  # at 96 dpi
MENU_BAR = 19  # pixels of the client area above the face
DEFAULT_CLIENT = (537, 296)
DEFAULT_FACE_BARS = (3, 2)  # the display and lower part: bars across, bars down
ALL_FACE_BARS = (4, 4)
FACE_FRAME = {"Width": str(805 * TWIPS_PER_PIXEL), "Height": str(480 * TWIPS_PER_PIXEL)}
MOVE_TO = (300, 200)


def saved_geometry(app):
    """[SCREEN] and [N_SCREEN] of the Zolvecal.ini saved at exit, as texts."""
    ini = app.ini("Zolvecal.ini")
    return ({k: ini.get("SCREEN", {}).get(k) for k in ("Left", "Top", "Width", "Height")},
            {k: ini.get("N_SCREEN", {}).get(k) for k in ("Width", "Height")})


def geometry_problems(screen, face_frame, normal):
    """What is wrong with the saved geometry for a window whose normal state was `normal`:
    fractions of a twip, and values more than a pixel away from the window's."""
    problems = []
    fractions = {k: v for k, v in list(screen.items()) + list(face_frame.items())
                 if v is None or not re.fullmatch(r"-?\d+", v)}
    if fractions:
        problems.append("saved geometry not in whole twips: %s" % fractions)
    expected = dict(zip(("Left", "Top", "Width", "Height"),
                        [v * TWIPS_PER_PIXEL for v in normal.place + normal.outer]))
    off = {}
    for key, want in expected.items():
        try:
            value = float(screen[key])
        except (TypeError, ValueError):
            off[key] = screen[key]
            continue
        if abs(value - want) >= TWIPS_PER_PIXEL:
            off[key] = screen[key]
    if off:
        problems.append("saved [SCREEN] %s, expected the normal state's %s (frame at %s, %d×%d "
                        "with the frame), to the pixel" % (
                            screen, expected, normal.place, normal.outer[0], normal.outer[1]))
    if face_frame != FACE_FRAME:
        problems.append("saved [N_SCREEN] %s, expected the face frame's %s" % (
            face_frame, FACE_FRAME))
    return problems


def main():
    args = case_arguments(__doc__)

    def body(desk):
        desk.park_pointer()
        app = desk.start_program(args.zolvecal)
        problems = []

        def capture(win, expected_bars):
            """The face once drawn with the bars expected (or as it stays), and its bars."""
            picture = desk.drawn(win.win, lambda p: None if face_bars(*p, MENU_BAR) ==
                                 expected_bars else "other bars")
            return picture, face_bars(*picture, MENU_BAR)

        win = app.settled("ゾルベ電卓")
        desk.move_window(win.win, *MOVE_TO)
        # The managers put the client area or the frame at the place asked, by the gravity.
        normal = app.settled("ゾルベ電卓", expect=lambda w: w.client == DEFAULT_CLIENT and (
            w.place == MOVE_TO or (w.x, w.y) == MOVE_TO))
        if normal.client != DEFAULT_CLIENT or normal.place == win.place:
            desk.screenshot("moved")
            raise CaseFailure("before the maximise: client %d×%d, frame at %s after a move to "
                              "%s; expected %d×%d, moved" % (
                                  normal.client + (normal.place, MOVE_TO) + DEFAULT_CLIENT))
        before, bars = capture(normal, DEFAULT_FACE_BARS)
        if bars != DEFAULT_FACE_BARS:
            desk.screenshot("moved")
            raise CaseFailure("the default face shows %d bars across and %d down, expected %d "
                              "and %d" % (bars + DEFAULT_FACE_BARS))

        desk.request_maximise(normal.win)
        big = app.settled("ゾルベ電卓", expect=lambda w: w.maximised)
        _, bars = capture(big, ALL_FACE_BARS)
        if not big.maximised or bars != ALL_FACE_BARS:
            desk.screenshot("maximised")
            problems.append("maximised: state %s, client %d×%d at (%d, %d), %d bars across and "
                            "%d down; expected the maximised state with every panel open (%d "
                            "and %d)" % ((big.state or "normal",) + big.client + (big.x, big.y)
                                         + bars + ALL_FACE_BARS))

        desk.request_restore(big.win)
        back = app.settled("ゾルベ電卓", expect=lambda w: not w.maximised and (
            w.client, w.place) == (normal.client, normal.place))
        if back.maximised or back.client != normal.client or back.place != normal.place:
            desk.screenshot("restored")
            problems.append("restored: client %d×%d with its frame at %s, state %s; expected "
                            "the normal state, %d×%d at %s" % (
                                back.client + (back.place, back.state or "normal")
                                + normal.client + (normal.place,)))
        else:
            after = desk.drawn(back.win, lambda p: drawn_alike(before, p))
            bars = face_bars(*after, MENU_BAR)
            differs = drawn_alike(before, after)
            if differs:
                desk.screenshot("restored")
                problems.append("restored: the face is drawn otherwise than before the "
                                "maximise (%s differ; %d bars across, %d down)" % (
                                    (differs,) + bars))

        app.close_and_wait(back.win)
        screen, face_frame = saved_geometry(app)
        problems += geometry_problems(screen, face_frame, normal)
        problems += app.panel_problems()
        if problems:
            raise CaseFailure("; ".join(problems))

    run_case("SkinnedMaximiseRestore", args, body)


if __name__ == "__main__":
    main()
