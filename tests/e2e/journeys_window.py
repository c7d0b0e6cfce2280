"""Journeys through the main window under a window manager that draws frames, and what a screen
reader reads after the program changes a control's text."""

import os
import struct
import time

import atspi_harness as h
from atspi_harness import wait_until
from lorvane_journeys import (COMPAQ_SIMULATION, EVENT_VIEWER, MANAGER, PRINTS, SCAN_FINGERPRINT, _enrolled_folder,
                              choose_file, command, document_windows, exit_program, press, programs, result_window,
                              start, wait_documents)

__all__ = ["JOURNEYS", "programs"]

# Where the settings file keeps the main window: the maximized flag, then the frame's left, top,
# right and bottom.
MAXIMIZED_OFFSET = 73
RECTANGLE_OFFSET = 77
USABLE_DOCUMENT = (320, 240)
# The scanner settings file: its magic, then brightness and contrast.
SCANNER_MAGIC = b"ScanerSetings"


def stored_window(home):
    with open(os.path.join(home, "prp"), "rb") as settings:
        data = settings.read()
    maximized, = struct.unpack_from("<i", data, MAXIMIZED_OFFSET)
    return bool(maximized), struct.unpack_from("<4i", data, RECTANGLE_OFFSET)


def store_window(home, maximized, rectangle):
    path = os.path.join(home, "prp")
    with open(path, "rb") as settings:
        data = bytearray(settings.read())
    struct.pack_into("<i", data, MAXIMIZED_OFFSET, int(maximized))
    struct.pack_into("<4i", data, RECTANGLE_OFFSET, *rectangle)
    with open(path, "wb") as settings:
        settings.write(data)


def stored_scanner_settings(home):
    with open(os.path.join(home, "sst"), "rb") as settings:
        return struct.unpack_from("<2i", settings.read(), len(SCANNER_MAGIC))


def store_scanner_settings(home, brightness, contrast):
    with open(os.path.join(home, "sst"), "wb") as settings:
        settings.write(SCANNER_MAGIC + struct.pack("<2i", brightness, contrast))


