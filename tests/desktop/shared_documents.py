#!/usr/bin/env python3
"""A document saved over in メモ is left as shared as the user's own new files would be there.

zolvecal runs as a user who is not root (uid 4242, through setpriv with none of root's rights) from
a program folder every user reaches, with メモ's document named in Qx_pos.ini. メモ is opened
(Alt+O W), the document loaded (ﾌｧｲﾙ 読み込み, Return in the chooser), x typed before its text, and
メモ closed: its question はい, Return in the save chooser, はい to overwrite. The program is then
closed and must end with status 0; the document holds xabc, is the user's, and has the bits:

1. team: a folder of the team's group 4270 (2775, of another member, uid 4262) holding his
   document (0664, of the group). The user's primary group is the team's, his umask 002: 0664, of
   the team's group.
2. open: a folder open to all (0777) holding another user's document (uid 4321, 0666). The user's
   umask 022: 0644.

Another user's file and a run as another user can only be made by the super-user: elsewhere the
case is skipped (77).
"""

import os
import stat
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import (MAIN_TITLES, CaseFailure, as_root_with_setpriv, case_arguments,  # noqa: E402
                     programs_every_user_reaches, put_file, run_case, start_in_session, wait_for)
from keys_before_close import QUESTION, SAVE_CHOOSER, load_document  # noqa: E402

USER = 4242
MEMBER = 4262  # another member of the team
TEAM = 4270    # the team's group
OTHER = 4321   # a user of no group of the user's

# (scene, folder bits, folder owner, document's owner, its bits, the user's group, his umask,
#  the bits and group the saved document must have)
SCENES = [
    ("team", 0o2775, (MEMBER, TEAM), (MEMBER, TEAM), 0o664, TEAM, 0o002, 0o664, TEAM),
    ("open", 0o777, (0, 0), (OTHER, OTHER), 0o666, USER, 0o022, 0o644, USER),
]


def main():
    args = case_arguments(__doc__)
    as_root_with_setpriv("SharedDocuments")

    def body(desk):
        problems = []
        exe = programs_every_user_reaches(desk, args, ("zolvecal",))["zolvecal"]
        for scene, folder_mode, folder_owner, owner, mode, group, umask, after, after_group in SCENES:
            home = os.path.join(desk.home, "home-" + scene)
            data = os.path.join(home, ".local", "share", "ZolveCal")
            os.makedirs(data)
            os.makedirs(os.path.join(home, "runtime"))
            for path, _, _ in os.walk(home):
                os.chown(path, USER, group)
                os.chmod(path, 0o700)
            folder = os.path.join(desk.home, scene)
            os.mkdir(folder)
            os.chown(folder, *folder_owner)
            os.chmod(folder, folder_mode)
            document = os.path.join(folder, "doc.txt")
            put_file(document, "abc\r\n", owner, mode)
            put_file(os.path.join(data, "Qx_pos.ini"), "[RICHMEMO]\nFileName=%s\n" % document, (USER, group), 0o600)
            wrapper = os.path.join(desk.home, "as-user-" + scene)
            with open(wrapper, "w") as f:
                f.write("#!/bin/sh\numask %03o\nexec setpriv --reuid=%d --regid=%d --clear-groups --inh-caps=-all"
                        " -- %s \"$@\"\n" % (umask, USER, group, exe))
            os.chmod(wrapper, 0o755)
            app = start_in_session(desk, wrapper, [], os.path.join(home, ".local", "share"),
                                   os.path.join(home, "runtime"),
                                   {"HOME": home, "XDG_CONFIG_HOME": os.path.join(home, ".config"),
                                    "XDG_CACHE_HOME": os.path.join(home, ".cache")})
            main_win = app.settled(MAIN_TITLES["zolvecal"]).win
            desk.activate(main_win)
            desk.keys("alt+o", "w")
            memo = app.settled("メモ").win
            desk.activate(memo)
            load_document(desk, app)
            desk.activate(memo)
            desk.keys("ctrl+Home", "x")
            desk.round_trip(memo, guard=app.alive)
            desk.screenshot(scene)
            desk.close(memo)
            question = wait_for("メモ's question", lambda: (app.windows(QUESTION) or [None])[0], guard=app.alive)
            desk.activate(question)
            desk.keys("alt+y")
            chooser = app.window(SAVE_CHOOSER)
            desk.activate(chooser)
            desk.keys("Return")
            overwrite = wait_for("the question whether to overwrite",
                                 lambda: [w for w in app.windows(QUESTION) if w != question], guard=app.alive)[0]
            desk.activate(overwrite)
            desk.keys("alt+y")
            app.window_gone(memo)
            app.close_and_wait(main_win)
            with open(document, encoding="utf-8", errors="replace", newline="") as f:
                text = f.read()
            info = os.lstat(document)
            print("%s: the document holds %r, %o of %d:%d" % (scene, text, stat.S_IMODE(info.st_mode), info.st_uid,
                                                               info.st_gid))
            if text != "xabc\r\n":
                problems.append("%s: the document holds %r, not 'xabc'" % (scene, text))
            if (stat.S_IMODE(info.st_mode), info.st_uid, info.st_gid) != (after, USER, after_group):
                problems.append("%s: the document is %o of %d:%d, not %o of %d:%d" % (
                    scene, stat.S_IMODE(info.st_mode), info.st_uid, info.st_gid, after, USER, after_group))
        if problems:
            raise CaseFailure("; ".join(problems))

    run_case("SharedDocuments", args, body)


if __name__ == "__main__":
    main()
