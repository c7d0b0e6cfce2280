"""lorvane-cli export-template and import-template on a program folder of its own: SQLite, and
PostgreSQL when LORVANE_TEST_PG is set. The records of other systems come from the shared
interchange folder; without it those steps are skipped.
Usage: cli_template_test.py CLI SHARED_DATA"""
import os
import re
import sqlite3
import struct
import subprocess
import sys
import tempfile

from cli_support import server_database

cli, shared = sys.argv[1:3]
interop = os.path.join(shared, "..", "interop")
records = os.path.join(interop, "minutiae-records")
failures = []


def check(what, condition):
    if not condition:
        failures.append(what)



def iso_view(data, index=0):
    """(position, [(x, y, angle units)]) of one view of an ISO 2005 record."""
    off = 24
    for v in range(data[22]):
        position, count = data[off], data[off + 3]
        off += 4
        minutiae = []
        for _ in range(count):
            xf, yf, angle, _quality = struct.unpack(">HHBB", data[off:off + 6])
            minutiae.append((xf & 0x3FFF, yf & 0x3FFF, angle))
            off += 6
        if v == index:
            return position, minutiae
        off += 2 + struct.unpack(">H", data[off:off + 2])[0]
    return None


def scenario(engine, connection):
    with tempfile.TemporaryDirectory() as home:
        def run(*args):
            return subprocess.run([cli, "--home", home, *args], capture_output=True, text=True, timeout=600)

        def ok(what, r, code=0):
            check(f"{engine}: {what} (exit {r.returncode}: {r.stdout.strip()} {r.stderr.strip()})",
                  r.returncode == code)
            return r

        def query(sql):
            if connection:
                folder = os.environ["LORVANE_TEST_PG_DIR"]
                name = re.search(r"Database=([^;]*)", connection).group(1)
                out = subprocess.run(["psql", "-h", folder, "-p", "5433", "-U", "postgres", "-d", name, "-Atc", sql],
                                     check=True, capture_output=True, text=True).stdout
                return [tuple(int(v) if v else None for v in line.split("|")) for line in out.splitlines()]
            with sqlite3.connect(os.path.join(home, "DataBase", "dbf.sqlite")) as db:
                return db.execute(sql).fetchall()

        ok("init", run(*(("init", "--database", connection) if connection else ("init",))))
        perid = ok("person", run("person", "add", "--name", "Ada")).stdout.strip()
        print_1 = os.path.join(shared, "fvc2002-db1b", "101_1.tif")
        have_prints = os.path.exists(print_1)

        if os.path.isdir(records):
            iso = os.path.join(records, "fmr.iso2005")
            added = ok("import every view", run("import-template", iso, "--perid", perid)).stdout.split()
            check(f"{engine}: one fingerprint per view ({added})", len(added) == 2)
            if len(added) == 2:
                rows = query(f"select f.HAND, f.FINGER, t.imported from Fingerprints f, datafp4 t "
                             f"where f.FPID = t.fpid and f.FPID in ({added[0]}, {added[1]}) order by f.FPID")
                # Positions 7 and 2: the left and the right index finger.
                check(f"{engine}: positions become hand and finger codes, marked imported ({rows})",
                      rows == [(1, 2, 1), (2, 2, 1)])
                if not connection:
                    with sqlite3.connect(os.path.join(home, "DataBase", "dbf.sqlite")) as db:
                        texts = [r[0] for r in db.execute(f"select FPDESC from Fingerprints where FPID in "
                                                          f"({added[0]}, {added[1]}) order by FPID")]
                    check(f"{engine}: described by the record and view ({texts})",
                          texts == ["fmr.iso2005, view 1", "fmr.iso2005, view 2"])
                out = os.path.join(home, "back.iso")
                ok("export a stored template", run("export-template", "--fpid", added[0], "--format", "iso2005", out))
                with open(iso, "rb") as f:
                    original = iso_view(f.read())
                with open(out, "rb") as f:
                    back = iso_view(f.read())
                check(f"{engine}: the position comes back", back and back[0] == 7)
                close = back and len(back[1]) == len(original[1]) and all(
                    (x, y) == (bx, by) and min((a - ba) % 256, (ba - a) % 256) <= 1
                    for (x, y, a), (bx, by, ba) in zip(sorted(original[1]), sorted(back[1])))
                check(f"{engine}: exported minutiae keep x, y and the angle within a unit", close)
            one = ok("import one view", run("import-template", iso, "--perid", perid, "--view", "2",
                                            "--hand", "3", "--finger", "6")).stdout.split()
            check(f"{engine}: one view", len(one) == 1)
            if len(one) == 1:
                check(f"{engine}: codes given win", query(f"select HAND, FINGER from Fingerprints where FPID = {one[0]}")
                      == [(3, 6)])
            before = query("select count(*) from Fingerprints")
            refused = ok("a view the record lacks", run("import-template", iso, "--perid", perid, "--view", "3"), 2)
            check(f"{engine}: one line names the views ({refused.stderr!r})",
                  "2 finger views" in refused.stderr and refused.stderr.count("\n") == 1)
            ok("an unknown person", run("import-template", iso, "--perid", "999"), 2)
            ok("an unknown hand code", run("import-template", iso, "--perid", perid, "--hand", "9"), 2)
            truncated = os.path.join(interop, "iso", "invalid", "101_1_truncate_1_byte.iso.invalid")
            if os.path.exists(truncated):
                r = ok("a truncated record", run("import-template", truncated, "--perid", perid), 2)
                check(f"{engine}: the reason is given ({r.stderr!r})", "truncated" in r.stderr)
            check(f"{engine}: refused imports add nothing", query("select count(*) from Fingerprints") == before)

        if have_prints:
            # An image's features as an ANSI record: the image's size and 500 ppi in the header.
            out = os.path.join(home, "print.ansi")
            ok("export an image's features", run("export-template", print_1, "--format", "ansi2004", out))
            with open(out, "rb") as f:
                data = f.read()
            width, height, xres, yres = struct.unpack(">HHHH", data[16:24])
            check(f"{engine}: ANSI header ({data[:8]!r} {width}x{height} {xres})",
                  data[:8] == b"FMR\0 20\0" and (width, height, xres, yres) == (388, 374, 197, 197))
            # Imported for another person, our own print of the same finger finds it on the
            # minutiae alone.
            other = ok("second person", run("person", "add", "--name", "Bo")).stdout.strip()
            iso = os.path.join(home, "print.iso")
            ok("export as ISO", run("export-template", print_1, "--format", "iso2005", iso))
            fpid = ok("import our own record", run("import-template", iso, "--perid", other)).stdout.strip()
            # Every other impression finds it: compared with everything our own templates
            # hold, the missing deviations would lose several of them.
            for k in range(2, 9):
                probe = os.path.join(shared, "fvc2002-db1b", f"101_{k}.tif")
                found = ok(f"identify 101_{k} against the imported template", run("identify", probe, "--full"))
                check(f"{engine}: 101_{k} finds the imported template ({found.stdout!r})",
                      re.search(rf"FPID = {fpid}\b", found.stdout) is not None and "Bo" in found.stdout)
            # Each report line names the threshold its match was held against (80 for the
            # imported template, 60 for our own), on every search path and in both modes.
            probe = os.path.join(shared, "fvc2002-db1b", "101_2.tif")
            for path in ("stream", "memory"):
                for mode in (["--full"], []):
                    r = subprocess.run([cli, "--home", home, "identify", probe, *mode], capture_output=True,
                                       text=True, timeout=300, env={**os.environ, "LORVANE_SEARCH_PATH": path})
                    lines = [l for l in r.stdout.splitlines() if "SIMILARITY = " in l]
                    held = [(f"FPID = {fpid})" in l, re.search(r"SIMILARITY = \d+/(\d+)", l).group(1)) for l in lines]
                    check(f"{engine}: {path} {mode}: thresholds of the lines ({r.stdout!r})",
                          bool(held) and all(t == ("80" if imported else "60") for imported, t in held)
                          and (mode == [] or any(imported for imported, _ in held)))

        ok("usage: no format", run("export-template", "--fpid", "1", "out"), 2)
        ok("usage: unknown format", run("export-template", "--fpid", "1", "--format", "iso2011", "out"), 2)
        ok("no such fingerprint", run("export-template", "--fpid", "9999", "--format", "iso2005",
                                      os.path.join(home, "x")), 2)
        not_a_record = os.path.join(home, "prp")
        r = ok("not a record", run("import-template", not_a_record, "--perid", perid), 2)
        check(f"{engine}: not a record says so ({r.stderr!r})", "FMR" in r.stderr)


scenario("sqlite", None)
server = server_database("lorvane_cli_template")
if server:
    scenario("postgres", server)
for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else 0)
