"""Harness of the desktop suite: a private X display with a real window manager, the real
programs started with fresh data folders, and the X tools that drive them and read their windows.

Every case script makes one `Desktop` (its own Xvfb, on a display number the server picks itself,
and its own window manager, chosen with --wm), starts the programs through it and checks what a
user would see: window sizes, places and states (read from the X server as xwininfo and xprop
would, module xserver), the files the programs save, pixels of a window. Waits are for what the
programs and the window manager do (a window mapped, gone or focused, the geometry or the
picture the case expects, a file written, a process ended), and where a case must know that
nothing more is coming, for a round trip through the program and the window manager
(`Desktop.round_trip`): never for a time in which nothing changed. A time limit only turns a
wait that never ends into a failure; it is generous, for a busy machine (tests/desktop/busy.py
runs a command beside CPU-bound loops).

The window managers (WINDOW_MANAGERS) differ where the programs must not care:
- openbox answers a frame-extents request at once, before the window is mapped;
- fluxbox lists _NET_REQUEST_FRAME_EXTENTS but answers it only once the window is mapped;
- xfwm4 (without its compositor) maximises a window whatever its size hints say, and needs a
  session bus for its settings daemon: the harness gives it a dbus-daemon of its own;
- twm keeps no EWMH state at all (no _NET_WM_STATE, no _NET_FRAME_EXTENTS, no client list):
  only WM_STATE says whether a window is shown or iconified, and the frame is read from the
  window tree. Only cases that need nothing more run under it.

Sizes: `client` is the X window the program owns (what xwininfo would report for it: the menu bar
and the face, without the window manager's frame); `frame` is _NET_FRAME_EXTENTS (left, right,
top, bottom) that the window manager puts around it; the outer size is the client plus the frame.
"""

import argparse
import collections
import faulthandler
import fcntl
import glob
import os
import random
import select
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time

import hidden_extensions
import xserver

faulthandler.enable()  # a crash of the harness itself shows where it happened

# Seconds a condition may take before the case fails: only a bound for a wait that never ends,
# never a decision; generous, as a busy machine can hold a program or a window manager for long.
WAIT_LIMIT = 60.0
WM_START_LIMIT = 2 * WAIT_LIMIT  # the X server's or a window manager's start (xfwm4 starts its
# settings daemon)
POLL = 0.03
# How long a request of a new client may go unanswered before the X server is taken to be held by
# a window manager just stopped (a guess that only costs a retry when wrong).
SERVER_PROBE_LIMIT = 2.0
TRACE = bool(os.environ.get("DESKTOP_TRACE"))  # prints how long each wait took

# Each case keeps everything it makes in a folder of its own (Desktop.home): HOME, the data folders,
# the logs, the session bus's socket and the temporary folder (TMPDIR) of everything it starts, so
# that nothing of one case meets another's, even on a display number that one case's X server
# left and another's took at once. Sockets are reached by their paths, and a socket's address
# holds at most 107 bytes of one: the programs keep theirs in runtime-<user>/ of the temporary
# folder. So the folder is made where the case's TMPDIR stays within CASE_TMPDIR_LIMIT
# characters: in the user's temporary folder when it is short enough, else in /tmp (which the X
# server needs for its own sockets anyway).
CASE_TMPDIR_LIMIT = 40
CASE_PREFIX = "zolve-"
CASE_ROOTS = (None, "/tmp")  # None: the user's temporary folder (TMPDIR)

TOOLS = ["Xvfb", "xdotool", "wmctrl", "import"]
PROBE_NAME = "zolve-desktop-probe"
BAR_GAP = 30  # pixels: lines of one colour nearer than this belong to one bar of the face
CARET_WIDTH, CARET_HEIGHT = 3, 40  # the most a blinking text caret changes of a capture
SCREEN = (1280, 1024)
# The panel flags of the default face saved in Zolvecal.ini: display and lower part open, editor
# area and side columns closed.
DEFAULT_PANELS = {"BarUp": "0", "BarDown": "1", "BarLeft": "0", "BarRight": "0"}

# twm would have the user place each new window by hand; it places them itself here. Its default
# fonts are not on a bare Xvfb; the server's own "fixed" is.
TWMRC = "RandomPlacement\nUsePPosition \"on\"\nNoGrabServer\n" + "".join(
    '%sFont "fixed"\n' % f for f in ("Title", "Resize", "Menu", "Icon", "IconManager"))

# name: (command, whether it needs a session bus of its own, {file under HOME: text} to write
# before it starts, whether it keeps the EWMH state: _NET_SUPPORTING_WM_CHECK, _NET_WM_STATE,
# _NET_FRAME_EXTENTS, _NET_CLIENT_LIST)
WINDOW_MANAGERS = {
    "openbox": (["openbox", "--sm-disable"], False, {}, True),
    # Without a wallpaper tool fluxbox's style would have it pop up a message window at a
    # moment of its own; the overlay keeps styles from setting the background.
    "fluxbox": (["fluxbox"], False, {".fluxbox/overlay": "background: none\n"}, True),
    "xfwm4": (["xfwm4", "--compositor=off", "--sm-client-disable"], True, {}, True),
    "twm": (["twm"], False, {".twmrc": TWMRC}, False),
    # Not in the suite's list of managers every case runs under: the cases that name them.
    "metacity": (["metacity", "--sm-disable", "--no-composite"], True, {}, True),
    "icewm": (["icewm"], False, {}, True),
}

# The notification area (the system tray) of the cases that need one (Desktop.start_tray): trayer, a
# panel docked at the top right of the screen that holds the icons programs put there (the XEmbed
# system-tray protocol), as wide as they ask. Started beside the window manager, as a desktop's
# panel is; fluxbox keeps a notification area of its own in its toolbar, so the cases with a tray
# name other managers.
TRAY = ["trayer", "--edge", "top", "--align", "right", "--widthtype", "request", "--height", "32",
        "--SetDockType", "true", "--SetPartialStrut", "true"]
TRAY_SELECTION = "_NET_SYSTEM_TRAY_S0"


class CaseFailure(Exception):
    pass


# A case that cannot run on this machine (SlowDisk where the kernel gives no watcher of system
# calls) ends with this status, which ctest counts as skipped (SKIP_RETURN_CODE), saying why.
SKIPPED = 77


class CaseSkipped(Exception):
    """What the case needs, the machine does not give: the case is skipped, for the reason
    given."""


class Ended(CaseFailure):
    """A guard's word that a process the case waits on has ended (App.alive): whatever it did
    before its end still counts, and so a wait reads its condition once more before it fails."""


class Sample(collections.namedtuple(
        "Sample", "win viewable x y width height frame state shown")):
    """A window as the cases read it: `frame` is (left, right, top, bottom) or None, `state`
    _NET_WM_STATE as xprop shows it, `shown` WM_STATE (xserver.NORMAL_STATE,
    xserver.ICONIC_STATE, or None while the window manager has not taken the window)."""

    @property
    def client(self):
        return (self.width, self.height)

    @property
    def outer(self):
        left, right, top, bottom = self.frame
        return (self.width + left + right, self.height + top + bottom)

    @property
    def place(self):
        """Where the frame's top left corner stands: the window's place as the window manager
        and the program's saved geometry count it."""
        left, _, top, _ = self.frame
        return (self.x - left, self.y - top)

    @property
    def maximised(self):
        return "_NET_WM_STATE_MAXIMIZED" in self.state


