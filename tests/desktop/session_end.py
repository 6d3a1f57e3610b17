#!/usr/bin/env python3
"""A program ended by its session saves as a quit does; one whose display goes ends with a status.

The program (--program) starts on a fresh data folder (the companion's with settings of this
version, so that no self-test comes up), and the user types 4242 on its keypad. Then (--ending):

  term, hup, int  the program gets SIGTERM (a logout, a shutdown, `kill`), SIGHUP (its terminal
                  closed) or SIGINT (Ctrl+C in its terminal). It must end with status 0, having
                  made its exit save: 4242 is the entry saved in section STATE, and zolvecal's
                  save counter Repeat counts the save. Nothing is said on standard error.
  display         the X server is killed under the running program. The program must end with
                  status 1, not by a signal, and what its windows held is saved all the same.
                  It says why it ended on standard error, once, in its own words (besides what
                  the toolkit says of its display).
  display-quiet   the same with the toolkit's log off (QT_LOGGING_RULES='*=false'): the program
                  knows its display has gone from the connection itself.
  display-fatal   the same with the toolkit's warnings made fatal (QT_FATAL_WARNINGS=1): the
                  program still ends with status 1, not by SIGABRT, and saves.
  display-memo    (zolvecal) the same as display, the memo window holding text not saved: the
                  program also says on standard error that the memo's changes were not kept.
  term-memo       (zolvecal) SIGTERM, the memo window holding text not saved: status 0 and the
                  exit save, and the program says on standard error (only) that the memo's
                  changes were not kept.
  asked           (zolvecal) the user has also typed into the memo window and closed it, which
                  asks whether to save the memo; SIGTERM comes while the question waits. The
                  question goes without an answer, the program ends with status 0 and its exit
                  save, and says on standard error (only) that the memo's changes were not kept.
  closing-display (zolvecal) the user has typed into the memo window, made it larger, and closed
                  the main window, which asks whether to save the memo; the X server is killed
                  while the question waits. The program ends with status 1 and its exit save,
                  and Qx_pos.ini holds the memo window's new size; it says why it ended and that
                  the memo's changes were not kept.
  closing-term    (zolvecal) the same with SIGTERM while the question waits: status 0, the exit
                  save and the memo's new size, and only that the memo's changes were not kept.
  manager-gone    the program runs in a session (--session-manager). After 42 the session
                  manager is killed (kill -9), as when it crashes. The program must run on as one
                  without a session manager: the user types 42 more, which it takes, and SIGTERM
                  then ends it with status 0 and its exit save (4242 in STATE), nothing said.
  logout          the program runs in a session (--session-manager, which speaks XSMP to it).
                  After 42 the session manager asks for a checkpoint of the session, which goes
                  on: the program must save (42 in STATE, Repeat 1) and run on; then the user
                  types 42 more, and zolvecal's memo window gets text not saved. The session
                  ends: the session manager asks the program to save, as at a logout, letting it
                  ask its user. zolvecal asks whether to save the memo (" 保存"), and the user
                  answers いいえ. The program must say it has saved, with its exit save made and
                  nothing said on standard error, and end with status 0.

  term-stopped    the X server is stopped (SIGSTOP) under the running program, as a debugger or
                  a frozen machine holds it, and the program gets SIGTERM: its exit save (4242 in
                  STATE, zolvecal's Repeat 1) must be on the disk while the server is still
                  stopped, before any step of its end that waits for the server (a repaint, a
                  window closed, a round trip, a pointer made, a window state asked). The main
                  window was moved away from the middle of the screen first: [SCREEN] of that
                  save holds where it stood (Left and Top, twips, to the pixel; zolvecal's skinned
                  face its outer size too). The server then goes on, and the program must end
                  with status 0, nothing said; the next start shows the window where it stood,
                  in the normal state. The case says whether the program had ended before the
                  server went on. The pointer rests away from the program's windows throughout.
  hup-stopped, int-stopped   the same with SIGHUP and SIGINT.
  term-grabbed    the same with the server held by another client (GrabServer) instead.
  term-stopped-windows  term-stopped with the windows open that keep their places (zolvecal:
                  メモ and ユーザー定義関数, in Qx_pos.ini; the companion: キーカスタマイズ and
                  ヘルプ, in Qxm_pos.ini): their places too are on the disk while the server is
                  stopped.
  term-stopped-minimised  term-stopped with the main window minimised before the server is
                  stopped: the place saved is the one of the normal state.
  term-stopped-own-pointer  (zolvecal) term-stopped with the program's own mouse pointer
                  (MousePointer=2), which the end puts back on the main window.
  term-stopped-fixed, term-stopped-fixed-minimised, term-stopped-fixed-maximised,
  term-stopped-fixed-windows, term-grabbed-fixed-minimised  (zolvecal) the same with the fixed
                  face (WindowStyle=0), in the normal state, minimised, maximised (the request
                  of its maximise button, which opens every panel and leaves the window in the
                  normal state where it stood: the panels saved are all open), minimised with
                  メモ and ユーザー定義関数 open, and minimised with the server held by another
                  client.
  term-stopped-menu, term-grabbed-menu  the same with a popup menu open when the signal comes
                  (zolvecal: the one of メモ's text, opened with the right button; the companion:
                  its main window's), which the program waits on in a loop of its own: the save
                  is on the disk before the menu is closed, which needs the server.
  term-stopped-bar-menu, term-grabbed-bar-menu  the same with a menu of the main window's menu
                  bar open (zolvecal: 設定, the companion: ｵﾌﾟｼｮﾝ, each opened by Alt+O), which
                  holds the pointer and the keyboard with no loop of its own: the save is on the
                  disk before the menu is closed.

With --stderr gone (display, display-memo, term-memo) the program's standard error is a pipe
whose reader goes once the program runs, as when the terminal or the launcher that started it
has closed: what the program writes there on its way out is lost, and the program must end with
the same status and the same save as with a terminal.
"""

