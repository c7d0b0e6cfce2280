"""Journeys through the desktop program as an operator and a screen reader meet it.

Controls are found by role and by the text the operator reads (mnemonic marks removed), never
by position, so a journey breaks only when what the operator sees changes.
"""

import datetime
import os
import sqlite3
import subprocess
import tempfile
import time

import atspi_harness as h
from atspi_harness import wait_until

MAIN_TITLE = "Lorvane 1.4"
EVENT_VIEWER = "Event viewer"
MANAGER = "Fingerprint database manager"
PASSWORD_PROMPT = "Database modification password"
WRONG_PASSWORD = "Wrong password"
PROPERTIES = "Properties"
CHECK_NAME_BOX = "Check person's name while writing"
PERSONS_DATA = "Persons data"
DELETE_PERSON = "Delete current person"

OPERATIONS_WITH_MANAGER = [
    "Verification", "Identification", "Fingerprint database", "Event viewer", "Refresh database",
    "Add fingerprints", "Import fingerprint template", "Export fingerprint template", "Import database ver 1.3", "Exit",
]
OPERATIONS_WITH_EVENT_VIEWER = [
    "Verification", "Identification", "Fingerprint database", "Event viewer", "Refresh database",
    "Print...", "Print Preview", "Print Setup...",
    "Add fingerprints", "Import database ver 1.3", "Exit",
]
SETTINGS_WITH_A_DOCUMENT = ["Properties", "Fingerprint types", "Change database modification password"]
ADD_COMMANDS = ["Add single finger", "Add left hand", "Add right hand", "Add both hands"]
# The manager's buttons that change persons or fingerprints: New, Edit and Delete of a person,
# the add button (its text is the last add mode's: one of the Add commands), Edit and Delete of
# a fingerprint.
PERSON_AND_FINGERPRINT_BUTTONS = ["Delete", "Delete", "Edit", "Edit", "New"]
FILTER_BUTTON = "Do filtering with current settings"
NEW_FINGERPRINT = "New Fingerprint"
OPEN_FINGERPRINT_FILE = "Open fingerprint file"
# The real prints beside the checkout, when they are there.
PRINTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "shared", "data", "fvc2002-db1b")
EVENT_DATE_FORMAT = "%Y-%m-%d %H:%M:%S"
RESULT_WINDOW = "Lorvane"
USB_READER = "U. are U. scanner"
PUT_FINGER = "Put finger on scanner"
SEND_PRINT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "send-virtual-print")
SCAN_FINGERPRINT = "Scan fingerprint"
# Names the print the simulated parallel-port scanner shows once its finger is placed.
COMPAQ_SIMULATION = "LORVANE_COMPAQ_SIMULATION"


def programs(args):
    if not args.lorvane or not args.cli:
        raise ValueError("the journeys need --lorvane and --cli")
    return {"lorvane": os.path.abspath(args.lorvane), "cli": os.path.abspath(args.cli)}



def capture_whole_hand(wizard, tr=lambda text: text, finger_word=" finger", on_first_sample=None):
    """Takes the hand wizard through five fingers of three samples each with the simulated
    scanner: each sample started with its button and stopped a moment later. tr gives a button
    text in the folder's language, finger_word what every finger's title holds; on_first_sample
    runs while the first live view shows the finger. Returns the fingers' titles in order."""

    def enabled_button(name):
        return wait_until(lambda: next((b for b in h.find_all(wizard, h.pyatspi.ROLE_PUSH_BUTTON, tr(name),
                                                              showing_only=True) if h.is_enabled(b)), None),
                          what=f"{name!r} enabled in the wizard")

    titles = []
    for finger in range(5):
        titles.append(wait_until(lambda: (lambda t: finger_word in t and t not in titles and t)(h.plain(wizard.name)),
                                 what=f"the wizard on finger {finger + 1}"))
        for sample, start_name in enumerate(("&Scan", "&Next sample", "&Next sample")):
            h.do_action(enabled_button(start_name))
            stop = enabled_button("&Stop")
            # The simulated finger lands a second after the first live view starts, and stays.
            time.sleep(1.5 if finger == 0 and sample == 0 else 0.3)
            if finger == 0 and sample == 0 and on_first_sample:
                on_first_sample()
            h.do_action(stop)
    return titles

# --- steps shared by the journeys -----------------------------------------------------------