def case_arguments(description, extra=None):
    """Parses the arguments every case script takes (paths of the programs, the window manager
    and the folder for screenshots and logs), plus the case's own."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--zolvecal", required=True)
    parser.add_argument("--zolvecm", required=True)
    parser.add_argument("--wm", choices=sorted(WINDOW_MANAGERS), default="openbox",
                        help="the window manager to run the case under")
    parser.add_argument("--artifacts", default=tempfile.gettempdir(),
                        help="folder for the screenshot and program logs of a failed case")
    if extra:
        extra(parser)
    return parser.parse_args()


def run_case(name, args, body, first_manager=None, xvfb_options=()):
    """Runs body(desktop) on a fresh desktop under the window manager of --wm, prints one result
    line and exits 0, 1 or SKIPPED (the body raised CaseSkipped). The case is named <name>.<wm>;
    on a failure the screen is saved as <artifacts>/<name>.<wm>.end.png and the programs' output
    beside it. A case whose display starts with another window manager, or none (""), names it
    as `first_manager` (and starts that of --wm itself); `xvfb_options` are the X server's
    further options."""
    started = time.monotonic()
    name = "%s.%s" % (name, args.wm)
    for old in glob.glob(os.path.join(glob.escape(args.artifacts), glob.escape(name) + ".*")):
        os.remove(old)  # the evidence of an earlier run
    desk = Desktop(name, args.artifacts, args.wm)
    desk.xvfb_options = tuple(xvfb_options)
    try:
        desk.start(first_manager)
        body(desk)
        ok, message = True, ""
    except CaseSkipped as skipped:
        ok, message = None, str(skipped)
    except CaseFailure as failure:
        ok, message = False, str(failure)
        message += desk.save_evidence()
    finally:
        desk.stop()
    elapsed = time.monotonic() - started
    if ok:
        print("PASS %s (%.1f s)" % (name, elapsed))
        sys.exit(0)
    if ok is None:
        print("SKIP %s (%.1f s): %s" % (name, elapsed, message))
        sys.exit(SKIPPED)
    print("FAIL %s (%.1f s): %s" % (name, elapsed, message))
    sys.exit(1)


def guarded(guard):
    """Runs a guard (None: none) and returns the Ended it raised, None when the process it
    watches runs on; any other failure it finds it raises."""
    try:
        if guard:
            guard()
    except Ended as ended:
        return ended
    return None


def wait_for(what, condition, limit=WAIT_LIMIT, guard=None, detail=None):
    """Polls condition() until it returns a true value and returns that value. guard() runs at
    every poll and raises when the case cannot go on (a program that died); detail() says what
    was seen last when the time is up.

    The guard runs before the condition is read. A process's end that it finds (Ended) counts
    only when the condition read after it is still unmet: a program that did what is waited for
    and then ended, as it was told to (a line said, a file saved on its way out), has done it."""
    begun = time.monotonic()
    deadline = begun + limit
    while True:
        ended = guarded(guard)
        last = condition()
        if last:
            if TRACE:
                print("  %.2f s: %s" % (time.monotonic() - begun, what), file=sys.stderr)
            return last
        if ended:
            raise ended
        if time.monotonic() > deadline:
            seen = (" (last seen: %s)" % (detail(),)) if detail else ""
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


def face_bars(width, height, rgb, top):
    """Counts the bars of the skinned face in a capture of its window: (rows, columns). A bar
    runs across the whole face, so some of its lines are one colour from edge to edge, which a
    line across panels side by side never is (each panel has a colour of its own). Lines of one
    colour less than BAR_GAP pixels apart belong to one bar. `top` rows (the menu bar) are left
    out. With every panel open the face has 4 of each; the default face 3 rows and 2 columns."""
    def one_colour(start, step, count):
        """Whether the count pixels from byte start, step bytes apart, are mostly one colour."""
        stop = start + step * count
        pixels = list(zip(rgb[start:stop:step], rgb[start + 1:stop:step],
                          rgb[start + 2:stop:step]))
        most = collections.Counter(pixels).most_common(1)[0][1]
        return most >= 0.97 * len(pixels)

    line = width * 3
    # Every second pixel along a line is enough.
    rows = [y for y in range(top, height) if one_colour(y * line, 6, (width + 1) // 2)]
    columns = [x for x in range(width)
               if one_colour(top * line + x * 3, line * 2, (height - top + 1) // 2)]

    def bars(lines):
        count, last = 0, None
        for line in lines:
            if last is None or line - last >= BAR_GAP:
                count += 1
            last = line
        return count

    return bars(rows), bars(columns)


def drawn_alike(first, second):
    """Whether two captures (width, height, rgb) show the same picture, but for a text caret
    that blinks: pixels that differ may only form strips at most CARET_WIDTH pixels wide and
    CARET_HEIGHT tall. Returns None when alike, else what differs."""
    if first[:2] != second[:2]:
        return "%d×%d against %d×%d" % (first[:2] + second[:2])
    width, height = first[:2]
    line = width * 3
    points = []
    for y in range(height):
        a, b = first[2][y * line:(y + 1) * line], second[2][y * line:(y + 1) * line]
        if a != b:
            points += [(x, y) for x in range(width) if a[x * 3:x * 3 + 3] != b[x * 3:x * 3 + 3]]
            if len(points) > width * height // 100:
                return "more than 1%% of the %d×%d pixels" % (width, height)
    # Columns next to each other make one strip; a strip's rows next to each other one mark.
    strips, columns = [], sorted({x for x, _ in points})
    for x in columns:
        if strips and x - strips[-1][-1] <= 1:
            strips[-1].append(x)
        else:
            strips.append([x])
    for strip in strips:
        rows = sorted({y for x, y in points if strip[0] <= x <= strip[-1]})
        marks, start = [], rows[0]
        for before, row in zip(rows, rows[1:] + [None]):
            if row is None or row - before > 1:
                marks.append((start, before))
                start = row
        for top, bottom in marks:
            if len(strip) > CARET_WIDTH or bottom - top + 1 > CARET_HEIGHT:
                return "%d×%d pixels at (%d, %d)" % (len(strip), bottom - top + 1, strip[0], top)
    return None


def thread_switches(pid):
    """{thread id: its voluntary context switches so far} for each thread of a process alive now:
    each time that thread waited for something (a timer, an event, a reply)."""
    counts = {}
    try:
        tasks = os.listdir("/proc/%d/task" % pid)
    except FileNotFoundError:
        return counts  # the process has gone: its guard tells
    for task in tasks:
        try:
            with open("/proc/%d/task/%s/status" % (pid, task)) as f:
                counts[task] = next(int(line.split()[1]) for line in f
                                    if line.startswith("voluntary_ctxt_switches:"))
        except (FileNotFoundError, ProcessLookupError, StopIteration):
            pass  # a thread that ended meanwhile
    return counts


def switches_in(pid, seconds):
    """Lets `seconds` pass, the process left alone, and returns the voluntary context switches
    all its threads made in them, those that ended meanwhile included, and the seconds that
    passed (a busy machine may make them more).

    The system counts a thread's switches in /proc/<pid>/task/<tid>/status while the thread
    lives, and adds them to the process's total when it ends; that total only the process
    itself (getrusage) and, after its end, its parent (wait4) can read: /proc/<pid>/status
    holds its first thread's count alone, /proc/<pid>/stat and schedstat none. So the threads
    are read through the span every POLL seconds, each counted from its first reading (one that
    began meanwhile from nothing) to its last: one that ends is counted up to its last reading
    before its end (a poll before it, or as long as a busy machine held the harness), where a
    sum of the threads alive at two readings would fall by all it had done."""
    begun = time.monotonic()
    first = thread_switches(pid)
    last = dict(first)
    while True:
        elapsed = time.monotonic() - begun
        last.update(thread_switches(pid))
        if elapsed >= seconds:
            return sum(count - first.get(task, 0) for task, count in last.items()), elapsed
        time.sleep(min(POLL, seconds - elapsed))


def process_state(pid):
    """A process's state letter as the system shows it ("T" when stopped); "" once it is gone."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0]
    except (OSError, IndexError):
        return ""


def signal_text(code):
    if code < 0:
        try:
            return "was killed by %s" % signal.Signals(-code).name
        except ValueError:
            return "was killed by signal %d" % -code
    return "exited with code %d" % code


def case_folder():
    """Makes the folder of a case's own (CASE_TMPDIR_LIMIT) and returns its path."""
    for root in CASE_ROOTS:
        root = root or tempfile.gettempdir()
        # mkdtemp adds 8 characters to the prefix; the case's TMPDIR is <folder>/tmp.
        if len(os.path.join(root, CASE_PREFIX + "x" * 8, "tmp")) <= CASE_TMPDIR_LIMIT:
            return tempfile.mkdtemp(prefix=CASE_PREFIX, dir=root)
    raise CaseFailure("no temporary folder with a path short enough for a socket's address")


def start_xvfb(log, options=()):
    """Starts an X server (Xvfb) on a display number it finds free itself, and gives the process
    and the display once it takes connections; `log` takes what it prints; `options` are further
    options of the server's ("-extension RANDR")."""
    # Xvfb writes the display number it found free on the pipe; at 96 dpi a pixel is 15 twips,
    # the scale the cases' sizes are given in; -r: a key a case holds down does not repeat.
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % SCREEN, "-dpi", "96",
         "-nolisten", "tcp", "-noreset", "-r"] + list(options),
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=log)
    os.close(write_end)
    number = b""
    deadline = time.monotonic() + WM_START_LIMIT
    try:
        while not number.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or xvfb.poll() is not None:
                raise CaseFailure("Xvfb did not start")
            ready, _, _ = select.select([read_end], [], [], left)
            if ready:
                chunk = os.read(read_end, 16)
                if not chunk:
                    raise CaseFailure("Xvfb did not report its display")
                number += chunk
    except CaseFailure:
        xvfb.kill()
        xvfb.wait()
        raise
    finally:
        os.close(read_end)
    return xvfb, ":" + number.decode().strip()


class HeldDisplay:
    """A display name of the case's own (":<number>"), held until close(): an X server that is
    killed leaves its number free for any other server to take at once (another case's Xvfb
    started with -displayfd takes the lowest number it can listen on), and a program of the
    case that connects then would meet that server. So a case that kills or restarts an X server
    gives its programs a held name instead of the server's own.

    No X server can take the number while the case holds it: its lock file names the case's
    process, which runs (a server given the number by its caller checks the lock), and the case
    has both its sockets, the abstract one and the file (a server that looks for a free number
    itself skips one whose abstract socket is taken). Each connection made to the name goes on to
    the X server the name leads to at that moment (through that server's own socket file), both
    ways and with the descriptors passed on it, until either end closes: a server killed breaks
    every connection made through it. While the name leads to no server, a connection made to it
    is closed at once, and the program that made it finds no server there, as at a number
    nobody serves.

    With serve False nobody is ever served: the sockets are bound and not listened on, and a
    connection is refused, exactly as at a number no server has.

    With `hide` (extension names) or `xinput` (a version), each connection shows the server as
    one without those extensions, or whose XInput is at most that version
    (hidden_extensions.ExtensionFilter): for what the server's own switches cannot take away.

    With `before_connect`, each connection made to the name is told to it first, as
    before_connect(n) (n counts them from 0), on the thread that then connects it on: what it
    does (a stop of the server) comes before anything of that connection reaches the server."""

    def __init__(self, display=None, serve=True, hide=(), xinput=None, before_connect=None):
        self.server = display
        self.hide, self.xinput = tuple(hide), xinput
        self.before_connect, self.connections = before_connect, 0
        self.number = None
        self._lock = threading.Lock()  # a connection goes on to the server it was made to
        for number in random.sample(range(1000, 30000), 50):  # far from the numbers others pick
            lock = "/tmp/.X%d-lock" % number
            try:
                fd = os.open(lock, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o444)
            except OSError:
                continue
            os.write(fd, b"%10d\n" % os.getpid())
            os.close(fd)
            sockets = []
            try:
                for address in ("\0/tmp/.X11-unix/X%d" % number, "/tmp/.X11-unix/X%d" % number):
                    listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                    sockets.append(listener)
                    if not address.startswith("\0") and os.path.exists(address):
                        os.unlink(address)  # left by a server that went: the lock is ours
                    listener.bind(address)
                    if serve:
                        listener.listen(16)
            except OSError:
                for listener in sockets:
                    listener.close()
                os.unlink(lock)
                continue
            self.number, self.lock, self.listeners = number, lock, sockets
            break
        if self.number is None:
            raise CaseFailure("no display number for the case's own")
        self.name = ":%d" % self.number
        self._stop_read, self._stop_write = os.pipe()
        self._acceptor = None
        if serve:
            self._acceptor = threading.Thread(target=self._accept, daemon=True)
            self._acceptor.start()

    def lead_to(self, display):
        """Connections made from now on go on to the X server of the display (":<number>"), or,
        given None, are closed at once. A connection made before the call has reached the
        server it was made to once the call returns: a case that leads the name to no server
        before it kills the server knows that no later connection meets another one."""
        with self._lock:
            self.server = display

    def close(self):
        os.close(self._stop_write)  # every thread of the display sees the pipe's end
        if self._acceptor:
            self._acceptor.join()
        else:
            for listener in self.listeners:
                listener.close()
        # The number is given back last: its socket file first, then the lock.
        os.unlink("/tmp/.X11-unix/X%d" % self.number)
        os.unlink(self.lock)

    def _accept(self):
        try:
            while True:
                ready, _, _ = select.select(self.listeners + [self._stop_read], [], [])
                if self._stop_read in ready:
                    return
                for listener in ready:
                    try:
                        client, _ = listener.accept()
                    except OSError:
                        continue
                    if self.before_connect:
                        self.before_connect(self.connections)
                    self.connections += 1
                    server = None
                    with self._lock:
                        if self.server:
                            server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                            try:
                                server.connect("/tmp/.X11-unix/X" + self.server[1:])
                            except OSError:
                                server.close()
                                server = None
                    if server is None:
                        client.close()
                        continue
                    shown = None
                    if self.hide or self.xinput:
                        shown = hidden_extensions.ExtensionFilter(self.hide, self.xinput)
                    threading.Thread(target=self._relay, args=(client, server, shown),
                                     daemon=True).start()
        finally:
            for listener in self.listeners:
                listener.close()

    def _relay(self, client, server, shown=None):
        other = {client: server, server: client}
        try:
            while True:
                ready, _, _ = select.select([client, server, self._stop_read], [], [])
                if self._stop_read in ready:
                    return
                for end in ready:
                    data, fds, _, _ = socket.recv_fds(end, 65536, 16)
                    if not data:
                        return
                    if shown:
                        data = (shown.from_client if end is client else shown.from_server)(data)
                    try:
                        if fds:
                            sent = socket.send_fds(other[end], [data], fds)
                            data = data[sent:]
                        other[end].sendall(data)
                    finally:
                        for fd in fds:
                            os.close(fd)
        except OSError:
            return
        finally:
            client.close()
            server.close()