import collections
import os
import platform
import re
import select
import signal
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xserver  # noqa: E402
from desktop import (MAIN_TITLES, SETTINGS_FILES, CaseFailure, case_arguments,  # noqa: E402
                     fresh_data_home, process_state, program_exe, read_ini, run_case,
                     session_runtime, signal_text, single_instance_arguments, start_in_session,
                     wait_for)
from save_once import WINDOWS, open_windows  # noqa: E402


# The endings whose X server is held when the signal comes: how it is held, whether the windows
# that keep their places are open, zolvecal's face (fixed or skinned), the state the main window
# is put in first (normal, minimised, maximised), zolvecal's settings at its start and the menu
# open when the signal comes: none, a popup menu ("popup") or a menu of the menu bar ("bar").
Held = collections.namedtuple("Held", "how windows face state settings menu",
                              defaults=(None, None))
HELD_ENDINGS = {
    "term-stopped": Held("stopped", False, "skinned", "normal"),
    "hup-stopped": Held("stopped", False, "skinned", "normal"),
    "int-stopped": Held("stopped", False, "skinned", "normal"),
    "term-grabbed": Held("grabbed", False, "skinned", "normal"),
    "term-stopped-windows": Held("stopped", True, "skinned", "normal"),
    "term-stopped-minimised": Held("stopped", False, "skinned", "minimised"),
    "term-stopped-own-pointer": Held("stopped", False, "skinned", "normal", {"MousePointer": "2"}),
    "term-stopped-fixed": Held("stopped", False, "fixed", "normal"),
    "term-stopped-fixed-minimised": Held("stopped", False, "fixed", "minimised"),
    "term-stopped-fixed-maximised": Held("stopped", False, "fixed", "maximised"),
    "term-stopped-fixed-windows": Held("stopped", True, "fixed", "minimised"),
    "term-grabbed-fixed-minimised": Held("grabbed", False, "fixed", "minimised"),
    "term-stopped-menu": Held("stopped", False, "skinned", "normal", menu="popup"),
    "term-grabbed-menu": Held("grabbed", False, "skinned", "normal", menu="popup"),
    "term-stopped-bar-menu": Held("stopped", False, "skinned", "normal", menu="bar"),
    "term-grabbed-bar-menu": Held("grabbed", False, "skinned", "normal", menu="bar"),
}
SIGNALS = dict({"term": signal.SIGTERM, "hup": signal.SIGHUP, "int": signal.SIGINT,
                "asked": signal.SIGTERM, "term-memo": signal.SIGTERM,
                "closing-term": signal.SIGTERM},
               **{ending: {"hup": signal.SIGHUP, "int": signal.SIGINT}.get(
                   ending.split("-")[0], signal.SIGTERM) for ending in HELD_ENDINGS})
