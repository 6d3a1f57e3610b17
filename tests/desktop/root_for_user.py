#!/usr/bin/env python3
"""A run as root given a user's home is that user's run: it has his rights and no more.

Both programs run from a program folder of the case's own (a copy of each) as root, given the
home of a user (uid 4242, whom the user database knows not, group 4243) as `sudo -E` gives it:
HOME, XDG_DATA_HOME, XDG_RUNTIME_DIR and XDG_CACHE_HOME in his home, which is his (0700). Digits
are typed on each keypad and SIGTERM sent; each must end with status 0.

1. His data folder (his, 0700) holds his own links in place of Zolvecal.ini and Qxm.ini, each
   to a settings file of root's elsewhere (0644), and of Qx_Memo.dat, to a file of root's that
   only root may read (0600): zolvecal says at its start, in a message box answered here, that
   it cannot read the memo file. 42 typed on each: every file of root's is as it was, byte for
   byte, with its owner and bits, each program says that it could not write its settings file,
   and every entry in his home (the links, the cache, runtime and temporary folders, whatever
   the programs made) is his.
2. His data folder belongs to a third user and is open to every user (0777); it holds his own
   Zolvecal.ini (RegInp=555). 42 typed: 55542 is saved, in his file (his, not open to others'
   writes); every entry in his home but the data folder is his.
3. The same home as 1, each program started without the right to change its user (and then
   without the right to change its groups), as in a container that dropped them: it ends with
   status 1, saying in one line that it cannot take the user's ids and that it is to be run as
   him, and his home is as it was.
4. His data home (~/.local/share) is his own link to a folder of the third user's (0755, which
   he may not write into). zolvecal runs as him (his uid, in /proc, while it runs), not as the
   third user the link leads to; 42 typed, SIGTERM: it says it could not write its files there
   (Zolvecal.ini among them) and nothing else, nothing is written into the third user's folder,
   and every entry in his home is his.
5. His home lies in a folder of homes (root's) that is reached through a link of root's, as
   where /home is a link: root is given HOME (and the session's folders) through that link, and
   his Zolvecal.ini (RegInp=555) is in his data folder. 42 typed, SIGTERM: zolvecal runs with
   his uid (in /proc, while it runs), 55542 is saved, and every entry in his home is his.
6. The same home, with XDG_DATA_HOME a link of root's (in a folder of root's) to his
   ~/.local/share, itself through the link to the folder of homes: the same.

A user's home and a run of root's for him can only be made by the super-user: elsewhere the case
is skipped (77).
"""

import os
import stat
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import (MAIN_TITLES, CaseFailure, as_root_with_setpriv, case_arguments,  # noqa: E402
                     programs_every_user_reaches, put_file, read_ini, run_case, signal_text,
                     start_in_session, wait_for)

USER, GROUP = 4242, 4243  # the user, whom the user database knows not
THIRD = 4321              # a third user, whose folder his data folder is in scene 2, his link leads to in 4
SETTINGS = {"zolvecal": "Zolvecal.ini", "zolvecm": "Qxm.ini"}
# What a program says where it cannot take the user's ids (after "<program>: ").
CANNOT = ("データフォルダー %s はユーザーID %d のユーザーのものですが、そのユーザーの権限に切り替えられないため、"
          "起動できません。そのユーザーとして起動してください。")


def make_home(desk, name, data_owner=(USER, GROUP), data_mode=0o700):
    """His home (0700) with the folders a session gives him, and his data folder of the owner
    and bits given; gives the home and the data folder."""
    home = os.path.join(desk.home, name)
    share = os.path.join(home, ".local", "share")
    data = os.path.join(share, "ZolveCal")
    for folder in (home, os.path.join(home, ".local"), share, data, os.path.join(home, "runtime"),
                   os.path.join(home, "tmp")):
        os.makedirs(folder, exist_ok=True)
        os.chown(folder, USER, GROUP)
        os.chmod(folder, 0o700)
    os.chown(data, *data_owner)
    os.chmod(data, data_mode)
    return home, data


def link(target, path):
    """His own link at `path`, leading to `target`."""
    os.symlink(target, path)
    os.lchown(path, USER, GROUP)


def start_for_user(desk, exe, home, launcher=(), data_home=None):
    """Starts the program as root with the user's home and session folders (through `launcher`,
    a command that runs it, where given; with `data_home` as XDG_DATA_HOME, where given)."""
    app = start_in_session(desk, launcher[0] if launcher else exe, list(launcher[1:]) + ([exe] if launcher else []),
                           data_home or os.path.join(home, ".local", "share"), os.path.join(home, "runtime"),
                           {"HOME": home, "XDG_CONFIG_HOME": os.path.join(home, ".config"),
                            "XDG_CACHE_HOME": os.path.join(home, ".cache"), "TMPDIR": os.path.join(home, "tmp")})
    app.program = os.path.basename(exe)
    return app