def start(session, home, password=None, on_prompt=None, env=None, ok="OK"):
    """Starts the program on a folder and gets it through its start-up. The modification
    password prompt comes before the database opens; it is answered with password (OK), or
    with OK alone when password is None; on_prompt(prompt) looks at it first; env adds to the
    program's environment; ok is the OK button's text in the folder's language. Returns (app,
    main window, whether it was asked)."""
    app = session.launch([session.programs["lorvane"], "--home", home], name="lorvane",
                         env={"LORVANE_NO_SPLASH": "1", **(env or {})})
    frame = app.wait_window(MAIN_TITLE, role=h.pyatspi.ROLE_FRAME)

    def prompt_or_documents():
        for window in app.windows():
            if window is not None and PASSWORD_PROMPT in h.plain(window.name) and h.is_showing(window):
                return window
        return password is None and document_windows(frame, MANAGER) and "documents"
    prompt = wait_until(prompt_or_documents, what="the password prompt")
    if prompt == "documents":
        return app, frame, False
    if on_prompt:
        on_prompt(prompt)
    if password is not None:
        h.set_text(h.find(prompt, h.pyatspi.ROLE_PASSWORD_TEXT), password)
    press(prompt, ok)
    app.wait_closed(prompt)
    return app, frame, True


def document_windows(frame, kind):
    """The open document windows of a kind ("Event viewer" or "Fingerprint database manager")."""
    roles = (h.pyatspi.ROLE_INTERNAL_FRAME, h.pyatspi.ROLE_WINDOW, h.pyatspi.ROLE_FRAME)
    return [window for window in list(h.walk(frame))[1:]
            if window.getRole() in roles and kind in h.plain(window.name) and h.is_showing(window)]


def wait_documents(frame, kind, count):
    return wait_until(lambda: len(document_windows(frame, kind)) == count and document_windows(frame, kind),
                      what=f"{count} {kind} window(s)")


def command(frame, *path):
    h.do_action(h.menu_item(frame, path))


def open_another(frame, kind):
    """Opens one more document window of a kind with its Operations command; the new window
    is the active one afterwards."""
    before = len(document_windows(frame, kind))
    command(frame, "Operations", "Fingerprint database" if kind == MANAGER else "Event viewer")
    return wait_documents(frame, kind, before + 1)


def exit_program(app, frame):
    command(frame, "Operations", "Exit")
    status = app.wait_exit()
    assert status == 0, f"lorvane ended with status {status}:\n{app.output()}"


def add_command_states(frame):
    """Whether each Add command can be chosen, read as the operator meets it: in the open menu."""
    try:
        states = h.menu_states(frame, ("Operations", "Add fingerprints"))
    except h.MenuDisabled:
        return {name: False for name in ADD_COMMANDS}
    return {name: states.get(name) for name in ADD_COMMANDS}


def open_properties(app, frame):
    command(frame, "Settings", "Properties")
    return app.wait_window(PROPERTIES)


def press(window, text):
    h.do_action(h.find(window, h.pyatspi.ROLE_PUSH_BUTTON, text))


def _initialized_folder(session, name):
    """A new program folder with its database, made by lorvane-cli init."""
    home = os.path.join(session.folder, name)
    result = subprocess.run([session.programs["cli"], "--home", home, "init"], capture_output=True, text=True,
                            timeout=60)
    assert result.returncode == 0, f"init failed: {result.stdout}{result.stderr}"
    return home


def _folder_with_persons(session, persons):
    """A program folder whose database holds persons, given as (name, surname, [fingerprint
    descriptions], events per fingerprint). Fingerprints and events are written straight into
    the tables: listing them needs no template."""
    home = _initialized_folder(session, "persons")
    with sqlite3.connect(os.path.join(home, "DataBase", "dbf.sqlite")) as db:
        day = 0
        for name, surname, fingerprints, events in persons:
            perid = db.execute("insert into Persons (NAME, SURNAME, PERDESC) values (?, ?, ' ')",
                               (name, surname)).lastrowid
            for description in fingerprints:
                fpid = db.execute("insert into Fingerprints (PERID, FPDESC, HAND, FINGER) values (?, ?, 1, 1)",
                                  (perid, description)).lastrowid
                for _ in range(events):
                    day += 1
                    db.execute("insert into Events (PERID, [DATE], SIMILARITY, FPID) values (?, ?, 60, ?)",
                               (perid, f"2026-03-{day:02d} 10:00:00", fpid))
    return home


def grid_rows(window, caption=None):
    """The rows of a grid of a window as the screen reader reads them: cell texts joined by "|".
    The grid is the first table, or the one whose name is caption."""
    tables = [table for table in h.find_all(window, h.pyatspi.ROLE_TABLE)
              if caption is None or h.plain(table.name) == caption]
    assert tables, f"no grid {caption or ''} in {window.name!r}"
    table = tables[0].queryTable()
    return ["|".join(h.plain(table.getAccessibleAt(row, column).name) for column in range(table.nColumns))
            for row in range(table.nRows)]


def status_text(frame):
    """The text of the status bar's first pane, as a screen reader reads it."""
    bar = h.find(frame, h.pyatspi.ROLE_STATUS_BAR)
    panes = h.find_all(bar, h.pyatspi.ROLE_LABEL)
    return h.plain(panes[0].name) if panes else ""


