#!/usr/bin/env python3
"""The real program against what a failing machine or a tired technician gives it: no display,
stray arguments, serial ports that are no serial ports, a stable port name without a number,
station files that are not small text files (the report's layout and pictures, read when the
report button is pressed, among them), and a controller unplugged and plugged back at random
moments. Each case must end in a plain message (or the link back) instead of a hang, an abort
or silence; the station files must be left as they were.

usage: edge_inputs.py KORVANE_PROGRAM STATION_FOLDER"""

import os
import random
import shutil
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from controller_on_pty import ControllerOnPty  # noqa: E402
from x_session import (HOMED_TAIL, TIMEOUT_S, answer_until_closed, centre, click,  # noqa: E402
                       start_x_server, wait_until, window_origin)

NOT_PLAIN = ": is not a plain file (a folder, device or pipe)"
NO_DISPLAY = "Korvane needs a display"


class Korvane:
    """The program started in a station folder, its standard error collected as it comes."""

    def __init__(self, program, folder, arguments, environment=None):
        env = {**os.environ, "QT_QPA_PLATFORM": "offscreen"}
        env.update(environment or {})
        env = {name: value for name, value in env.items() if value is not None}
        self.started = time.monotonic()
        self.process = subprocess.Popen([program, *arguments], cwd=folder, env=env,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.lines = []
        self.output = ""
        self.lock = threading.Lock()
        self.readers = [threading.Thread(target=self._read, args=(stream,), daemon=True)
                        for stream in (self.process.stderr, self.process.stdout)]
        for reader in self.readers:
            reader.start()

    def _read(self, stream):
        for line in stream:
            with self.lock:
                self.lines.append((time.monotonic() - self.started, line.rstrip("\n")))

    def said(self, text, since_line=0):
        """Seconds after the start when a line holding `text` came, or None; only lines from
        number `since_line` on (counted from 0) are looked at."""
        with self.lock:
            return next((at for at, line in self.lines[since_line:] if text in line), None)

    def line_count(self):
        with self.lock:
            return len(self.lines)

    def text(self):
        with self.lock:
            return "\n".join(line for _, line in self.lines)

    def exit_code(self):
        code = self.process.wait(timeout=TIMEOUT_S)
        for reader in self.readers:
            reader.join(timeout=5)
        return code

    def end(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()

    def cpu_seconds(self):
        with open("/proc/%d/stat" % self.process.pid) as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def without_display(program, work):
    cases = [
        ("no display at all", [], {"DISPLAY": None, "WAYLAND_DISPLAY": None,
                                   "QT_QPA_PLATFORM": None}, 3, NO_DISPLAY),
        ("a display nobody serves", [], {"DISPLAY": ":97", "WAYLAND_DISPLAY": None,
                                         "QT_QPA_PLATFORM": None}, 3, NO_DISPLAY),
        ("help needs no display", ["--help"], {"DISPLAY": None, "QT_QPA_PLATFORM": None}, 0,
         "--simulate"),
        ("version needs no display", ["--version"], {"DISPLAY": None, "QT_QPA_PLATFORM": None},
         0, "Korvane "),
        ("a stray argument", ["extra"], {}, 2, "Unexpected argument: extra"),
    ]
    for name, arguments, environment, code, text in cases:
        korvane = Korvane(program, work, arguments, environment)
        got = korvane.exit_code()
        check(got == code and korvane.said(text) is not None,
              "%s: exit %d, output:\n%s" % (name, got, korvane.text()))
        print("%-28s exit %d" % (name, got))


def ports(program, station, work):
    regular = os.path.join(work, "not-a-port")
    with open(regular, "w") as plain:
        plain.write("x")
    cases = [
        ("missing device", os.path.join(work, "ttyUSB9"), "No such file or directory"),
        ("/dev/null", "/dev/null", "Inappropriate ioctl for device"),
        ("regular file", regular, "Inappropriate ioctl for device"),
        ("folder", work, "Is a directory"),
    ]
    for name, port, reason in cases:
        korvane = Korvane(program, station, ["--port", port])
        try:
            expected = "the actuator's serial port cannot be opened: %s: %s" % (port, reason)
            wait_until(name + " reported", lambda: korvane.said(expected) is not None)
            print("%-28s reported after %.2f s" % (name, korvane.said(expected)))
        finally:
            korvane.end()

    # A stable name such as /dev/serial/by-id/usb-FTDI_FT232R_USB_UART-if00-port-x has no
    # number worth ranking by; given alone it is opened and named.
    by_id = os.path.join(work, "usb-adapter-if-port")
    controller = ControllerOnPty(by_id)
    korvane = Korvane(program, station, ["--port", by_id])
    try:
        wait_until("homing on the stable name", lambda: HOMED_TAIL in controller.log())
        check(korvane.said("the actuator's serial port is " + by_id) is not None, korvane.text())
        print("%-28s opened and homed" % "name without a number")
    finally:
        korvane.end()
        controller.stop()


def fifo(path):
    os.mkfifo(path)


def zero_device(path):
    os.symlink("/dev/zero", path)


def folder(path):
    os.mkdir(path)


def oversized(path):
    with open(path, "w") as big:
        big.write("1\r\n" * 400000)


def oversized_picture(path):
    with open(path, "wb") as big:
        big.write(bytes(17 * 1024 * 1024))


def station_files(program, station, work):

    def long_line(path):
        with open(path, "w") as damaged:
            damaged.write("100\r\n" + "7" * 500000 + "x\r\n")

    def zeros(path):
        with open(path, "wb") as damaged:
            damaged.write(bytes(4096))

    def empty(path):
        open(path, "w").close()

    cases = [
        ("Korvane.ini", "fifo", fifo, NOT_PLAIN),
        ("Korvane-loc.ini", "fifo", fifo, NOT_PLAIN),
        ("Korvane.ini", "link to /dev/zero", zero_device, NOT_PLAIN),
        ("Korvane-loc.ini", "link to /dev/zero", zero_device, NOT_PLAIN),
        ("Korvane.ini", "folder", folder, NOT_PLAIN),
        ("Korvane.ini", "1.2 MB file", oversized, ": is larger than 1024 KB"),
        ("Korvane.ini", "500 KB line", long_line,
         ", line 2: '" + "7" * 40 + "…' (500001 characters) is not a valid integer"),
        ("Korvane.ini", "zero bytes", zeros, ", line 1: holds a zero byte"),
        ("Korvane.ini", "empty", empty, ", line 1: the file is empty"),
    ]
    for number, (file_name, name, make, message) in enumerate(cases):
        folder_path = os.path.join(work, "station-%d" % number)
        shutil.copytree(station, folder_path)
        path = os.path.join(folder_path, file_name)
        if os.path.exists(path):
            os.remove(path)
        make(path)
        before = (os.lstat(path).st_mode, os.lstat(path).st_size)
        korvane = Korvane(program, folder_path, [])
        try:
            expected = path + message
            wait_until(file_name + " " + name, lambda: korvane.said(expected) is not None)
            print("%-16s %-18s refused after %.2f s" % (file_name, name, korvane.said(expected)))
        finally:
            korvane.end()
        check((os.lstat(path).st_mode, os.lstat(path).st_size) == before,
              file_name + " " + name + " was changed")


def report_files(program, station, work):
    """The report button reads the basic report's layout and the logo from the station folder;
    each kind of file that is none takes their place in turn. The report is made without it and
    the file is named on standard error with why, as at the foot of the page."""
    cases = [
        ("BasicReport1.json", "fifo", fifo, NOT_PLAIN),
        ("BasicReport1.json", "link to /dev/zero", zero_device, NOT_PLAIN),
        ("BasicReport1.json", "folder", folder, NOT_PLAIN),
        ("BasicReport1.json", "1.2 MB file", oversized, ": is larger than 256 KB"),
        ("logo.jpg", "fifo", fifo, NOT_PLAIN),
        ("logo.jpg", "link to /dev/zero", zero_device, ": leads out of the station folder"),
        ("logo.jpg", "folder", folder, NOT_PLAIN),
        ("logo.jpg", "17 MB file", oversized_picture, ": is larger than 16384 KB"),
    ]
    station_folder = os.path.join(work, "report-station")
    shutil.copytree(station, station_folder)
    reports = os.path.join(station_folder, "report")
    controller = ControllerOnPty(os.path.join(work, "ttyREPORT0"))
    server, display = start_x_server()
    korvane = Korvane(program, station_folder, ["--port", controller.link_path],
                      {"DISPLAY": display, "QT_QPA_PLATFORM": "xcb"})
    try:
        wait_until("homing", lambda: HOMED_TAIL in controller.log())
        for file_name, name, make, message in cases:
            path = os.path.join(station_folder, file_name)
            shipped = path + ".shipped"
            os.rename(path, shipped)
            make(path)
            before = (os.lstat(path).st_mode, os.lstat(path).st_size)
            earlier_lines = korvane.line_count()
            click(display, *centre(2, 492, 246, 3))  # Report
            window_origin(display, "Save evaluation report")
            answer_until_closed(display, "Save evaluation report", "Return")
            expected = path + message
            wait_until(file_name + " " + name,
                       lambda: korvane.said(expected, earlier_lines) is not None)
            window_origin(display, "Confirm")
            answer_until_closed(display, "Confirm", "Escape")  # the report is not opened
            check(len(os.listdir(reports)) == 1, "no report written for " + file_name + " " + name)
            print("%-17s %-18s named %.2f s after the start"
                  % (file_name, name, korvane.said(expected, earlier_lines)))
            check((os.lstat(path).st_mode, os.lstat(path).st_size) == before,
                  file_name + " " + name + " was changed")
            if os.path.isdir(path) and not os.path.islink(path):
                os.rmdir(path)
            else:
                os.remove(path)
            os.rename(shipped, path)
            # A report proposed within the same second gets this one's name, and the save
            # dialog would ask whether to replace it.
            for report in os.listdir(reports):
                os.remove(os.path.join(reports, report))
    finally:
        korvane.end()
        server.terminate()
        server.wait()
        controller.stop()


def reconnects(program, station, work):
    """The controller unplugged and plugged back in at random moments: each time the program
    asks it within a second, and costs next to nothing while it is away."""
    seed = int(time.time())
    chooser = random.Random(seed)
    link = os.path.join(work, "ttyCTRL0")
    controller = ControllerOnPty(link)
    korvane = Korvane(program, station, ["--port", link])
    try:
        wait_until("homing", lambda: HOMED_TAIL in controller.log())
        for _ in range(6):
            controller.stop()
            away_s = chooser.uniform(0.3, 2.5)
            cpu_before = korvane.cpu_seconds()
            time.sleep(away_s)
            cpu_share = (korvane.cpu_seconds() - cpu_before) / away_s
            controller = ControllerOnPty(link)
            plugged = time.monotonic()
            wait_until("the first poll after plugging in",
                       lambda: ":" in controller.commands)
            back_s = time.monotonic() - plugged
            print("away %.2f s (cpu %.1f %% of a core), asked again after %.2f s (seed %d)"
                  % (away_s, 100 * cpu_share, back_s, seed))
            check(back_s < 1.0, "the link came back after %.2f s" % back_s)
            wait_until("homing again", lambda: HOMED_TAIL in controller.log())
    finally:
        korvane.end()
        controller.stop()


def main():
    program, station = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    work = tempfile.mkdtemp(prefix="korvane-edges-")
    try:
        copy = os.path.join(work, "station")
        shutil.copytree(station, copy)
        without_display(program, copy)
        ports(program, copy, work)
        station_files(program, station, work)
        report_files(program, station, work)
        reconnects(program, copy, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