def extents(accessible):
    box = accessible.queryComponent().getExtents(h.pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def settled_extents(accessible):
    """The place of a window once the window manager has framed it and it stopped changing."""
    seen = []

    def settled():
        seen.append(extents(accessible))
        time.sleep(0.3)
        return len(seen) >= 3 and seen[-1] == seen[-2] == seen[-3] and seen[-1]
    return wait_until(settled, what=f"the window to settle (it went {seen[-4:]})")


def restarts_keep_the_main_window_in_place(session):
    home = os.path.join(session.folder, "home")
    app, frame, _ = start(session, home)
    wait_documents(frame, MANAGER, 1)
    exit_program(app, frame)
    # Shown normally, at a place of the operator's own.
    placed = (120, 90, 920, 690)
    store_window(home, False, placed)

    places = []
    for run in range(4):
        app, frame, _ = start(session, home)
        wait_documents(frame, MANAGER, 1)
        places.append(settled_extents(frame))
        if run == 0:
            session.desktop.screenshot("main-window-placed")
        exit_program(app, frame)
        assert stored_window(home) == (False, placed), f"run {run + 1} stored {stored_window(home)}, not {placed}"
    assert len(set(places)) == 1, f"the window moved from run to run: {places}"
    x, y, width, height = places[0]
    # The frame is the remembered rectangle: the window inside it, its title bar below the top.
    assert placed[0] <= x and placed[1] < y and x + width <= placed[2] and y + height <= placed[3], \
        f"the window {places[0]} lies outside the frame {placed}"

    # Maximized, it keeps the place it comes back to.
    store_window(home, True, placed)
    app, frame, _ = start(session, home)
    wait_documents(frame, MANAGER, 1)
    settled_extents(frame)
    exit_program(app, frame)
    assert stored_window(home) == (True, placed), f"a maximized run stored {stored_window(home)}"


def cascade_keeps_the_documents_usable(session):
    app, frame, _ = start(session, os.path.join(session.folder, "home"))
    wait_documents(frame, EVENT_VIEWER, 1)
    wait_documents(frame, MANAGER, 1)
    command(frame, "Window", "Cascade")

    def cascaded():
        windows = document_windows(frame, MANAGER) + document_windows(frame, EVENT_VIEWER)
        sizes = [extents(window)[2:] for window in windows]
        places = sorted(extents(window)[:2] for window in windows)
        return len(windows) == 2 and places[0] != places[1] and sizes
    sizes = wait_until(cascaded, what="both document windows cascaded")
    session.desktop.screenshot("cascaded")
    assert all(width >= USABLE_DOCUMENT[0] and height >= USABLE_DOCUMENT[1] for width, height in sizes), \
        f"cascaded document windows of {sizes}"
    exit_program(app, frame)


def named(window, role, name):
    return h.find_all(window, role, name, showing_only=True)


def spoken_names_follow_the_texts(session):
    if not os.path.isdir(PRINTS):
        print("  (no real prints beside the checkout: nothing to search)")
        return
    home = _enrolled_folder(session, "names", [("John", "Smith", "101_1.tif")])
    app, frame, _ = start(session, home, env={COMPAQ_SIMULATION: os.path.abspath(os.path.join(PRINTS, "101_3.tif"))})
    manager = wait_documents(frame, MANAGER, 1)[0]

    # A brightness no slider can show, as a damaged settings file has it.
    store_scanner_settings(home, 99999, 1)

    # The manager's add button takes the text of the last add command.
    command(frame, "Operations", "Add fingerprints", "Add left hand")
    wizard = app.wait_window(lambda title: " hand " in title and " finger" in title, role=h.pyatspi.ROLE_DIALOG)
    # The screen reader's toggle unfolds the scanner settings, as a click does; the keyboard moves
    # the brightness, and that is what is kept.
    assert not named(wizard, h.pyatspi.ROLE_SLIDER, None), "a slider showing with the settings folded"
    folded = extents(wizard)[3]
    h.do_action(h.find(wizard, h.pyatspi.ROLE_CHECK_BOX, "Settings>>"), preferred=("Toggle", "toggle"))
    slider = wait_until(lambda: (named(wizard, h.pyatspi.ROLE_SLIDER, None) or [None])[0],
                        what="the wizard's sliders shown")
    assert extents(wizard)[3] > folded, "the wizard did not unfold"
    session.desktop.screenshot("hand-wizard-settings")
    h.focus(slider)
    h.press_key(0xff56)  # Page Down
    wait_until(lambda: slider.queryValue().currentValue == 245, what="the brightness moved by a page")
    press(wizard, "Exit")
    app.wait_closed(wizard)
    assert stored_scanner_settings(home) == (245, 1), f"sst holds {stored_scanner_settings(home)}"
    wait_until(lambda: named(manager, h.pyatspi.ROLE_PUSH_BUTTON, "Add left hand"), what="the add button read as Add left hand")
    assert not named(manager, h.pyatspi.ROLE_PUSH_BUTTON, "Add single finger"), "an add button still read as Add single finger"

    # The identification's result and status as they read after a search.
    command(frame, "Operations", "Identification")
    dialog = app.wait_window("Identification")
    press(dialog, "Load fingerprint from file")
    choose_file(app, "Open fingerprint file for identification", os.path.join(PRINTS, "101_2.tif"))
    window, text = result_window(app)
    assert "Smith John" in text, f"the result window reads {text!r}"
    h.press_key(0xff0d)
    app.wait_closed(window)
    labels = [h.plain(label.name) for label in h.find_all(dialog, h.pyatspi.ROLE_LABEL, showing_only=True)]
    assert "Smith John fingerprint:" in labels and "No Result" not in labels, f"the dialog's labels read {labels}"

    # The scan dialog's button reads Stop while the live view runs.
    press(dialog, "Scan fingerprint")
    scan = app.wait_window(SCAN_FINGERPRINT)
    wait_until(lambda: named(scan, h.pyatspi.ROLE_PUSH_BUTTON, "Stop"), what="the scan button read as Stop")
    assert not named(scan, h.pyatspi.ROLE_PUSH_BUTTON, "Scan"), "a button read as Scan while the live view runs"
    app.wait_closed(scan)
    window, _ = result_window(app)
    h.press_key(0xff0d)
    app.wait_closed(window)
    press(dialog, "Exit")
    app.wait_closed(dialog)
    exit_program(app, frame)


JOURNEYS = [
    restarts_keep_the_main_window_in_place,
    cascade_keeps_the_documents_usable,
    spoken_names_follow_the_texts,
]
