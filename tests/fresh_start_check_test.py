#!/usr/bin/env python3
"""fresh_start_check.py sees a mutable global of every linkage: one left out of the registration
fails the check, whatever kind it is.

A small source tree with one global of each kind (external, in an anonymous namespace, a file
static, an inline variable defined in a header, a function's static), compiled as the build
compiles the program's code, into a build folder laid out as CMake lays out its objects.

usage: fresh_start_check_test.py --cxx CXX --nm NM --include SOURCE_DIR/src (where the registry's
header is taken from)
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fresh_start_check  # noqa: E402

ARGS = None

HEADER = """#pragma once
#include "platform/runtime/FreshStart.h"

inline int SampleInline = 4;
{inline}
"""

SOURCE = """#include "sample/Globals.h"

int SampleExternal = 1;
{external}

namespace {{
int g_anonymous = 2;
{anonymous}
}}  // namespace

static int s_file = 3;
{file}

const int SampleConstant = 6;
static constexpr int kSampleConstant = 7;

int& Counter()
{{
{above}    static int count = 5;
{local}    return count;
}}

int Touch(int by)
{{
    SampleExternal += by;
    g_anonymous += by;
    s_file += by;
    SampleInline += by;
    Counter() += by;
    return SampleExternal + g_anonymous + s_file + SampleInline + Counter() + SampleConstant +
           kSampleConstant;
}}
"""

REGISTERED = {
    "external": "static const platform::FreshStart freshExternal(SampleExternal);",
    "anonymous": "const platform::FreshStart freshAnonymous(g_anonymous);",
    "file": "static const platform::FreshStart freshFile(s_file);",
    "inline": "inline const platform::FreshStart freshInline(SampleInline);",
    "local": "    static const platform::FreshStart freshCount(count);\n",
}

# The name each kind's global has in the check's report.
REPORTED = {
    "external": "SampleExternal",
    "anonymous": "(anonymous namespace)::g_anonymous",
    "file": "s_file",
    "inline": "SampleInline",
    "local": "Counter()::count",
}


class SampleTree:
    """The source tree and its build folder, in a temporary folder."""

    def __init__(self, folder, left_out=(), above=""):
        self.source = os.path.join(folder, "tree")
        self.build = os.path.join(folder, "tree", "build")
        lines = {kind: ("" if kind in left_out else line) for kind, line in REGISTERED.items()}
        sample = os.path.join(self.source, "src", "sample")
        os.makedirs(sample, exist_ok=True)
        runtime = os.path.join(self.source, "src", "platform", "runtime")
        os.makedirs(runtime, exist_ok=True)
        shutil.copy(os.path.join(ARGS.include, "platform", "runtime", "FreshStart.h"), runtime)
        with open(os.path.join(sample, "Globals.h"), "w", encoding="utf-8") as f:
            f.write(HEADER.format(**lines))
        with open(os.path.join(sample, "Globals.cpp"), "w", encoding="utf-8") as f:
            f.write(SOURCE.format(above=above, **lines))
        objects = os.path.join(self.build, "CMakeFiles", "sample.dir", "src", "sample")
        os.makedirs(objects, exist_ok=True)
        subprocess.run([ARGS.cxx, "-std=c++20", "-O2", "-c", "-I", os.path.join(self.source, "src"),
                        os.path.join(sample, "Globals.cpp"), "-o",
                        os.path.join(objects, "Globals.cpp.o")], check=True)

    def check(self):
        return fresh_start_check.check(self.source, self.build, ARGS.nm)


def reported(problems):
    """The qualified names of the variables the check reports."""
    return sorted(p.split(": ", 1)[1].rsplit(" (", 1)[0] for p in problems)


class FreshStartCheckTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.folder.cleanup()

    def test_every_global_registered_passes(self):
        problems, checked = SampleTree(self.folder.name).check()
        self.assertEqual(problems, [])
        self.assertEqual(checked, len(REGISTERED))

    def test_a_global_of_each_kind_left_out_fails(self):
        for kind in REGISTERED:
            with self.subTest(kind=kind), tempfile.TemporaryDirectory() as folder:
                problems, _ = SampleTree(folder, left_out=[kind]).check()
                self.assertEqual(reported(problems), [REPORTED[kind]])

    def test_the_script_fails_with_the_left_out_global_named(self):
        tree = SampleTree(self.folder.name, left_out=["anonymous"])
        run = subprocess.run([sys.executable, fresh_start_check.__file__, "--source", tree.source,
                              "--build", tree.build, "--nm", ARGS.nm],
                             capture_output=True, text=True)
        self.assertEqual(run.returncode, 1)
        self.assertIn("src/sample/Globals.cpp: (anonymous namespace)::g_anonymous", run.stdout)

    def test_a_global_said_to_be_kept_passes_and_a_routine_must_be_registered(self):
        cases = [
            ("    // Kept across fresh starts: the same whatever a test did.\n", []),
            ("    // Put back by freshExternal: as SampleExternal is.\n", []),
            ("    // Put back by freshElsewhere: no such registration.\n", [REPORTED["local"]]),
            ("    // Kept across fresh starts:\n", [REPORTED["local"]]),
        ]
        for above, expected in cases:
            with self.subTest(above=above.strip()), tempfile.TemporaryDirectory() as folder:
                problems, _ = SampleTree(folder, left_out=["local"], above=above).check()
                self.assertEqual(reported(problems), expected)


def main():
    global ARGS
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--cxx", required=True)
    parser.add_argument("--nm", default="nm")
    parser.add_argument("--include", required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
