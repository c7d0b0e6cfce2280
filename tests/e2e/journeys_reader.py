"""Journeys with the USB reader (libfprint's virtual reader under the project's reader library):
fingers placed one after another while the operator loads files, and a poor touch before a
good one.

A second reader cannot be plugged in here: libfprint offers one virtual image reader per
program, named by FP_VIRTUAL_IMAGE when it starts, and enumerates no new one later. Readers
that come and go are covered by the reader library's test over a stand-in libfprint.
"""

import os
import socket
import struct
import subprocess
import tempfile
import threading
import time

import atspi_harness as h
from atspi_harness import wait_until
from lorvane_journeys import (MANAGER, PRINTS, PUT_FINGER, _enrolled_folder, choose_file, choose_usb_reader,
                              command, exit_program, place_finger, press, programs, result_window, start,
                              wait_documents)

__all__ = ["JOURNEYS", "programs"]

OPEN_FOR_VERIFICATION = "Open fingerprint file for verification"


def _send(socket_path, message):
    """One connection to the virtual reader carrying one message."""
    wait_until(lambda: os.path.exists(socket_path), what="the virtual reader listening")
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as s:
        s.connect(socket_path)
        s.sendall(message)


def _print_message(path):
    """A real print as the virtual reader's message (ImageMagick reads the file)."""
    size = subprocess.run(["identify", "-format", "%w %h", path + "[0]"], capture_output=True, text=True, check=True)
    width, height = (int(v) for v in size.stdout.split())
    pixels = subprocess.run(["convert", path + "[0]", "-colorspace", "Gray", "-depth", "8", "gray:-"],
                            capture_output=True, check=True).stdout
    return struct.pack("ii", width, height) + pixels


def _stream_frames(socket_path, stop):
    """Places finger after finger, each on a connection of its own, until stop is set."""
    frames = [_print_message(os.path.join(PRINTS, name)) for name in ("102_1.tif", "102_2.tif")]
    n = 0
    while not stop.is_set():
        try:
            _send(socket_path, frames[n % 2])
        except OSError:
            pass
        n += 1
        time.sleep(0.05)


def frames_arriving_while_a_file_loads_leave_the_dialog_working(session):
    if not os.path.isdir(PRINTS):
        print("  (no real prints beside the checkout)")
        return
    home = _enrolled_folder(session, "race", [("John", "Smith", "101_1.tif")])
    with tempfile.TemporaryDirectory(prefix="lorvane-race-") as sockets:
        socket_path = os.path.join(sockets, "reader.sock")
        app, frame, _ = start(session, home, env={"FP_VIRTUAL_IMAGE": socket_path})
        wait_documents(frame, MANAGER, 1)
        choose_usb_reader(app, frame)
        command(frame, "Operations", "Verification")
        dialog = app.wait_window("Verification")
        stop = threading.Event()
        streamer = threading.Thread(target=_stream_frames, args=(socket_path, stop))
        streamer.start()
        try:
            for name in ("101_2.tif", "101_3.tif"):
                press(dialog, "Load fingerprint from file")
                choose_file(app, OPEN_FOR_VERIFICATION, os.path.join(PRINTS, name))
        finally:
            stop.set()
            streamer.join()
        session.desktop.screenshot("reader-race-verification")
        assert app.process.poll() is None, f"the program ended while frames arrived:\n{app.output()}"
        press(dialog, "Exit")
        app.wait_closed(dialog)
        exit_program(app, frame)


def a_poor_touch_then_a_good_print_is_found(session):
    if not os.path.isdir(PRINTS):
        print("  (no real prints beside the checkout)")
        return
    home = _enrolled_folder(session, "touch", [("John", "Smith", "101_1.tif")])
    with tempfile.TemporaryDirectory(prefix="lorvane-touch-") as sockets:
        socket_path = os.path.join(sockets, "reader.sock")
        app, frame, _ = start(session, home, env={"FP_VIRTUAL_IMAGE": socket_path})
        wait_documents(frame, MANAGER, 1)
        choose_usb_reader(app, frame)
        command(frame, "Operations", "Identification")
        dialog = app.wait_window("Identification")
        h.find(dialog, h.pyatspi.ROLE_PUSH_BUTTON, PUT_FINGER)
        # libfprint's report of a light touch: the reader asks for the finger again.
        _send(socket_path, struct.pack("ii", -1, 0))
        time.sleep(0.5)
        place_finger(socket_path, os.path.join(PRINTS, "101_2.tif"))
        window, text = result_window(app)
        assert text.startswith("Person found.") and "Smith John" in text, f"the result window reads {text!r}"
        h.press_key(0xff0d)
        app.wait_closed(window)
        press(dialog, "Exit")
        app.wait_closed(dialog)
        exit_program(app, frame)


JOURNEYS = [
    frames_arriving_while_a_file_loads_leave_the_dialog_working,
    a_poor_touch_then_a_good_print_is_found,
]
