#!/usr/bin/env python3
"""Keys typed around a window manager's Alt+press (a move) on the window all reach the calculator.

The program (--program) runs with its main window settled and the keyboard.

Keys while the button is held (the default): the user holds Alt, presses the left button over
the window's face (the window manager's binding for a move: it takes the press, and the program
is never told of it), lets Alt go, types 7 5 3 1, lets the button go where it was and types 9;
then again with 2 4 6, a drag of the window a little way before the button is let go, and 8. The
Alt presses and releases had a button pressed between them: they are no tap, and the menu bar
does not take the keyboard. The window must have moved with the drag, and the entry saved at the
exit (section STATE, key RegInp) must be 753192468.

Alt let go first (--alt-first): the user holds Alt, presses the button over the face, drags the
window a little way, lets Alt go while the window manager moves it (openbox, xfwm4 and icewm hold
the keyboard meanwhile: the release goes to them; fluxbox leaves it to the program), lets the
button go and types 9 8. Where the manager held the keyboard, the program had the Alt key's press
and not its release; the release is the program's once the keyboard is back, so the
9 is not taken for a key typed while Alt is held (the companion shows its memory panel while Alt is
held and takes no digit then; the fixed face (--fixed-face) looks the Alt key alone up). The entry
saved must be 98, the window moved.

A wheel step on the desktop (--wheel): the user holds Alt with the pointer on the bare desktop
beside the window, turns the wheel a step, lets Alt go and types 7 5 3 1. A button was pressed
between Alt's press and release (the window manager had the step, not the program): that is no
tap, the menu bar does not take the keyboard, and the entry saved must be 7531.

An older X server (--xinput): the programs are shown XInput 2.0, which sends no raw press while
another client holds the pointer (2.0), or no XInput at all (none)
(Desktop.limit_programs_server).

Each step waits until the program has read what came before it. xfwm4 takes the keyboard for
itself (from every client) once the button has been held for its double-click time: with keys
typed while the button is held it is stopped from before the press until the program has read the
keys, so that it takes the keyboard after them, whatever the machine's speed. The others take the
keyboard only while the window moves, after the keys. The manager is done with the press, and the
keyboard the program's again, once it has answered a request made after the button was let go
(Desktop.round_trip).
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import (MAIN_TITLES, SCREEN, SETTINGS_FILES, CaseFailure,  # noqa: E402
                     case_arguments, fresh_data_home, program_exe, run_case,
                     single_instance_arguments, wait_for)

DRAG = (40, 30)  # pixels the window is dragged by
DRAG_STEPS = 5
# The window managers that take the keyboard once the button has been held for a while.
KEYBOARD_TAKEN_AFTER_A_WHILE = ("xfwm4",)


def arguments(parser):
    single_instance_arguments(parser)
    parser.add_argument("--alt-first", action="store_true",
                        help="Alt let go while the window moves, before the button; no key typed "
                             "while the button is held")
    parser.add_argument("--fixed-face", action="store_true",
                        help="zolvecal's fixed-face window (WindowStyle=0)")
    parser.add_argument("--wheel", action="store_true",
                        help="Alt held, a wheel step on the desktop, Alt let go, 7531 typed")
    parser.add_argument("--xinput", choices=("2.0", "none"),
                        help="the XInput the programs are shown")


def main():
    args = case_arguments(__doc__, arguments)

    def drag(desk, app, win, start, before):
        """Moves the pointer a little way with the button held, and waits for the window
        manager to move the window with it."""
        for step in range(1, DRAG_STEPS + 1):
            desk.x(["xdotool", "mousemove", str(start[0] + DRAG[0] * step // DRAG_STEPS),
                    str(start[1] + DRAG[1] * step // DRAG_STEPS)], check=True)
            if step == 1:
                desk.round_trip(win, guard=app.alive)
        moved = (before["x"] + DRAG[0], before["y"] + DRAG[1])
        wait_for("%s to move the window with the drag" % desk.wm_name,
                 lambda: (desk.info(win)["x"], desk.info(win)["y"]) == moved,
                 guard=app.alive, detail=lambda: desk.info(win))

    def press_on_face(desk, app, win):
        """Alt held, the pointer over the face's upper part (beside the display's value: no key
        under it), the left button pressed: the window manager's move begins. Returns where the
        pointer stands and the window's place before."""
        before = desk.info(win)
        start = (before["x"] + before["width"] // 2, before["y"] + before["height"] // 5)
        desk.x(["xdotool", "mousemove", "--sync", str(start[0]), str(start[1])], check=True)
        desk.key_down("alt")
        desk.read_by(win, guard=app.alive)
        return start, before

    def keys_while_held(desk, app, win):
        typed = ""
        for held, after, dragged in (("7531", "9", False), ("246", "8", True)):
            start, before = press_on_face(desk, app, win)
            stopped = desk.wm_name in KEYBOARD_TAKEN_AFTER_A_WHILE
            if stopped:
                desk.stop_window_manager()
            try:
                desk.x(["xdotool", "mousedown", "1"], check=True)
                desk.read_by(win, guard=app.alive)
                desk.key_up("alt")
                desk.read_by(win, guard=app.alive)
                desk.keys(*held)
                desk.read_by(win, guard=app.alive)
            finally:
                if stopped:
                    desk.continue_window_manager()
            if dragged:
                drag(desk, app, win, start, before)
            desk.screenshot("held-" + held)
            desk.x(["xdotool", "mouseup", "1"], check=True)
            desk.round_trip(win, guard=app.alive)
            desk.keys(after)
            desk.round_trip(win, guard=app.alive)
            typed += held + after
            if desk.focus() != win:
                raise CaseFailure("the keyboard went elsewhere (0x%x) after the Alt+press" % (
                    desk.focus() or 0))
        return typed, "digits typed while %s held an Alt+press on its window, once let go in " \
                      "place and once after a drag, and one after each" % desk.wm_name

    def alt_let_go_first(desk, app, win):
        start, before = press_on_face(desk, app, win)
        desk.x(["xdotool", "mousedown", "1"], check=True)
        desk.read_by(win, guard=app.alive)
        drag(desk, app, win, start, before)
        desk.key_up("alt")
        desk.screenshot("alt-let-go")
        desk.x(["xdotool", "mouseup", "1"], check=True)
        desk.round_trip(win, guard=app.alive)
        desk.keys("9", "8")
        desk.round_trip(win, guard=app.alive)
        if desk.focus() != win:
            raise CaseFailure("the keyboard went elsewhere (0x%x) after the Alt+drag" % (
                desk.focus() or 0))
        return "98", "98 typed after an Alt+drag under %s in which Alt was let go before the " \
                     "button" % desk.wm_name

    def wheel_on_desktop(desk, app, win):
        info = desk.info(win)
        desk.x(["xdotool", "mousemove", "--sync", str(min(SCREEN[0] - 2, info["x"] + info["width"] + 40)),
                str(info["y"] + info["height"] // 2)], check=True)
        desk.key_down("alt")
        desk.read_by(win, guard=app.alive)
        desk.x(["xdotool", "click", "4"], check=True)
        desk.read_by(win, guard=app.alive)
        desk.key_up("alt")
        desk.read_by(win, guard=app.alive)
        desk.screenshot("alt-let-go")
        desk.keys("7", "5", "3", "1")
        desk.round_trip(win, guard=app.alive)
        if desk.focus() != win:
            raise CaseFailure("the keyboard went elsewhere (0x%x) after the wheel step" % (
                desk.focus() or 0))
        return "7531", "7531 typed after Alt was held with a wheel step on the desktop under %s" \
            % desk.wm_name

    def body(desk):
        if args.xinput == "none":
            desk.limit_programs_server(hide=("XInputExtension",))
        elif args.xinput:
            desk.limit_programs_server(xinput=tuple(int(v) for v in args.xinput.split(".")))
        if args.fixed_face:
            data = desk.data_home({"WindowStyle": "0"})
        else:
            data = fresh_data_home(desk, args.program)
        app = desk.start_program(program_exe(args), data_home=data)
        win = app.settled(MAIN_TITLES[args.program]).win
        desk.activate(win)
        steps = wheel_on_desktop if args.wheel else alt_let_go_first if args.alt_first else keys_while_held
        typed, what = steps(desk, app, win)
        desk.screenshot("typed")
        app.close_and_wait(win)
        entry = app.ini(SETTINGS_FILES[args.program]).get("STATE", {}).get("RegInp")
        if entry != typed:
            raise CaseFailure("%s saved the entry %s after %s; expected %s" % (
                app.program, entry, what, typed))

    name = "KeysAfterAltWheel" if args.wheel else "KeysAfterAltDrag"
    if args.alt_first:
        name += ".alt-first"
    if args.xinput:
        name += ".xinput-" + args.xinput
    run_case("%s.%s" % (name, "fixed" if args.fixed_face else args.program), args, body)


if __name__ == "__main__":
    main()
