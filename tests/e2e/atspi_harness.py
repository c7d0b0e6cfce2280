"""Drives Qt programs through the accessibility tree, as a screen reader does.

One Desktop per process: pyatspi binds itself to the first accessibility bus it meets.

A Desktop owns a private X server (Xvfb), a private D-Bus session bus and the accessibility
bus of that session; every program started through it is found in the AT-SPI desktop by its
process id. Everything it starts is stopped by close(), also after a failure: the harness makes
itself the subreaper of its descendants, so even processes that the buses fork on their own
are found and ended.

Needs the system's Python (the module pyatspi), Xvfb and at-spi2-core. missing_tools() says
what is absent, so a caller can skip instead of failing.
"""

import contextlib
import ctypes
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

AT_SPI_BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
AT_SPI_REGISTRYD = "/usr/libexec/at-spi2-registryd"

# Generous: the machine may be loaded by parallel builds, and waits poll, so a fast run is
# not slowed down by them.
DEFAULT_WAIT = 30.0
POLL_INTERVAL = 0.1
# An AT-SPI call into a program that answers only after a modal dialog closes: its reply is
# given up after this many milliseconds, and the call counts as delivered.
DISPATCH_TIMEOUT_MS = 1500
NORMAL_TIMEOUT_MS = 20000

_PR_SET_PDEATHSIG = 1
_PR_SET_CHILD_SUBREAPER = 36

pyatspi = None  # imported once the private session exists: it connects to the bus on import

# Runs beside the harness until the harness ends, however it ends (its standard input closes
# then). The accessibility bus launcher's own bus would outlive a harness killed outright; its
# socket, and so its command line, lies in the run's runtime folder, which names it alone.
_GUARD = """
import os, shutil, signal, sys
sys.stdin.buffer.read()
folder = sys.argv[1]
for entry in os.listdir('/proc'):
    if entry == str(os.getpid()):
        continue
    try:
        with open('/proc/%s/cmdline' % entry, 'rb') as cmdline:
            if folder.encode() in cmdline.read():
                os.kill(int(entry), signal.SIGKILL)
    except (OSError, ValueError):
        pass
shutil.rmtree(folder, ignore_errors=True)
"""


class HarnessError(AssertionError):
    """A journey's expectation was not met (a widget, window or state never appeared)."""


def missing_tools():
    """The tools the harness needs that this machine lacks (empty when it can run)."""
    missing = [tool for tool in ("Xvfb", "dbus-daemon", "openbox", "xprop", "xdotool") if shutil.which(tool) is None]
    missing += [path for path in (AT_SPI_BUS_LAUNCHER,) if not os.access(path, os.X_OK)]
    import importlib.util
    for module, package in (("gi", "python3-gi"), ("pyatspi", "python3-pyatspi")):
        if importlib.util.find_spec(module) is None:
            missing.append(f"the python module {module} ({package})")
    return missing


def plain(text):
    """A control's text as a screen reader reads it: mnemonic marks and shortcut column gone."""
    if text is None:
        return ""
    text = text.split("\t", 1)[0]
    return re.sub(r"&(.)", r"\1", text).strip()


def _libc():
    return ctypes.CDLL(None, use_errno=True)


def _die_with_parent():
    # Runs in the child before exec: a harness killed outright takes its programs along.
    _libc().prctl(_PR_SET_PDEATHSIG, signal.SIGKILL)


