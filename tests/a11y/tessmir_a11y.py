# SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
# SPDX-License-Identifier: MIT
"""tessmir_a11y.py TESSMIR: tessmir in a private X server, read and played through the accessibility
bus as a screen reader does: the cursor square is named by its cell and follows each move, the
counter reads "Попыток: N", and each move and each check is announced with the new cell or count."""

import sys

from session import Session, expect, wait_until
import atspi
from games import Tessmir, cell_reading


def main(program):
    with Session([program]) as session:
        client = atspi.listened(session, "tessmir")
        tessmir = Tessmir(client.program("tessmir"))

        # Guards against a cursor that a screen reader cannot find or that names no cell, and a counter
        # that reads as a bare number or as nothing before the first check.
        expect(tessmir.cursor.get_name() == cell_reading(1), "the cursor reads %r" % tessmir.cursor.get_name())
        expect(tessmir.counter.get_name() == "Попыток: 0", "the counter reads %r" % tessmir.counter.get_name())
        expect(client.spoken() == [], "announced at start: %r" % client.spoken())

        # Guards against a cursor name that stays behind a move, a move without its event, or one that
        # is not announced; a press at the edge is announced too, so the player hears the cursor stayed.
        for arrow, cell in [("вправо", 6), ("вниз", 7), ("влево", 2), ("вверх", 1), ("вверх", 1)]:
            heard = len(client.spoken())
            tessmir.move(arrow, cell)
            client.wait_event("name change of the cursor to cell %d" % cell,
                              atspi.renamed("image", cell_reading(cell)))
            wait_until("announcement of cell %d" % cell,
                             lambda: client.spoken()[heard:] == [cell_reading(cell)], pump=atspi.pump)

        # Guards against a check whose count a screen reader neither reads from the counter nor hears.
        for attempt in (1, 2):
            heard = len(client.spoken())
            boxes = tessmir.check()
            reading = "Попыток: %d" % attempt
            client.wait_event("name change of the counter to '%s'" % reading,
                              atspi.renamed("label", reading))
            wait_until("announcement of '%s'" % reading,
                             lambda: client.spoken()[heard:heard + 1] == [reading], pump=atspi.pump)
            # The hidden cell may be cell 1: its boxes are closed as a player closes them.
            if tessmir.settle(boxes, "Игрок"):
                break
    print("tessmir: the cursor, the counter and the announcements read right")


if __name__ == "__main__":
    main(sys.argv[1])
