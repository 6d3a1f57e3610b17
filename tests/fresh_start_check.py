#!/usr/bin/env python3
"""Every mutable global of the program's code is put back by a fresh start.

A test binary runs many tests in one process, each from the state a new process has: every
variable of static storage that the program can change must be registered with
platform::FreshStart (src/platform/runtime/FreshStart.h) in the file that defines it. This reads
the variables from the compiled objects of src/ (nm: every data symbol, of any linkage: globals,
those of anonymous namespaces, file statics, inline variables, static members and functions'
statics), finds each one's definition in the source (the object's file, or a header of src/ it
includes), and looks for it in a registration of that file. A function's static counts as
registered when a registration names it or calls the function that holds it. A variable that
the check cannot find the definition of fails it, unless its name is one of the libraries'.
Constants need none (a constant pointer is a constant, whatever it points to). Nor do forms
(platform::FormRef), which their tests' fixtures or their modules unload, and device contexts
(platform::DeviceContext), drawing surfaces that a window draws afresh.

A variable that a fresh start need not put back says so, with the reason, in the comment that
heads its definition (the comment above it, or above the paragraph of definitions it stands in);
one that a routine puts back without naming it names the routine's registration there:

    // Kept across fresh starts: <why nothing of a test can be seen in it>
    // Put back by <registration>: <how>

usage: fresh_start_check.py --source SOURCE_DIR --build BUILD_DIR [--nm NM]
"""

import argparse
import os
import re
import subprocess
import sys

# nm's kinds of data symbols: bss, data, small data and bss, unique globals (inline variables and
# the statics of inline functions) and weak objects. Read-only data (r, R, n) holds constants.
DATA_KINDS = set("bBdDgGsSuVv")

# Symbols of the toolchain, not variables of the program.
TOOLCHAIN = re.compile(r"^(vtable for|typeinfo|guard variable for|VTT for|construction vtable|"
                       r"TLS (init|wrapper) function)|^\.|^DW\.ref|^CSWTCH|^C\.\d|"
                       r"::__PRETTY_FUNCTION__$|::__func__$|^_GLOBAL_")
# Symbols of the libraries' headers (the toolkit's and the standard library's templates and
# inline functions), instantiated into the program's objects.
LIBRARIES = re.compile(r"^(std|__gnu_cxx|__cxxabiv1|QtPrivate|QtMetaTypePrivate|QtGlobalStatic|"
                       r"QHashPrivate|QtMocHelpers)::|^Q[A-Z]\w*(<|::)|^qt_|"
                       r"\bqt_meta_|\bstaticMetaObject$|\bqt_static_metacall\b")
EXEMPT_TYPES = re.compile(r"\bFormRef\s*<|\bDeviceContext\b")
REGISTRATION = re.compile(r"\bFreshStart\s+\w+\s*\(")
NOT_RESET = re.compile(r"//.*\bKept across fresh starts:\s*\S")
PUT_BACK_BY = re.compile(r"//.*\bPut back by (\w+):\s*\S")
# The toolkit's macros that define a constant: (macro, how the symbol names it).
CONSTANT_MACROS = [("Q_LOGGING_CATEGORY", r"^{function}\(\)::category$")]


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


def variables_of(nm, paths):
    """{object file: [(kind, demangled name) of each variable it defines]}."""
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
            if kind in DATA_KINDS and not TOOLCHAIN.search(name):
                result.setdefault(where, []).append((kind, name))
    return result


def split_scope(name):
    """The parts of a demangled name between the '::' outside brackets: 'a::f(int)::x' gives
    ['a', 'f(int)', 'x']."""
    parts, depth, current, at = [], 0, "", 0
    while at < len(name):
        c = name[at]
        if c in "(<[{":
            depth += 1
        elif c in ")>]}":
            depth -= 1
        if depth == 0 and name.startswith("::", at):
            parts.append(current)
            current, at = "", at + 2
            continue
        current += c
        at += 1
    parts.append(current)
    return parts


