#!/usr/bin/env python3
"""Keys typed just before a text window's close act before the close.

The program runs with its main window settled and the keyboard. The window of --window is opened
with the keyboard (zolvecal's メモ: Alt+O W; its ユーザー定義関数: Alt+O F, then a click into its
editor, which opens with its OK key focused; zolvecm's メモ 1: F12, given to it in its settings, as
managers keep both its own keys, Ctrl+F1 and Ctrl+Alt+KP_1, for themselves) and has the keyboard;
nothing has been typed into it. Then (--stall):

  program  the program is stopped (SIGSTOP, as a busy machine keeps it from running), the keys
           are typed, the close is asked of the window manager, and the program goes on;
  manager  the window manager is stopped instead, the user clicks into the window's text (a click
           the stopped manager holds frozen in its grab: the keys after it wait for it, and the
           close for them), types the keys and asks for the close; the manager goes on;
  none     nothing is stopped: the close is asked right after the keys.

With --edit overtyped (zolvecal's メモ only) the memo's document, holding `abc`, is loaded first
(ﾌｧｲﾙ 読み込み, whose chooser comes with the document named in Qx_pos.ini: Return), and the keys
overtype its first character: Home, Shift+Right, `x` (abc becomes xbc, the same length).

With --edit undone (zolvecal's メモ only, nothing stopped) the memo's formulas are coloured first
(設定 構文強調表示: Alt+E opens 編集, Right goes on to 設定, Return takes its one item), `1+2` is
typed and its + shown blue, and the key typed before the close is アンドゥ (Ctrl+U), which takes
the typing back: the memo is empty again, shows no blue, and its close asks nothing.

With --edit redone (zolvecal's メモ only, nothing stopped) `1+2` is typed, then アンドゥ (Ctrl+U) and
Ctrl+Y, then Ctrl+U and Ctrl+Shift+Z: after each undo the memo shows as before the typing, after each
redo as after it (the program's own keys, not the desktop's: X11's own redo is Ctrl+Shift+Z alone).
The keys typed before the close are Ctrl+U and Ctrl+Y once more: 1+2 is back, so the close asks.

The close asked (--close) is the one a task bar asks (request: _NET_CLOSE_WINDOW; under twm, which
takes no such request, the one its menu sends, WM_DELETE_WINDOW straight to the window), or the
window manager's own binding (keys: Alt+F4, which the program sees the Alt of). The keys are `a`, and
for zolvecm's メモ `x` Return (Return keeps the memo's text and closes it; its close box keeps
nothing).

The choosers are known by their titles ("ファイルを開く", "名前を付けて保存"), whatever other
window the program maps meanwhile.

The keys reached the window before its close, so:
- zolvecal's メモ holds text not saved when it closes: its question comes (" 保存"); after
  --edit undone it closes without one. The case
  answers it (--answer no: いいえ, and the memo closes; --answer yes: はい, the save chooser comes
  with the memo's document, a file of the data folder named in Qx_pos.ini, Return saves it, and
  the file must hold the `a`; the overtyped document is saved over, after the question whether
  to overwrite it, はい, and must read xbc; after --edit redone いいえ).
- ユーザー定義関数 asks nothing: its close keeps its text as the user functions' source, which the
  main window's close saves in Qx_Fun.dat: it must hold the `a`.
- zolvecm keeps `x` as its memo 1 (Memo0 of section STATE in Qxm.ini, saved at its close).

No property by which the program asked the X server's time (_ZOLVE_INPUT_MARK) stays on the
window once its close has come, nor on any other window of the program.
"""

import os
import signal
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xserver  # noqa: E402
from desktop import (MAIN_TITLES, CaseFailure, case_arguments, drawn_alike,  # noqa: E402
                     fresh_data_home, run_case, wait_for)

# Each window's program, title, the keys that open it from the main window, a place in its text
# box (client coordinates) and the keys typed before its close.
WINDOWS = {
    "memo": ("zolvecal", "メモ", ("alt+o", "w"), (100, 80), ("a",)),
    "userfun": ("zolvecal", "ユーザー定義関数", ("alt+o", "f"), (100, 150), ("a",)),
    "companion-memo": ("zolvecm", "メモ", ("F12",), (100, 12), ("x", "Return")),
}
QUESTION = " 保存"
OPEN_CHOOSER = "ファイルを開く"
SAVE_CHOOSER = "名前を付けて保存"
MARK = "_ZOLVE_INPUT_MARK"
DOCUMENT = "memo.txt"


