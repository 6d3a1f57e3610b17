#!/usr/bin/env python3
"""The window manager changes while zolvecal runs: the window keeps standing in the frame it has
now, quitting saves the place and size of that frame, and the next start shows the window there.

--how killed    zolvecal starts under the manager of --wm, which is then killed (as a crash ends
                it: its properties stay behind on the root window and on zolvecal's window) and
                the manager of --next started;
--how replaced  the manager of --next takes over from that of --wm (its --replace);
--how late      no window manager runs when zolvecal starts; that of --wm starts once the window
                shows.

With --next none no manager follows the killed one: the X server gives the window back to the
root window, where it stands without a frame, and nothing else changes. The case ends zolvecal
with SIGTERM (there is no frame to close it by): the saved place and size must be those of the
bare window, not of the frame of the manager that died, and the next start, still without a
manager, shows it there.

With --state maximised the window is maximised (the request its maximise button makes) before
the change. A manager that keeps window states may take it over maximised: the case restores it
then. One that keeps none (twm) leaves it in the normal state: the window must then stand at the
normal state's size, with the default face's panels.

With --dialog 環境設定 (Ctrl+Q) is open when the manager changes, and stays open: the windows are
not moved for the change (neither while no manager runs nor for the new manager's frames: the new
manager frames each where it stands, and each frame comes up at its place and size for good; a
window that the manager that ended gave back elsewhere than it stood, as metacity gives a window
back at its frame's corner, may only be put back where it stood), and the dialog stands beside the
main window as it stood, its client area as far from the main window's as before. The new manager
may take such a window in before zolvecal's request to put it back reaches the X server (zolvecal
reads the news late: it is busy, or the machine is): it frames the window where it was given back,
and then carries the request out by one move of the new frame, which puts the window back where it
stood; the X server's order of the two tells which came first.

With --stopped zolvecal is stopped (SIGSTOP) while the manager of --next replaces that of --wm,
and continued once the new one manages the screen: the new manager takes each window in where the
one that ended gave it back, and zolvecal must put it back where it stood, by that one move.

With --then the manager of --then replaces that of --next in its turn, once the windows stand in
the frames of --next: the change the case checks is that second one (the first only puts the
windows in the frames of a manager that took them in as they stood, as one that took over has
them), with the dialog standing as far from the main window after each change as at the start.
With --rounds N the two take the screen from each other N times in a row, each round checked.

With --program zolvecm the companion stands at the screen's bottom right corner, its frame's
edges on the work area's, with its 環境設定 (Shift+E) open, when the manager of --next replaces
that of --wm. The new manager may frame it otherwise and push it inside (or the companion keeps
itself inside the work area for its new frame): the dialog goes with it, its client area as far
from the companion's as before, and both frames end inside the work area. The case then closes
the dialog and the companion.

Under the new manager the case moves the window to (300, 200) (the frame's top left corner, or
the client area's, as the manager places by the window's gravity) and quits zolvecal: the saved
[SCREEN] Left, Top, Width and Height must be the place and the size of the frame the window
stood in, in whole twips (15 a pixel at 96 dpi), and the panel flags the default face's. Started
again, zolvecal must show its window where the saved place says, at the saved size.
"""

import os
import re
import signal
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xserver  # noqa: E402
from desktop import (WAIT_LIMIT, WINDOW_MANAGERS, CaseFailure, case_arguments,  # noqa: E402
                     run_case, signal_text, wait_for)

TWIPS_PER_PIXEL = 15
MAIN = "ゾルベ電卓"
DIALOG = " 環境設定"
COMPANION = "ゾルベ電卓Ｍ"
COMPANION_DIALOG = "環境設定"
DEFAULT_CLIENT = (537, 296)
MOVE_TO = (300, 200)


def arguments(parser):
    parser.add_argument("--how", choices=("killed", "replaced", "late"), required=True)
    parser.add_argument("--next", choices=sorted(WINDOW_MANAGERS) + ["none"],
                        help="the manager that takes over (killed, replaced)")
    parser.add_argument("--then", choices=sorted(WINDOW_MANAGERS),
                        help="the manager that replaces that of --next in its turn (replaced)")
    parser.add_argument("--rounds", type=int, default=1,
                        help="with --then: how many times --next and --then take the screen in turn")
    parser.add_argument("--state", choices=("normal", "maximised"), default="normal")
    parser.add_argument("--dialog", action="store_true",
                        help="環境設定 open across the change")
    parser.add_argument("--stopped", action="store_true",
                        help="with --dialog: zolvecal stopped while the manager changes")
    parser.add_argument("--program", choices=("zolvecal", "zolvecm"), default="zolvecal",
                        help="zolvecm: the companion at the screen's corner, its 環境設定 open")


