#!/usr/bin/env python3
"""A signal that comes while a program starts ends it at once; one that comes after, in order.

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
                  window comes up;
  bus-held        while its windows' thread waits for good, after the program has claimed its
                  single instance, for a session bus that never answers (--bus-held, the
                  preloaded library session_bus_held.cpp: the toolkit connects to it as the first
                  window is made).

The program must end with status 0, not by the signal, and leave no window behind. Until it has
started (its main window up) it holds nothing of its user's: it ends at once, and its data folder
holds what it held before, byte for byte. A signal after that ends it with its exit save: every
settings file is a whole profile file, and zolvecal's save counter Repeat is 1, section STATE
written. preload, message and bus-held come during the start; the moments may come on either side
of its end, and the case says which it met. Nothing is said on standard error. After the signal
in the start, a later start in the same session (zolvecal's with MultiRun=0, a single instance
as the companion is) comes up with its window, saying nothing: the ended start left nothing that
holds it up (the claim of the single instance, its socket).
"""

import os
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import (MAIN_TITLES, SETTINGS_FILES, CaseFailure, case_arguments,  # noqa: E402
                     program_exe, read_ini, run_case, session_runtime, signal_text,
                     single_instance_arguments, start_in_session, wait_for)

# The files each program may leave in its data folder.
OWN_FILES = {
    "zolvecal": {"Zolvecal.ini", "Qx_Formula.dat", "Qx_MFormula.dat", "Qx_Memo.dat", "Qx_FVal.dat",
                 "Qx_Fun.dat", "Qx_PMatch.dat", "Qx_pos.ini"},
    "zolvecm": {"Qxm.ini", "Qxm_pos.ini", "Zolvecal.ini"},
}


# When the signal comes during the start, whatever the machine's load.
DURING_THE_START = ["preload", "message", "bus-held"]


def arguments(parser):
    single_instance_arguments(parser)
    parser.add_argument("--when", choices=["preload", "0.05", "0.2", "0.5", "message", "bus-held"],
                        required=True)
    parser.add_argument("--early-signal",
                        help="the preloaded library that sends SIGTERM in the first instants")
    parser.add_argument("--bus-held", help="the preloaded library whose session bus never answers")


def folder_files(folder):
    """What a folder holds: {name: its bytes, or None for a folder}."""
    held = {}
    for name in os.listdir(folder):
        path = os.path.join(folder, name)
        if os.path.isdir(path):
            held[name] = None
        else:
            with open(path, "rb") as f:
                held[name] = f.read()
    return held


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
        # zolvecal as a single instance, as the companion always is: a later start meets the claim.
        data = desk.data_home({"MultiRun": 0} if args.program == "zolvecal" else {})
        if args.program == "zolvecm":
            with open(os.path.join(data, "ZolveCal", "Qxm.ini"), "w", encoding="utf-8") as f:
                f.write("[ENVIRONMENT]\nVer=58\n")
        folder = os.path.join(data, "ZolveCal")
        settings_path = os.path.join(folder, settings)
        if args.when == "message":
            os.remove(settings_path)
            os.makedirs(settings_path)
        before = folder_files(folder)
        exe = program_exe(args)
        runtime = session_runtime(desk)
        bus_held = os.path.join(desk.home, "bus-held")
        if args.when in ("preload", "bus-held"):
            library = args.early_signal if args.when == "preload" else args.bus_held
            if not library:
                raise CaseFailure("--%s is needed" % ("early-signal" if args.when == "preload" else "bus-held"))
            # The library is preloaded into the program alone, not into the tools of the case.
            settings_of_library = ["ZOLVE_BUS_HELD_MARK=" + bus_held] if args.when == "bus-held" else []
            app = start_in_session(desk, "/usr/bin/env",
                                   ["LD_PRELOAD=" + os.path.abspath(library)] + settings_of_library + [exe],
                                   data, runtime)
            app.program = os.path.basename(exe)
        else:
            app = start_in_session(desk, exe, [], data, runtime)
        if args.when == "message":
            start_up_message(app)
        elif args.when == "bus-held":
            wait_for("%s to wait for the session bus" % app.program,
                     lambda: os.path.exists(bus_held), guard=app.alive)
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
                else "while it waited for the session bus" if args.when == "bus-held"
                else "%s s after its start" % args.when))
        left = desk.conn.windows(app.proc.pid)
        if left:
            problems.append("%s left windows %s" % (app.program, [hex(w) for w in left]))
        after = folder_files(folder)
        at_once = after == before
        if args.when in DURING_THE_START and not at_once:
            problems.append("the data folder changed: %s" % sorted(
                name for name in set(before) | set(after) if before.get(name) != after.get(name)))
        elif not at_once:
            problems += exit_save_problems(args.program, folder, settings_path)
        if args.when not in DURING_THE_START:
            print("%s: the signal %s s after the start came %s" % (
                args.program, args.when, "during the start" if at_once else "after it"),
                file=sys.stderr)
        with open(app.log_path, encoding="utf-8", errors="replace") as f:
            said = f.read().strip()
        if said:
            problems.append("%s said: %r" % (app.program, said))
        if at_once and args.when != "message":
            problems += later_start_problems(desk, exe, data, runtime, args.program)
        if problems:
            raise CaseFailure("; ".join(problems))

    run_case("StartSignal.%s.%s" % (args.when, args.program), args, body)


def exit_save_problems(program, folder, settings_path):
    """What is wrong with the exit save the program made into its data folder: [] or messages."""
    problems = []
    strangers = sorted(set(os.listdir(folder)) - OWN_FILES[program])
    if strangers:
        problems.append("the data folder holds %s besides the program's files" % strangers)
    for name in sorted(set(os.listdir(folder)) & {"Zolvecal.ini", "Qxm.ini", "Qx_pos.ini"}):
        path = os.path.join(folder, name)
        with open(path, "rb") as f:
            text = f.read()
        if not text.endswith(b"\n") or not read_ini(path):
            problems.append("%s is torn: %r" % (name, text[-80:]))
    if program == "zolvecal":
        saved = read_ini(settings_path)
        if saved.get("ENVIRONMENT", {}).get("Repeat") != "1" or "STATE" not in saved:
            problems.append("zolvecal made no whole exit save: Zolvecal.ini holds %s" % saved)
    return problems


def later_start_problems(desk, exe, data, runtime, program):
    """Starts the program again in the same session: it must come up with its window, saying
    nothing, and end when the user closes it. Gives [] or messages."""
    later = start_in_session(desk, exe, [], data, runtime)
    win = later.settled(MAIN_TITLES[program]).win
    desk.screenshot("later-start")
    later.close_and_wait(win)
    with open(later.log_path, encoding="utf-8", errors="replace") as f:
        said = f.read().strip()
    return ["the later start said %r" % said] if said else []


if __name__ == "__main__":
    main()
