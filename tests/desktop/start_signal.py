#!/usr/bin/env python3
"""A signal that comes while a program starts ends it in order, as soon as it can end.

The program (--program) starts on a fresh data folder (the companion's with settings of this
version, so that no self-test comes up) and gets SIGTERM (--when):

  preload         in its first instants: the constructor of a library preloaded into it
                  (--early-signal) sends it, after the program's own first instructions and
                  before the start-up code of its other libraries runs;
  0.05, 0.2, 0.5  that many seconds after it was started (the moment the signal is sent, not a
                  wait for anything): somewhere in the start-up code of its libraries, its
                  connection to the display, its start or its first moments on the screen. A
                  program still in the dynamic loader then (it has not run one instruction of its
                  own: it catches no signal yet) gets the signal as soon as it catches it;
  message         while a message of its start waits for an answer: its settings file cannot be
                  read (a folder stands in its place), which it says in a box before its main
                  window comes up.

The program must end with status 0, not by the signal, and leave no window behind. Nothing it
wrote is torn: the data folder holds no file but the program's own, each settings file is a whole
profile file, and zolvecal has made its exit save (its save counter Repeat is 1, section STATE
written; with the unreadable settings file, the data files). Before the settings file the
start-up message went without an answer: nothing else is said on standard error.
"""

import os
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import (SETTINGS_FILES, CaseFailure, case_arguments, fresh_data_home,  # noqa: E402
                     program_exe, read_ini, run_case, session_runtime, signal_text,
                     single_instance_arguments, start_in_session, wait_for)

# The files each program may leave in its data folder.
OWN_FILES = {
    "zolvecal": {"Zolvecal.ini", "Qx_Formula.dat", "Qx_MFormula.dat", "Qx_Memo.dat", "Qx_FVal.dat",
                 "Qx_Fun.dat", "Qx_PMatch.dat", "Qx_pos.ini"},
    "zolvecm": {"Qxm.ini", "Qxm_pos.ini", "Zolvecal.ini"},
}


def arguments(parser):
    single_instance_arguments(parser)
    parser.add_argument("--when", choices=["preload", "0.05", "0.2", "0.5", "message"],
                        required=True)
    parser.add_argument("--early-signal",
                        help="the preloaded library that sends SIGTERM in the first instants")


def catches_sigterm(pid):
    """Whether the process has a handler of its own for SIGTERM (SigCgt of /proc/<pid>/status)."""
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("SigCgt:"):
                    return bool(int(line.split()[1], 16) & (1 << (signal.SIGTERM - 1)))
    except OSError:
        pass
    return False


def start_up_message(app):
    """The program's message box (a dialog window) once it shows; the main window never is one."""
    def shown():
        for win in app.visible_windows():
            if "_NET_WM_WINDOW_TYPE_DIALOG" in app.desk.conn.atoms(win, "_NET_WM_WINDOW_TYPE"):
                return win
        return None
    return wait_for("%s's start-up message" % app.program, shown, guard=app.alive)


def main():
    args = case_arguments(__doc__, arguments)
    settings = SETTINGS_FILES[args.program]

    def body(desk):
        data = fresh_data_home(desk, args.program)
        folder = os.path.join(data, "ZolveCal")
        settings_path = os.path.join(folder, settings)
        if args.when == "message":
            os.remove(settings_path)
            os.makedirs(settings_path)
        exe = program_exe(args)
        if args.when == "preload":
            if not args.early_signal:
                raise CaseFailure("--early-signal is needed")
            # The library is preloaded into the program alone, not into the tools of the case.
            app = start_in_session(desk, "/usr/bin/env",
                                   ["LD_PRELOAD=" + os.path.abspath(args.early_signal), exe],
                                   data, session_runtime(desk))
            app.program = os.path.basename(exe)
        else:
            app = desk.start_program(exe, [], data_home=data)
        if args.when == "message":
            start_up_message(app)
        elif args.when != "preload":
            time.sleep(max(0.0, app.started + float(args.when) - time.monotonic()))
            # Before the program's first instruction (the dynamic loader still maps and links
            # its libraries, which on a busy machine can take longer than the delay) no program
            # can keep a signal: it is sent once the program catches it, at once in most runs.
            wait_for("%s to catch SIGTERM" % app.program, lambda: catches_sigterm(app.proc.pid),
                     guard=app.alive)
        if args.when != "preload":
            app.proc.send_signal(signal.SIGTERM)
        wait_for("%s to end" % app.program, lambda: app.proc.poll() is not None)

        problems = []
        code = app.proc.returncode
        if code != 0:
            problems.append("%s %s at a SIGTERM %s" % (
                app.program, signal_text(code),
                "while its start-up message waited" if args.when == "message"
                else "in its first instants" if args.when == "preload"
                else "%s s after its start" % args.when))
        left = desk.conn.windows(app.proc.pid)
        if left:
            problems.append("%s left windows %s" % (app.program, [hex(w) for w in left]))
        strangers = sorted(set(os.listdir(folder)) - OWN_FILES[args.program])
        if strangers:
            problems.append("the data folder holds %s besides the program's files" % strangers)
        for name in sorted(set(os.listdir(folder)) & {"Zolvecal.ini", "Qxm.ini", "Qx_pos.ini"}):
            path = os.path.join(folder, name)
            if os.path.isdir(path):
                continue
            with open(path, "rb") as f:
                text = f.read()
            if not text.endswith(b"\n") or not read_ini(path):
                problems.append("%s is torn: %r" % (name, text[-80:]))
        if args.when == "message":
            if not os.path.isdir(settings_path):
                problems.append("the unreadable %s was not left as it was" % settings)
            if args.program == "zolvecal" and not os.path.exists(
                    os.path.join(folder, "Qx_Formula.dat")):
                problems.append("zolvecal made no exit save (no Qx_Formula.dat)")
        elif args.program == "zolvecal":
            saved = read_ini(settings_path)
            if saved.get("ENVIRONMENT", {}).get("Repeat") != "1" or "STATE" not in saved:
                problems.append("zolvecal made no exit save: Zolvecal.ini holds %s" % saved)
        if args.when != "message":
            with open(app.log_path, encoding="utf-8", errors="replace") as f:
                said = f.read().strip()
            if said:
                problems.append("%s said: %r" % (app.program, said))
        if problems:
            raise CaseFailure("; ".join(problems))

    run_case("StartSignal.%s.%s" % (args.when, args.program), args, body)


if __name__ == "__main__":
    main()
