#!/usr/bin/env python3
"""A program started without a display says so in one line and ends with status 1.

The program (--program) starts on a fresh data folder, its DISPLAY naming a display that no X
server serves (a number the case holds, so that no server can take it meanwhile, with sockets that
refuse every connection, as at a number no server has), a screen that the case's running X server
lacks (":N.9" where it has one), a name that is no display's, or unset; with the toolkit's
platform left to its own choice, or named (xcb); and as in a Wayland session whose compositor has
gone (WAYLAND_DISPLAY set, with and without XDG_SESSION_TYPE=wayland; the toolkit here has no
Wayland platform), DISPLAY naming no X server or unset. It must end with status 1, not by a signal
(no abort, no core), having written exactly one line: its own, in its words, naming the display.
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import (WAIT_LIMIT, CaseFailure, HeldDisplay, case_arguments,  # noqa: E402
                     program_exe, run_case, session_runtime, signal_text,
                     single_instance_arguments)

NAMED = "ディスプレイ %s を開けないため、起動できません。"
UNSET = "ディスプレイが指定されていないため、起動できません。"


def main():
    args = case_arguments(__doc__, single_instance_arguments)
    exe = program_exe(args)

    def body(desk):
        held = HeldDisplay(serve=False)
        try:
            start_without_display(desk, held.name)
        finally:
            held.close()

    def start_without_display(desk, nobody):
        lacking = desk.display + ".9"  # the server has one screen, ".0"
        starts = [
            ("DISPLAY=%s" % nobody, {"DISPLAY": nobody}, NAMED % nobody),
            ("DISPLAY=%s, platform xcb" % nobody, {"DISPLAY": nobody, "QT_QPA_PLATFORM": "xcb"},
             NAMED % nobody),
            ("DISPLAY=%s, a screen the server lacks" % lacking, {"DISPLAY": lacking},
             NAMED % lacking),
            ("DISPLAY=%s, platform xcb" % lacking, {"DISPLAY": lacking, "QT_QPA_PLATFORM": "xcb"},
             NAMED % lacking),
            ("DISPLAY=no-display", {"DISPLAY": "no-display"}, NAMED % "no-display"),
            ("DISPLAY unset", {"DISPLAY": None}, UNSET),
            ("WAYLAND_DISPLAY set, DISPLAY=%s" % nobody,
             {"DISPLAY": nobody, "WAYLAND_DISPLAY": "wayland-0"}, NAMED % nobody),
            ("WAYLAND_DISPLAY set, DISPLAY unset", {"DISPLAY": None, "WAYLAND_DISPLAY": "wayland-0"},
             UNSET),
            ("a Wayland session, DISPLAY=%s" % nobody,
             {"DISPLAY": nobody, "WAYLAND_DISPLAY": "wayland-0", "XDG_SESSION_TYPE": "wayland"},
             NAMED % nobody),
            ("a Wayland session, DISPLAY unset",
             {"DISPLAY": None, "WAYLAND_DISPLAY": "wayland-0", "XDG_SESSION_TYPE": "wayland"}, UNSET),
        ]
        problems = []
        for what, change, expected in starts:
            env = desk.base_env()
            env.update(XDG_DATA_HOME=os.path.join(desk.home, "data"),
                       XDG_RUNTIME_DIR=session_runtime(desk))
            for key, value in change.items():
                if value is None:
                    env.pop(key, None)
                else:
                    env[key] = value
            try:
                ended = subprocess.run([exe], env=env, cwd=desk.home, capture_output=True,
                                       timeout=WAIT_LIMIT)
            except subprocess.TimeoutExpired:
                problems.append("%s: %s did not end" % (what, args.program))
                continue
            said = (ended.stdout + ended.stderr).decode("utf-8", "replace").splitlines()
            if ended.returncode != 1:
                problems.append("%s: %s %s, not with status 1" % (what, args.program,
                                                                  signal_text(ended.returncode)))
            if said != ["%s: %s" % (args.program, expected)]:
                problems.append("%s: %s said %r" % (what, args.program, said))
        if problems:
            raise CaseFailure("; ".join(problems))

    run_case("NoDisplay.%s" % args.program, args, body)


if __name__ == "__main__":
    main()