def enclosing_function(parts):
    """The outermost function of a function's static ('Class::F(int) const' gives 'F'), or None
    for a variable at namespace or class scope."""
    for part in parts[:-1]:
        if part.startswith("{lambda") or part.startswith("{unnamed"):
            continue
        match = re.match(r"^(~?[A-Za-z_]\w*|operator\S+)\s*\(", part)
        if match:
            return match.group(1)
    return None


def strip_comments(text):
    """The text with its comments, literals and preprocessor lines blanked (lengths and line
    ends kept)."""
    def blank(match):
        return re.sub(r"[^\n]", " ", match.group(0))
    code = re.sub(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', blank, text,
                  flags=re.S)
    return re.sub(r"(?m)^[ \t]*#(?:[^\n]*\\\n)*[^\n]*", blank, code)


def matching_brace(code, opening):
    """The position after the brace that closes the one at `opening`."""
    depth = 0
    for at in range(opening, len(code)):
        if code[at] == "{":
            depth += 1
        elif code[at] == "}":
            depth -= 1
            if depth == 0:
                return at + 1
    return len(code)


def function_bodies(code, function):
    """(start, end) of the body of each definition of the function in the code."""
    bodies = []
    for match in re.finditer(r"(?<![\w.>])(?:\w+::)*" + re.escape(function) + r"\s*\(", code):
        depth, at = 1, match.end()
        while at < len(code) and depth:
            depth += {"(": 1, ")": -1}.get(code[at], 0)
            at += 1
        # After the parameters: qualifiers, a trailing return type, then the body (a call or a
        # declaration ends at ';' or ',' or ')' first).
        tail = re.match(r"[\s\w&<>*,]*?(?:->[^;{]*)?(?::[^;{}]*?\))?\s*\{", code[at:])
        if tail and not re.search(r"[;=]", tail.group(0)):
            opening = at + tail.end() - 1
            bodies.append((opening, matching_brace(code, opening)))
    return bodies


NOT_DECLARATIONS = re.compile(r"^(?:extern|return|using|typedef|friend|case|else|delete|throw|"
                              r"goto|co_return|co_yield|if|while|for|switch)\b")


def statement_start(code, at, lowest):
    """Where the statement that holds the text before `at` starts (after the ';', '{' or '}'
    before it, outside brackets), or None when `at` stands inside a call's brackets."""
    depth = 0
    while at > lowest:
        c = code[at - 1]
        if c in ")]>":
            depth += 1
        elif c in "([<":
            if depth == 0:
                return None
            depth -= 1
        elif c == "}" and depth == 0:
            # A type defined in the declaration itself ('static const struct { ... } table[]').
            opening = at - 1
            level = 0
            while opening > lowest:
                if code[opening] == "}":
                    level += 1
                elif code[opening] == "{":
                    level -= 1
                    if level == 0:
                        break
                opening -= 1
            head = code[code.rfind("\n", lowest, opening) + 1:opening]
            if re.search(r"\b(struct|class|union|enum)\b[^;{}()]*$", head):
                at = opening
                continue
            return at
        elif c in ";{" and depth == 0:
            return at
        at -= 1
    return lowest


