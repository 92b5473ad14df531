# SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
# SPDX-License-Identifier: MIT
# A private desktop for one test: a display server (Xvfb, or weston without a screen), a session bus
# whose accessibility bus the programs and the test share, and copies of the programs in an
# application folder of their own with an empty rek/rek.log. Every process started here is remembered
# and ended by its id when the session closes.

import ctypes
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

# Every wait of the tests is for a state, never for a time; these are only the bounds after which a
# state that never comes is a failure, generous for a busy machine.
TIMEOUT = 60


class Failure(Exception):
    pass


def expect(condition, message):
    if not condition:
        raise Failure(message)


def wait_until(what, condition, timeout=TIMEOUT, pump=None):
    """Calls condition every tenth of a second (pumping events between calls) until it returns a true
    value, which it returns; fails naming what was awaited."""
    deadline = time.monotonic() + timeout
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > deadline:
            raise Failure("no %s within %d s" % (what, timeout))
        if pump:
            pump(0.1)
        else:
            time.sleep(0.1)


PR_SET_CHILD_SUBREAPER = 36


def adopt_orphans():
    """Makes the test the parent of the processes that its children start and leave behind (the
    accessibility bus started by the session bus, weston's helper clients), so that it can wait for
    them to end with the session."""
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)


def children():
    """The ids of the processes whose parent is the test."""
    found = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/stat" % entry) as stat:
                    fields = stat.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            if int(fields[1]) == os.getpid():
                found.append(int(entry))
    return found


