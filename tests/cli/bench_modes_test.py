"""The extraction benchmark measures the modes the program runs: its label names the extraction
and matcher modes, and they are those `lorvane-cli settings` reports for default settings.
Usage: bench_modes_test.py CLI BENCH_EXTRACT"""
import json
import re
import subprocess
import sys
import tempfile

cli, bench = sys.argv[1:3]
failures = []


def check(what, condition):
    if not condition:
        failures.append(what)


with tempfile.TemporaryDirectory() as home:
    r = subprocess.run([cli, "--home", home, "settings"], capture_output=True, text=True, timeout=60)
    settings = dict(line.split(": ", 1) for line in r.stdout.strip().splitlines())
    expected = f"extraction mode {settings.get('extraction mode')}, matcher mode {settings.get('matcher mode')}"
    check("program defaults " + r.stdout, expected == "extraction mode 1, matcher mode 3")

r = subprocess.run([bench, "--benchmark_filter=BM_Extractor_Fvc2002Db1", "--benchmark_format=json"],
                   capture_output=True, text=True, timeout=600)
check("bench exit", r.returncode == 0)
runs = json.loads(r.stdout).get("benchmarks", []) if r.returncode == 0 else []
check("one run", len(runs) == 1)
for run in runs:
    label = run.get("label", "")
    check("label names the program's modes: " + label, re.search(r"extraction mode \d+, matcher mode \d+", label)
          and label.endswith(expected))

if failures:
    print("FAILED:\n  " + "\n  ".join(failures))
    sys.exit(1)
print("ok")
