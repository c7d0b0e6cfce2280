"""lorvane-cli match, generalize, eval and settings on a program folder of its own.
Usage: cli_match_test.py CLI TEST_DATA SHARED_DATA"""
import os
import subprocess
import sys
import tempfile

cli, test_data, shared = sys.argv[1:4]
failures = []


def check(what, condition):
    if not condition:
        failures.append(what)


with tempfile.TemporaryDirectory() as home:
    def run(*args):
        return subprocess.run([cli, "--home", home, *args], capture_output=True, text=True, timeout=600)

    r = run("settings")
    check("settings exit", r.returncode == 0)
    check("default thresholds", "matching threshold: 60" in r.stdout and "enrollment threshold: 60" in r.stdout)
    check("settings never create the folder's files", not os.path.exists(os.path.join(home, "prp")))

    db1 = os.path.join(shared, "fvc2002-db1b")
    if os.path.isdir(db1):
        f = lambda name: os.path.join(db1, name)
        genuine = run("match", f("101_1.tif"), f("101_2.tif"))
        impostor = run("match", f("101_1.tif"), f("102_1.tif"))
        score = lambda r: int(r.stdout.split()[1])
        check("genuine match " + genuine.stdout, genuine.returncode == 0 and score(genuine) >= 60)
        check("impostor cut short " + impostor.stdout, impostor.returncode == 0 and score(impostor) == 0)

        r = run("match", f("101_1.tif"), f("101_1.tif"), "--extended")
        lines = dict(line.split(" ", 1) for line in r.stdout.strip().splitlines())
        check("extended keys", list(lines) == ["similarity", "rotation", "shift", "pairs"])
        check("self rotation 2", lines.get("rotation") == "2")
        check("shift of two numbers", len(lines.get("shift", "").split()) == 2)
        check("self pairs", int(lines.get("pairs", "0")) > 10)

        r = run("generalize", f("101_1.tif"), f("101_2.tif"), f("101_3.tif"), "--json")
        check("generalize one finger " + r.stdout[:40], r.returncode == 0 and r.stdout.split()[0] in ("0", "1", "2"))
        r = run("generalize", f("101_1.tif"), f("102_1.tif"), f("103_1.tif"))
        check("generalize three fingers refused", r.returncode == 1 and r.stdout.strip() == "-1")

        scores = os.path.join(home, "scores.txt")
        r = run("eval", db1, "--threads", "2", "--scores", scores)
        keys = [line.split(":")[0] for line in r.stdout.strip().splitlines()]
        check("eval keys " + r.stdout, keys == ["genuine", "impostor", "eer", "fmr100", "fmr1000", "zerofmr",
                                                "threshold", "fmr_at_threshold", "fnmr_at_threshold",
                                                "ms_per_extraction", "comparisons_per_second"])
        values = dict(line.split(": ") for line in r.stdout.strip().splitlines())
        check("eval counts", values.get("genuine") == "560" and values.get("impostor") == "90")
        check("eval eer plausible", float(values.get("eer", "100")) < 15)
        with open(scores) as s:
            scored = [line.split() for line in s.readlines()]
        check("scores file", len(scored) == 650)
        # The rates at the program folder's matching threshold (60 by default), from the scores.
        check("eval threshold", values.get("threshold") == "60")
        genuine = [int(x[2]) for x in scored if x[3] == "genuine"]
        impostor = [int(x[2]) for x in scored if x[3] == "impostor"]
        fmr = 100.0 * (sum(1 for x in impostor if x >= 60) / max(len(impostor), 1))
        fnmr = 100.0 * (sum(1 for x in genuine if x < 60) / max(len(genuine), 1))
        check("eval fmr at threshold", values.get("fmr_at_threshold") == f"{fmr:.2f}")
        check("eval fnmr at threshold", values.get("fnmr_at_threshold") == f"{fnmr:.2f}")

        # One thread gives the same scores and figures as two.
        serial_scores = os.path.join(home, "serial.txt")
        r1 = run("eval", db1, "--threads", "1", "--scores", serial_scores)
        timing = ("ms_per_extraction", "comparisons_per_second")
        figures = lambda out: [l for l in out.strip().splitlines() if l.split(":")[0] not in timing]
        check("eval one thread same figures", figures(r1.stdout) == figures(r.stdout))
        with open(serial_scores) as s:
            check("eval one thread same scores", [line.split() for line in s.readlines()] == scored)

    check("match needs two files", run("match", "a.tif").returncode == 2)
    check("missing image", run("match", os.path.join(home, "no.tif"), os.path.join(home, "no.tif")).returncode == 1)
    check("eval empty folder", run("eval", home).returncode == 1)

if failures:
    print("FAILED:\n  " + "\n  ".join(failures))
    sys.exit(1)
print("ok")
