#!/usr/bin/env python3
"""A key is one key from its press to its release, whatever Shift does meanwhile, and keys act in
the order pressed.

On the X server's default layout (the US one) Shift changes the character of "=": Shift with it
types "+", and the toolkit names the key by what it types now, so after Shift is let go the key's
repeats and its release come as "=". A fresh program (--program; zolvecal's fixed face with
--fixed-face) runs with its main window settled and the keyboard, the X server's auto-repeat off;
each key made with xdotool keydown and keyup is read by the program before the next:
- 12, Shift down, = down, = up, Shift up, 3, Return; then the pointer drawn onto a key of the
  face (zolvecal: its hover look; the companion's face is captured with the pointer beside it);
- the same with Shift let go before the =: the face, the pointer on it, pixel for pixel as after
  the first (no key left drawn pressed, the hover look shown);
- the X server's auto-repeat on: 12, Shift down, = down, Shift up, the = held until the X server
  has repeated it, let go, 3, Return: the face pixel for pixel as after the first again. The =
  down and Shift up go to the X server in one batch (the program reads them together): the X
  server would repeat a key held with Shift past its repeat delay as Shift+= (+) again, and that
  acts, as it should; the case fails, saying so, if the X server repeated it before it took
  Shift's release all the same.
The value saved at the exit (section STATE, key RegMem) must be 15.

zolvecal then starts again with a fresh data folder: 42, F1 down (memory key 1, which acts on its
release), 7 down, F1 up, 7 up: F1 acts before the 7, so memory 1 holds 42 and the entry is 427
(STATE MemReg0 and RegInp saved at the exit). Then the same with the face's 7 clicked with the
mouse while F1 is held: memory 1 holds 42, the entry is 427. Then, with the X server's auto-repeat
on and repeats of a held key not asked for (the default): 3, Shift down, 1 down (log) and Shift
up in one batch, the 1 held until the X server has repeated it, let go: the logarithm of 3 is taken
once (the entry 0.477121254719662).

Last, on the Japanese layout (setxkbmap jp), each program: 7, the key beside the right Shift (X
key code 97, the ro key, which types a backslash there as the yen key does), 2, Return: 3 saved
(integer division), as on the US layout.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import (MAIN_TITLES, SETTINGS_FILES, CaseFailure, case_arguments,  # noqa: E402
                     drawn_alike, face_arguments, face_data_home, program_exe, run_case, wait_for)
import xserver  # noqa: E402

# Repeats of the key held that the X server is to send before it is let go.
REPEATS = 5
# Where the pointer rests for a capture, in pixels of the main window's client area: the keypad's
# 6 of the skinned face, the 5 of the fixed face (None: beside the window).
POINTER = {"skinned": (423, 202), "fixed": (288, 178), "companion": None}
# The keypad's 7, in pixels of the main window's client area.
SEVEN = {"skinned": (355, 172), "fixed": (260, 151)}
# The X key code of the Japanese keyboard's ro key, beside the right Shift.
RO_KEY = 97


def main():
    args = case_arguments(__doc__, face_arguments)
    face = "companion" if args.program == "zolvecm" else "fixed" if args.fixed_face else "skinned"

    def start(desk):
        app = desk.start_program(program_exe(args), data_home=face_data_home(desk, args))
        win = app.settled(MAIN_TITLES[args.program]).win
        desk.activate(win)
        return app, win

    def step(desk, app, win, *keys):
        """Keys pressed ("+shift") and let go ("-shift") in order, each read by the program."""
        for key in keys:
            (desk.key_down if key[0] == "+" else desk.key_up)(key[1:])
            desk.read_by(win, guard=app.alive)

    def held_after_shift(desk, app, win, key):
        """With the X server's auto-repeat on: Shift down, the key down, Shift up, the key held until
        the X server has repeated it, let go."""
        xserver.auto_repeat(desk.display, True)
        with xserver.KeyPresses(desk.display, win, key) as presses:
            step(desk, app, win, "+shift")
            # The key down and Shift up in one go: a wait between them (an X tool's start, the
            # program slowed by a busy machine answering) may outlast the X server's repeat
            # delay, and the key repeated with Shift still down is Shift+key again, which acts.
            xserver.key_events(desk.display, "+" + key, "-shift")
            desk.read_by(win, guard=app.alive)
            wait_for("the X server to repeat the %s held after Shift was let go" % key,
                     lambda: presses.shifted().count(False) >= REPEATS, guard=app.alive)
            desk.read_by(win, guard=app.alive)
            early = presses.shifted()[1:].count(True)
        step(desk, app, win, "-" + key)
        xserver.auto_repeat(desk.display, False)
        if early:
            raise CaseFailure("the X server repeated the %s %d times before it took Shift's release "
                              "sent right behind its press: Shift+%s held, which acts at each "
                              "repeat; not the keys this case means" % (key, early, key))

    def captured(desk, app, win, tag):
        """The face once drawn, the pointer drawn onto its key (as a hand would) and parked again,
        or beside it."""
        point = POINTER[face]
        if point is not None:
            info = desk.info(win)
            x, y = info["x"] + point[0], info["y"] + point[1]
            for n in range(6, -1, -1):
                desk.x(["xdotool", "mousemove", "--sync", str(x - 6 * n), str(y - 4 * n)], check=True)
            desk.round_trip(win, guard=app.alive)
        picture = desk.drawn(win)
        desk.screenshot(tag)
        if point is not None:
            desk.park_pointer()
            desk.read_by(win, guard=app.alive)
        return picture

    def same_face(first, second, what):
        if first != second:
            raise CaseFailure("the face after %s differs from the face after 12 + 3 Return with the "
                              "= let go before Shift: %s" % (what, drawn_alike(first, second) or
                                                             "a few pixels"))

    def body(desk):
        xserver.auto_repeat(desk.display, False)
        desk.park_pointer()  # off the face: no key shows its hover look while keys are typed
        app, win = start(desk)
        desk.keys("1", "2")
        step(desk, app, win, "+shift", "+equal", "-equal", "-shift")
        desk.keys("3", "Return")
        desk.read_by(win, guard=app.alive)
        reference = captured(desk, app, win, "key-first")

        desk.keys("1", "2")
        step(desk, app, win, "+shift", "+equal", "-shift", "-equal")
        desk.keys("3", "Return")
        desk.read_by(win, guard=app.alive)
        same_face(reference, captured(desk, app, win, "shift-first"),
                  "12, Shift down, = down, Shift up, = up, 3, Return")

        desk.keys("1", "2")
        held_after_shift(desk, app, win, "equal")
        desk.keys("3", "Return")
        desk.read_by(win, guard=app.alive)
        same_face(reference, captured(desk, app, win, "held"),
                  "12, Shift down, = down, Shift up, = held until repeated and let go, 3, Return")
        app.close_and_wait(win)
        value = app.ini(SETTINGS_FILES[args.program]).get("STATE", {}).get("RegMem")
        if value != "15":
            raise CaseFailure("%s saved the value %s after 12 + 3 Return typed three ways with "
                              "Shift+= for +; expected 15" % (app.program, value))

        if args.program == "zolvecal":
            memory_key_first(desk)
            log_once(desk)
        backslash_on_jp(desk)

    def saved_state(app, win):
        app.close_and_wait(win)
        return app.ini(SETTINGS_FILES[args.program]).get("STATE", {})

    def memory_key_first(desk):
        app, win = start(desk)
        desk.keys("4", "2")
        desk.read_by(win, guard=app.alive)
        step(desk, app, win, "+F1", "+7", "-F1")
        desk.screenshot("f1-up-7-down")
        step(desk, app, win, "-7")
        state = saved_state(app, win)
        memory, entry = state.get("MemReg0"), state.get("RegInp")
        if (memory, entry) != ("42", "427"):
            raise CaseFailure("after 42, F1 down, 7 down, F1 up, 7 up zolvecal saved memory 1 %r "
                              "and the entry %r; expected 42 and 427" % (memory, entry))

        app, win = start(desk)
        desk.keys("4", "2")
        desk.read_by(win, guard=app.alive)
        step(desk, app, win, "+F1")
        desk.click(win, *SEVEN[face])
        desk.read_by(win, guard=app.alive)
        desk.screenshot("f1-held-7-clicked")
        step(desk, app, win, "-F1")
        desk.park_pointer()
        desk.read_by(win, guard=app.alive)
        desk.screenshot("f1-up-after-click")
        state = saved_state(app, win)
        memory, entry = state.get("MemReg0"), state.get("RegInp")
        if (memory, entry) != ("42", "427"):
            raise CaseFailure("after 42, F1 down, the face's 7 clicked, F1 up zolvecal saved memory 1 "
                              "%r and the entry %r; expected 42 and 427" % (memory, entry))

    def log_once(desk):
        app, win = start(desk)
        desk.keys("3")
        desk.read_by(win, guard=app.alive)
        held_after_shift(desk, app, win, "1")
        desk.screenshot("log-once")
        entry = saved_state(app, win).get("RegInp")
        if entry != "0.477121254719662":
            raise CaseFailure("after 3, Shift+1 (log) held past the repeat delay after Shift was let "
                              "go zolvecal saved the entry %r; expected log 3 taken once, "
                              "0.477121254719662" % entry)

    def backslash_on_jp(desk):
        desk.x(["setxkbmap", "-layout", "jp"], check=True)
        app, win = start(desk)
        desk.keys("7")
        desk.read_by(win, guard=app.alive)
        xserver.tap_keycode(desk.display, RO_KEY)
        desk.read_by(win, guard=app.alive)
        desk.keys("2", "Return")
        desk.read_by(win, guard=app.alive)
        desk.screenshot("jp-backslash")
        value = saved_state(app, win).get("RegMem")
        if value != "3":
            raise CaseFailure("on the Japanese layout, 7, the ro key (\\), 2, Return: %s saved the "
                              "value %r; expected 3" % (app.program, value))

    run_case("KeysShifted.%s" % ("fixed" if args.fixed_face else args.program), args, body)


if __name__ == "__main__":
    main()
