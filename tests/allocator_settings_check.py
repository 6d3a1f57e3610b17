#!/usr/bin/env python3
"""Neither program changes the allocator's settings or the kernel's advice on its memory.

malloc's settings (mallopt) and the paging advice on the heap (madvise) belong to the user, the
packager (GLIBC_TUNABLES) and the administrator (transparent huge pages), not to a program: a
program that sets them changes them for its whole run. This reads the C library functions each
program imports (nm -D --undefined-only) and fails when one of them is among them. That the
programs' imports are read at all is checked by their taking some function of the C library.

usage: allocator_settings_check.py [--nm NM] PROGRAM ...
"""

import argparse
import subprocess
import sys

FORBIDDEN = {"mallopt", "madvise", "posix_madvise"}


def imported_functions(nm, program):
    """The dynamic symbols the program takes from its libraries: {name: version}."""
    out = subprocess.run([nm, "-D", "--undefined-only", program], check=True, capture_output=True,
                         text=True).stdout
    names = {}
    for line in out.splitlines():
        fields = line.split()
        if fields:
            name, _, version = fields[-1].partition("@")
            names[name] = version.lstrip("@")
    return names


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--nm", default="nm")
    parser.add_argument("programs", nargs="+")
    args = parser.parse_args()
    failed = False
    for program in args.programs:
        names = imported_functions(args.nm, program)
        if not any(version.startswith("GLIBC_") for version in names.values()):
            print(f"{program}: no C library function among its imports: its dynamic symbols were not read")
            failed = True
            continue
        for name in sorted(names.keys() & FORBIDDEN):
            print(f"{program} calls {name}")
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
