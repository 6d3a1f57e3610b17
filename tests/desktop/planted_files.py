#!/usr/bin/env python3
"""Files another user put in a folder others may write into are not the user's.

The programs run with the umask 077. In a fresh data folder open to every user (0777), another
user (nobody) has put a file of theirs, open to all (0666), in place of zolvecal's Zolvecal.ini
before the start ([STATE] RegInp=555), and puts one in place of zolvecm's Qxm.ini while it runs
(the same entry). 42 is typed on each program's keypad; each is sent SIGTERM. Each must end with
status 0, its 42 saved (not 55542) in a file of the user's own that others cannot read or write
(0600), and say once on standard error that the other user's file was set aside.

Then zolvecal runs from a program folder of the case's own (a copy of it), open to every user,
where the other user has put a Zolvecal.ini asking for portable use (UsbProfile=1, Repeat=5,
RegInp=555). 42 is typed and SIGTERM sent: the user's settings and data stay in the user's data
folder (42 saved there), none of them goes into the program folder, whose Zolvecal.ini is left as
it is, the other user's, byte for byte (it reads as no file, which says UsbProfile=0 already); the
program says once that it set the other file aside and leaves it as it is.

Another user's file can only be made by the super-user: elsewhere the case is skipped (77).
"""

import os
import pwd
import shutil
import stat
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import (CaseFailure, case_arguments, fresh_data_home,  # noqa: E402
                     run_case, session_runtime, start_both_typed, start_in_session)

SKIPPED = 77
PLANTED = "[ENVIRONMENT]\nVer=58\n[STATE]\nRegInp=555\n"
PORTABLE = "[ENVIRONMENT]\nUsbProfile=1\nRepeat=5\n[STATE]\nRegInp=555\n"
# What the programs say of a file of another user's they set aside (after its path): one their
# saves replace, and the program folder's, which is left as it is.
SET_ASIDE = " は他のユーザー（ユーザーID %d）のファイルのため、読み込みません。保存するときは新しいファイルに置き換えます。"
LEFT_AS_IT_IS = " は他のユーザー（ユーザーID %d）のファイルのため、読み込みません。このファイルはそのままにします。"


def plant(path, text, owner):
    """Puts another user's file holding `text` at `path`, open to everyone (0666)."""
    if os.path.lexists(path):
        os.remove(path)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    os.chown(path, owner.pw_uid, owner.pw_gid)
    os.chmod(path, 0o666)


def file_problems(path, entry):
    """What is wrong with a settings file saved: not the user's own 0600 regular file, or not
    holding RegInp=`entry` (None: no RegInp at all)."""
    info = os.lstat(path)
    problems = []
    if not stat.S_ISREG(info.st_mode) or info.st_uid != os.geteuid() or stat.S_IMODE(info.st_mode) != 0o600:
        problems.append("%s is %o of user %d" % (path, info.st_mode, info.st_uid))
    with open(path, encoding="utf-8") as f:
        lines = [line.strip() for line in f]
    found = [line for line in lines if line.startswith("RegInp=")]
    wanted = ["RegInp=%s" % entry] if entry is not None else []
    if found != wanted:
        problems.append("%s holds %s, not %s" % (path, found or "no RegInp", wanted or "no RegInp"))
    return problems


def told_problems(app, path, owner, told=SET_ASIDE):
    """Whether the program said once, on standard error, that it set the file aside (`told`)."""
    with open(app.log_path, encoding="utf-8", errors="replace") as f:
        said = f.read()
    line = "%s: %s%s" % (app.program, path, told % owner.pw_uid)
    count = said.count(line)
    print("%s said %d time(s): %s" % (app.program, count, line))
    return [] if count == 1 else ["%s said %d times that it set %s aside" % (app.program, count, path)]


def main():
    args = case_arguments(__doc__)
    if os.geteuid() != 0:
        print("SKIP PlantedFiles: only the super-user can make another user's file")
        sys.exit(SKIPPED)
    nobody = pwd.getpwnam("nobody")

    def body(desk):
        os.umask(0o077)
        problems = []

        # A data folder others may write into.
        data = fresh_data_home(desk, "zolvecm")
        folder = os.path.join(data, "ZolveCal")
        os.chmod(folder, 0o777)
        settings = {"zolvecal": os.path.join(folder, "Zolvecal.ini"), "zolvecm": os.path.join(folder, "Qxm.ini")}
        plant(settings["zolvecal"], PLANTED, nobody)
        apps = start_both_typed(desk, {"zolvecal": args.zolvecal, "zolvecm": args.zolvecm}, data,
                                session_runtime(desk), keys=("4", "2"))
        plant(settings["zolvecm"], PLANTED, nobody)
        desk.screenshot("typed")
        for name in ("zolvecal", "zolvecm"):
            app = apps[name][0]
            app.end_by_signal(name, problems)
            problems += file_problems(settings[name], "42")
            problems += told_problems(app, settings[name], nobody)
        print("data folder: %s" % " ".join(sorted(os.listdir(folder))))

        # A program folder others may write into, holding the other user's Zolvecal.ini.
        program = os.path.join(desk.home, "program")
        os.mkdir(program)
        os.chmod(program, 0o777)
        exe = os.path.join(program, "zolvecal")
        shutil.copy2(args.zolvecal, exe)
        program_ini = os.path.join(program, "Zolvecal.ini")
        plant(program_ini, PORTABLE, nobody)
        data = fresh_data_home(desk, "zolvecal")
        app = start_in_session(desk, exe, [], data, session_runtime(desk))
        app.type_on_main(("4", "2"), "program-folder")
        app.end_by_signal("zolvecal from the program folder", problems)
        problems += file_problems(os.path.join(data, "ZolveCal", "Zolvecal.ini"), "42")
        info = os.lstat(program_ini)
        if info.st_uid != nobody.pw_uid or stat.S_IMODE(info.st_mode) != 0o666:
            problems.append("%s is %o of user %d, not the other user's as planted" % (
                program_ini, info.st_mode, info.st_uid))
        with open(program_ini, encoding="utf-8") as f:
            if f.read() != PORTABLE:
                problems.append("%s does not hold what the other user put there" % program_ini)
        moved = sorted(n for n in os.listdir(program) if n not in ("zolvecal", "Zolvecal.ini"))
        if moved:
            problems.append("the program folder holds %s" % " ".join(moved))
        problems += told_problems(app, program_ini, nobody, LEFT_AS_IT_IS)
        print("program folder: %s" % " ".join(sorted(os.listdir(program))))
        if problems:
            raise CaseFailure("; ".join(problems))

    run_case("PlantedFiles", args, body)


if __name__ == "__main__":
    main()