def _events_folder(session, name, events):
    """A program folder whose database holds John Smith (PERID 1) and Ann Brown (PERID 2), one
    fingerprint each (FPID = PERID), and the given events as (PERID, date and time,
    similarity), written as the program writes them."""
    home = _initialized_folder(session, name)
    database = sqlite3.connect(os.path.join(home, "DataBase", "dbf.sqlite"))
    with database:
        for perid, name_, surname in ((1, "John", "Smith"), (2, "Ann", "Brown")):
            database.execute("insert into Persons (PERID, NAME, SURNAME, PERDESC) values (?, ?, ?, ' ')",
                             (perid, name_, surname))
            database.execute("insert into Fingerprints (FPID, PERID, FPDESC, HAND, FINGER) values (?, ?, 'thumb', 1, 1)",
                             (perid, perid))
        database.executemany('insert into Events (PERID, "DATE", SIMILARITY, FPID) values (?, ?, ?, ?)',
                             [(perid, when.strftime(EVENT_DATE_FORMAT), similarity, perid)
                              for perid, when, similarity in events])
    database.close()
    return home


def toggle_box(window, text):
    """Presses one of the push-like filter boxes."""
    boxes = [box for box in h.find_all(window, None, text)
             if box.getRole() in (h.pyatspi.ROLE_PUSH_BUTTON, h.pyatspi.ROLE_TOGGLE_BUTTON, h.pyatspi.ROLE_CHECK_BOX)]
    assert len(boxes) == 1, f"{len(boxes)} filter boxes {text!r}"
    h.do_action(boxes[0])


def listed_similarities(window):
    """The SIMILARITY column of the events grid, row by row."""
    table = h.find(window, h.pyatspi.ROLE_TABLE).queryTable()
    heads = [h.plain(table.getColumnDescription(column)) for column in range(table.nColumns)]
    column = heads.index("SIMILARITY")
    return [int(h.plain(table.getAccessibleAt(row, column).name)) for row in range(table.nRows)]


def _enrolled_folder(session, name, persons):
    """A program folder whose persons, given as (name, surname, print), are enrolled from the
    real prints by lorvane-cli."""
    home = _initialized_folder(session, name)
    cli = session.programs["cli"]
    for first, surname, print_name in persons:
        added = subprocess.run([cli, "--home", home, "person", "add", "--name", first, "--surname", surname],
                               capture_output=True, text=True, timeout=60)
        assert added.returncode == 0, added.stderr
        enrolled = subprocess.run([cli, "--home", home, "enroll", "--perid", added.stdout.strip(),
                                   os.path.join(PRINTS, print_name)], capture_output=True, text=True, timeout=60)
        assert enrolled.returncode == 0, enrolled.stderr
    return home


def choose_file(app, title, path):
    """Answers the program's open-file dialog with a path typed into its name field."""
    chooser = app.wait_window(title)
    h.set_text(h.find(chooser, h.pyatspi.ROLE_TEXT, "File name:"), os.path.abspath(path))
    press(chooser, "Open")
    app.wait_closed(chooser)


def result_window(app):
    """The result window on show and what it says."""
    window = app.wait_window(lambda title: title == RESULT_WINDOW)
    texts = [h.plain(label.name) for label in h.find_all(window, h.pyatspi.ROLE_LABEL, showing_only=True)]
    return window, " ".join(text for text in texts if text)


def choose_usb_reader(app, frame):
    """Selects the USB reader in Properties, as the operator does; capture starts with OK."""
    dialog = open_properties(app, frame)
    radio = h.find(dialog, h.pyatspi.ROLE_RADIO_BUTTON, USB_READER)
    h.do_action(radio)
    wait_until(lambda: h.is_checked(radio), what="the USB reader chosen")
    press(dialog, "OK")
    app.wait_closed(dialog)


def place_finger(socket_path, print_path):
    """Places a print on libfprint's virtual reader listening on socket_path. Sent once: every
    connection is a new finger, so a retried send could place it twice."""
    wait_until(lambda: os.path.exists(socket_path), what="the virtual reader listening")
    sent = subprocess.run([SEND_PRINT, print_path], env={**os.environ, "FP_VIRTUAL_IMAGE": socket_path},
                          capture_output=True, text=True, timeout=60)
    assert sent.returncode == 0, f"send-virtual-print failed: {sent.stdout}{sent.stderr}"


# --- the journeys ---------------------------------------------------------------------------

def first_start_installs_and_opens_both_windows(session):
    home = os.path.join(session.folder, "new-home")
    app, frame, asked = start(session, home)
    wait_documents(frame, EVENT_VIEWER, 1)
    wait_documents(frame, MANAGER, 1)
    assert asked, "no modification password prompt at start-up"
    assert MAIN_TITLE in h.plain(frame.name), frame.name
    database = os.path.join(home, "DataBase", "dbf.sqlite")
    assert os.path.isfile(database) and os.path.getsize(database) > 0, "no database file with tables"
    assert os.path.isfile(os.path.join(home, "language.txt")), "no language file"

    # Without a password record every answer gives full access: with a manager window active
    # the Add commands are there to use.
    open_another(frame, MANAGER)
    states = add_command_states(frame)
    assert all(states.values()), f"Add commands disabled with full access: {states}"
    exit_program(app, frame)


