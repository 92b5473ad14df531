# SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
# SPDX-License-Identifier: MIT
"""late_reader.py TESSMIR: tessmir started in a private X server with no accessibility bus running and
no screen reader, as on a desktop before the player starts one; then a screen reader's client starts,
brings the accessibility bus up and says that a screen reader runs, as Orca does. It finds the game on
the bus and hears a move."""

import subprocess
import sys

from gi.repository import Gio, GLib

from session import Failure, Session, wait_until
import atspi
from games import Tessmir, cell_reading


def mapped(session, title):
    listing = subprocess.run(["wmctrl", "-l"], env=session.env, capture_output=True, text=True).stdout
    return any(line.endswith(" " + title) for line in listing.splitlines())


def say_screen_reader_runs():
    """What a screen reader does as it starts: org.a11y.Status's ScreenReaderEnabled set on the session bus."""
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                  GLib.Variant("(ssv)", ("org.a11y.Status", "ScreenReaderEnabled", GLib.Variant("b", True))),
                  None, Gio.DBusCallFlags.NONE, -1, None)


def main(program):
    with Session([program]) as session:
        session.start_xvfb()
        session.start_bus()
        # The game as a desktop starts it: nothing has asked for the accessibility bus yet.
        session.start_program("tessmir")
        wait_until("tessmir's window on the screen", lambda: mapped(session, Tessmir.TITLE) or session.ended("tessmir"))
        if session.ended("tessmir"):
            raise Failure("tessmir ended at its start")

        # Guards against a game that a screen reader started after it never reaches.
        client = atspi.Client()
        say_screen_reader_runs()
        tessmir = Tessmir(client.program("tessmir"))
        heard = len(client.spoken())
        tessmir.move("вправо", 6)
        wait_until("announcement of cell 6", lambda: cell_reading(6) in client.spoken()[heard:], pump=atspi.pump)
    print("late reader: the game found and heard by a screen reader started after it")


if __name__ == "__main__":
    main(sys.argv[1])
