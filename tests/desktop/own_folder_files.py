#!/usr/bin/env python3
"""What the user put in his own folder is his, whoever owns it, and a run as root for him is his.

zolvecal runs from a program folder of the case's own (a copy of it), under the umask 022, as a
user who is not root (uid 4242, started through setpriv with none of root's rights, in a home of
his own) or as root. In each scene digits are typed on its keypad and SIGTERM sent; it must end
with status 0.

1. The user's data folder is his own (0700) and holds a Zolvecal.ini of another uid's (4321,
   0644: copied in keeping its owner, or restored from a backup), [STATE] RegInp=555. 42 typed:
   55542 is saved, in a file of the user's that others may not write into, and nothing is said
   of the file.
2. Root is given that user's home (HOME and XDG_DATA_HOME his, as sudo -E gives them); his files
   hold RegInp=555 and a memo. The run takes his ids at its start. 42 typed: 55542 is saved, and
   every file and folder in his data folder is still his (his uid and group). Then his own run,
   9 typed: 555429 is saved.
3. The user's data folder is open to every user (0777), and another user has hard-linked a file
   of root's open to all (0666, RegInp=777) into it as Zolvecal.ini. 42 typed: 42 is saved (not
   77742) in a file of the user's that others may not write into, the program says once that it
   set root's file aside, and root's file keeps every byte and its bits.
4. alice's data folder is 2775, of her own group alice (named as she is, her primary group,
   listing no member), which is bob's primary group too: bob may write there. Bob's Zolvecal.ini
   (RegInp=555, 0664) stands in it. alice's run, 42 typed: 42 is saved (not 55542) in a file of
   hers, and the program says once that it set bob's file aside. alice and bob are users of a
   user database of the case's own, put in place of /etc/passwd and /etc/group in a mount
   namespace of the program's own (unshare); where no such namespace can be made, the case is
   skipped (77) once scenes 1 to 3 have passed, saying why.

Another user's file and a run as another user can only be made by the super-user: elsewhere the
case is skipped (77).
"""

import os
import shutil
import stat
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import (CaseFailure, CaseSkipped, as_root_with_setpriv, case_arguments,  # noqa: E402
                     programs_every_user_reaches, put_file, read_ini, run_case, session_runtime,
                     start_in_session)

USER = 4242   # the user, with a group of the same number
OTHER = 4321  # another uid, whose file the user's folder holds
ALICE = 4251  # the users of the case's own user database: alice, her group of the same number,
BOB = 4252    # and bob, whose primary group is hers
# What the program says of a file it sets aside (after its path and the owner's id).
SET_ASIDE = " は他のユーザー（ユーザーID %d）のファイルのため、読み込みません。保存するときは新しいファイルに置き換えます。"


def make_home(desk, name, data_mode, user=USER):
    """A home of the user's (`user`, with his group of the same number; 0700) with his data folder
    in it (`data_mode`); gives the home and the data folder."""
    home = os.path.join(desk.home, name)
    data = os.path.join(home, ".local", "share", "ZolveCal")
    os.makedirs(data)
    for folder in (home, os.path.join(home, ".local"), os.path.join(home, ".local", "share"), data,
                   os.path.join(home, "runtime")):
        os.makedirs(folder, exist_ok=True)
        os.chown(folder, user, user)
        os.chmod(folder, 0o700)
    os.chmod(data, data_mode)
    return home, data


def start_as_user(desk, wrapper, home):
    """Starts zolvecal as the user, in his home."""
    return start_in_session(desk, wrapper, [], os.path.join(home, ".local", "share"),
                            os.path.join(home, "runtime"),
                            {"HOME": home, "XDG_CONFIG_HOME": os.path.join(home, ".config"),
                             "XDG_CACHE_HOME": os.path.join(home, ".cache")})


def saved_entry(path, what, wanted, problems):
    """Notes when the settings file does not hold RegInp=`wanted`."""
    entry = read_ini(path).get("STATE", {}).get("RegInp")
    print("%s: RegInp=%s saved" % (what, entry))
    if entry != wanted:
        problems.append("%s: RegInp=%s saved, not %s" % (what, entry, wanted))


