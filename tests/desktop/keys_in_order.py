#!/usr/bin/env python3
"""Keys and clicks act in the order made, at once when nothing holds a click back.

--variant held-outside: the mouse button is held down outside the calculator's client area (on
the desktop just above its frame, on its title bar, on its frame's left border) while 7 5 3 1
are typed, then released, and nothing else happens: no motion, no other key. The press went to
the window manager, so nothing the program could wait for is coming: the keys must be on the
display at once (the entry register saved at the exit, section STATE key RegInp, grows by them
at each place). A window manager may take the keyboard itself while its button is held (openbox
gives it to the desktop on a press there, xfwm4 grabs it on its frame): such a place is not
tried under it.

--variant stalled-elsewhere: the window manager is stopped (SIGSTOP), the user clicks into
another program's window (a window of the harness's own), which the stopped manager holds in its
grab, and types 5 6, which the X server still hands to the calculator, focused. The keys must
reach the display without the pointer ever moving over the calculator (RegInp 56 at the exit;
fluxbox holds the keys in its grab too, and hands them over once it goes on).

--variant stalled-clicks: with the window manager stopped, click the face's 7, type 1, click 8,
type 2; the manager goes on: the display holds 7182. Then, in a second start, click 7, 1, click
8, 2, click 9, 3, click +, 4, Return: 718297 (the result, RegMem). The manager holds each click
frozen in its grab while the keys typed between reach the program at once (or, as fluxbox does,
holds them too and hands them over in order). With --no-xinput2 the program runs without
XInput 2 (QT_XCB_NO_XI2=1), told of no click until the manager lets it go: a key typed during a
frozen click on 7 acts after it (71).

--variant stalled-close: with the window manager stopped, click 7, type 1, click 8, type 2, and
ask the manager to close the window (its close request, _NET_CLOSE_WINDOW, as a task bar's close
sends it); the manager goes on: the program ends and has saved 7182. Then click 7, 1, click 8 and
the close: 718; then click 7, 1, click 8, 2, click 9, 3, click +, 4, Return and the close: 718297
(the result). The manager reads the request before it lets the second click go, and sends its
close (WM_DELETE_WINDOW) ahead of it: the close waits for the clicks the program saw made on its
window before it came. fluxbox freezes the keyboard too and hands the keys typed after a click
over only as it lets that click go, after its close: the keys made before the close still act
before it. (A click on the manager's own close button, made while it is stopped, makes openbox
and xfwm4 drop every click frozen after the first, for any client: nothing the program could act
on.)
"""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xserver  # noqa: E402
from desktop import (WAIT_LIMIT, CaseFailure, case_arguments, run_case,  # noqa: E402
                     start_in_session, wait_for)

MAIN = "ゾルベ電卓"
# Keys of the face in the default main window's client area (their design places, 15 twips a
# pixel): 7 8 9 in a row 33 pixels apart, + below 9 and one to the right.
FACE = {"7": (354, 172), "8": (387, 172), "9": (420, 172), "+": (462, 231)}
# Where each window manager leaves the keyboard with the calculator while its button is held
# outside the client area.
HELD_PLACES = {"openbox": ("title", "border"), "fluxbox": ("desktop", "title", "border"),
               "xfwm4": ("desktop",)}
# The clicks ("c" and the key's caption) and keys made, and the display then: the entry (STATE
# RegInp in Zolvecal.ini), or after "=" the result (RegMem).
SEQUENCES = ((("c7", "1", "c8", "2"), "RegInp", "7182"),
             (("c7", "1", "c8", "2", "c9", "3", "c+", "4", "Return"), "RegMem", "718297"))
SEQUENCES_WITHOUT_XINPUT2 = ((("c7", "1"), "RegInp", "71"),)
# Ended by the manager's close, asked for last.
SEQUENCES_CLOSED = SEQUENCES[:1] + ((("c7", "1", "c8"), "RegInp", "718"),) + SEQUENCES[1:]


def arguments(parser):
    parser.add_argument("--variant", choices=("held-outside", "stalled-elsewhere", "stalled-clicks",
                                              "stalled-close"), required=True)
    parser.add_argument("--no-xinput2", action="store_true",
                        help="run the program without XInput 2 (stalled-clicks)")


def entry_at_exit(app, main_win, key="RegInp"):
    app.close_and_wait(main_win)
    return app.ini("Zolvecal.ini").get("STATE", {}).get(key)


def start(desk, args):
    if args.no_xinput2:
        app = start_in_session(desk, args.zolvecal, [], desk.data_home({}),
                               tempfile.mkdtemp(prefix="run-", dir=desk.home),
                               {"QT_XCB_NO_XI2": "1"})
    else:
        app = desk.start_program(args.zolvecal)
    main_win = app.settled(MAIN).win
    desk.activate(main_win)
    return app, main_win


def click_frozen(desk, win, x, y):
    """A left click at (x, y) of a window's client area while the window manager holds the pointer
    frozen: the X server shows the pointer where it froze, so the click is not waited for there."""
    where = desk.info(win)
    desk.x(["xdotool", "mousemove", str(where["x"] + x), str(where["y"] + y), "click", "1"], check=True)


