#!/usr/bin/env python3
"""Files in the encodings users' files come in are read as their text and go back as they came.

Each scene starts a program on a data folder of its own holding the files given (zolvecal with its
text panel up, showing the memo box), types 4 2 on its keypad (the screen is kept as <scene>.png:
the memo as read, and 55,542) and ends it by SIGTERM; it must end with status 0, have saved 55542
(42 where no settings file was given) as RegInp of [STATE] in its settings file, and have left
each data file given byte for byte as it was: a file goes back in the encoding it came in,
whatever the program made of its bytes.

1. zolvecal: Qx_Memo.dat in UTF-8 (日本語のメモ, 二行目) cut inside its last character (E4 B8), and
   Zolvecal.ini in UTF-16 little endian with its mark, [STATE] RegInp=555: the settings file is
   still UTF-16 little endian with its mark.
2. zolvecal: Qx_Memo.dat in UTF-8 with a byte FF inside its second line, Qx_Fun.dat in UTF-8 whose
   comment holds the quotes 93 and 94 of another code page, and Zolvecal.ini in UTF-16 big endian.
3. zolvecal: Qx_Memo.dat in code page 932 (日本語のメモ, ﾒﾓ).
4. zolvecm: Qxm.ini in UTF-16 little endian with its mark, RegInp=555.
5. zolvecal: Zolvecal.ini in UTF-16 little endian without a mark: saved so again.
6. zolvecal, each of these alone in its data folder (the text panel put up by /UP /MEMO): Qx_Memo.dat
   in code page 932 holding めやす (and no line end); one holding ﾒｲﾘｵ and ﾃｽﾄ on two lines;
   Qx_Fun.dat in UTF-8 with Func 税込(a) and a comment ' \\x93tax\\x94; Qx_Memo.dat in UTF-8 with a
   byte FF in its second line; a Latin-1 Qx_Memo.dat (café crème, naïve); a code page 932
   Qx_Memo.dat holding 纊 (ED 40 and FA 5C) and ∵ (81 E6, 87 9A and FA 5B) in each of their codes.
"""

import codecs
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import CaseFailure, case_arguments, run_case, session_runtime, start_in_session  # noqa: E402

MEMO = "日本語のメモ\r\n二行目"
FUNCTIONS = "Func 二倍(a)\r\n' %sdouble%s\r\nReturn a*2\r\nEnd Func\r\n"
SETTINGS_TEXT = "[ENVIRONMENT]\r\nVer=73\r\nBarUp=1\r\nTextMode=2\r\n[STATE]\r\nRegInp=555\r\n"


def utf16(text, big_endian, mark=True):
    data = text.encode("utf-16-be" if big_endian else "utf-16-le")
    if mark:
        data = (codecs.BOM_UTF16_BE if big_endian else codecs.BOM_UTF16_LE) + data
    return data


def with_quotes(text):
    """The text in UTF-8, with \\x93 and \\x94 as the bytes 93 and 94 of code page 1252."""
    return text.replace("\x93", "\x00").replace("\x94", "\x01").encode("utf-8") \
        .replace(b"\x00", b"\x93").replace(b"\x01", b"\x94")


