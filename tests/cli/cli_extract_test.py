"""lorvane-cli extract: the JSON form, the binary image, the trace images and the failures.
Usage: cli_extract_test.py CLI TEST_DATA SHARED_DATA"""
import json
import os
import subprocess
import sys
import tempfile

cli, test_data, shared = sys.argv[1:4]
failures = []


def check(what, condition):
    if not condition:
        failures.append(what)


def run(*args):
    return subprocess.run([cli, "extract", *args], capture_output=True, timeout=120)


prints = []
for folder in ["fvc2002-db1b", "fvc2004-db2b"]:
    path = os.path.join(shared, folder)
    if os.path.isdir(path):
        prints += [os.path.join(path, n) for n in sorted(os.listdir(path)) if n.endswith("_1.tif")]
source = prints[0] if prints else os.path.join(test_data, "tif", "gray8.tif")

with tempfile.TemporaryDirectory() as tmp:
    binary = os.path.join(tmp, "binary.pgm")
    trace = os.path.join(tmp, "trace")
    r = run(source, "--json", "--binary", binary, "--trace", trace)
    check("exit 0", r.returncode == 0)
    doc = json.loads(r.stdout)
    check("keys", list(doc) == ["width", "height", "good", "g", "grid_size", "grid", "minutiae", "singular"])
    n = doc["grid_size"]
    check("grid is n x n", len(doc["grid"]) == n and all(len(row) == n for row in doc["grid"]))
    check("minutiae of four", all(len(m) == 4 for m in doc["minutiae"]))
    check("singular types", all(s[3] in (1, -1) for s in doc["singular"]))
    with open(binary, "rb") as f:
        data = f.read()
    header_end = data.index(b"255\n") + 4
    check("binary pixels", set(data[header_end:]) <= {0, 255})
    for stage in ["resampled", "normalized", "orientation", "coherence", "foreground", "smoothed", "binary", "skeleton"]:
        check("trace " + stage, os.path.isfile(os.path.join(trace, stage + ".pgm")))

    r = run(source, "--scale", "150", "--json")
    half = json.loads(r.stdout)
    check("scale 150 shrinks the working image", half["width"] == doc["width"] * 100 // 150)

    r = run(source)
    check("summary", r.returncode == 0 and b"minutiae" in r.stdout)

    r = run(source, "--scale", "100000")
    check("vanishing scale fails", r.returncode == 1 and len(r.stderr.decode().splitlines()) == 1)
    if doc["width"] * doc["height"] > 6400:  # 100 times longer sides exceed 64 megapixels
        r = run(source, "--scale", "1")
        check("scale 1 beyond 64 megapixels fails cleanly",
              r.returncode == 1 and b"64 megapixels" in r.stderr and len(r.stderr.decode().splitlines()) == 1)
    r = run(os.path.join(tmp, "missing.bmp"))
    check("empty image fails", r.returncode == 1 and len(r.stderr.decode().splitlines()) == 1)
    check("bad scale is a usage error", run(source, "--scale", "x").returncode == 2)

# Every real print gives plausible features.
for path in prints:
    r = run(path, "--json")
    doc = json.loads(r.stdout) if r.returncode == 0 else {"minutiae": []}
    check(f"{path}: {len(doc['minutiae'])} minutiae", 10 <= len(doc["minutiae"]) <= 150)

if failures:
    print("FAILED:\n  " + "\n  ".join(failures))
    sys.exit(1)
print("ok")
