#!/usr/bin/env python3
"""The man page of zelmora-cli and its bash completion agree with `zelmora-cli help`, so
that they cannot drift apart from the program.
Usage: man_and_completion_test.py BIN_DIR SOURCE_DIR"""
import os
import re
import subprocess
import sys
import unittest

SOURCE = sys.argv.pop(2)
BIN = sys.argv.pop(1)
CLI = os.path.join(BIN, "zelmora-cli")
MAN = os.path.join(SOURCE, "dist", "man", "zelmora-cli.1")
COMPLETION = os.path.join(SOURCE, "dist", "completion", "zelmora-cli")


def help_commands():
    out = subprocess.run([CLI, "help"], capture_output=True, text=True, check=True).stdout
    return re.findall(r"^  ([a-z][a-z-]*) ", out, re.M)


def help_usage(command):
    out = subprocess.run([CLI, "help", command], capture_output=True, text=True, check=True).stdout
    return out.splitlines()[0]


def man_sections():
    """command -> the usage line under its .SS heading, troff escapes undone."""
    with open(MAN, encoding="utf-8") as f:
        lines = f.read().splitlines()
    sections = {}
    in_commands = False
    for i, line in enumerate(lines):
        if line.startswith(".SH"):
            in_commands = line.strip() == ".SH COMMANDS"
        elif in_commands and line.startswith(".SS "):
            usage = lines[i + 1]
            sections[line[4:].strip()] = usage.removeprefix(".B ").replace("\\-", "-")
    return sections


class ManPage(unittest.TestCase):
    def test_every_command_has_its_section_and_no_other(self):
        self.assertEqual(sorted(man_sections()), sorted(help_commands()))

    def test_each_section_shows_the_usage_of_help(self):
        for command, usage in man_sections().items():
            with self.subTest(command=command):
                self.assertEqual("usage: zelmora-cli " + usage, help_usage(command))

    def test_it_renders_without_warnings(self):
        done = subprocess.run(["groff", "-k", "-man", "-Tutf8", "-ww", "-z", MAN], capture_output=True, text=True)
        self.assertEqual(done.stderr, "")


def complete(*words, cwd=None):
    """What the completion offers for the words typed (the last one being completed)."""
    script = 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _zelmora_cli; printf "%s\\n" "${COMPREPLY[@]}"'
    env = dict(os.environ, PATH=BIN + os.pathsep + os.environ["PATH"])
    done = subprocess.run(["bash", "-c", script, "complete", COMPLETION, "zelmora-cli", *words],
                          capture_output=True, text=True, env=env, cwd=cwd, check=True)
    return [w for w in done.stdout.splitlines() if w]


class Completion(unittest.TestCase):
    def test_the_script_parses(self):
        subprocess.run(["bash", "-n", COMPLETION], check=True)

    def test_commands_options_and_values(self):
        self.assertEqual(complete("co"), ["code", "convert"])
        self.assertEqual(sorted(complete("")), sorted(help_commands() + ["help", "--version"]))
        self.assertEqual(complete("code", "--fo"), ["--format"])
        self.assertEqual(complete("code", "--format", ""), ["tsv", "json"])
        self.assertEqual(complete("help", "upd"), ["update"])

    def test_files_where_a_file_is_expected(self):
        self.assertEqual(complete("build", "dist/man/zelmora-c", cwd=SOURCE), ["dist/man/zelmora-cli.1"])
        self.assertEqual(complete("code", "--dir", "dist/ma", cwd=SOURCE), ["dist/man"])
        self.assertEqual(complete("code", "dist/ma", cwd=SOURCE), [])


if __name__ == "__main__":
    unittest.main()
