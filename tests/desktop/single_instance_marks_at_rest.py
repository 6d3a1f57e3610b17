#!/usr/bin/env python3
"""The selection that marks an instance's X server, taken by another: the instance rests, and
every start still reaches its own instance.

--scenario two-firsts: two starts of the program (zolvecal with MultiRun=0, or the companion) on
one X server and one display name whose folders do not meet (each its own HOME, data, cache,
runtime and temporary folder), as a second profile, a sandboxed start or a test harness has
them: both are first instances, each shows its window, and each marks the server for its own
hand-off under the same name (the second takes the mark from the first). Left alone for REST
seconds, each instance and the X server use at most TICKS clock ticks of CPU time (utime + stime
of /proc/<pid>/stat). Then starts made in the folders of one, of the other and of the first
again each end with status 0 and no window, their command lines handed over (zolvecal reads the
pattern file each names, and each instance saves at its exit the pattern table of the last start
it took); each instance has marked the server for its starts (the selection's owner after the
second start is another window than after the first, and after the third the first's again),
and the two rest again as before.

--scenario taker: one first instance; another client of the X server (the harness) takes the
selection that marks it again and again, as fast as the server answers, for REST seconds: the
instance uses at most TICKS ticks meanwhile. Then, while the client takes the mark every 2 ms,
STARTS starts made one after another each end with status 0 and no window (zolvecal reads each
one's pattern file).

The user's runtime folder /run/user/<uid>, where both instances would meet, must not exist (the
case cannot make two first instances then: it is skipped, with status 77).
"""

import ctypes
import os
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import (CaseFailure, FileOpenWatch, case_arguments, program_exe,  # noqa: E402
                     run_case, signal_text, single_instance_arguments, start_in_session,
                     wait_for, windows_titled, MAIN_TITLES)
from single_instance_new_server import MarkTaker  # noqa: E402

REST = 10.0  # seconds of rest measured
TICKS = 50  # the most CPU time an instance or the X server may use meanwhile, in clock ticks
STARTS = 10  # starts made while the mark is taken every 2 ms
TAKE_PERIOD = 0.002
SKIPPED = 77


def arguments(parser):
    single_instance_arguments(parser)
    parser.add_argument("--scenario", choices=["two-firsts", "taker"], required=True)


