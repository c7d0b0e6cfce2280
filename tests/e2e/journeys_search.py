"""Identification at the desk with the USB reader: fingers placed while the program is still
answering the last one."""

import os
import tempfile
import time

import atspi_harness as h
from atspi_harness import wait_until
from lorvane_journeys import (MANAGER, PRINTS, RESULT_WINDOW, USB_READER, _enrolled_folder, command,
                              exit_program, open_properties, place_finger, press, programs, result_window, start,
                              status_text, toggle_box, wait_documents)

__all__ = ["JOURNEYS", "programs"]

UNRECOGNIZED = "Unrecognized fingerprint"
ADD_NEW_PERSON = "Add to the database as new person"
PERSON_DATA = "Person and fingerprint data"
ADD_UNIDENTIFIED = "Add unidentified fingerprints to the database"


def _reader_with_additions(app, frame):
    """Properties: the USB reader, and fingerprints nobody matched offered for adding."""
    dialog = open_properties(app, frame)
    radio = h.find(dialog, h.pyatspi.ROLE_RADIO_BUTTON, USB_READER)
    h.do_action(radio)
    wait_until(lambda: h.is_checked(radio), what="the USB reader chosen")
    box = h.find(dialog, h.pyatspi.ROLE_CHECK_BOX, ADD_UNIDENTIFIED)
    if not h.is_checked(box):
        h.do_action(box)
    wait_until(lambda: h.is_checked(box), what="adding unidentified fingerprints on")
    press(dialog, "OK")
    app.wait_closed(dialog)


def _open_identification(app, frame):
    command(frame, "Operations", "Identification")
    return app.wait_window("Identification")


def a_second_finger_replaces_the_unrecognized_question(session):
    if not os.path.isdir(PRINTS):
        print("  (no real prints beside the checkout: nothing to place on the reader)")
        return
    home = _enrolled_folder(session, "unrecognized", [("Ann", "Brown", "102_1.tif")])
    with tempfile.TemporaryDirectory(prefix="lorvane-reader-") as sockets:
        socket_path = os.path.join(sockets, "reader.sock")
        app, frame, _ = start(session, home, env={"FP_VIRTUAL_IMAGE": socket_path})
        wait_documents(frame, MANAGER, 1)
        _reader_with_additions(app, frame)
        status_before = status_text(frame)
        dialog = _open_identification(app, frame)
        session.desktop.screenshot("search-identification-collapsed")
        toggle_box(dialog, "Details")
        wait_until(lambda: h.is_showing(h.find(dialog, h.pyatspi.ROLE_TEXT, "Search report")), what="the report shown")
        session.desktop.screenshot("search-identification-details")
        toggle_box(dialog, "Details")

        # A finger nobody matches: the program asks what to do with it.
        place_finger(socket_path, os.path.join(PRINTS, "101_2.tif"))
        first = app.wait_window(UNRECOGNIZED)
        # Another finger, placed before the question is answered, closes it and is asked about.
        place_finger(socket_path, os.path.join(PRINTS, "103_2.tif"))
        app.wait_closed(first)
        second = app.wait_window(UNRECOGNIZED)
        session.desktop.screenshot("search-second-unrecognized")
        press(second, ADD_NEW_PERSON)
        data = app.wait_window(PERSON_DATA)
        h.set_text(h.find(data, h.pyatspi.ROLE_TEXT, "Name:"), "Carl")
        h.set_text(h.find(data, h.pyatspi.ROLE_TEXT, "Surname:"), "Stone")
        press(data, "OK")
        window, text = result_window(app)
        assert text.startswith("Person found.") and "Stone Carl" in text, f"the result reads {text!r}"
        h.press_key(0xff0d)
        app.wait_closed(window)

        # What was stored is the finger the answered question was about: placed again it is
        # Carl Stone's, while the first finger is still nobody's.
        place_finger(socket_path, os.path.join(PRINTS, "103_2.tif"))
        window, text = result_window(app)
        assert text.startswith("Person found.") and "Stone Carl" in text, f"the second finger reads {text!r}"
        h.press_key(0xff0d)
        app.wait_closed(window)
        place_finger(socket_path, os.path.join(PRINTS, "101_2.tif"))
        again = app.wait_window(UNRECOGNIZED)
        press(again, "Do nothing")
        app.wait_closed(again)
        # The searches counted their candidates in the status bar and put its text back.
        assert status_text(frame) == status_before, f"the status bar reads {status_text(frame)!r}"
        press(dialog, "Exit")
        app.wait_closed(dialog)
        exit_program(app, frame)


def _resident_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def _settled_result(app):
    """The result window once the last finger's result is on show: one found while the window
    before it is being replaced may be read before its text is there."""
    shown = {}

    def settled():
        try:
            shown["window"], shown["text"] = result_window(app)
        except Exception:  # the window went while it was read
            return False
        return shown["text"].startswith("Person found.")

    wait_until(settled, what="the last finger's result")
    return shown["window"], shown["text"]


def _result_windows(app):
    return sum(1 for title in app.window_titles() if title == RESULT_WINDOW)


def placements_during_a_result_window_keep_one_window(session):
    if not os.path.isdir(PRINTS):
        print("  (no real prints beside the checkout: nothing to place on the reader)")
        return
    placements = 200
    home = _enrolled_folder(session, "placements", [("John", "Smith", "101_1.tif")])
    with tempfile.TemporaryDirectory(prefix="lorvane-reader-") as sockets:
        socket_path = os.path.join(sockets, "reader.sock")
        app, frame, _ = start(session, home, env={"FP_VIRTUAL_IMAGE": socket_path})
        wait_documents(frame, MANAGER, 1)
        _reader_with_additions(app, frame)
        dialog = _open_identification(app, frame)
        pid = app.process.pid

        place_finger(socket_path, os.path.join(PRINTS, "101_2.tif"))
        result_window(app)
        before = _resident_kib(pid)
        most = 1
        for i in range(placements):
            place_finger(socket_path, os.path.join(PRINTS, "101_2.tif"))
            if i % 20 == 19:
                wait_until(lambda: _result_windows(app) >= 1, what="the result of the last finger")
                most = max(most, _result_windows(app))
        window, text = _settled_result(app)
        assert text.startswith("Person found."), f"the last result reads {text!r}"
        wait_until(lambda: _result_windows(app) == 1, what="one result window")
        # The screen reader hears of the window before the window manager has mapped it.
        time.sleep(1)
        session.desktop.screenshot("search-after-placements")
        grown = _resident_kib(pid) - before
        print(f"  {placements} placements: at most {most} result window(s), resident memory {grown:+d} KiB")
        assert most == 1, f"{most} result windows were open at once"
        assert grown < 32 * 1024, f"the program grew by {grown} KiB"
        h.press_key(0xff0d)
        app.wait_closed(window)
        press(dialog, "Exit")
        app.wait_closed(dialog)
        exit_program(app, frame)


JOURNEYS = [
    a_second_finger_replaces_the_unrecognized_question,
    placements_during_a_result_window_keep_one_window,
]
