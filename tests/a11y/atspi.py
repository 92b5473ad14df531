# SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
# SPDX-License-Identifier: MIT
# The test's side of the accessibility bus: it finds a program and its controls as a screen reader
# does, presses buttons and fills entries through their AT-SPI actions, reads names and texts, and
# records the events the program sends. Nothing is cached on this side, so every read asks the
# program: an answer comes only from the program's event loop, so once a read shows the state that a
# handler left, that handler has returned or is waiting in a modal box that already exists.

import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

from session import Failure, wait_until  # noqa: E402

RECORDED = [
    "object:state-changed:showing",
    "object:property-change:accessible-name",
    "object:text-changed:insert",
]


class Event:
    def __init__(self, kind, role, name, detail1, text):
        self.kind, self.role, self.name, self.detail1, self.text = kind, role, name, detail1, text

    def __repr__(self):
        return "%s %s %r %s %r" % (self.kind, self.role, self.name, self.detail1, self.text)


def pump(seconds):
    """Delivers the events that have come in, for about that long."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if not context.iteration(False):
            time.sleep(0.01)


def delivered():
    """Delivers every event that has come in already, and returns once none is waiting."""
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def walk(accessible):
    yield accessible
    for i in range(accessible.get_child_count()):
        child = accessible.get_child_at_index(i)
        if child is not None:
            yield from walk(child)


class Client:
    def __init__(self):
        Atspi.init()
        self.events = []
        self._listener = Atspi.EventListener.new(self._record)
        for kind in RECORDED:
            self._listener.register(kind)

    def _record(self, event):
        try:
            role = event.source.get_role_name()
            name = event.source.get_name()
        except GLib.Error:
            return
        text = event.any_data if isinstance(event.any_data, str) else None
        self.events.append(Event(event.type, role, name, event.detail1, text))

    def program(self, name):
        """The running program of that name, once it has registered on the bus."""

        def find():
            desktop = Atspi.get_desktop(0)
            for i in range(desktop.get_child_count()):
                app = desktop.get_child_at_index(i)
                if app is not None and app.get_name() == name:
                    return app
            return None

        app = wait_until("program %s on the accessibility bus" % name, find, pump=pump)
        app.set_cache_mask(Atspi.Cache.NONE)
        return Program(app)

    def wait_event(self, what, match):
        """Waits for a recorded event that match(event) accepts; returns it."""
        return wait_until(what, lambda: next((e for e in self.events if match(e)), None), pump=pump)

    def spoken(self):
        """The lines announced so far: the names of the notifications that showed, in order."""
        return [e.name for e in self.events
                if e.kind.startswith("object:state-changed:showing") and e.role == "notification" and e.detail1]


class Program:
    def __init__(self, app):
        self.app = app

    def windows(self):
        windows = []
        for i in range(self.app.get_child_count()):
            window = self.app.get_child_at_index(i)
            if window is not None:
                windows.append(window)
        return windows

    def window(self, title):
        return wait_until("window '%s'" % title, lambda: self.find_window(title), pump=pump)

    def find_window(self, title):
        return next((w for w in self.windows() if w.get_name() == title), None)

    def wait_gone(self, window):
        title = window.get_name()
        wait_until("end of window '%s'" % title, lambda: all(w is not window for w in self.windows()),
                   pump=pump)


def active(window):
    """Whether the window is the one that has the keyboard."""
    return window.get_state_set().contains(Atspi.StateType.ACTIVE)


def control(window, role, name=None):
    """The first control of the window with that role (and that name, when given)."""
    for accessible in walk(window):
        if accessible.get_role_name() == role and (name is None or accessible.get_name() == name):
            return accessible
    raise Failure("no %s %r in window '%s'" % (role, name, window.get_name()))


def controls(window, role):
    return [a for a in walk(window) if a.get_role_name() == role]


def press(button):
    """The button's own press action, as a screen reader or a switch device triggers it."""
    for i in range(button.get_n_actions()):
        if button.get_action_name(i).lower() == "press":
            if not button.do_action(i):
                raise Failure("the press of '%s' was refused" % button.get_name())
            return
    raise Failure("'%s' has no press action" % button.get_name())


def text_of(accessible):
    return accessible.get_text(0, accessible.get_character_count())


def labels(window):
    return [a.get_name() for a in controls(window, "label")]


def answer_prompt(program, title, name):
    """Fills the name prompt and presses its OK button; waits until it has closed."""
    prompt = program.window(title)
    entry = control(prompt, "text")
    if not entry.set_text_contents(name):
        raise Failure("the prompt's entry took no text")
    wait_until("name in the prompt", lambda: text_of(entry) == name, pump=pump)
    ok = next(b for b in controls(prompt, "push button") if b.get_name() in ("OK", "ОК"))
    press(ok)
    program.wait_gone(prompt)


def accept_box(program, box):
    """Presses the OK button of a message box; waits until it has closed. Returns its text."""
    text = [t for t in labels(box) if t]
    press(control(box, "push button"))
    program.wait_gone(box)
    return text


def listened(session, program):
    """Starts Xvfb, the session bus and a client that listens, then the program, which learns of the
    client when it joins the bus and so sends it every event from the first one. Gives the client."""
    session.start_xvfb()
    session.start_bus()
    client = Client()
    session.start_program(program)
    return client


def renamed(role, name):
    """A match for the event of a control of the role taking the name."""
    return lambda e: e.kind.startswith("object:property-change:accessible-name") and e.role == role and e.name == name
