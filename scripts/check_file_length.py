#!/usr/bin/env python3
"""No source file under src/ runs over a limit of lines: a file that long holds more than one
job, and a newcomer reads it last.
Usage: check_file_length.py SOURCE_DIR LIMIT"""
import os
import sys


def main():
    source_dir, limit = sys.argv[1], int(sys.argv[2])
    long_files = []
    for root, _, names in os.walk(os.path.join(source_dir, "src")):
        for name in sorted(names):
            if not name.endswith((".cpp", ".h")):
                continue
            path = os.path.join(root, name)
            with open(path, encoding="utf-8") as f:
                lines = sum(1 for _ in f)
            if lines > limit:
                long_files.append((os.path.relpath(path, source_dir), lines))
    for path, lines in sorted(long_files):
        print(f"{path}: {lines} lines (limit {limit}): split it by what its parts do")
    return 1 if long_files else 0


if __name__ == "__main__":
    sys.exit(main())
