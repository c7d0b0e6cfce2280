"""Journeys of the operator's language: a German desk (its language file names the locale de)
meets Qt's own buttons and dialogs in German; a Hebrew one is laid out right to left."""

import os
import re
import subprocess

import atspi_harness as h
from atspi_harness import wait_until
from lorvane_journeys import (  # noqa: F401  (programs is the runner's entry point)
    COMPAQ_SIMULATION, DELETE_PERSON, EVENT_VIEWER, FILTER_BUTTON, MAIN_TITLE, MANAGER, NEW_FINGERPRINT,
    OPEN_FINGERPRINT_FILE, PASSWORD_PROMPT, PRINTS, RESULT_WINDOW, WRONG_PASSWORD, _enrolled_folder,
    _folder_with_persons, _initialized_folder, _protected_folder, capture_whole_hand, choose_file, command,
    document_windows,
    open_another, press, programs, start, toggle_box, wait_documents,
)

LOCALE_LINE = re.compile(r"^5294 .*$", re.MULTILINE)


def _write_locale(home, locale):
    """Names the locale in the program folder's language file, as a translator does."""
    path = os.path.join(home, "language.txt")
    with open(path, encoding="utf-8") as file:
        content = file.read()
    with open(path, "w", encoding="utf-8") as file:
        file.write(LOCALE_LINE.sub(f"5294 {locale}", content))


def _buttons(window):
    return sorted(h.plain(button.name) for button in h.find_all(window, h.pyatspi.ROLE_PUSH_BUTTON, showing_only=True)
                  if button.name)


def german_desk_asks_and_chooses_files_in_german(session):
    home = _folder_with_persons(session, [("Hans", "Müller", ["Daumen"], 1)])
    _write_locale(home, "de")
    app, frame, _ = start(session, home)
    manager = wait_documents(frame, MANAGER, 1)[0]

    press(manager, "Delete")
    question = app.wait_window(DELETE_PERSON)
    h.wait_until(lambda: _buttons(question) == ["Ja", "Nein"], what=f"Ja and Nein (buttons: {_buttons(question)})")
    session.desktop.screenshot("german-question")
    press(question, "Nein")
    app.wait_closed(question)

    command(frame, "Operations", "Identification")
    dialog = app.wait_window("Identification")
    press(dialog, "Load fingerprint from file")
    chooser = app.wait_window("Open fingerprint file for identification")
    h.wait_until(lambda: {"Öffnen", "Abbrechen"} <= set(_buttons(chooser)),
                 what=f"Öffnen and Abbrechen (buttons: {_buttons(chooser)})")
    h.find(chooser, h.pyatspi.ROLE_TEXT, "Dateiname:")
    session.desktop.screenshot("german-file-chooser")
    press(chooser, "Abbrechen")
    app.wait_closed(chooser)
    press(dialog, "Exit")
    app.wait_closed(dialog)

    # The print dialog of the event viewer's report.
    open_another(frame, EVENT_VIEWER)
    command(frame, "Operations", "Print...")
    printing = app.wait_window(lambda title: title in ("Print", "Drucken"))
    h.wait_until(lambda: {"Drucken", "Abbrechen"} <= set(_buttons(printing)),
                 what=f"Drucken and Abbrechen (buttons: {_buttons(printing)})")
    session.desktop.screenshot("german-print-dialog")
    press(printing, "Abbrechen")
    app.wait_closed(printing)


