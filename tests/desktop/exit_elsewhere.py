#!/usr/bin/env python3
"""An exit() that a library makes under zolvecal's windows ends it, and never hangs.

zolvecal starts (--starts times) on a fresh data folder with a library preloaded into it
(--exit-elsewhere, exit_elsewhere.cpp) that calls exit() when the case tells it. Each time the
user opens the memo window (Alt+O W) and types into it. Then (--way):

  thread   the library's own thread calls exit(3) while the user goes on typing into the memo:
           the windows' thread draws the memo (its text, its blinking caret) while the exit runs.
           An exit() from another thread while the windows run is the caller's fault: the exit
           handlers would destroy what the libraries keep in static storage under the running
           windows' thread. Once started, the program ends such an exit itself, before the
           handlers of what its windows use: the program must end with status 3 every time (no
           crash, no hang), say nothing, nor the toolkit for it, and save nothing (the exit of
           another thread is not the program's: its data folder stays as it was).
  join     the windows' thread, in a handler of its event loop, joins a thread that calls
           exit(3): the program must end with status 3, say nothing and save nothing.
  handler  the windows' thread calls exit(4), and an exit handler of the library joins a thread
           that calls exit(4) again: the program must end with status 4, having said why it ends
           (a library asked for the end) and saved what its windows hold from memory (the memo's
           text not kept, which it says too), and nothing else.

Whatever the way, standard error holds the program's own lines alone: nothing of the toolkit.

With --server stopped the X server is stopped (SIGSTOP) before the exit, as a frozen or remote
server holds its clients: the program must end all the same (in the join and handler ways the
windows' thread waits in the library's code by then; in the thread way it may be in a round trip
to the server). The case prints the seconds from the exit asked to the program's end, a
measurement, never a limit: only the harness's wait limit tells an end from a hang.
"""

import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import (MAIN_TITLES, CaseFailure, case_arguments, fresh_data_home,  # noqa: E402
                     program_exe, read_ini, run_case, session_runtime, signal_text,
                     start_in_session, wait_for)
from session_end import MEMO_NOT_KEPT, program_lines, type_into_memo  # noqa: E402

STATUS = {"thread": 3, "join": 3, "handler": 4}
LIBRARY_ENDS = "使用しているライブラリが終了を求めたため、終了します。"


def arguments(parser):
    parser.add_argument("--exit-elsewhere", required=True,
                        help="the preloaded library that calls exit() when told")
    parser.add_argument("--way", choices=sorted(STATUS), default="thread")
    parser.add_argument("--server", choices=["running", "stopped"], default="running")
    parser.add_argument("--starts", type=int, default=12, help="how many starts (default 12)")


def folder_contents(folder):
    return {name: open(os.path.join(folder, name), "rb").read() for name in os.listdir(folder)}


def main():
    args = case_arguments(__doc__, arguments)
    args.program = "zolvecal"
    exe = program_exe(args)
    library = os.path.abspath(args.exit_elsewhere)
    status = STATUS[args.way]

    def body(desk):
        problems = []
        statuses, seconds = {}, []
        for start in range(args.starts):
            data = fresh_data_home(desk, "zolvecal")
            folder = os.path.join(data, "ZolveCal")
            before = folder_contents(folder)
            pipe = os.path.join(desk.home, "exit-%d" % start)
            os.mkfifo(pipe, 0o600)
            app = start_in_session(desk, "/usr/bin/env",
                                   ["LD_PRELOAD=" + library, "ZOLVE_EXIT_PIPE=" + pipe,
                                    "ZOLVE_EXIT_WAY=" + args.way, exe],
                                   data, session_runtime(desk))
            app.program = "zolvecal"
            win = app.settled(MAIN_TITLES["zolvecal"]).win
            desk.activate(win)
            wait_for("the main window to get the keyboard", lambda: desk.focus() == win,
                     guard=app.alive)
            type_into_memo(desk, app)
            typing = None
            stopped = False
            try:
                with open(pipe, "wb", buffering=0) as told:
                    if args.way != "thread":
                        told.write(bytes([status]))
                        wait_for("the windows' thread to wait in the library",
                                 lambda: os.path.exists(pipe + ".armed"), guard=app.alive)
                    else:
                        # Typing on, as the exit runs: each key redraws the memo.
                        typing = subprocess.Popen(
                            ["xdotool", "type", "--delay", "2", "0123456789" * 20],
                            env=desk.base_env(), stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
                    if start == 0:
                        desk.screenshot("typing")  # evidence: the memo open and typed into
                    if args.server == "stopped":
                        os.kill(desk.xvfb.pid, signal.SIGSTOP)
                        stopped = True
                    asked = time.monotonic()
                    told.write(bytes([status]))
                wait_for("zolvecal to end", lambda: app.proc.poll() is not None)
                seconds.append(time.monotonic() - asked)
            finally:
                if stopped:
                    os.kill(desk.xvfb.pid, signal.SIGCONT)
                if typing:
                    typing.kill()
                    typing.wait()
            code = app.proc.returncode
            statuses[code] = statuses.get(code, 0) + 1
            if start == 0:
                desk.screenshot("ended")  # evidence: no window of zolvecal left
            what = "start %d (%s, server %s)" % (start + 1, args.way, args.server)
            if code != status:
                problems.append("%s: zolvecal %s at an exit(%d)" % (what, signal_text(code), status))
            own, said = program_lines(app)
            after = folder_contents(folder)
            if len(said.splitlines()) != len(own):
                problems.append("%s: more than zolvecal's own lines said: %r" % (what, said))
            if args.way == "handler":
                if own[:1] != [LIBRARY_ENDS] or own[1:] != [MEMO_NOT_KEPT]:
                    problems.append("%s: zolvecal said %r" % (what, said))
                settings = os.path.join(folder, "Zolvecal.ini")
                repeat = (read_ini(settings).get("ENVIRONMENT", {}).get("Repeat")
                          if os.path.exists(settings) else None)
                if repeat != "1":
                    problems.append("%s: Zolvecal.ini holds Repeat=%s after the save from memory, "
                                    "not 1" % (what, repeat))
            else:
                if own:
                    problems.append("%s: zolvecal said %r" % (what, said))
                if after != before:
                    problems.append("%s: zolvecal saved %s at another thread's exit" % (
                        what, sorted(name for name in after if after[name] != before.get(name))))
        print("ExitElsewhere %s, server %s: %s; seconds from the exit to the end: %s" % (
            args.way, args.server,
            ", ".join("%s %d" % (signal_text(code), count) for code, count in sorted(statuses.items())),
            " ".join("%.2f" % s for s in seconds)), file=sys.stderr)
        if problems:
            raise CaseFailure("; ".join(problems))

    name = "ExitElsewhere" + ("" if args.way == "thread" else "." + args.way) + (
        ".stopped" if args.server == "stopped" else "")
    run_case(name, args, body)


if __name__ == "__main__":
    main()