def answer_start_box(desk, app, what):
    """Waits for the message box the program shows at its start, keeps the screen, and answers
    it with Return."""
    box = app.settled(MAIN_TITLES[app.program]).win
    desk.activate(box)
    wait_for("the box to get the keyboard", lambda: desk.focus() == box, guard=app.alive)
    desk.screenshot(what)
    desk.keys("Return")
    wait_for("the box to go", lambda: box not in app.windows(MAIN_TITLES[app.program]), guard=app.alive)


def entries(home):
    """Every entry under the home (the home too), with its owner, group and bits, unfollowed."""
    info = os.lstat(home)
    found = {home: (info.st_uid, info.st_gid, stat.S_IMODE(info.st_mode))}
    for folder, folders, files in os.walk(home):
        for name in folders + files:
            path = os.path.join(folder, name)
            info = os.lstat(path)
            found[path] = (info.st_uid, info.st_gid, stat.S_IMODE(info.st_mode))
    return found


def not_his(home, what, problems, but=()):
    """Notes every entry under the home that is not his (but those named)."""
    for path, (uid, gid, mode) in sorted(entries(home).items()):
        if path not in but and (uid, gid) != (USER, GROUP):
            problems.append("%s: %s is %d:%d (%o)" % (what, path, uid, gid, mode))


def file_state(path):
    """A file's bytes, owner, group and bits."""
    info = os.lstat(path)
    with open(path, "rb") as f:
        return f.read(), info.st_uid, info.st_gid, stat.S_IMODE(info.st_mode)


def process_ids(pid):
    """The real, effective, saved and file-system user ids of a running process, from /proc."""
    with open("/proc/%d/status" % pid, encoding="utf-8") as f:
        for line in f:
            if line.startswith("Uid:"):
                return [int(word) for word in line.split()[1:]]
    return None


def output(app):
    with open(app.log_path, encoding="utf-8", errors="replace") as f:
        return f.read()


