#!/usr/bin/env python3
"""End to end under a real X server, as a technician clicks: the program homes the actuator on a
controller emulated on a pseudo-terminal; Focus, Preset and the first preset button move the
target to the preset's calibrated position; the focus-distance keypad, typed 1 . 0 0 and
confirmed, moves it to one metre. Each move must reach the controller as its exact "M" line.

usage: preset_and_keypad.py KORVANE_PROGRAM STATION_FOLDER"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from x_session import TIMEOUT_S, centre, click, korvane_on_x, wait_until, window_origin  # noqa: E402

# Preset 1 of bank 1 in the sample station stands at 38144 counts; one metre with the mount in
# its long position at 239785.
PRESET_ONE = "M499566,12000,1200,4000,40000,100000,800,0,1000,1000,50,16"
ONE_METRE = "M297925,12000,1200,4000,40000,100000,800,0,1000,1000,50,16"


def main():
    program, station = sys.argv[1], sys.argv[2]
    with korvane_on_x(program, station) as (display, controller, _, korvane):
        # Tool panels stand at 2, 492 in the window at 0, 0; the preset screen rises to 2, 399.
        click(display, *centre(2, 492, 111, 3))  # Focus
        click(display, *centre(2, 492, 57, 3))  # Preset
        click(display, *centre(2, 399, 179, 4))  # preset 1
        wait_until("the preset's move", lambda: controller.log()[-1] == PRESET_ONE)

        click(display, *centre(2, 492, 111, 3))  # focus distance keypad, on the focus menu
        x, y = window_origin(display, "Set focus-distance")
        keys_top = y + 41
        for key in [(4, 97), (98, 144)]:  # "1", "."
            click(display, *centre(x, keys_top, *key))
        for _ in range(2):  # "0" twice
            click(display, *centre(x, keys_top, 4, 144, 88, 41))
        click(display, *centre(x, keys_top, 145, 97, 40, 88))  # confirm
        wait_until("the keypad's move", lambda: controller.log()[-1] == ONE_METRE)

        korvane.terminate()
        korvane.wait(timeout=TIMEOUT_S)
        wait_until("the stop at shut-down", lambda: controller.log()[-1] == "E1000,0,500")
    print("preset, keypad and shut-down reached the controller as exact commands")


if __name__ == "__main__":
    main()
