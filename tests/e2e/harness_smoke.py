"""The harness proven on programs that do not need the desktop program: the setup launcher and
a fixture window with a menu bar, a modal dialog, a check box and edits."""

import os

import atspi_harness as h


def programs(args):
    if not args.install or not args.fixture:
        raise ValueError("the harness suite needs --install and --fixture")
    return {"install": os.path.abspath(args.install), "fixture": os.path.abspath(args.fixture)}


def install_launcher_buttons_and_exit(session):
    # Started from a folder without DATA, so the product's setup cannot be found.
    app = session.launch([session.programs["install"]], cwd=session.folder, name="install")
    dialog = app.wait_window("Install Lorvane", role=h.pyatspi.ROLE_DIALOG)
    names = [h.plain(button.name) for button in h.find_all(dialog, h.pyatspi.ROLE_PUSH_BUTTON)]
    assert names == ["Install MS Data Access 2.1 (MUST BE installed)", "Install Lorvane", "Exit"], names

    # A press that makes the launcher show a message box: the box is found as its own window,
    # answered, and the launcher keeps running.
    h.do_action(h.find(dialog, h.pyatspi.ROLE_PUSH_BUTTON, "Install Lorvane"))
    message = app.wait_window(lambda title: title != "Install Lorvane")
    label = h.find(message, h.pyatspi.ROLE_LABEL)
    assert h.plain(label.name), "the message box says nothing"
    h.do_action(h.find(message, h.pyatspi.ROLE_PUSH_BUTTON, "OK"))
    app.wait_closed(message)

    h.do_action(h.find(dialog, h.pyatspi.ROLE_PUSH_BUTTON, "Exit"))
    status = app.wait_exit()
    assert status == 0, f"the launcher ended with status {status}"


def fixture_menus(session):
    app = session.launch([session.programs["fixture"]], name="e2e_fixture")
    window = app.wait_window("Harness fixture", role=h.pyatspi.ROLE_FRAME)
    assert h.menu_bar_entries(window) == ["File", "Help"], h.menu_bar_entries(window)
    entries = h.menu_entries(window, ("File",))
    assert entries == ["Settings...", "More", "Exit"], entries
    # A submenu is opened through its parent; its states are read with both open.
    assert h.menu_states(window, ("File", "More")) == {"Inner": True, "Unavailable": False}
    assert not h.is_showing(h.popup_of(h.menu_item(window, ("File",)))), "the menu was left open"
    assert h.is_enabled(h.menu_item(window, ("File", "More", "Inner")))
    assert not h.is_enabled(h.menu_item(window, ("File", "More", "Unavailable")))
    try:
        h.menu_item(window, ("File", "Missing"), timeout=1)
    except h.HarnessError:
        pass
    else:
        raise AssertionError("a menu entry that does not exist was found")

    h.do_action(h.menu_item(window, ("File", "Exit")))
    assert app.wait_exit() == 0


def fixture_modal_dialog_from_menu(session):
    app = session.launch([session.programs["fixture"]], name="e2e_fixture")
    window = app.wait_window("Harness fixture", role=h.pyatspi.ROLE_FRAME)
    # The menu item runs the dialog modally: the program answers the call only when the dialog
    # has closed, and the harness must not wait for that.
    h.do_action(h.menu_item(window, ("File", "Settings...")))
    dialog = app.wait_window("Fixture settings")

    remember = h.find(dialog, h.pyatspi.ROLE_CHECK_BOX, "Remember the name")
    assert h.is_checked(remember)
    h.do_action(remember)
    h.wait_until(lambda: not h.is_checked(remember), what="the check box to clear")
    h.click(remember)
    h.wait_until(lambda: h.is_checked(remember), what="the clicked check box to be checked")

    name = h.find(dialog, h.pyatspi.ROLE_TEXT, "Name")
    h.set_text(name, "Ada Lovelace")
    assert h.text_of(name) == "Ada Lovelace"

    # A masked edit takes a text through the tree too, and then the rest on the keyboard, as an
    # operator types it (the cursor stays at the end of the text put in).
    secret = h.find(dialog, h.pyatspi.ROLE_PASSWORD_TEXT, "Secret")
    h.set_text(secret, "s3")
    h.wait_until(lambda: h.text_length(secret) == 2, what="two characters put in")
    h.focus(secret)
    h.type_keys("cret")
    h.wait_until(lambda: h.text_length(secret) == 6, what="four more typed")

    h.do_action(h.find(dialog, h.pyatspi.ROLE_PUSH_BUTTON, "OK"))
    app.wait_closed(dialog)
    h.do_action(h.menu_item(window, ("File", "Exit")))
    assert app.wait_exit() == 0
    assert "remember=1 name=Ada Lovelace secret=s3cret" in app.output().splitlines(), app.output()


def unnamed_controls_are_found(session):
    app = session.launch([session.programs["fixture"]], name="e2e_fixture")
    window = app.wait_window("Harness fixture")
    # Only the toolbar's picture button has no name; the menus, including the closed ones, do.
    problems = h.wait_until(lambda: h.unnamed_controls(window), what="the unnamed button")
    assert len(problems) == 1 and problems[0].startswith("push button in tool bar"), problems
    h.do_action(h.menu_item(window, ("File", "Settings...")))
    dialog = app.wait_window("Fixture settings")
    assert h.unnamed_controls(dialog) == [], h.unnamed_controls(dialog)
    h.do_action(h.find(dialog, h.pyatspi.ROLE_PUSH_BUTTON, "Cancel"))
    app.wait_closed(dialog)


def screenshot_of_the_display(session):
    app = session.launch([session.programs["fixture"]], name="e2e_fixture")
    app.wait_window("Harness fixture")
    shot = session.desktop.screenshot("harness-screenshot")
    assert shot and os.path.getsize(shot) > 0, "no screenshot written"
    os.remove(shot)


JOURNEYS = [
    install_launcher_buttons_and_exit,
    fixture_menus,
    fixture_modal_dialog_from_menu,
    unnamed_controls_are_found,
    screenshot_of_the_display,
]
