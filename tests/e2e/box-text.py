#!/usr/bin/python3
"""box-text.py APPLICATION: prints what the accessibility tree (AT-SPI) holds of
the message boxes that a program shows: for each shown alert of the application
(a message box), its role, then the name of each of its parts with a name (its
text, its buttons), one a line. Exit 1 when the program shows none. Reads the
session bus of the environment; Debian's python3-pyatspi brings Atspi."""
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

BOX_ROLES = {Atspi.Role.ALERT}


def names(accessible, depth=0):
    if depth > 8:
        return
    for index in range(accessible.get_child_count()):
        child = accessible.get_child_at_index(index)
        if child is None:
            continue
        if child.get_name():
            yield "%s: %s" % (child.get_role_name(), child.get_name())
        yield from names(child, depth + 1)


def main():
    application = sys.argv[1]
    desktop = Atspi.get_desktop(0)
    shown = 0
    for index in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(index)
        if app is None or app.get_name() != application:
            continue
        for window_index in range(app.get_child_count()):
            window = app.get_child_at_index(window_index)
            if window is None or window.get_role() not in BOX_ROLES:
                continue
            if not window.get_state_set().contains(Atspi.StateType.SHOWING):
                continue
            shown += 1
            print("box: %s" % window.get_role_name())
            if window.get_description():
                print("description: %s" % window.get_description())
            for line in names(window):
                print(line)
    if not shown:
        # What there is instead, for the test's failure message.
        seen = []
        for index in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(index)
            if app is None:
                continue
            windows = (app.get_child_at_index(i) for i in range(app.get_child_count()))
            parts = ", ".join("%s %s" % (w.get_role_name(), w.get_name()) for w in windows if w is not None)
            seen.append("%s (%s)" % (app.get_name(), parts))
        print("no box shown; the applications: %s" % "; ".join(seen), file=sys.stderr)
    return 0 if shown else 1


if __name__ == "__main__":
    sys.exit(main())
