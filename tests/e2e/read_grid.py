#!/usr/bin/python3
# Debian's own Python, which has the GObject bindings.
"""Prints a grid of a window as a screen reader reads it over the accessibility bus: one line
per row, cells joined by tabs, at most ROWS rows.
  read_grid.py WINDOW_TITLE GRID_NAME [ROWS]"""
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def children(node):
    for index in range(node.get_child_count()):
        child = node.get_child_at_index(index)
        if child is not None:
            yield child


def find(node, test):
    """The first node below `node` that passes `test`, not looking into tables' cells."""
    for child in children(node):
        if test(child):
            return child
        if child.get_role() != Atspi.Role.TABLE:
            found = find(child, test)
            if found is not None:
                return found
    return None


def main():
    title, grid_name = sys.argv[1], sys.argv[2]
    rows = int(sys.argv[3]) if len(sys.argv) > 3 else 10
    window = find(Atspi.get_desktop(0), lambda node: node.get_name() == title)
    if window is None:
        sys.exit(f"no window named {title!r} on the accessibility bus")
    grid = find(window, lambda node: node.get_role() == Atspi.Role.TABLE and
                node.get_name() == grid_name)
    if grid is None:
        sys.exit(f"no grid named {grid_name!r} in {title!r}")
    for row in range(min(grid.get_n_rows(), rows)):
        cells = [grid.get_accessible_at(row, column).get_name()
                 for column in range(grid.get_n_columns())]
        print("\t".join(cells))


main()