def cpu_ticks(pid):
    """The CPU time a process has used so far (all its threads, those ended too), in clock
    ticks."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime, stime


class Place:
    """The folders of one first instance and of the starts that are to meet it: a home, data,
    cache, runtime and temporary folder of its own, and a folder of pattern files."""

    def __init__(self, desk, program, label):
        self.desk = desk
        self.label = label
        root = tempfile.mkdtemp(prefix="place-%s-" % label, dir=desk.home)
        folders = {}
        for name in ("home", "data", "cache", "runtime", "tmp", "patterns"):
            folders[name] = os.path.join(root, name)
            os.makedirs(folders[name], mode=0o700)
        self.data_home = folders["data"]
        self.runtime = folders["runtime"]
        self.patterns = folders["patterns"]
        self.env = {"HOME": folders["home"], "XDG_CACHE_HOME": folders["cache"],
                    "XDG_CONFIG_HOME": os.path.join(folders["home"], "config"),
                    "TMPDIR": folders["tmp"]}
        os.makedirs(os.path.join(self.data_home, "ZolveCal"))
        if program == "zolvecal":
            settings = ("Zolvecal.ini", "[ENVIRONMENT]\nMultiRun=0\n")
        else:
            # Settings of this version: the companion's first start opens no self-test.
            settings = ("Qxm.ini", "[ENVIRONMENT]\nVer=58\n")
        with open(os.path.join(self.data_home, "ZolveCal", settings[0]), "w",
                  encoding="utf-8") as f:
            f.write(settings[1])

    def start(self, exe, name=None):
        """Starts the program in these folders, naming NAME.ZPM (written here) when a name is
        given."""
        args = []
        if name:
            path = os.path.join(self.patterns, name + ".ZPM")
            with open(path, "w", encoding="utf-8", newline="") as f:
                f.write("'%s\r\n" % name)
            args = [path]
        return start_in_session(self.desk, exe, args, self.data_home, self.runtime, self.env)


def rest(what):
    """Leaves the processes {label: pid} alone for REST seconds and gives what each used above
    TICKS: [] when none did."""
    before = {label: cpu_ticks(pid) for label, pid in what.items()}
    started = time.monotonic()
    time.sleep(REST)  # the rest measured: nothing is awaited
    rested = time.monotonic() - started
    problems = []
    for label, pid in what.items():
        used = cpu_ticks(pid) - before[label]
        print("  %s: %d ticks of CPU time in %.1f s of rest" % (label, used, rested))
        if used > TICKS:
            problems.append("%s used %d ticks of CPU time in %.1f s of rest (at most %d)"
                            % (label, used, rested, TICKS))
    return problems


def handed_over(desk, place, exe, name, title, watch, first):
    """A start in the place's folders naming NAME.ZPM: what is wrong with its end ([] when it
    ended with status 0, opened no window and, for zolvecal, its pattern file was read)."""
    shown = set(windows_titled(desk, title))
    start = place.start(exe, name)
    wait_for("the start naming %s to end" % name, lambda: start.proc.poll() is not None,
             guard=first.alive)
    problems = []
    if start.proc.returncode != 0:
        with open(start.log_path, encoding="utf-8", errors="replace") as f:
            said = f.read().strip()
        problems.append("the start naming %s %s (it said %r)"
                        % (name, signal_text(start.proc.returncode), said))
    if set(windows_titled(desk, title)) - shown:
        problems.append("the start naming %s opened a window" % name)
    if exe.endswith("zolvecal"):
        try:
            wait_for("the instance to read %s.ZPM" % name,
                     lambda: name + ".ZPM" in watch.opened(), guard=first.alive)
        except CaseFailure:
            problems.append("%s.ZPM was never read" % name)
    return problems


def saved_patterns(app):
    with open(os.path.join(app.data_folder, "Qx_PMatch.dat"), encoding="utf-8",
              newline="") as f:
        return f.read()


def close_saving(app, win, program, last):
    """Closes the instance's window and waits for its end: what is wrong with what it saved ([]
    when zolvecal saved the pattern table of LAST.ZPM; the companion saves none)."""
    app.close_and_wait(win)
    if program == "zolvecal" and saved_patterns(app) != "'%s\r\n" % last:
        return ["%s saved the pattern table %r, not that of %s.ZPM"
                % (app.log_path, saved_patterns(app), last)]
    return []


def two_firsts(desk, args):
    exe = program_exe(args)
    title = MAIN_TITLES[args.program]
    places = [Place(desk, args.program, label) for label in ("A", "B")]
    instances = []
    for place in places:
        app = place.start(exe)
        instances.append((app, app.settled(title).win))
    if len(windows_titled(desk, title)) != 2:
        desk.screenshot("two-firsts")
        raise CaseFailure("%d main windows, not one of each first instance"
                          % len(windows_titled(desk, title)))
    desk.screenshot("two-firsts")
    watches = [FileOpenWatch(place.patterns) for place in places]
    resting = {"the first instance": instances[0][0].proc.pid,
               "the second instance": instances[1][0].proc.pid,
               "the X server": desk.xvfb.pid}
    problems = rest(resting)
    owners = []
    looker = MarkTaker(desk.display)
    try:
        selection = looker.mark(args.program)
        for index, name in ((0, "A1"), (1, "B1"), (0, "A2")):
            problems += handed_over(desk, places[index], exe, name, title, watches[index],
                                    instances[index][0])
            owners.append(looker.x.XGetSelectionOwner(looker.conn.handle, selection))
    finally:
        looker.close()
    if not (owners[0] != owners[1] and owners[2] == owners[0]):
        problems.append("the mark's owners after the starts in the first's, the second's and the "
                        "first's folders: %s (each instance marks the server for its starts)"
                        % ", ".join("0x%x" % owner for owner in owners))
    problems += rest(resting)
    for watch in watches:
        watch.close()
    for (app, win), last in zip(instances, ("A2", "B1")):
        problems += close_saving(app, win, args.program, last)
    if problems:
        raise CaseFailure("; ".join(problems))


class Taking(threading.Thread):
    """Another client of the X server that takes the program's mark again and again: every
    `period` seconds, or as fast as the server answers (period 0), until stopped."""

    def __init__(self, display, program, period):
        super().__init__(daemon=True)
        self.taker = MarkTaker(display)
        self.selection = self.taker.mark(program)
        self.own = self.taker.conn.make_window()
        self.period = period
        self.takes = 0
        self.halt = threading.Event()

    def run(self):
        x, handle = self.taker.x, self.taker.conn.handle
        while not self.halt.is_set():
            x.XSetSelectionOwner(handle, self.selection, self.own.win, 0)
            x.XSync(handle, 1)  # a round trip; what the server told meanwhile is dropped
            self.takes += 1
            if self.period:
                time.sleep(self.period)

    def stop(self):
        self.halt.set()
        self.join()
        self.taker.close()


def taker(desk, args):
    exe = program_exe(args)
    title = MAIN_TITLES[args.program]
    place = Place(desk, args.program, "A")
    first = place.start(exe)
    win = first.settled(title).win
    watch = FileOpenWatch(place.patterns)
    problems = []
    taking = Taking(desk.display, args.program, 0)
    taking.start()
    try:
        problems += rest({"the instance": first.proc.pid})
    finally:
        taking.stop()
    print("  the other client took the mark %d times" % taking.takes)
    taking = Taking(desk.display, args.program, TAKE_PERIOD)
    taking.start()
    try:
        for number in range(STARTS):
            problems += handed_over(desk, place, exe, "S%d" % number, title, watch, first)
    finally:
        taking.stop()
    desk.screenshot("after-starts")
    watch.close()
    if windows_titled(desk, title) != [win]:
        problems.append("%d main windows" % len(windows_titled(desk, title)))
    first.close_and_wait(win)
    if problems:
        raise CaseFailure("; ".join(problems))


def main():
    args = case_arguments(__doc__, arguments)
    if os.path.isdir("/run/user/%d" % os.geteuid()):
        print("SKIP SingleInstanceMarksAtRest: /run/user/%d exists; two first instances would "
              "meet there" % os.geteuid())
        sys.exit(SKIPPED)

    def body(desk):
        if args.scenario == "two-firsts":
            two_firsts(desk, args)
        else:
            taker(desk, args)

    run_case("SingleInstanceMarksAtRest.%s.%s" % (args.scenario, args.program), args, body)


if __name__ == "__main__":
    main()