class Session:
    def __init__(self, programs):
        """programs: the paths of the built programs, copied side by side into the application folder."""
        adopt_orphans()
        self.tmp = tempfile.mkdtemp(prefix="a11y.")
        self.processes = []
        self.logs = []
        self.home = os.path.join(self.tmp, "home")
        self.runtime = os.path.join(self.home, "runtime")
        os.makedirs(self.runtime, mode=0o700)
        self.app = os.path.join(self.tmp, "app")
        os.makedirs(os.path.join(self.app, "rek"))
        open(os.path.join(self.app, "rek", "rek.log"), "wb").close()
        for program in programs:
            shutil.copy2(program, self.app)
        # The log's writer, built beside the games, writes the log for them.
        writer = os.path.join(os.path.dirname(programs[0]), "rek-writer")
        shutil.copy2(writer, self.app)
        self.env = {
            "HOME": self.home,
            "XDG_RUNTIME_DIR": self.runtime,
            "PATH": "/usr/bin:/bin",
            "LC_ALL": os.environ.get("A11Y_LOCALE", "C.UTF-8"),
        }

    def __enter__(self):
        return self

    def __exit__(self, kind, value, trace):
        self.close(failed=kind is not None)
        return False

    def log(self, name):
        path = os.path.join(self.tmp, name + ".log")
        self.logs.append(path)
        return open(path, "ab")

    def spawn(self, name, argv, env=None, **kwargs):
        with self.log(name) as out:
            process = subprocess.Popen(argv, env=env or self.env, stdout=out, stderr=subprocess.STDOUT,
                                       stdin=subprocess.DEVNULL, **kwargs)
        self.processes.append(process)
        return process

    def start_xvfb(self, window_manager=True):
        """An X server on a display number it picks among the free ones, with openbox unless told
        otherwise."""
        read, write = os.pipe()
        self.spawn("xvfb", ["Xvfb", "-displayfd", str(write), "-ac", "-nolisten", "tcp",
                            "-screen", "0", "1024x768x24", "-dpi", "96"], pass_fds=[write])
        os.close(write)
        with os.fdopen(read) as displayfd:
            number = displayfd.readline().strip()
        if not number.isdigit():
            raise Failure("Xvfb did not start: " + self.read_log("xvfb"))
        self.env["DISPLAY"] = ":" + number
        self.env["QT_QPA_PLATFORM"] = "xcb"
        if window_manager:
            self.start_window_manager()

    def start_window_manager(self):
        """openbox, as on a player's desktop: it gives the keyboard to the window it activates, and a
        window that asks not to be activated keeps it from being so. Started again should the server
        turn it away while it is still busy starting."""
        def answers():
            return subprocess.run(["wmctrl", "-m"], env=self.env, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL).returncode == 0
        wm = None
        def managed():
            nonlocal wm
            if answers():
                return True
            if wm is None or wm.poll() is not None:
                wm = self.spawn("openbox", ["openbox", "--sm-disable"])
            return False
        wait_until("openbox on " + self.env["DISPLAY"], managed)

    def start_weston(self):
        """Weston as a desktop runs it, with a seat (a keyboard and a pointer), but in a window of a private
        X server, which has the devices, instead of on a screen: its X11 back end inside Xvfb. The
        socket lies in the session's own runtime folder; the programs see the compositor alone, and
        weston's debug protocol, which tells where it placed each window, is on."""
        self.start_xvfb(window_manager=False)
        x_env = dict(self.env)
        del self.env["DISPLAY"]
        socket = "wayland-a11y"
        self.spawn("weston", ["weston", "--backend=x11-backend.so", "--use-pixman", "--width=1024",
                              "--height=768", "--socket=" + socket, "--no-config", "--idle-time=0",
                              "--debug"], env=x_env)
        path = os.path.join(self.runtime, socket)
        wait_until("Wayland socket of weston", lambda: os.path.exists(path) or self.ended("weston"))
        if self.ended("weston"):
            raise Failure("weston did not start: " + self.read_log("weston"))
        self.env["WAYLAND_DISPLAY"] = socket
        self.env["QT_QPA_PLATFORM"] = "wayland"

    def start_bus(self):
        """A session bus of the session's own. The accessibility bus and its registry are started
        through it when the first program or the test asks for them, and end with it."""
        address = "unix:path=" + os.path.join(self.runtime, "bus")
        process = self.spawn("dbus", ["dbus-daemon", "--session", "--nofork", "--address=" + address])
        wait_until("session bus", lambda: os.path.exists(os.path.join(self.runtime, "bus"))
                   or process.poll() is not None)
        if process.poll() is not None:
            raise Failure("dbus-daemon did not start: " + self.read_log("dbus"))
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        # The test's own AT-SPI client finds the accessibility bus through the session bus.
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
        os.environ.pop("DISPLAY", None)
        if "DISPLAY" in self.env:
            os.environ["DISPLAY"] = self.env["DISPLAY"]

    def start_program(self, name, extra_env=None):
        """One of the copied programs. It joins the accessibility bus of itself wherever that bus runs,
        whether or not a screen reader has said that it runs."""
        env = dict(self.env)
        env.update(extra_env or {})
        return self.spawn(name, [os.path.join(self.app, name)], env=env)

    def ended(self, name):
        for process in self.processes:
            if os.path.basename(str(process.args[0])) == name:
                return process.poll() is not None
        return False

    def read_log(self, name):
        try:
            with open(os.path.join(self.tmp, name + ".log"), "rb") as log:
                return log.read().decode("utf-8", "replace")
        except OSError:
            return ""

    def log_bytes(self):
        with open(os.path.join(self.app, "rek", "rek.log"), "rb") as log:
            return log.read()

    def close(self, failed=False):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
        for process in reversed(self.processes):
            try:
                process.wait(timeout=TIMEOUT)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        # What the session's processes started ends once they are gone: the accessibility bus with the
        # session bus, weston's clients with weston.
        deadline = time.monotonic() + TIMEOUT
        while children():
            if time.monotonic() > deadline:
                for pid in children():
                    os.kill(pid, signal.SIGKILL)
            try:
                os.waitpid(-1, os.WNOHANG)
            except ChildProcessError:
                break
            time.sleep(0.05)
        if failed:
            for process in self.processes:
                if process.returncode not in (0, -signal.SIGTERM):
                    print("--- %s ended with %s" % (process.args[0], process.returncode), file=sys.stderr)
            for path in self.logs:
                with open(path, "rb") as log:
                    text = log.read().decode("utf-8", "replace")
                if text.strip():
                    print("--- %s\n%s" % (os.path.basename(path), text[-6000:]), file=sys.stderr)
        if failed and os.environ.get("E2E_KEEP"):
            print("kept: " + self.tmp, file=sys.stderr)
        else:
            shutil.rmtree(self.tmp, ignore_errors=True)
