#!/usr/bin/env python3
"""Every key typed into the function editor reaches its box while the completion list pops up
under the pointer.

Under a window manager whose focus follows the pointer (twm), the keyboard goes to the window
under the pointer. zolvecal is started twice, each time with a fresh data folder, and its function
editor (設定 → ユーザー定義関数) opened; a click puts the caret into the editor's box, and
"Func wie(a" is typed. The first time the click is beside the place where the completion list
pops up after the F (the list's place is noted); the second time it is in the middle of that
place, so that the list pops up under the pointer. The third time the pointer is there too, and
the window manager is stopped once the list has come up, until the rest has been typed: the list
goes at the blank and comes again, and a key typed after it has gone reaches the box, with no
frame of the manager's left where the list stood to take it. Each time the program is closed once
it has handled every key, and the box's text is read from the file it saves (Qx_Fun.dat): each
must be the text typed.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import CaseFailure, case_arguments, run_case, wait_for  # noqa: E402

MAIN = "ゾルベ電卓"
EDITOR = "ユーザー定義関数"
TYPED = "Func wie(a"
# A place in the editor's client area inside its box, right of where the list pops up at the
# caret of the box's first line (the box keeps its design place).
BESIDE_THE_LIST = (300, 90)


def main():
    args = case_arguments(__doc__)

    def typed_text(desk, click_at, stalled=False):
        """Starts zolvecal with a fresh data folder, opens the editor, clicks at `click_at` (a
        point of the editor's client area, or a function of the editor's Sample giving one) and
        types TYPED, the rest once the list has come up after the first character (and, when
        `stalled`, with the window manager stopped). Returns the box's text as saved and the
        list's place on the screen (x, y, width, height)."""
        app = desk.start_program(args.zolvecal)
        main_win = app.settled(MAIN).win
        desk.activate(main_win)
        desk.keys("alt+o", "f")
        editor = app.settled(EDITOR)
        desk.activate(editor.win)
        point = click_at(editor) if callable(click_at) else click_at
        desk.click(editor.win, *point)
        before = set(app.visible_windows())
        desk.x(["xdotool", "type", TYPED[0]], check=True)
        shown = wait_for("the completion list to come up after \"%s\"" % TYPED[0],
                         lambda: [w for w in set(app.visible_windows()) - before], guard=app.alive)
        info = desk.info(shown[0])
        place = (info["x"], info["y"], info["width"], info["height"])
        pointer = (editor.x + point[0], editor.y + point[1])
        if stalled:
            desk.round_trip(editor.win, guard=app.alive)
            desk.stop_window_manager()
        desk.x(["xdotool", "type", "--delay", "60", TYPED[1:]], check=True)
        if stalled:
            desk.read_by(editor.win, guard=app.alive)
            desk.continue_window_manager()
        desk.round_trip(editor.win, guard=app.alive)
        app.close_and_wait(main_win)
        with open(os.path.join(app.data_folder, "Qx_Fun.dat"), encoding="utf-8") as f:
            return f.read().rstrip("\r\n"), place, pointer

    def body(desk):
        beside, place, _ = typed_text(desk, BESIDE_THE_LIST)
        x, y, width, height = place
        def under_the_list(editor):
            return x + width // 2 - editor.x, y + height // 2 - editor.y

        under, second_place, pointer = typed_text(desk, under_the_list)
        stalled, third_place, third_pointer = typed_text(desk, under_the_list, stalled=True)
        for (sx, sy, sw, sh), (px, py) in ((second_place, pointer), (third_place, third_pointer)):
            if not (sx <= px < sx + sw and sy <= py < sy + sh):
                raise CaseFailure("the completion list came up at %s, not under the pointer at %s" % (
                    (sx, sy, sw, sh), (px, py)))
        problems = ["with the pointer %s the box held %r" % (where, text)
                    for where, text in (("beside the list", beside), ("under the list", under),
                                        ("under the list and the manager stopped", stalled))
                    if text != TYPED]
        if problems:
            raise CaseFailure("typed %r under %s: %s" % (TYPED, desk.wm_name, "; ".join(problems)))

    run_case("CompletionUnderPointer", args, body)


if __name__ == "__main__":
    main()
