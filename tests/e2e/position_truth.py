#!/usr/bin/env python3
"""What the screen says is where the carriage is, black box under a real X server on a
controller emulated on a pseudo-terminal:
- the controller loses power while its port stays open: the program homes it again unasked and
  takes the target back to where the operator had it, sending no move on the lost zero;
- the stop button stops a long move half-way: the next step is taken from where the carriage
  stopped, not from the target it never reached.

usage: position_truth.py KORVANE_PROGRAM STATION_FOLDER"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from x_session import (HOMED_TAIL, answer_until_closed, centre, click,  # noqa: E402
                       korvane_on_x, wait_until)

STROKE_COUNTS = 537710
INFINITY_TARGET = 300000  # the sample station's infinity reference
HOMING = ["k", "Q-2400,1200,2000,40000,100000,500,0,1000,1000,50,16", "E1000,0,500", "Z0",
          "M2500,6400,1200,4000,40000,100000,800,0,1000,1000,50,16",
          "Q-100,1200,2000,40000,100000,500,0,1000,1000,50,16", "E1000,0,500", "Z0", HOMED_TAIL]
# The small step up is two fine units of about 27 counts each.
SMALL_STEP_LIMIT = 100


def move_line(target, speed):
    return "M%d,%d,1200,4000,40000,100000,800,0,1000,1000,50,16" % (STROKE_COUNTS - target, speed)


def go_to_infinity(display, controller):
    click(display, *centre(2, 492, 111, 3))  # Focus
    click(display, *centre(2, 492, 57, 3))  # Preset
    click(display, *centre(2, 399, 65, 4))  # the infinity button
    answer_until_closed(display, "Warning", "Return")  # "Place the field-lens !"
    wait_until("the infinity move", lambda: move_line(INFINITY_TARGET, 12000) in controller.log())


def restart_with_the_port_open(program, station):
    with korvane_on_x(program, station) as (display, controller, _, _korvane):
        go_to_infinity(display, controller)
        wait_until("the carriage at infinity", lambda: not controller.moving())
        before = len(controller.log())
        controller.power_cycle()
        expected = HOMING + [move_line(INFINITY_TARGET, 12000)]
        wait_until("homing again and the way back",
                   lambda: controller.log()[before:before + len(expected)] == expected)
        wait_until("the carriage back at infinity", lambda: not controller.moving())
        if controller.log()[before:] != expected:
            raise AssertionError("after the restart: %r" % controller.log()[before:])
    print("a controller restarted with its port open was homed again and sent back to infinity")


def stop_half_way(program, station):
    # Moves at a tenth of their speed, so that the stop comes half-way.
    with korvane_on_x(program, station, 0.1) as (display, controller, _, _korvane):
        go_to_infinity(display, controller)
        wait_until("half-way", lambda: controller.reported_position() > 100000)
        click(display, *centre(2, 545, 975, 140))  # the stop button, right of the focus scale
        wait_until("the stop", lambda: controller.log()[-1] == "E1000,0,500")
        wait_until("the carriage to stand", lambda: not controller.moving())
        stopped_target = STROKE_COUNTS - controller.reported_position()
        # Ten polls, each answered, after the carriage stood: the program has heard where.
        polls = controller.polls()
        wait_until("ten polls more", lambda: controller.polls() >= polls + 10)
        before = len(controller.log())
        click(display, *centre(2, 545, 975, 2))  # the small step up, right of the focus scale
        line = wait_until("the step's move",
                          lambda: next((c for c in controller.log()[before:]
                                        if c.startswith("M")), None))
        target = STROKE_COUNTS - int(line[1:].split(",")[0])
        if not 0 < target - stopped_target < SMALL_STEP_LIMIT:
            raise AssertionError("the step went to %d from a stop at %d" % (target, stopped_target))
    print("after a stop the next step was taken from where the carriage stopped")


def main():
    program, station = sys.argv[1], sys.argv[2]
    restart_with_the_port_open(program, station)
    stop_half_way(program, station)


if __name__ == "__main__":
    main()
