#!/usr/bin/env python3
"""No function body in the given src/ folders runs over a limit of lines: a long function in
the window or the matcher is a sign that a step wants a name of its own.
Usage: check_function_length.py SOURCE_DIR LIMIT FOLDER... (folders relative to src/)

A function is a brace block opened at namespace or class level after a closing parenthesis
(a constructor's member list and trailing const/override/noexcept included); its length is
the lines from its opening brace to its closing brace. Lambdas and nested blocks count
toward the function around them. Comments, strings, character and raw string literals are
skipped, so braces inside them do not count."""
import os
import re
import sys

CONTAINER = re.compile(r"\b(namespace|class|struct|union|enum)\b")


def code_of(text):
    """The text with comments and literals blanked out (newlines kept)."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not text[i - 1].isalnum()):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            end = text.find(")" + m.group(1) + '"', i) if m else -1
            j = n if end < 0 else end + len(m.group(1)) + 2
            out.append('""' + "\n" * text.count("\n", i, j))
            i = j
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def long_functions(path, limit):
    code = code_of(open(path, encoding="utf-8").read())
    code = re.sub(r"(?m)^\s*#.*$", "", code)  # preprocessor lines
    stack = []  # per open brace: "container", "function" or "block"
    head, line, found = "", 1, []
    for c in code:
        if c == "\n":
            line += 1
        if c == "{":
            inside_function = any(kind != "container" for kind, _, _ in stack)
            statement = head.strip()
            if inside_function:
                kind = "block"
            elif CONTAINER.search(statement) and not statement.endswith(")"):
                kind = "container"
            elif re.search(r"\)\s*(const|override|final|noexcept|mutable|\s)*$", statement) or \
                    re.search(r"\)\s*:\s*.*\)$", statement, re.S) or \
                    re.search(r"\)\s*->\s*[\w:<>,\s*&]+$", statement):
                kind = "function"
            else:
                kind = "block"  # an initializer list or an extern "C" block
            stack.append((kind, line, " ".join(statement.split())[:100]))
            head = ""
        elif c == "}":
            if stack:
                kind, start, name = stack.pop()
                if kind == "function" and line - start + 1 > limit:
                    found.append((start, line - start + 1, name.strip()))
            head = ""
        elif c == ";":
            head = ""
        else:
            head += c
    return found


def main():
    root, limit, folders = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
    failures = []
    for folder in folders:
        for d, _, names in sorted(os.walk(os.path.join(root, "src", folder))):
            for name in sorted(names):
                if name.endswith((".cpp", ".h")):
                    path = os.path.join(d, name)
                    for start, length, what in long_functions(path, limit):
                        rel = os.path.relpath(path, root)
                        failures.append(f"{rel}:{start}: {length} lines: {what}")
    for f in failures:
        print(f)
    print(f"{len(failures)} function(s) over {limit} lines" if failures
          else f"functions: none over {limit} lines in src/{', src/'.join(folders)}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
