"""Harness of the desktop suite: a private X display with a real window manager, the real
programs started with fresh data folders, and the X tools that drive them and read their windows.

Every case script makes one `Desktop` (its own Xvfb, on a display number the server picks itself,
and its own openbox), starts the programs through it and checks what a user would see: window
sizes read with xwininfo/xprop, the files the programs save, pixels of a window. Waits are for
real conditions (a window mapped, gone or focused, a size that stays put, a file written, a
process ended); a time limit only turns a wait that never ends into a failure.

Sizes: `client` is the X window the program owns (what xwininfo reports for it: the menu bar
and the face, without the window manager's frame); `frame` is _NET_FRAME_EXTENTS (left, right,
top, bottom) that openbox puts around it; the outer size is the client plus the frame.
"""

import argparse
import collections
import glob
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

WAIT_LIMIT = 30.0  # seconds a condition may take before the case fails
SETTLE_QUIET = 1.0  # seconds a window's geometry must stay unchanged to count as settled
DIALOG_QUIET = 0.3  # the same for a dialog the case only clicks into
POLL = 0.03
TRACE = bool(os.environ.get("DESKTOP_TRACE"))  # prints how long each wait took

TOOLS = ["Xvfb", "openbox", "xdotool", "xwininfo", "xprop", "xev", "wmctrl", "import"]
PROBE_NAME = "zolve-desktop-probe"


class CaseFailure(Exception):
    pass


class Sample(collections.namedtuple(
        "Sample", "win viewable x y width height frame state")):
    """A window as settling sees it; `frame` is (left, right, top, bottom) or None."""

    @property
    def client(self):
        return (self.width, self.height)

    @property
    def outer(self):
        left, right, top, bottom = self.frame
        return (self.width + left + right, self.height + top + bottom)


def case_arguments(description, extra=None):
    """Parses the arguments every case script takes (paths of the programs and of the folder
    for screenshots and logs), plus the case's own."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--zolvecal", required=True)
    parser.add_argument("--zolvecm", required=True)
    parser.add_argument("--artifacts", default=tempfile.gettempdir(),
                        help="folder for the screenshot and program logs of a failed case")
    if extra:
        extra(parser)
    return parser.parse_args()


def run_case(name, args, body):
    """Runs body(desktop) on a fresh desktop, prints one result line and exits 0 or 1. On a
    failure the screen is saved as <artifacts>/<name>.png and the programs' output beside it."""
    started = time.monotonic()
    for old in glob.glob(os.path.join(glob.escape(args.artifacts), glob.escape(name) + ".*")):
        os.remove(old)  # the evidence of an earlier run
    desk = Desktop(name, args.artifacts)
    try:
        desk.start()
        body(desk)
        ok, message = True, ""
    except CaseFailure as failure:
        ok, message = False, str(failure)
        message += desk.save_evidence()
    finally:
        desk.stop()
    elapsed = time.monotonic() - started
    if ok:
        print("PASS %s (%.1f s)" % (name, elapsed))
        sys.exit(0)
    print("FAIL %s (%.1f s): %s" % (name, elapsed, message))
    sys.exit(1)


def wait_for(what, condition, limit=WAIT_LIMIT, guard=None, detail=None):
    """Polls condition() until it returns a true value and returns that value. guard() runs at
    every poll and raises when the case cannot go on (a program that died); detail() says what
    was seen last when the time is up."""
    begun = time.monotonic()
    deadline = begun + limit
    while True:
        if guard:
            guard()
        last = condition()
        if last:
            if TRACE:
                print("  %.2f s: %s" % (time.monotonic() - begun, what), file=sys.stderr)
            return last
        if time.monotonic() > deadline:
            seen = (" (last seen: %s)" % detail()) if detail else ""
            raise CaseFailure("timed out after %.0f s waiting for %s%s" % (limit, what, seen))
        time.sleep(POLL)


def read_ini(path):
    """Reads a profile file into {section: {key: value}} (the programs write UTF-8)."""
    sections = {}
    current = None
    with open(path, encoding="utf-8", errors="replace") as f:
        for raw in f.read().splitlines():
            line = raw.strip()
            if line.startswith("[") and line.endswith("]"):
                current = sections.setdefault(line[1:-1], {})
            elif current is not None and "=" in line:
                key, value = line.split("=", 1)
                current[key.strip()] = value.strip()
    return sections


