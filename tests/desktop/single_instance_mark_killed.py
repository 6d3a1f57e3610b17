#!/usr/bin/env python3
"""The connection that holds an instance's mark on its X server, killed by another client.

One first instance (zolvecal with MultiRun=0, or the companion) shows its window. The owner of
the selection that marks its X server is killed with `xkill -id`, as a user or another program
may do: the server closes the connection of the mark's window, and the selection is left without
an owner. Left alone for REST seconds after that, the instance uses at most TICKS clock ticks of
CPU time (it polls nothing for the broken connection). Then a start with a command line ends
with status 0 and no window of its own, its command line handed over (zolvecal reads the pattern
file it names and shows the command line in its message line), and the selection has an owner
again: the instance has marked its server anew. KILLS times in a row. The instance's one window
is still there; zolvecal saves the pattern table of the last start it took at its exit.
"""

import ctypes
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import (CaseFailure, FileOpenWatch, case_arguments, program_exe,  # noqa: E402
                     run_case, single_instance_arguments, wait_for, windows_titled, MAIN_TITLES)
from single_instance_marks_at_rest import Place, close_saving, handed_over, rest  # noqa: E402
from single_instance_new_server import MarkTaker  # noqa: E402

KILLS = 3


def mark_owner(looker, selection):
    return looker.x.XGetSelectionOwner(looker.conn.handle, selection)


def body(desk, args):
    exe = program_exe(args)
    title = MAIN_TITLES[args.program]
    place = Place(desk, args.program, "A")
    if args.program == "zolvecal":
        # The upper panel open: it holds the message line.
        with open(os.path.join(place.data_home, "ZolveCal", "Zolvecal.ini"), "a",
                  encoding="utf-8") as f:
            f.write("BarUp=1\n")
    first = place.start(exe)
    win = first.settled(title).win
    watch = FileOpenWatch(place.patterns)
    looker = MarkTaker(desk.display)
    problems = []
    try:
        selection = looker.mark(args.program)
        owner = 0
        wait_for("the instance to mark its X server",
                 lambda: mark_owner(looker, selection) != 0, guard=first.alive)
        for kill in range(1, KILLS + 1):
            killed = mark_owner(looker, selection)
            said = desk.x(["xkill", "-id", "0x%x" % killed], check=True)
            print("  xkill: %s" % said.strip())
            wait_for("the killed mark's selection to have no owner",
                     lambda: mark_owner(looker, selection) == 0, guard=first.alive)
            if kill == 1:
                problems += rest({"the instance": first.proc.pid})
            problems += handed_over(desk, place, exe, "K%d" % kill, title, watch, first)
            owner = mark_owner(looker, selection)
            print("  the mark's owner: 0x%x killed, 0x%x after the start" % (killed, owner))
            if owner == 0:
                problems.append("no owner of the mark after the start that followed kill %d"
                                % kill)
                break
    finally:
        looker.close()
        watch.close()
    if args.program == "zolvecal":
        # The message line shows the command line of the last start handed over.
        desk.round_trip(win, guard=first.alive)
    desk.screenshot("after-kills")
    if windows_titled(desk, title) != [win]:
        problems.append("%d main windows" % len(windows_titled(desk, title)))
    problems += close_saving(first, win, args.program, "K%d" % KILLS)
    if problems:
        raise CaseFailure("; ".join(problems))


def main():
    args = case_arguments(__doc__, single_instance_arguments)
    run_case("SingleInstanceMarkKilled.%s" % args.program, args, lambda desk: body(desk, args))


if __name__ == "__main__":
    main()
