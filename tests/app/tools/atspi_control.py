#!/usr/bin/env python3
"""Works the window through the accessibility tree, as a screen reader does.

usage: atspi_control.py COMMAND ROLE NAME [ARG]
  wait   ROLE NAME            wait until the control is there
  do     ROLE NAME [ACTION]   run the control's action (the first one without ACTION)
  text   ROLE NAME            print the control's text
  settext ROLE NAME TEXT      replace the text of an editable control
  state  ROLE NAME            print the control's states, one a line
  focus  ROLE NAME            give the control the keyboard focus
  unnamed                     print every showing field and table cell without a name
ROLE is the AT-SPI role name ("push button", "text", "radio button", "table cell" ...);
NAME the accessible name. Only the application named zelmora is searched. A control is
waited for up to 20 s, and every call to the application times out after 5 s, so a
window that stops answering fails the test instead of hanging it.
"""
import sys
import time

import pyatspi
from gi.repository import Atspi

Atspi.set_timeout(5000, 15000)


DEADLINE = time.monotonic() + 20


def application():
    while True:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == "zelmora":
                return app
        if time.monotonic() > DEADLINE:
            sys.exit("no accessible application zelmora")
        time.sleep(0.1)


def showing(acc):
    return acc.getState().contains(pyatspi.STATE_SHOWING)


def showing_controls(acc, depth=0):
    """Every showing control under acc; hidden pages and windows are not entered."""
    if acc is None or depth > 40 or not showing(acc):
        return
    yield acc
    for child in acc:
        yield from showing_controls(child, depth + 1)


def find(role, name):
    while True:
        for acc in showing_controls(application()):
            if acc.getRoleName() == role and acc.name == name:
                return acc
        if time.monotonic() > DEADLINE:
            there = sorted({f"{a.getRoleName()} {a.name!r}" for a in showing_controls(application())
                            if a.getRoleName() == role})
            sys.exit(f"no showing {role} named {name!r}; showing {role}s: {', '.join(there)}")
        time.sleep(0.2)


def do(acc, wanted):
    action = acc.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    index = names.index(wanted) if wanted else 0
    if not action.doAction(index):
        sys.exit(f"action {names[index]} of {acc.name!r} failed")


def unnamed():
    missing = []
    roles = {"text", "table cell", "combo box", "list", "push button", "radio button",
             "check box", "toggle button"}
    def walk(acc, depth=0):
        if acc is None or depth > 40 or not showing(acc):
            return
        if acc.getRoleName() in roles and not acc.name.strip():
            # An empty cell of a grid row without a result is not a cell the user reads.
            text = ""
            try:
                text = acc.queryText().getText(0, -1)
            except NotImplementedError:
                pass
            if acc.getRoleName() != "table cell" or text:
                missing.append(f"{acc.getRoleName()} in {acc.parent.name!r}")
        for child in acc:
            walk(child, depth + 1)
    walk(application())
    return missing


def main():
    command = sys.argv[1]
    if command == "roles":  # the roles of the controls of that name (finding the role)
        found = pyatspi.findAllDescendants(application(), lambda a: a is not None and a.name == sys.argv[2])
        print(" ".join(a.getRoleName() for a in found))
        return
    if command == "unnamed":
        print("\n".join(unnamed()))
        return
    role, name = sys.argv[2], sys.argv[3]
    acc = find(role, name)
    if command == "do":
        do(acc, sys.argv[4] if len(sys.argv) > 4 else "")
    elif command == "text":
        print(acc.queryText().getText(0, -1))
    elif command == "settext":
        if not acc.queryEditableText().setTextContents(sys.argv[4]):
            sys.exit(f"{name!r} refused the text")
    elif command == "focus":
        if not acc.queryComponent().grabFocus():
            sys.exit(f"{name!r} took no focus")
    elif command == "state":
        print("\n".join(pyatspi.stateToString(s) for s in acc.getState().getStates()))
    elif command != "wait":
        sys.exit(f"unknown command {command}")


if __name__ == "__main__":
    main()
