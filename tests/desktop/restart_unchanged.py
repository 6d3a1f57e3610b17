#!/usr/bin/env python3
"""Ten starts and quits with no user action change nothing that is saved.

A program starts ten times on one data folder (fresh before the first start); each time the
case waits until its windows have settled and closes the main window as a user would, which
saves. From the second exit on the saved files must be what the first exit wrote, byte for byte:
Zolvecal.ini (but for the save counter Repeat, which every save raises by one), Qx_pos.ini of the
memo window and the function editor, and the companion's Qxm.ini. And from the second start on the
main window must stand where the last exit saved it: its frame's top left corner at [SCREEN] Left
and Top, and (where they are saved) at the outer size of [SCREEN] Width and Height, frame
included, to the pixel. The variants (--variant):

  default    zolvecal with the default face
  panels     zolvecal with every panel open (/UP /LEFT /RIGHT at each start)
  fixed      zolvecal's fixed face (WindowStyle=0 before the first start)
  ontop      zolvecal kept on top of other windows (常時トップ, Top=1 before the first start)
  portrait   zolvecal's skinned window taller than wide (400 x 760 pixels saved before the
             first start), which lays its face out in the portrait arrangement at that size
  memo       zolvecal, with the memo window opened at each start (設定 → メモ)
  editor     zolvecal, with the function editor opened at each start (設定 → ユーザー定義関数)
  companion  zolvecm
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import SETTINGS_FILES, CaseFailure, case_arguments, read_ini, run_case  # noqa: E402

ROUNDS = 10
FILES = ("Zolvecal.ini", "Qx_pos.ini", "Qxm.ini")
TWIPS_PER_PIXEL = 15  # at 96 dpi
CHANGES_BY_DESIGN = {("Zolvecal.ini", "ENVIRONMENT", "Repeat")}
MAIN = "ゾルベ電卓"
# variant: (program, switches at each start, settings before the first start (ENVIRONMENT keys,
# or (ENVIRONMENT keys, {section: keys})), title of the main window, (keys that open a window at
# each start, its title) or None)
VARIANTS = {
    "default": ("zolvecal", [], None, MAIN, None),
    "panels": ("zolvecal", ["/UP", "/LEFT", "/RIGHT"], None, MAIN, None),
    "fixed": ("zolvecal", [], {"WindowStyle": 0}, MAIN, None),
    "ontop": ("zolvecal", [], {"Top": 1}, MAIN, None),
    "portrait": ("zolvecal", [], ({"Ver": 73}, {"SCREEN": {"Left": 4500, "Top": 1500, "Width": 6000,
                                                           "Height": 11400},
                                                "N_SCREEN": {"Width": 5970, "Height": 11025}}), MAIN, None),
    "memo": ("zolvecal", [], None, MAIN, (("alt+o", "w"), "メモ")),
    "editor": ("zolvecal", [], None, MAIN, (("alt+o", "f"), "ユーザー定義関数")),
    "companion": ("zolvecm", [], None, "ゾルベ電卓Ｍ", None),
}


def saved(folder):
    """What the saved files hold but for what changes by design: ({(file, section, key): value},
    {file: its bytes without the lines of those keys})."""
    values, files = {}, {}
    for name in FILES:
        path = os.path.join(folder, name)
        if not os.path.exists(path):
            continue
        for section, keys in read_ini(path).items():
            for key, value in keys.items():
                if (name, section, key) not in CHANGES_BY_DESIGN:
                    values[(name, section, key)] = value
        skip = tuple(key.encode() + b"=" for (n, _, key) in CHANGES_BY_DESIGN if n == name)
        with open(path, "rb") as f:
            files[name] = b"".join(line for line in f.read().splitlines(keepends=True)
                                   if not (skip and line.startswith(skip)))
    return values, files


def saved_place(values, program):
    """Where the last exit saved the main window, in pixels: {key: value} of [SCREEN] Left, Top
    and, when saved, Width and Height."""
    name = SETTINGS_FILES[program]
    place = {}
    for key in ("Left", "Top", "Width", "Height"):
        value = values.get((name, "SCREEN", key))
        if value is not None:
            try:
                place[key] = float(value) / TWIPS_PER_PIXEL
            except ValueError:
                place[key] = value
    return place


def stands_at(win, place):
    """Whether a window (a Sample) stands where a saved place says, to the pixel."""
    seen = dict(zip(("Left", "Top", "Width", "Height"), win.place + win.outer))
    return all(isinstance(v, float) and abs(seen[k] - v) < 1 for k, v in place.items())


def main():
    args = case_arguments(__doc__, lambda p: p.add_argument(
        "--variant", choices=sorted(VARIANTS), required=True))
    program, switches, settings, title, extra = VARIANTS[args.variant]
    exe = args.zolvecal if program == "zolvecal" else args.zolvecm

    def body(desk):
        if isinstance(settings, tuple):
            data = desk.data_home(*settings)
        else:
            data = desk.data_home(settings) if settings else None
        rounds = []  # (places of the windows, saved values, saved bytes)
        for n in range(1, ROUNDS + 1):
            app = desk.start_program(exe, switches, data_home=data)
            data = app.data_home
            place = saved_place(rounds[-1][1], program) if rounds else {}
            # A window kept on top says so in its state.
            main_win = app.settled(title, expect=lambda w: stands_at(w, place) and (
                args.variant != "ontop" or "_NET_WM_STATE_ABOVE" in w.state))
            if not stands_at(main_win, place):
                desk.screenshot("start%d" % n)
                raise CaseFailure(
                    "start %d: the main window's frame stands at %s, %d×%d with the frame %s; the "
                    "exit before saved %s" % ((n, main_win.place) + main_win.outer
                                              + (main_win.frame, place)))
            places = [(title, main_win.place, main_win.client)]
            if extra:
                keys, other = extra
                desk.activate(main_win.win)
                desk.keys(*keys)
                win = app.settled(other)
                places.append((other, win.place, win.client))
            app.close_and_wait(main_win.win)
            rounds.append((places,) + saved(app.data_folder))
            if n > 1 and rounds[-1][2] != rounds[0][2]:
                break
        first, last = rounds[0], rounds[-1]
        if args.variant == "portrait":
            # The window keeps the size it was given, its frame included.
            size = tuple(first[1].get(("Zolvecal.ini", "SCREEN", k)) for k in ("Width", "Height"))
            if size != ("6000", "11400"):
                raise CaseFailure("the first start saved the window's size as %s×%s twips, not the "
                                  "6000×11400 it was given" % size)
        if last[2] == first[2]:
            return
        keys = sorted(k for k in set(first[1]) | set(last[1]) if first[1].get(k) != last[1].get(k))
        changed = ["%s [%s] %s: %s" % (name, section, key, " → ".join(
            str(r[1].get((name, section, key))) for r in rounds)) for name, section, key in keys]
        moves = []
        for i, (what, _, _) in enumerate(first[0]):
            seen = [r[0][i] for r in rounds]
            if any(s[1:] != seen[0][1:] for s in seen):
                moves.append("%s at %s" % (what, " → ".join(
                    "%s %d×%d" % ((s[1],) + s[2]) for s in seen)))
        raise CaseFailure("start %d changed what the first saved: %s%s" % (
            len(rounds), "; ".join(changed) or "the files' bytes, not their values",
            "; the windows stood: " + "; ".join(moves) if moves else ""))

    run_case("RestartUnchanged.%s" % args.variant, args, body)


if __name__ == "__main__":
    main()