def users_file_problems(path, what):
    """What is wrong with a file the user saved: not a regular file of his alone, or one others
    may write into."""
    info = os.lstat(path)
    if (not stat.S_ISREG(info.st_mode) or info.st_uid != USER or info.st_nlink != 1
            or info.st_mode & (stat.S_IWGRP | stat.S_IWOTH)):
        return ["%s: %s is %o of user %d with %d links" % (what, path, info.st_mode, info.st_uid,
                                                           info.st_nlink)]
    return []


def said_lines(app):
    """The lines the program said of files it set aside."""
    with open(app.log_path, encoding="utf-8", errors="replace") as f:
        return [line for line in f.read().splitlines() if "他のユーザー" in line]


def shared_primary_group_problems(desk, exe):
    """Scene 4: alice's 2775 folder of her own group, which is bob's primary group too. Raises
    CaseSkipped where no mount namespace with the case's user database can be made."""
    if shutil.which("unshare") is None:
        raise CaseSkipped("no unshare to give the program a user database of the case's own (scene 4)")
    users = os.path.join(desk.home, "users")
    os.mkdir(users, 0o755)
    for name, added in (("passwd", ["zolve-alice:x:%d:%d::/nonexistent:/usr/sbin/nologin" % (ALICE, ALICE),
                                    "zolve-bob:x:%d:%d::/nonexistent:/usr/sbin/nologin" % (BOB, ALICE)]),
                        ("group", ["zolve-alice:x:%d:" % ALICE])):
        with open("/etc/" + name, encoding="utf-8") as f:
            text = f.read()
        with open(os.path.join(users, name), "w", encoding="utf-8") as f:
            f.write(text if text.endswith("\n") else text + "\n")
            f.write("".join(line + "\n" for line in added))
        os.chmod(os.path.join(users, name), 0o644)
    # The namespace itself first: where the system refuses it (no right to mount, as in many
    # containers), the program would never start.
    probe = subprocess.run(["unshare", "--mount", "--propagation", "private", "sh", "-c",
                            "mount --bind %s/passwd /etc/passwd && mount --bind %s/group /etc/group && "
                            "getent passwd zolve-bob" % (users, users)],
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=60, check=False)
    if probe.returncode != 0:
        raise CaseSkipped("no mount namespace with the case's user database can be made (scene 4): %s"
                          % (probe.stdout.strip().splitlines() or ["status %d" % probe.returncode])[-1])
    # The program started as alice, in a mount namespace whose user database is the case's.
    wrapper = os.path.join(users, "zolvecal")
    with open(wrapper, "w") as f:
        f.write("#!/bin/sh\n"
                "exec unshare --mount --propagation private sh -c '"
                "mount --bind %s/passwd /etc/passwd && mount --bind %s/group /etc/group && "
                "exec setpriv --reuid=%d --regid=%d --clear-groups --inh-caps=-all -- %s \"$@\"' sh \"$@\"\n"
                % (users, users, ALICE, ALICE, exe))
    os.chmod(wrapper, 0o755)
    home, data = make_home(desk, "alice", 0o2775, ALICE)
    ini = os.path.join(data, "Zolvecal.ini")
    put_file(ini, "[STATE]\nRegInp=555\n", (BOB, ALICE), 0o664)
    app = start_as_user(desk, wrapper, home)
    problems = []
    app.type_on_main(("4", "2"), "shared-primary-group")
    app.end_by_signal("shared-primary-group", problems)
    saved_entry(ini, "bob's file in alice's folder of his primary group", "42", problems)
    info = os.lstat(ini)
    if not stat.S_ISREG(info.st_mode) or info.st_uid != ALICE or info.st_mode & stat.S_IWOTH:
        problems.append("bob's file in alice's folder: %s is %o of user %d" % (ini, info.st_mode, info.st_uid))
    told = "zolvecal: %s%s" % (ini, SET_ASIDE % BOB)
    said = said_lines(app)
    print("bob's file in alice's folder: said %s" % said)
    if said != [told]:
        problems.append("bob's file in alice's folder: said %s, not once %s" % (said, told))
    return problems


