#!/usr/bin/env python3
"""環境設定's OK on a full disk tells the user, with the default panels, that Zolvecal.ini was not
written.

zolvecal starts with the default face (its upper panel, which holds the message line, closed) on
a data folder of a small disk of its own (a memory file system in a mount namespace of the
program's own, in a user namespace of its own too when the case does not run as root) that is
full to the last byte. The user opens 環境設定 (Ctrl+Q) and presses its
OK, which writes the settings at once. The write fails for want of room: a message box must come
up, naming Zolvecal.ini, where the user sees it whatever panels are open. What it says is read
where the program says the text of a box that nobody answers: the program gets SIGTERM while the
box waits, closes the box, says its text on standard error and ends with status 0.
"""

import os
import shutil
import signal
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import (App, CaseFailure, DEFAULT_PANELS, case_arguments, run_case,  # noqa: E402
                     signal_text, wait_for)

TOLD = "zolvecal: ファイル[Zolvecal.ini]に書き込めませんでした。"
# The centre of the OK button in the dialog's client area (its design place: 30, 22 pixels;
# 81 x 29 pixels).
OK_BUTTON = (30 + 40, 22 + 14)
# The starter: a small disk mounted on the data folder, the settings written into it, the disk
# filled, then the program in place of the shell.
STARTER = r'''
set -e
mount -t tmpfs -o size=256k tmpfs "$1"
mkdir -p "$1/ZolveCal"
printf '[ENVIRONMENT]\n%s\n' "$2" > "$1/ZolveCal/Zolvecal.ini"
cat /dev/zero > "$1/filler" 2>/dev/null || true
shift 2
exec "$@"
'''


def main():
    args = case_arguments(__doc__)

    def body(desk):
        if shutil.which("unshare") is None:
            raise CaseFailure("missing tool: unshare")
        data = desk.data_home({})
        panels = "\n".join("%s=%s" % kv for kv in DEFAULT_PANELS.items())
        env = desk.base_env()
        env.update(QT_QPA_PLATFORM="xcb", XDG_DATA_HOME=data, QT_ACCESSIBILITY="0",
                   XDG_RUNTIME_DIR=os.path.join(desk.home, "runtime"))
        # A user other than root mounts in a user namespace of its own, as root there.
        as_root = [] if os.geteuid() == 0 else ["--user", "--map-root-user"]
        app = App(desk, "unshare", as_root + ["--mount", "--propagation", "private", "sh", "-c",
                                              STARTER, "starter", data, "Ver=73\n" + panels,
                                              args.zolvecal],
                  data, env)
        app.program = "zolvecal"
        desk.apps.append(app)
        main_win = app.settled("ゾルベ電卓").win
        desk.activate(main_win)
        desk.keys("ctrl+q")
        dialog = app.settled(" 環境設定").win
        desk.click(dialog, *OK_BUTTON)
        told = wait_for(
            "a message box over the main window",
            lambda: [w for w in app.visible_windows()
                     if "_NET_WM_WINDOW_TYPE_DIALOG" in desk.conn.atoms(w, "_NET_WM_WINDOW_TYPE")
                     and w != dialog],
            guard=app.alive)
        desk.screenshot("told")
        # What the box says is read where the program puts the text of a box that nobody answers:
        # the program is ended (SIGTERM) while the box waits, and the box's text goes to standard
        # error.
        app.proc.send_signal(signal.SIGTERM)
        wait_for("zolvecal to end", lambda: app.proc.poll() is not None)
        problems = []
        if app.proc.returncode != 0:
            problems.append("zolvecal %s at a SIGTERM" % signal_text(app.proc.returncode))
        with open(app.log_path, encoding="utf-8", errors="replace") as f:
            said = f.read().splitlines()
        if TOLD not in said:
            problems.append("the box %s did not say %r: zolvecal said %r" % (
                [hex(w) for w in told], TOLD, said))
        if problems:
            raise CaseFailure("; ".join(problems))

    run_case("SettingsFullDisk", args, body)


if __name__ == "__main__":
    main()
