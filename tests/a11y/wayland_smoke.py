# SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
# SPDX-License-Identifier: MIT
"""wayland_smoke.py TESSMIR VORLEK: both games under weston with a seat (its X11 back end in a private
X server), in one application folder, driven only through the accessibility bus: each opens its
records window and is won, its name prompt answered; both records land in the shared rek/rek.log. The
Wayland requests of each program show that its windows carry the desktop file's id as app id, that
every box is a child of the main window, so that the compositor keeps it above that window, and that
the records window is none; where weston placed the records window after the win is printed."""

import re
import subprocess
import sys

from session import TIMEOUT, Failure, Session, wait_until
import atspi
from games import Tessmir, Vorlek, open_records, record_bytes

# The programs' Wayland requests, in their logs.
PROGRAM_ENV = {"WAYLAND_DEBUG": "client"}

# A top-level window in weston's scene graph: its title, app id and place with its frame.
VIEW = re.compile(r"top-level window '([^']*)' of (\S+), .*\n\t\tposition: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)")

REQUEST = re.compile(r"-> (?:xdg_surface@\d+\.get_toplevel\(new id xdg_toplevel@(\d+)\)"
                     r"|xdg_toplevel@(\d+)\.(set_title|set_app_id|set_parent)\((.*)\))$")


def toplevels(protocol_log):
    """The program's top-level surfaces in the order it made them, each with its title, app id and
    parent as it asked for them; an id that the program gives again starts a new surface."""
    made = []
    live = {}
    for line in protocol_log.splitlines():
        match = REQUEST.search(line)
        if not match:
            continue
        created, target, request, argument = match.groups()
        if created:
            live[created] = {"id": created, "title": None, "app_id": None, "parent": None}
            made.append(live[created])
        elif target in live:
            if request == "set_parent":
                parent = re.fullmatch(r"xdg_toplevel@(\d+)", argument)
                live[target]["parent"] = parent.group(1) if parent else None
            else:
                live[target][request[4:]] = argument.strip('"')
    return made


def check_windows(session, name, main_title, app_id, boxes):
    surfaces = toplevels(session.read_log(name))
    mains = [s for s in surfaces if s["title"] == main_title]
    if len(mains) != 1:
        raise Failure("%s made %d main windows: %r" % (name, len(mains), surfaces))
    main = mains[0]
    for surface in surfaces:
        if surface["app_id"] != app_id:
            raise Failure("%s window %r has app id %r" % (name, surface["title"], surface["app_id"]))
    dialogs = [s for s in surfaces if s["title"] == name]
    if len(dialogs) < boxes:
        raise Failure("%s showed %d boxes, not %d or more: %r" % (name, len(dialogs), boxes, surfaces))
    for dialog in dialogs:
        if dialog["parent"] != main["id"]:
            raise Failure("a box of %s is no child of its main window: %r" % (name, surfaces))


def placements(session, app_id):
    """Where weston placed the program's top-level windows, by title: left, top, right, bottom of each
    window with its frame, as its debug protocol tells the scene."""
    scene = subprocess.run(["weston-debug", "scene-graph"], env=session.env, capture_output=True, text=True,
                           timeout=TIMEOUT, check=True).stdout
    return {m.group(1): tuple(int(v) for v in m.groups()[2:]) for m in VIEW.finditer(scene) if m.group(2) == app_id}


def records_placement(session, name, main_title, app_id):
    """Measures where the records window came up after the win, next to the game's main window, and
    prints it. Fails when the records window is a child of the main window, which a compositor that
    centres a child on its parent puts over the board."""
    surfaces = toplevels(session.read_log(name))
    records = [s for s in surfaces if s["title"] == "Рекорды"]
    if not records or any(s["parent"] for s in records):
        raise Failure("%s's records window is missing or a child of another window: %r" % (name, surfaces))

    def both():
        placed = placements(session, app_id)
        return placed if main_title in placed and "Рекорды" in placed else None

    placed = wait_until("weston's placement of %s's windows" % name, both)
    main, shown = placed[main_title], placed["Рекорды"]
    width = max(0, min(main[2], shown[2]) - max(main[0], shown[0]))
    height = max(0, min(main[3], shown[3]) - max(main[1], shown[1]))
    print("wayland placement: %s's main window %r, records window %r: %d of the main window's %d pixels covered"
          % (name, main, shown, width * height, (main[2] - main[0]) * (main[3] - main[1])))


def main(tessmir_path, vorlek_path):
    with Session([tessmir_path, vorlek_path]) as session:
        session.start_weston()
        session.start_bus()
        # The client listens before the programs start, so that they learn of it when they join the bus.
        client = atspi.Client()

        # Guards against a program that fails on Wayland, a records window that does not open, a
        # prompt that crashes or cannot be answered, or a record that is not saved.
        session.start_program("tessmir", PROGRAM_ENV)
        tessmir = Tessmir(client.program("tessmir"))
        open_records(tessmir.program, tessmir.main)
        cell, attempts = tessmir.win("Игрок Тест")
        expected = record_bytes("Игрок Тест", attempts, " Квадрат: ", cell)
        wait_until("tessmir's record in rek/rek.log", lambda: session.log_bytes() == expected)
        # The "ok" box and the prompt, and "KK" before them when the hidden cell is cell 1.
        check_windows(session, "tessmir", Tessmir.TITLE, "io.github.dravik.Tessmir", 2)
        records_placement(session, "tessmir", Tessmir.TITLE, "io.github.dravik.Tessmir")

        session.start_program("vorlek", PROGRAM_ENV)
        vorlek = Vorlek(client.program("vorlek"))
        # Its records window is made for the win, and brought up by "Рекорды" after it.
        number, misses = vorlek.win("Вася")
        records_placement(session, "vorlek", Vorlek.TITLE, "io.github.dravik.Vorlek")
        open_records(vorlek.program, vorlek.main)
        expected += record_bytes("Вася", misses, " Число: ", number)
        wait_until("vorlek's record after tessmir's in rek/rek.log", lambda: session.log_bytes() == expected)
        check_windows(session, "vorlek", Vorlek.TITLE, "io.github.dravik.Vorlek", 1)

        for name in ("tessmir", "vorlek"):
            if session.ended(name):
                raise Failure("%s ended during the test" % name)
    print("wayland: both games won through the accessibility bus, records saved, boxes parented")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
