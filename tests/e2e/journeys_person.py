"""Journeys of the person an operator names: the chooser emptied or typed over with keys, and a
refused change of finger in the Fingerprints review."""

import os
import sqlite3
import subprocess
import time

import atspi_harness as h
from atspi_harness import wait_until
from lorvane_journeys import (COMPAQ_SIMULATION, EVENT_VIEWER, MANAGER, NEW_FINGERPRINT, OPEN_FINGERPRINT_FILE, PRINTS,
                              _enrolled_folder, _events_folder, _folder_with_persons, capture_whole_hand, choose_file, command, exit_program, open_another, press,
                              programs, start, wait_documents)

__all__ = ["JOURNEYS", "programs"]

NO_PERSON_TEXT = "No text in persons list detected."
NO_VALID_PERSON = "Select or enter valid persons name and surname"
BACKSPACE = 0xff08
DOWN = 0xff54


def keys(*combos):
    """Presses key combinations (xdotool names, "ctrl+a") on the display, as the operator does."""
    subprocess.run(["xdotool", "key", "--clearmodifiers", *combos], check=True, timeout=30)
    time.sleep(0.2)


def _count(home, sql):
    with sqlite3.connect(os.path.join(home, "DataBase", "dbf.sqlite")) as db:
        return db.execute(sql).fetchone()[0]


def _question(app, caption):
    """The question window with this caption, and its text as a screen reader reads it."""
    window = app.wait_window(lambda title: title == caption)
    texts = [h.plain(label.name) for label in h.find_all(window, h.pyatspi.ROLE_LABEL, showing_only=True)]
    return window, " ".join(text for text in texts if text)


def _message_saying(app, text):
    """A message box (its caption is empty) that reads text."""
    def window():
        for candidate in app.windows():
            if candidate is None or not h.is_showing(candidate):
                continue
            if any(text in h.plain(label.name) for label in h.find_all(candidate, h.pyatspi.ROLE_LABEL)):
                return candidate
        return None
    return wait_until(window, what=f"a message reading {text!r}")


def _person_field(window, label):
    """The chooser's edit field, named by the chooser's label."""
    def field():
        named = h.find_all(window, h.pyatspi.ROLE_TEXT, label)
        if named:
            return named[0]
        combos = h.find_all(window, h.pyatspi.ROLE_COMBO_BOX, label)
        return combos and (h.find_all(combos[0], h.pyatspi.ROLE_TEXT) or [None])[0]
    return wait_until(field, what=f"the person field {label!r}")


def emptied_person_in_new_fingerprint_is_asked_for(session):
    if not os.path.isdir(PRINTS):
        print("  (no real prints beside the checkout: nothing to enrol)")
        return
    home = _folder_with_persons(session, [("John", "Smith", [], 0)])
    app, frame, _ = start(session, home)
    manager = wait_documents(frame, MANAGER, 1)[0]
    press(manager, "Add single finger")
    dialog = app.wait_window(NEW_FINGERPRINT)
    for impression, button in ((1, "Load fingerprint from file"), (2, "Next sample from file"),
                               (3, "Next sample from file")):
        h.do_action(h.find(dialog, h.pyatspi.ROLE_PUSH_BUTTON, button))
        choose_file(app, OPEN_FINGERPRINT_FILE, os.path.join(PRINTS, f"101_{impression}.tif"))
    ok = h.find(dialog, h.pyatspi.ROLE_PUSH_BUTTON, "OK")
    wait_until(lambda: h.is_enabled(ok), what="OK enabled after a successful series")
    person = _person_field(dialog, "Person")
    assert h.text_of(person) == "Smith John", f"the person field reads {h.text_of(person)!r}"
    h.click_into(person)
    keys("ctrl+a", "Delete")
    wait_until(lambda: h.text_of(person) == "", what="the person field emptied")
    h.do_action(ok)
    question, text = _question(app, NO_PERSON_TEXT)
    session.desktop.screenshot("new-fingerprint-no-person")
    assert "Do you want to add new person?" in text, f"the question reads {text!r}"
    press(question, "No")
    app.wait_closed(question)
    assert h.is_showing(dialog), "the dialog closed after No"
    assert _count(home, "select count(*) from Fingerprints") == 0, "a fingerprint was stored"
    press(dialog, "Cancel")
    app.wait_closed(dialog)
    exit_program(app, frame)