def saved_screen(app):
    """[SCREEN] of the Zolvecal.ini saved at exit: {key: text}."""
    screen = app.ini("Zolvecal.ini").get("SCREEN", {})
    return {k: screen.get(k) for k in ("Left", "Top", "Width", "Height")}


def frame_problems(what, screen, win):
    """What is wrong with a saved [SCREEN] for the window as it stood (a Sample)."""
    wrong = {k: v for k, v in screen.items() if v is None or not re.fullmatch(r"-?\d+", v)}
    if wrong:
        return ["%s: saved [SCREEN] %s not in whole twips" % (what, wrong)]
    expected = dict(zip(("Left", "Top", "Width", "Height"),
                        [v * TWIPS_PER_PIXEL for v in win.place + win.outer]))
    # The program keeps the twips it was given for what stands where it put it: to the pixel.
    if any(abs(int(screen[k]) - expected[k]) >= TWIPS_PER_PIXEL for k in expected):
        return ["%s: saved [SCREEN] %s, expected its frame's %s (frame at %s, %d×%d with the "
                "frame %s), to the pixel" % ((what, screen, expected, win.place) + win.outer
                                            + (win.frame,))]
    return []


def moves_across_change(desk, watch, wins, late=False):
    """What moved across the change: each window (what, id, its client place and size before the
    change), while it stood on the root window without a frame (given back to it by the manager
    that ended), moved from where it was given back, unless back where it stood, or sized; each
    new frame after its map, but for the one move that puts back a window the new manager took in
    where it was given back (and that move missing). With `late` (zolvecal stopped across the
    change) each window must have been taken in so."""
    watch.caught_up(desk.conn)
    root = desk.conn.root
    problems = []
    for what, win, place, size in wins:
        # Where the window was given back, where it stood bare then, and where it stood bare when
        # the new manager took it into a frame.
        given_back, stands, taken_at, bare = None, None, None, []
        for kind, w, detail in watch.changes():
            if w != win:
                continue
            if kind == "reparent":
                if detail[0] == root:
                    given_back = stands = detail[1:]
                elif given_back:
                    taken_at, given_back = stands, None
            elif kind == "configure" and given_back:
                bare.append((given_back, detail))
                stands = detail[:2]
        moves = [(at, g) for at, g in bare if g[:2] not in (at, place) or g[2:] != size]
        if moves:
            problems.append("%s (at %s before the change) was moved to %s" % (
                what, place, ", ".join("%s, given back at %s" % (g, at) for at, g in moves)))
        frame = desk.conn.top_level(win)
        geometries = watch.frame_geometries(frame)
        now = desk.conn.geometry(frame)
        put_back = taken_at is not None and taken_at != place
        if late and not put_back:
            problems.append("%s was taken into its new frame where it stood, at %s, though zolvecal "
                            "was stopped: nothing was put back" % (what, place))
        if frame == win:
            continue
        if put_back and geometries and geometries[0]:
            # Taken in before zolvecal's request to put it back reached the X server: the request
            # moves the new frame once, by as much as puts the window back where it stood.
            first = geometries[0]
            back = (first[0] + place[0] - taken_at[0], first[1] + place[1] - taken_at[1]) + first[2:]
            if geometries != [first, back] or now != back:
                problems.append("%s's new frame stood at %s when mapped (the window taken in at "
                                "%s, where it was given back), then at [%s], and stands at %s; "
                                "put back where it stood, at %s, by one move, it would stand at %s" % (
                                    what, first, taken_at,
                                    ", ".join(str(g) for g in geometries[1:]), now, place, back))
        elif any(g != now for g in geometries):
            problems.append("%s's new frame stood at %s when mapped, then at %s" % (
                what, geometries[0], ", ".join(str(g) for g in geometries[1:])))
    if problems:
        desk.screenshot("change")
    return problems


