# SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
# SPDX-License-Identifier: MIT
"""wayland_smoke.py TESSMIR VORLEK: both games under weston without a screen, in one application
folder, driven only through the accessibility bus: each starts, opens its records window and is won,
its name prompt answered; both records land in the shared rek/rek.log. The Wayland requests of each
program show that its windows carry the desktop file's id as app id and that every box is a child of
the main window, so that the compositor keeps it above that window."""

import re
import sys

from session import Failure, Session, wait_until
import atspi
from games import Tessmir, Vorlek, open_records, record_bytes

# Weston without a screen has no seat, and Qt 6.4's Wayland text input reaches for the seat's input
# device as soon as an entry takes the focus: the name prompt would crash the program. Every real
# session has a seat; here Qt's own compose input method takes the place of the compositor's text
# input, for the programs of this test only.
PROGRAM_ENV = {"QT_IM_MODULE": "compose", "WAYLAND_DEBUG": "client"}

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

        session.start_program("vorlek", PROGRAM_ENV)
        vorlek = Vorlek(client.program("vorlek"))
        open_records(vorlek.program, vorlek.main)
        number, misses = vorlek.win("Вася")
        expected += record_bytes("Вася", misses, " Число: ", number)
        wait_until("vorlek's record after tessmir's in rek/rek.log", lambda: session.log_bytes() == expected)
        check_windows(session, "vorlek", Vorlek.TITLE, "io.github.dravik.Vorlek", 1)

        for name in ("tessmir", "vorlek"):
            if session.ended(name):
                raise Failure("%s ended during the test" % name)
    print("wayland: both games won through the accessibility bus, records saved, boxes parented")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