def ere_escape(text):
    """Escapes text for the POSIX extended regular expressions xdotool matches titles with."""
    return re.sub(r"([.^$*+?()\[\]{}|\\])", r"\\\1", text)


def signal_text(code):
    if code < 0:
        try:
            return "was killed by %s" % signal.Signals(-code).name
        except ValueError:
            return "was killed by signal %d" % -code
    return "exited with code %d" % code


class Desktop:
    def __init__(self, name, artifacts):
        self.name = name
        self.artifacts = artifacts
        self.home = tempfile.mkdtemp(prefix="zolve-desktop-")
        self.display = None
        self.xvfb = None
        self.openbox = None
        self.apps = []
        self.evidence = []

    # ---- start and stop ----

    def start(self):
        missing = [t for t in TOOLS if shutil.which(t) is None]
        if missing:
            raise CaseFailure("missing tools: %s (scripts/setup.sh installs them)" % " ".join(missing))
        for sub in ("config", "cache", "runtime"):
            os.makedirs(os.path.join(self.home, sub), mode=0o700)
        # Xvfb writes the display number it found free on the pipe; at 96 dpi a pixel is 15
        # twips, the scale the cases' sizes are given in; -r: a key a case holds down does not
        # repeat.
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-dpi", "96",
             "-nolisten", "tcp", "-noreset", "-r"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=self._log("xvfb"))
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + WAIT_LIMIT
        while not number.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or self.xvfb.poll() is not None:
                os.close(read_end)
                raise CaseFailure("Xvfb did not start")
            ready, _, _ = select.select([read_end], [], [], left)
            if ready:
                chunk = os.read(read_end, 16)
                if not chunk:
                    os.close(read_end)
                    raise CaseFailure("Xvfb did not report its display")
                number += chunk
        os.close(read_end)
        self.display = ":" + number.decode().strip()
        self.openbox = subprocess.Popen(["openbox", "--sm-disable"], env=self.base_env(),
                                        stdout=subprocess.DEVNULL, stderr=self._log("openbox"))
        wait_for("openbox to manage the screen", self._wm_running, guard=self._openbox_alive)
        # openbox announces itself before it has finished starting. A window of ours that it
        # frames shows that it handles requests, so that neither a program nor a case's stop of
        # the window manager meets it half started (a program's window could stay unmapped).
        # While it is still starting it leaves a window mapped then unmapped for good, so each
        # probe that it has not framed within a second makes way for a new one.
        wait_for("openbox to frame a window", self._probe, guard=self._openbox_alive)
        wait_for("openbox to let the window go", lambda: not self._managed_windows(),
                 guard=self._openbox_alive)

    def stop(self):
        for app in self.apps:
            app.kill()
        if self.openbox:
            self._end(self.openbox, cont=True)
        if self.xvfb:
            self._end(self.xvfb)
        shutil.rmtree(self.home, ignore_errors=True)

    @staticmethod
    def _end(proc, cont=False):
        if proc.poll() is not None:
            return
        if cont:
            os.kill(proc.pid, signal.SIGCONT)  # a window manager stopped by a case
        proc.terminate()
        try:
            proc.wait(5)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()

    def _log(self, what):
        return open(os.path.join(self.home, what + ".log"), "wb")

    def _openbox_alive(self):
        if self.openbox.poll() is not None:
            raise CaseFailure("openbox " + signal_text(self.openbox.returncode))

    def _wm_running(self):
        out = self.x(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"])
        return "window id" in out

    def _managed_windows(self):
        out = self.x(["xprop", "-root", "_NET_CLIENT_LIST"])  # "...: window id # 0x..., 0x..."
        return re.findall(r"0x[0-9a-f]+", out)

    def _probe(self):
        """Maps a small window and says whether openbox framed it within a second."""
        probe = subprocess.Popen(["xev", "-geometry", "10x10+0+0", "-name", PROBE_NAME],
                                 env=self.base_env(), stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
        try:
            deadline = time.monotonic() + 1.0
            while time.monotonic() < deadline:
                found = self.x(["xdotool", "search", "--name", "^%s$" % PROBE_NAME]).split()
                if found and self.frame(int(found[0])) is not None and self._managed_windows():
                    return True
                time.sleep(POLL)
            return False
        finally:
            probe.terminate()
            probe.wait()

    def base_env(self):
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("QT_", "XDG_", "DBUS_", "WAYLAND_"))}
        env.update(DISPLAY=self.display, HOME=self.home,
                   XDG_CONFIG_HOME=os.path.join(self.home, "config"),
                   XDG_CACHE_HOME=os.path.join(self.home, "cache"),
                   XDG_RUNTIME_DIR=os.path.join(self.home, "runtime"),
                   LC_ALL="C.UTF-8", NO_AT_BRIDGE="1")
        return env

    # ---- the window manager ----

    def stop_window_manager(self):
        os.kill(self.openbox.pid, signal.SIGSTOP)

    def continue_window_manager(self):
        os.kill(self.openbox.pid, signal.SIGCONT)

    # ---- programs ----

    def data_home(self, settings):
        """A fresh data folder whose Zolvecal.ini holds only these ENVIRONMENT settings."""
        data = tempfile.mkdtemp(prefix="data-", dir=self.home)
        os.makedirs(os.path.join(data, "ZolveCal"))
        with open(os.path.join(data, "ZolveCal", "Zolvecal.ini"), "w", encoding="utf-8") as f:
            f.write("[ENVIRONMENT]\n" + "".join("%s=%s\n" % kv for kv in settings.items()))
        return data

    def start_program(self, exe, args=(), data_home=None):
        """Starts a program on this display with its own data folder (fresh unless given) and
        its own runtime folder, so that no other run's instance is seen as already running."""
        if data_home is None:
            data_home = tempfile.mkdtemp(prefix="data-", dir=self.home)
        runtime = tempfile.mkdtemp(prefix="run-", dir=self.home)
        env = self.base_env()
        env.update(QT_QPA_PLATFORM="xcb", XDG_DATA_HOME=data_home, XDG_RUNTIME_DIR=runtime,
                   QT_ACCESSIBILITY="0")
        app = App(self, exe, list(args), data_home, env)
        self.apps.append(app)
        return app

    # ---- X tools ----

    def x(self, cmd, check=False):
        result = subprocess.run(cmd, env=self.base_env(), capture_output=True, text=True,
                                timeout=WAIT_LIMIT)
        if check and result.returncode != 0:
            raise CaseFailure("%s failed: %s" % (" ".join(cmd), result.stderr.strip()))
        return result.stdout

    def info(self, win):
        """xwininfo of a window: {'viewable', 'x', 'y', 'width', 'height'}; None once it is gone."""
        result = subprocess.run(["xwininfo", "-id", str(win)], env=self.base_env(),
                                capture_output=True, text=True, timeout=WAIT_LIMIT)
        if result.returncode != 0:
            return None
        fields = dict(re.findall(r"^\s*([A-Za-z -]+):\s+(.*)$", result.stdout, re.M))
        try:
            return {"viewable": fields.get("Map State") == "IsViewable",
                    "x": int(fields["Absolute upper-left X"]),
                    "y": int(fields["Absolute upper-left Y"]),
                    "width": int(fields["Width"]), "height": int(fields["Height"])}
        except (KeyError, ValueError):
            return None

    def contains(self, win, point):
        """Whether a mapped window covers a point of the screen."""
        info = self.info(win)
        return bool(info and info["viewable"]
                    and info["x"] <= point[0] < info["x"] + info["width"]
                    and info["y"] <= point[1] < info["y"] + info["height"])

    def prop(self, win, name):
        out = self.x(["xprop", "-id", str(win), name])
        if "=" not in out:
            return None
        return out.split("=", 1)[1].strip()

    def frame(self, win):
        """(left, right, top, bottom) of the window manager's frame, None before it has one."""
        value = self.prop(win, "_NET_FRAME_EXTENTS")
        if not value:
            return None
        parts = tuple(int(p) for p in value.split(","))
        return parts if len(parts) == 4 else None

    def wm_state(self, win):
        return self.prop(win, "_NET_WM_STATE") or ""

    def focus(self):
        out = self.x(["xdotool", "getwindowfocus"]).strip()
        return int(out) if out.isdigit() else None

    def activate(self, win):
        self.x(["xdotool", "windowactivate", "--sync", str(win)], check=True)

    def keys(self, *names):
        """Presses keys (xdotool names: "1", "ctrl+q", "Home") on the focused window, in order."""
        self.x(["xdotool", "key", "--delay", "40"] + list(names), check=True)

    def key_down(self, name):
        """Presses a key (with its modifiers, "ctrl+q") and holds it."""
        self.x(["xdotool", "keydown", name], check=True)

    def key_up(self, name):
        self.x(["xdotool", "keyup", name], check=True)

    def click(self, win, x, y):
        """A left click at (x, y) of a window's client area."""
        self.x(["xdotool", "mousemove", "--window", str(win), "--sync", str(x), str(y),
                "click", "1"], check=True)

    def drag(self, start, end, steps=8):
        """Presses the left button at a point of the screen, moves the pointer to another in a few
        steps, as a hand would, and releases it there."""
        cmd = ["xdotool", "mousemove", "--sync", str(start[0]), str(start[1]), "mousedown", "1"]
        for i in range(1, steps + 1):
            cmd += ["sleep", "0.03", "mousemove", "--sync",
                    str(start[0] + (end[0] - start[0]) * i // steps),
                    str(start[1] + (end[1] - start[1]) * i // steps)]
        self.x(cmd + ["sleep", "0.1", "mouseup", "1"], check=True)

    def close(self, win):
        """Asks the window manager to close a window (as its close button does)."""
        self.x(["wmctrl", "-i", "-c", hex(win)], check=True)

    def request_maximise(self, win):
        """Asks the window manager to maximise a window (the request its maximise button makes)."""
        self.x(["wmctrl", "-i", "-r", hex(win), "-b", "add,maximized_vert,maximized_horz"],
               check=True)

    def pixels(self, win):
        """The window's client area as (width, height, rgb bytes)."""
        result = subprocess.run(["import", "-window", str(win), "-depth", "8", "ppm:-"],
                                env=self.base_env(), capture_output=True, timeout=WAIT_LIMIT)
        data = result.stdout
        match = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", data)
        if result.returncode != 0 or not match:
            raise CaseFailure("could not capture window 0x%x" % win)
        width, height = int(match.group(1)), int(match.group(2))
        return width, height, data[match.end():]

    def sample(self, win):
        """What settling watches of a window: None once it is gone."""
        info = self.info(win)
        if info is None:
            return None
        return Sample(win, info["viewable"], info["x"], info["y"], info["width"], info["height"],
                      self.frame(win), self.wm_state(win))

    # ---- evidence of a failure ----

    def screenshot(self, tag):
        """Saves the whole screen as <artifacts>/<case>.<tag>.png, to be named in the failure."""
        if not (self.display and self.xvfb and self.xvfb.poll() is None):
            return
        os.makedirs(self.artifacts, exist_ok=True)
        shot = os.path.join(self.artifacts, "%s.%s.png" % (self.name, tag))
        subprocess.run(["import", "-window", "root", shot], env=self.base_env(),
                       capture_output=True, timeout=WAIT_LIMIT)
        if os.path.exists(shot):
            self.evidence.append(shot)

    def save_evidence(self):
        self.screenshot("end")
        notes = "".join(" [screen: %s]" % shot for shot in self.evidence)
        for i, app in enumerate(self.apps):
            log = os.path.join(self.artifacts, "%s.%s.%d.log" % (self.name, app.program, i))
            try:
                shutil.copyfile(app.log_path, log)
                notes += " [%s output: %s]" % (app.program, log)
            except OSError:
                pass
        return notes


class App:
    def __init__(self, desk, exe, args, data_home, env):
        self.desk = desk
        self.program = os.path.basename(exe)
        self.data_home = data_home
        self.log_path = os.path.join(desk.home, "%s-%d.log" % (self.program, len(desk.apps)))
        with open(self.log_path, "wb") as log:
            self.proc = subprocess.Popen([exe] + args, env=env, stdout=log,
                                         stderr=subprocess.STDOUT)
        self.started = time.monotonic()

    @property
    def data_folder(self):
        return os.path.join(self.data_home, "ZolveCal")

    def ini(self, name):
        path = os.path.join(self.data_folder, name)
        if not os.path.exists(path):
            raise CaseFailure("%s wrote no %s" % (self.program, name))
        return read_ini(path)

    def ini_value(self, name, section, key):
        """One value of a profile file the program wrote; None while there is none."""
        path = os.path.join(self.data_folder, name)
        if not os.path.exists(path):
            return None
        return read_ini(path).get(section, {}).get(key)

    def alive(self):
        """Guard for waits: fails the case when the program has ended on its own."""
        code = self.proc.poll()
        if code is not None:
            raise CaseFailure("%s %s %.2f s after its start" % (
                self.program, signal_text(code), time.monotonic() - self.started))

    def windows(self, title):
        """The program's mapped windows whose title is exactly `title`."""
        out = self.desk.x(["xdotool", "search", "--all", "--onlyvisible", "--pid",
                           str(self.proc.pid), "--name", "^%s$" % ere_escape(title)])
        return [int(w) for w in out.split()]

    def visible_windows(self):
        """Every mapped window of the program, popups included."""
        out = self.desk.x(["xdotool", "search", "--onlyvisible", "--pid", str(self.proc.pid)])
        return [int(w) for w in out.split()]

    def window(self, title, limit=WAIT_LIMIT):
        """Waits for the program's one mapped window with this title and returns its id."""
        def one():
            found = self.windows(title)
            return found[0] if len(found) == 1 else None
        return wait_for("%s's window \"%s\"" % (self.program, title), one, limit, self.alive)

    def settled(self, title, quiet=SETTLE_QUIET):
        """Waits until the program shows one window with this title, mapped inside its frame,
        and that window, its place, size, frame and state have stayed the same for `quiet`
        seconds (a window the program replaces by a new one starts the count again). Returns
        the window's last Sample."""
        last = [None, time.monotonic(), [], 0]  # sample, since when, windows found, changes

        def steady():
            found = self.windows(title)
            sample = self.desk.sample(found[0]) if len(found) == 1 else None
            now = time.monotonic()
            last[2] = found
            if sample != last[0]:
                last[0], last[1], last[3] = sample, now, last[3] + 1
                return None
            if sample is None or not sample.viewable or sample.frame is None:
                return None
            return sample if now - last[1] >= quiet else None

        def detail():
            return "%d such windows %s, last %s, %d changes" % (
                len(last[2]), [hex(w) for w in last[2]], last[0], last[3])

        return wait_for("%s's window \"%s\" to settle" % (self.program, title), steady,
                        guard=self.alive, detail=detail)

    def window_gone(self, win):
        wait_for("window 0x%x to go away" % win,
                 lambda: (self.desk.info(win) or {"viewable": False})["viewable"] is False,
                 guard=self.alive)

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()

    def close_and_wait(self, win, limit=WAIT_LIMIT):
        """Closes the program's main window as a user would and waits for a clean exit."""
        self.alive()
        self.desk.close(win)
        try:
            code = self.proc.wait(limit)
        except subprocess.TimeoutExpired:
            raise CaseFailure("%s did not end within %.0f s of closing its window" % (
                self.program, limit))
        if code != 0:
            raise CaseFailure("%s %s when its window was closed" % (self.program, signal_text(code)))


# ---- several starts of one program (single instance) ----

MAIN_TITLES = {"zolvecal": "ゾルベ電卓", "zolvecm": "ゾルベ電卓Ｍ"}


def start_in_session(desk, exe, args, data_home, runtime):
    """Starts a program like Desktop.start_program, but in a given data folder and runtime folder,
    so that several starts meet each other as one user's starts in one session do."""
    env = desk.base_env()
    env.update(QT_QPA_PLATFORM="xcb", XDG_DATA_HOME=data_home, XDG_RUNTIME_DIR=runtime,
               QT_ACCESSIBILITY="0")
    app = App(desk, exe, list(args), data_home, env)
    desk.apps.append(app)
    return app


def session_runtime(desk):
    """A runtime folder for starts that are to meet each other, private as a session's is."""
    return tempfile.mkdtemp(prefix="run-", dir=desk.home)


def windows_titled(desk, title):
    """Every mapped window on the display whose title is exactly `title`, of any program."""
    out = desk.x(["xdotool", "search", "--all", "--onlyvisible", "--name",
                  "^%s$" % ere_escape(title)])
    return sorted(int(w) for w in out.split())


def ended_or_shown(apps, title):
    """Whether each of the programs has ended or shows a window with this title."""
    return all(app.proc.poll() is not None or app.windows(title) for app in apps)


class FileOpenWatch:
    """Watches a folder (inotify) and tells which of its files have been opened since: a
    program that reads a file named on its command line shows that the command line reached
    it."""

    IN_OPEN = 0x20

    def __init__(self, folder):
        import ctypes.util
        self._libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)
        self._fd = self._libc.inotify_init1(os.O_NONBLOCK | os.O_CLOEXEC)
        if self._fd < 0 or self._libc.inotify_add_watch(
                self._fd, os.fsencode(folder), self.IN_OPEN) < 0:
            raise CaseFailure("cannot watch %s" % folder)
        self._opened = set()

    def opened(self):
        """The names of the folder's files opened so far."""
        import struct
        while True:
            try:
                data = os.read(self._fd, 65536)
            except BlockingIOError:
                return set(self._opened)
            at = 0
            while at + 16 <= len(data):
                _, _, _, length = struct.unpack_from("iIII", data, at)
                name = data[at + 16:at + 16 + length].split(b"\0", 1)[0]
                if name:
                    self._opened.add(os.fsdecode(name))
                at += 16 + length

    def close(self):
        os.close(self._fd)


def single_instance_arguments(parser):
    parser.add_argument("--program", choices=sorted(MAIN_TITLES), required=True)


class SessionStarts:
    """Starts of one program in one session and one data folder (zolvecal's with MultiRun=0),
    each naming a pattern file of its own (NAME.ZPM in one folder, that a FileOpenWatch can
    watch)."""

    def __init__(self, desk, args):
        self.desk = desk
        self.exe = args.zolvecal if args.program == "zolvecal" else args.zolvecm
        self.program = args.program
        self.title = MAIN_TITLES[args.program]
        self.data_home = desk.data_home({"MultiRun": 0})
        self.runtime = session_runtime(desk)
        self.patterns = os.path.join(desk.home, "patterns")
        os.makedirs(self.patterns)

    def start(self, name, gate=None, own_group=False):
        """Starts the program naming NAME.ZPM; behind a StartGate, it waits there first. A start
        in a process group of its own may be stopped (SIGSTOP): the system sends a stopped
        process SIGHUP when its group loses its last tie to the session (as this script's group
        may, when the shell that started it ends), and so it must not share the script's."""
        path = os.path.join(self.patterns, name + ".ZPM")
        if not os.path.exists(path):
            with open(path, "w", encoding="utf-8") as f:
                f.write("'%s\r\n" % name)
        if own_group:
            app = start_in_session(
                self.desk, sys.executable,
                ["-c", "import os, sys; os.setpgid(0, 0); os.execv(sys.argv[1], sys.argv[1:])",
                 self.exe, path], self.data_home, self.runtime)
            app.program = os.path.basename(self.exe)
            return app
        if gate is None:
            return start_in_session(self.desk, self.exe, [path], self.data_home, self.runtime)
        app = start_in_session(self.desk, "/bin/sh",
                               ["-c", 'flock -s "$0" true && exec "$@"', gate.path, self.exe, path],
                               self.data_home, self.runtime)
        app.program = os.path.basename(self.exe)
        gate.waiting.append(app)
        return app

    def watch(self):
        return FileOpenWatch(self.patterns)

    def windows(self):
        return windows_titled(self.desk, self.title)


class StartGate:
    """Holds starts back until all of them can go at the same moment, as several files opened at
    once from a file manager start the program: each start waits for a shared lock on a file of
    which the gate holds the exclusive one."""

    def __init__(self, desk):
        import fcntl
        self.path = tempfile.mktemp(prefix="gate-", dir=desk.home)
        self._fd = os.open(self.path, os.O_CREAT | os.O_RDWR | os.O_CLOEXEC, 0o600)
        fcntl.flock(self._fd, fcntl.LOCK_EX)
        self.waiting = []

    def open(self):
        """Lets every start through once each of them waits at the gate."""
        import fcntl

        def all_waiting():
            for app in self.waiting:
                pid = app.proc.pid
                try:
                    with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
                        if not f.read().split():
                            return False
                except OSError:
                    return False
            return True
        wait_for("the starts to wait at the gate", all_waiting)
        fcntl.flock(self._fd, fcntl.LOCK_UN)
        os.close(self._fd)