def definition_in(code, name, start=0, end=None, local=False):
    """(text before the name, position) of the definition of the variable in code[start:end]:
    the variable's type and qualifiers (for a function pointer with the declarator's '(*')."""
    end = len(code) if end is None else end
    pattern = re.compile(r"(?<![\w.>])((?:\w+::)*)" + re.escape(name)
                         + r"(\)\s*\([^;{}]*\))?\s*(?:\[[^\]\n]*\]\s*)*(?:=|;|\{|\()")
    found = []
    for match in pattern.finditer(code, start, end):
        at = match.start()
        declarator = ""
        if match.group(2):
            pointer = re.search(r"\(\s*\*\s*(?:const\s*)?$", code[start:at])
            if not pointer:
                continue
            declarator = code[start + pointer.start():at]
            at = start + pointer.start()
        begin = statement_start(code, at, start)
        if begin is None:
            continue
        before = code[begin:at] + declarator
        words = before.strip()
        words = re.sub(r"^(?:\[\[.*?\]\]\s*)+", "", words, flags=re.S)
        words = re.sub(r"^(?:public|private|protected)\s*:\s*", "", words)
        while re.search(r"\{[^{}]*\}", words):
            words = re.sub(r"\{[^{}]*\}", "\x01", words)
        words = words.replace("\x01", "{}")
        if not words or NOT_DECLARATIONS.match(words) or words.startswith("#"):
            continue
        # A type precedes the name: a word, a template's '>' or a pointer's or reference's mark.
        if not re.search(r"[\w>*&}]\s*(?:\(\s*\*\s*(?:const\s*)?)?$", words):
            continue
        if re.search(r"[=;,]|<<|\breturn\b", without_template_arguments(words)):
            continue
        if local and not re.search(r"\b(static|thread_local)\b", words):
            continue
        line_start = code.rfind("\n", 0, at) + 1
        found.append((words, at, code[line_start:line_start + 1].isspace()))
    # At namespace scope the definition stands at the start of its line, where a function's
    # variable of the same name is indented.
    for words, position, indented in found:
        if local or not indented:
            return words, position
    return found[0][:2] if found else None


def without_template_arguments(text):
    """The text with every '<...>' blanked, nested ones included."""
    while True:
        shorter = re.sub(r"<[^<>]*>", " ", text)
        if shorter == text:
            return text
        text = shorter


def is_constant(declared):
    """Whether the text before a variable's name makes it a constant object."""
    plain = without_template_arguments(declared)
    if re.search(r"\bconstexpr\b", plain):
        return True
    last_const = max((m.end() for m in re.finditer(r"\bconst\b", plain)), default=-1)
    last_pointer = max((m.end() for m in re.finditer(r"[*&]", plain)), default=-1)
    return last_const > last_pointer


def comment_above(text, position):
    """The comments that head the definition at `position`, as one line of words: those ending its
    line and the block above it, or above the paragraph of definitions it stands in (lines of
    its indentation ending in ';', between their own comments, without a blank line)."""
    line_start = text.rfind("\n", 0, position) + 1
    line_end = text.find("\n", position)
    line_end = len(text) if line_end < 0 else line_end
    line = text[line_start:line_end]
    indent = line[:len(line) - len(line.lstrip())]
    block = [line.partition("//")[2]]
    for above in reversed(text[:line_start].split("\n")[:-1]):
        stripped = above.strip()
        if stripped.startswith("//"):
            block.insert(0, stripped[2:])
        elif (stripped.endswith(";") and above.startswith(indent)
              and not above[len(indent):][:1].isspace()):
            block.insert(0, above.partition("//")[2])
        else:
            break
    return "// " + " ".join(" ".join(block).split())


def exempt(declared):
    """Whether the variable is a form or a device context itself (not a pointer to one)."""
    return bool(EXEMPT_TYPES.search(declared)) and not re.search(r"[*&]\s*(const\s*)?$", declared)


def marked(text, code, position):
    """Whether the comment above the definition says that the variable is kept across fresh
    starts, or names the routine registered in the file that puts it back."""
    comment = comment_above(text, position)
    if NOT_RESET.search(comment):
        return True
    routine = PUT_BACK_BY.search(comment)
    return bool(routine and re.search(r"\bFreshStart\s+" + routine.group(1) + r"\s*\(", code))


def registrations(code):
    """The names mentioned in the file's FreshStart registrations (the globals, the functions
    called for their statics, and what a routine names)."""
    names = set()
    for match in REGISTRATION.finditer(code):
        depth, at = 1, match.end()
        while at < len(code) and depth:
            depth += {"(": 1, ")": -1}.get(code[at], 0)
            at += 1
        names.update(re.findall(r"\b[A-Za-z_]\w*\b", code[match.end():at]))
    return names