def main():
    args = case_arguments(__doc__)
    as_root_with_setpriv("RootForUser")

    def body(desk):
        problems = []
        exes = programs_every_user_reaches(desk, args, ("zolvecal", "zolvecm"))
        system = os.path.join(desk.home, "system")
        os.mkdir(system, 0o755)
        roots = {
            "Zolvecal.ini": ("[STATE]\nRegInp=777\n", 0o644),
            "Qxm.ini": ("[ENVIRONMENT]\nVer=58\n[STATE]\nRegInp=777\n", 0o644),
            "Qx_Memo.dat": ("root's own text\n", 0o600),
        }
        for name, (text, mode) in roots.items():
            put_file(os.path.join(system, name), text, (0, 0), mode)
        before = {name: file_state(os.path.join(system, name)) for name in roots}

        # 1. His links to root's files.
        home, data = make_home(desk, "links")
        for name in roots:
            link(os.path.join(system, name), os.path.join(data, name))
        for name in ("zolvecal", "zolvecm"):
            app = start_for_user(desk, exes[name], home)
            if name == "zolvecal":
                # It cannot read root's memo file: it says so, and keeps it out of its saves.
                answer_start_box(desk, app, "links-zolvecal-memo-unread")
            app.type_on_main(("4", "2"), "links-" + name)
            app.end_by_signal("links-" + name, problems)
            said = output(app)
            print("links, %s said: %r" % (name, said))
            # Its save through his link, into root's folder, is refused, and it says so.
            wanted = "%s: %s に書き込めなかったため、終了時の内容を保存できませんでした。\n" % (
                name, os.path.join(data, SETTINGS[name]))
            if said != wanted:
                problems.append("links: %s said %r, not %r" % (name, said, wanted))
        for name in roots:
            if file_state(os.path.join(system, name)) != before[name]:
                problems.append("root's %s, where his link led, changed" % name)
        not_his(home, "his links", problems)

        # 2. His file in a third user's folder open to all.
        home, data = make_home(desk, "third", (THIRD, THIRD), 0o777)
        ini = os.path.join(data, "Zolvecal.ini")
        put_file(ini, "[STATE]\nRegInp=555\n", (USER, GROUP), 0o600)
        app = start_for_user(desk, exes["zolvecal"], home)
        app.type_on_main(("4", "2"), "third")
        app.end_by_signal("third", problems)
        entry = read_ini(ini).get("STATE", {}).get("RegInp")
        print("a third user's folder: RegInp=%s saved" % entry)
        if entry != "55542":
            problems.append("a third user's folder: RegInp=%s saved, not 55542" % entry)
        info = os.lstat(ini)
        if (not stat.S_ISREG(info.st_mode) or (info.st_uid, info.st_gid) != (USER, GROUP)
                or info.st_mode & (stat.S_IWGRP | stat.S_IWOTH)):
            problems.append("a third user's folder: Zolvecal.ini is %o of %d:%d" % (info.st_mode, info.st_uid,
                                                                                   info.st_gid))
        not_his(home, "a third user's folder", problems, but=(data,))

        # 3. No right to change the user, or the groups.
        home, data = make_home(desk, "links-again")
        for name in roots:
            link(os.path.join(system, name), os.path.join(data, name))
        was = entries(home)
        for dropped in ("setuid", "setgid"):
            launcher = ("setpriv", "--bounding-set=-" + dropped, "--inh-caps=-" + dropped, "--")
            for name in ("zolvecal", "zolvecm"):
                what = "without %s, %s" % (dropped, name)
                app = start_for_user(desk, exes[name], home, launcher)
                wait_for("%s to end" % what, lambda: app.proc.poll() is not None)
                said = output(app)
                print("%s: status %s, said %r" % (what, app.proc.returncode, said))
                wanted = "%s: %s\n" % (name, CANNOT % (os.path.join(home, ".local", "share"), USER))
                if app.proc.returncode != 1 or said != wanted:
                    problems.append("%s: %s, said %r, not status 1 and %r" % (
                        what, signal_text(app.proc.returncode), said, wanted))
        if entries(home) != was:
            problems.append("without the right to change the ids: his home changed")

        # 4. His link, as his data home, to the third user's folder.
        home = os.path.join(desk.home, "linked-home")
        for folder in (home, os.path.join(home, ".local"), os.path.join(home, "runtime"),
                       os.path.join(home, "tmp")):
            os.mkdir(folder, 0o700)
            os.chown(folder, USER, GROUP)
        thirds = os.path.join(desk.home, "thirds-folder")
        os.mkdir(thirds, 0o755)
        os.chown(thirds, THIRD, THIRD)
        link(thirds, os.path.join(home, ".local", "share"))
        app = start_for_user(desk, exes["zolvecal"], home)
        app.type_on_main(("4", "2"), "linked-third")
        uid = process_ids(app.proc.pid)
        print("his link to a third user's folder: the run's uids %s" % (uid,))
        if uid != [USER] * 4:
            problems.append("his link to a third user's folder: the run's uids are %s, not his %d" % (uid, USER))
        app.end_by_signal("linked-third", problems)
        said = output(app)
        print("his link to a third user's folder, zolvecal said: %r" % said)
        # Each file it could not write there, told; nothing else.
        head = "zolvecal: %s/ZolveCal/" % os.path.join(home, ".local", "share")
        tail = " に書き込めなかったため、終了時の内容を保存できませんでした。"
        lines = said.splitlines()
        unsaved = [line[len(head):-len(tail)] for line in lines if line.startswith(head) and line.endswith(tail)]
        if len(unsaved) != len(lines) or "Zolvecal.ini" not in unsaved:
            problems.append("his link to a third user's folder: zolvecal said %r, not only that it could not "
                            "write its files there, Zolvecal.ini among them" % said)
        if os.listdir(thirds):
            problems.append("his link to a third user's folder: %s written there" % os.listdir(thirds))
        not_his(home, "his link to a third user's folder", problems)

        # 5, 6. His home through root's link to the folder of homes; his data home also root's link.
        homes = os.path.join(desk.home, "homes")
        os.mkdir(homes, 0o755)
        real_home, data = make_home(desk, os.path.join("homes", "his"))
        homes_link = os.path.join(desk.home, "homes-link")
        os.symlink(homes, homes_link)
        home = os.path.join(homes_link, "his")
        roots_links = os.path.join(desk.home, "roots-links")
        os.mkdir(roots_links, 0o755)
        share_link = os.path.join(roots_links, "his-share")
        os.symlink(os.path.join(home, ".local", "share"), share_link)
        ini = os.path.join(data, "Zolvecal.ini")
        for what, data_home in (("homes-link", None), ("homes-link-data-link", share_link)):
            put_file(ini, "[STATE]\nRegInp=555\n", (USER, GROUP), 0o600)
            app = start_for_user(desk, exes["zolvecal"], home, data_home=data_home)
            app.type_on_main(("4", "2"), what)
            uid = process_ids(app.proc.pid)
            print("%s: the run's uids %s" % (what, uid))
            if uid != [USER] * 4:
                problems.append("%s: the run's uids are %s, not his %d" % (what, uid, USER))
            app.end_by_signal(what, problems)
            entry = read_ini(ini).get("STATE", {}).get("RegInp")
            print("%s: RegInp=%s saved, zolvecal said %r" % (what, entry, output(app)))
            if entry != "55542":
                problems.append("%s: RegInp=%s saved, not 55542" % (what, entry))
            not_his(real_home, what, problems)
        if problems:
            raise CaseFailure("; ".join(problems))

    run_case("RootForUser", args, body)


if __name__ == "__main__":
    main()
