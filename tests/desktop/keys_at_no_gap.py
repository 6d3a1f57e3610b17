#!/usr/bin/env python3
"""Keys typed with no gap between them all reach the calculator's face.

A fresh program (--program) with its main window settled and the keyboard:
11+22+33+44+55+66+77+88+99= is typed with no pause between the keys (xdotool type --delay 0, as a
paste tool or a scanner that types does): a key's release and the next press of the same key come
in the same millisecond of the X server, as an auto-repeat's release and press do where the X
server sends those. The result saved at the exit (section STATE, key RegMem) must be 495: each
press of the key let go just before acts, though the face takes no repeat of a key held down
(zolvecal's KeyRepeat=0, its default).

In zolvecal, then + and a key held down (xdotool keydown) until the X server, its auto-repeat
turned on, has repeated it, and let go: the face takes it once, and a key typed after it acts: + 7 (held) 3 = gives 495+73 = 568.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import (MAIN_TITLES, SETTINGS_FILES, CaseFailure, case_arguments,  # noqa: E402
                     fresh_data_home, run_case, single_instance_arguments, wait_for)
import xserver  # noqa: E402

TYPED = "11+22+33+44+55+66+77+88+99="


def main():
    args = case_arguments(__doc__, single_instance_arguments)

    def body(desk):
        program = args.program
        exe = args.zolvecal if program == "zolvecal" else args.zolvecm
        app = desk.start_program(exe, data_home=fresh_data_home(desk, program))
        main_win = app.settled(MAIN_TITLES[program]).win
        desk.activate(main_win)
        desk.x(["xdotool", "type", "--delay", "0", TYPED], check=True)
        desk.read_by(main_win, guard=app.alive)
        desk.screenshot("typed")
        held = program == "zolvecal"
        if held:
            # Held until the X server has repeated it (presses of the key after the first, none
            # of them let go), and read by the program.
            desk.keys("plus")
            xserver.auto_repeat(desk.display, True)
            with xserver.KeyPresses(desk.display, main_win, "7") as presses:
                desk.key_down("7")
                wait_for("the X server to repeat the 7 held", lambda: presses.count() >= 3,
                         guard=app.alive)
            desk.read_by(main_win, guard=app.alive)
            desk.key_up("7")
            desk.keys("3", "equal")
            desk.read_by(main_win, guard=app.alive)
        app.close_and_wait(main_win)
        state = app.ini(SETTINGS_FILES[program]).get("STATE", {})
        result = state.get("RegMem")
        expected = "568" if held else "495"
        if result != expected:
            raise CaseFailure("%s saved %s. after %s typed with no gap%s; expected %s." % (
                program, result, TYPED, ", then + 7 (held until repeated) 3 =" if held else "",
                expected))

    run_case("KeysAtNoGap.%s" % args.program, args, body)


if __name__ == "__main__":
    main()
