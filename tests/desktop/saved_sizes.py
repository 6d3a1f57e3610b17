#!/usr/bin/env python3
"""Every window whose size a program saves opens at the size it saved, start after start.

A program (--program) starts four times on one data folder (fresh before the first start). At
each start the case opens each of its windows that keep a size, lets it settle, closes it by the
window manager (which saves its size) and closes the main window (which saves the main window's):

  zolvecal  the main window ([SCREEN] of Zolvecal.ini), メモ (Alt+O W, [RICHMEMO] of Qx_pos.ini)
            and ユーザー定義関数 (Alt+O F, [USERFUN] of Qx_pos.ini)
  zolvecm   セキュリティチェック (Shift+S, [SECURITY] of Qxm_pos.ini; it also opens by itself at a
            first start), キーカスタマイズ (Shift+K, [KEY]) and ヘルプ (H, [HELP])

The size saved must be the size the window opened at (its outer size, frame included, to the
pixel: Width and Height are twips, 15 a pixel at 96 dpi), and so the same at every start: the
first dialog of a start expects a frame that the window manager may give otherwise (it frames a
window of a new kind only once it is shown, or late), which must not add to the size or take
from it.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import MAIN_TITLES, CaseFailure, case_arguments, read_ini, run_case  # noqa: E402

STARTS = 4
TWIPS_PER_PIXEL = 15
# program: [(title, keys that open it or None for the main window, file, section, the size a
# first start opens it at in twips, where the case knows it)]
WINDOWS = {
    "zolvecal": [("ゾルベ電卓", None, "Zolvecal.ini", "SCREEN", None),
                 ("メモ", ("alt+o", "w"), "Qx_pos.ini", "RICHMEMO", ("9200", "6000")),
                 ("ユーザー定義関数", ("alt+o", "f"), "Qx_pos.ini", "USERFUN", ("9200", "6000"))],
    "zolvecm": [("セキュリティチェック", ("shift+s",), "Qxm_pos.ini", "SECURITY", ("5100", "5310")),
                ("キーカスタマイズ", ("shift+k",), "Qxm_pos.ini", "KEY", ("5926", "4815")),
                ("ヘルプ", ("h",), "Qxm_pos.ini", "HELP", ("5775", "3375"))],
}


def saved_size(folder, name, section):
    """(Width, Height) of a section of a saved file, as written; None when there is none."""
    path = os.path.join(folder, name)
    keys = read_ini(path).get(section, {}) if os.path.exists(path) else {}
    size = (keys.get("Width"), keys.get("Height"))
    return None if None in size else size


def stands_for(size, saved):
    """Whether an outer size in pixels is the saved one (twips), to the pixel."""
    try:
        return all(abs(float(t) / TWIPS_PER_PIXEL - p) < 1 for p, t in zip(size, saved))
    except (TypeError, ValueError):
        return False


def main():
    args = case_arguments(__doc__, lambda p: p.add_argument(
        "--program", choices=sorted(WINDOWS), required=True))
    exe = args.zolvecal if args.program == "zolvecal" else args.zolvecm
    main_title = MAIN_TITLES[args.program]
    windows = WINDOWS[args.program]

    def body(desk):
        data = None
        # title: [(outer size opened at, size saved)] a start each
        seen = {title: [] for title, _, _, _, _ in windows}
        for start in range(1, STARTS + 1):
            app = desk.start_program(exe, data_home=data)
            data = app.data_home
            main_win = app.settled(main_title)
            opened = {main_title: main_win.outer}
            for title, keys, _, _, default in windows:
                if keys is None:
                    continue
                if not app.windows(title):
                    desk.activate(main_win.win)
                    desk.keys(*keys)
                # A window whose frame turned out other than counted takes its size once the
                # window manager has answered: the case waits for the size it is to have (or
                # gives the last one seen).
                size = seen[title][-1][1] if seen[title] else default
                win = app.settled(title, expect=lambda w: stands_for(w.outer, size))
                opened[title] = win.outer
                desk.close(win.win)
                app.window_gone(win.win)
            app.close_and_wait(main_win.win)
            for title, _, name, section, _ in windows:
                seen[title].append((opened[title], saved_size(app.data_folder, name, section)))
        problems = []
        for title, rounds in seen.items():
            saves = [s for _, s in rounds]
            wrong = [n for n, (size, saved) in enumerate(rounds, 1) if not stands_for(size, saved)]
            opened_before = [n for n in range(2, STARTS + 1)
                             if not stands_for(rounds[n - 1][0], rounds[n - 2][1])]
            if len(set(saves)) > 1 or wrong or opened_before:
                problems.append("%s opened at %s, saved %s" % (
                    title, " → ".join("%d×%d" % size for size, _ in rounds),
                    " → ".join("%s×%s" % s if s else "nothing" for s in saves)))
        if problems:
            raise CaseFailure("start after start: " + "; ".join(problems))

    run_case("SavedSizes.%s" % args.program, args, body)


if __name__ == "__main__":
    main()
