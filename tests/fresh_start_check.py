#!/usr/bin/env python3
"""Every global variable of the program's code is put back by a fresh start.

A test binary runs many tests in one process, each from the state a new process has: every
global must be registered with platform::FreshStart (src/platform/runtime/FreshStart.h) in the
file that defines it. This reads the globals from the compiled objects of src/ (nm: every
variable of external linkage, whatever declares it) and looks for each in a registration of its
file. Constants need none. Nor do forms (platform::FormRef), which their tests' fixtures or
their modules unload, and device contexts (platform::DeviceContext), drawing surfaces that a
window draws afresh.

usage: fresh_start_check.py --source SOURCE_DIR --build BUILD_DIR [--nm NM]
"""

import argparse
import os
import re
import subprocess
import sys

# Symbols of the toolchain and the toolkit, not variables of the program.
NOT_VARIABLES = re.compile(r"^(vtable|typeinfo|guard variable|VTT|construction vtable)|"
                           r"qt_meta|staticMetaObject|qt_static|qt_version_tag|^\.|^DW\.ref|"
                           r"^CSWTCH|^C\.\d")
EXEMPT_TYPES = re.compile(r"\bFormRef\s*<|\bDeviceContext\b")
REGISTRATION = re.compile(r"\bFreshStart\s+\w+\s*\(")


def objects(source, build):
    """(object file, source file) of every object compiled from src/."""
    found = []
    for folder, _, names in os.walk(build):
        marker = os.sep + "CMakeFiles" + os.sep
        if marker not in folder + os.sep:
            continue
        for name in names:
            if not name.endswith(".o"):
                continue
            path = os.path.join(folder, name)
            relative = os.path.relpath(path, build)
            before, _, after = relative.partition("CMakeFiles" + os.sep)
            target, _, inner = after.partition(os.sep)
            if not target.endswith(".dir"):
                continue
            origin = os.path.normpath(os.path.join(source, before, inner[:-len(".o")]))
            if origin.startswith(os.path.join(source, "src") + os.sep) and os.path.isfile(origin):
                found.append((path, origin))
    return found


def globals_of(nm, paths):
    """{object file: [qualified names of the variables it defines with external linkage]}."""
    result = {p: [] for p in paths}
    for start in range(0, len(paths), 200):
        batch = paths[start:start + 200]
        out = subprocess.run([nm, "-A", "-C", "--defined-only"] + batch, check=True,
                             capture_output=True, text=True).stdout
        for line in out.splitlines():
            # path:address kind name (a C++ name may hold colons and blanks of its own)
            match = re.match(r"^(.*?\.o):[0-9a-fA-F]*\s+(\w)\s+(.*)$", line)
            if not match:
                continue
            where, kind, name = match.groups()
            if kind in ("B", "D", "G", "S") and not NOT_VARIABLES.search(name):
                result.setdefault(where, []).append(name)
    return result


def registered(text):
    """The names mentioned in the file's FreshStart registrations."""
    names = set()
    for match in REGISTRATION.finditer(text):
        depth, at = 1, match.end()
        while at < len(text) and depth:
            depth += {"(": 1, ")": -1}.get(text[at], 0)
            at += 1
        names.update(re.findall(r"\b[A-Za-z_]\w*\b", text[match.end():at]))
    return names


def definition(text, name):
    """The text before the name in the line that defines it at namespace scope, or None."""
    pattern = re.compile(r"^(?!\s*(?:extern|return|using)\b)([^\n;(){}=]*?[\s*&])" + re.escape(name)
                         + r"\s*(?:\[[^\]\n]*\]\s*)*(?:=|;|\{)", re.M)
    match = pattern.search(text)
    return match.group(1) if match else None


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--source", required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("--nm", default="nm")
    args = parser.parse_args()
    source, build = os.path.abspath(args.source), os.path.abspath(args.build)
    pairs = objects(source, build)
    if not pairs:
        print("no objects of src/ under %s: build first" % build)
        return 1
    origins = dict(pairs)
    missing, checked = [], 0
    for path, names in sorted(globals_of(args.nm, sorted(origins)).items()):
        origin = origins.get(path)
        if origin is None or not names:
            continue
        with open(origin, encoding="utf-8") as f:
            text = f.read()
        kept = registered(text)
        for qualified in names:
            name = qualified.split("::")[-1]
            declared = definition(text, name)
            if declared is not None and (re.search(r"\bconst\b", declared)
                                         or EXEMPT_TYPES.search(declared)):
                continue
            checked += 1
            if name not in kept:
                missing.append("%s: %s" % (os.path.relpath(origin, source), qualified))
    if missing:
        print("Globals that no fresh start puts back (register each with platform::FreshStart "
              "beside its definition):")
        print("\n".join("  " + m for m in missing))
        return 1
    print("%d globals, each put back by a fresh start" % checked)
    return 0


if __name__ == "__main__":
    sys.exit(main())
