"""Journeys of the database, the program folder and image limits: what a read-only operator
may not change, and an image too large to work on."""

import os
import struct

import atspi_harness as h
from atspi_harness import wait_until
from lorvane_journeys import (  # noqa: F401  (programs is the runner's entry point)
    MAIN_TITLE, MANAGER, WRONG_PASSWORD, _initialized_folder, _protected_folder, command, exit_program, press,
    programs, start, wait_documents,
)


def _message_text(window):
    return h.plain(" ".join(label.name for label in h.find_all(window, h.pyatspi.ROLE_LABEL) if label.name))


def _wide_dat(path, width, height=1):
    """A .dat picture of one gray level: five header words (height and width last), the rows
    and the trailer word."""
    with open(path, "wb") as out:
        out.write(struct.pack("<5I", 0, 0, 0, height, width))
        out.write(bytes([0x80]) * (width * height))
        out.write(struct.pack("<I", 0))
    return path


def oversized_image_is_refused_with_its_reason(session):
    home = _initialized_folder(session, "limits")
    wide = _wide_dat(os.path.join(session.folder, "wide.dat"), 16385)
    app, frame, _ = start(session, home)
    wait_documents(frame, MANAGER, 1)
    command(frame, "Operations", "Identification")
    dialog = app.wait_window("Identification")
    press(dialog, "Load fingerprint from file")
    chooser = app.wait_window("Open fingerprint file for identification")
    h.set_text(h.find(chooser, h.pyatspi.ROLE_TEXT, "File name:"), wide)
    press(chooser, "Open")
    app.wait_closed(chooser)
    box = app.wait_window("Error")
    text = _message_text(box)
    session.desktop.screenshot("oversized-image-refused")
    assert "wide.dat" in text and "too large" in text and "16384" in text, f"the message reads {text!r}"
    press(box, "OK")
    app.wait_closed(box)
    # Refused, not searched: no result window follows, and the dialog is still there to use.
    assert "Lorvane" not in app.window_titles(), f"windows after the refusal: {app.window_titles()}"
    press(dialog, "Exit")
    app.wait_closed(dialog)
    exit_program(app, frame)


def read_only_run_keeps_the_database_and_its_location(session):
    home = _protected_folder(session, "open sesame")
    # The database is gone: the main menu alone is shown, with Database location in it.
    os.remove(os.path.join(home, "DataBase", "dbf.sqlite"))
    app, frame, _ = start(session, home, password="not the password")
    warning = app.wait_window(WRONG_PASSWORD)
    press(warning, "Continue")
    app.wait_closed(warning)
    box = app.wait_window("Error")
    press(box, "OK")
    app.wait_closed(box)
    settings = h.menu_states(frame, ("Settings",))
    operations = h.menu_states(frame, ("Operations",))
    session.desktop.screenshot("read-only-main-menu")
    assert settings.get("Database location") is False, f"Settings in a read-only run: {settings}"
    assert operations.get("Import database ver 1.3") is False, f"Operations in a read-only run: {operations}"
    # Searches and the password change are not changes of the database.
    assert operations.get("Identification") and settings.get("Change database modification password"), \
        f"Operations {operations}, Settings {settings}"
    assert not os.path.exists(os.path.join(home, "dtbl")), "a location record was written"
    exit_program(app, frame)


JOURNEYS = [
    oversized_image_is_refused_with_its_reason,
    read_only_run_keeps_the_database_and_its_location,
]