def arguments(parser):
    parser.add_argument("--window", choices=sorted(WINDOWS), required=True)
    parser.add_argument("--stall", choices=("program", "manager", "none"), required=True)
    parser.add_argument("--close", choices=("request", "keys"), default="request",
                        help="the close a task bar asks, or the manager's Alt+F4")
    parser.add_argument("--answer", choices=("no", "yes"), default="no",
                        help="the answer to zolvecal's メモ's question")
    parser.add_argument("--edit", choices=("typed", "overtyped", "undone", "redone"), default="typed",
                        help="keys typed into the empty window, a loaded document overtyped, "
                             "coloured typing taken back, or typing taken back and done again")


def marked_windows(desk, app):
    """The program's windows, mapped or not, that carry the time's property."""
    return [w for w in desk.conn.windows(app.proc.pid) if desk.conn.prop(w, MARK) is not None]


def saved_text(app, name):
    path = os.path.join(app.data_folder, name)
    if not os.path.exists(path):
        return ""
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def saved_document(path):
    """The document's text, its line ends as written."""
    with open(path, encoding="utf-8", errors="replace", newline="") as f:
        return f.read()


def load_document(desk, app):
    """Loads the document named in Qx_pos.ini into メモ: ﾌｧｲﾙ 読み込み, Return in the chooser."""
    desk.keys("alt+f", "o")
    chooser = app.window(OPEN_CHOOSER)
    desk.activate(chooser)
    desk.keys("Return")
    app.window_gone(chooser)


def blue_shown(picture):
    """Whether a capture shows the blue the memo gives + (0, 0, 255), in a few pixels at least."""
    width, height, rgb = picture
    blue = 0
    for i in range(0, len(rgb), 3):
        if rgb[i] < 64 and rgb[i + 1] < 64 and rgb[i + 2] > 192:
            blue += 1
            if blue >= 4:
                return True
    return False


def coloured_typing(desk, app, win):
    """設定 構文強調表示 in メモ, then 1+2 typed: returns once its + shows blue."""
    desk.keys("alt+e", "Right", "Return")
    desk.keys("1", "plus", "2")
    desk.read_by(win, guard=app.alive)
    if not blue_shown(desk.drawn(win, lambda picture: None if blue_shown(picture) else "no blue")):
        desk.screenshot("uncoloured")
        raise CaseFailure("メモ shows 1+2 typed with 構文強調表示 on without its + in blue")
    desk.screenshot("coloured")


def undone_and_redone(desk, app, win):
    """1+2 typed into メモ, then Ctrl+U and Ctrl+Y, Ctrl+U and Ctrl+Shift+Z: after each undo the memo
    must show as before the typing, after each redo as after it (but for the caret)."""
    desk.read_by(win, guard=app.alive)
    empty = desk.drawn(win)
    desk.keys("1", "plus", "2")
    desk.drawn(win, lambda picture: "1+2 not shown yet" if drawn_alike(picture, empty) is None else None)
    typed = desk.drawn(win)
    desk.screenshot("typed")
    for undo, redo in (("ctrl+u", "ctrl+y"), ("ctrl+u", "ctrl+shift+z")):
        for key, want, shown in ((undo, empty, "as before 1+2 was typed"), (redo, typed, "1+2 again")):
            desk.keys(key)
            picture = desk.drawn(win, lambda picture: drawn_alike(picture, want))
            problem = drawn_alike(picture, want)
            if problem:
                desk.screenshot(key.replace("+", "-"))
                raise CaseFailure("メモ does not show %s after %s (%s differ)" % (shown, key, problem))
    desk.screenshot("redone")


