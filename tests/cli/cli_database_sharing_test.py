"""lorvane-cli with several processes on one database, and with databases it must refuse or may
only read: SQLite, and PostgreSQL when LORVANE_TEST_PG is set.
Usage: cli_database_sharing_test.py CLI SHARED_DATA"""
import os
import re
import sqlite3
import subprocess
import sys
import tempfile
import time

cli, shared = os.path.abspath(sys.argv[1]), sys.argv[2]
failures = []
prints = os.path.join(shared, "fvc2002-db1b")
pg_folder = os.environ.get("LORVANE_TEST_PG_DIR", "")


def check(what, condition):
    if not condition:
        failures.append(what)


def psql(database, sql):
    return subprocess.run(["psql", "-h", pg_folder, "-p", "5433", "-U", "postgres", "-d", database, "-tAqc", sql],
                          check=True, capture_output=True, text=True).stdout.strip()


def fresh_server_database(name):
    """An empty database on the test server; its connection string, or None without a server."""
    pg = os.environ.get("LORVANE_TEST_PG", "")
    if not pg or not pg_folder:
        return None
    psql("postgres", f"drop database if exists {name} with (force)")
    psql("postgres", f"create database {name}")
    return re.sub(r"Database=[^;]*", f"Database={name}", pg)


class Folder:
    """A program folder of its own on one engine; `query` reads the database directly."""

    def __init__(self, home, engine):
        self.home = home
        self.engine = engine
        self.server = f"lorvane_sharing_{os.getpid()}" if engine == "postgres" else None
        self.connection = fresh_server_database(self.server) if self.server else None
        self.file = os.path.join(home, "DataBase", "dbf.sqlite")

    def run(self, *args, stdin="", user=None):
        prefix = ["runuser", "-u", user, "--"] if user else []
        return subprocess.run([*prefix, cli, "--home", self.home, *args], capture_output=True, text=True,
                              timeout=600, input=stdin)

    def add_person(self, name):
        """The new person's PERID; a refused addition is a failure with what the program said."""
        r = self.run("person", "add", "--name", name)
        check(f"person {name} added ({r.returncode}: {r.stderr.strip()})", r.returncode == 0 and r.stdout.strip())
        return r.stdout.strip() or "null"

    def start(self, *args):
        return subprocess.Popen([cli, "--home", self.home, *args], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                text=True)

    def init(self):
        return self.run(*(("init", "--database", self.connection) if self.connection else ("init",)))

    def query(self, sql):
        if self.server:
            return psql(self.server, sql)
        with sqlite3.connect(self.file) as db:
            return "\n".join("|".join(str(v) for v in row) for row in db.execute(sql).fetchall())

    def empty_database(self):
        """The database as it is right after installation: no tables, no rows."""
        if self.server:
            fresh_server_database(self.server)
        else:
            for suffix in ("", "-wal", "-shm"):
                if os.path.exists(self.file + suffix):
                    os.remove(self.file + suffix)
            open(self.file, "wb").close()


