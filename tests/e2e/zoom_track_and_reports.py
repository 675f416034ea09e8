#!/usr/bin/env python3
"""End to end under a real X server, as a technician clicks: two zoom-track points are added
through the focal-length keypad (25 mm, then 50 mm a few steps further on), then the report
button saves the basic evaluation report and the zoom-focus report through the real save dialog
under their proposed names. Both PDF files must exist, open in a PDF reader and hold their
texts: the basic report the focal length last typed, the zoom-focus report both.

usage: zoom_track_and_reports.py KORVANE_PROGRAM STATION_FOLDER"""

import glob
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from x_session import (answer_until_closed, centre, click, korvane_on_x, wait_until,  # noqa: E402
                       window_origin)

# Key centres on the focal-length keypad, relative to its key panel (41 pixels below the top).
KEYS = {"2": (51, 97), "5": (51, 50), "0": (4, 144, 88, 41)}
CONFIRM = (145, 97, 40, 88)


def type_focal_length(display, digits):
    x, y = window_origin(display, "Set Focal Length")
    for digit in digits:
        click(display, *centre(x, y + 41, *KEYS[digit]))
    click(display, *centre(x, y + 41, *CONFIRM))


def save_under_proposed_name_and_decline_viewing(display):
    window_origin(display, "Save evaluation report")
    answer_until_closed(display, "Save evaluation report", "Return")
    window_origin(display, "Confirm")
    answer_until_closed(display, "Confirm", "Escape")  # "No": nothing is opened


def pdf_text(path):
    return subprocess.run(["pdftotext", "-layout", path, "-"], capture_output=True, text=True,
                          check=True).stdout


def main():
    program, station = sys.argv[1], sys.argv[2]
    with korvane_on_x(program, station) as (display, controller, folder, korvane):
        click(display, *centre(2, 492, 381, 3))  # Zoom
        click(display, *centre(2, 492, 57, 3))  # add a point
        type_focal_length(display, "25")
        moves = len(controller.log())
        click(display, *centre(2, 545, 975, 2))  # the step button ">" moves the target on
        wait_until("the focus step", lambda: len(controller.log()) > moves)
        click(display, *centre(2, 492, 57, 3))
        type_focal_length(display, "50")
        click(display, *centre(2, 492, 3, 3))  # back to the main tools
        click(display, *centre(2, 492, 246, 3))  # Report
        save_under_proposed_name_and_decline_viewing(display)
        save_under_proposed_name_and_decline_viewing(display)

        reports = os.path.join(folder, "report")
        basic = wait_until("the basic report", lambda: glob.glob(reports + "/BasicReport_*.pdf"))
        zoom = wait_until("the zoom-focus report", lambda: glob.glob(reports + "/ZFCReport_*.pdf"))
        basic_text = pdf_text(basic[0])
        zoom_text = pdf_text(zoom[0])
        korvane.terminate()
        korvane.wait()
    assert "50.0" in basic_text, "the basic report lacks the focal length"
    for focal_length in ("25.0", "50.0"):
        assert focal_length in zoom_text, focal_length + " missing from the zoom-focus report"
    print("two zoom points and both reports, written and readable")


if __name__ == "__main__":
    main()
