#!/usr/bin/env python3
"""A start and quit of a program prints nothing.

With no QT_LOGGING_RULES in its environment, a program (--program) starts twice on one data
folder (fresh before the first start, as a new user's first start is: the companion then opens
its self-test by itself), its main window settles, and the case closes it as a user would. Both
times the program must end normally having written nothing on its standard error or its
standard output: the window placement's trace shows only when QT_LOGGING_RULES turns it on.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import (MAIN_TITLES, App, CaseFailure, case_arguments, program_exe,  # noqa: E402
                     run_case, session_runtime, single_instance_arguments)

STARTS = 2


def main():
    args = case_arguments(__doc__, single_instance_arguments)
    exe = program_exe(args)
    title = MAIN_TITLES[args.program]

    def body(desk):
        env = desk.base_env()
        env.pop("QT_LOGGING_RULES", None)
        data_home = os.path.join(desk.home, "data")
        os.makedirs(data_home)
        problems = []
        for n in range(1, STARTS + 1):
            env.update(QT_QPA_PLATFORM="xcb", XDG_DATA_HOME=data_home,
                       XDG_RUNTIME_DIR=session_runtime(desk), QT_ACCESSIBILITY="0")
            app = App(desk, exe, [], data_home, env)
            desk.apps.append(app)
            win = app.settled(title)
            app.close_and_wait(win.win)
            with open(app.log_path, "rb") as f:
                printed = f.read()
            if printed:
                lines = printed.decode("utf-8", "replace").splitlines()
                problems.append("start %d printed %d lines, the first: %r" % (
                    n, len(lines), lines[0] if lines else printed[:200]))
        if problems:
            raise CaseFailure("; ".join(problems))

    run_case("QuietStart.%s" % args.program, args, body)


if __name__ == "__main__":
    main()