def main():
    args = case_arguments(__doc__)
    as_root_with_setpriv("OwnFolderFiles")

    def body(desk):
        problems = []
        exe = programs_every_user_reaches(desk, args, ("zolvecal",))["zolvecal"]
        # The program started as the user: a start of its own name that drops every right of
        # root's and becomes the program.
        wrappers = os.path.join(desk.home, "as-user")
        os.mkdir(wrappers, 0o755)
        wrapper = os.path.join(wrappers, "zolvecal")
        with open(wrapper, "w") as f:
            f.write("#!/bin/sh\nexec setpriv --reuid=%d --regid=%d --clear-groups --inh-caps=-all -- %s \"$@\"\n"
                    % (USER, USER, exe))
        os.chmod(wrapper, 0o755)

        # 1. Another uid's file in the user's own folder.
        home, data = make_home(desk, "user1", 0o700)
        ini = os.path.join(data, "Zolvecal.ini")
        put_file(ini, "[STATE]\nRegInp=555\n", (OTHER, OTHER), 0o644)
        app = start_as_user(desk, wrapper, home)
        app.type_on_main(("4", "2"), "own-folder")
        app.end_by_signal("own-folder", problems)
        saved_entry(ini, "another uid's file in the user's own folder", "55542", problems)
        problems += users_file_problems(ini, "another uid's file in the user's own folder")
        if said_lines(app):
            problems.append("the user's run said %s" % said_lines(app))

        # 2. Root given the user's home, then the user's own run.
        home, data = make_home(desk, "user2", 0o700)
        ini = os.path.join(data, "Zolvecal.ini")
        put_file(ini, "[STATE]\nRegInp=555\n", (USER, USER), 0o600)
        put_file(os.path.join(data, "Qx_Memo.dat"), "his memo\r\n", (USER, USER), 0o600)
        app = start_in_session(desk, exe, [], os.path.join(home, ".local", "share"), session_runtime(desk),
                               {"HOME": home})
        app.type_on_main(("4", "2"), "root-for-user")
        app.end_by_signal("root-for-user", problems)
        saved_entry(ini, "root given the user's home", "55542", problems)
        for name in [data] + [os.path.join(data, n) for n in sorted(os.listdir(data))]:
            info = os.lstat(name)
            print("root given the user's home: %s %o %d:%d" % (name, stat.S_IMODE(info.st_mode), info.st_uid,
                                                               info.st_gid))
            if (info.st_uid, info.st_gid) != (USER, USER):
                problems.append("root given the user's home left %s of %d:%d" % (name, info.st_uid, info.st_gid))
        with open(os.path.join(data, "Qx_Memo.dat"), encoding="utf-8", newline="") as f:
            memo = f.read()
        if memo != "his memo\r\n":
            problems.append("root given the user's home saved the memo %r, not his" % memo)
        app = start_as_user(desk, wrapper, home)
        app.type_on_main(("9",), "user-after-root")
        app.end_by_signal("user-after-root", problems)
        saved_entry(ini, "the user's run after root's", "555429", problems)
        problems += users_file_problems(ini, "the user's run after root's")

        # 3. Another user's hard link of root's file open to all, in a folder open to all.
        home, data = make_home(desk, "user3", 0o777)
        system = os.path.join(desk.home, "system")
        os.mkdir(system, 0o755)
        roots = os.path.join(system, "settings.ini")
        put_file(roots, "[STATE]\nRegInp=777\n", (0, 0), 0o666)
        ini = os.path.join(data, "Zolvecal.ini")
        os.link(roots, ini)
        app = start_as_user(desk, wrapper, home)
        app.type_on_main(("4", "2"), "linked-roots-file")
        app.end_by_signal("linked-roots-file", problems)
        saved_entry(ini, "root's file linked in", "42", problems)
        problems += users_file_problems(ini, "root's file linked in")
        info = os.lstat(roots)
        with open(roots, encoding="utf-8") as f:
            if f.read() != "[STATE]\nRegInp=777\n" or info.st_uid != 0 or stat.S_IMODE(info.st_mode) != 0o666:
                problems.append("root's file changed")
        told = "zolvecal: %s%s" % (ini, SET_ASIDE % 0)
        said = said_lines(app)
        print("root's file linked in: said %s" % said)
        if said != [told]:
            problems.append("root's file linked in: said %s, not once %s" % (said, told))
        if problems:
            raise CaseFailure("; ".join(problems))
        problems += shared_primary_group_problems(desk, exe)
        if problems:
            raise CaseFailure("; ".join(problems))

    run_case("OwnFolderFiles", args, body)


if __name__ == "__main__":
    main()
