"""lorvane-cli tone: the note's frequency, the duration held and the output chosen on one line;
arguments out of range are refused with exit 2. Usage: cli_tone_test.py CLI"""
import re
import subprocess
import sys
import time

cli = sys.argv[1]
failures = []
line = re.compile(r"tone: (beeper /\S+|alsa \S+|silent), (\d+) Hz, (\d+) ms\n")


def run(*args):
    start = time.monotonic()
    r = subprocess.run([cli, *args], capture_output=True, text=True, timeout=60)
    return r, time.monotonic() - start


def check(what, condition):
    if not condition:
        failures.append(what)


for args, hertz, ms in [((), 951, 300), (("12",), 800, 300), (("20", "100"), 1269, 100), (("-12", "0"), 200, 0)]:
    r, seconds = run("tone", *args)
    m = line.fullmatch(r.stdout)
    check(f"tone {args}: {r.stdout!r}", r.returncode == 0 and m is not None)
    if m:
        check(f"tone {args} frequency", int(m.group(2)) == hertz and int(m.group(3)) == ms)
    check(f"tone {args} held {seconds:.3f} s", seconds >= ms / 1000)

for bad in [("x",), ("15", "y"), ("15", "-1"), ("15", "5001"), ("1", "2", "3"), ("15", "10ms")]:
    r, _ = run("tone", *bad)
    check(f"refused {bad}", r.returncode == 2 and r.stdout == "" and "usage" in r.stderr)

r, _ = run("--help")
check("listed in --help", "tone [NOTE [MS]]" in r.stdout)

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("ok")