def overtyped_person_is_not_verified(session):
    if not os.path.isdir(PRINTS):
        print("  (no real prints beside the checkout: nothing to verify)")
        return
    home = _enrolled_folder(session, "overtype", [("Ann", "Brown", "102_1.tif")])
    app, frame, _ = start(session, home)
    wait_documents(frame, MANAGER, 1)
    command(frame, "Operations", "Verification")
    dialog = app.wait_window("Verification")
    press(dialog, "Load fingerprint from file")
    choose_file(app, "Open fingerprint file for verification", os.path.join(PRINTS, "102_2.tif"))
    person = _person_field(dialog, "Select person:")
    h.click_into(person)
    h.type_keys("bro")
    wait_until(lambda: h.text_of(person) == "Brown Ann", what="Brown Ann completed")
    keys("ctrl+a")
    h.type_keys("z")
    wait_until(lambda: h.text_of(person) == "z", what="z typed over the name")
    press(dialog, "Verify person")
    message = _message_saying(app, NO_VALID_PERSON)
    session.desktop.screenshot("verification-overtyped-person")
    press(message, "OK")
    app.wait_closed(message)
    press(dialog, "Exit")
    app.wait_closed(dialog)
    assert _count(home, "select count(*) from Events") == 0, "the over-typed person was verified and logged"
    exit_program(app, frame)


def _review_after_a_left_hand(session, app, frame):
    """Captures a left hand with the simulated scanner (three samples a finger) and returns
    the Fingerprints review the wizard ends in."""
    command(frame, "Operations", "Add fingerprints", "Add left hand")
    wizard = app.wait_window(lambda title: " hand " in title and " finger" in title, role=h.pyatspi.ROLE_DIALOG)

    capture_whole_hand(wizard)
    app.wait_closed(wizard)
    return app.wait_window("Fingerprints", role=h.pyatspi.ROLE_DIALOG)


def _entries(review):
    return [item for item in h.find_all(h.find(review, h.pyatspi.ROLE_LIST, "Fingerprints"), h.pyatspi.ROLE_LIST_ITEM)]


def _highlighted(review):
    """The indexes of the entries the screen reader reads as selected."""
    return [i for i, item in enumerate(_entries(review)) if h.has_state(item, h.pyatspi.STATE_SELECTED)]


def refused_change_of_finger_keeps_the_shown_finger(session):
    if not os.path.isdir(PRINTS):
        print("  (no real prints beside the checkout: nothing to scan)")
        return
    home = _folder_with_persons(session, [("John", "Smith", [], 0)])
    app, frame, _ = start(session, home, env={COMPAQ_SIMULATION: os.path.abspath(os.path.join(PRINTS, "103_1.tif"))})
    wait_documents(frame, MANAGER, 1)
    review = _review_after_a_left_hand(session, app, frame)
    person = _person_field(review, "Person")
    wait_until(lambda: _highlighted(review) == [0], what="the first finger shown")
    h.click_into(person)
    keys("ctrl+a", "Delete")
    wait_until(lambda: h.text_of(person) == "", what="the person field emptied")

    # Another finger by a click, then by the arrow key; each time the question is answered No.
    for how in ("click", "arrow key"):
        if how == "click":
            h.click(_entries(review)[2])
        else:
            h.click(_entries(review)[0])
            keys("Down")
        question, _ = _question(app, NO_PERSON_TEXT)
        press(question, "No")
        app.wait_closed(question)
        time.sleep(0.5)
        session.desktop.screenshot(f"fingerprints-refused-by-{how.replace(' ', '-')}")
        assert _highlighted(review) == [0], f"after a refused {how} the list highlights {_highlighted(review)}"
        assert h.text_of(person) == "", f"the person field reads {h.text_of(person)!r}"

    press(review, "Cancel")
    app.wait_closed(review)
    exit_program(app, frame)


def first_start_grids_show_whole_dates(session):
    import datetime
    home = _events_folder(session, "widths", [(1, datetime.datetime(2026, 3, 5, 17, 45, 12), 70)])
    assert not os.path.exists(os.path.join(home, "eva")), "the folder already has column widths"
    app, frame, _ = start(session, home)
    wait_documents(frame, MANAGER, 1)
    wait_documents(frame, EVENT_VIEWER, 1)
    open_another(frame, EVENT_VIEWER)
    time.sleep(0.5)
    session.desktop.screenshot("first-start-grids")
    exit_program(app, frame)
    # The grown widths are what the next start begins with.
    assert os.path.getsize(os.path.join(home, "eva")) > 0 and os.path.getsize(os.path.join(home, "mva")) > 0


JOURNEYS = [
    emptied_person_in_new_fingerprint_is_asked_for,
    overtyped_person_is_not_verified,
    refused_change_of_finger_keeps_the_shown_finger,
    first_start_grids_show_whole_dates,
]