def operations_menu_follows_the_active_window(session):
    app, frame, _ = start(session, os.path.join(session.folder, "home"))
    wait_documents(frame, MANAGER, 1)
    wait_documents(frame, EVENT_VIEWER, 1)

    open_another(frame, MANAGER)
    entries = h.menu_entries(frame, ("Operations",))
    assert entries == OPERATIONS_WITH_MANAGER, f"manager's Operations menu: {entries}"
    settings = h.menu_entries(frame, ("Settings",))
    assert settings == SETTINGS_WITH_A_DOCUMENT, f"manager's Settings menu: {settings}"

    # Printing belongs to the event viewer only.
    open_another(frame, EVENT_VIEWER)
    entries = h.menu_entries(frame, ("Operations",))
    assert entries == OPERATIONS_WITH_EVENT_VIEWER, f"event viewer's Operations menu: {entries}"
    exit_program(app, frame)


def properties_survive_a_restart(session):
    home = os.path.join(session.folder, "home")
    app, frame, _ = start(session, home)
    wait_documents(frame, MANAGER, 1)
    dialog = open_properties(app, frame)
    box = h.find(dialog, h.pyatspi.ROLE_CHECK_BOX, CHECK_NAME_BOX)
    assert h.is_checked(box), "the name check is off by default"
    h.do_action(box)
    wait_until(lambda: not h.is_checked(box), what="the name check to clear")
    press(dialog, "OK")
    app.wait_closed(dialog)
    exit_program(app, frame)
    assert os.path.isfile(os.path.join(home, "prp")), "no settings file written at the end of the run"

    app, frame, _ = start(session, home)
    wait_documents(frame, MANAGER, 1)
    dialog = open_properties(app, frame)
    box = h.find(dialog, h.pyatspi.ROLE_CHECK_BOX, CHECK_NAME_BOX)
    assert not h.is_checked(box), "the name check is on again after a restart"
    press(dialog, "Cancel")
    app.wait_closed(dialog)
    exit_program(app, frame)


def _protected_folder(session, password):
    """A program folder with a database and a modification password set from the command line."""
    home = os.path.join(session.folder, "protected")
    cli = session.programs["cli"]
    for argv, stdin in (([cli, "--home", home, "init"], ""), ([cli, "--home", home, "password", "set"], password + "\n")):
        result = subprocess.run(argv, input=stdin, capture_output=True, text=True, timeout=60)
        assert result.returncode == 0, f"{' '.join(argv[1:])} failed: {result.stdout}{result.stderr}"
    assert os.path.getsize(os.path.join(home, "lala")) == 49, "no password record"
    return home


def wrong_password_continues_read_only(session):
    home = _protected_folder(session, "open sesame")
    app, frame, _ = start(session, home, password="not the password")
    warning = app.wait_window(WRONG_PASSWORD)
    buttons = [h.plain(button.name) for button in h.find_all(warning, h.pyatspi.ROLE_PUSH_BUTTON)]
    assert sorted(buttons) == ["Continue", "Retry"], f"the wrong-password dialog offers {buttons}"
    press(warning, "Continue")
    app.wait_closed(warning)
    wait_documents(frame, EVENT_VIEWER, 1)
    wait_documents(frame, MANAGER, 1)

    manager = open_another(frame, MANAGER)
    states = add_command_states(frame)
    assert not any(states.values()), f"Add commands usable in read-only mode: {states}"
    # Searches are not changes: they stay available.
    operations = h.menu_states(frame, ("Operations",))
    assert operations["Verification"] and operations["Identification"], f"searches unusable: {operations}"
    for window in manager:
        changers = [button for button in h.find_all(window, h.pyatspi.ROLE_PUSH_BUTTON)
                    if h.plain(button.name) in PERSON_AND_FINGERPRINT_BUTTONS + ADD_COMMANDS]
        names = sorted(h.plain(button.name) for button in changers)
        adders = [name for name in names if name in ADD_COMMANDS]
        # A manager window without its button rows has nothing to check here.
        assert not changers or len(adders) == 1 and [name for name in names if name not in ADD_COMMANDS] == \
            PERSON_AND_FINGERPRINT_BUTTONS, f"the manager's change buttons: {names}"
        usable = [h.plain(button.name) for button in changers if h.is_enabled(button)]
        assert not usable, f"change buttons usable in read-only mode: {usable}"
    exit_program(app, frame)


def retry_with_the_right_password_gives_full_access(session):
    home = _protected_folder(session, "open sesame")
    app, frame, _ = start(session, home, password="not the password")
    warning = app.wait_window(WRONG_PASSWORD)
    press(warning, "Retry")
    app.wait_closed(warning)
    prompt = app.wait_window(PASSWORD_PROMPT)
    edit = h.find(prompt, h.pyatspi.ROLE_PASSWORD_TEXT)
    assert h.text_length(edit) == 0, "the prompt shows the wrong answer again"
    h.set_text(edit, "open sesame")
    press(prompt, "OK")
    app.wait_closed(prompt)
    wait_documents(frame, MANAGER, 1)

    open_another(frame, MANAGER)
    states = add_command_states(frame)
    assert all(states.values()), f"Add commands disabled after the right password: {states}"
    exit_program(app, frame)