def kill_x_server(xvfb, held=None):
    """Kills an X server (SIGKILL), as a crash of the server or the end of a remote session does:
    its clients' connections break. A name held for it (HeldDisplay) leads to no server first, so
    that no connection made to it after the kill meets the server that takes the number next."""
    if held:
        held.lead_to(None)
    xvfb.kill()
    xvfb.wait()


class Desktop:
    def __init__(self, name, artifacts, wm="openbox"):
        self.name = name
        self.artifacts = artifacts
        self.wm_name = wm
        self.home = case_folder()
        # The case's temporary folder: the harness takes it as its own, so that every program
        # and tool the case starts inherits it (a case may still give a start another, by
        # changing TMPDIR around it); stop() gives the harness its own back.
        self.tmp = os.path.join(self.home, "tmp")
        os.mkdir(self.tmp, 0o700)
        self.user_tmpdir = os.environ.get("TMPDIR")
        os.environ["TMPDIR"] = self.tmp
        self.display = None
        self.conn = None  # the harness's own connection to the display (xserver.Connection)
        self.xvfb = None
        self.held = None  # the display name of the case's own, once it holds one (hold_display)
        self.xvfb_options = ()  # further options of the X server (start_xvfb), set before start()
        self.programs_display = None  # the programs' own display name (limit_programs_server)
        self.bus = None
        self.wm = None
        self.tray = None  # the notification area's process, once start_tray ran
        self.former_wms = []  # window managers replaced or killed by the case
        self.bus_address = None
        self.last_probe = None
        self.map_requests = None
        self.probes = 0
        self.ewmh = True
        self.wm_mirror = None
        self.own_windows = []
        self.apps = []
        self.evidence = []

    # ---- start and stop ----

    def start(self, manager=None):
        """Starts the display and its window manager: that of the desktop, or the one named (""
        for none; a case starts the desktop's later, start_window_manager)."""
        command, needs_bus, _, self.ewmh = WINDOW_MANAGERS[self.wm_name]
        missing = [t for t in TOOLS + [command[0]] + (["dbus-daemon"] if needs_bus else [])
                   if shutil.which(t) is None]
        if missing:
            raise CaseFailure("missing tools: %s (scripts/setup.sh installs them)" % " ".join(missing))
        for sub in ("config", "cache", "runtime"):
            os.makedirs(os.path.join(self.home, sub), mode=0o700)
        self.xvfb, self.display = start_xvfb(self._log("xvfb"), self.xvfb_options)
        self.conn = xserver.Connection(self.display)
        if manager is None or manager:
            self.start_window_manager(manager or self.wm_name)
        # The window whose moves make a round trip to the window manager.
        self.wm_mirror = self.conn.make_window()

    def start_window_manager(self, name, replace=False):
        """Starts a window manager on the display and waits until it frames windows; with
        `replace` it takes over from the one that runs (its --replace), which ends."""
        command, needs_bus, files, ewmh = WINDOW_MANAGERS[name]
        for path, text in files.items():
            path = os.path.join(self.home, path)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text)
        env = self.base_env()
        if needs_bus:
            if self.bus is None:
                self.bus_address = self._start_bus()
            env["DBUS_SESSION_BUS_ADDRESS"] = self.bus_address
        before = self.wm
        self.wm = subprocess.Popen(command + (["--replace"] if replace else []), env=env,
                                   stdout=subprocess.DEVNULL, stderr=self._log(name))
        self.wm_name, self.ewmh = name, ewmh
        if before is not None:
            self.former_wms.append(before)
            if replace:
                wait_for("the window manager replaced to end", lambda: before.poll() is not None,
                         limit=WM_START_LIMIT, guard=self._wm_alive)
        if self.ewmh:
            wait_for("%s to manage the screen" % self.wm_name, self._wm_running,
                     limit=WM_START_LIMIT, guard=self._wm_alive)
        # A window manager announces itself before it has finished starting. A window of ours
        # that it frames shows that it handles requests, so that neither a program nor a case's
        # stop of the window manager meets it half started (a program's window could stay
        # unmapped). While it is still starting it may leave a window mapped then unmapped for
        # good, so each probe that it has not framed in its turn (half a second more for each
        # probe before) makes way for a new one: the turns only choose when to try again.
        wait_for("%s to frame a window" % self.wm_name, self._probe, limit=WM_START_LIMIT,
                 guard=self._wm_alive)
        wait_for("%s to let the window go" % self.wm_name,
                 lambda: self.last_probe not in self._managed_windows(), guard=self._wm_alive)

    def start_tray(self):
        """Starts the notification area (TRAY) as a desktop's panel starts beside the window
        manager, and waits until it holds the screen's tray selection, where programs look for
        it, and its panel is shown."""
        if shutil.which(TRAY[0]) is None:
            raise CaseFailure("missing tools: %s (scripts/setup.sh installs them)" % TRAY[0])
        if self.conn.selection_owner(TRAY_SELECTION):
            raise CaseFailure("%s keeps a notification area of its own: no place for %s" % (
                self.wm_name, TRAY[0]))
        self.tray = subprocess.Popen(TRAY, env=self.base_env(), stdout=subprocess.DEVNULL,
                                     stderr=self._log(TRAY[0]))
        wait_for("%s to hold the notification area" % TRAY[0],
                 lambda: self.conn.selection_owner(TRAY_SELECTION)
                 and self.conn.windows(self.tray.pid, viewable=True),
                 limit=WM_START_LIMIT, guard=self._tray_alive)

    def _tray_alive(self):
        if self.tray.poll() is not None:
            raise Ended("%s %s" % (TRAY[0], signal_text(self.tray.returncode)))

    def tray_icons(self, pid):
        """The icons that a process shows in the notification area (start_tray): its windows
        inside the tray's panel that are shown."""
        return sorted(w for top in self.conn.windows(self.tray.pid)
                      for w in self.conn.descendants(top)
                      if self.conn.pid(w) == pid and (self.info(w) or {}).get("viewable"))

    def menu_items(self, win):
        """The items of an open menu (a popup menu's window, or a menu opened from a menu bar),
        top to bottom, as the points of its window to click them at: the rows of its text, told
        from the separator lines between them (a few pixels tall) and from the menu's frame
        (its outermost pixels) by their height. A disabled item counts too."""
        width, height, rgb = self.pixels(win)
        margin = 3
        counts = collections.Counter(rgb[i:i + 3] for i in range(0, len(rgb), 3))
        back = counts.most_common(1)[0][0]

        def marked(y):
            row = rgb[y * width * 3:(y + 1) * width * 3]
            return any(sum(abs(a - b) for a, b in zip(row[x * 3:x * 3 + 3], back)) > 96
                       for x in range(margin, width - margin))

        items, start = [], None
        for y in range(margin, height - margin + 1):
            inked = y < height - margin and marked(y)
            if inked and start is None:
                start = y
            elif not inked and start is not None:
                if y - start >= 5:  # a line of text; a separator is a line or two
                    items.append((width // 2, (start + y) // 2))
                start = None
        return items

    def kill_window_manager(self):
        """Kills the window manager (SIGKILL), as a crash ends it: it leaves its properties on
        the root window and on the windows it managed, which the X server gives back to the
        root window where they stand."""
        os.kill(self.wm.pid, signal.SIGCONT)
        self.wm.kill()
        self.wm.wait()
        self.former_wms.append(self.wm)
        self.wm = None

    def _start_bus(self):
        """A session bus of the desktop's own (xfwm4 reads its settings through it); the services
        it starts stay in its process group, which stop() ends whole."""
        path = os.path.join(self.home, "bus")
        self.bus = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=unix:path=" + path],
            env=self.base_env(), stdout=subprocess.DEVNULL, stderr=self._log("dbus"),
            start_new_session=True)

        def bus_alive():
            if self.bus.poll() is not None:
                raise Ended("dbus-daemon " + signal_text(self.bus.returncode))

        wait_for("the session bus", lambda: os.path.exists(path), guard=bus_alive)
        return "unix:path=" + path

    def stop(self):
        for app in self.apps:
            app.kill()
        for own in self.own_windows:
            own.destroy()
        if self.tray:
            self._end(self.tray)
        if self.map_requests:
            self.map_requests.stop()
        if self.conn:
            self.conn.close()
        for wm in self.former_wms + [self.wm]:
            if wm:
                self._end(wm, cont=True)
        if self.bus:
            self._end_group(self.bus)
        if self.xvfb:
            self._end(self.xvfb)
        if self.held:
            self.held.close()
        if self.programs_display:
            self.programs_display.close()
        shutil.rmtree(self.home, ignore_errors=True)
        if self.user_tmpdir is None:
            os.environ.pop("TMPDIR", None)
        else:
            os.environ["TMPDIR"] = self.user_tmpdir

    @staticmethod
    def _end_group(proc):
        """Ends a process that leads a process group of its own, and the rest of the group. The
        leader is reaped last: until then its process group's number cannot be given to another
        group (another test's), which the last kill would hit."""
        if proc.poll() is not None:
            return  # the group number may already belong to someone else
        os.killpg(proc.pid, signal.SIGTERM)
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline:
            # The leader's exit, without reaping it.
            if os.waitid(os.P_PID, proc.pid, os.WEXITED | os.WNOHANG | os.WNOWAIT):
                break
            time.sleep(POLL)
        os.killpg(proc.pid, signal.SIGKILL)
        proc.wait()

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

    def _wm_alive(self):
        if self.wm.poll() is not None:
            raise Ended("%s %s" % (self.wm_name, signal_text(self.wm.returncode)))

    def _wm_running(self):
        return self.conn.ewmh_manager()

    def _managed_windows(self):
        if not self.conn.ewmh_manager():
            return []
        return self.conn.cardinals(self.conn.root, "_NET_CLIENT_LIST") or []

    def _probe(self):
        """Maps a small window and says whether the window manager framed it in its turn (half
        a second, more for each probe before, as a loaded machine may be slow)."""
        self.probes += 1
        probe = self.conn.make_window(PROBE_NAME, (0, 0))
        self.last_probe = probe.win
        try:
            probe.map()
            deadline = time.monotonic() + 0.5 * self.probes
            while time.monotonic() < deadline:
                sample = self.sample(probe.win)
                if (sample and sample.viewable and sample.shown == xserver.NORMAL_STATE
                        and sample.frame is not None
                        and (probe.win in self._managed_windows() or not self.ewmh)):
                    return True
                time.sleep(POLL)
            return False
        finally:
            probe.destroy()

    def base_env(self):
        # QT_LOGGING_RULES passes (zolve.ui.debug=true traces the windows' placement).
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("QT_", "XDG_", "DBUS_", "WAYLAND_")) or k == "QT_LOGGING_RULES"}
        env.update(DISPLAY=self.display, HOME=self.home,
                   XDG_CONFIG_HOME=os.path.join(self.home, "config"),
                   XDG_CACHE_HOME=os.path.join(self.home, "cache"),
                   XDG_RUNTIME_DIR=os.path.join(self.home, "runtime"),
                   LC_ALL="C.UTF-8", NO_AT_BRIDGE="1")
        return env

    def hold_display(self):
        """From now on everything the case starts (programs, window managers, the X tools)
        reaches the X server through a display name of the case's own (HeldDisplay), held until
        the desktop stops whatever becomes of the server; a case that restarts the server leads
        the name to the next one (self.held.lead_to)."""
        self.held = HeldDisplay(self.display)
        self.display = self.held.name
        return self.held

    def limit_programs_server(self, hide=(), xinput=None):
        """The programs started from now on reach the X server through a display name of their
        own that shows it without the extensions named, and with XInput at most at the version
        given (HeldDisplay); the window manager and the X tools see the server as it is."""
        self.programs_display = HeldDisplay(self.display, hide=hide, xinput=xinput)

    def kill_x_server(self):
        """Kills the X server under the programs, as a crash of the server or the end of a remote
        session does. The harness's own connections go with it unused (a word to a server that
        has gone would end the harness), and so does the window manager. A held name leads to
        no server from then on."""
        self.conn.handle = None
        kill_x_server(self.xvfb, self.held)

    # ---- the window manager ----

    def record_requests(self):
        """Records from now on the windows asked to map (App.map_requested), the key presses and
        the pings with the X server's times (xserver.MapRequests); returns the record."""
        if self.map_requests is None:
            self.map_requests = xserver.MapRequests(self.display).start()
        return self.map_requests

    def stop_window_manager(self):
        """Stops the window manager (SIGSTOP): a window that a program maps meanwhile stays
        unmapped, without frame, until continue_window_manager(); its frame comes late, after
        the program has shown the window, as under a manager that answers late. Windows asked
        to map from now on are recorded (record_requests)."""
        self.record_requests()
        self.stop_client(self.wm, self.wm_name)

    def stop_client(self, proc, name):
        """Stops a client of the X server (SIGSTOP) at a moment it does not hold the whole server.

        A window manager may grab the server for a moment (fluxbox does while it rearranges
        windows): stopped there, it would freeze every other client, the program and this harness
        with them. A new client's request answered once the process has stopped says the server is
        free; unanswered for a while, the stop is undone, the grab let go, and the stop tried
        again (a slow answer costs one more try, never a wrong stop)."""
        while True:
            os.kill(proc.pid, signal.SIGSTOP)
            wait_for("%s to stop" % name, lambda: process_state(proc.pid) in ("T", "t"))
            probe = subprocess.Popen(["xdotool", "getmouselocation"], env=self.base_env(),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                probe.wait(SERVER_PROBE_LIMIT)
                return
            except subprocess.TimeoutExpired:
                pass
            if TRACE:
                print("  %s stopped while the X server went unanswered: let go, stopped again" % name,
                      file=sys.stderr)
            os.kill(proc.pid, signal.SIGCONT)
            try:
                probe.wait(WAIT_LIMIT)
            except subprocess.TimeoutExpired:
                probe.kill()
                probe.wait()
                raise CaseFailure("the X server answered no request within %.0f s with %s running" % (
                    WAIT_LIMIT, name))

    def continue_window_manager(self):
        os.kill(self.wm.pid, signal.SIGCONT)

    def work_area(self):
        """(x, y, width, height) of _NET_WORKAREA: the screen less the manager's panels."""
        numbers = self.conn.cardinals(self.conn.root, "_NET_WORKAREA") or []
        return tuple(numbers[:4]) if len(numbers) >= 4 else (0, 0) + SCREEN

    # ---- programs ----

    def data_home(self, settings, sections=None):
        """A fresh data folder whose Zolvecal.ini holds only these ENVIRONMENT settings, and the
        keys of the other sections given as {section: {key: value}}."""
        data = tempfile.mkdtemp(prefix="data-", dir=self.home)
        os.makedirs(os.path.join(data, "ZolveCal"))
        with open(os.path.join(data, "ZolveCal", "Zolvecal.ini"), "w", encoding="utf-8") as f:
            for section, keys in [("ENVIRONMENT", settings)] + list((sections or {}).items()):
                f.write("[%s]\n" % section + "".join("%s=%s\n" % kv for kv in keys.items()))
        return data

    def start_program(self, exe, args=(), data_home=None):
        """Starts a program on this display with its own data folder (fresh unless given) and
        its own runtime folder, so that no other run's instance is seen as already running."""
        if data_home is None:
            data_home = tempfile.mkdtemp(prefix="data-", dir=self.home)
        return start_in_session(self, exe, args, data_home,
                                tempfile.mkdtemp(prefix="run-", dir=self.home))

    # ---- the X server and the X tools ----

    def x(self, cmd, check=False):
        """Runs an X tool on the display (the actions: keys, clicks, moves, window manager
        requests) and returns what it printed."""
        result = subprocess.run(cmd, env=self.base_env(), capture_output=True, text=True,
                                timeout=WAIT_LIMIT)
        if check and result.returncode != 0:
            raise CaseFailure("%s failed: %s" % (" ".join(cmd), result.stderr.strip()))
        return result.stdout

    def info(self, win):
        """A window's {'viewable', 'x', 'y', 'width', 'height'} (x, y on the screen); None once
        it is gone."""
        return self.conn.info(win)

    def contains(self, win, point):
        """Whether a mapped window covers a point of the screen."""
        info = self.info(win)
        return bool(info and info["viewable"]
                    and info["x"] <= point[0] < info["x"] + info["width"]
                    and info["y"] <= point[1] < info["y"] + info["height"])

    def frame(self, win):
        """(left, right, top, bottom) of the window manager's frame, None before it has one (a
        manager without EWMH state: the frame the window tree shows, once it manages the
        window)."""
        if not self.ewmh:
            return self.conn.tree_frame(win) if self.conn.wm_state(win) else None
        value = self.conn.cardinals(win, "_NET_FRAME_EXTENTS")
        return tuple(value) if value and len(value) == 4 else None

    def round_trip(self, win, guard=None):
        """Returns once the program that owns the window has handled every event sent to it
        before and acted on it (its answers to two pings, the second sent once the first was
        answered: the toolkit answers a ping as it reads it, in the same burst of events as the
        news before it, which the program takes in once the burst is handled), the window
        manager has then handled every request made before (its answer to a move of a window
        of the harness's own), and the program has then taken in what the window manager
        answered it meanwhile (two pings more: the program makes round trips through the window
        manager of its own, and waits for some of them): whatever either was asked before the
        call has been done, and its news sent."""
        ping = ("the program owning 0x%x to answer a ping" % win, lambda limit: self.conn.ping(win, limit))
        for what, done in (ping, ping,
                           ("%s to carry out a move" % self.wm_name,
                            self.wm_mirror.move_through_wm), ping, ping):
            begun = time.monotonic()
            while True:
                ended = guarded(guard)
                if done(0.5):
                    break
                if ended:
                    raise ended
                if time.monotonic() - begun > WAIT_LIMIT:
                    raise CaseFailure("timed out after %.0f s waiting for %s" % (WAIT_LIMIT, what))
            if TRACE:
                print("  %.2f s: %s" % (time.monotonic() - begun, what), file=sys.stderr)

    def read_by(self, win, guard=None):
        """Returns once the program that owns the window has read every event sent to it before
        (two pings answered, the second sent once the first was answered): with the window
        manager stopped too, as nothing of the manager's is waited for. The toolkit answers a
        ping as it reads it, and hands the keys read with it to its windows after: on a busy
        machine the second ping can come in one burst with keys sent before the first, and be
        answered before the program has acted on them. What a key makes the program do is waited
        for by its own sign (App.map_requested, App.activation_requested)."""
        for _ in range(2):
            wait_for("the program owning 0x%x to answer a ping" % win, lambda: self.conn.ping(win, 0.5),
                     guard=guard)

    def stacking(self, wins):
        """The windows given, bottom to top as the screen shows them."""
        return self.conn.stacking(wins)

    def raise_window(self, win):
        """Asks the window manager to raise a window above the others, as a pager does
        (_NET_RESTACK_WINDOW), or as a program raises its own where the manager takes no such
        request (a ConfigureRequest)."""
        if "_NET_RESTACK_WINDOW" in self.conn.atoms(self.conn.root, "_NET_SUPPORTED"):
            self.conn.ask_wm(win, "_NET_RESTACK_WINDOW", [2, 0, 0])  # from a pager; Above
        else:
            self.x(["xdotool", "windowraise", str(win)], check=True)

    def cover(self, place, size=(10, 10), above=None):
        """Maps a small window of the harness's own at a place of the screen (of the size given)
        and waits until the window manager shows it above every other window (or those given):
        a window that a raise must bring another above. Returns its id (it is gone with the
        desktop, or by uncover())."""
        own = self.conn.make_window("zolve-desktop-cover", place, size)
        self.own_windows.append(own)
        own.map()

        def on_top():
            others = self._managed_windows() if above is None else list(above)
            if self.frame(own.win) is not None and self.stacking(
                    others + [own.win])[-1] == own.win:
                return True
            if self.frame(own.win) is not None:
                self.raise_window(own.win)  # a manager that holds a new window back from the top
            return False

        wait_for("a window of the harness's own on top of the others", on_top, guard=self._wm_alive)
        return own.win

    def uncover(self, win):
        for own in list(self.own_windows):
            if own.win == win:
                own.destroy()
                self.own_windows.remove(own)

    def shown_state(self, win):
        """WM_STATE of a window: xserver.NORMAL_STATE, xserver.ICONIC_STATE, 0 or None."""
        return self.conn.wm_state(win)

    def wm_state(self, win):
        """_NET_WM_STATE as xprop shows it: the state names joined by ", " ("" for none)."""
        return ", ".join(self.conn.atoms(win, "_NET_WM_STATE"))

    def focus(self):
        return self.conn.focus()

    def activate(self, win):
        """Gives a window the keyboard as a click on it would: by the window manager's
        activation, or (a manager without EWMH) with the pointer on it, as a manager whose
        focus follows the pointer wants, and the focus set. Returns once the X server gives the
        window the keys: a window manager may say the window is active (_NET_ACTIVE_WINDOW, which
        xdotool waits for) before it hands it the keyboard, as xfwm4 does on a busy machine."""
        if self.ewmh:
            self.x(["xdotool", "windowactivate", "--sync", str(win)], check=True)
            wait_for("the keyboard to go to window 0x%x" % win, lambda: self.focus() == win)
        else:
            # The pointer goes to a point of the window that no other window covers (a manager
            # whose focus follows the pointer gives the keyboard to a window whose frame lies
            # under it when it gets round to the pointer's entering it), near its top-left
            # corner where it can (a main window's menu bar: no key of the face shows a hint).
            # A move with --sync to where the pointer stands already waits for a motion that
            # never comes: the pointer goes by a point beside first.
            where = self.conn.info(win)
            top = self.conn.top_level(win)
            if where is None or top is None:
                raise CaseFailure("window 0x%x is gone: it cannot be activated" % win)
            w, h = where["width"], where["height"]
            points = [(5, 5), (w // 2, 5), (w - 6, 5), (5, h // 2), (w - 6, h // 2), (5, h - 6),
                      (w // 2, h - 6), (w - 6, h - 6), (w // 2, h // 2)]
            x, y = next(((px, py) for px, py in points
                         if self.conn.top_at(where["x"] + px, where["y"] + py) == top), points[0])
            self.x(["xdotool", "mousemove", "--window", str(win), "--sync", str(x), str(y),
                    "mousemove", "--window", str(win), "--sync", str(x - 1), str(y - 1),
                    "windowfocus", "--sync", str(win)], check=True)
            wait_for("the keyboard to go to window 0x%x" % win, lambda: self.focus() == win)

    def keys(self, *names):
        """Presses keys (xdotool names: "1", "ctrl+q", "Home") on the focused window, in order."""
        self.x(["xdotool", "key", "--delay", "40"] + list(names), check=True)

    def key_down(self, name):
        """Presses a key (with its modifiers, "ctrl+q") and holds it."""
        self.x(["xdotool", "keydown", name], check=True)

    def key_up(self, name):
        self.x(["xdotool", "keyup", name], check=True)

    def click(self, win, x, y, button=1):
        """A click (left, or the button given: 3 the right one) at (x, y) of a window's client
        area: the pointer is moved there, and the click made once the X server shows it where
        the window now stands (xdotool's own --sync waits for a motion from where the pointer
        stood, which need not come). A window still being placed (a notification area's icon
        while its panel settles at the screen's edge) is followed to where it ends up."""
        def there():
            where = self.conn.info(win)
            if where is None:
                raise CaseFailure("window 0x%x is gone: no click on it" % win)
            target = (where["x"] + x, where["y"] + y)
            if self.conn.pointer() == target:
                return target
            self.x(["xdotool", "mousemove", str(target[0]), str(target[1])], check=True)
            return None
        wait_for("the pointer at (%d,%d) of window 0x%x" % (x, y, win), there,
                 detail=lambda: (self.conn.pointer(), self.conn.info(win)))
        self.x(["xdotool", "click", str(button)], check=True)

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
        """Asks the window manager to close a window (as its close button does); a manager
        without EWMH takes no such request: the close its menu makes is sent instead."""
        if self.ewmh:
            self.x(["wmctrl", "-i", "-c", hex(win)], check=True)
        else:
            self.conn.send_protocol(win, "WM_DELETE_WINDOW")

    def minimise(self, win):
        """Asks the window manager to minimise (iconify) a window, as its minimise button does
        and as a program asks it to (WM_CHANGE_STATE)."""
        self.x(["xdotool", "windowminimize", str(win)], check=True)

    def request_maximise(self, win):
        """Asks the window manager to maximise a window (the request its maximise button makes)."""
        self.x(["wmctrl", "-i", "-r", hex(win), "-b", "add,maximized_vert,maximized_horz"],
               check=True)

    def request_restore(self, win):
        """Asks the window manager to take a window out of its maximised state (the request the
        maximise button of a maximised window makes)."""
        self.x(["wmctrl", "-i", "-r", hex(win), "-b", "remove,maximized_vert,maximized_horz"],
               check=True)

    def move_window(self, win, x, y):
        """Moves a window as a program would ask it to (ConfigureWindow): the window managers put
        its frame's top left corner at (x, y)."""
        self.x(["xdotool", "windowmove", "--sync", str(win), str(x), str(y)], check=True)

    def park_pointer(self):
        """Moves the mouse pointer to the top edge of the screen, over a title bar or the bare
        desktop but no program's face: no key shows its hover look in a capture."""
        self.x(["xdotool", "mousemove", "--sync", str(SCREEN[0] // 2), "1"], check=True)

    def pixels(self, win):
        """The window's client area as on the screen: (width, height, rgb bytes)."""
        captured = self.conn.pixels(win)
        if captured is None:
            raise CaseFailure("could not capture window 0x%x" % win)
        return captured

    def drawn(self, win, problem=None, limit=WAIT_LIMIT):
        """The window's client area once the program has drawn it, which may be a moment after
        its window settled: captured until `problem(capture)` finds nothing wrong with it (the
        picture the case expects), or, given no `problem`, until a capture is alike to the one
        before it with two round trips to the program between them (the paint of whatever
        it had been asked before is done). When the limit passes first, returns the last
        capture, for the case to compare."""
        deadline = time.monotonic() + limit
        last = None
        while True:
            if problem is None:
                for _ in range(2):  # a paint the first one's events asked for comes after it
                    self.round_trip(win)
            picture = self.pixels(win)
            if problem is not None:
                if problem(picture) is None:
                    return picture
            elif last is not None and drawn_alike(last, picture) is None:
                return picture
            if time.monotonic() >= deadline:
                return picture
            last = picture
            if problem is not None:
                time.sleep(POLL)

    def sample(self, win):
        """What the cases read of a window: None once it is gone."""
        info = self.info(win)
        if info is None:
            return None
        return Sample(win, info["viewable"], info["x"], info["y"], info["width"], info["height"],
                      self.frame(win), self.wm_state(win), self.shown_state(win))

    # ---- evidence of a failure ----

    def screenshot(self, tag):
        """Saves the whole screen as <artifacts>/<case>.<tag>.png, to be named in the failure."""
        if not (self.display and self.xvfb and self.xvfb.poll() is None):
            return
        os.makedirs(self.artifacts, exist_ok=True)
        shot = os.path.join(self.artifacts, "%s.%s.png" % (self.name, tag))
        try:
            subprocess.run(["import", "-window", "root", shot], env=self.base_env(),
                           capture_output=True, timeout=WAIT_LIMIT)
        except subprocess.TimeoutExpired:
            return  # evidence only: the failure is told without it
        if os.path.exists(shot):
            self.evidence.append(shot)

    def stuck_evidence(self):
        """What a program still running at a failure is doing, and what its windows and the
        window manager are: every thread's stack (gdb), the process states and the program's
        windows, mapped or not. Saved as <artifacts>/<case>.running.txt; None when no program
        runs."""
        running = [app for app in self.apps if app.proc.poll() is None]
        if not running:
            return None
        lines = []
        for what, pid in [("window manager", self.wm.pid if self.wm else None)] + [
                (app.program, app.proc.pid) for app in running]:
            if pid is None:
                continue
            try:
                with open("/proc/%d/status" % pid) as f:
                    state = next((l.strip() for l in f if l.startswith("State:")), "")
                with open("/proc/%d/wchan" % pid) as f:
                    state += ", waiting in " + (f.read().strip() or "-")
            except OSError as error:
                state = "gone (%s)" % error
            lines.append("%s (pid %d): %s" % (what, pid, state))
        for app in running:
            try:
                if not (self.conn and self.conn.handle):
                    raise CaseFailure("the X server was killed")  # Xlib would crash the harness
                wins = ["0x%x \"%s\" %s" % (w, self.conn.title(w), self.info(w))
                        for w in self.conn.windows(app.proc.pid)]
            except Exception as error:  # evidence only: a broken display says nothing more
                wins = ["(not read: %s)" % error]
            lines.append("%s's windows: %s" % (app.program, "; ".join(wins) or "none"))
            try:
                stacks = subprocess.run(
                    ["gdb", "-p", str(app.proc.pid), "-batch", "-nx", "-ex", "set pagination off",
                     "-ex", "thread apply all bt"], capture_output=True, text=True,
                    timeout=WAIT_LIMIT).stdout
            except (OSError, subprocess.TimeoutExpired) as error:
                stacks = "(no stacks: %s)" % error
            lines.append("%s's threads:\n%s" % (app.program, stacks))
        os.makedirs(self.artifacts, exist_ok=True)
        path = os.path.join(self.artifacts, "%s.running.txt" % self.name)
        with open(path, "w") as f:
            f.write("\n".join(lines) + "\n")
        return path

    def save_evidence(self):
        self.screenshot("end")
        notes = "".join(" [screen: %s]" % shot for shot in self.evidence)
        running = self.stuck_evidence()
        if running:
            notes += " [still running: %s]" % running
        for i, app in enumerate(self.apps):
            log = os.path.join(self.artifacts, "%s.%s.%d.log" % (self.name, app.program, i))
            try:
                shutil.copyfile(app.log_path, log)
                notes += " [%s output: %s]" % (app.program, log)
            except OSError:
                pass
        # What the X server, the session bus and the window managers said (a manager that ended
        # says why there).
        for what in ["xvfb", "dbus", TRAY[0]] + sorted(set(WINDOW_MANAGERS)):
            said = os.path.join(self.home, what + ".log")
            try:
                if os.path.getsize(said) == 0:
                    continue
                log = os.path.join(self.artifacts, "%s.%s.log" % (self.name, what))
                shutil.copyfile(said, log)
                notes += " [%s output: %s]" % (what, log)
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
        self.slow_disk = None  # the SlowDisk it runs on, if any

    @property
    def data_folder(self):
        return os.path.join(self.data_home, "ZolveCal")

    def ini(self, name):
        path = os.path.join(self.data_folder, name)
        if not os.path.exists(path):
            raise CaseFailure("%s wrote no %s" % (self.program, name))
        return read_ini(path)

    def panel_problems(self, expected=DEFAULT_PANELS):
        """What is wrong with the panel flags saved in Zolvecal.ini: [] or one message."""
        env = self.ini("Zolvecal.ini").get("ENVIRONMENT", {})
        flags = {k: env.get(k) for k in expected}
        return [] if flags == expected else [
            "saved panel flags %s, expected %s" % (flags, expected)]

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
            raise Ended("%s %s %.2f s after its start" % (
                self.program, signal_text(code), time.monotonic() - self.started))

    def type_on_main(self, keys, shot=None):
        """Waits for the program's main window to settle, gives it the keyboard, types `keys` and
        makes a round trip through the program; keeps the screen as <shot>.png where a name is
        given. Gives the window."""
        win = self.settled(MAIN_TITLES[self.program]).win
        self.desk.activate(win)
        wait_for("%s to get the keyboard" % self.program, lambda: self.desk.focus() == win, guard=self.alive)
        self.desk.keys(*keys)
        self.desk.round_trip(win, guard=self.alive)
        if shot:
            self.desk.screenshot(shot)
        return win

    def end_by_signal(self, what, problems):
        """Sends SIGTERM and waits for the program to end; notes in `problems` a status other
        than 0, as `what`."""
        self.alive()
        self.proc.send_signal(signal.SIGTERM)
        wait_for("%s to end" % what, lambda: self.proc.poll() is not None)
        if self.proc.returncode != 0:
            problems.append("%s: %s %s" % (what, self.program, signal_text(self.proc.returncode)))

    def windows(self, title):
        """The program's mapped windows whose title is exactly `title`."""
        return self.desk.conn.windows(self.proc.pid, title, viewable=True)

    def windows_made(self, title):
        """The program's windows whose title is exactly `title`, mapped or not."""
        return self.desk.conn.windows(self.proc.pid, title)

    def map_requested(self, title):
        """Waits until the program has made its window with this title and asked to map it since
        the desktop records requests (Desktop.record_requests; while the window manager is
        stopped the window stays unmapped until it goes on) and returns the window."""
        recorded = self.desk.map_requests
        if recorded is None:
            raise CaseFailure("map requests are recorded only once Desktop.record_requests ran")

        def asked():
            return next((w for w in self.windows_made(title) if recorded.asked(w)), None)

        return wait_for("%s to ask to map its window \"%s\"" % (self.program, title), asked,
                        guard=self.alive)

    def activation_requested(self, win, before):
        """Waits until the program has asked the window manager to activate its window more than
        `before` times since the desktop records requests (Desktop.record_requests;
        MapRequests.activations counts them): the sign that it has acted on what asked for the
        window, which a stopped window manager leaves unseen otherwise."""
        recorded = self.desk.map_requests
        if recorded is None:
            raise CaseFailure("requests are recorded only once Desktop.record_requests ran")
        wait_for("%s to ask for the activation of window 0x%x" % (self.program, win),
                 lambda: recorded.activations(win) > before, guard=self.alive)

    def visible_windows(self):
        """Every mapped window of the program, popups included."""
        return self.desk.conn.windows(self.proc.pid, viewable=True)

    def window(self, title, limit=WAIT_LIMIT):
        """Waits for the program's one mapped window with this title and returns its id."""
        def one():
            found = self.windows(title)
            return found[0] if len(found) == 1 else None
        return wait_for("%s's window \"%s\"" % (self.program, title), one, limit, self.alive)

    def settled(self, title, expect=None, limit=WAIT_LIMIT):
        """Waits until the program shows one window with this title in the window manager's
        hands (mapped, WM_STATE normal, its frame known), as the case expects it (expect(sample)
        true; any such window when no `expect` is given), and still the same after a round
        trip through the program and the window manager (Desktop.round_trip: what either was
        asked meanwhile is done). Returns its Sample.

        Where a case knows the geometry or state to come it passes it as `expect`: a window
        that only passes through it does not count, and when the limit passes with the window
        shown but never as expected, the last Sample seen is returned, for the case to compare
        and report. Without `expect` a window that changes at every round trip fails the case
        at the limit."""
        deadline = time.monotonic() + limit
        last = [None, [], None]  # the last window shown, the windows found, the last sample

        def shown():
            found = self.windows(title)
            last[1] = found
            sample = self.desk.sample(found[0]) if len(found) == 1 else None
            last[2] = sample
            if (sample is None or not sample.viewable or sample.shown != xserver.NORMAL_STATE
                    or sample.frame is None):
                return None
            last[0] = sample
            return sample

        def detail():
            return "%d such windows %s, last %s" % (len(last[1]), [hex(w) for w in last[1]],
                                                    last[2])

        what = "%s's window \"%s\" to be shown" % (self.program, title)
        while True:
            sample = wait_for(what, shown, max(0.0, deadline - time.monotonic()), self.alive,
                              detail)
            if expect is None or expect(sample):
                self.desk.round_trip(sample.win, guard=self.alive)
                if self.desk.sample(sample.win) == sample:
                    return sample
            if time.monotonic() > deadline:
                if expect is None:
                    raise CaseFailure("timed out after %.0f s waiting for %s's window \"%s\" to "
                                      "stay as it is through a round trip (last seen: %s)" % (
                                          limit, self.program, title, detail()))
                if TRACE:
                    print("  settle \"%s\": never as expected: %s" % (title, sample),
                          file=sys.stderr)
                return sample
            what = "%s's window \"%s\" to be shown as expected" % (self.program, title)
            time.sleep(POLL)

    def choose_from_menu(self, opener, item, count=None, tag=None):
        """Opens a menu (`opener()` makes the click that opens it), waits until it is drawn and
        clicks one of its items: `item` counts from the top (negative from the bottom), disabled
        items included, separators not (Desktop.menu_items). `count`, where given, is how many
        items the menu must show. The screen is kept as <tag>.png once the menu is drawn, where a
        tag is given. Returns once the menu has gone."""
        before = set(self.visible_windows())
        opener()

        def opened():
            # A window of the program that was not shown before the click, other than the small
            # ones a program shows with a menu (a resident holder's, off the screen).
            return next((w for w in sorted(set(self.visible_windows()) - before)
                         if (self.desk.info(w) or {}).get("width", 0) > 40
                         and (self.desk.info(w) or {}).get("height", 0) > 40), None)

        menu = wait_for("%s to show a menu" % self.program, opened, guard=self.alive)
        self.desk.drawn(menu)
        items = self.desk.menu_items(menu)
        if tag:
            self.desk.screenshot(tag)
        if not items or (count is not None and len(items) != count):
            raise CaseFailure("the menu 0x%x shows %d items, expected %s" % (
                menu, len(items), count if count is not None else "some"))
        self.desk.click(menu, *items[item])
        self.window_gone(menu)

    def tray_icon(self):
        """Waits for the program's one icon in the notification area (Desktop.start_tray) and
        returns its window."""
        def one():
            found = self.desk.tray_icons(self.proc.pid)
            return found[0] if len(found) == 1 else None
        return wait_for("%s's icon in the notification area" % self.program, one, guard=self.alive)

    def choose_from_tray(self, item, tag=None):
        """Right-clicks the companion's icon in the notification area and chooses an item of
        its menu (COMPANION_TRAY_ITEMS) with a left click, as a user does."""
        icon = self.tray_icon()
        where = self.desk.info(icon)
        self.choose_from_menu(
            lambda: self.desk.click(icon, where["width"] // 2, where["height"] // 2, button=3),
            COMPANION_TRAY_ITEMS.index(item), count=len(COMPANION_TRAY_ITEMS), tag=tag)

    def window_gone(self, win):
        wait_for("window 0x%x to go away" % win,
                 lambda: (self.desk.info(win) or {"viewable": False})["viewable"] is False,
                 guard=self.alive)

    # Places in the 詳細設定 window's client area (its controls keep their design places): the
    # centre of the ウィンドウスタイル list on its first page, and the centre of the OK button.
    STYLE_LIST = (460, 103)
    OK_BUTTON = (18 + 40, 8 + 14)

    def switch_window_style(self, win, fixed):
        """Sets ウィンドウスタイル in zolvecal's 詳細設定 (Ctrl+G) to 固定 (its first entry) when
        `fixed`, else to 可変 (its second), and presses OK, which replaces the main window `win`
        by the other face; returns once the old window has gone."""
        self.desk.activate(win)
        self.desk.keys("ctrl+g")
        dialog = self.settled(" 詳細設定")
        before = set(self.visible_windows())
        point = (dialog.x + self.STYLE_LIST[0], dialog.y + self.STYLE_LIST[1])
        self.desk.click(dialog.win, *self.STYLE_LIST)
        # The list opens over the box that was clicked (a tooltip would open beside it).
        popup = wait_for("the ウィンドウスタイル list to open", lambda: [
            w for w in set(self.visible_windows()) - before
            if self.desk.contains(w, point)], guard=self.alive)
        self.desk.keys(*(["Home", "Return"] if fixed else ["Home", "Down", "Return"]))
        for w in popup:
            self.window_gone(w)
        self.desk.click(dialog.win, *self.OK_BUTTON)
        self.window_gone(win)

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        if self.slow_disk:
            self.slow_disk.join()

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
# The items of the companion's icon menu, top to bottom (App.choose_from_tray): Ｍ起動, Ｍ終了,
# ｸﾘｯﾌﾟﾎﾞｰﾄﾞ起動, ｿﾞﾙﾍﾞ電卓起動, Ｍ常駐終了, ｷｬﾝｾﾙ.
COMPANION_TRAY_ITEMS = ("show", "close", "clipboard", "zolvecal", "end", "cancel")
SETTINGS_FILES = {"zolvecal": "Zolvecal.ini", "zolvecm": "Qxm.ini"}


def program_exe(args):
    """The executable of the program a case names with --program."""
    return args.zolvecal if args.program == "zolvecal" else args.zolvecm


def start_in_session(desk, exe, args, data_home, runtime, env_changes=None):
    """Starts a program like Desktop.start_program, but in a given data folder and runtime folder,
    so that several starts meet each other as one user's starts in one session do. With runtime
    None the program starts without XDG_RUNTIME_DIR, as from an environment that lacks it;
    env_changes sets further variables of its environment."""
    env = desk.base_env()
    env.update(QT_QPA_PLATFORM="xcb", XDG_DATA_HOME=data_home, XDG_RUNTIME_DIR=runtime,
               QT_ACCESSIBILITY="0")
    if desk.programs_display:
        env["DISPLAY"] = desk.programs_display.name
    if runtime is None:
        del env["XDG_RUNTIME_DIR"]
    env.update(env_changes or {})
    app = App(desk, exe, list(args), data_home, env)
    desk.apps.append(app)
    return app


def start_both_typed(desk, exes, data_home, runtime, keys=("4", "2", "4", "2")):
    """Starts zolvecal and zolvecm (exes: program name -> executable) in one session's data and
    runtime folders, each settled with the keyboard and `keys` typed into it; gives each name's
    (App, window)."""
    apps = {}
    for name in ("zolvecal", "zolvecm"):
        app = start_in_session(desk, exes[name], [], data_home, runtime)
        apps[name] = (app, app.type_on_main(keys))
    return apps


# ---- a slow disk ----

# The kernel's answers to a watcher of system calls (linux/seccomp.h): the next call waiting
# (struct seccomp_notif: u64 id, u32 pid, u32 flags, then struct seccomp_data: s32 nr, u32 arch,
# u64 ip, u64 args[6]), the answer to one (struct seccomp_notif_resp: u64 id, s64 val, s32 error,
# u32 flags; CONTINUE: the system makes the call as asked), and whether a call still waits.
NOTIF_RECV = 0xC0502100
NOTIF_SEND = 0xC0182101
NOTIF_ID_VALID = 0x40082102
NOTIF_CONTINUE = 1
NOTIF_SIZE = 80
AT_FDCWD = -100


class SlowDisk:
    """A slow disk under one program: started through the launcher watched_start
    (tests/desktop/watched_start.cpp), every fsync, fdatasync and rename of the program (of its
    threads and of what it starts) waits for a thread of the case's, which answers it as below
    and then lets the system make it.

    Each sync (fsync, fdatasync) waits `sync_ms` milliseconds; the first one first makes the file
    `mark` (where given), so that a case can tell that the program has begun to save; with a
    `gate`, each one first waits until that file exists (at most WAIT_LIMIT, then it goes on and
    the case's standard error says so), so that a case can hold a save until it has done what is
    to happen meanwhile. With a `log`, each sync and each rename adds a line to that file: the
    time (time.monotonic, CLOCK_MONOTONIC, in seconds), "sync" and the path of what is synced (a
    file or a folder), or "rename" and the path renamed over (a name relative to a folder's
    descriptor or to the working folder joined to that folder's path); so a case can tell which
    files a save replaced, in which order, and when. A line is written as the call is let go,
    before the system makes it: it says that the call was made, not that it succeeded.

    The thread ends with the program (once no process under the filter is left); App.kill joins
    it. Where the kernel gives no watcher of system calls the launcher says why and ends at once
    (status SKIPPED), and so does the case: CaseSkipped."""

    def __init__(self, launcher, sync_ms=0, mark=None, gate=None, log=None):
        self.launcher = os.path.abspath(launcher)
        self.sync_ms = sync_ms
        self.mark, self.gate, self.log = mark, gate, log
        self.watcher = None
        self.marked = False
        self.names = {}  # call number -> name, as the launcher tells them
        self.thread = None
        self.stopping = threading.Event()

    def start(self, desk, exe, data_home, runtime, args=()):
        """Starts exe on this disk like start_in_session, and returns its App once the watcher
        is the case's."""
        folder = tempfile.mkdtemp(prefix="disk-", dir=desk.tmp)
        path = os.path.join(folder, "watcher")
        listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM | socket.SOCK_CLOEXEC)
        try:
            listener.bind(path)
            listener.listen(1)
            app = start_in_session(desk, self.launcher, [path, exe] + list(args), data_home,
                                   runtime)
            app.program = os.path.basename(exe)
            wait_for("%s's start to hand its watcher over" % app.program,
                     lambda: select.select([listener], [], [], 0)[0],
                     guard=lambda: self._launching(app))
            connection, _ = listener.accept()
        finally:
            listener.close()
            shutil.rmtree(folder, ignore_errors=True)
        said, descriptors = b"", []
        with connection:
            # The launcher sends once and hangs up, then becomes the program.
            connection.settimeout(WAIT_LIMIT)
            try:
                while True:
                    data, fds, _, _ = socket.recv_fds(connection, 1024, 1)
                    descriptors += fds
                    if not data:
                        break
                    said += data
            except OSError as error:
                said = b""
                detail = str(error)
            else:
                detail = "%d descriptors" % len(descriptors)
        if len(descriptors) != 1 or not said:
            for fd in descriptors:
                os.close(fd)
            raise CaseFailure("%s's start handed over no watcher (%s)" % (app.program, detail))
        self.watcher = descriptors[0]
        self.names = {int(number): name for name, number in
                      (entry.split("=") for entry in said.decode("ascii").split())}
        self.thread = threading.Thread(target=self._watch, name="slow disk", daemon=True)
        self.thread.start()
        app.slow_disk = self
        return app

    @staticmethod
    def _launching(app):
        """Guard of the wait for the launcher's watcher: the case is skipped where the launcher
        found none to be had, and fails where it ended otherwise."""
        if app.proc.poll() == SKIPPED:
            with open(app.log_path, encoding="utf-8", errors="replace") as f:
                said = [line for line in f.read().splitlines() if line.startswith("watched_start: ")]
            raise CaseSkipped(said[-1] if said else "watched_start found no watcher of system calls")
        app.alive()

    def join(self):
        """Waits for the thread (it ends with the program); where it has not ended within
        WAIT_LIMIT (a process the program started runs on) it stops it: calls made from then on
        fail."""
        if self.thread is None:
            return
        self.thread.join(WAIT_LIMIT)
        self.stopping.set()
        self.thread.join()

    def _watch(self):
        try:
            ready = select.poll()
            ready.register(self.watcher, select.POLLIN)
            while not self.stopping.is_set():
                # POLLIN: a call waits; POLLHUP alone: every process under the filter has ended.
                events = ready.poll(POLL * 1000)
                if not events:
                    continue
                if not events[0][1] & select.POLLIN:
                    return
                call = bytearray(NOTIF_SIZE)
                try:
                    fcntl.ioctl(self.watcher, NOTIF_RECV, call)
                except (InterruptedError, ProcessLookupError, FileNotFoundError):
                    continue  # ENOENT: its caller ended while it was handed over
                self._answer(call)
        finally:
            os.close(self.watcher)

    def _answer(self, call):
        """Holds and notes one call, then lets it go (also where the case's own part failed)."""
        ident, pid = struct.unpack_from("=QI", call, 0)
        number = struct.unpack_from("=i", call, 16)[0]
        args = struct.unpack_from("=6Q", call, 32)
        name = self.names.get(number)
        try:
            if name in ("fsync", "fdatasync"):
                if self.mark and not self.marked:
                    open(self.mark, "ab").close()
                self.marked = True
                if self.gate and self._hold(ident, lambda: os.path.exists(self.gate),
                                            WAIT_LIMIT) is None:
                    print("slow disk: %s did not appear within %.0f s; the sync goes on"
                          % (self.gate, WAIT_LIMIT), file=sys.stderr)
                if self.sync_ms > 0:
                    self._hold(ident, lambda: False, self.sync_ms / 1000.0)
                self._note("sync", lambda: self._open_path(pid, args[0]))
            elif name == "rename":
                self._note("rename", lambda: self._path(pid, AT_FDCWD, args[1]))
            elif name in ("renameat", "renameat2"):
                self._note("rename", lambda: self._path(pid, args[2], args[3]))
        finally:
            try:
                fcntl.ioctl(self.watcher, NOTIF_SEND,
                            struct.pack("=QqiI", ident, 0, 0, NOTIF_CONTINUE))
            except OSError:
                pass  # its caller has ended meanwhile

    def _hold(self, ident, done, limit):
        """Holds a call until done() or for `limit` seconds: True once done() holds, None once
        the time is up, False when the call is gone meanwhile (its caller ended) or the disk
        stops."""
        deadline = time.monotonic() + limit
        while not done():
            left = deadline - time.monotonic()
            if self.stopping.is_set() or not self._waits(ident):
                return False
            if left <= 0:
                return None
            time.sleep(min(POLL, left))
        return True

    def _waits(self, ident):
        try:
            fcntl.ioctl(self.watcher, NOTIF_ID_VALID, struct.pack("=Q", ident))
            return True
        except OSError:
            return False

    def _note(self, what, path):
        """Adds the line of a call to the log, in one write; path() reads the path from the
        caller ("" where it has ended meanwhile)."""
        if not self.log:
            return
        try:
            where = path()
        except OSError:
            where = b""
        line = b"%.9f %s %s\n" % (time.monotonic(), what.encode("ascii"), where)
        with open(self.log, "ab") as f:
            f.write(line)

    @staticmethod
    def _open_path(pid, fd):
        """The path of what a descriptor of the caller is open on, as /proc tells it."""
        return os.readlink(b"/proc/%d/fd/%d" % (pid, fd & 0xFFFFFFFF))

    @classmethod
    def _path(cls, pid, folder, name):
        """The path a call names: the string at address `name` in the caller's memory, taken
        relative to its descriptor `folder` (AT_FDCWD: its working folder)."""
        name = cls._string(pid, name)
        folder = folder & 0xFFFFFFFF
        folder = folder - (1 << 32) if folder >= 1 << 31 else folder  # an int, in a register
        if name.startswith(b"/"):
            return name
        if folder == AT_FDCWD:
            return os.path.join(os.readlink(b"/proc/%d/cwd" % pid), name)
        return os.path.join(cls._open_path(pid, folder), name)

    @staticmethod
    def _string(pid, address):
        """The C string at `address` in the caller's memory, read page by page (the next page
        may be none of the caller's)."""
        page = 4096
        mem = os.open("/proc/%d/mem" % pid, os.O_RDONLY | os.O_CLOEXEC)
        try:
            text = b""
            while b"\0" not in text and len(text) < 2 * page:
                chunk = os.pread(mem, page - address % page, address)
                if not chunk:
                    break
                text += chunk
                address += len(chunk)
            return text.split(b"\0", 1)[0]
        finally:
            os.close(mem)


def start_on_slow_disk(session, launcher, sync_ms, mark, gate=None):
    """Starts the program of a SessionStarts, naming nothing, on a SlowDisk through the launcher
    watched_start: every fsync it makes waits sync_ms milliseconds, and the first one makes the
    file `mark`; with a `gate`, each one first waits until that file exists."""
    return SlowDisk(launcher, sync_ms, mark, gate).start(
        session.desk, session.exe, session.data_home, session.runtime)


def program_said(app):
    """The lines the program itself said (they begin with its name)."""
    with open(app.log_path, encoding="utf-8", errors="replace") as f:
        return [line for line in f.read().splitlines() if line.startswith(app.program + ": ")]


def session_runtime(desk):
    """A runtime folder for starts that are to meet each other, private as a session's is."""
    return tempfile.mkdtemp(prefix="run-", dir=desk.home)


def windows_titled(desk, title):
    """Every mapped window on the display whose title is exactly `title`, of any program."""
    return desk.conn.windows(title=title, viewable=True)


def ended_or_shown(apps, title):
    """Whether each of the programs has ended or shows a window with this title."""
    return all(app.proc.poll() is not None or app.windows(title) for app in apps)


def wait_ended_or_shown(what, apps, title):
    """Waits until each of the programs has ended or shows a window with this title. Many starts
    at once take long on a busy machine, but go on ending one by one: the time limit is for the
    next one to end or show its window, and runs anew with each one that does."""
    def waiting():
        return [app for app in apps if not ended_or_shown([app], title)]

    left = waiting()
    while left:
        count = len(left)
        wait_for("%s (%d of %d still running without a window)" % (what, count, len(apps)),
                 lambda: len(waiting()) < count)
        left = waiting()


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
        self.exe = program_exe(args)
        self.program = args.program
        self.title = MAIN_TITLES[args.program]
        self.data_home = desk.data_home({"MultiRun": 0})
        if args.program == "zolvecm":
            # Settings of this version: the companion's first start opens no self-test, which
            # would come up at a moment of its own and take the keyboard from the main window.
            with open(os.path.join(self.data_home, "ZolveCal", "Qxm.ini"), "w",
                      encoding="utf-8") as f:
                f.write("[ENVIRONMENT]\nVer=58\n")
        self.runtime = session_runtime(desk)
        self.patterns = os.path.join(desk.home, "patterns")
        os.makedirs(self.patterns)

    def start(self, name, gate=None, own_group=False, runtime=True, env_changes=None):
        """Starts the program naming NAME.ZPM; behind a StartGate, it waits there first. A start
        in a process group of its own may be stopped (SIGSTOP): the system sends a stopped
        process SIGHUP when its group loses its last tie to the session (as this script's group
        may, when the shell that started it ends), and so it must not share the script's. With
        runtime False it starts without XDG_RUNTIME_DIR, and env_changes sets further variables
        of its environment (start_in_session)."""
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
            return start_in_session(self.desk, self.exe, [path], self.data_home,
                                    self.runtime if runtime else None, env_changes)
        app = start_in_session(self.desk, "/bin/sh",
                               ["-c", 'flock -s "$0" true && exec "$@"', gate.path, self.exe, path],
                               self.data_home, self.runtime)
        app.program = os.path.basename(self.exe)
        gate.waiting.append(app)
        return app

    def watch(self):
        return FileOpenWatch(self.patterns)

    def hand_over(self, first, name, watch, what):
        """Starts the program naming NAME.ZPM while its first instance `first` runs, and returns
        what is wrong with the hand-off ([] when nothing): the start, `what`, must end with
        status 0, having said nothing of its own, and zolvecal's first instance must read NAME.ZPM
        (`watch`, begun once the file was written)."""
        start = self.start(name)
        wait_for("%s to end" % what, lambda: start.proc.poll() is not None, guard=first.alive)
        problems = []
        said = program_said(start)
        if start.proc.returncode != 0 or said:
            problems.append("%s %s and said %r" % (what, signal_text(start.proc.returncode), said))
        if self.program == "zolvecal":
            try:
                wait_for("the first instance to read %s.ZPM" % name,
                         lambda: name + ".ZPM" in watch.opened(), guard=first.alive)
            except CaseFailure:
                problems.append("the first instance never read %s.ZPM" % name)
        return problems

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


def as_root_with_setpriv(case):
    """Ends the case as skipped (SKIPPED) unless it runs as the super-user with setpriv at hand,
    which the cases that run the programs as other users, or as root without some of its rights,
    need."""
    if os.geteuid() != 0:
        print("SKIP %s: only the super-user can make other users' files and run programs as them" % case)
        sys.exit(SKIPPED)
    if shutil.which("setpriv") is None:
        print("SKIP %s: no setpriv to run the programs as other users" % case)
        sys.exit(SKIPPED)


def put_file(path, text, owner, mode):
    """A file holding `text` at `path`, of the owner given (uid, gid), with the bits `mode`."""
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    os.chown(path, *owner)
    os.chmod(path, mode)


def programs_every_user_reaches(desk, args, names):
    """Copies of the programs named, in a program folder of the case's own (0755) that every
    user can reach (the case's folder is made 0755), under the umask 022; gives each name's
    path."""
    os.umask(0o022)
    os.chmod(desk.home, 0o755)
    program = os.path.join(desk.home, "program")
    os.mkdir(program, 0o755)
    exes = {}
    for name in names:
        exes[name] = os.path.join(program, name)
        shutil.copy2(getattr(args, name), exes[name])
    return exes


def fresh_data_home(desk, program):
    """A fresh data folder for one start of a program (MAIN_TITLES): zolvecal's without settings,
    the companion's with settings of this version, so that its first start opens no self-test,
    which would come up at a moment of its own and take the keyboard from the main window."""
    data = desk.data_home({})
    if program == "zolvecm":
        with open(os.path.join(data, "ZolveCal", "Qxm.ini"), "w", encoding="utf-8") as f:
            f.write("[ENVIRONMENT]\nVer=58\n")
    return data


def face_arguments(parser):
    """--program, and --fixed-face for zolvecal's fixed-face window (WindowStyle=0)."""
    single_instance_arguments(parser)
    parser.add_argument("--fixed-face", action="store_true",
                        help="zolvecal's fixed-face window (WindowStyle=0)")


def face_data_home(desk, args):
    """A fresh data folder for the face that face_arguments name: the fixed face's, or the
    program's (fresh_data_home)."""
    return desk.data_home({"WindowStyle": "0"}) if args.fixed_face else fresh_data_home(desk, args.program)