# Where the main window's frame is moved before the X server is held: away from the middle of the
# screen, where it comes up at a fresh start.
MOVED_TO = (120, 90)
# Every panel of the fixed face open, as its maximise button leaves it.
ALL_PANELS = {"BarUp": "1", "BarDown": "1", "BarLeft": "1", "BarRight": "1"}
# The main window closed while the memo holds text not saved: the end waits for the memo's question.
CLOSING_ENDINGS = ["closing-display", "closing-term"]
MEMO_ENDINGS = ["asked", "logout", "display-memo", "term-memo"] + CLOSING_ENDINGS
STDERR_GONE_ENDINGS = ["display", "display-memo", "term-memo"]
MEMO_NOT_KEPT = "メモの変更は保存されていません。"
DISPLAY_GONE = "ディスプレイとの接続が切れたため、終了します。"
DISPLAY_ENDINGS = ["display", "display-quiet", "display-fatal", "display-memo", "closing-display"]
TWIPS_PER_PIXEL = 15  # at 96 dpi
SESSION_ENDINGS = ["logout", "manager-gone"]


def arguments(parser):
    single_instance_arguments(parser)
    parser.add_argument("--ending", choices=sorted(SIGNALS) + DISPLAY_ENDINGS + SESSION_ENDINGS,
                        required=True)
    parser.add_argument("--session-manager", help="the test session manager (XSMP)")
    parser.add_argument("--stderr", choices=["log", "gone"], default="log",
                        help="standard error: the case's log, or a pipe whose reader goes")