def hebrew_desk_is_laid_out_right_to_left(session):
    home = _folder_with_persons(session, [("Dana", "Levi", ["thumb"], 1)])
    _write_locale(home, "he")
    prints = os.path.abspath(os.path.join(PRINTS, "103_1.tif"))
    app, frame, _ = start(session, home, env={COMPAQ_SIMULATION: prints} if os.path.isdir(PRINTS) else None)
    manager = wait_documents(frame, MANAGER, 1)[0]
    # The person buttons run from the right: New stands right of Delete.
    new, delete = (h.find(manager, h.pyatspi.ROLE_PUSH_BUTTON, name).queryComponent().getExtents(0)
                   for name in ("New", "Delete"))
    assert new.x > delete.x, f"New at x={new.x}, Delete at x={delete.x}: not right to left"
    session.desktop.screenshot("hebrew-manager")

    # The hand wizard, on the simulated scanner: Scan right of Skip, the hands on the right.
    if os.path.isdir(PRINTS):
        command(frame, "Operations", "Add fingerprints", "Add left hand")
        wizard = app.wait_window(lambda title: " hand " in title and " finger" in title, role=h.pyatspi.ROLE_DIALOG)
        scan, skip = (h.find(wizard, h.pyatspi.ROLE_PUSH_BUTTON, name).queryComponent().getExtents(0).x
                      for name in ("Scan", "Skip"))
        assert scan > skip, f"Scan at x={scan}, Skip at x={skip}: not right to left"
        session.desktop.screenshot("hebrew-hand-wizard")
        press(wizard, "Exit")
        app.wait_closed(wizard)

    # The New fingerprint dialog, which sizes itself: Scan fingerprint right of Load.
    command(frame, "Operations", "Add fingerprints", "Add single finger")
    dialog = app.wait_window(NEW_FINGERPRINT)
    scan, load = (h.find(dialog, h.pyatspi.ROLE_PUSH_BUTTON, name).queryComponent().getExtents(0).x
                  for name in ("Scan fingerprint", "Load fingerprint from file"))
    assert scan > load, f"Scan fingerprint at x={scan}, Load fingerprint from file at x={load}: not right to left"
    session.desktop.screenshot("hebrew-new-fingerprint")
    _escape_closes(app, dialog)

    # The event viewer's filters read from the right: each box right of what it switches,
    # the filters right of the audit record's choices.
    viewer = open_another(frame, EVENT_VIEWER)[-1]

    def left(role, name):
        found = [control for control in h.find_all(viewer, role, name, showing_only=True)]
        assert len(found) == 1, f"{len(found)} controls {name!r}"
        return found[0].queryComponent().getExtents(0).x

    person_box = left(None, "Person:")
    person_list = left(h.pyatspi.ROLE_COMBO_BOX, "Person")
    assert person_box > person_list, f"Person: box at x={person_box}, its list at x={person_list}: not right to left"
    filtering = left(h.pyatspi.ROLE_PUSH_BUTTON, FILTER_BUTTON)
    export = left(h.pyatspi.ROLE_PUSH_BUTTON, "Export CSV...")
    assert filtering > export, f"the filter button at x={filtering}, Export CSV at x={export}: not right to left"
    session.desktop.screenshot("hebrew-event-viewer")





# --- pseudo-translation: every text 40 % longer, and no control may cut its text -------------

PSEUDO_GROWTH = 0.4
PSEUDO_FILL = "x"
# What a control needs beside its text, in pixels: a button's frame, a check box's or radio
# button's indicator and the gap after it.
TEXT_MARGINS = {"push button": 6, "toggle button": 6, "check box": 20, "radio button": 20, "label": 0}
TOLERANCE = 2
# Qt's default font on the virtual display: DejaVu Sans, 9 points at 96 dots an inch.
FONT, PIXEL_SIZE, LINE_HEIGHT = "DejaVu-Sans", 12, 15


