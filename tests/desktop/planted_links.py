#!/usr/bin/env python3
"""Links another user put in a data folder others may write into are never followed.

Both programs run on one fresh data folder that is open to every user (0777), as a folder shared
with a group may be. Before the start, another user (nobody) has put links in place of
zolvecal's Zolvecal.ini and Qx_Memo.dat, each to a file of the user's own in the home folder that
holds text of the user's. 4242 is typed on each program's keypad; while zolvecm runs, the other
user puts a link in place of Qxm.ini as well. zolvecal is closed by the window manager, then
zolvecm gets SIGTERM. The files the links lead to must be unchanged, byte for byte; the names in
the data folder must be regular files holding the programs' saves (4242), and no text of the
user's files may be found in the data folder.

Then zolvecal runs on a fresh data folder where the other user put a link in place of
Zolvecal.ini, to a file of the user's own (0600), while the folder was open to every user (0777),
and left it there after the user closed the folder (0700). 42 is typed and the window closed by
the window manager: the user's file must be unchanged, byte for byte; Zolvecal.ini must be a
regular file of the user's holding RegInp=42; and the program must say once on standard error
that it did not follow the other user's link.

Another user's link can only be made by the super-user: elsewhere the case is skipped (77).
"""

import os
import pwd
import signal
import stat
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import (CaseFailure, case_arguments, fresh_data_home,  # noqa: E402
                     read_ini, run_case, session_runtime, signal_text, start_both_typed,
                     start_in_session, wait_for)

SKIPPED = 77
# The text of the user's own files: none of it may come into the data folder.
SECRET = "the user's own text"
# What the program says of another user's link it does not follow (after its path).
NOT_FOLLOWED = " は他のユーザー（ユーザーID %d）のリンクのため、たどりません。保存するときは新しいファイルに置き換えます。"


def plant(target, path, owner):
    """Puts another user's link at `path` that leads to `target`."""
    if os.path.lexists(path):
        os.remove(path)
    os.symlink(target, path)
    os.lchown(path, owner.pw_uid, owner.pw_gid)


def closed_folder_problems(desk, args, owner):
    """The scene of the link put in the data folder while it was open, left after it was closed."""
    data = fresh_data_home(desk, "zolvecal")
    folder = os.path.join(data, "ZolveCal")
    precious = os.path.join(desk.home, "precious")
    with open(precious, "w", encoding="utf-8") as f:
        f.write("[STATE]\nRegInp=777\nMemo0=%s\n" % SECRET)
    os.chmod(precious, 0o600)
    before = open(precious, "rb").read()
    ini = os.path.join(folder, "Zolvecal.ini")
    os.chmod(folder, 0o777)
    plant(precious, ini, owner)
    os.chmod(folder, 0o700)  # the user closes his folder; the link stays

    app = start_in_session(desk, args.zolvecal, [], data, session_runtime(desk))
    win = app.type_on_main(("4", "2"), "closed-folder")
    desk.close(win)
    wait_for("zolvecal to end", lambda: app.proc.poll() is not None)
    problems = []
    if app.proc.returncode != 0:
        problems.append("zolvecal on the closed folder %s" % signal_text(app.proc.returncode))
    if open(precious, "rb").read() != before:
        problems.append("%s, where the link left in the closed folder led, was changed" % precious)
    info = os.lstat(ini)
    if not stat.S_ISREG(info.st_mode) or info.st_uid != os.geteuid():
        problems.append("%s in the closed folder is %o of user %d" % (ini, info.st_mode, info.st_uid))
    entry = read_ini(ini).get("STATE", {}).get("RegInp") if stat.S_ISREG(info.st_mode) else None
    if entry != "42":
        problems.append("Zolvecal.ini in the closed folder holds RegInp=%s, not the 42 typed" % entry)
    with open(app.log_path, encoding="utf-8", errors="replace") as f:
        said = f.read()
    line = "zolvecal: %s%s" % (ini, NOT_FOLLOWED % owner.pw_uid)
    print("closed folder: RegInp=%s saved; said %d time(s): %s" % (entry, said.count(line), line))
    if said.count(line) != 1:
        problems.append("zolvecal said %d times that it did not follow %s" % (said.count(line), ini))
    return problems


def main():
    args = case_arguments(__doc__)
    if os.geteuid() != 0:
        print("SKIP PlantedLinks: only the super-user can make another user's link")
        sys.exit(SKIPPED)
    nobody = pwd.getpwnam("nobody")

    def body(desk):
        data = fresh_data_home(desk, "zolvecm")
        folder = os.path.join(data, "ZolveCal")
        os.chmod(folder, 0o777)
        # The user's own files, where the links lead.
        targets = {}
        for name, text in (("Zolvecal.ini", "[STATE]\nRegInp=777\nMemo0=%s\n" % SECRET),
                           ("Qx_Memo.dat", "%s\n" % SECRET),
                           ("Qxm.ini", "[ENVIRONMENT]\nVer=58\n[STATE]\nRegInp=777\nMemo0=%s\n" % SECRET)):
            targets[name] = os.path.join(desk.home, "own-" + name)
            with open(targets[name], "w", encoding="utf-8") as f:
                f.write(text)
        before = {name: open(path, "rb").read() for name, path in targets.items()}
        for name in ("Zolvecal.ini", "Qx_Memo.dat"):
            plant(targets[name], os.path.join(folder, name), nobody)

        runtime = session_runtime(desk)
        apps = start_both_typed(desk, {"zolvecal": args.zolvecal, "zolvecm": args.zolvecm}, data, runtime)
        plant(targets["Qxm.ini"], os.path.join(folder, "Qxm.ini"), nobody)
        desk.screenshot("typed")

        problems = []
        for name, end in (("zolvecal", "close"), ("zolvecm", "term")):
            app, win = apps[name]
            app.alive()
            if end == "close":
                desk.close(win)
            else:
                app.proc.send_signal(signal.SIGTERM)
            wait_for("%s to end" % name, lambda: app.proc.poll() is not None)
            if app.proc.returncode != 0:
                problems.append("%s %s" % (name, signal_text(app.proc.returncode)))

        for name, path in targets.items():
            if open(path, "rb").read() != before[name]:
                problems.append("%s, where the link of %s led, was changed" % (path, name))
        for name in targets:
            path = os.path.join(folder, name)
            if os.path.islink(path) or not os.path.isfile(path):
                problems.append("%s is no regular file of its own" % name)
        for entry in sorted(os.listdir(folder)):
            path = os.path.join(folder, entry)
            if os.path.isfile(path) and SECRET.encode() in open(path, "rb").read():
                problems.append("%s holds text of the user's own file" % entry)
        for name, settings in (("zolvecal", "Zolvecal.ini"), ("zolvecm", "Qxm.ini")):
            entry = apps[name][0].ini(settings).get("STATE", {}).get("RegInp")
            if entry != "4242":
                problems.append("%s holds RegInp=%s, not the 4242 typed" % (settings, entry))
        print("data folder: %s" % " ".join(sorted(os.listdir(folder))))
        problems += closed_folder_problems(desk, args, nobody)
        if problems:
            raise CaseFailure("; ".join(problems))

    run_case("PlantedLinks", args, body)


if __name__ == "__main__":
    main()