def sharing(engine, folder):
    f = lambda name: os.path.join(prints, name)
    r = folder.init()
    check(f"{engine}: init ({r.returncode}: {r.stderr.strip()})", r.returncode == 0)

    # Programs opening a new, empty database at the same moment seed the code rows once.
    # (The window is short: on SQLite a few rounds of eight programs show it.)
    for round_ in range(8):
        folder.empty_database()
        openers = [folder.start("person", "list") for _ in range(8)]
        codes = [p.wait(timeout=600) for p in openers]
        check(f"{engine}: concurrent opens succeed {codes}", codes == [0] * 8)
        hands, fingers = folder.query("select count(*) from HANDS"), folder.query("select count(*) from FINGERS")
        check(f"{engine}: round {round_}: 3 hands and 6 fingers, not {hands} and {fingers}",
              (hands, fingers) == ("3", "6"))
        versions = folder.query("select count(*) from GalleryVersion")
        check(f"{engine}: round {round_}: one row counts the gallery's changes, not {versions}", versions == "1")
    coded = folder.add_person("Coded")
    for hand, finger in (("6", "2"), ("1", "12")):
        r = folder.run("enroll", "--perid", coded, "--hand", hand, "--finger", finger, f("101_1.tif"))
        check(f"{engine}: hand {hand} finger {finger} refused ({r.returncode})", r.returncode == 2)

    # An enrolment racing the deletion of its person: the person is checked, the print
    # extracted (some 100 ms), then the fingerprint written; the deletion lands in between.
    for round_ in range(3):
        perid = folder.add_person(f"Racer{round_}")
        enrol = folder.start("enroll", "--perid", perid, f("101_1.tif"), f("101_2.tif"), f("101_3.tif"))
        delete = folder.run("delete-person", perid)
        enrolled = enrol.wait(timeout=600)
        check(f"{engine}: deletion while enrolling ({delete.returncode}: {delete.stderr.strip()})",
              delete.returncode == 0)
        orphans = folder.query("select count(*) from Fingerprints where PERID not in (select PERID from Persons)")
        check(f"{engine}: round {round_}: no fingerprint without its person ({orphans}, enrol exit {enrolled})",
              orphans == "0")

    # The same race held open on the server: a fingerprint inserted but not yet committed when
    # the deletion starts. The deletion waits for it and takes it along.
    if folder.server:
        perid = folder.add_person("Held")
        held = subprocess.Popen(["psql", "-h", pg_folder, "-p", "5433", "-U", "postgres", "-d", folder.server,
                                 "-qc", f"begin; insert into Fingerprints (PERID, FPDESC, HAND, FINGER) "
                                        f"values ({perid}, 'held', 1, 1); select pg_sleep(2); commit;"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        time.sleep(0.5)
        delete = folder.run("delete-person", perid)
        held.wait(timeout=600)
        check(f"{engine}: deletion behind an open insertion ({delete.returncode}: {delete.stderr.strip()})",
              delete.returncode == 0 and folder.query(f"select count(*) from Fingerprints where PERID = {perid}") == "0")

    # A one-to-one check names a person; PERID 0 would compare with every fingerprint.
    owner = folder.add_person("Owner")
    check(f"{engine}: enrolled", folder.run("enroll", "--perid", owner, f("102_1.tif")).returncode == 0)
    for perid in ("0", "-1", "-5"):
        r = folder.run("verify", "--perid", perid, f("102_2.tif"))
        check(f"{engine}: verify --perid {perid} refused ({r.returncode}: {r.stdout.strip()} {r.stderr.strip()})",
              r.returncode == 2 and r.stdout == "" and r.stderr.count("\n") == 1)

    # delete-person takes the person's events with it.
    check(f"{engine}: verified", folder.run("verify", "--perid", owner, f("102_2.tif")).returncode == 0)
    check(f"{engine}: deleted", folder.run("delete-person", owner).returncode == 0)
    check(f"{engine}: no events left", folder.query(f"select count(*) from Events where PERID = {owner}") == "0")


def in_memory():
    """Connection strings that name SQLite's in-memory database are refused, by init and on open."""
    refused = ["Driver=QSQLITE;Database=:memory:", "Driver=QSQLITE;Database=file::memory:",
               "Driver=QSQLITE;Database=file:x?mode=memory", "Driver=QSQLITE;Database="]
    for connection in refused:
        with tempfile.TemporaryDirectory() as home, tempfile.TemporaryDirectory() as cwd:
            r = subprocess.run([cli, "--home", home, "init", "--database", connection], capture_output=True,
                               text=True, cwd=cwd)
            check(f"{connection}: init refused with a reason ({r.returncode}: {r.stderr!r})",
                  r.returncode == 2 and ("in-memory" in r.stderr or "no database file" in r.stderr))
            check(f"{connection}: init leaves nothing in the working folder {os.listdir(cwd)}", not os.listdir(cwd))
            # A location record written by hand is refused on open.
            subprocess.run([cli, "--home", home, "init"], capture_output=True, cwd=cwd)
            data = connection.encode()
            with open(os.path.join(home, "dtbl"), "wb") as record:
                record.write(len(data).to_bytes(4, "little") + data)
            r = subprocess.run([cli, "--home", home, "person", "add", "--name", "X"], capture_output=True,
                               text=True, cwd=cwd)
            check(f"{connection}: person add refused ({r.returncode}: {r.stderr!r})",
                  r.returncode == 2 and ("in-memory" in r.stderr or "no database file" in r.stderr))


def read_only():
    """A program folder this user cannot write: lists and searches work, changes are refused."""
    with tempfile.TemporaryDirectory() as home:
        folder = Folder(home, "sqlite")
        folder.init()
        perid = folder.add_person("Reader")
        folder.run("enroll", "--perid", perid, os.path.join(prints, "103_1.tif"))
        # As root the permissions bind another user only; otherwise this user's own.
        user = "nobody" if os.getuid() == 0 else None
        for path, _, files in os.walk(home):
            os.chmod(path, 0o555)
            for name in files:
                os.chmod(os.path.join(path, name), 0o444)
        os.chmod(home, 0o755)
        try:
            r = folder.run("person", "list", user=user)
            check(f"read-only: person list ({r.returncode}: {r.stderr!r})",
                  r.returncode == 0 and r.stdout.startswith(f"{perid}\tReader"))
            r = folder.run("identify", os.path.join(prints, "103_2.tif"), user=user)
            check(f"read-only: identify ({r.returncode}: {r.stderr!r})",
                  r.returncode == 0 and "Person found." in r.stdout and "read-only" in r.stderr
                  and "not kept in the audit record" in r.stderr)
            r = folder.run("person", "add", "--name", "Writer", user=user)
            check(f"read-only: a change is refused as read-only ({r.returncode}: {r.stderr!r})",
                  r.returncode == 2 and "read-only" in r.stderr and "damaged" not in r.stderr)
        finally:
            for path, _, _ in os.walk(home):
                os.chmod(path, 0o755)


if os.path.isdir(prints):
    for engine in ("sqlite", "postgres"):
        with tempfile.TemporaryDirectory() as home:
            folder = Folder(home, engine)
            if engine == "postgres" and not folder.connection:
                continue
            sharing(engine, folder)
            if folder.server:
                psql("postgres", f"drop database if exists {folder.server} with (force)")
    read_only()
else:
    print("skipped: no real images in", shared)
in_memory()

for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else 0)
