"""The actuator's stepper controller, emulated on a pseudo-terminal for tests that run the real
program: it carries out "M", "Q", "E" and "Z", answers every ":" poll with
"`l<position>`:<inputs>`" CR LF, and logs every command line it receives."""

import os
import pty
import select
import threading
import time
import tty

COUNTS_PER_SECOND_PER_SPEED_UNIT = 10.0
POWER_UP_OFFSET = 23456
TRAVEL_COUNTS = 540000
MOUNT_LONG_INPUTS = 11  # end stop off, no collimator lens, mount long


class ControllerOnPty:
    def __init__(self, link_path, move_speed_scale=1.0):
        self.move_speed_scale = move_speed_scale
        self.master, self.slave = pty.openpty()
        tty.setraw(self.slave)
        self.link_path = link_path
        os.symlink(os.ttyname(self.slave), link_path)
        self.position = 150000.0
        self.offset = POWER_UP_OFFSET
        self.motion = None
        self.target = 0.0
        self.speed = 0.0
        self.commands = []
        self.lock = threading.Lock()
        self.running = True
        self.thread = threading.Thread(target=self._serve, daemon=True)
        self.thread.start()

    def stop(self):
        self.running = False
        self.thread.join(timeout=2)
        os.unlink(self.link_path)
        os.close(self.master)
        os.close(self.slave)

    def log(self):
        with self.lock:
            return [c for c in self.commands if c != ":"]

    def power_cycle(self):
        """The controller's supply dips while its adapter keeps the port open: motion stops and
        the zero is gone, as at its first power-up."""
        with self.lock:
            self.motion = None
            self.offset = POWER_UP_OFFSET

    def moving(self):
        return self.motion is not None

    def reported_position(self):
        with self.lock:
            return round(self.position) + self.offset

    def polls(self):
        with self.lock:
            return sum(1 for c in self.commands if c == ":")

    def _advance(self, elapsed_s):
        step = self.speed * elapsed_s
        if self.motion == "move":
            if abs(self.target - self.position) <= step:
                self.position = self.target
                self.motion = None
            else:
                self.position += step if self.target > self.position else -step
        elif self.motion == "run":
            self.position = min(max(self.position + step, 0.0), TRAVEL_COUNTS)

    def _reply(self):
        inputs = MOUNT_LONG_INPUTS & ~1 if self.position <= 0 else MOUNT_LONG_INPUTS
        text = "`l%d`:%d`\r\n" % (round(self.position) + self.offset, inputs)
        os.write(self.master, text.encode())

    def _execute(self, line):
        with self.lock:
            self.commands.append(line)
        if not line:
            return
        values = []
        for field in line[1:].split(","):
            try:
                values.append(int(field))
            except ValueError:
                values.append(0)
        letter = line[0]
        if letter == ":":
            self._reply()
        elif letter == "M":
            self.target = min(max(values[0] - self.offset, 0), TRAVEL_COUNTS)
            self.speed = (abs(values[1]) * COUNTS_PER_SECOND_PER_SPEED_UNIT
                          * self.move_speed_scale)
            self.motion = "move"
        elif letter == "Q":
            self.speed = values[0] * COUNTS_PER_SECOND_PER_SPEED_UNIT
            self.motion = "run"
        elif letter == "E":
            self.motion = None
        elif letter == "Z":
            self.offset = values[0] - round(self.position)

    def _serve(self):
        pending = b""
        last = time.monotonic()
        while self.running:
            readable, _, _ = select.select([self.master], [], [], 0.005)
            now = time.monotonic()
            self._advance(now - last)
            last = now
            if not readable:
                continue
            try:
                pending += os.read(self.master, 1024)
            except OSError:
                return
            while b"\r" in pending:
                line, pending = pending.split(b"\r", 1)
                self._execute(line.decode(errors="replace"))