def without_manager(desk, exe, app, win):
    """What is wrong when no window manager follows the killed one: the window is given back to
    the root window, zolvecal ends by SIGTERM, and it saved and shows again the bare window's
    place and size."""
    wait_for("the window to be given back to the root window",
             lambda: desk.conn.top_level(win) == win, guard=app.alive)
    desk.round_trip(win, guard=app.alive)
    bare = desk.info(win)
    app.proc.send_signal(signal.SIGTERM)
    code = app.proc.wait(WAIT_LIMIT)
    if code != 0:
        raise CaseFailure("zolvecal %s at SIGTERM" % signal_text(code))
    expected = dict(zip(("Left", "Top", "Width", "Height"), [v * TWIPS_PER_PIXEL for v in (
        bare["x"], bare["y"], bare["width"], bare["height"])]))
    screen = saved_screen(app)
    problems = []
    if any(screen[k] is None or not re.fullmatch(r"-?\d+", screen[k])
           or abs(int(screen[k]) - expected[k]) >= TWIPS_PER_PIXEL for k in expected):
        problems.append("ended without a window manager: saved [SCREEN] %s, expected the bare "
                        "window's %s, to the pixel" % (screen, expected))
    problems += app.panel_problems()
    again = desk.start_program(exe, data_home=app.data_home)
    shown_win = again.window(MAIN)
    desk.round_trip(shown_win, guard=again.alive)
    shown = desk.info(shown_win)
    if (shown["x"], shown["y"], shown["width"], shown["height"]) != (
            bare["x"], bare["y"], bare["width"], bare["height"]):
        desk.screenshot("again")
        problems.append("started again without a window manager, the window stands at (%d, %d), "
                        "%d×%d; at the end it stood at (%d, %d), %d×%d" % (
                            shown["x"], shown["y"], shown["width"], shown["height"],
                            bare["x"], bare["y"], bare["width"], bare["height"]))
    again.proc.send_signal(signal.SIGTERM)
    again.proc.wait(WAIT_LIMIT)
    return problems


def inside(area, sample):
    """Whether a window's frame lies inside the work area (x, y, width, height)."""
    (x, y), (width, height) = sample.place, sample.outer
    return (area[0] <= x and area[1] <= y and x + width <= area[0] + area[2]
            and y + height <= area[1] + area[3])


def companion_at_corner(desk, args):
    """--program zolvecm: what is wrong once the manager of --next has replaced that of --wm,
    the companion at the screen's corner with its 環境設定 open."""
    app = desk.start_program(args.zolvecm)
    main = app.settled(COMPANION)
    area = desk.work_area()
    corner = (area[0] + area[2] - main.outer[0], area[1] + area[3] - main.outer[1])
    # The window's gravity is static once the manager has taken it in: a move asks for the place
    # of its client area.
    desk.move_window(main.win, corner[0] + main.frame[0], corner[1] + main.frame[2])
    main = app.settled(COMPANION, expect=lambda w: w.place == corner)
    if main.place != corner:
        desk.screenshot("corner")
        raise CaseFailure("under %s the companion did not go to the corner: its frame stands at "
                          "%s, not %s" % (desk.wm_name, main.place, corner))
    desk.activate(main.win)
    desk.keys("shift+e")
    dialog = app.settled(COMPANION_DIALOG)
    offset = (dialog.x - main.x, dialog.y - main.y)
    desk.start_window_manager(args.next, replace=True)
    # The dialog stands where the companion's client area has it, whatever pushed the companion.
    dialog_after = app.settled(COMPANION_DIALOG, expect=lambda w: (
        w.x - desk.sample(main.win).x, w.y - desk.sample(main.win).y) == offset)
    main_after = app.settled(COMPANION)
    dialog_after = app.settled(COMPANION_DIALOG)
    problems = []
    offset_after = (dialog_after.x - main_after.x, dialog_after.y - main_after.y)
    if offset_after != offset:
        problems.append("環境設定's client area stood %s from the companion's at the corner under "
                        "%s, under %s %s (the companion's at %s, then %s)" % (
                            offset, args.wm, args.next, offset_after, (main.x, main.y),
                            (main_after.x, main_after.y)))
    for what, sample in (("the companion", main_after), ("環境設定", dialog_after)):
        if not inside(area, sample):
            problems.append("under %s %s's frame (at %s, %d×%d) reaches past the work area %s" % (
                (args.next, what, sample.place) + sample.outer + (area,)))
    if problems:
        desk.screenshot("change")
    desk.close(dialog_after.win)
    app.window_gone(dialog_after.win)
    app.close_and_wait(main_after.win)
    return problems


