#!/usr/bin/env python3
"""Another program on the X11 clipboard that stays running, so that the time from its copy
to the window's answer is not swamped by starting a process per copy (xclip takes tens to
hundreds of milliseconds to start on a busy machine).

Reads JSON lines {"copy": TEXT, "expect": ANSWER} on stdin; for each it owns the clipboard
with TEXT, polls the clipboard until it holds ANSWER and prints the milliseconds in
between, or "timeout" and what the clipboard held after 5 s. Line ends in ANSWER are
compared without CR (Tk reads the clipboard with LF line ends)."""

import json
import sys
import time
import tkinter


def read(root):
    try:
        return root.clipboard_get()
    except tkinter.TclError:  # empty, or no text on it
        return None


def main():
    root = tkinter.Tk()
    root.withdraw()
    for line in sys.stdin:
        if not line.strip():
            continue
        case = json.loads(line)
        expected = case["expect"].replace("\r\n", "\n")
        root.clipboard_clear()
        root.clipboard_append(case["copy"])
        root.update()
        started = time.monotonic()
        got = None
        while time.monotonic() - started < 5:
            root.update()
            got = read(root)
            if got is not None and got.replace("\r\n", "\n") == expected:
                print(round((time.monotonic() - started) * 1000), flush=True)
                break
            time.sleep(0.002)
        else:
            print("timeout", json.dumps(got, ensure_ascii=False), flush=True)


if __name__ == "__main__":
    main()
