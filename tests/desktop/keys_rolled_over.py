#!/usr/bin/env python3
"""Keys rolled over on the face all act: a quick typist presses the next key before letting go of
the last.

A fresh program (--program; zolvecal's fixed face with --fixed-face) runs with its main window
settled and the keyboard, the X server's auto-repeat off. Typed with xdotool keydown and keyup,
each step read by the program before the next:
- 1 down, 2 down, 1 up, 2 up; the same with 3 and 4; then 5: each key pressed before the last
  one is let go (a screenshot with 1 and 2 down: the face shows the 2 pressed, the 1 not);
- 6, 7 and 8 down at once (a screenshot), let go 8, 6, 7.
The entry saved at the exit (section STATE, key RegInp) must be 12345678, as the companion, whose
keys have always rolled over, saves it.

zolvecal then, the X server's auto-repeat on: a 9 held until the X server has repeated it, let go,
then 0: the face takes the held key once (KeyRepeat 0, its default), 90; and a 1 down, a 2 down and
held until repeated, the 1 let go, the 2 held until repeated again, then let go: the 2's repeats
stay held back after the 1 went up, 12. zolvecal's entry saved must be 123456789012. (The
companion repeats a key held, as it always has.)
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import (MAIN_TITLES, SETTINGS_FILES, CaseFailure, case_arguments,  # noqa: E402
                     face_arguments, face_data_home, program_exe, run_case, wait_for)
import xserver  # noqa: E402

# Repeats of a key held that the X server is to send before it is let go.
REPEATS = 5


def main():
    args = case_arguments(__doc__, face_arguments)

    def body(desk):
        xserver.auto_repeat(desk.display, False)
        app = desk.start_program(program_exe(args), data_home=face_data_home(desk, args))
        win = app.settled(MAIN_TITLES[args.program]).win
        desk.activate(win)

        def step(*keys):
            """Keys pressed ("+1") and let go ("-1") in order, each read by the program."""
            for key in keys:
                (desk.key_down if key[0] == "+" else desk.key_up)(key[1:])
                desk.read_by(win, guard=app.alive)

        step("+1", "+2")
        desk.park_pointer()
        desk.screenshot("1-2-down")
        step("-1", "-2", "+3", "+4", "-3", "-4", "+5", "-5")
        step("+6", "+7", "+8")
        desk.screenshot("6-7-8-down")
        step("-8", "-6", "-7")
        desk.screenshot("rolled")
        typed = "12345678"
        what = "12 34 5 each pressed before the last was let go, and 678 down at once"
        if args.program == "zolvecal":
            xserver.auto_repeat(desk.display, True)

            def held_until_repeated(key, presses, seen):
                """Waits until the X server has sent REPEATS presses of the key held more than
                the `seen` counted before, and the program has read them."""
                wait_for("the X server to repeat the %s held" % key,
                         lambda: presses.count() >= seen + REPEATS, guard=app.alive)
                desk.read_by(win, guard=app.alive)

            with xserver.KeyPresses(desk.display, win, "9") as presses:
                step("+9")
                held_until_repeated("9", presses, 1)
            step("-9", "+0", "-0")
            with xserver.KeyPresses(desk.display, win, "2") as presses:
                step("+1", "+2")
                held_until_repeated("2", presses, 1)
                step("-1")
                held_until_repeated("2", presses, presses.count())
            step("-2")
            xserver.auto_repeat(desk.display, False)
            desk.screenshot("typed")
            typed += "9012"
            what += ", then 9 held until repeated and 0, and 1 with 2 held until repeated, 1 let " \
                    "go, 2 repeated again"
        app.close_and_wait(win)
        entry = app.ini(SETTINGS_FILES[args.program]).get("STATE", {}).get("RegInp")
        if entry != typed:
            raise CaseFailure("%s saved the entry %s after %s; expected %s" % (
                app.program, entry, what, typed))

    run_case("KeysRolledOver.%s" % ("fixed" if args.fixed_face else args.program), args, body)


if __name__ == "__main__":
    main()