def every_control_has_a_name(session):
    problems = []
    app, frame, asked = start(session, os.path.join(session.folder, "home"),
                              on_prompt=lambda prompt: problems.extend(h.unnamed_controls(prompt)))
    assert asked, "no modification password prompt at start-up"
    wait_documents(frame, EVENT_VIEWER, 1)
    wait_documents(frame, MANAGER, 1)
    problems += h.unnamed_controls(frame)
    dialog = open_properties(app, frame)
    problems += h.unnamed_controls(dialog)
    assert not problems, "controls without an accessible name:\n  " + "\n  ".join(problems)
    press(dialog, "Cancel")
    app.wait_closed(dialog)
    exit_program(app, frame)


def new_person_comes_last_and_into_the_status_bar(session):
    home = _folder_with_persons(session, [("John", "Smith", ["thumb"], 0)])
    app, frame, _ = start(session, home)
    manager = wait_documents(frame, MANAGER, 1)[0]
    press(manager, "New")
    dialog = app.wait_window(PERSONS_DATA)
    h.set_text(h.find(dialog, h.pyatspi.ROLE_TEXT, "Name:"), "Zoe")
    h.set_text(h.find(dialog, h.pyatspi.ROLE_TEXT, "Surname:"), "Young")
    press(dialog, "OK")
    app.wait_closed(dialog)
    rows = wait_until(lambda: (lambda r: len(r) == 2 and r)(grid_rows(manager, "Persons")), what="two persons")
    assert "|Zoe|Young|" in rows[-1], f"the new person is not the last row: {rows}"
    wait_until(lambda: status_text(frame) == "Current person:Zoe Young.",
               what=f"the new person in the status bar (it reads {status_text(frame)!r})")
    exit_program(app, frame)


def deleting_a_person_asks_once_and_clears_both_windows(session):
    home = _folder_with_persons(session, [("John", "Smith", ["thumb", "ring"], 1), ("Ann", "Brown", ["index"], 1)])
    app, frame, _ = start(session, home)
    viewer = wait_documents(frame, EVENT_VIEWER, 1)[0]
    manager = wait_documents(frame, MANAGER, 1)[0]
    assert len(grid_rows(viewer)) == 3, f"events before: {grid_rows(viewer)}"
    press(manager, "Delete")
    question = app.wait_window(DELETE_PERSON)
    assert "delete?Smith John records?" in h.plain(" ".join(
        label.name for label in h.find_all(question, h.pyatspi.ROLE_LABEL))), "the question does not name Smith John"
    press(question, "Yes")
    app.wait_closed(question)
    wait_until(lambda: len(grid_rows(viewer)) == 1, what="one event left in the event viewer")
    assert grid_rows(viewer)[0].split("|")[1:3] == ["Ann", "Brown"], grid_rows(viewer)
    persons = grid_rows(manager, "Persons")
    assert len(persons) == 1 and "|Ann|Brown|" in persons[0], f"persons after: {persons}"
    # Asked once: no other message box is open.
    assert not [w for w in app.windows() if w is not None and h.is_showing(w) and
                h.plain(w.name) in (DELETE_PERSON, "Error")], "a second box after the deletion"
    with sqlite3.connect(os.path.join(home, "DataBase", "dbf.sqlite")) as db:
        left = [db.execute(f"select count(*) from {table}").fetchone()[0] for table in ("Persons", "Fingerprints", "Events")]
    assert left == [1, 1, 1], f"persons, fingerprints and events left: {left}"


def event_viewer_filters_by_person_and_whole_days(session):
    today = datetime.datetime.combine(datetime.date.today(), datetime.time())
    second = datetime.timedelta(seconds=1)
    home = _events_folder(session, "events", [
        (1, today - second, 11), (1, today, 12), (2, today + datetime.timedelta(hours=12), 13),
        (1, today + datetime.timedelta(days=1) - second, 14), (1, today + datetime.timedelta(days=1), 15)])
    app, frame, _ = start(session, home)
    wait_documents(frame, MANAGER, 1)
    wait_documents(frame, EVENT_VIEWER, 1)
    # A viewer of its own in front of the others, where the operator types.
    viewer = next(window for window in open_another(frame, EVENT_VIEWER) if h.plain(window.name).endswith("2"))
    wait_until(lambda: listed_similarities(viewer) == [11, 12, 13, 14, 15], what="every event listed")

    # Smith's events of today (the date pickers start on today): from its first to its last second.
    toggle_box(viewer, "Person:")
    chooser = h.find(viewer, h.pyatspi.ROLE_COMBO_BOX, "Person")
    wait_until(lambda: h.is_enabled(chooser), what="the person chooser enabled")
    h.click_into(h.find(chooser, h.pyatspi.ROLE_TEXT))
    h.type_keys("smi")
    wait_until(lambda: h.text_of(h.find(chooser, h.pyatspi.ROLE_TEXT)) == "Smith John", what="Smith John completed")
    toggle_box(viewer, "From:")
    toggle_box(viewer, "To:")
    press(viewer, FILTER_BUTTON)
    wait_until(lambda: listed_similarities(viewer) == [12, 14], what="Smith's events of today")
    session.desktop.screenshot("event-viewer-filtered")

    for box in ("Person:", "From:", "To:"):
        toggle_box(viewer, box)
    press(viewer, FILTER_BUTTON)
    wait_until(lambda: listed_similarities(viewer) == [11, 12, 13, 14, 15], what="every event again")
    exit_program(app, frame)


