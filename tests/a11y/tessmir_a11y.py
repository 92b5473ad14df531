# SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
# SPDX-License-Identifier: MIT
"""tessmir_a11y.py TESSMIR: tessmir in a private X server, read and played through the accessibility
bus as a screen reader does: the cursor square is named by its cell and follows each move, the board
tells the cursor's place, the counter row reads "Попыток: N" once, the start, each move, each check,
the win, its record and a new game are announced, the records window that comes up after the win
leaves the main window active with its caret at the record, a press of any button under "KK", "ok",
the name prompt or the about box does nothing, and "Рекорды" brings the records window up active, also
when it is open, and Escape closes it."""

import sys

from session import Session, expect, wait_until
import atspi
from games import (Tessmir, cell_reading, counter_row, heard_record_with_main_active, press_all_held,
                   records_come_when_asked)


def main(program):
    with Session([program]) as session:
        client = atspi.listened(session, "tessmir")
        tessmir = Tessmir(client.program("tessmir"), client)

        # Guards against a cursor that a screen reader cannot find or that names no cell, a start that
        # does not say where the cursor stands, and a counter row that reads its caption twice, or the
        # count as nothing before the first check.
        expect(tessmir.cursor.get_name() == cell_reading(1), "the cursor reads %r" % tessmir.cursor.get_name())
        expect(tessmir.board.get_description() == cell_reading(1),
               "the board tells %r" % tessmir.board.get_description())
        wait_until("announcement of the start", lambda: client.spoken() == [cell_reading(1)],
                   pump=atspi.pump)
        row = counter_row(tessmir.counter)
        expect(row == "Попыток: 0", "the counter row reads %r" % row)
        captions = [name for name in atspi.labels(tessmir.main) if "Попыток" in name]
        expect(captions == ["Попыток:"], "the labels say %r" % captions)

        # Guards against a cursor name that stays behind a move, a move without its event, or one that
        # is not announced; a press at the edge is announced too, so the player hears the cursor stayed.
        for arrow, cell in [("вправо", 6), ("вниз", 7), ("влево", 2), ("вверх", 1), ("вверх", 1)]:
            heard = len(client.spoken())
            tessmir.move(arrow, cell)
            client.wait_event("name change of the cursor to cell %d" % cell,
                              atspi.renamed("image", cell_reading(cell)))
            wait_until("announcement of cell %d" % cell,
                       lambda: client.spoken()[heard:] == [cell_reading(cell)], pump=atspi.pump)
            expect(tessmir.board.get_description() == cell_reading(cell),
                   "after the move to cell %d the board tells %r" % (cell, tessmir.board.get_description()))

        # Guards against a check whose count a screen reader neither reads from the counter nor hears,
        # and a win that is not said as its "ok" box opens.
        won = False
        for attempt in (1, 2):
            heard = len(client.spoken())
            boxes = tessmir.check()
            count = str(attempt)
            client.wait_event("name change of the counter to %s" % count, atspi.renamed("label", count))
            readings = ("Попыток: " + count, "Квадрат найден! Попыток: " + count)
            wait_until("announcement of the count %s" % count,
                       lambda: any(line in readings for line in client.spoken()[heard:]), pump=atspi.pump)
            # The hidden cell may be cell 1: its boxes are closed as a player closes them.
            won = tessmir.settle(boxes, "Игрок")
            if won:
                break
        if not won:
            cell, attempts = tessmir.win("Игрок")
        else:
            cell, attempts = 1, tessmir.checks
        found = "Квадрат найден! Попыток: %d" % attempts
        expect(found in client.spoken(), "the win was not announced: %r" % client.spoken()[-3:])

        # Guards against a record that a screen reader passes over, and a records window that takes the
        # keyboard when it comes up after the win: nothing but the main window is active after it.
        heard_record_with_main_active(
            client, tessmir, "Рекорд записан. Имя: Игрок Попыток: %d Квадрат: %d" % (attempts, cell))
        # Guards against a records box that a screen reader cannot read as text, or that it cannot edit in the
        # program where the player edits it.
        records_box = atspi.control(tessmir.program.window("Рекорды"), "text", "Рекорды")
        expect(records_box.get_editable_text_iface() is not None, "tessmir's records box offers no editable text")
        expect("Имя: Игрок Попыток: %d Квадрат: %d" % (attempts, cell) in atspi.text_of(records_box),
               "the records box reads %r" % atspi.text_of(records_box)[-80:])

        # Guards against a new game that a screen reader does not hear, without the cursor's place or
        # the count that runs on.
        heard = len(client.spoken())
        atspi.press(tessmir.button("Новая игра"))
        expected = "Новая игра. %s. Попыток: %d" % (cell_reading(cell), attempts)
        wait_until("announcement %r" % expected, lambda: expected in client.spoken()[heard:], pump=atspi.pump)

        # Guards against a press through the bus that acts under the about box; the boxes of the game
        # were pressed under as it was played.
        atspi.press(tessmir.button("об игре"))
        about = tessmir.program.window(Tessmir.BOXES)
        press_all_held(client, tessmir.program, tessmir.main)
        atspi.accept_box(tessmir.program, about)

        # Guards against a records window that "Рекорды" leaves behind the game or that Escape leaves
        # open, so that Alt+F4 meant for it closes the game: the game moves on after it.
        records_come_when_asked(session, tessmir)
        tessmir.move("вправо", cell + 5 if cell <= 25 else cell)
    print("tessmir: the cursor, the board, the counter and the announcements read right")


if __name__ == "__main__":
    main(sys.argv[1])