def main():
    args = case_arguments(__doc__, arguments)
    program, title, opening, text_box, typed = WINDOWS[args.window]
    if args.edit != "typed" and args.window != "memo":
        raise SystemExit("--edit %s is メモ's" % args.edit)
    if args.edit == "overtyped":
        typed = ("Home", "shift+Right", "x")
    elif args.edit == "undone":
        if args.stall != "none" or args.answer != "no":
            raise SystemExit("--edit undone is typed with nothing stopped and asks nothing")
        typed = ("ctrl+u",)
    elif args.edit == "redone":
        if args.stall != "none" or args.answer != "no":
            raise SystemExit("--edit redone is typed with nothing stopped and answered いいえ")
        typed = ("ctrl+u", "ctrl+y")

    def body(desk):
        data = fresh_data_home(desk, program)
        document = os.path.join(data, "ZolveCal", DOCUMENT)
        if args.window == "memo":
            with open(os.path.join(data, "ZolveCal", "Qx_pos.ini"), "w", encoding="utf-8") as f:
                f.write("[RICHMEMO]\nFileName=%s\n" % document)
            if args.edit == "overtyped":
                with open(document, "w", encoding="utf-8") as f:
                    f.write("abc\r\n")
        elif args.window == "companion-memo":
            with open(os.path.join(data, "ZolveCal", "Qxm.ini"), "a", encoding="utf-8") as f:
                f.write("[KEYBOARD]\nMEMO1=F12\n")
        app = desk.start_program(getattr(args, program), data_home=data)
        main_win = app.settled(MAIN_TITLES[program]).win
        desk.activate(main_win)
        desk.keys(*opening)
        win = app.settled(title).win
        desk.activate(win)
        if args.window == "userfun":
            desk.click(win, *text_box)
        if args.edit == "overtyped":
            load_document(desk, app)
            desk.activate(win)
        elif args.edit == "undone":
            coloured_typing(desk, app, win)
        elif args.edit == "redone":
            undone_and_redone(desk, app, win)
        desk.round_trip(win, guard=app.alive)
        stopped = {"program": (app.proc, program), "manager": (desk.wm, desk.wm_name)}.get(args.stall)
        if stopped:
            desk.stop_client(*stopped)
        try:
            if args.stall == "manager":
                where = desk.info(win)
                desk.x(["xdotool", "mousemove", str(where["x"] + text_box[0]),
                        str(where["y"] + text_box[1]), "click", "1"], check=True)
            for key in typed:
                xserver.send_key(desk.display, key)
            if args.close == "keys":
                xserver.send_key(desk.display, "alt+F4")
            else:
                desk.close(win)
        finally:
            if stopped:
                os.kill(stopped[0].pid, signal.SIGCONT)
        made = "%s typed and the close asked (%s stopped)" % (" ".join(typed), args.stall)
        problems = []
        if args.window == "memo":
            shown = wait_for("メモ's question, or メモ gone", lambda: (
                app.windows(QUESTION) or [None])[0] or (not app.windows(title) and "gone"),
                guard=app.alive)
            if args.edit == "undone":
                if shown != "gone":
                    desk.screenshot("question")
                    raise CaseFailure("メモ asks about its text after 1+2 typed with 構文強調表示 "
                                      "on and taken back by アンドゥ")
            elif shown == "gone":
                raise CaseFailure("メモ closed without its question after " + made)
        if args.window == "memo" and args.edit != "undone":
            desk.screenshot("question")
            if desk.conn.prop(win, MARK) is not None:
                problems.append("%s stays on メモ once its close has come" % MARK)
            desk.activate(shown)
            if args.answer == "no":
                desk.keys("alt+n")  # いいえ(&N)
            else:
                desk.keys("alt+y")  # はい(&Y)
                chooser = app.window(SAVE_CHOOSER)
                desk.activate(chooser)
                desk.keys("Return")
                if args.edit == "overtyped":
                    # The document is there already: whether to overwrite it, はい.
                    overwrite = wait_for("the question whether to overwrite", lambda: [
                        w for w in app.windows(QUESTION) if w != shown], guard=app.alive)[0]
                    desk.activate(overwrite)
                    desk.keys("alt+y")
                wait_for("the memo's document to be written", lambda: os.path.exists(document) and
                         (args.edit == "typed" or saved_document(document) != "abc\r\n"),
                         guard=app.alive)
        app.window_gone(win)
        desk.round_trip(main_win, guard=app.alive)
        if args.edit == "undone":
            desk.screenshot("closed")
        marked = marked_windows(desk, app)
        if marked:
            problems.append("%s stays on the program's windows %s" % (MARK, [hex(w) for w in marked]))
        app.close_and_wait(main_win)
        if args.window == "memo" and (args.answer == "yes" or args.edit == "overtyped"):
            text = saved_document(document)
            want = {("typed", "yes"): "a", ("overtyped", "yes"): "xbc\r\n",
                    ("overtyped", "no"): "abc\r\n"}[(args.edit, args.answer)]
            if want not in text:
                problems.append("メモ's document holds %r after %s and %s" % (
                    text, made, {"no": "いいえ", "yes": "はい"}[args.answer]))
        elif args.window == "userfun":
            text = saved_text(app, "Qx_Fun.dat")
            if "a" not in text:
                problems.append("the user functions saved %r after %s" % (text, made))
        elif args.window == "companion-memo":
            kept = app.ini("Qxm.ini").get("STATE", {}).get("Memo0")
            if kept != "x":
                problems.append("zolvecm kept %r as its memo 1 after %s" % (kept, made))
        if problems:
            raise CaseFailure("; ".join(problems))

    run_case("KeysBeforeClose.%s%s.%s%s%s" % (
        args.window, "" if args.edit == "typed" else "." + args.edit, args.stall,
        ".alt-f4" if args.close == "keys" else "",
        ".yes" if args.answer == "yes" else ""), args, body)


if __name__ == "__main__":
    main()