def _descendants(root_pid):
    """Process ids of every living descendant of root_pid, read from /proc."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat", "rb") as stat:
                fields = stat.read().rsplit(b")", 1)[1].split()
        except OSError:
            continue
        children.setdefault(int(fields[1]), []).append(int(entry))
    found, pending = [], [root_pid]
    while pending:
        for child in children.get(pending.pop(), []):
            found.append(child)
            pending.append(child)
    return found


def wait_until(condition, timeout=DEFAULT_WAIT, what="a condition"):
    """Polls condition() until it returns something true; returns that, or raises."""
    deadline = time.monotonic() + timeout
    last_error = None
    while True:
        try:
            value = condition()
            if value:
                return value
        except Exception as error:  # the tree changes under our feet while windows open
            last_error = error
        if time.monotonic() > deadline:
            detail = f" (last error: {last_error})" if last_error else ""
            raise HarnessError(f"timed out after {timeout:.0f} s waiting for {what}{detail}")
        time.sleep(POLL_INTERVAL)


class Desktop:
    """A private X display with its session bus and accessibility bus."""

    def __init__(self, shots_dir=None, screen="1280x1024x24"):
        self.shots_dir = shots_dir
        self.screen = screen
        self.display = None
        self.env = dict(os.environ)
        self._processes = []
        self._apps = []
        self._runtime_dir = None
        self._guard = None

    @property
    def scratch_dir(self):
        """A folder for the journeys' files, removed with the run even when the harness is killed."""
        return self._runtime_dir

    def __enter__(self):
        try:
            self.start()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def _spawn(self, argv, **kwargs):
        process = subprocess.Popen(argv, env=self.env, preexec_fn=_die_with_parent, **kwargs)
        self._processes.append(process)
        return process

    @staticmethod
    def _read_line(stream, timeout, what):
        ready, _, _ = select.select([stream], [], [], timeout)
        if not ready:
            raise HarnessError(f"{what} did not start within {timeout:.0f} s")
        line = stream.readline().decode().strip()
        if not line:
            raise HarnessError(f"{what} ended at start")
        return line

    def start(self):
        global pyatspi
        # Whatever the buses fork and orphan becomes our child, so close() can end it.
        _libc().prctl(_PR_SET_CHILD_SUBREAPER, 1)
        for variable in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "WAYLAND_DISPLAY",
                         "SESSION_MANAGER", "XAUTHORITY"):
            self.env.pop(variable, None)
        # The buses' sockets and the programs' runtime files stay inside the run.
        self._runtime_dir = tempfile.mkdtemp(prefix="lorvane-e2e-runtime-")
        self.env["XDG_RUNTIME_DIR"] = self._runtime_dir
        self._guard = subprocess.Popen([sys.executable, "-c", _GUARD, self._runtime_dir], stdin=subprocess.PIPE,
                                       start_new_session=True)

        xvfb = self._spawn(["Xvfb", "-displayfd", "1", "-screen", "0", self.screen, "-nolisten", "tcp",
                            "-noreset"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.display = ":" + self._read_line(xvfb.stdout, DEFAULT_WAIT, "Xvfb")
        self.env["DISPLAY"] = self.display
        # A real window manager: frames, placement and focus as an operator's desktop has them.
        self._spawn(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_until(self._window_manager_running, DEFAULT_WAIT, "openbox")

        bus = self._spawn(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self._read_line(bus.stdout, DEFAULT_WAIT, "dbus-daemon")

        self._spawn([AT_SPI_BUS_LAUNCHER, "--launch-immediately"],
                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # pyatspi finds the accessibility bus through these, at import.
        os.environ["DISPLAY"] = self.display
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = self.env["DBUS_SESSION_BUS_ADDRESS"]
        self._wait_for_accessibility_bus()
        import pyatspi as module
        pyatspi = module
        pyatspi.setTimeout(NORMAL_TIMEOUT_MS, NORMAL_TIMEOUT_MS)
        # The registry is started on demand by the accessibility bus; start it ourselves only if
        # that does not happen.
        try:
            wait_until(lambda: pyatspi.Registry.getDesktop(0) is not None, 10, "the AT-SPI registry")
        except HarnessError:
            self._spawn([AT_SPI_REGISTRYD], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            wait_until(lambda: pyatspi.Registry.getDesktop(0) is not None, DEFAULT_WAIT, "the AT-SPI registry")

    def _window_manager_running(self):
        query = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env,
                               capture_output=True, text=True, timeout=10)
        return query.returncode == 0 and "window id" in query.stdout

    def _wait_for_accessibility_bus(self):
        def address():
            query = subprocess.run(
                ["dbus-send", "--session", "--print-reply=literal", "--dest=org.a11y.Bus", "/org/a11y/bus",
                 "org.a11y.Bus.GetAddress"], env=self.env, capture_output=True, text=True, timeout=10)
            return query.returncode == 0 and query.stdout.strip()
        wait_until(address, DEFAULT_WAIT, "the accessibility bus")

    def launch(self, argv, cwd=None, env=None, name=None):
        """Starts a Qt program with accessibility on and returns its App once it is in the tree."""
        program_env = dict(self.env)
        program_env.update({
            "QT_QPA_PLATFORM": "xcb",
            "QT_ACCESSIBILITY": "1",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            # No platform theme from the desktop this runs under.
            "QT_QPA_PLATFORMTHEME": "",
        })
        program_env.update(env or {})
        # Into a file, not a pipe: a chatty program must never block on a full pipe.
        name = name or os.path.basename(argv[0])
        log_path = os.path.join(self._runtime_dir, f"{name}-{len(self._apps)}.log")
        with open(log_path, "wb") as log:
            process = subprocess.Popen(argv, cwd=cwd, env=program_env, preexec_fn=_die_with_parent,
                                       stdout=log, stderr=subprocess.STDOUT)
        self._processes.append(process)
        app = App(self, process, name, log_path)
        self._apps.append(app)
        app.wait_in_tree()
        return app

    def screenshot(self, name):
        """Saves the whole screen as <shots_dir>/<name>.png; returns the path or None."""
        if not self.shots_dir or not self.display or shutil.which("import") is None:
            return None
        os.makedirs(self.shots_dir, exist_ok=True)
        path = os.path.join(self.shots_dir, re.sub(r"[^\w.-]+", "_", name) + ".png")
        try:
            subprocess.run(["import", "-window", "root", "-display", self.display, path], env=self.env,
                           timeout=30, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        except (subprocess.SubprocessError, OSError):
            return None
        return path

    def close(self):
        for app in self._apps:
            app.kill()
        guard, self._guard = self._guard, None
        # Programs first, then the buses, then the display: each may still talk to the next.
        for process in reversed(self._processes):
            _stop(process)
        others = lambda: [pid for pid in _descendants(os.getpid()) if not guard or pid != guard.pid]
        for pid in others():
            _signal(pid, signal.SIGTERM)
        deadline = time.monotonic() + 5
        while others() and time.monotonic() < deadline:
            _reap()
            time.sleep(0.05)
        for pid in others():
            _signal(pid, signal.SIGKILL)
        if guard:
            guard.stdin.close()
            guard.wait()
        _reap()
        self._processes.clear()
        self._apps.clear()
        if self._runtime_dir:
            shutil.rmtree(self._runtime_dir, ignore_errors=True)
            self._runtime_dir = None


def _signal(pid, sig):
    try:
        os.kill(pid, sig)
    except ProcessLookupError:
        pass


def _reap():
    while True:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return
        if pid == 0:
            return


def _stop(process):
    if process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(5)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def _matches(accessible, role, name):
    if role is not None and accessible.getRole() != role:
        return False
    if name is None:
        return True
    actual = plain(accessible.name)
    return name(actual) if callable(name) else actual == plain(name)


def walk(root, max_depth=40):
    """Every accessible under root (root included), depth first, skipping vanished ones."""
    pending = [(root, 0)]
    while pending:
        accessible, depth = pending.pop()
        if accessible is None:
            continue
        yield accessible
        if depth >= max_depth:
            continue
        try:
            count = accessible.childCount
        except Exception:
            continue
        children = []
        for index in range(count):
            try:
                children.append(accessible.getChildAtIndex(index))
            except Exception:
                pass
        pending.extend((child, depth + 1) for child in reversed(children))


def find_all(root, role=None, name=None, showing_only=False):
    found = []
    for accessible in walk(root):
        try:
            if _matches(accessible, role, name) and (not showing_only or is_showing(accessible)):
                found.append(accessible)
        except Exception:
            pass
    return found


def find(root, role=None, name=None, timeout=DEFAULT_WAIT, showing_only=False):
    """The first accessible under root with this role and plain name, waited for."""
    what = f"{_role_text(role)} named {name!r}" if name is not None else _role_text(role)
    return wait_until(lambda: (find_all(root, role, name, showing_only) or [None])[0], timeout, what)


def _role_text(role):
    if role is None:
        return "any widget"
    return str(role)


def unnamed_controls(root):
    """The controls under root that a screen reader would announce without a name (buttons,
    boxes, menu entries, edits), each described for a failure message."""
    p = pyatspi
    menu_roles = {p.ROLE_MENU_ITEM, p.ROLE_CHECK_MENU_ITEM, p.ROLE_RADIO_MENU_ITEM, p.ROLE_MENU}
    named_roles = menu_roles | {p.ROLE_PUSH_BUTTON, p.ROLE_TOGGLE_BUTTON, p.ROLE_CHECK_BOX, p.ROLE_RADIO_BUTTON,
                                p.ROLE_TEXT, p.ROLE_PASSWORD_TEXT, p.ROLE_ENTRY, p.ROLE_SPIN_BUTTON}
    found = []
    for control in walk(root):
        try:
            role = control.getRole()
            # A closed menu's entries are read once it opens; a hidden widget is not read at all.
            if role not in named_roles or (role not in menu_roles and not has_state(control, p.STATE_VISIBLE)):
                continue
            if not plain(control.name):
                parent = control.parent
                found.append(f"{control.getRoleName()} in {parent.getRoleName()} {plain(parent.name)!r}")
        except Exception:
            continue  # gone while walking
    return found


def states(accessible):
    return accessible.getState()


def has_state(accessible, state):
    return accessible.getState().contains(state)


def is_showing(accessible):
    return has_state(accessible, pyatspi.STATE_SHOWING)


def is_enabled(accessible):
    """What a screen reader announces as available: both sensitive and enabled."""
    state = accessible.getState()
    return state.contains(pyatspi.STATE_ENABLED) and state.contains(pyatspi.STATE_SENSITIVE)


def is_checked(accessible):
    return has_state(accessible, pyatspi.STATE_CHECKED)


def action_names(accessible):
    try:
        action = accessible.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(index) for index in range(action.nActions)]


def do_action(accessible, preferred=("press", "click", "activate", "toggle", "Press", "Toggle")):
    """Does the control's default action (press a button, toggle a box, trigger a menu item).

    A program answers the call only when the action's handler returns; a handler that runs a
    modal dialog keeps the reply until the dialog closes. The reply is therefore waited for only
    briefly: a call without a reply counts as delivered, and the caller waits for its effect.
    """
    action = accessible.queryAction()
    names = [action.getName(index) for index in range(action.nActions)]
    if not names:
        raise HarnessError(f"{plain(accessible.name)!r} has no action")
    index = next((names.index(name) for name in preferred if name in names), 0)
    # No allowance for a program that has just started: the reply is not waited for at all.
    pyatspi.setTimeout(DISPATCH_TIMEOUT_MS, 0)
    try:
        action.doAction(index)
    except Exception:
        # No reply in time, or the program ended while answering (Exit): the caller checks the
        # effect, which is what counts.
        pass
    finally:
        pyatspi.setTimeout(NORMAL_TIMEOUT_MS, NORMAL_TIMEOUT_MS)


def click(accessible):
    """Clicks the middle of a control with the mouse's first button, as the operator does."""
    extents = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    if extents.width <= 0 or extents.height <= 0:
        raise HarnessError(f"{plain(accessible.name)!r} has no place on the screen to click")
    pyatspi.Registry.generateMouseEvent(extents.x + extents.width // 2, extents.y + extents.height // 2, "b1c")


def click_into(accessible, timeout=DEFAULT_WAIT):
    """Clicks an edit field as the operator does before typing, and waits until it has the
    keyboard focus: on a loaded machine the window manager may still be placing the window when
    its extents are first read, so a click that missed is given again at the field's new place."""
    deadline = time.monotonic() + timeout
    while True:
        click(accessible)
        try:
            wait_until(lambda: has_state(accessible, pyatspi.STATE_FOCUSED), min(3.0, timeout),
                       f"{plain(accessible.name)!r} focused")
            return
        except HarnessError:
            if time.monotonic() > deadline:
                raise


def set_text(accessible, text):
    """Replaces an edit's text, as typing it would."""
    editable = accessible.queryEditableText()
    if not editable.setTextContents(text):
        raise HarnessError(f"the edit {plain(accessible.name)!r} refused its text")


def text_of(accessible):
    """An edit's text; a masked edit tells only its length (see text_length)."""
    content = accessible.queryText()
    return content.getText(0, content.characterCount)


def text_length(accessible):
    return accessible.queryText().characterCount


def focus(accessible):
    """Gives a control the keyboard focus."""
    if not accessible.queryComponent().grabFocus():
        raise HarnessError(f"{plain(accessible.name)!r} did not take the focus")
    wait_until(lambda: has_state(accessible, pyatspi.STATE_FOCUSED), what=f"{plain(accessible.name)!r} focused")


def type_keys(text):
    """Types text on the keyboard of the display into whatever has the focus."""
    for character in text:
        pyatspi.Registry.generateKeyboardEvent(ord(character), None, pyatspi.KEY_SYM)
        time.sleep(0.02)


def press_key(keysym):
    """Presses and releases one key given by its X key symbol (0xff0d is Return)."""
    pyatspi.Registry.generateKeyboardEvent(keysym, None, pyatspi.KEY_SYM)


class App:
    """One started program and its application in the accessibility tree."""

    def __init__(self, desktop, process, name, log_path):
        self.desktop = desktop
        self.process = process
        self.name = name
        self.root = None
        self._log_path = log_path
        self._output = ""

    def wait_in_tree(self, timeout=DEFAULT_WAIT):
        def application():
            self._check_running()
            desktop = pyatspi.Registry.getDesktop(0)
            for index in range(desktop.childCount):
                app = desktop.getChildAtIndex(index)
                try:
                    if app is not None and app.get_process_id() == self.process.pid:
                        return app
                except Exception:
                    pass
            return None
        self.root = wait_until(application, timeout, f"{self.name} in the accessibility tree")
        return self.root

    def _check_running(self):
        if self.process.poll() is not None:
            raise HarnessError(f"{self.name} ended with status {self.process.returncode}:\n{self.output()}")

    def output(self):
        """What the program has written so far (standard output and errors)."""
        try:
            with open(self._log_path, "rb") as log:
                self._output = log.read().decode(errors="replace")
        except OSError:
            pass  # the run's folder is gone: keep what was read last
        return self._output

    def windows(self):
        return [self.root.getChildAtIndex(index) for index in range(self.root.childCount)]

    def wait_window(self, name, timeout=DEFAULT_WAIT, role=None):
        """A top-level window (frame or dialog) whose plain title contains name (or matches a
        callable), once it is showing."""
        def window():
            self._check_running()
            for candidate in self.windows():
                if candidate is None:
                    continue
                title = plain(candidate.name)
                if (name(title) if callable(name) else plain(name) in title) and \
                        (role is None or candidate.getRole() == role) and is_showing(candidate):
                    return candidate
            return None
        return wait_until(window, timeout, f"a window {name!r} of {self.name}")

    def wait_closed(self, window, timeout=DEFAULT_WAIT):
        """Waits until a window found before is no longer shown."""
        title = plain(window.name)

        def gone():
            self._check_running()
            try:
                state = window.getState()
                return state.contains(pyatspi.STATE_DEFUNCT) or not state.contains(pyatspi.STATE_SHOWING)
            except Exception:
                return True  # the program has dropped it
        wait_until(gone, timeout, f"the window {title!r} of {self.name} to close")

    def window_titles(self):
        return [plain(window.name) for window in self.windows() if window is not None]

    def wait_exit(self, timeout=DEFAULT_WAIT):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise HarnessError(f"{self.name} did not end within {timeout:.0f} s") from None

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def menu_item(window, path, timeout=DEFAULT_WAIT):
    """The menu item at the end of a path of plain texts from the menu bar down, e.g.
    ("Operations", "Add fingerprints", "Add single finger"). The popups need not be open: a
    closed popup's items are in the tree too (under the popup menu child of their item)."""
    container = find(window, pyatspi.ROLE_MENU_BAR, timeout=timeout)
    item = None
    for depth, text in enumerate(path):
        item = wait_until(
            lambda: next((child for child in children(container)
                          if child is not None and child.getRole() == pyatspi.ROLE_MENU_ITEM
                          and plain(child.name) == plain(text)), None),
            timeout, f"the menu entry {' > '.join(path[:depth + 1])!r}")
        if depth < len(path) - 1:
            container = popup_of(item)
    return item


def popup_of(item):
    """The popup menu that a menu item opens."""
    popup = next((child for child in children(item)
                  if child is not None and child.getRole() in (pyatspi.ROLE_POPUP_MENU, pyatspi.ROLE_MENU)), None)
    if popup is None:
        raise HarnessError(f"the menu entry {plain(item.name)!r} opens no menu")
    return popup


def children(accessible):
    return [accessible.getChildAtIndex(index) for index in range(accessible.childCount)]


class MenuDisabled(HarnessError):
    """A menu on the way could not be opened: its entry is grayed."""


@contextlib.contextmanager
def open_menu(window, path):
    """Opens the menus along a path of plain texts from the menu bar down, as the operator does
    (the program may update its entries only then), yields the popup of the last one, and
    closes what it opened."""
    opened = []
    try:
        popup = None
        for depth in range(len(path)):
            item = menu_item(window, path[:depth + 1])
            popup = popup_of(item)
            if is_showing(popup):
                continue
            if not is_enabled(item):
                raise MenuDisabled(f"the menu {' > '.join(path[:depth + 1])!r} is grayed")
            _menu_action(item)
            opened.append((item, popup))
            wait_until(lambda: is_showing(popup), what=f"the menu {' > '.join(path[:depth + 1])!r} to open")
        yield popup
    finally:
        for item, popup in reversed(opened):
            try:
                if is_showing(popup):
                    _menu_action(item)
                    wait_until(lambda: not is_showing(popup), 10, "a menu to close")
            except Exception:
                pass  # closing is a courtesy to the next step; a stuck menu shows up there


def _shown_entries(popup):
    return [child for child in children(popup)
            if child is not None and child.getRole() != pyatspi.ROLE_SEPARATOR
            and has_state(child, pyatspi.STATE_VISIBLE)]


def menu_entries(window, path):
    """The plain texts of a menu's entries in order, as the operator sees them with the menu
    open (only an open menu tells the entries hidden in the current window apart: a closed
    one reports all as invisible); separators are left out."""
    with open_menu(window, path) as popup:
        return [plain(child.name) for child in _shown_entries(popup)]


def menu_states(window, path):
    """Whether each entry of a menu can be chosen (plain text -> bool), read with it open."""
    with open_menu(window, path) as popup:
        return {plain(child.name): is_enabled(child) for child in _shown_entries(popup)}


def menu_bar_entries(window):
    bar = find(window, pyatspi.ROLE_MENU_BAR)
    return [plain(child.name) for child in children(bar)
            if child is not None and has_state(child, pyatspi.STATE_VISIBLE)]


def _menu_action(item):
    # Opens a closed popup and closes an open one.
    do_action(item, preferred=("ShowMenu", "showMenu"))
