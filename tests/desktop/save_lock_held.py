#!/usr/bin/env python3
"""Nothing another process holds keeps a program's save or its end waiting for long.

Both programs run from a program folder of the case's own (a copy of each), on one fresh data
folder; the home folder and the data folders are open to every user (0755), as homes often are.
The folders of the profile writes' lock (the data folder and the program folder) each hold the
lock file that a writer killed while it wrote leaves behind (0600). The user types 4242 on each
program's keypad. Then a process of the user's, asleep, holds a lock (flock) on the program folder
and on every file and folder in it, and on every file and folder of the data folder, the runtime
folders and the cache folder that it can lock (the programs' own single-instance locks it cannot):
the lock files among them. zolvecal is closed by the window manager, then zolvecm gets SIGTERM:
each must end with status 0 while the sleeper still holds everything, the 4242 typed saved (a
program that waited for the sleeper would never end). The case prints the seconds each end took
(a write waits 2 s at most for a lock: the first write of the end into each of the two folders
waits that long, and the others do not wait again). The lock files the sleeper holds are still there, still 0600; no other lock
file is left in the two folders.

Run as the super-user, the case also makes sure that another user (nobody), who can enter the
home and data folders, can open no file that the programs hold a lock on while they run (their
single-instance locks), nor the lock files of the profile writes.
"""

import os
import pwd
import signal
import shutil
import stat
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import (CaseFailure, case_arguments, fresh_data_home, run_case,  # noqa: E402
                     session_runtime, signal_text, start_both_typed, wait_for)

LOCK_NAME = ".zolve-lock"

# The sleeper: locks what it is given (each folder, and each file and folder in it, without
# following links), says what it holds, one path a line and then "held", and sleeps.
SLEEPER = r"""
import fcntl, os, sys, time
held, fds = [], []
for root in sys.argv[1:]:
    names = [root]
    for folder, subfolders, files in os.walk(root):
        names += [os.path.join(folder, n) for n in subfolders + files]
    for name in names:
        try:
            fd = os.open(name, os.O_RDONLY | os.O_NONBLOCK | os.O_NOFOLLOW | os.O_CLOEXEC)
        except OSError:
            continue
        try:
            fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
        except OSError:
            os.close(fd)
            continue
        fds.append(fd)
        held.append(name)
sys.stdout.write("".join(n + "\n" for n in held) + "held\n")
sys.stdout.flush()
time.sleep(3600)
"""

# Opens each path given for reading; writes the ones it could open, one a line (a shell of the
# system's, which another user can run wherever this one's interpreter lives).
OPENER = 'for name do if (: <"$name") 2>/dev/null; then echo "$name"; fi; done'


def locked_files(pid):
    """The files and folders the process holds a lock on (flock), as /proc/<pid>/fdinfo tells."""
    found = set()
    fds = "/proc/%d/fd" % pid
    try:
        names = os.listdir(fds)
    except OSError:
        return found
    for fd in names:
        try:
            with open("/proc/%d/fdinfo/%s" % (pid, fd), encoding="ascii", errors="replace") as f:
                if not any(line.startswith("lock:") and "FLOCK" in line for line in f):
                    continue
            found.add(os.readlink(os.path.join(fds, fd)))
        except OSError:
            continue
    return found


def opened_by_another_user(paths):
    """The paths that the user nobody can open; None when the case cannot act as another user."""
    if os.geteuid() != 0:
        return None
    try:
        nobody = pwd.getpwnam("nobody")
    except KeyError:
        return None
    result = subprocess.run(["/bin/sh", "-c", OPENER, "sh"] + list(paths), capture_output=True,
                            text=True, user=nobody.pw_uid, group=nobody.pw_gid, extra_groups=[],
                            timeout=60)
    return result.stdout.split("\n")[:-1]