# (scene, program, arguments, {file: bytes}, (settings encoding: codec, mark))
SCENES = [
    ("utf8-cut", "zolvecal", [],
     {"Qx_Memo.dat": MEMO.encode("utf-8") + b"\xe4\xb8", "Zolvecal.ini": utf16(SETTINGS_TEXT, False)},
     ("utf-16-le", codecs.BOM_UTF16_LE)),
    ("utf8-stray", "zolvecal", [],
     {"Qx_Memo.dat": "日本語のメモ\r\n二行".encode("utf-8") + b"\xff" + "目\r\n".encode("utf-8"),
      "Qx_Fun.dat": with_quotes(FUNCTIONS % ("\x93", "\x94")),
      "Zolvecal.ini": utf16(SETTINGS_TEXT, True)},
     ("utf-16-be", codecs.BOM_UTF16_BE)),
    ("cp932", "zolvecal", [],
     {"Qx_Memo.dat": "日本語のメモ\r\nﾒﾓ\r\n".encode("cp932"), "Zolvecal.ini": SETTINGS_TEXT.encode("ascii")},
     ("utf-8", b"")),
    ("companion-utf16", "zolvecm", [],
     {"Qxm.ini": utf16("[ENVIRONMENT]\r\nVer=58\r\n[STATE]\r\nRegInp=555\r\n", False)},
     ("utf-16-le", codecs.BOM_UTF16_LE)),
    ("utf16-unmarked", "zolvecal", [],
     {"Zolvecal.ini": utf16(SETTINGS_TEXT, False, mark=False)},
     ("utf-16-le", b"")),
    ("alone-meyasu", "zolvecal", ["/UP", "/MEMO"], {"Qx_Memo.dat": "めやす".encode("cp932")}, None),
    ("alone-half-width-kana", "zolvecal", ["/UP", "/MEMO"], {"Qx_Memo.dat": "ﾒｲﾘｵ\r\nﾃｽﾄ\r\n".encode("cp932")}, None),
    ("alone-functions", "zolvecal", ["/UP", "/MEMO"],
     {"Qx_Fun.dat": with_quotes("Func 税込(a)\r\n' \x93tax\x94\r\nReturn a*1.1\r\nEnd Func\r\n")}, None),
    ("alone-stray", "zolvecal", ["/UP", "/MEMO"],
     {"Qx_Memo.dat": "日本語のメモ\r\n二行".encode("utf-8") + b"\xff" + "目\r\n".encode("utf-8")}, None),
    ("alone-latin1", "zolvecal", ["/UP", "/MEMO"], {"Qx_Memo.dat": "café crème\r\nnaïve\r\n".encode("latin-1")}, None),
    ("alone-two-codes", "zolvecal", ["/UP", "/MEMO"],
     {"Qx_Memo.dat": b"\xed\x40\xfa\x5c\r\n\x81\xe6\x87\x9a\xfa\x5b\r\n"}, None),
]
SETTINGS = {"zolvecal": "Zolvecal.ini", "zolvecm": "Qxm.ini"}


def reg_inp(path, encoding):
    """RegInp of [STATE] in a settings file the program wrote, in the encoding (codec, mark) it is
    to have; with what is wrong."""
    codec, mark = encoding
    with open(path, "rb") as f:
        data = f.read()
    if not data.startswith(mark) or (not mark and data[:2] in (codecs.BOM_UTF16_LE, codecs.BOM_UTF16_BE)):
        return None, "%s begins with %r, not the mark %r" % (path, data[:3], mark)
    section = None
    for line in data[len(mark):].decode(codec, errors="replace").splitlines():
        line = line.strip()
        if line.startswith("[") and line.endswith("]"):
            section = line[1:-1]
        elif section == "STATE" and line.startswith("RegInp="):
            return line[len("RegInp="):], None
    return None, "%s holds no RegInp in %s" % (path, codec)


def main():
    args = case_arguments(__doc__)

    def body(desk):
        problems = []
        for scene, program, arguments, files, settings in SCENES:
            data_home = os.path.join(desk.home, "data-" + scene)
            folder = os.path.join(data_home, "ZolveCal")
            os.makedirs(folder)
            for name, data in files.items():
                with open(os.path.join(folder, name), "wb") as f:
                    f.write(data)
            exe = getattr(args, program)
            app = start_in_session(desk, exe, arguments, data_home, session_runtime(desk))
            app.type_on_main(("4", "2"), scene)
            app.end_by_signal(scene, problems)
            value, wrong = reg_inp(os.path.join(folder, SETTINGS[program]), settings or ("utf-8", b""))
            print("%s: RegInp=%s" % (scene, value))
            typed = "55542" if SETTINGS[program] in files else "42"
            if wrong or value != typed:
                problems.append("%s: %s" % (scene, wrong or "RegInp=%s saved, not %s" % (value, typed)))
            for name, data in files.items():
                if name == SETTINGS[program]:
                    continue
                with open(os.path.join(folder, name), "rb") as f:
                    saved = f.read()
                print("%s: %s holds %r" % (scene, name, saved))
                if saved != data:
                    problems.append("%s: %s holds %r, not %r as it came" % (scene, name, saved, data))
        if problems:
            raise CaseFailure("; ".join(problems))

    run_case("FileEncodings", args, body)


if __name__ == "__main__":
    main()