def main():
    args = case_arguments(__doc__, arguments)
    if args.how != "late" and not args.next:
        sys.exit("--next names the manager that takes over")
    if args.program == "zolvecm" and args.how != "replaced":
        sys.exit("--program zolvecm goes with --how replaced")
    if args.then and (args.how != "replaced" or args.program == "zolvecm"):
        sys.exit("--then goes with --how replaced, for zolvecal")
    if args.rounds < 1 or (args.rounds > 1 and not args.then):
        sys.exit("--rounds counts the rounds of --next and --then")
    if args.stopped and (args.how != "replaced" or not args.dialog):
        sys.exit("--stopped goes with --how replaced --dialog")

    def body(desk):
        if args.program == "zolvecm":
            problems = companion_at_corner(desk, args)
            if problems:
                raise CaseFailure("; ".join(problems))
            return
        problems = []
        app = desk.start_program(args.zolvecal)
        if args.how == "late":
            # No manager: the window is shown when it is mapped, and stays as it is through a
            # round trip through the program.
            win = app.window(MAIN)
            desk.round_trip(win, guard=app.alive)
            desk.start_window_manager(args.wm)
        else:
            win = app.settled(MAIN).win
            if args.state == "maximised":
                desk.request_maximise(win)
                app.settled(MAIN, expect=lambda w: w.maximised)
            dialog = None
            if args.dialog:
                desk.activate(win)
                desk.keys("ctrl+q")
                dialog = app.settled(DIALOG)
                main_before = app.settled(MAIN)
                offset = (dialog.x - main_before.x, dialog.y - main_before.y)

            def dialog_offset_problems(manager, turn):
                """What is wrong with where the dialog stands beside the main window, as both
                stand in the frames of `manager`: as far from it as at the start."""
                after = app.settled(DIALOG)
                main_after = app.settled(MAIN)
                offset_after = (after.x - main_after.x, after.y - main_after.y)
                if offset_after != offset:
                    desk.screenshot("offset-%d" % turn)
                    return ["環境設定's client area stood %s from the main window's, under %s %s%s" % (
                        offset, manager, offset_after, round_text(turn))]
                return []

            def round_text(turn):
                return " (round %d)" % turn if args.rounds > 1 else ""

            for turn in range(1, args.rounds + 1):
                if args.then:
                    desk.start_window_manager(args.next, replace=True)
                    if dialog:
                        problems += dialog_offset_problems(args.next, turn)
                if dialog:
                    main_before, dialog = app.settled(MAIN), app.settled(DIALOG)
                    before = [("the main window", win, (main_before.x, main_before.y), main_before.client),
                              ("環境設定", dialog.win, (dialog.x, dialog.y), dialog.client)]
                with xserver.RootChanges(desk.display) as watch:
                    if args.how == "killed":
                        desk.kill_window_manager()
                        if args.next == "none":
                            problems = without_manager(desk, args.zolvecal, app, win)
                            if problems:
                                raise CaseFailure("; ".join(problems))
                            return
                        desk.start_window_manager(args.next)
                    else:
                        if args.stopped:
                            app.proc.send_signal(signal.SIGSTOP)
                        try:
                            desk.start_window_manager(args.then or args.next, replace=True)
                        finally:
                            if args.stopped:
                                app.proc.send_signal(signal.SIGCONT)
                    if dialog:
                        problems += dialog_offset_problems(desk.wm_name, turn)
                        problems += [p + round_text(turn) for p in
                                     moves_across_change(desk, watch, before, late=args.stopped)]
        manager = desk.wm_name
        # The new manager takes the window in, as it left it or maximised.
        now = app.settled(MAIN)
        if desk.ewmh and now.maximised:
            desk.request_restore(win)
            now = app.settled(MAIN, expect=lambda w: not w.maximised)
        if args.state == "maximised" and not desk.ewmh and now.client != DEFAULT_CLIENT:
            desk.screenshot("under-%s" % manager)
            problems.append("under %s, which keeps no maximised state, the window left maximised "
                            "has a client area of %d×%d, not the normal state's %d×%d" % (
                                (manager,) + now.client + DEFAULT_CLIENT))
        desk.move_window(win, *MOVE_TO)
        moved = app.settled(MAIN, expect=lambda w: w.place == MOVE_TO or (w.x, w.y) == MOVE_TO)
        if moved.place != MOVE_TO and (moved.x, moved.y) != MOVE_TO:
            desk.screenshot("moved")
            raise CaseFailure("under %s the window did not move to %s: its frame stands at %s, "
                              "its client area at (%d, %d)" % (
                                  manager, MOVE_TO, moved.place, moved.x, moved.y))
        app.close_and_wait(win)
        screen = saved_screen(app)
        problems += frame_problems("quit under %s" % manager, screen, moved)
        problems += app.panel_problems()

        again = desk.start_program(args.zolvecal, data_home=app.data_home)
        shown = again.settled(MAIN, expect=lambda w: (w.place, w.outer) == (moved.place, moved.outer))
        if shown.place != moved.place or shown.outer != moved.outer:
            desk.screenshot("again")
            problems.append("started again, the window's frame stands at %s, %d×%d; at the quit "
                            "it stood at %s, %d×%d" % ((shown.place,) + shown.outer
                                                       + (moved.place,) + moved.outer))
        again.close_and_wait(shown.win)
        if problems:
            raise CaseFailure("; ".join(problems))

    name = "ManagerChange.%s%s%s%s%s%s" % (
        args.how, "" if args.how == "late" else ".to-" + args.next,
        ".then-" + args.then if args.then else "",
        ".maximised" if args.state == "maximised" else "",
        ".companion" if args.program == "zolvecm" else ".dialog" if args.dialog else "",
        ".stopped" if args.stopped else "")
    run_case(name, args, body, first_manager="" if args.how == "late" else None)


if __name__ == "__main__":
    main()
