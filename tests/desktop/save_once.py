#!/usr/bin/env python3
"""The end writes each file once, the files of the user's work before the windows' places.

A program (--program) starts on a fresh data folder, on a disk that notes every file a rename
replaces and every sync as the program makes them, in order (SlowDisk of desktop.py, its syncs not
made slower; a rename is noted as it is made, so one that failed would count too), and the user
types 4242 on its keypad and opens the windows that keep their places:

  zolvecal  メモ (Alt+O W) and ユーザー定義関数 (Alt+O F), whose places go into Qx_pos.ini
  zolvecm   キーカスタマイズ (Shift+K) and ヘルプ (H), whose places go into Qxm_pos.ini

Then the program ends (--ending): by SIGTERM (a logout, a shutdown), or by the window manager's
close of the main window (the user's). It must end with status 0, and its end must have replaced
each file once (the settings file, zolvecal's data files, the places file) and synced it once,
and synced the data folder once; the settings file holding the 4242 typed comes first and the
places file last, holding the places of both windows.
"""

import os
import signal
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import (MAIN_TITLES, SETTINGS_FILES, CaseFailure, SlowDisk,  # noqa: E402
                     case_arguments, fresh_data_home, program_exe, read_ini, run_case,
                     session_runtime, signal_text, wait_for)

# program: (the windows opened, as (title, keys), the places file and its sections)
WINDOWS = {
    "zolvecal": ([("メモ", ("alt+o", "w")), ("ユーザー定義関数", ("alt+o", "f"))],
                 "Qx_pos.ini", ["RICHMEMO", "USERFUN"]),
    "zolvecm": ([("キーカスタマイズ", ("shift+k",)), ("ヘルプ", ("h",))],
                "Qxm_pos.ini", ["KEY", "HELP"]),
}
DATA_FILES = {
    "zolvecal": ["Qx_Formula.dat", "Qx_MFormula.dat", "Qx_Memo.dat", "Qx_FVal.dat", "Qx_Fun.dat",
                 "Qx_PMatch.dat"],
    "zolvecm": [],
}


def arguments(parser):
    parser.add_argument("--program", choices=sorted(WINDOWS), required=True)
    parser.add_argument("--ending", choices=["term", "close"], required=True)
    parser.add_argument("--watched-start", required=True,
                        help="the launcher of a program on a slow disk (watched_start)")


def read_log(path):
    """The lines the slow disk wrote: [(what, path)] in order."""
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8", errors="replace") as f:
        return [tuple(line.rstrip("\n").split(" ", 2)[1:]) for line in f if line.count(" ") >= 2]


def write_problems(log, folder, expected):
    """What is wrong with the writes of the end into the data folder: [] or messages. `expected`
    is the order in which the files are to be replaced."""
    problems = []
    replaced = [os.path.basename(p) for what, p in log
                if what == "rename" and os.path.realpath(os.path.dirname(p)) == folder]
    if replaced != expected:
        runs = []  # the names in order, a name written n times in a row as name×n
        for name in replaced:
            if runs and runs[-1][0] == name:
                runs[-1][1] += 1
            else:
                runs.append([name, 1])
        said = " ".join(name + ("×%d" % n if n > 1 else "") for name, n in runs)
        problems.append("the end replaced %s, expected %s" % (said or "nothing", " ".join(expected)))
    synced = [p for what, p in log if what == "sync"]
    for name in expected:
        count = synced.count(os.path.join(folder, name))
        if count != 0:  # a file is synced under its temporary name, before its rename
            problems.append("%s synced %d times under its own name" % (name, count))
    temporaries = [p for p in synced if os.path.dirname(p) == folder
                   and os.path.basename(p).startswith(".zolve-tmp-")]
    if len(temporaries) != len(expected):
        problems.append("%d files synced for %d replaced" % (len(temporaries), len(expected)))
    if synced.count(folder) != 1:
        problems.append("the data folder synced %d times" % synced.count(folder))
    return problems


def open_windows(desk, app, main_win, windows):
    """Opens each window of a WINDOWS entry from the main window, by its keys."""
    for name, keys in windows:
        desk.activate(main_win)
        wait_for("the main window to get the keyboard", lambda: desk.focus() == main_win,
                 guard=app.alive)
        desk.keys(*keys)
        app.settled(name)


def main():
    args = case_arguments(__doc__, arguments)
    title = MAIN_TITLES[args.program]
    settings = SETTINGS_FILES[args.program]
    windows, places, sections = WINDOWS[args.program]
    exe = program_exe(args)

    def body(desk):
        data = fresh_data_home(desk, args.program)
        log = os.path.join(desk.home, "writes.log")
        app = SlowDisk(args.watched_start, log=log).start(desk, exe, data, session_runtime(desk))
        main_win = app.settled(title).win
        desk.activate(main_win)
        wait_for("the main window to get the keyboard", lambda: desk.focus() == main_win,
                 guard=app.alive)
        desk.keys("4", "2", "4", "2")
        desk.round_trip(main_win, guard=app.alive)
        open_windows(desk, app, main_win, windows)
        # What the start wrote is no part of the end.
        desk.round_trip(main_win, guard=app.alive)
        start_lines = len(read_log(log))
        if args.ending == "term":
            app.alive()
            app.proc.send_signal(signal.SIGTERM)
        else:
            desk.close(main_win)
        wait_for("%s to end" % app.program, lambda: app.proc.poll() is not None)
        problems = []
        if app.proc.returncode != 0:
            problems.append("%s %s at its end" % (app.program, signal_text(app.proc.returncode)))
        folder = os.path.realpath(app.data_folder)
        expected = [settings] + DATA_FILES[args.program] + [places]
        problems += write_problems(read_log(log)[start_lines:], folder, expected)
        entry = app.ini(settings).get("STATE", {}).get("RegInp")
        if entry != "4242":
            problems.append("%s holds RegInp=%s, not the 4242 typed" % (settings, entry))
        kept = read_ini(os.path.join(app.data_folder, places))
        missing = [s for s in sections if not kept.get(s, {}).get("Width")]
        if missing:
            problems.append("%s holds no place of %s" % (places, ", ".join(missing)))
        if problems:
            raise CaseFailure("; ".join(problems))

    run_case("SaveOnce.%s.%s" % (args.ending, args.program), args, body)


if __name__ == "__main__":
    main()