def print_to_pdf_writes_two_pages_for_34_events(session):
    start_time = datetime.datetime(2026, 4, 1, 8, 0)
    home = _events_folder(session, "print", [(1, start_time + datetime.timedelta(minutes=i), 100 + i)
                                             for i in range(34)])
    pdf = os.path.join(session.folder, "events.pdf")
    app, frame, _ = start(session, home)
    wait_documents(frame, MANAGER, 1)
    wait_documents(frame, EVENT_VIEWER, 1)
    open_another(frame, EVENT_VIEWER)
    command(frame, "Operations", "Print...")
    dialog = app.wait_window("Print")
    session.desktop.screenshot("print-dialog")
    printers = h.find(dialog, h.pyatspi.ROLE_COMBO_BOX)
    assert "PDF" in h.plain(printers.name) or any(
        "PDF" in h.plain(child.name) for child in h.walk(printers)), "the print dialog offers no PDF file"
    file_field = next(edit for edit in h.find_all(dialog, h.pyatspi.ROLE_TEXT, showing_only=True)
                      if h.text_of(edit).endswith(".pdf"))
    h.set_text(file_field, pdf)
    press(dialog, "Print")
    app.wait_closed(dialog)
    wait_until(lambda: os.path.isfile(pdf) and os.path.getsize(pdf) > 0, what="the PDF written")
    info = wait_until(lambda: "Pages:" in (out := subprocess.run(["pdfinfo", pdf], capture_output=True,
                                                                  text=True).stdout) and out, what="pdfinfo")
    pages = [line.split()[1] for line in info.splitlines() if line.startswith("Pages:")]
    assert pages == ["2"], f"the report has {pages} pages:\n{info}"
    exit_program(app, frame)


def identify_from_a_file_then_verify_by_typing_the_name(session):
    if not os.path.isdir(PRINTS):
        print("  (no real prints beside the checkout: nothing to search)")
        return
    home = _enrolled_folder(session, "search", [("John", "Smith", "101_1.tif"), ("Ann", "Brown", "102_1.tif")])
    app, frame, _ = start(session, home)
    viewer = wait_documents(frame, EVENT_VIEWER, 1)[0]

    # Identification: automatic identification is on by default, so the file is searched at once.
    command(frame, "Operations", "Identification")
    dialog = app.wait_window("Identification")
    press(dialog, "Load fingerprint from file")
    choose_file(app, "Open fingerprint file for identification", os.path.join(PRINTS, "101_3.tif"))
    window, text = result_window(app)
    session.desktop.screenshot("identification-result")
    assert text.startswith("Person found.") and "Smith John" in text, f"the result window reads {text!r}"
    h.press_key(0xff0d)  # any key closes it
    app.wait_closed(window)
    toggle_box(dialog, "Details")
    report = h.find(dialog, h.pyatspi.ROLE_TEXT, "Search report")
    wait_until(lambda: h.is_showing(report), what="the report shown by Details")
    wait_until(lambda: h.text_of(report).startswith("Smith John (PERID = 1) fingerprint:  "),
               what=f"the report line (it reads {h.text_of(report)!r})")
    session.desktop.screenshot("identification-report")
    press(dialog, "Exit")
    app.wait_closed(dialog)

    # Verification of the person typed by the start of the name, with another impression.
    command(frame, "Operations", "Verification")
    dialog = app.wait_window("Verification")
    press(dialog, "Load fingerprint from file")
    choose_file(app, "Open fingerprint file for verification", os.path.join(PRINTS, "101_2.tif"))
    chooser = h.find(dialog, h.pyatspi.ROLE_COMBO_BOX, "Select person:")
    h.click_into(h.find(chooser, h.pyatspi.ROLE_TEXT))
    h.type_keys("smi")
    wait_until(lambda: h.text_of(h.find(chooser, h.pyatspi.ROLE_TEXT)) == "Smith John", what="Smith John completed")
    session.desktop.screenshot("verification-ready")
    press(dialog, "Verify person")
    window, text = result_window(app)
    session.desktop.screenshot("verification-result")
    assert text.startswith("Identity confirmed.") and "Smith John" in text, f"the result window reads {text!r}"
    h.click(h.find(window, h.pyatspi.ROLE_LABEL))  # so does a click
    app.wait_closed(window)
    press(dialog, "Exit")
    app.wait_closed(dialog)

    rows = wait_until(lambda: (lambda r: len(r) == 2 and r)(grid_rows(viewer)), what="both searches in the event viewer")
    assert all("|Smith|John|" in f"|{row}|" or ("Smith" in row and "John" in row) for row in rows), rows
    exit_program(app, frame)

