#!/usr/bin/env python3
"""No program stands in for a function of the C library.

An executable that defines a function the C library defines too (exit, malloc, abort ...) and
lists it among its dynamic symbols takes the place of the C library's own for every library of
the process. The check reads the dynamic symbols each program defines (`nm -D --defined-only`)
and those of the C library's parts (libc, libm, libpthread, libdl, librt and the rest of them,
from the folder where the program's libc is found), and fails on any name both define.

With --cxx it first checks itself: a small program that defines exit() must fail the check.
"""

import argparse
import glob
import os
import re
import subprocess
import sys
import tempfile

# The parts of the C library; each is looked for as <name>.so.<version> beside libc.so.6.
PARTS = ["libc", "libm", "libmvec", "libpthread", "libdl", "librt", "libresolv", "libutil",
         "libanl", "libnsl", "libBrokenLocale"]


def defined_names(nm, path):
    out = subprocess.run([nm, "-D", "--defined-only", path], check=True, capture_output=True,
                         text=True).stdout
    names = set()
    for line in out.splitlines():
        fields = line.split()
        if len(fields) >= 3:
            names.add(fields[2].split("@", 1)[0])
    return names


def c_library_names(nm, program):
    out = subprocess.run(["ldd", program], check=True, capture_output=True, text=True).stdout
    found = re.search(r"libc\.so\.6 => (\S+)", out)
    if not found:
        raise SystemExit("%s: no libc.so.6 among its libraries" % program)
    folder = os.path.dirname(os.path.realpath(found.group(1)))
    names = set()
    for part in PARTS:
        for path in glob.glob(os.path.join(folder, part + ".so.*")):
            names |= defined_names(nm, path)
    return names


def stand_ins(nm, program):
    return sorted(defined_names(nm, program) & c_library_names(nm, program))


def check_itself(cxx, nm):
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "stand_in.cpp")
        with open(source, "w") as f:
            f.write("#include <unistd.h>\n"
                    "extern \"C\" void exit(int status) noexcept { _exit(status); }\n"
                    "int main() { return 0; }\n")
        program = os.path.join(folder, "stand_in")
        subprocess.run([cxx, source, "-o", program], check=True)
        found = stand_ins(nm, program)
        if found != ["exit"]:
            print("the check finds %r in a program that defines exit(), not ['exit']" % found)
            return False
    return True


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--nm", default="nm")
    parser.add_argument("--cxx", help="a C++ compiler: the check first checks itself")
    parser.add_argument("programs", nargs="+")
    args = parser.parse_args()
    ok = check_itself(args.cxx, args.nm) if args.cxx else True
    for program in args.programs:
        found = stand_ins(args.nm, program)
        if found:
            print("%s defines what the C library defines: %s" % (program, " ".join(found)))
            ok = False
        else:
            print("%s defines nothing of the C library" % program)
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