def included_headers(source_root, path, seen=None):
    """The headers of src/ that the file includes, directly or through another."""
    seen = set() if seen is None else seen
    try:
        with open(path, encoding="utf-8") as f:
            text = f.read()
    except OSError:
        return seen
    for include in re.findall(r'^\s*#\s*include\s+"([^"]+)"', text, re.M):
        for folder in (os.path.join(source_root, "src"), os.path.dirname(path)):
            header = os.path.normpath(os.path.join(folder, include))
            if os.path.isfile(header):
                if header not in seen:
                    seen.add(header)
                    included_headers(source_root, header, seen)
                break
    return seen


class Sources:
    """The source files, read once, with their comments blanked."""

    def __init__(self):
        self.texts = {}

    def get(self, path):
        if path not in self.texts:
            with open(path, encoding="utf-8") as f:
                text = f.read()
            self.texts[path] = (text, strip_comments(text))
        return self.texts[path]


def find_definition(sources, files, parts):
    """(file, text before the name, position) of the variable's definition, or None."""
    name = re.sub(r"<.*>$", "", parts[-1])
    function = enclosing_function(parts)
    for path in files:
        _, code = sources.get(path)
        if function is None:
            found = definition_in(code, name)
            if found:
                return path, found[0], found[1]
            continue
        for start, end in function_bodies(code, function):
            found = definition_in(code, name, start, end, local=True)
            if found:
                return path, found[0], found[1]
    return None


def made_by_constant_macro(sources, files, name):
    """Whether one of the toolkit's macros in the files defines the variable, a constant."""
    for path in files:
        _, code = sources.get(path)
        for macro, shape in CONSTANT_MACROS:
            for match in re.finditer(re.escape(macro) + r"\s*\(\s*(\w+)", code):
                if re.match(shape.format(function=re.escape(match.group(1))), name):
                    return True
    return False


def check(source, build, nm):
    """(problems, number of mutable variables checked), or None when nothing was built."""
    pairs = objects(source, build)
    if not pairs:
        return None
    origins = dict(pairs)
    sources = Sources()
    problems, seen, checked, headers = [], set(), 0, {}
    for path, found in sorted(variables_of(nm, sorted(origins)).items()):
        origin = origins.get(path)
        if origin is None:
            continue
        for kind, qualified in found:
            parts = split_scope(qualified)
            if origin not in headers:
                headers[origin] = [origin] + sorted(included_headers(source, origin))
            files = headers[origin]
            if made_by_constant_macro(sources, [origin], qualified):
                continue
            where = find_definition(sources, files, parts)
            if where is None and LIBRARIES.search(qualified):
                continue
            if where is None:
                key = (origin, qualified)
                if key not in seen:
                    seen.add(key)
                    problems.append("%s: %s (%s): its definition was not found"
                                    % (os.path.relpath(origin, source), qualified, kind))
                continue
            defined_in, declared, position = where
            key = (defined_in, qualified)
            if key in seen:
                continue
            seen.add(key)
            if is_constant(declared) or exempt(declared):
                continue
            text, code = sources.get(defined_in)
            if marked(text, code, position):
                continue
            checked += 1
            kept = registrations(code)
            function = enclosing_function(parts)
            if parts[-1] in kept or (function is not None and function in kept):
                continue
            problems.append("%s: %s (%s)" % (os.path.relpath(defined_in, source), qualified,
                                             kind))
    return problems, checked


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--source", required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("--nm", default="nm")
    args = parser.parse_args()
    source, build = os.path.abspath(args.source), os.path.abspath(args.build)
    result = check(source, build, args.nm)
    if result is None:
        print("no objects of src/ under %s: build first" % build)
        return 1
    problems, checked = result
    if problems:
        print("Variables that no fresh start puts back (register each with platform::FreshStart "
              "beside its definition, or say above it why it is kept across fresh starts):")
        print("\n".join("  " + p for p in problems))
        return 1
    print("%d mutable variables, each put back by a fresh start or said to be kept" % checked)
    return 0


if __name__ == "__main__":
    sys.exit(main())
