#!/usr/bin/env python3
"""An exit() from another thread of the program ends it as the C library does, whatever it shows.

zolvecal starts (--starts times) on a fresh data folder with a library preloaded into it
(--exit-elsewhere) whose thread calls exit(3) when the case tells it. Each time the user opens the
memo window (Alt+O W), types into it, and goes on typing into it while that thread calls exit():
the windows' thread draws the memo (its text, its blinking caret) while the exit runs. The
program must end with status 3, not by a signal (no crash, no abort of the C library's heap
checks), having said nothing (neither the program nor the toolkit) and saved nothing (the exit
of another thread is not the program's: its data folder stays as it was).
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import (MAIN_TITLES, CaseFailure, case_arguments, fresh_data_home,  # noqa: E402
                     program_exe, run_case, session_runtime, signal_text, start_in_session,
                     wait_for)
from session_end import type_into_memo  # noqa: E402

STATUS = 3


def arguments(parser):
    parser.add_argument("--exit-elsewhere", required=True,
                        help="the preloaded library whose thread calls exit() when told")
    parser.add_argument("--starts", type=int, default=12, help="how many starts (default 12)")


def main():
    args = case_arguments(__doc__, arguments)
    args.program = "zolvecal"
    exe = program_exe(args)
    library = os.path.abspath(args.exit_elsewhere)

    def body(desk):
        problems = []
        for start in range(args.starts):
            data = fresh_data_home(desk, "zolvecal")
            folder = os.path.join(data, "ZolveCal")
            before = {name: open(os.path.join(folder, name), "rb").read()
                      for name in os.listdir(folder)}
            pipe = os.path.join(desk.home, "exit-%d" % start)
            os.mkfifo(pipe, 0o600)
            app = start_in_session(desk, "/usr/bin/env",
                                   ["LD_PRELOAD=" + library, "ZOLVE_EXIT_PIPE=" + pipe, exe],
                                   data, session_runtime(desk))
            app.program = "zolvecal"
            win = app.settled(MAIN_TITLES["zolvecal"]).win
            desk.activate(win)
            wait_for("the main window to get the keyboard", lambda: desk.focus() == win,
                     guard=app.alive)
            type_into_memo(desk, app)
            # Typing on, as the exit runs: each key redraws the memo.
            typing = subprocess.Popen(["xdotool", "type", "--delay", "2", "0123456789" * 20],
                                      env=desk.base_env(), stdout=subprocess.DEVNULL,
                                      stderr=subprocess.DEVNULL)
            try:
                if start == 0:
                    desk.screenshot("typing")  # evidence: the memo open and typed into
                with open(pipe, "wb") as told:
                    told.write(bytes([STATUS]))
                wait_for("zolvecal to end", lambda: app.proc.poll() is not None)
            finally:
                typing.kill()
                typing.wait()
            code = app.proc.returncode
            if start == 0:
                desk.screenshot("ended")  # evidence: no window of zolvecal left
            if code != STATUS:
                problems.append("start %d: zolvecal %s at an exit(%d) of another thread"
                                % (start + 1, signal_text(code), STATUS))
            with open(app.log_path, encoding="utf-8", errors="replace") as f:
                said = f.read().strip()
            if said:
                problems.append("start %d: zolvecal said %r" % (start + 1, said))
            after = {name: open(os.path.join(folder, name), "rb").read()
                     for name in os.listdir(folder)}
            if after != before:
                problems.append("start %d: zolvecal saved %s at another thread's exit"
                                % (start + 1, sorted(name for name in after
                                                     if after[name] != before.get(name))))
        if problems:
            raise CaseFailure("; ".join(problems))

    run_case("ExitElsewhere", args, body)


if __name__ == "__main__":
    main()
