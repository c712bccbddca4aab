#!/usr/bin/python3
"""Prints what a screen reader sees of a running ZEFA: its accessibility (AT-SPI) tree.

    tools/a11y_tree.py [--press NAME] [--all]

Each shown node is one line, indented by depth: role, "name", the states that matter to a user
(focusable, focused, checkable, checked, selected) and the actions it offers. Nodes without a name and
without actions are folded into their children unless --all is given. --press NAME runs the "press"
action of the first node so named (as a screen reader's activate command does) and prints the tree
after it. Needs the session's accessibility bus (at-spi2-core) and the Debian package python3-pyatspi;
start ZEFA with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 when no assistive technology is running.
"""
import argparse
import sys
import time

import pyatspi

STATES = [
    (pyatspi.STATE_FOCUSABLE, "focusable"),
    (pyatspi.STATE_FOCUSED, "focused"),
    (pyatspi.STATE_CHECKABLE, "checkable"),
    (pyatspi.STATE_CHECKED, "checked"),
    (pyatspi.STATE_SELECTED, "selected"),
]


def find_application():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name.lower() in ("zefa", "zefa-test"):
            return app
    return None


def actions_of(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def describe(node):
    states = node.getState()
    shown = [label for state, label in STATES if states.contains(state)]
    actions = actions_of(node)
    text = f'{node.getRoleName()} "{node.name}"'
    if shown:
        text += " [" + ", ".join(shown) + "]"
    if actions:
        text += " {" + ", ".join(actions) + "}"
    return text


def walk(node, depth, show_all, out):
    if node is None:
        return
    states = node.getState()
    if not states.contains(pyatspi.STATE_SHOWING) and depth > 1:
        return
    worth = show_all or node.name or actions_of(node)
    if worth:
        out.append("  " * depth + describe(node))
    for child in node:
        walk(child, depth + 1 if worth else depth, show_all, out)


def find_named(node, name):
    if node is None:
        return None
    if node.name == name and actions_of(node):
        return node
    for child in node:
        found = find_named(child, name)
        if found is not None:
            return found
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--press", metavar="NAME")
    parser.add_argument("--all", action="store_true")
    args = parser.parse_args()

    app = find_application()
    if app is None:
        sys.exit("a11y_tree: no ZEFA on the accessibility bus")
    if args.press:
        target = find_named(app, args.press)
        if target is None:
            sys.exit(f'a11y_tree: nothing named "{args.press}" with an action')
        target.queryAction().doAction(actions_of(target).index("Press"))
        time.sleep(1.5)
    out = []
    walk(app, 0, args.all, out)
    print("\n".join(out))


if __name__ == "__main__":
    main()
