#!/usr/bin/env python3
"""One SIGTERM ends the program whatever dialog is open, as a machine that shuts down sends it:
the error box of a start-up that stopped, the focus-distance keypad, and a message box that
opens while the carriage moves. The stop must reach the controller and the program must be gone
well before the second signal a service manager sends.

usage: signals.py KORVANE_PROGRAM STATION_FOLDER"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from x_session import (TIMEOUT_S, centre, click, korvane_on_x, visible_windows,  # noqa: E402
                       wait_until, window_origin)

STOP = "E1000,0,500"
# The program must be gone this soon after the signal; it takes well under a second, but a
# sanitizer build on a loaded machine is slower.
END_LIMIT_S = 5.0


def ended_after_signal(process):
    """Sends one SIGTERM and tells how many seconds the program took to end."""
    sent = time.monotonic()
    process.send_signal(signal.SIGTERM)
    try:
        process.wait(timeout=END_LIMIT_S)
    except subprocess.TimeoutExpired:
        raise AssertionError("one SIGTERM left the program running for %.0f s" % END_LIMIT_S)
    return time.monotonic() - sent


def startup_error_box(program, station):
    work = tempfile.mkdtemp(prefix="korvane-signals-")
    try:
        folder = os.path.join(work, "station")
        shutil.copytree(station, folder)
        with open(os.path.join(folder, "Korvane.ini"), "wb") as damaged:
            damaged.write(bytes(512))
        process = subprocess.Popen(
            [os.path.abspath(program), "--simulate"], cwd=folder,
            env={**os.environ, "QT_QPA_PLATFORM": "offscreen"},
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        lines = []
        reader = threading.Thread(target=lambda: lines.extend(process.stderr), daemon=True)
        reader.start()
        # The reason is written to standard error just before the box opens.
        wait_until("the start-up error", lambda: any("Korvane.ini" in line for line in lines))
        taken = ended_after_signal(process)
        print("start-up error box open: ended %.2f s after SIGTERM" % taken)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def keypad_open(program, station):
    with korvane_on_x(program, station) as (display, controller, _, korvane):
        click(display, *centre(2, 492, 111, 3))  # Focus
        click(display, *centre(2, 492, 111, 3))  # the focus-distance keypad
        window_origin(display, "Set focus-distance")
        taken = ended_after_signal(korvane)
        wait_until("the stop at shut-down", lambda: controller.log()[-1] == STOP)
        print("keypad open: ended %.2f s after SIGTERM, stop sent" % taken)


def message_box_mid_move(program, station):
    # Moves at a tenth of their speed: the way to infinity takes some 20 s.
    with korvane_on_x(program, station, 0.1) as (display, controller, _, korvane):
        click(display, *centre(2, 492, 111, 3))  # Focus
        click(display, *centre(2, 492, 57, 3))  # Preset
        moves = sum(1 for line in controller.log() if line.startswith("M"))
        # The infinity button sends its move, then asks for the field lens, which is not fitted.
        click(display, *centre(2, 399, 65, 4))
        wait_until("the infinity move",
                   lambda: sum(1 for line in controller.log() if line.startswith("M")) > moves)
        wait_until("the field-lens box", lambda: visible_windows(display, "Warning"))
        if not controller.moving():
            raise AssertionError("the carriage was no longer moving when the signal came")
        taken = ended_after_signal(korvane)
        wait_until("the stop at shut-down", lambda: controller.log()[-1] == STOP)
        wait_until("the carriage to stand", lambda: not controller.moving(), timeout_s=TIMEOUT_S)
        print("message box open mid-move: ended %.2f s after SIGTERM, carriage stopped" % taken)


def main():
    program, station = sys.argv[1], sys.argv[2]
    startup_error_box(program, station)
    keypad_open(program, station)
    message_box_mid_move(program, station)


if __name__ == "__main__":
    main()
