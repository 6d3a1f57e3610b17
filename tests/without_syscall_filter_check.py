#!/usr/bin/env python3
"""The suite where the kernel gives no system-call filter: what needs the filter is skipped, with
the kernel's answer as the reason, so that a missing feature of the kernel is told apart from a
fault, and nothing waits for a filter that is not there.

Everything checked runs under the launcher without_syscall_filter
(tests/support/without_syscall_filter.cpp), under which every seccomp() fails, as on a kernel
built without the filter (ENOSYS) or in a container that forbids it (EPERM, EACCES).

handoff: test_shell's HandOffTest runs under the launcher and, at the same time, as it is. Under
the launcher it must pass with at least one case skipped, each skipped case naming the kernel's
answer; and no case may take longer than the same case with the filter by more than half the
tests' patience (60 s): where a case would wait for something only the filter gives, it must not
wait at all. Then zolve_watched_start, under the launcher with each answer a kernel or a container
may give (ENOSYS, EINVAL, EPERM, EACCES), must end with status 77, saying why, before it even
connects to its socket (nothing listens there: a connection tried would end it with 125).

desktop: a desktop case on a slow disk (the command after --) under the launcher must end with
status 77, its SKIP line naming the kernel's answer.

usage: without_syscall_filter_check.py --launcher LAUNCHER handoff --test-shell TEST_SHELL
           --watched-start WATCHED_START
       without_syscall_filter_check.py --launcher LAUNCHER desktop -- COMMAND...
"""

import argparse
import errno
import os
import re
import subprocess
import sys
import tempfile

SKIPPED = 77
# Half the patience of the hand-off tests (kPatientMs): a case that takes that much longer than
# with the filter has waited out a wait for something that never came.
WAITED_OUT_MS = 60000
ERRORS = ("ENOSYS", "EINVAL", "EPERM", "EACCES")
# Each case of a gtest run: its name, what it said, its result and its time.
CASE = re.compile(r"^\[ RUN      \] (\S+)\n(.*?)^\[ +(OK|FAILED|SKIPPED) +\] \1 \((\d+) ms\)$",
                  re.MULTILINE | re.DOTALL)


def refusal(launched_stderr, error="ENOSYS"):
    """What a skip must name: the kernel's answer to the launcher's filter; any refusal where the
    launcher said that the kernel gives no filter anyway (its command ran as it is)."""
    if "runs as it is" in launched_stderr:
        return re.compile(r"the kernel refuses|the kernel's watcher of system calls cannot")
    return re.compile(re.escape("the kernel refuses the system-call filter (%s)"
                                % os.strerror(getattr(errno, error))))


def cases(output):
    """{name: (result, said, ms)} of a gtest run's output."""
    return {m.group(1): (m.group(3), m.group(2), int(m.group(4))) for m in CASE.finditer(output)}


def check_handoff(args):
    problems = []
    filtered = ["--gtest_filter=HandOffTest.*", "--gtest_color=no"]
    with tempfile.TemporaryDirectory() as folder:
        runs = {}
        for label, command in (("without", [args.launcher, args.test_shell] + filtered),
                               ("with", [args.test_shell] + filtered)):
            out = open(os.path.join(folder, label + ".out"), "w+", encoding="utf-8", errors="replace")
            err = open(os.path.join(folder, label + ".err"), "w+", encoding="utf-8", errors="replace")
            runs[label] = (subprocess.Popen(command, stdout=out, stderr=err), out, err)
        results = {}
        for label, (process, out, err) in runs.items():
            status = process.wait()
            out.seek(0)
            err.seek(0)
            results[label] = (status, out.read(), err.read())
            out.close()
            err.close()

    status, output, said = results["without"]
    without = cases(output)
    with_filter = cases(results["with"][1])
    if status != 0 or not without:
        problems.append("HandOffTest without the filter: status %d" % status)
        print(output[-20000:], said[-4000:])
    reason = refusal(said)
    skipped = sorted(name for name, (result, _, _) in without.items() if result == "SKIPPED")
    if not skipped:
        problems.append("no case of HandOffTest skipped without the filter")
    for name in skipped:
        told = without[name][1].strip().splitlines()
        print("skipped %s: %s" % (name, told[-1] if told else ""))
        if not reason.search(without[name][1]):
            problems.append("%s skipped without naming the kernel's answer: %r" % (name, without[name][1]))
    for name, (result, _, ms) in sorted(without.items()):
        if name in with_filter and ms > with_filter[name][2] + WAITED_OUT_MS:
            problems.append("%s took %d ms without the filter, %d ms with it" % (name, ms, with_filter[name][2]))
    slowest = max(without.items(), key=lambda item: item[1][2])
    print("HandOffTest without the filter: %d cases, %d skipped; the slowest %s: %d ms (with the "
          "filter %s ms)" % (len(without), len(skipped), slowest[0], slowest[1][2],
                             with_filter.get(slowest[0], (None, None, "?"))[2]))
    if results["with"][0] != 0:
        print("(HandOffTest with the filter ended %d: its own runs say why)" % results["with"][0])

    with tempfile.TemporaryDirectory() as folder:
        socket = os.path.join(folder, "nobody-listens")
        for error in ERRORS:
            ended = subprocess.run([args.launcher, "--error", error, args.watched_start, socket, "true"],
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
            wanted = refusal(ended.stderr, error)
            print("watched_start with seccomp() failing %s: status %d, %s"
                  % (error, ended.returncode, ended.stderr.strip().splitlines()[-1:]))
            if ended.returncode != SKIPPED or "no slow disk" not in ended.stderr or not wanted.search(ended.stderr):
                problems.append("watched_start with seccomp() failing %s: status %d, said %r"
                                % (error, ended.returncode, ended.stderr))
    return problems


def check_desktop(args):
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    ended = subprocess.run([args.launcher] + command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    print(ended.stdout.strip())
    reason = refusal(ended.stderr)
    line = next((l for l in ended.stdout.splitlines() if l.startswith("SKIP ")), "")
    if ended.returncode != SKIPPED or "no slow disk" not in line or not reason.search(line):
        print(ended.stderr[-4000:])
        return ["the case on a slow disk ended %d without the filter, not skipped for the kernel's answer"
                % ended.returncode]
    return []


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--launcher", required=True)
    parts = parser.add_subparsers(dest="part", required=True)
    handoff = parts.add_parser("handoff")
    handoff.add_argument("--test-shell", required=True)
    handoff.add_argument("--watched-start", required=True)
    desktop = parts.add_parser("desktop")
    desktop.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    problems = check_handoff(args) if args.part == "handoff" else check_desktop(args)
    for problem in problems:
        print("FAIL: " + problem)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