def add_single_finger_with_quality_control_finds_the_person(session):
    if not os.path.isdir(PRINTS):
        print("  (no real prints beside the checkout: nothing to enrol)")
        return
    home = _folder_with_persons(session, [("John", "Smith", [], 0)])
    app, frame, _ = start(session, home)
    manager = wait_documents(frame, MANAGER, 1)[0]
    press(manager, "Add single finger")
    dialog = app.wait_window(NEW_FINGERPRINT)
    problems = h.unnamed_controls(dialog)
    assert not problems, "controls without an accessible name:\n  " + "\n  ".join(problems)
    # Quality control is on by default: three impressions, each through the file chooser, whose
    # button says that the series goes on from files.
    for impression, button in ((1, "Load fingerprint from file"), (2, "Next sample from file"),
                               (3, "Next sample from file")):
        load = h.find(dialog, h.pyatspi.ROLE_PUSH_BUTTON, button)
        assert not h.is_enabled(h.find(dialog, h.pyatspi.ROLE_PUSH_BUTTON, "OK")), "OK before the series is done"
        h.do_action(load)
        chooser = app.wait_window(OPEN_FINGERPRINT_FILE)
        name = h.find(chooser, h.pyatspi.ROLE_TEXT, "File name:")
        h.set_text(name, os.path.join(os.path.abspath(PRINTS), f"101_{impression}.tif"))
        press(chooser, "Open")
        app.wait_closed(chooser)
    wait_until(lambda: h.find_all(dialog, h.pyatspi.ROLE_LABEL, "Evaluation successful", showing_only=True),
               what="the series evaluated")
    ok = h.find(dialog, h.pyatspi.ROLE_PUSH_BUTTON, "OK")
    wait_until(lambda: h.is_enabled(ok), what="OK enabled after a successful series")
    session.desktop.screenshot("new-fingerprint-evaluated")
    h.do_action(ok)
    app.wait_closed(dialog)
    rows = wait_until(lambda: (lambda r: len(r) == 1 and r)(grid_rows(manager, "Person fingerprints")),
                      what="the new fingerprint in the manager")
    assert rows[0].split("|")[2:] == ["3", "6"], f"the fingerprint's row: {rows}"

    # A fourth impression of the finger finds the person through the identification dialog.
    command(frame, "Operations", "Identification")
    search = app.wait_window("Identification")
    press(search, "Load fingerprint from file")
    choose_file(app, "Open fingerprint file for identification", os.path.join(PRINTS, "101_4.tif"))
    window, text = result_window(app)
    assert text.startswith("Person found.") and "Smith John" in text, f"the result window reads {text!r}"
    h.press_key(0xff0d)
    app.wait_closed(window)
    press(search, "Exit")
    app.wait_closed(search)
    exit_program(app, frame)


def fingers_placed_on_the_usb_reader_are_identified_one_after_the_other(session):
    if not os.path.isdir(PRINTS):
        print("  (no real prints beside the checkout: nothing to place on the reader)")
        return
    home = _enrolled_folder(session, "reader", [("John", "Smith", "101_1.tif"), ("Ann", "Brown", "102_1.tif")])
    # A socket's path has room for 107 bytes: the journey's folder is too deep for it.
    with tempfile.TemporaryDirectory(prefix="lorvane-reader-") as sockets:
        _identify_two_placed_fingers(session, home, os.path.join(sockets, "reader.sock"))


def _identify_two_placed_fingers(session, home, socket_path):
    app, frame, _ = start(session, home, env={"FP_VIRTUAL_IMAGE": socket_path})
    wait_documents(frame, MANAGER, 1)
    choose_usb_reader(app, frame)

    # Automatic identification is on by default: every placed finger is searched at once.
    command(frame, "Operations", "Identification")
    dialog = app.wait_window("Identification")
    scan = h.find(dialog, h.pyatspi.ROLE_PUSH_BUTTON, PUT_FINGER)
    assert not h.is_enabled(scan), "the scan button can be pressed with the USB reader"
    session.desktop.screenshot("reader-identification-waiting")
    place_finger(socket_path, os.path.join(PRINTS, "101_2.tif"))
    first, text = result_window(app)
    assert text.startswith("Person found.") and "Smith John" in text, f"the first result reads {text!r}"

    # The next finger closes the stale result and announces its own.
    assert h.is_showing(first), "the first result closed before the next finger"
    place_finger(socket_path, os.path.join(PRINTS, "102_2.tif"))
    app.wait_closed(first)
    second, text = result_window(app)
    session.desktop.screenshot("reader-identification-second")
    assert text.startswith("Person found.") and "Brown Ann" in text, f"the second result reads {text!r}"
    h.press_key(0xff0d)
    app.wait_closed(second)
    press(dialog, "Exit")
    app.wait_closed(dialog)
    exit_program(app, frame)