def lock_problems(path):
    """What is wrong with a lock file: not a regular file of the user's, 0600."""
    info = os.lstat(path)
    if not stat.S_ISREG(info.st_mode) or info.st_uid != os.geteuid() or stat.S_IMODE(info.st_mode) != 0o600:
        return ["%s is %o of user %d" % (path, info.st_mode, info.st_uid)]
    return []


def leave_lock_file(folder):
    """The lock file a writer killed while it held it leaves in the folder."""
    path = os.path.join(folder, LOCK_NAME)
    os.close(os.open(path, os.O_RDONLY | os.O_CREAT | os.O_EXCL, 0o600))
    return path


def main():
    args = case_arguments(__doc__)

    def body(desk):
        # The program folder, as an installed program's: each program copied into it.
        program = os.path.join(desk.home, "program")
        os.mkdir(program, 0o755)
        exes = {}
        for name, exe in (("zolvecal", args.zolvecal), ("zolvecm", args.zolvecm)):
            exes[name] = os.path.join(program, name)
            shutil.copy2(exe, exes[name])
        data = fresh_data_home(desk, "zolvecm")
        folder = os.path.join(data, "ZolveCal")
        for opened in (desk.home, data, folder):
            os.chmod(opened, 0o755)
        left = [leave_lock_file(folder), leave_lock_file(program)]
        runtime = session_runtime(desk)
        apps = start_both_typed(desk, exes, data, runtime)

        problems = []
        others = opened_by_another_user([folder])
        if others is not None and others != [folder]:
            print("note: another user cannot reach the data folder here; nothing to show of it")
            others = None
        if others is not None:
            held = set()
            for app, _ in apps.values():
                held |= locked_files(app.proc.pid)
            opened = opened_by_another_user(sorted(held) + left)
            if opened:
                problems.append("another user can open %s" % ", ".join(opened))
            print("another user opened %d of the %d files locked or to be locked" % (
                len(opened), len(held) + len(left)))

        sleeper = subprocess.Popen(
            [sys.executable, "-c", SLEEPER, program, folder, runtime,
             os.path.join(desk.home, "runtime"), os.path.join(desk.home, "cache"), desk.tmp],
            stdout=subprocess.PIPE, text=True)
        def sleeper_alive():
            if sleeper.poll() is not None:
                raise CaseFailure("the sleeper ended")

        try:
            held = []
            for line in sleeper.stdout:
                if line == "held\n":
                    break
                held.append(line.rstrip("\n"))
            missing = [p for p in [program, folder] + left if p not in held]
            if missing:
                raise CaseFailure("the sleeper could not lock %s" % ", ".join(missing))
            desk.screenshot("held")

            for name, end in (("zolvecal", "close"), ("zolvecm", "term")):
                app, win = apps[name]
                app.alive()
                asked = time.monotonic()
                if end == "close":
                    desk.close(win)
                else:
                    app.proc.send_signal(signal.SIGTERM)
                wait_for("%s to end while the sleeper holds its locks" % name,
                         lambda: app.proc.poll() is not None, guard=sleeper_alive)
                took = time.monotonic() - asked
                print("%s ended %.2f s after its %s" % (name, took, end))
                if app.proc.returncode != 0:
                    problems.append("%s %s" % (name, signal_text(app.proc.returncode)))
                settings = "Zolvecal.ini" if name == "zolvecal" else "Qxm.ini"
                entry = app.ini(settings).get("STATE", {}).get("RegInp")
                if entry != "4242":
                    problems.append("%s holds RegInp=%s, not the 4242 typed" % (settings, entry))
        finally:
            sleeper.kill()
            sleeper.wait()
            sleeper.stdout.close()
        for path in left:
            problems += lock_problems(path)
        for where in (folder, program):
            locks = [n for n in os.listdir(where) if n.startswith(".zolve-")]
            if locks != [LOCK_NAME]:
                problems.append("%s holds %s" % (where, " ".join(locks)))
        if problems:
            raise CaseFailure("; ".join(problems))

    run_case("SaveLockHeld", args, body)


if __name__ == "__main__":
    main()
