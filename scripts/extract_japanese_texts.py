#!/usr/bin/env python3
"""Writes tests/platform/runtime/data/japanese_texts.txt: the program's own Japanese texts, the
string literals of src/ (.cpp and .h) that hold three or more Japanese characters (kana, kanji,
CJK punctuation, full-width and half-width forms), one a line in UTF-8, sorted, each once. A
literal with a control character (a line break, a tab) is left out, so that each text is one
line. Run from the repository root; the output is committed, so that the figures of the test that
reads it stay the same as the program's texts change.
"""
import os
import re

ESCAPES = {"n": "\n", "r": "\r", "t": "\t", '"': '"', "\\": "\\", "'": "'", "0": "\0", "a": "\a",
           "b": "\b", "f": "\f", "v": "\v", "?": "?"}


def japanese(c):
    o = ord(c)
    return 0x3000 <= o <= 0x30FF or 0x3400 <= o <= 0x4DBF or 0x4E00 <= o <= 0x9FFF or 0xFF01 <= o <= 0xFF9F


def literals(code):
    """The string literals of a C++ source, with their escapes read; comments and character
    literals skipped."""
    i, n = 0, len(code)
    while i < n:
        if code.startswith("//", i):
            end = code.find("\n", i)
            i = n if end < 0 else end
        elif code.startswith("/*", i):
            end = code.find("*/", i + 2)
            i = n if end < 0 else end + 2
        elif code[i] == "'":
            j = i + 1
            while j < n and code[j] != "'":
                j += 2 if code[j] == "\\" else 1
            i = j + 1
        elif code[i] == '"' and i > 0 and code[i - 1] == "R":  # R"delimiter(...)delimiter"
            open_at = code.index("(", i)
            close = ")" + code[i + 1:open_at] + '"'
            end = code.index(close, open_at)
            yield code[open_at + 1:end]
            i = end + len(close)
        elif code[i] == '"':
            j, text = i + 1, []
            while j < n and code[j] != '"':
                if code[j] != "\\":
                    text.append(code[j])
                    j += 1
                    continue
                e = code[j + 1]
                if e == "x":
                    digits = re.match(r"[0-9A-Fa-f]+", code[j + 2:]).group()
                    text.append(chr(int(digits, 16)))
                    j += 2 + len(digits)
                elif e in "uU":
                    k = 4 if e == "u" else 8
                    text.append(chr(int(code[j + 2:j + 2 + k], 16)))
                    j += 2 + k
                else:
                    text.append(ESCAPES.get(e, e))
                    j += 2
            yield "".join(text)
            i = j + 1
        else:
            i += 1


texts = set()
for folder, _, names in os.walk("src"):
    for name in names:
        if name.endswith((".cpp", ".h")):
            with open(os.path.join(folder, name), encoding="utf-8") as f:
                for text in literals(f.read()):
                    if sum(map(japanese, text)) >= 3 and all(" " <= c and not "\ud800" <= c <= "\udfff" for c in text):
                        texts.add(text)
os.makedirs("tests/platform/runtime/data", exist_ok=True)
with open("tests/platform/runtime/data/japanese_texts.txt", "w", encoding="utf-8", newline="\n") as f:
    f.write("".join(text + "\n" for text in sorted(texts)))
print("%d texts written" % len(texts))
