"""lorvane-cli image: sizes on stdout, a gray map with --pgm, a one-line reason and exit 1 for an
empty image. Usage: cli_image_test.py CLI TEST_DATA SHARED_DATA"""
import os
import struct
import subprocess
import sys
import tempfile

cli, test_data, shared = sys.argv[1:4]
failures = []


def run(*args):
    return subprocess.run([cli, *args], capture_output=True, text=False, timeout=60)


def check(what, condition):
    if not condition:
        failures.append(what)


with tempfile.TemporaryDirectory() as tmp:
    dat = os.path.join(tmp, "two.dat")
    with open(dat, "wb") as f:
        f.write(struct.pack("<5i", 0, 0, 0, 2, 3) + bytes([1, 2, 3, 4, 5, 6]))
    r = run("image", dat)
    check("dat size", r.returncode == 0 and r.stdout == b"4x2\n")

    pgm = os.path.join(tmp, "two.pgm")
    r = run("image", dat, "--pgm", pgm)
    check("pgm exit", r.returncode == 0)
    with open(pgm, "rb") as f:
        check("pgm bytes", f.read() == b"P5\n4 2\n255\n" + bytes([1, 2, 3, 0, 4, 5, 6, 0]))

    r = run("image", os.path.join(test_data, "bmp", "rgb24.bmp"))
    check("bmp size", r.stdout == b"16x7\n")

    for bad in [os.path.join(tmp, "absent.tif"), os.path.join(tmp, "name.tiff"), dat[:-4] + ".bmp"]:
        if bad.endswith(".bmp"):
            with open(bad, "wb") as f:
                f.write(b"BMnonsense")
        r = run("image", bad)
        lines = r.stderr.decode().splitlines()
        check("empty image exit for " + bad, r.returncode == 1 and r.stdout == b"")
        check("one-line reason for " + bad, len(lines) == 1 and bad in lines[0])

    check("usage error", run("image").returncode == 2)
    check("unknown command", run("frobnicate").returncode == 2)

# Every real print of the shared sets reports its documented size, width rounded up to 4.
for folder, size in [("fvc2002-db1b", b"388x374\n"), ("fvc2004-db2b", b"328x364\n")]:
    path = os.path.join(shared, folder)
    if not os.path.isdir(path):
        continue
    for name in sorted(os.listdir(path)):
        if name.endswith(".tif"):
            r = run("image", os.path.join(path, name))
            check(f"{folder}/{name}: {r.stdout!r}", r.returncode == 0 and r.stdout == size)

if failures:
    print("FAILED:\n  " + "\n  ".join(failures))
    sys.exit(1)
print("ok")