def identify_by_scanning_with_the_simulated_scanner(session):
    if not os.path.isdir(PRINTS):
        print("  (no real prints beside the checkout: nothing to scan)")
        return
    home = _enrolled_folder(session, "scan", [("John", "Smith", "101_1.tif"), ("Ann", "Brown", "102_1.tif")])
    # Another impression of John's finger on the scanner's glass.
    app, frame, _ = start(session, home, env={COMPAQ_SIMULATION: os.path.abspath(os.path.join(PRINTS, "101_3.tif"))})
    wait_documents(frame, MANAGER, 1)
    command(frame, "Operations", "Identification")
    dialog = app.wait_window("Identification")
    press(dialog, "Scan fingerprint")
    # The live view freezes on the finger placed a second after it starts; with automatic
    # identification on (the default) the scan dialog accepts by itself and the search runs.
    scan = app.wait_window(SCAN_FINGERPRINT)
    session.desktop.screenshot("scan-dialog-live")
    app.wait_closed(scan)
    window, text = result_window(app)
    session.desktop.screenshot("scan-identification-result")
    assert text.startswith("Person found.") and "Smith John" in text, f"the result window reads {text!r}"
    h.press_key(0xff0d)
    app.wait_closed(window)
    press(dialog, "Exit")
    app.wait_closed(dialog)
    assert os.path.getsize(os.path.join(home, "sst")) == 21, "the scanner settings were not written"
    exit_program(app, frame)


def enrol_a_left_hand_with_the_simulated_scanner(session):
    if not os.path.isdir(PRINTS):
        print("  (no real prints beside the checkout: nothing to scan)")
        return
    home = _folder_with_persons(session, [("John", "Smith", [], 0)])
    app, frame, _ = start(session, home, env={COMPAQ_SIMULATION: os.path.abspath(os.path.join(PRINTS, "103_1.tif"))})
    manager = wait_documents(frame, MANAGER, 1)[0]
    command(frame, "Operations", "Add fingerprints", "Add left hand")
    # The wizard's title names the finger it waits for. Quality control is on by default and
    # freezes nothing by itself: the operator starts each live view (Scan, then Next sample) and
    # stops it on the finger; three samples per finger. A successful series moves on to the next
    # finger by itself, and after the fifth the wizard ends.
    wizard = app.wait_window(lambda title: " hand " in title and " finger" in title, role=h.pyatspi.ROLE_DIALOG)

    titles = capture_whole_hand(wizard, on_first_sample=lambda: session.desktop.screenshot("hand-wizard-left"))
    app.wait_closed(wizard)
    # The hand and finger descriptions as a new database has them: "0" for the left hand, 1 to 5.
    assert titles == [f"0 hand {finger} finger" for finger in range(1, 6)], f"the wizard's titles: {titles}"

    # Every captured finger starts on the manager's person; OK stores all five.
    review = app.wait_window("Fingerprints", role=h.pyatspi.ROLE_DIALOG)
    problems = h.unnamed_controls(review)
    assert not problems, "controls without an accessible name:\n  " + "\n  ".join(problems)
    session.desktop.screenshot("fingerprints-after-the-wizard")
    press(review, "OK")
    app.wait_closed(review)
    rows = wait_until(lambda: (lambda r: len(r) == 5 and r)(grid_rows(manager, "Person fingerprints")),
                      what="five fingerprints in the manager")
    assert sorted(tuple(row.split("|")[2:4]) for row in rows) == [("1", str(f)) for f in range(1, 6)], \
        f"the stored fingers: {rows}"
    exit_program(app, frame)


JOURNEYS = [
    first_start_installs_and_opens_both_windows,
    operations_menu_follows_the_active_window,
    properties_survive_a_restart,
    wrong_password_continues_read_only,
    retry_with_the_right_password_gives_full_access,
    every_control_has_a_name,
    new_person_comes_last_and_into_the_status_bar,
    deleting_a_person_asks_once_and_clears_both_windows,
    event_viewer_filters_by_person_and_whole_days,
    print_to_pdf_writes_two_pages_for_34_events,
    identify_from_a_file_then_verify_by_typing_the_name,
    add_single_finger_with_quality_control_finds_the_person,
    fingers_placed_on_the_usb_reader_are_identified_one_after_the_other,
    identify_by_scanning_with_the_simulated_scanner,
    enrol_a_left_hand_with_the_simulated_scanner,
]