class SessionManager:
    """The test session manager, which writes a line for each step of the session (see
    session_manager.cpp)."""

    def __init__(self, exe):
        self.proc = subprocess.Popen([exe], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self.buffer = b""
        self.address = self.expect("listening").split(" ", 1)[1]

    def expect(self, word, guard=None):
        """Waits for the session manager's line that begins with `word` and gives it."""
        def line():
            while b"\n" not in self.buffer:
                ready, _, _ = select.select([self.proc.stdout], [], [], 0)
                if not ready:
                    return None
                chunk = os.read(self.proc.stdout.fileno(), 4096)
                if not chunk:
                    raise CaseFailure("the session manager ended before it said %s" % word)
                self.buffer += chunk
            first, self.buffer = self.buffer.split(b"\n", 1)
            return first.decode()
        while True:
            said = wait_for("the session manager to say %s" % word, line, guard=guard)
            if said.startswith(word):
                return said

    def say(self, word):
        self.proc.stdin.write(word.encode() + b"\n")
        self.proc.stdin.flush()

    def stop(self):
        if self.proc.poll() is None:
            self.proc.kill()
        self.proc.wait()


def program_lines(app):
    """What the program itself said (its lines begin with its name; the toolkit says things of
    its own), without its name."""
    with open(app.log_path, encoding="utf-8", errors="replace") as f:
        said = f.read().splitlines()
    prefix = app.program + ": "
    return [line[len(prefix):] for line in said if line.startswith(prefix)], "\n".join(said).strip()


def saved_entry_problems(app, settings):
    """What is wrong with the exit save of a program whose user typed 4242: [] or messages."""
    problems = []
    saved = app.ini(settings)
    entry = saved.get("STATE", {}).get("RegInp")
    if entry != "4242":
        problems.append("%s holds RegInp=%s, not the 4242 typed" % (settings, entry))
    if app.program == "zolvecal":
        repeat = saved.get("ENVIRONMENT", {}).get("Repeat")
        if repeat != "1":
            problems.append("Zolvecal.ini holds Repeat=%s after the first save, not 1" % repeat)
    return problems


def type_into_memo(desk, app):
    """Opens zolvecal's memo window (Alt+O W) and types text into it, which is not saved; gives
    the memo window."""
    desk.keys("alt+o", "w")
    memo = app.settled("メモ").win
    desk.activate(memo)
    wait_for("the memo window to get the keyboard", lambda: desk.focus() == memo,
             guard=app.alive)
    desk.keys("a", "b", "c")
    desk.round_trip(memo, guard=app.alive)
    return memo


def grow_memo(desk, app, memo):
    """Makes the memo window 60 by 40 pixels larger, as the user does by its frame, and gives its
    new outer size (frame included) once the program has taken it in."""
    shown = app.settled("メモ")
    target = (shown.width + 60, shown.height + 40)
    desk.x(["xdotool", "windowsize", "--sync", str(memo), str(target[0]), str(target[1])],
           check=True)
    grown = app.settled("メモ", expect=lambda w: w.client == target)
    if grown.client != target:
        raise CaseFailure("the memo window did not take the size %d×%d asked (%d×%d)"
                          % (target + grown.client))
    return grown.outer


def memo_size_problems(app, outer):
    """What is wrong with the memo window's size kept in Qx_pos.ini (twips), against its outer
    size in pixels: [] or messages."""
    kept = tuple(app.ini_value("Qx_pos.ini", "RICHMEMO", key) for key in ("Width", "Height"))
    try:
        if all(abs(float(t) / TWIPS_PER_PIXEL - p) < 1 for p, t in zip(outer, kept)):
            return []
    except (TypeError, ValueError):
        pass
    return ["Qx_pos.ini holds the memo window's size %s×%s twips, not its %d×%d pixels"
            % (kept + outer)]


class HeldServer:
    """Holds the desktop's X server as a held ending asks (stopped, or grabbed by a client of
    the case's own) until release(); the harness asks it nothing meanwhile."""

    def __init__(self, desk, how):
        self.desk = desk
        self.grab = xserver.ServerGrab(desk.display) if how == "grabbed" else None
        self.held = True
        if self.grab:
            self.grab.grab()
        else:
            os.kill(desk.xvfb.pid, signal.SIGSTOP)
            wait_for("the X server to stop", lambda: process_state(desk.xvfb.pid) in ("T", "t"))

    def release(self):
        if not self.held:
            return
        self.held = False
        if self.grab:
            self.grab.close()
        else:
            os.kill(self.desk.xvfb.pid, signal.SIGCONT)


def normal_state(sample):
    """What the saved place keeps of a window in the normal state, and the next start shows: its
    frame's place and its outer size (pixels)."""
    return (sample.place, sample.outer)


def screen_problems(app, settings, normal, face):
    """What is wrong with [SCREEN] of the settings file against the main window as it stood in
    the normal state (a Sample): its place, and the skinned face's outer size too (the fixed
    face's follows its panels, the companion's is its own), twips to the pixel. [] or messages."""
    keys = ("Left", "Top", "Width", "Height")
    values = normal.place + normal.outer
    if app.program != "zolvecal" or face == "fixed":
        keys, values = keys[:2], values[:2]
    expected = {key: value * TWIPS_PER_PIXEL for key, value in zip(keys, values)}
    screen = app.ini(settings).get("SCREEN", {})
    saved = {key: screen.get(key) for key in expected}
    if all(re.fullmatch(r"-?\d+", saved[key] or "")
           and abs(int(saved[key]) - expected[key]) < TWIPS_PER_PIXEL for key in expected):
        return []
    return ["[SCREEN] holds %s; the window stood in the normal state at %s (frame %s, %d×%d)" % (
        saved, expected, normal.place, normal.outer[0], normal.outer[1])]


def put_in_state(desk, app, win, held):
    """Moves the main window away from where it came up (centred), then puts it into the state
    the held ending asks for; gives the window (a Sample) as it stands in the normal state then:
    before it was minimised, or once the fixed face's maximise button has opened every panel and
    left it in the normal state."""
    title = MAIN_TITLES[app.program]
    start = app.settled(title)
    desk.move_window(win, *MOVED_TO)
    normal = app.settled(title, expect=lambda w: w.place != start.place)
    if normal.place == start.place:
        raise CaseFailure("the main window stayed at %s when it was moved" % (start.place,))
    if held.state == "minimised":
        desk.minimise(win)
        wait_for("the main window to be minimised",
                 lambda: desk.shown_state(win) == xserver.ICONIC_STATE, guard=app.alive)
        desk.round_trip(win, guard=app.alive)
    elif held.state == "maximised":
        desk.request_maximise(win)
        opened = app.settled(title, expect=lambda w: not w.maximised and w.client != normal.client)
        if opened.maximised or opened.client == normal.client:
            raise CaseFailure("the fixed face's maximise did not open its panels in the normal "
                              "state (%s)" % (opened,))
        normal = opened
    return normal


def open_popup_menu(desk, app, main_win):
    """Opens a popup menu with the right button, as the user does: zolvecal's in メモ (opened
    with Alt+O W), the companion's on its main window; returns once the menu is shown."""
    target = main_win
    if app.program == "zolvecal":
        desk.activate(main_win)
        wait_for("the main window to get the keyboard", lambda: desk.focus() == main_win,
                 guard=app.alive)
        desk.keys("alt+o", "w")
        target = app.settled("メモ").win
        desk.activate(target)
        wait_for("メモ to get the keyboard", lambda: desk.focus() == target, guard=app.alive)
    before = set(app.visible_windows())
    desk.x(["xdotool", "mousemove", "--window", str(target), "60", "60", "click", "3"],
           check=True)
    wait_for("the popup menu to open", lambda: set(app.visible_windows()) - before,
             guard=app.alive)
    desk.round_trip(main_win, guard=app.alive)


def open_bar_menu(desk, app, main_win):
    """Opens a menu of the main window's menu bar by its access key, as the user does (Alt+O:
    zolvecal's 設定, the companion's ｵﾌﾟｼｮﾝ); returns once the menu is shown, having taken a
    screenshot of it (<case>.bar-menu.png)."""
    desk.activate(main_win)
    wait_for("the main window to get the keyboard", lambda: desk.focus() == main_win,
             guard=app.alive)
    before = set(app.visible_windows())
    desk.keys("alt+o")
    wait_for("the menu to open", lambda: set(app.visible_windows()) - before, guard=app.alive)
    desk.round_trip(main_win, guard=app.alive)
    desk.screenshot("bar-menu")


def resting(pid):
    """Whether the program's windows' thread waits in poll() for good or for a second or more:
    no tick of its short timers is due, some of which ask the X server (the pointer's place), so
    that a server held from now on holds nothing of the program's before its end. (The timeout
    poll() was given is read on x86-64 only; elsewhere the program counts as resting.)"""
    if platform.machine() != "x86_64":
        return True
    try:
        with open("/proc/%d/syscall" % pid) as f:
            fields = f.read().split()
    except OSError:
        return False
    if len(fields) < 4 or fields[0] != "7":  # poll
        return False
    timeout = int(fields[3], 16) & 0xffffffff
    return timeout >= 1 << 31 or timeout >= 1000  # negative: for good


def held_save_problems(app, settings, windows):
    """Waits, while the X server is held, for the exit save of a program whose user typed 4242:
    the settings file, and with `windows` the places file holding the places of the windows.
    Gives [] or messages."""
    places, sections = (WINDOWS[app.program][1:] if windows else (None, []))

    def saved():
        try:
            if saved_entry_problems(app, settings):
                return False
        except CaseFailure:
            return False  # not written yet
        if places:
            kept = read_ini(os.path.join(app.data_folder, places)) if os.path.exists(
                os.path.join(app.data_folder, places)) else {}
            return all(kept.get(section, {}).get("Width") for section in sections)
        return True

    try:
        wait_for("%s's exit save while its X server is held" % app.program, saved)
    except CaseFailure:
        detail = ["%s while the X server was held" % p for p in saved_entry_problems(app, settings)]
        if places:
            detail.append("no places of %s in %s while the X server was held" % (
                ", ".join(sections), places))
        return detail or ["no exit save while the X server was held"]
    return []


def start_with_fatal_warnings(desk, exe, data):
    """Starts the program with the toolkit's warnings made fatal (the desktop's own environment
    leaves such settings out)."""
    app = start_in_session(desk, "/usr/bin/env", ["QT_FATAL_WARNINGS=1", exe], data,
                           session_runtime(desk))
    app.program = os.path.basename(exe)
    return app


class GoneReader:
    """Standard error for a program: a pipe (a named one in the desktop's home) whose reader the
    case holds until close(), as a terminal or a launcher that then closes."""

    def __init__(self, desk):
        self.path = os.path.join(desk.home, "stderr")
        os.mkfifo(self.path, 0o600)
        self.reader = os.open(self.path, os.O_RDONLY | os.O_NONBLOCK)

    def start(self, desk, exe, data):
        app = start_in_session(desk, "/bin/sh", ["-c", 'exec "$1" 2>"$0"', self.path, exe], data,
                               session_runtime(desk))
        app.program = os.path.basename(exe)
        return app

    def close(self):
        if self.reader is not None:
            os.close(self.reader)
            self.reader = None


def main():
    args = case_arguments(__doc__, arguments)
    settings = SETTINGS_FILES[args.program]
    stderr_gone = args.stderr == "gone"
    if stderr_gone and args.ending not in STDERR_GONE_ENDINGS:
        sys.exit("--stderr gone goes with %s" % ", ".join(STDERR_GONE_ENDINGS))

    held = HELD_ENDINGS.get(args.ending)
    # zolvecal's settings at its start, where the ending asks for any.
    start_settings = dict(held.settings or {}, **(
        {"WindowStyle": "0"} if held.face == "fixed" else {})) if held else {}
    if start_settings and args.program != "zolvecal":
        sys.exit("--ending %s is zolvecal's" % args.ending)

    def body(desk):
        if start_settings:
            data = desk.data_home(start_settings)
        else:
            data = fresh_data_home(desk, args.program)
        exe = program_exe(args)
        manager = None
        if args.ending in SESSION_ENDINGS:
            if not args.session_manager:
                raise CaseFailure("--session-manager is needed")
            manager = SessionManager(args.session_manager)
            os.environ["SESSION_MANAGER"] = manager.address
        logging = os.environ.get("QT_LOGGING_RULES")
        if args.ending == "display-quiet":
            os.environ["QT_LOGGING_RULES"] = "*=false"
        gone = GoneReader(desk) if stderr_gone else None
        if held:
            # The pointer rests away from the program's windows: the face's hover timer, which
            # reads the pointer from the X server at its ticks, never runs, and no tick of it
            # waits for the server held when the signal comes (a wait before the end, not in it).
            desk.park_pointer()
        try:
            if args.ending == "display-fatal":
                app = start_with_fatal_warnings(desk, exe, data)
            elif gone:
                app = gone.start(desk, exe, data)
            else:
                app = desk.start_program(exe, [], data_home=data)
        finally:
            os.environ.pop("SESSION_MANAGER", None)
            if logging is None:
                os.environ.pop("QT_LOGGING_RULES", None)
            else:
                os.environ["QT_LOGGING_RULES"] = logging
        try:
            normal = end(desk, app, manager, gone)
            if held:
                start_again(desk, exe, app, normal)
        finally:
            if manager:
                manager.stop()
            if gone:
                gone.close()

    def checkpoint(app, manager):
        """A checkpoint of a session that goes on: the program saves and runs on."""
        manager.say("checkpoint")
        if manager.expect("checkpoint saved", guard=app.alive) != "checkpoint saved 1":
            raise CaseFailure("%s said its checkpoint save failed" % app.program)
        app.alive()
        saved = app.ini(settings)
        entry = saved.get("STATE", {}).get("RegInp")
        if entry != "42":
            raise CaseFailure("the checkpoint saved RegInp=%s, not the 42 typed" % entry)
        if args.program == "zolvecal" and saved.get("ENVIRONMENT", {}).get("Repeat") != "1":
            raise CaseFailure("the checkpoint saved Repeat=%s, not 1"
                              % saved.get("ENVIRONMENT", {}).get("Repeat"))

    def end(desk, app, manager, gone):
        """Ends the program as the ending asks; gives, where its X server was held, the main
        window as it stood in the normal state."""
        if manager:
            manager.expect("registered", guard=app.alive)
        win = app.settled(MAIN_TITLES[args.program]).win
        desk.activate(win)
        wait_for("the main window to get the keyboard", lambda: desk.focus() == win,
                 guard=app.alive)
        desk.keys("4", "2")
        desk.round_trip(win, guard=app.alive)
        if args.ending == "logout":
            checkpoint(app, manager)
        elif args.ending == "manager-gone":
            manager.stop()
        desk.keys("4", "2")
        desk.round_trip(win, guard=app.alive)
        memo_unsaved = args.program == "zolvecal" and args.ending in MEMO_ENDINGS
        if memo_unsaved:
            memo = type_into_memo(desk, app)
        if held and held.windows:
            open_windows(desk, app, win, WINDOWS[args.program][0])
            desk.round_trip(win, guard=app.alive)
        if held:
            normal = put_in_state(desk, app, win, held)
            if held.menu == "popup":
                open_popup_menu(desk, app, win)
            elif held.menu == "bar":
                open_bar_menu(desk, app, win)
        if args.ending == "asked":
            desk.close(memo)
            app.window(" 保存")
        elif args.ending in CLOSING_ENDINGS:
            memo_outer = grow_memo(desk, app, memo)
            desk.close(win)
            app.window(" 保存")

        if gone:
            gone.close()  # the terminal or the launcher has closed
        problems = []
        if held:
            # Every tick that the last steps woke has run: a tick that asks the X server while it
            # is held would hold the program before the signal comes (a wait that is not the
            # end's).
            wait_for("%s to rest" % app.program, lambda: resting(app.proc.pid), guard=app.alive)
            server = HeldServer(desk, held.how)
            try:
                app.alive()
                app.proc.send_signal(SIGNALS[args.ending])
                problems += held_save_problems(app, settings, held.windows)
                if not problems:
                    problems += ["%s while the X server was held" % p for p in screen_problems(
                        app, settings, normal, held.face)]
                    if held.state == "maximised":
                        problems += app.panel_problems(ALL_PANELS)
                ended = app.proc.poll() is not None
            finally:
                server.release()
            print("%s: %s before its X server went on" % (
                app.program, "ended" if ended else "had not ended"), file=sys.stderr)
        elif args.ending in DISPLAY_ENDINGS:
            desk.kill_x_server()
        elif args.ending == "logout":
            manager.say("logout")
            if memo_unsaved:
                # The question of the memo's close, which the session manager lets it ask.
                question = app.window(" 保存")
                desk.activate(question)
                wait_for("the question to get the keyboard", lambda: desk.focus() == question,
                         guard=app.alive)
                desk.keys("alt+n")  # いいえ(&N)
            # The session manager says "saved" before it tells the program to die, which then
            # ends: the program's end is no failure here. One that ends before its save is
            # heard from the session manager, which then says "closed" and ends.
            if manager.expect("saved") != "saved 1":
                problems.append("%s said its save failed" % app.program)
        else:
            app.alive()
            app.proc.send_signal(SIGNALS.get(args.ending, signal.SIGTERM))
        wait_for("%s to end" % app.program, lambda: app.proc.poll() is not None)
        code = app.proc.returncode
        if args.ending in DISPLAY_ENDINGS:
            if code != 1:
                problems.append("%s %s when its display went, not with status 1"
                                % (app.program, signal_text(code)))
        elif code != 0:
            problems.append("%s %s at the %s" % (app.program, signal_text(code), args.ending))
        problems += saved_entry_problems(app, settings)
        if args.ending in CLOSING_ENDINGS:
            problems += memo_size_problems(app, memo_outer)
        own, said = program_lines(app)
        if gone:
            pass  # what the program said went to a pipe without a reader
        elif args.ending in DISPLAY_ENDINGS:
            # Besides what the toolkit says of its display.
            expected = [DISPLAY_GONE] + ([MEMO_NOT_KEPT] if memo_unsaved else [])
            if own != expected:
                problems.append("%s said: %r, expected its lines %r" % (app.program, said, expected))
        else:
            # The user answered the question at the logout: nothing more is said of the memo.
            expected = app.program + ": " + MEMO_NOT_KEPT if memo_unsaved and args.ending != "logout" else ""
            if said != expected:
                problems.append("%s said: %r, expected %r" % (app.program, said, expected))
        if problems:
            raise CaseFailure("; ".join(problems))
        return normal if held else None

    def start_again(desk, exe, app, normal):
        """The next start shows the main window in the normal state where it stood (`normal`)."""
        title = MAIN_TITLES[args.program]
        again = desk.start_program(exe, [], data_home=app.data_home)
        shown = again.settled(title, expect=lambda w: not w.maximised
                              and normal_state(w) == normal_state(normal))
        if shown.maximised or normal_state(shown) != normal_state(normal):
            desk.screenshot("started-again")
            raise CaseFailure("started again, the window stood %sat %s %d×%d; before the end it "
                              "stood in the normal state at %s %d×%d" % (
                                  "maximised " if shown.maximised else "", shown.place,
                                  shown.outer[0], shown.outer[1], normal.place, normal.outer[0],
                                  normal.outer[1]))
        again.close_and_wait(shown.win)

    run_case("SessionEnd.%s%s.%s" % (args.ending, ".stderr-gone" if stderr_gone else "",
                                      args.program), args, body)


if __name__ == "__main__":
    main()
