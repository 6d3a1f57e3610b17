#!/usr/bin/env python3
"""Each program sleeps while the pointer rests on its face, and its face still answers the pointer.

zolvecal with its skinned face, zolvecal with its fixed face (WindowStyle=0) and zolvecm start
with fresh data folders, one after the other, their main window activated. The pointer is drawn
onto a key of the face in a few steps, as a hand would, and left there: zolvecal's key shows its
hover look, zolvecm's ("AC") its hint window. Once a round trip shows every motion handled, the
program is left alone for REST seconds, and the voluntary context switches of all its threads
counted, those that end meanwhile included (desktop.switches_in). A program that polls the
pointer with a 35-ms timer makes about two for every 35 ms (its tick, and the reply of the X
server asked where the pointer is); the bound is one for every ten such periods of the rest,
however long a busy machine made it. Then the face must look as it did when the rest began (the hover look, the hint still shown),
and once the pointer has gone beside the window the hover look must go (zolvecal: the face as
it was before the pointer came) and the hint window be unmapped (zolvecm), as a running timer's
tick would have done.

With --before MANAGER the desktop starts under that window manager, and the one of --wm replaces
it while zolvecm runs (zolvecm alone): the windows the new manager takes over rest and hint as
under one that was there from the start.

Covered (--covered): once the key shows its hover look (or hint), another program's small window
(the harness's own) comes up over the face, and the pointer is drawn onto it and rests there: the
program is told nothing of the pointer's moves over that window but what it asks the X server
for. The same bound holds for the rest, and the face's look must go once the pointer has left
(the covering window taken away after that).
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import (MAIN_TITLES, CaseFailure, case_arguments, drawn_alike,  # noqa: E402
                     fresh_data_home, run_case, switches_in, wait_for)

REST = 10.0  # seconds the pointer rests on the face
PERIOD = 0.035  # the former hover timer's interval
PERIODS_PER_SWITCH = 10
# Where the pointer rests, in pixels of the client area of each default main window: the
# keypad's 6 of the skinned face, the 5 of the fixed face, AC of the companion's.
FACES = (
    ("zolvecal", "skinned face", {}, (423, 202)),
    ("zolvecal", "fixed face", {"WindowStyle": "0"}, (288, 178)),
    ("zolvecm", "face", None, (66, 90)),
)


COVER = (80, 60)  # the covering window's size


def cover_face(desk, app, win, point):
    """Puts another program's small window (the harness's own) over the face of `win` where the
    pointer stands (`point`), and draws the pointer back onto that point (over the key there, as
    the face knows it) on the cover, or where the window manager put the cover elsewhere, onto
    the middle of what it hides of the face; returns it once a round trip shows every motion
    handled."""
    info = desk.info(win)
    # Above the face (the companion's key hint, a window of its own, may stay above it).
    cover = desk.cover((point[0] - COVER[0] // 2, point[1] - COVER[1] // 2), COVER, above=[win])
    place = desk.info(cover)
    left = max(place["x"], info["x"])
    right = min(place["x"] + place["width"], info["x"] + info["width"])
    top = max(place["y"], info["y"])
    bottom = min(place["y"] + place["height"], info["y"] + info["height"])
    if right - left < 4 or bottom - top < 4:
        raise CaseFailure("%s put the covering window beside the face (%s)" % (desk.wm_name, place))
    x, y = point
    if not (left < x < right - 1 and top < y < bottom - 1):
        x, y = (left + right) // 2, (top + bottom) // 2
    for step in range(3, -1, -1):
        desk.x(["xdotool", "mousemove", "--sync", str(x - 4 * step), str(y - 3 * step)], check=True)
    desk.round_trip(win, guard=app.alive)
    return cover


def main():
    def arguments(parser):
        parser.add_argument(
            "--before", help="the window manager that the one of --wm replaces while zolvecm runs")
        parser.add_argument(
            "--covered", action="store_true",
            help="the pointer rests on another program's small window over the face")

    args = case_arguments(__doc__, arguments)

    def draw_onto(desk, app, win, point):
        """Draws the pointer onto a point of the window's client area in a few steps, as a hand
        would, and returns the window's place once the program has handled every motion."""
        info = desk.info(win)
        x, y = info["x"] + point[0], info["y"] + point[1]
        for step in range(6, -1, -1):
            desk.x(["xdotool", "mousemove", "--sync", str(x - 6 * step), str(y - 4 * step)],
                   check=True)
        desk.round_trip(win, guard=app.alive)
        return info, x, y

    def leave_beside(desk, info, x, y):
        """Moves the pointer from (x, y) on the window to beside it, at the same height."""
        desk.x(["xdotool", "mousemove", "--sync", str(min(x + info["width"], 1270)), str(y)],
               check=True)

    def rest_on(desk, program, face, settings, point):
        exe = args.zolvecal if program == "zolvecal" else args.zolvecm
        data = fresh_data_home(desk, program) if settings is None else desk.data_home(settings)
        app = desk.start_program(exe, data_home=data)
        name = "%s's %s" % (program, face)
        win = app.settled(MAIN_TITLES[program]).win
        if args.before:
            # The manager of --wm takes over with the hint up, and it goes once the pointer has
            # left the window.
            desk.activate(win)
            shown = set(app.visible_windows())
            info, x, y = draw_onto(desk, app, win, point)
            hint = wait_for("the hint of the key under the pointer on %s under %s" % (
                name, args.before), lambda: set(app.visible_windows()) - shown, guard=app.alive)
            desk.start_window_manager(args.wm, replace=True)
            win = app.settled(MAIN_TITLES[program]).win
            leave_beside(desk, info, x, y)
            wait_for("the hint of %s to go once the pointer left, %s taking over" % (
                name, args.wm), lambda: not hint & set(app.visible_windows()), guard=app.alive)
        desk.activate(win)
        desk.park_pointer()
        before = desk.drawn(win)
        shown = set(app.visible_windows())
        info, x, y = draw_onto(desk, app, win, point)
        if program == "zolvecm":
            hint = wait_for("the hint of the key under the pointer on %s" % name,
                            lambda: set(app.visible_windows()) - shown, guard=app.alive)
        resting = desk.drawn(win)
        if program == "zolvecal" and drawn_alike(before, resting) is None:
            raise CaseFailure("the key under the pointer on %s shows no hover look" % name)
        cover = None
        if args.covered:
            cover = cover_face(desk, app, win, (x, y))
            resting = desk.drawn(win)
            desk.screenshot("covered-%s-%s" % (program, face.replace(" ", "-")))
        woke, rested = switches_in(app.proc.pid, REST)  # the rest measured: nothing is awaited
        app.alive()
        bound = rested / PERIOD / PERIODS_PER_SWITCH
        problems = []
        if woke > bound:
            problems.append("%s woke %d times in %.1f s of rest (at most %d)" % (
                name, woke, rested, bound))
        after = desk.pixels(win)
        if drawn_alike(resting, after) is not None:
            problems.append("%s changed while the pointer rested: %s" % (
                name, drawn_alike(resting, after)))
        if program == "zolvecm" and not hint <= set(app.visible_windows()):
            problems.append("the hint of %s went while the pointer rested on its key" % name)
        leave_beside(desk, info, x, y)
        if cover:
            # Taking it away wakes no timer: the pointer is beside the window by then.
            desk.uncover(cover)
        if program == "zolvecal":
            wait_for("the hover look on %s to go once the pointer left" % name,
                     lambda: drawn_alike(before, desk.pixels(win)) is None, guard=app.alive,
                     detail=lambda: drawn_alike(before, desk.pixels(win)))
        else:
            wait_for("the hint of %s to go once the pointer left" % name,
                     lambda: not hint & set(app.visible_windows()), guard=app.alive)
        print("  %s: %d wake-ups in %.1f s of rest" % (name, woke, rested))
        app.close_and_wait(win)
        return problems

    def body(desk):
        problems = []
        for program, face, settings, point in FACES:
            if args.before and program != "zolvecm":
                continue
            problems += rest_on(desk, program, face, settings, point)
        if problems:
            raise CaseFailure("; ".join(problems))

    name = ("IdleAtRest.after-%s" % args.before if args.before
            else "IdleAtRest.covered" if args.covered else "IdleAtRest")
    run_case(name, args, body, first_manager=args.before)


if __name__ == "__main__":
    main()
