"""Does to the program's accessible object of a given name what a reader
could: "press" does its first action, "centre" prints its middle on the
screen, for a real mouse click there."""
import sys

import pyatspi


def find(name):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "charcount":
            found = pyatspi.findDescendant(app, lambda o: o is not None and o.name == name)
            if found is not None:
                return found
    sys.exit("no object named " + name)


command, name = sys.argv[1], sys.argv[2]
target = find(name)
if command == "press":
    target.queryAction().doAction(0)
elif command == "centre":
    box = target.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    print(box.x + box.width // 2, box.y + box.height // 2)
else:
    sys.exit("unknown command " + command)
