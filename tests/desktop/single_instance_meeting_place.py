#!/usr/bin/env python3
"""A later start finds the running instance whatever runtime folder and temporary folder its
environment names.

Two starts of the program (zolvecal with MultiRun=0, or the companion) in one session and one
data folder, each naming a pattern file of its own: the first with XDG_RUNTIME_DIR naming the
session's runtime folder, the second without the variable (as from a terminal or a launcher
whose environment lacks it). The second must hand its command line over and end with status 0,
the first instance's main window must stay the only one, and (zolvecal) the second start's
pattern file must be read by the first instance. The first instance is then closed as a user
closes it, and the same goes the other way round: the first start without the variable, the
second with it.

With --tmpdir different each start also names a temporary folder (TMPDIR) of its own: both
without XDG_RUNTIME_DIR, and one with it and one without, either way round. They meet all the
same (where the system keeps no runtime folder for the user, only the user's cache folder is
theirs in common).

With --cache long both starts name a cache folder (XDG_CACHE_HOME) of over 100 characters, and
neither names XDG_RUNTIME_DIR, each with a temporary folder of its own: they can meet only in
that cache folder, where the socket's path is longer than a socket's address holds.

With --display zero-padded the two starts name one X display in two spellings, ":N" and ":0N"
(either way round), with one runtime folder: they meet all the same.
"""

import contextlib
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import (CaseFailure, SessionStarts, case_arguments, ended_or_shown,  # noqa: E402
                     run_case, signal_text, single_instance_arguments, wait_for)


def arguments(parser):
    single_instance_arguments(parser)
    parser.add_argument("--screenshots", action="store_true",
                        help="save the screen after each round (<artifacts>/<case>.<round>.png)")
    parser.add_argument("--tmpdir", choices=("same", "different"), default="same",
                        help="whether the two starts name one temporary folder or one each")
    parser.add_argument("--cache", choices=("usual", "long"), default="usual",
                        help="a cache folder of the harness's, or one of over 100 characters "
                             "(each start then names a temporary folder of its own)")
    parser.add_argument("--display", choices=("same", "zero-padded"), default="same",
                        help="whether the second start spells the display as the first does or "
                             "with a leading zero (and the other way round)")


@contextlib.contextmanager
def temporary_folder(path):
    """Starts made meanwhile name `path` as their temporary folder (TMPDIR); None: as the
    harness's own environment says."""
    saved = os.environ.get("TMPDIR")
    if path is not None:
        os.environ["TMPDIR"] = path
    try:
        yield
    finally:
        if saved is None:
            os.environ.pop("TMPDIR", None)
        else:
            os.environ["TMPDIR"] = saved


def main():
    args = case_arguments(__doc__, arguments)

    def body(desk):
        session = SessionStarts(desk, args)
        own_tmp = args.tmpdir == "different" or args.cache == "long"
        first_env, second_env = {}, {}
        if args.cache == "long":
            cache = os.path.join(desk.home, "c" * max(1, 110 - len(desk.home) - len("//cache")), "cache")
            os.makedirs(cache, mode=0o700)
            first_env["XDG_CACHE_HOME"] = second_env["XDG_CACHE_HOME"] = cache
        # (whether the first start names XDG_RUNTIME_DIR, whether the second does, the first's
        # environment beyond that, the second's)
        if args.cache == "long":
            rounds = [(False, False, first_env, second_env)]
        elif args.display == "zero-padded":
            padded = {"DISPLAY": ":0" + desk.display.lstrip(":")}
            rounds = [(True, True, {}, padded), (True, True, padded, {})]
        elif own_tmp:
            rounds = [(False, False, {}, {}), (True, False, {}, {}), (False, True, {}, {})]
        else:
            rounds = [(True, False, {}, {}), (False, True, {}, {})]
        for number, (first_runtime, second_runtime, first_env, second_env) in enumerate(rounds, 1):
            what = "round %d (the first start %s XDG_RUNTIME_DIR, the second %s it%s%s)" % (
                number, "with" if first_runtime else "without", "with" if second_runtime else "without",
                ", each with a TMPDIR of its own" if own_tmp else "",
                "".join(", the %s with %s=%s" % (which, k, v) for which, env in
                        (("first", first_env), ("second", second_env)) for k, v in sorted(env.items())))
            first_tmp, second_tmp = (None, None)
            if own_tmp:
                first_tmp, second_tmp = [tempfile.mkdtemp(prefix="tmp-", dir=desk.home) for _ in range(2)]
            with temporary_folder(first_tmp):
                first = session.start("first%d" % number, runtime=first_runtime, env_changes=first_env)
            first_win = first.settled(session.title).win
            # The second start's pattern file is there before the watch begins: from then on, an
            # opened file is one that the first instance read.
            name = "second%d" % number
            with open(os.path.join(session.patterns, name + ".ZPM"), "w", encoding="utf-8") as f:
                f.write("'%s\r\n" % name)
            watch = session.watch()
            with temporary_folder(second_tmp):
                second = session.start(name, runtime=second_runtime, env_changes=second_env)
            wait_for("the second start to end or show its window",
                     lambda: ended_or_shown([second], session.title))
            code = second.proc.poll()
            problems = []
            if code != 0:
                with open(second.log_path, "rb") as log:
                    said = log.read().decode("utf-8", "replace").strip()
                problems.append("the second start %s%s" % (
                    "showed a window of its own" if code is None else signal_text(code),
                    " (it said: %s)" % said if said else ""))
            if code == 0 and args.program == "zolvecal":
                try:
                    wait_for("the second start's pattern file to be read",
                             lambda: name + ".ZPM" in watch.opened(), guard=first.alive)
                except CaseFailure:
                    problems.append("the second start's command line never reached the first")
            watch.close()
            shown = session.windows()
            if shown != [first_win]:
                problems.append("main windows shown: %s, expected the first's 0x%x alone" % (
                    [hex(w) for w in shown], first_win))
            if args.screenshots or problems:
                desk.screenshot("round%d" % number)
            second.kill()
            if problems:
                raise CaseFailure("%s: %s" % (what, "; ".join(problems)))
            first.close_and_wait(first_win)

    variant = "".join(part for part, chosen in (("tmpdir.", args.tmpdir == "different"),
                                               ("longcache.", args.cache == "long"),
                                               ("display.", args.display == "zero-padded")) if chosen)
    run_case("SingleInstanceMeetingPlace.%s%s" % (variant, args.program), args, body)


if __name__ == "__main__":
    main()
