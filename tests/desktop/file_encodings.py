#!/usr/bin/env python3
"""Files in the encodings users' files come in are read as their text and saved with it.

Each scene starts a program on a data folder of its own holding the files given (zolvecal with its
text panel up, showing the memo box), types 4 2 on its keypad (the screen is kept as <scene>.png:
the memo as read, and 55,542) and ends it by SIGTERM; it must end with status 0 and have saved,
in UTF-8 without a byte-order mark:

1. zolvecal: Qx_Memo.dat in UTF-8 (日本語のメモ, 二行目) cut inside its last character (E4 B8), and
   Zolvecal.ini in UTF-16 little endian with its mark, [STATE] RegInp=555: both lines of the memo
   as they were (the cut character two U+FFFD), RegInp=55542.
2. zolvecal: Qx_Memo.dat in UTF-8 with a byte FF inside its second line, Qx_Fun.dat in UTF-8 whose
   comment holds the quotes 93 and 94 of another code page, and Zolvecal.ini in UTF-16 big endian:
   every other character as it was (the function keeps its name 二倍), RegInp=55542.
3. zolvecal: Qx_Memo.dat in code page 932 (日本語のメモ, ﾒﾓ): the same text in UTF-8.
4. zolvecm: Qxm.ini in UTF-16 little endian with its mark, RegInp=555: RegInp=55542.
"""

import codecs
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import CaseFailure, case_arguments, run_case, session_runtime, start_in_session  # noqa: E402

MEMO = "日本語のメモ\r\n二行目"
FUNCTIONS = "Func 二倍(a)\r\n' %sdouble%s\r\nReturn a*2\r\nEnd Func\r\n"


def utf16(text, big_endian):
    return (codecs.BOM_UTF16_BE + text.encode("utf-16-be")) if big_endian else \
        (codecs.BOM_UTF16_LE + text.encode("utf-16-le"))


# (scene, program, {file: bytes}, {file: the UTF-8 text it must hold afterwards},
#  (settings file, RegInp saved))
SCENES = [
    ("utf8-cut", "zolvecal",
     {"Qx_Memo.dat": MEMO.encode("utf-8") + b"\xe4\xb8",
      "Zolvecal.ini": utf16("[ENVIRONMENT]\r\nVer=73\r\nBarUp=1\r\nTextMode=2\r\n[STATE]\r\nRegInp=555\r\n", False)},
     {"Qx_Memo.dat": MEMO + "\ufffd\ufffd\r\n"}),
    ("utf8-stray", "zolvecal",
     {"Qx_Memo.dat": "日本語のメモ\r\n二行".encode("utf-8") + b"\xff" + "目\r\n".encode("utf-8"),
      "Qx_Fun.dat": (FUNCTIONS % ("\x00", "\x01")).encode("utf-8").replace(b"\x00", b"\x93").replace(b"\x01", b"\x94"),
      "Zolvecal.ini": utf16("[ENVIRONMENT]\r\nVer=73\r\nBarUp=1\r\nTextMode=2\r\n[STATE]\r\nRegInp=555\r\n", True)},
     {"Qx_Memo.dat": "日本語のメモ\r\n二行\ufffd目\r\n", "Qx_Fun.dat": FUNCTIONS % ("\ufffd", "\ufffd")}),
    ("cp932", "zolvecal",
     {"Qx_Memo.dat": "日本語のメモ\r\nﾒﾓ\r\n".encode("cp932"),
      "Zolvecal.ini": b"[ENVIRONMENT]\r\nVer=73\r\nBarUp=1\r\nTextMode=2\r\n[STATE]\r\nRegInp=555\r\n"},
     {"Qx_Memo.dat": "日本語のメモ\r\nﾒﾓ\r\n"}),
    ("companion-utf16", "zolvecm",
     {"Qxm.ini": utf16("[ENVIRONMENT]\r\nVer=58\r\n[STATE]\r\nRegInp=555\r\n", False)},
     {}),
]
SETTINGS = {"zolvecal": "Zolvecal.ini", "zolvecm": "Qxm.ini"}


def reg_inp(path):
    """RegInp of [STATE] in a settings file the program wrote (UTF-8); with what is wrong."""
    with open(path, "rb") as f:
        data = f.read()
    if data.startswith(codecs.BOM_UTF8) or data.startswith(codecs.BOM_UTF16_LE) or \
            data.startswith(codecs.BOM_UTF16_BE):
        return None, "%s begins with a byte-order mark" % path
    section = None
    for line in data.decode("utf-8", errors="replace").splitlines():
        line = line.strip()
        if line.startswith("[") and line.endswith("]"):
            section = line[1:-1]
        elif section == "STATE" and line.startswith("RegInp="):
            return line[len("RegInp="):], None
    return None, "%s holds no RegInp" % path


def main():
    args = case_arguments(__doc__)

    def body(desk):
        problems = []
        for scene, program, files, after in SCENES:
            data_home = os.path.join(desk.home, "data-" + scene)
            folder = os.path.join(data_home, "ZolveCal")
            os.makedirs(folder)
            for name, data in files.items():
                with open(os.path.join(folder, name), "wb") as f:
                    f.write(data)
            exe = getattr(args, program)
            app = start_in_session(desk, exe, [], data_home, session_runtime(desk))
            app.type_on_main(("4", "2"), scene)
            app.end_by_signal(scene, problems)
            value, wrong = reg_inp(os.path.join(folder, SETTINGS[program]))
            print("%s: RegInp=%s" % (scene, value))
            if wrong or value != "55542":
                problems.append("%s: %s" % (scene, wrong or "RegInp=%s saved, not 55542" % value))
            for name, text in after.items():
                with open(os.path.join(folder, name), "rb") as f:
                    saved = f.read()
                print("%s: %s holds %r" % (scene, name, saved.decode("utf-8", errors="backslashreplace")))
                if saved != text.encode("utf-8"):
                    problems.append("%s: %s holds %r, not %r" % (scene, name, saved, text.encode("utf-8")))
        if problems:
            raise CaseFailure("; ".join(problems))

    run_case("FileEncodings", args, body)


if __name__ == "__main__":
    main()
