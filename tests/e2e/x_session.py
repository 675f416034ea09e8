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


def visible_windows(display, title):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title],
                           capture_output=True, text=True, env={**os.environ, "DISPLAY": display})
    return found.stdout.split()


def origin_of(display, window):
    """The window's top left corner, or None when it has gone meanwhile."""
    geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window],
                              capture_output=True, text=True,
                              env={**os.environ, "DISPLAY": display}).stdout
    values = dict(line.split("=") for line in geometry.split() if "=" in line)
    if "X" not in values:
        return None
    return int(values["X"]), int(values["Y"])


def window_origin(display, title):
    return wait_until("the window " + title,
                      lambda: next(filter(None, (origin_of(display, window)
                                                 for window in visible_windows(display, title))),
                                   None))


def centre(panel_x, panel_y, x, y, width=41, height=41):
    return panel_x + x + width // 2, panel_y + y + height // 2


def key(display, *names):
    subprocess.run(["xdotool", "key", *names], check=True, env={**os.environ, "DISPLAY": display})


def answer_until_closed(display, title, key_name):
    """Gives the window's answer key until the window is gone. A dialog is mapped a moment
    before it takes keys; on a loaded machine a single key press can land in that moment and
    be lost. Keys go where the pointer is (there is no window manager), so the pointer is put
    on the window before each press."""
    deadline = time.monotonic() + TIMEOUT_S
    while True:
        windows = visible_windows(display, title)
        origin = origin_of(display, windows[0]) if windows else None
        if origin is None:
            return
        if time.monotonic() > deadline:
            raise AssertionError("the window " + title + " did not close")
        point_at(display, origin[0] + 40, origin[1] + 40)
        key(display, key_name)
        closing = time.monotonic() + 1.0
        while visible_windows(display, title) and time.monotonic() < closing:
            time.sleep(0.05)


def point_at(display, x, y):
    subprocess.run(["xdotool", "mousemove", str(x), str(y)], check=True,
                   env={**os.environ, "DISPLAY": display})



HOMED_TAIL = "M5000,6400,1200,4000,40000,100000,800,0,1000,1000,50,16"


@contextlib.contextmanager
def korvane_on_x(program, station, move_speed_scale=1.0):
    """The program in a copy of the station folder, on its own X server and a controller on a
    pseudo-terminal, its moves slowed by `move_speed_scale`; yields (display, controller,
    station folder, process) once homing is done. Everything is ended and removed afterwards."""
    work = tempfile.mkdtemp(prefix="korvane-e2e-")
    folder = os.path.join(work, "station")
    shutil.copytree(station, folder)
    controller = ControllerOnPty(os.path.join(work, "ttyCTRL0"), move_speed_scale)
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
