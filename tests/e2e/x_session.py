"""What the end-to-end tests share: an X server of their own, clicks and keys as a technician
gives them, windows found by title, and waiting for exactly what a test asserts."""

import contextlib
import os
import shutil
import subprocess
import tempfile
import time

from controller_on_pty import ControllerOnPty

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


def key(display, *names):
    subprocess.run(["xdotool", "key", *names], check=True, env={**os.environ, "DISPLAY": display})


def point_at(display, x, y):
    subprocess.run(["xdotool", "mousemove", str(x), str(y)], check=True,
                   env={**os.environ, "DISPLAY": display})



HOMED_TAIL = "M5000,6400,1200,4000,40000,100000,800,0,1000,1000,50,16"


@contextlib.contextmanager
def korvane_on_x(program, station):
    """The program in a copy of the station folder, on its own X server and a controller on a
    pseudo-terminal; yields (display, controller, station folder, process) once homing is done.
    Everything is ended and removed afterwards."""
    work = tempfile.mkdtemp(prefix="korvane-e2e-")
    folder = os.path.join(work, "station")
    shutil.copytree(station, folder)
    controller = ControllerOnPty(os.path.join(work, "ttyCTRL0"))
    server, display = start_x_server()
    korvane = None
    try:
        korvane = subprocess.Popen(
            [os.path.abspath(program), "--port", controller.link_path], cwd=folder,
            env={**os.environ, "DISPLAY": display, "QT_QPA_PLATFORM": "xcb"},
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_until("homing", lambda: HOMED_TAIL in controller.log())
        yield display, controller, folder, korvane
    finally:
        if korvane is not None and korvane.poll() is None:
            korvane.kill()
            korvane.wait()
        server.terminate()
        server.wait()
        controller.stop()
        shutil.rmtree(work, ignore_errors=True)