def pseudo_text(text):
    """The text 40 % longer, line by line (a translation into a wordier language)."""
    return "\\n".join(line + PSEUDO_FILL * -(-int(len(line) * PSEUDO_GROWTH * 10) // 10) if line else line
                      for line in text.split("\\n"))


def _write_pseudo_translation(home):
    path = os.path.join(home, "language.txt")
    with open(path, encoding="utf-8") as file:
        lines = file.read().splitlines()
    texts = {}
    for line in lines:
        number, _, text = line.partition(" ")
        texts[int(number)] = text if number == "5294" else pseudo_text(text)
    with open(path, "w", encoding="utf-8") as file:
        file.writelines(f"{number} {text}\n" for number, text in texts.items())
    return {number: text.replace("\\n", "\n") for number, text in texts.items()}


def _text_widths(texts):
    """The width in pixels of each text in the program's font, measured by ImageMagick."""
    if not texts:
        return []
    argv = ["convert", "-font", FONT, "-pointsize", str(PIXEL_SIZE)]
    argv += [f"label:{text.replace('%', '%%')}" if text else "label: " for text in texts]
    result = subprocess.run(argv + ["-format", "%w\n", "info:"], capture_output=True, text=True, timeout=60,
                            check=True)
    return [int(width) for width in result.stdout.split()]


def cut_controls(window, where):
    """The controls of a window whose text does not fit their size ('where: role "text" needs
    N px, has M px'), or that stand past the window's right edge."""
    frame = window.queryComponent().getExtents(0)
    controls = []
    cuts = []
    for accessible in h.walk(window):
        role = accessible.getRoleName()
        if role not in TEXT_MARGINS or not accessible.name or not h.is_showing(accessible):
            continue
        # A button that shows a picture or a glyph says its name in its tool tip.
        if role != "label" and accessible.description == accessible.name:
            continue
        extents = accessible.queryComponent().getExtents(0)
        if extents.width <= 0 or extents.height <= 0:
            continue
        if extents.x + extents.width > frame.x + frame.width + TOLERANCE:
            cuts.append(f"{where}: {role} {h.plain(accessible.name)!r} runs {extents.x + extents.width - frame.x - frame.width}"
                        " px past the window's edge")
        controls.append((role, h.plain(accessible.name), extents.width, extents.height))
    for (role, text, width, height), text_width in zip(controls, _text_widths([c[1] for c in controls])):
        lines = max(1, height // LINE_HEIGHT) if role in ("label", "check box", "radio button") else 1
        room = (width - TEXT_MARGINS[role]) * lines
        if text_width > room + TOLERANCE * lines:
            cuts.append(f"{where}: {role} {text!r} needs {text_width + TEXT_MARGINS[role]} px, has {width} px"
                        + (f" in {lines} lines" if lines > 1 else ""))
    return cuts


class PseudoDesk:
    """A program folder whose language file is the pseudo-translation, and the translated text
    of each English one (the plain text a screen reader reads)."""

    def __init__(self, session, home):
        path = os.path.join(home, "language.txt")
        with open(path, encoding="utf-8") as file:
            english = dict(line.partition(" ")[::2] for line in file.read().splitlines())
        self.texts = _write_pseudo_translation(home)
        self.name = {number: h.plain(text) for number, text in self.texts.items()}
        # By the English text as the language file has it (mnemonic marks decide the length of
        # the translation), or as a screen reader reads it.
        self._by_english = {h.plain(text.replace("\\n", "\n")): self.name[int(number)]
                            for number, text in english.items()}
        self._by_english.update({text: self.name[int(number)] for number, text in english.items()})
        self.session, self.home, self.cuts = session, home, []

    def tr(self, english):
        return self._by_english[english]

    def measure(self, window, where):
        """Measures a window's controls and takes its picture."""
        self.cuts += cut_controls(window, where)
        self.session.desktop.screenshot("pseudo-" + re.sub(r"[^A-Za-z0-9]+", "-", where).strip("-"))

    def start(self, env=None):
        app, frame, _ = start(self.session, self.home, ok=self.name[5186], env=env,
                              on_prompt=lambda prompt: self.measure(prompt, "Password"))
        return app, frame, wait_documents(frame, MANAGER, 1)[0]

    def press(self, window, english):
        press(window, self.tr(english))

    def check(self):
        assert not self.cuts, "cut texts:\n" + "\n".join(self.cuts)


def _other_window(app, frame, besides=()):
    """The window that opened over the main window (and those besides), whatever its title says."""
    known = {h.plain(window.name) for window in (frame, *besides)}
    return app.wait_window(lambda title: title not in known)


def _keys(*combos):
    """Presses key combinations (xdotool names, "ctrl+F4") on the display, as the operator does."""
    subprocess.run(["xdotool", "key", "--clearmodifiers", *combos], check=True, timeout=30)


def _escape_closes(app, dialog):
    h.press_key(0xff1b)  # Escape
    app.wait_closed(dialog)


def pseudo_translation_cuts_no_text(session):
    desk = PseudoDesk(session, _folder_with_persons(session, [("Hans", "Müller", ["Daumen"], 1)]))
    name = desk.name
    app, frame, _ = desk.start()
    for window in h.find_all(frame, h.pyatspi.ROLE_INTERNAL_FRAME):
        desk.measure(window, h.plain(window.name))
    # (menu path as text numbers, window title)
    dialogs = [
        ((5059, 5052), "Properties"),
        ((5048, 5040), "Identification"),
        ((5048, 5070), "Verification"),
        ((5059, 5035), "Fingerprint"),
        ((5039, 5005), "About"),
    ]
    for path, title in dialogs:
        command(frame, *(name[number] for number in path))
        dialog = app.wait_window(title)
        desk.measure(dialog, title)
        _escape_closes(app, dialog)
    command(frame, desk.tr("&Settings"), desk.tr("&Change database modification password"))
    dialog = _other_window(app, frame)
    desk.measure(dialog, "Change password")
    _escape_closes(app, dialog)
    desk.check()


def pseudo_translation_cuts_no_text_choosing_the_database(session):
    # Without its database the program shows the main menu alone, with Database location in it.
    home = _initialized_folder(session, "no-database")
    os.remove(os.path.join(home, "DataBase", "dbf.sqlite"))
    desk = PseudoDesk(session, home)
    app = session.launch([session.programs["lorvane"], "--home", home], name="lorvane",
                         env={"LORVANE_NO_SPLASH": "1"})
    frame = app.wait_window(MAIN_TITLE, role=h.pyatspi.ROLE_FRAME)
    main = h.plain(frame.name)
    prompt = app.wait_window(desk.tr(PASSWORD_PROMPT))
    press(prompt, desk.name[5186])
    app.wait_closed(prompt)
    error = wait_until(lambda: next((window for window in app.windows()
                                     if window is not None and h.plain(window.name) != main and h.is_showing(window)
                                     and h.find_all(window, h.pyatspi.ROLE_PUSH_BUTTON, "OK")), None),
                       what="the database's error")
    desk.measure(error, "Database error")
    press(error, "OK")
    app.wait_closed(error)
    command(frame, desk.tr("&Settings"), desk.tr("&Database location"))
    dialog = _other_window(app, frame)
    desk.measure(dialog, "Database location")
    _escape_closes(app, dialog)
    desk.check()


def pseudo_translation_cuts_no_text_after_a_wrong_password(session):
    desk = PseudoDesk(session, _protected_folder(session, "open sesame"))
    app, frame, _ = start(session, desk.home, password="not the password", ok=desk.name[5186])
    warning = app.wait_window(desk.tr(WRONG_PASSWORD))
    desk.measure(warning, "Wrong password")
    desk.press(warning, "&Continue")
    app.wait_closed(warning)
    wait_documents(frame, MANAGER, 1)
    desk.check()


def pseudo_translation_cuts_no_text_in_the_managers_dialogs(session):
    desk = PseudoDesk(session, _folder_with_persons(session, [("Hans", "Müller", ["Daumen"], 1)]))
    app, frame, manager = desk.start()
    # New and Edit of the persons, Edit of the fingerprints (Modify), left to right; Go to.
    edits = sorted((b for b in h.find_all(manager, h.pyatspi.ROLE_PUSH_BUTTON, showing_only=True)
                    if h.plain(b.name) in (desk.tr("&New"), desk.tr("&Edit"))),
                   key=lambda b: b.queryComponent().getExtents(0).x)
    go_to = h.find(manager, h.pyatspi.ROLE_PUSH_BUTTON, desk.tr("&Go to..."))
    for button, title in ((edits[0], "New person"), (edits[1], "Edit person"), (edits[-1], "Modify fingerprint"),
                          (go_to, "Go to person")):
        h.do_action(button)
        dialog = _other_window(app, frame)
        desk.measure(dialog, title)
        _escape_closes(app, dialog)
    desk.press(manager, "Add single &finger")
    dialog = app.wait_window(desk.tr(NEW_FINGERPRINT))
    desk.measure(dialog, "New fingerprint")
    _escape_closes(app, dialog)
    desk.press(manager, "&Delete")
    question = _other_window(app, frame)
    desk.measure(question, "Delete question")
    press(question, "No")  # Qt's own button, in the language file's locale (en)
    app.wait_closed(question)
    # The event viewer with its audit record shown.
    before = len(document_windows(frame, EVENT_VIEWER))
    command(frame, desk.tr("&Operations"), desk.tr("&Event viewer"))
    viewer = wait_documents(frame, EVENT_VIEWER, before + 1)[-1]
    toggle_box(viewer, desk.tr("Show &audit record"))
    desk.measure(viewer, "Event viewer")
    command(frame, desk.tr("&Operations"), desk.tr("Print Pre&view"))
    preview = _other_window(app, frame)
    desk.measure(preview, "Print preview")
    _escape_closes(app, preview)
    desk.check()


def _load_file(app, desk, dialog, chooser_title, path):
    desk.press(dialog, "&Load fingerprint from file")
    choose_file(app, desk.tr(chooser_title), path)


def _measure_result(app, desk, where):
    window = app.wait_window(lambda title: title == RESULT_WINDOW)
    desk.measure(window, where)
    h.press_key(0xff0d)  # any key closes it
    app.wait_closed(window)


def pseudo_translation_cuts_no_text_in_the_searches(session):
    if not os.path.isdir(PRINTS):
        print("  (no real prints beside the checkout: nothing to search)")
        return
    desk = PseudoDesk(session, _enrolled_folder(session, "search", [("John", "Smith", "101_1.tif")]))
    app, frame, manager = desk.start()
    # An unregistered finger is offered for adding to the database.
    command(frame, desk.name[5059], desk.name[5052])
    properties = app.wait_window("Properties")
    h.do_action(h.find(properties, h.pyatspi.ROLE_CHECK_BOX, desk.tr("Add u&nidentified fingerprints to the database")))
    press(properties, desk.name[5186])
    app.wait_closed(properties)

    command(frame, desk.tr("&Operations"), desk.tr("&Identification"))
    dialog = app.wait_window(desk.tr("Identification"))
    _load_file(app, desk, dialog, "Open fingerprint file for identification", os.path.join(PRINTS, "102_1.tif"))
    question = app.wait_window(desk.tr("Unrecognized fingerprint"))
    desk.measure(question, "Unrecognized fingerprint")
    desk.press(question, "Add to the database as &new person")
    data = _other_window(app, frame, besides=(dialog, question))
    desk.measure(data, "Person and fingerprint data")
    _escape_closes(app, data)
    _load_file(app, desk, dialog, "Open fingerprint file for identification", os.path.join(PRINTS, "101_3.tif"))
    _measure_result(app, desk, "Identification result")
    desk.press(dialog, "E&xit")
    app.wait_closed(dialog)

    command(frame, desk.tr("&Operations"), desk.tr("&Verification"))
    dialog = app.wait_window(desk.tr("Verification"))
    _load_file(app, desk, dialog, "Open fingerprint file for verification", os.path.join(PRINTS, "101_2.tif"))
    chooser = h.find(dialog, h.pyatspi.ROLE_COMBO_BOX, desk.tr("Select &person:"))
    h.click_into(h.find(chooser, h.pyatspi.ROLE_TEXT))
    h.type_keys("smi")
    wait_until(lambda: h.text_of(h.find(chooser, h.pyatspi.ROLE_TEXT)) == "Smith John", what="Smith John completed")
    desk.press(dialog, "&Verify person")
    _measure_result(app, desk, "Verification result")
    desk.press(dialog, "E&xit")
    app.wait_closed(dialog)

    # Another impression of John's finger, checked for duplicates before it is stored.
    desk.press(manager, "Add single &finger")
    dialog = app.wait_window(desk.tr(NEW_FINGERPRINT))
    for impression, button in ((1, "&Load fingerprint from file"), (2, "&Next sample from file"),
                               (3, "&Next sample from file")):
        desk.press(dialog, button)
        choose_file(app, desk.tr(OPEN_FINGERPRINT_FILE), os.path.join(PRINTS, f"101_{impression}.tif"))
    duplicates = h.find(dialog, h.pyatspi.ROLE_PUSH_BUTTON, desk.tr("Verify for &duplicates"))
    wait_until(lambda: h.is_enabled(duplicates), what="Verify for duplicates enabled after the series")
    h.do_action(duplicates)
    found = app.wait_window(desk.tr("Fingerprint duplicates found"))
    desk.measure(found, "Fingerprint duplicates found")
    _escape_closes(app, found)
    _escape_closes(app, dialog)
    desk.check()


def pseudo_translation_cuts_no_text_in_the_capture_windows(session):
    if not os.path.isdir(PRINTS):
        print("  (no real prints beside the checkout: nothing to scan)")
        return
    desk = PseudoDesk(session, _folder_with_persons(session, [("John", "Smith", [], 0)]))
    app, frame, _ = desk.start(env={COMPAQ_SIMULATION: os.path.abspath(os.path.join(PRINTS, "103_1.tif"))})
    # The scan dialog closes by itself on the finger placed a second after it starts.
    command(frame, desk.tr("&Operations"), desk.tr("&Identification"))
    dialog = app.wait_window(desk.tr("Identification"))
    desk.press(dialog, "&Scan fingerprint")
    scan = app.wait_window(desk.tr("Scan fingerprint"))
    desk.measure(scan, "Scan fingerprint")
    app.wait_closed(scan)
    _measure_result(app, desk, "Scanned identification result")
    desk.press(dialog, "E&xit")
    app.wait_closed(dialog)

    command(frame, desk.tr("&Operations"), desk.tr("&Add fingerprints"), desk.tr("Add &left hand"))
    hand, finger = desk.name[5001], desk.name[5000]
    wizard = app.wait_window(lambda title: hand in title and finger in title, role=h.pyatspi.ROLE_DIALOG)

    desk.measure(wizard, "Hand wizard")
    settings = h.find(wizard, h.pyatspi.ROLE_CHECK_BOX, desk.tr("Se&ttings>>"))
    h.do_action(settings)
    wait_until(lambda: h.is_checked(settings), what="the wizard's settings shown")
    desk.measure(wizard, "Hand wizard settings")
    h.do_action(settings)
    # Five fingers in three samples each; the review follows.
    capture_whole_hand(wizard, tr=desk.tr, finger_word=finger)
    app.wait_closed(wizard)
    review = app.wait_window(desk.tr("Fingerprints"), role=h.pyatspi.ROLE_DIALOG)
    desk.measure(review, "Fingerprints")
    _escape_closes(app, review)
    desk.check()


JOURNEYS = [
    german_desk_asks_and_chooses_files_in_german,
    hebrew_desk_is_laid_out_right_to_left,
    pseudo_translation_cuts_no_text,
    pseudo_translation_cuts_no_text_choosing_the_database,
    pseudo_translation_cuts_no_text_after_a_wrong_password,
    pseudo_translation_cuts_no_text_in_the_managers_dialogs,
    pseudo_translation_cuts_no_text_in_the_searches,
    pseudo_translation_cuts_no_text_in_the_capture_windows,
]
