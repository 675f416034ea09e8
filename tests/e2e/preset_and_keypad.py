#!/usr/bin/env python3
"""End to end under a real X server, as a technician clicks: the program homes the actuator on a
controller emulated on a pseudo-terminal; Focus, Preset and the first preset button move the
target to the preset's calibrated position; the focus-distance keypad, typed 1 . 0 0 and
confirmed, moves it to one metre. Each move must reach the controller as its exact "M" line.

usage: preset_and_keypad.py KORVANE_PROGRAM STATION_FOLDER"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from controller_on_pty import ControllerOnPty  # noqa: E402

HOMED_TAIL = "M5000,6400,1200,4000,40000,100000,800,0,1000,1000,50,16"
# Preset 1 of bank 1 in the sample station stands at 38144 counts; one metre with the mount in
# its long position at 239785.
PRESET_ONE = "M499566,12000,1200,4000,40000,100000,800,0,1000,1000,50,16"
ONE_METRE = "M297925,12000,1200,4000,40000,100000,800,0,1000,1000,50,16"
TIMEOUT_S = 60


def wait_until(what, condition, timeout_s=TIMEOUT_S):
    deadline = time.monotonic() + timeout_s
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.05)
    raise AssertionError("timed out waiting for " + what)


def start_x_server():
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
        pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read_end, 16)
        if not chunk:
            raise AssertionError("Xvfb did not start")
        number += chunk
    os.close(read_end)
    return server, ":" + number.decode().strip()


def click(display, x, y):
    subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], check=True,
                   env={**os.environ, "DISPLAY": display})


def window_origin(display, title):
    def search():
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title],
                               capture_output=True, text=True, env={**os.environ, "DISPLAY": display})
        return found.stdout.split()
    window = wait_until("the window " + title, search)[0]
    geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window],
                              capture_output=True, text=True, check=True,
                              env={**os.environ, "DISPLAY": display}).stdout
    values = dict(line.split("=") for line in geometry.split())
    return int(values["X"]), int(values["Y"])


def centre(panel_x, panel_y, x, y, width=41, height=41):
    return panel_x + x + width // 2, panel_y + y + height // 2


def main():
    program, station = os.path.abspath(sys.argv[1]), sys.argv[2]
    work = tempfile.mkdtemp(prefix="korvane-e2e-")
    shutil.copytree(station, os.path.join(work, "station"))
    controller = ControllerOnPty(os.path.join(work, "ttyCTRL0"))
    server, display = start_x_server()
    korvane = None
    try:
        korvane = subprocess.Popen(
            [program, "--port", controller.link_path], cwd=os.path.join(work, "station"),
            env={**os.environ, "DISPLAY": display, "QT_QPA_PLATFORM": "xcb"},
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_until("homing", lambda: HOMED_TAIL in controller.log())
        # Tool panels stand at 2, 492 in the window at 0, 0.
        click(display, *centre(2, 492, 111, 3))   # Focus
        click(display, *centre(2, 492, 57, 3))    # Preset
        click(display, *centre(2, 492, 179, 4))   # preset 1
        wait_until("the preset's move", lambda: controller.log()[-1] == PRESET_ONE)

        click(display, *centre(2, 492, 111, 3))   # focus distance keypad, on the focus menu
        x, y = window_origin(display, "Set focus-distance")
        keys_top = y + 41
        for key in [(4, 97), (98, 144)]:          # "1", "."
            click(display, *centre(x, keys_top, *key))
        for _ in range(2):                        # "0" twice
            click(display, *centre(x, keys_top, 4, 144, 88, 41))
        click(display, *centre(x, keys_top, 145, 97, 40, 88))  # confirm
        wait_until("the keypad's move", lambda: controller.log()[-1] == ONE_METRE)

        korvane.terminate()
        korvane.wait(timeout=TIMEOUT_S)
        wait_until("the stop at shut-down", lambda: controller.log()[-1] == "E1000,0,500")
    finally:
        if korvane is not None and korvane.poll() is None:
            korvane.kill()
        server.terminate()
        server.wait()
        controller.stop()
        shutil.rmtree(work, ignore_errors=True)
    print("preset, keypad and shut-down reached the controller as exact commands")


if __name__ == "__main__":
    main()
