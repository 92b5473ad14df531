# SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
# SPDX-License-Identifier: MIT
# The two games as a player with a screen reader plays them, through the accessibility bus only:
# tessmir by walking the board and checking every square, vorlek by halving the range. Every step
# waits for what the player would hear or read before the next one.

import subprocess

from atspi import Atspi, active, answer_prompt, accept_box, control, controls, delivered, press, pump, text_of, walk
from session import Failure, expect, wait_until

CAPTION = "Попыток"


def cell_reading(cell):
    """What tessmir's cursor square says on cell 1 to 30: cells run down each column, 5 to a column."""
    return "Строка %d, столбец %d, клетка %d" % ((cell - 1) % 5 + 1, (cell - 1) // 5 + 1, cell)


def labelled_by(accessible):
    """The names of the controls that label this one."""
    names = []
    for relation in accessible.get_relation_set():
        if relation.get_relation_type() == Atspi.RelationType.LABELLED_BY:
            names.extend(relation.get_target(i).get_name() for i in range(relation.get_n_targets()))
    return names


def counter_of(window):
    """The count of attempts: the label that the caption "Попыток:" ("Попыток :" in vorlek) labels."""
    for label in controls(window, "label"):
        if any(name.startswith(CAPTION) for name in labelled_by(label)):
            return label
    raise Failure("no label in window '%s' is labelled by the caption %r" % (window.get_name(), CAPTION))


def counter_row(counter):
    """The counter row as a screen reader reads it: the caption, then the count."""
    return " ".join(labelled_by(counter) + [counter.get_name()])


def record_bytes(name, attempts, detail, value):
    """One record of the log as the save writes it: Windows-1251, the line begun and ended by CR LF."""
    return ("\r\n Имя: %s Попыток: %s%s%d\r\n" % (name, attempts, detail, value)).encode("cp1251")


def snapshot(program, window):
    """What a press of one of the window's buttons could change: each control's role, name, enabled
    state and text, and the program's windows."""
    state = []
    for accessible in walk(window):
        role = accessible.get_role_name()
        entry = [role, accessible.get_name(), accessible.get_state_set().contains(Atspi.StateType.ENABLED)]
        if role == "text":
            entry.append(text_of(accessible))
        state.append(entry)
    return state, sorted(w.get_name() for w in program.windows())


def press_all_held(client, program, window):
    """Presses every button of the window while a modal box holds it, as a switch or a screen reader
    does, and waits until each press is over: one that acts clicks its button as it ends. Fails if
    anything changed or was said."""
    before = snapshot(program, window)
    heard = len(client.spoken())
    # A disabled button offers no action.
    buttons = [b for b in controls(window, "push button") if b.get_state_set().contains(Atspi.StateType.ENABLED)]
    for button in buttons:
        press(button)
    wait_until("the end of the presses in '%s'" % window.get_name(),
               lambda: not any(b.get_state_set().contains(Atspi.StateType.PRESSED) for b in buttons), pump=pump)
    # What the program said before it answered the reads of the snapshot has come in before the answers.
    after = snapshot(program, window)
    delivered()
    expect(after == before, "presses under a box changed %r into %r" % (before, after))
    expect(client.spoken()[heard:] == [], "presses under a box said %r" % client.spoken()[heard:])


class Tessmir:
    TITLE = "Игра tessmir"
    BOXES = "tessmir"

    def __init__(self, program, client=None):
        """With the client, every button of the main window is pressed while each box is open."""
        self.program = program
        self.client = client
        self.main = program.window(self.TITLE)
        self.board = control(self.main, "image", "Поле")
        self.cursor = next(image for image in controls(self.main, "image")
                           if image.get_name().startswith("Строка"))
        self.counter = counter_of(self.main)
        self.checks = 0

    def button(self, name):
        return control(self.main, "push button", name)

    def move(self, arrow, cell):
        """One arrow button; waits until the cursor says it stands on the cell."""
        press(self.button(arrow))
        wait_until("cursor on cell %d" % cell, lambda: self.cursor.get_name() == cell_reading(cell), pump=pump)

    def check(self):
        """The check button; waits until the counter says the new count. Returns the boxes then open:
        the check opens its box before any read can see the new count."""
        self.checks += 1
        expected = str(self.checks)
        press(self.button("проверить"))
        wait_until("count %s" % expected, lambda: self.counter.get_name() == expected, pump=pump)
        return self.boxes()

    def boxes(self):
        return [w for w in self.program.windows() if w.get_name() == self.BOXES]

    def win(self, name):
        """Walks the board from cell 1, down the first column, up the second and so on, checking each
        cell until "ok"; answers the prompt with the name. The cursor must stand on cell 1 and no check
        must have been made. Returns the cell and the attempts."""
        previous = 0
        for column in range(6):
            rows = range(5) if column % 2 == 0 else range(4, -1, -1)
            for row in rows:
                cell = column * 5 + row + 1
                if previous:
                    if (previous - 1) // 5 != column:
                        self.move("вправо", cell)
                    else:
                        self.move("вниз" if cell > previous else "вверх", cell)
                previous = cell
                if self.settle(self.check(), name):
                    return cell, self.checks
        raise Failure("all 30 cells checked and no win")

    def settle(self, boxes, name):
        """Closes the boxes of a check as the player does: "KK" and "ok" by their OK button, the name
        prompt by the name. Returns whether the check won."""
        won = False
        while boxes:
            box = boxes[0]
            if self.client:
                press_all_held(self.client, self.program, self.main)
            if box.get_role_name() == "dialog" and controls(box, "text"):
                answer_prompt(self.program, self.BOXES, name)
                return True
            text = accept_box(self.program, box)
            if text not in (["KK"], ["ok"]):
                raise Failure("a check showed %r" % text)
            won = won or text == ["ok"]
            boxes = self.boxes()
        if won:
            raise Failure("'ok' came without a name prompt")
        return False


class Vorlek:
    TITLE = "Falderon 2.1"
    BOXES = "vorlek"

    def __init__(self, program, client=None):
        """With the client, every button of the main window is pressed while the name prompt is open."""
        self.program = program
        self.client = client
        self.main = program.window(self.TITLE)
        self.entry = control(self.main, "text", "Ваше число")
        self.transcript = control(self.main, "text", "Ход игры")
        self.ok = control(self.main, "push button", "ОК")
        self.counter = counter_of(self.main)

    def count(self):
        return int(self.counter.get_name())

    def guess(self, text):
        """Types the text into the entry and presses "ОК"; waits for the answer. Returns the transcript's
        last line, or None when the guess won and the name prompt is open."""
        before = self.count()
        if not self.entry.set_text_contents(text):
            raise Failure("the entry took no text")
        wait_until("guess '%s' in the entry" % text, lambda: text_of(self.entry) == text, pump=pump)
        press(self.ok)
        expected = str(before + 1)

        def answered():
            if self.counter.get_name() == expected:
                return "counted"
            return "prompt" if self.program.find_window(self.BOXES) else None

        if wait_until("answer to '%s'" % text, answered, pump=pump) == "prompt":
            return None
        return text_of(self.transcript).split("\n")[-1]

    def win(self, name):
        """Halves the range 1 to 10000 until the guess is right and answers the prompt with the name.
        Returns the number and the guesses before the winning one."""
        low, high = 1, 10000
        misses = 0
        while low <= high:
            middle = (low + high) // 2
            line = self.guess(str(middle))
            if line is None:
                if self.client:
                    press_all_held(self.client, self.program, self.main)
                answer_prompt(self.program, self.BOXES, name)
                return middle, misses
            misses += 1
            if line == "%d-Меньше!" % middle:
                high = middle - 1
            elif line == "%d-Больше!" % middle:
                low = middle + 1
            else:
                raise Failure("the guess %d was answered %r" % (middle, line))
        raise Failure("the range is empty and no guess was right")


def heard_record_with_main_active(client, game, record):
    """Waits until the record was announced, as the last thing said, and the records window is up, with
    the game's main window the one active: a records window that took the keyboard would take the keys
    meant for the game; its caret stands at the start of the record."""
    wait_until("announcement of the record", lambda: record in client.spoken(), pump=pump)
    expect(client.spoken()[-1] == record, "after the record was said %r" % client.spoken()[-3:])
    records = game.program.window("Рекорды")
    wait_until("the main window alone active after the win",
               lambda: active(game.main) and not active(records), pump=pump)
    # The caret at the start of the record's line, where the view is, not at the top of the log. The
    # box shows a line longer than a paragraph as several.
    box = control(records, "text")
    after_caret = text_of(box)[box.get_caret_offset():].replace("\n", "")
    line = " " + record[len("Рекорд записан. "):]
    expect(after_caret.startswith(line), "the records window's caret is before %r" % after_caret[:60])


def open_records(program, main):
    """The "Рекорды" button; waits for the records window."""
    press(control(main, "push button", "Рекорды"))
    return program.window("Рекорды")



def x_command(session, *argv):
    """One of the X tools (xdotool, wmctrl) on the session's display, as the player's keyboard and
    window switcher."""
    subprocess.run(argv, env=session.env, check=True, stdout=subprocess.DEVNULL)


def records_come_when_asked(session, game):
    """The "Рекорды" button, pressed while the records window is closed and again while it is open
    behind the game, brings it up active each time; Escape closes it and gives the keyboard back to the
    game, which runs on."""
    records = open_records(game.program, game.main)
    wait_until("the records window active", lambda: active(records) and not active(game.main), pump=pump)
    x_command(session, "wmctrl", "-a", game.TITLE)
    wait_until("the main window active again", lambda: active(game.main) and not active(records), pump=pump)
    press(control(game.main, "push button", "Рекорды"))
    wait_until("the open records window active again", lambda: active(records), pump=pump)
    x_command(session, "xdotool", "key", "Escape")
    game.program.wait_gone(records)
    wait_until("the main window active after Escape", lambda: active(game.main), pump=pump)