def held_outside(desk, args):
    app, main_win = start(desk, args)
    client = desk.info(main_win)
    left, _, top, _ = desk.frame(main_win)
    places = {"desktop": (client["x"] + client["width"] // 2, client["y"] - top - 8),
              "title": (client["x"] + client["width"] // 2, client["y"] - top // 2),
              "border": (client["x"] - left, client["y"] + client["height"] // 2)}
    typed = ""
    for name in HELD_PLACES[desk.wm_name]:
        x, y = places[name]
        desk.x(["xdotool", "mousemove", "--sync", str(x), str(y), "mousedown", "1"], check=True)
        desk.read_by(main_win, guard=app.alive)
        desk.keys("7", "5", "3", "1")
        desk.read_by(main_win, guard=app.alive)
        desk.x(["xdotool", "mouseup", "1"], check=True)
        desk.read_by(main_win, guard=app.alive)
        desk.screenshot("released-" + name)
        typed += "7531"
        if desk.focus() != main_win:
            raise CaseFailure("%s took the keyboard from the calculator on a press on its %s" % (
                desk.wm_name, name))
    entry = entry_at_exit(app, main_win)
    if entry != typed:
        raise CaseFailure("the display held %s. after 7531 typed at each of %s with the button "
                          "held there and released, nothing else done; expected %s." % (
                              entry, ", ".join(HELD_PLACES[desk.wm_name]), typed))


def stalled_elsewhere(desk, args):
    app, main_win = start(desk, args)
    other = desk.conn.make_window("zolve-desktop-other", (40, 40), (200, 150))
    desk.own_windows.append(other)
    other.map()
    wait_for("the other program's window to be framed", lambda: desk.frame(other.win) is not None,
             guard=app.alive)
    desk.activate(main_win)
    desk.park_pointer()
    desk.stop_window_manager()
    try:
        click_frozen(desk, other.win, 100, 75)
        xserver.send_key(desk.display, "5")
        xserver.send_key(desk.display, "6")
        desk.read_by(main_win, guard=app.alive)
        desk.screenshot("stopped")
    finally:
        desk.continue_window_manager()
    entry = entry_at_exit(app, main_win)
    if entry != "56":
        raise CaseFailure("the display held %s. after a click into another program's window and 5 6 "
                          "typed while %s was stopped; expected 56." % (entry, desk.wm_name))


def made_while_stopped(desk, app, main_win, sequence, closed=False):
    """Clicks and keys made while the window manager is stopped, then (`closed`) the close asked
    of it; the manager goes on once the program has read what reached it."""
    desk.park_pointer()
    desk.stop_window_manager()
    try:
        for step in sequence:
            if step.startswith("c"):
                click_frozen(desk, main_win, *FACE[step[1:]])
            else:
                xserver.send_key(desk.display, step)
        if closed:
            desk.close(main_win)
        desk.read_by(main_win, guard=app.alive)
        desk.screenshot("stopped-" + "-".join(sequence) + ("-close" if closed else ""))
    finally:
        desk.continue_window_manager()


def told(sequence, closed=False):
    made = " ".join(("click " + s[1:]) if s.startswith("c") else s for s in sequence)
    return made + (", the close" if closed else "")


def stalled_clicks(desk, args):
    for sequence, register, expected in SEQUENCES_WITHOUT_XINPUT2 if args.no_xinput2 else SEQUENCES:
        app, main_win = start(desk, args)
        made_while_stopped(desk, app, main_win, sequence)
        entry = entry_at_exit(app, main_win, register)
        if entry != expected:
            raise CaseFailure("the display held %s. after %s with %s stopped%s; expected %s." % (
                entry, told(sequence), desk.wm_name, " (no XInput 2)" if args.no_xinput2 else "",
                expected))


def stalled_close(desk, args):
    for sequence, register, expected in SEQUENCES_CLOSED:
        app, main_win = start(desk, args)
        made_while_stopped(desk, app, main_win, sequence, closed=True)
        try:
            code = app.proc.wait(WAIT_LIMIT)
        except subprocess.TimeoutExpired:
            raise CaseFailure("zolvecal did not end within %.0f s of %s going on with its close "
                              "asked" % (WAIT_LIMIT, desk.wm_name))
        if code != 0:
            raise CaseFailure("zolvecal ended with status %d on its close" % code)
        entry = app.ini("Zolvecal.ini").get("STATE", {}).get(register)
        if entry != expected:
            raise CaseFailure("zolvecal saved %s. after %s with %s stopped; expected %s." % (
                entry, told(sequence, True), desk.wm_name, expected))


def main():
    args = case_arguments(__doc__, arguments)
    body = {"held-outside": held_outside, "stalled-elsewhere": stalled_elsewhere,
            "stalled-clicks": stalled_clicks, "stalled-close": stalled_close}[args.variant]
    name = args.variant + ("-without-xinput2" if args.no_xinput2 else "")
    run_case("KeysInOrder.%s" % name, args, lambda desk: body(desk, args))


if __name__ == "__main__":
    main()
