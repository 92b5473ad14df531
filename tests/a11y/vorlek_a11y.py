# SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
# SPDX-License-Identifier: MIT
"""vorlek_a11y.py VORLEK: vorlek in a private X server, read and played through the accessibility bus
as a screen reader does: each answer line goes into the transcript with its event and is announced
with the new count, the counter row reads "Попыток : N" once, a new game is announced and reads
"Попыток : 0" again, a win's record (with a name longer than 32 767 characters) is announced once saved
while the main window stays active and the records window's caret stands at the record, "Рекорды" says
which window it shows and brings it up active, Escape closes it, a press of any button under the name
prompt or a box does nothing, and a save that another program's save keeps from the log is announced as not
saved, with the box's reason, after the box; neither read-only box can be edited through the bus."""

import fcntl
import os
import sys

from session import Session, expect, wait_until
import atspi
from atspi import GLib
from games import (Vorlek, counter_row, heard_record_with_main_active, open_records, press_all_held, record_bytes,
                   records_come_when_asked)


def main(program):
    with Session([program]) as session:
        client = atspi.listened(session, "vorlek")
        vorlek = Vorlek(client.program("vorlek"), client)

        # Guards against a counter row that reads as a bare number, or as "Попыток : Попыток: 0".
        row = counter_row(vorlek.counter)
        expect(row == "Попыток : 0", "the counter row reads %r" % row)
        captions = [name for name in atspi.labels(vorlek.main) if "Попыток" in name]
        expect(captions == ["Попыток :"], "the labels say %r" % captions)

        # Guards against an answer that reaches the transcript without its event, an answer or a count
        # that is not announced, or a counter that reads the old count. No secret number is below 1 or
        # above 10000, so these answers are known before the guess.
        for guess, line, count in [("0", "0-Больше!", 1), ("20000", "20000-Меньше!", 2)]:
            heard = len(client.spoken())
            expect(vorlek.guess(guess) == line, "the transcript does not end with %r" % line)
            client.wait_event("insertion of %r into the transcript" % line,
                              lambda e: e.kind.startswith("object:text-changed:insert") and e.name == "Ход игры"
                              and e.text is not None and e.text.endswith(line))
            reading = "Попыток : %d" % count
            client.wait_event("name change of the counter to %d" % count, atspi.renamed("label", str(count)))
            wait_until("announcement of %r" % line,
                       lambda: client.spoken()[heard:] == ["%s %s" % (line, reading)], pump=atspi.pump)

        # Guards against a new game that is not announced, or whose counter still reads the old count.
        heard = len(client.spoken())
        atspi.press(atspi.control(vorlek.main, "push button", "Новая игра"))
        wait_until("counter back at 0", lambda: vorlek.counter.get_name() == "0", pump=atspi.pump)
        wait_until("announcement of the new game",
                   lambda: client.spoken()[heard:] == ["Новая игра. Попыток : 0"], pump=atspi.pump)

        # Guards against a record that a screen reader passes over, a records window that takes the
        # keyboard after the win, "Рекорды" that says nothing of the window it shows, and a name cut at
        # the line edit's default of 32 767 characters.
        name = "Игрок" + "я" * 33000
        number, misses = vorlek.win(name)
        heard_record_with_main_active(
            client, vorlek, "Рекорд записан. Имя: %s Попыток: %d Число: %d" % (name, misses, number))
        expect(session.log_bytes() == record_bytes(name, misses, " Число: ", number),
               "the log holds %d bytes" % len(session.log_bytes()))
        heard = len(client.spoken())
        records_come_when_asked(session, vorlek)
        wait_until("announcement of the records window",
                   lambda: "Открыто окно «Рекорды»." in client.spoken()[heard:], pump=atspi.pump)

        # Guards against a records window that "Рекорды" maps without the keyboard, so that Alt+F4 meant
        # for it closes the game, one that a second press leaves behind the game, or one that Escape
        # leaves open: the game plays on after it.
        atspi.press(atspi.control(vorlek.main, "push button", "Новая игра"))
        wait_until("a new game", lambda: vorlek.ok.get_state_set().contains(atspi.Atspi.StateType.ENABLED),
                   pump=atspi.pump)
        expect(vorlek.guess("0") == "0-Больше!", "the game did not answer after the records window")

        # Guards against a record said as recorded when another program kept the log and the save
        # failed: the box tells the failure first, then the record is said as not saved, with the reason
        # the box gave.
        # The records window is open, read before the other program's save takes the writer's lock.
        open_records(vorlek.program, vorlek.main)
        with open(os.path.join(session.app, "rek", "rek.lock"), "ab") as lock:
            fcntl.flock(lock, fcntl.LOCK_EX)
            heard = len(client.spoken())
            number, misses = vorlek.win("Вася")
            box = vorlek.program.window(Vorlek.BOXES)
            text = " ".join(atspi.labels(box))
            expect("запись не сохранена" in text, "the box after the failed save says %r" % text)
            expect(not any(line.startswith("Рекорд") for line in client.spoken()[heard:]),
                   "while the box is open, it was said %r" % client.spoken()[heard:])
            press_all_held(client, vorlek.program, vorlek.main)
            atspi.accept_box(vorlek.program, box)
        # The guess "0" of the game before counts too.
        record = "Имя: Вася Попыток: %d Число: %d" % (misses + 1, number)
        said = wait_until("announcement of the record not saved",
                          lambda: next((line for line in client.spoken()[heard:] if line.startswith("Рекорд")), None),
                          pump=atspi.pump)
        reason = said[len("Рекорд не записан в файл рекордов: "):-len(". " + record)]
        expect(said.startswith("Рекорд не записан в файл рекордов: ") and said.endswith(". " + record)
               and reason and reason in " ".join(text.split()), "after the failed save it was said %r" % said)

        # Guards against read-only boxes that a client of the bus edits (a win would then save that text over
        # the shared log): neither the transcript nor the records box offers editable text, and each keeps
        # its text when edits are asked all the same.
        records_box = atspi.control(vorlek.program.window("Рекорды"), "text", "Рекорды")
        for box in (vorlek.transcript, records_box):
            before = atspi.text_of(box)
            expect(box.get_editable_text_iface() is None, "%r offers editable text" % box.get_name())
            for edit in (lambda: box.set_text_contents("x"), lambda: box.insert_text(0, "x", 1),
                         lambda: box.delete_text(0, 1)):
                try:
                    edit()
                except GLib.Error:
                    pass
            expect(atspi.text_of(box) == before, "%r was edited through the bus" % box.get_name())
    print("vorlek: the answers, the counter and the announcements read right")


if __name__ == "__main__":
    main(sys.argv[1])
