#!/usr/bin/python3
"""Runs a suite of end-to-end journeys on a private display.

    /usr/bin/python3 tests/e2e/run_e2e.py harness --install build/lib/lorvane/install \
        --fixture build/tests/e2e/e2e_fixture
    /usr/bin/python3 tests/e2e/run_e2e.py journeys --lorvane build/lorvane \
        --cli build/tools/cli/lorvane-cli [-k properties]
    /usr/bin/python3 tests/e2e/run_e2e.py journeys_reader --lorvane build/lorvane \
        --cli build/tools/cli/lorvane-cli
    LORVANE_E2E_INSTALLED=/usr /usr/bin/python3 tests/e2e/run_e2e.py journeys ...   (the
        programs of the installed package instead)

A journeys module (lorvane_journeys.py, or any journeys_*.py) lists its journeys in JOURNEYS and
gives programs(args); the journeys_*.py modules reuse the steps of lorvane_journeys.

Each journey gets a fresh temporary folder; a failing journey leaves a screenshot and the
program's output in --shots and the others still run. Exit status: 0 all passed, 1 a journey
failed, 77 the machine lacks Xvfb, at-spi2-core or pyatspi (the suite is skipped).
"""

import argparse
import importlib
import os
import re
import signal
import sys
import tempfile
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import atspi_harness  # noqa: E402

SKIPPED = 77


class Timeout(BaseException):
    """The whole run took longer than allowed; BaseException so no journey swallows it."""


def _on_alarm(signum, frame):
    raise Timeout()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("suite", help="harness, journeys (lorvane_journeys.py) or the name of a "
                                          "journeys_*.py module beside this file")
    parser.add_argument("--install", help="the setup launcher (harness suite)")
    parser.add_argument("--fixture", help="the harness fixture program (harness suite)")
    parser.add_argument("--lorvane", help="the desktop program (journeys suite)")
    parser.add_argument("--cli", help="lorvane-cli (journeys suite)")
    parser.add_argument("--shots", default=os.path.join(tempfile.gettempdir(), "lorvane-e2e-shots"),
                        help="where screenshots of failures go")
    parser.add_argument("--timeout", type=int, default=240, help="seconds for the whole run")
    parser.add_argument("-k", dest="select", action="append",
                        help="run only the journeys whose name contains this (repeatable: any of them)")
    args = parser.parse_args()
    _use_installed_programs(args)

    missing = atspi_harness.missing_tools()
    if missing:
        print("skipped: this machine lacks " + ", ".join(missing) + " (scripts/install-deps installs them)")
        return SKIPPED

    if args.suite == "harness":
        import harness_smoke as suite
    elif args.suite == "journeys":
        import lorvane_journeys as suite
    elif re.fullmatch(r"journeys_\w+", args.suite) and os.path.exists(
            os.path.join(os.path.dirname(os.path.abspath(__file__)), args.suite + ".py")):
        suite = importlib.import_module(args.suite)
    else:
        parser.error(f"no suite {args.suite}")
    journeys = [journey for journey in suite.JOURNEYS
                if not args.select or any(part in journey.__name__ for part in args.select)]
    try:
        programs = suite.programs(args)
    except ValueError as error:
        parser.error(str(error))

    signal.signal(signal.SIGALRM, _on_alarm)
    signal.signal(signal.SIGTERM, _on_alarm)
    signal.alarm(args.timeout)
    failed = []
    started = time.monotonic()
    try:
        with atspi_harness.Desktop(shots_dir=args.shots) as desktop:
            print(f"display {desktop.display} up after {time.monotonic() - started:.1f} s", flush=True)
            for journey in journeys:
                if not _run(journey, desktop, programs):
                    failed.append(journey.__name__)
    except Timeout:
        print(f"FAILED: the run took more than {args.timeout} s; everything it started was stopped")
        return 1
    finally:
        signal.alarm(0)
    print(f"{len(journeys) - len(failed)} of {len(journeys)} journeys passed in "
          f"{time.monotonic() - started:.1f} s" + (": failed " + ", ".join(failed) if failed else ""))
    return 1 if failed else 0


def _use_installed_programs(args):
    """With LORVANE_E2E_INSTALLED set to an installation prefix (/usr for the Debian package), the
    journeys drive the programs installed there instead of those named on the command line."""
    prefix = os.environ.get("LORVANE_E2E_INSTALLED")
    if not prefix:
        return
    installed = {"lorvane": os.path.join(prefix, "bin", "lorvane"),
                 "cli": os.path.join(prefix, "bin", "lorvane-cli"),
                 "install": os.path.join(prefix, "lib", "lorvane", "install")}
    for name, path in installed.items():
        if getattr(args, name):
            if not os.access(path, os.X_OK):
                raise SystemExit(f"LORVANE_E2E_INSTALLED={prefix}: there is no program {path}")
            setattr(args, name, path)
    print(f"the installed programs under {prefix}", flush=True)


def _run(journey, desktop, programs):
    name = journey.__name__
    started = time.monotonic()
    with tempfile.TemporaryDirectory(prefix=f"{name}-", dir=desktop.scratch_dir) as folder:
        session = Session(desktop, programs, folder)
        try:
            journey(session)
        except Exception:
            shot = desktop.screenshot(name)
            print(f"FAIL {name} ({time.monotonic() - started:.1f} s)")
            traceback.print_exc(file=sys.stdout)
            for app in session.apps:
                app.kill()
                output = app.output().strip()
                if output:
                    print(f"--- output of {app.name}:\n{output}")
            if shot:
                print(f"screenshot: {shot}")
            return False
        finally:
            for app in session.apps:
                app.kill()
    print(f"ok   {name} ({time.monotonic() - started:.1f} s)", flush=True)
    return True


class Session:
    """What one journey works with: the desktop, the programs under test and its own folder."""

    def __init__(self, desktop, programs, folder):
        self.desktop = desktop
        self.programs = programs
        self.folder = folder
        self.apps = []

    def launch(self, argv, **kwargs):
        app = self.desktop.launch(argv, **kwargs)
        self.apps.append(app)
        return app


if __name__ == "__main__":
    sys.exit(main())
