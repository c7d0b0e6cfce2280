"""lorvane-cli output that scripts and terminals rely on: operator text escaped in the
tab-separated listings and the search report, the --json listings, and a non-zero exit when the
results cannot be written. Usage: cli_output_test.py CLI SHARED_DATA"""
import json
import os
import subprocess
import sys
import tempfile

cli, shared = sys.argv[1:3]
failures = []


def check(what, condition):
    if not condition:
        failures.append(what)


# (typed text, as the tab-separated output shows it)
TEXTS = [
    ("plain Müller", "plain Müller"),
    ("tab\there", "tab\\there"),
    ("two\nlines", "two\\nlines"),
    ("cr\rhere", "cr\\rhere"),
    ("back\\slash", "back\\\\slash"),
    ("esc\x1b[31mred", "esc\\x1b[31mred"),
    ("bell\x07 del\x7f csi\u009b", "bell\\x07 del\\x7f csi\\x9b"),
]

with tempfile.TemporaryDirectory() as home:
    def run(*args, stdout=subprocess.PIPE):
        return subprocess.run([cli, "--home", home, *args], stdout=stdout, stderr=subprocess.PIPE,
                              timeout=600)

    r = run("--version")
    check(f"--version {r.stdout!r}", r.returncode == 0 and r.stdout.startswith(b"lorvane-cli "))
    check("init", run("init").returncode == 0)
    perids = []
    for typed, _ in TEXTS:
        r = run("person", "add", "--name", typed, "--surname", "S " + typed, "--desc", "D " + typed)
        check(f"add {typed!r}: {r.stderr!r}", r.returncode == 0)
        perids.append(int(r.stdout or b"0"))

    listed = run("person", "list").stdout.decode().split("\n")
    check(f"one record per person {listed!r}", listed[-1] == "" and len(listed) == len(TEXTS) + 1)
    for (typed, shown), perid, line in zip(TEXTS, perids, listed):
        check(f"escaped {typed!r}: {line!r}", line == f"{perid}\t{shown}\tS {shown}\tD {shown}")

    r = run("person", "list", "--json")
    persons = json.loads(r.stdout)
    check(f"json exit {r.returncode}", r.returncode == 0)
    check(f"json keeps the texts {persons!r}", persons == [
        {"perid": perid, "name": typed, "surname": "S " + typed, "description": "D " + typed}
        for (typed, _), perid in zip(TEXTS, perids)])

    r = run("events", "--json")
    check(f"no events: an empty array {r.stdout!r}", r.returncode == 0 and json.loads(r.stdout) == [])

    db1 = os.path.join(shared, "fvc2002-db1b")
    if os.path.isdir(db1):
        tricky, shown = TEXTS[2]
        r = run("enroll", "--perid", str(perids[2]), "--desc", "finger\tone", os.path.join(db1, "101_1.tif"))
        check(f"enroll {r.stderr!r}", r.returncode == 0)
        r = run("identify", os.path.join(db1, "101_2.tif"))
        lines = r.stdout.decode().splitlines()
        check(f"report escaped {lines!r}", r.returncode == 0 and len(lines) == 3 and
              lines[0].startswith(f"S {shown} {shown} (PERID = {perids[2]})") and "finger\\tone(FPID" in lines[0]
              and lines[1:] == ["Person found.", f"S {shown} {shown}"[:20]])  # at most 20 characters of the person
        events = run("events").stdout.decode().split("\n")
        check(f"event escaped {events!r}", len(events) == 2 and
              events[0].split("\t")[1:4] == [str(perids[2]), shown, f"S {shown}"] and
              events[0].split("\t")[6] == "finger\\tone")
        r = run("events", "--json")
        rows = json.loads(r.stdout)
        check(f"events json {rows!r}", r.returncode == 0 and len(rows) == 1 and rows[0]["name"] == tricky and
              rows[0]["surname"] == "S " + tricky and rows[0]["description"] == "finger\tone" and
              rows[0]["perid"] == perids[2] and rows[0]["similarity"] > 0)
    else:
        print("events part skipped: no real images in", shared)


    # Results that cannot be written are a failure, whatever the command did.
    if os.path.exists("/dev/full"):
        for args in (("--version",), ("--help",), ("person", "list"), ("person", "list", "--json"),
                     ("events", "--json"), ("settings",)):
            with open("/dev/full", "wb") as full:
                r = run(*args, stdout=full)
            check(f"{args} to a full device: exit {r.returncode} {r.stderr!r}",
                  r.returncode == 2 and b"cannot write the output" in r.stderr)

for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else 0)
