"""lorvane-cli on hostile program folders: the password record that exists but cannot be read,
FIFOs and links at the places of the small files, writes that fail part way, a missing HOME and
--home names that are not valid UTF-8. Usage: cli_folder_test.py CLI"""
import os
import resource
import signal
import subprocess
import sys
import tempfile

cli = os.path.abspath(sys.argv[1])
failures = []
NOBODY = 65534
# A FIFO must never make a command wait for a writer; anything slower than this is a hang.
HANG_SECONDS = 20


def check(what, condition):
    if not condition:
        failures.append(what)


def run(home, *args, stdin=b"", env=None, preexec=None):
    command = [cli] + (["--home", home] if home is not None else []) + list(args)
    try:
        return subprocess.run(command, capture_output=True, input=stdin, timeout=HANG_SECONDS, env=env,
                              preexec_fn=preexec)
    except subprocess.TimeoutExpired:
        return subprocess.CompletedProcess(command, "hang", b"", b"")


def refused(what, r, text, code=2):
    """Exit 2 (the image command: 1) with one line on stderr that says why."""
    err = r.stderr.decode(errors="replace")
    check(f"{what}: refused with one line naming '{text}' ({r.returncode}: {err!r})",
          r.returncode == code and err.count("\n") == 1 and text in err)


def ok(what, r, code=0):
    check(f"{what} (exit {r.returncode}: {r.stdout!r} {r.stderr!r})", r.returncode == code)
    return r


def as_nobody():
    os.setgid(NOBODY)
    os.setuid(NOBODY)


def installed(folder):
    ok("init", run(folder, "init"))
    return folder


def unreadable(path):
    """The file cannot be read by the command: mode 000, and for the superuser a run as nobody."""
    os.chmod(path, 0)
    return as_nobody if os.geteuid() == 0 else None


# Only a missing record means "no password": a record that is there but cannot be read or is
# damaged refuses every change, including setting a new password and re-pointing the database.
def broken_records():
    whole = bytes([48]) + bytes(48)
    makers = {
        "folder": lambda p: os.mkdir(p),
        "FIFO": lambda p: os.mkfifo(p),
        "empty": lambda p: open(p, "wb").close(),
        "short": lambda p: open(p, "wb").write(whole[:30]),
        "length byte 47": lambda p: open(p, "wb").write(bytes([47]) + whole[1:]),
        "one byte more": lambda p: open(p, "wb").write(whole + b"\0"),
        "unreadable": lambda p: open(p, "wb").write(whole),
    }
    for kind, make in makers.items():
        with tempfile.TemporaryDirectory() as home:
            os.chmod(home, 0o755)
            installed(home)
            record = os.path.join(home, "lala")
            make(record)
            preexec = unreadable(record) if kind == "unreadable" else None
            if preexec:
                # The database must stay writable for the unprivileged user.
                for root, dirs, files in os.walk(home):
                    for name in dirs + files:
                        path = os.path.join(root, name)
                        if path != record:
                            os.chown(path, NOBODY, NOBODY)
                os.chown(home, NOBODY, NOBODY)
            for args in (("person", "add", "--name", "X"), ("delete-person", "1"), ("password", "set"),
                         ("import-v13",), ("init", "--database", f"Driver=QSQLITE;Database={home}/other.sqlite")):
                refused(f"{kind} record: {args[0]}", run(home, *args, stdin=b"\n\n", preexec=preexec),
                        "password record")
            check(f"{kind} record: no person added",
                  run(home, "person", "list", preexec=preexec).stdout == b"")
            check(f"{kind} record: location unchanged", not os.path.exists(os.path.join(home, "dtbl")))


# Passwords are the bytes typed: two passwords that are not UTF-8 do not open each other's record.
def password_bytes():
    with tempfile.TemporaryDirectory() as home:
        installed(home)
        ok("password set as Latin-1 bytes", run(home, "password", "set", stdin=b"caf\xe9\n"))
        refused("another non-UTF-8 password", run(home, "person", "add", "--name", "X", stdin=b"caf\xe8\n"),
                "Wrong password")
        refused("the replacement character", run(home, "person", "add", "--name", "X",
                                                  stdin="caf\ufffd\n".encode()), "Wrong password")
        ok("the same bytes", run(home, "person", "add", "--name", "X", stdin=b"caf\xe9\n"))


# Re-pointing the workstation and rewriting the templates are changes: they ask for the password.
def guarded_commands():
    with tempfile.TemporaryDirectory() as home:
        installed(home)
        ok("password set", run(home, "password", "set", stdin=b"secret\n"))
        other = f"Driver=QSQLITE;Database={home}/other.sqlite"
        refused("init --database without the password", run(home, "init", "--database", other), "Wrong password")
        refused("init --database with a wrong password", run(home, "init", "--database", other, stdin=b"no\n"),
                "Wrong password")
        check("init --database refused: location unchanged", not os.path.exists(os.path.join(home, "dtbl")))
        check("init --database refused: no database made", not os.path.exists(os.path.join(home, "other.sqlite")))
        ok("init --database with the password", run(home, "init", "--database", other, stdin=b"secret\n"))
        check("init --database: location written", os.path.exists(os.path.join(home, "dtbl")))
        ok("init without --database needs no password", run(home, "init"))
        refused("import-v13 without the password", run(home, "import-v13"), "Wrong password")
        ok("import-v13 with the password", run(home, "import-v13", stdin=b"secret\n"))


# A write that fails part way (a file size limit, as a full disk) leaves the old record working.
def failed_write():
    def limited():
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (10, resource.RLIM_INFINITY))

    with tempfile.TemporaryDirectory() as home:
        installed(home)
        ok("password set", run(home, "password", "set", stdin=b"secret\n"))
        record = os.path.join(home, "lala")
        before = open(record, "rb").read()
        r = run(home, "password", "set", stdin=b"secret\nnew\n", preexec=limited)
        check(f"limited write fails ({r.returncode})", r.returncode == 2)
        check("old record intact", open(record, "rb").read() == before)
        check("no temporary file left", sorted(os.listdir(home)) == sorted(
            ["DataBase", "hoff.bmp", "hon.bmp", "hsel.bmp", "language.txt", "lala", "prp"]))
        refused("old password still guards", run(home, "person", "add", "--name", "X", stdin=b"new\n"),
                "Wrong password")
        ok("old password still opens", run(home, "person", "add", "--name", "X", stdin=b"secret\n"))


# Links: writes replace the link itself; the file it points to is neither changed nor created.
def links():
    with tempfile.TemporaryDirectory() as home, tempfile.TemporaryDirectory() as elsewhere:
        target = os.path.join(elsewhere, "target")
        with open(target, "wb") as f:
            f.write(b"keep me")
        os.chmod(target, 0o644)
        os.symlink(target, os.path.join(home, "lala"))
        for name in ("prp", "language.txt"):
            os.symlink(os.path.join(elsewhere, "dangling-" + name), os.path.join(home, name))
        # The link target is no valid record: the folder is protected until the link is removed.
        refused("password record through a link to another file", run(home, "password", "set", stdin=b"x\n"),
                "password record")
        os.remove(os.path.join(home, "lala"))
        os.symlink(os.path.join(elsewhere, "dangling-lala"), os.path.join(home, "lala"))
        ok("init over dangling links", run(home, "init"))
        ok("password set over a dangling link", run(home, "password", "set", stdin=b"x\n"))
        for name in ("prp", "language.txt", "lala"):
            path = os.path.join(home, name)
            check(f"{name} is a file now", os.path.isfile(path) and not os.path.islink(path))
            check(f"{name}: link target not created", not os.path.exists(os.path.join(elsewhere, "dangling-" + name)))
        check("lala private", (os.stat(os.path.join(home, "lala")).st_mode & 0o777) == 0o600)
        check("link target untouched", open(target, "rb").read() == b"keep me"
              and (os.stat(target).st_mode & 0o777) == 0o644)


# FIFOs at the places of files end a command at once with a reason, never a hang.
def fifos():
    with tempfile.TemporaryDirectory() as home:
        installed(home)
        fifo = os.path.join(home, "print.tif")
        os.mkfifo(fifo)
        refused("image FIFO", run(home, "image", fifo), "not a regular file", code=1)
        refused("identify FIFO", run(home, "identify", fifo), "not a regular file")
        os.mkfifo(os.path.join(home, "dtbl"))
        refused("location record FIFO", run(home, "person", "list"), "location record")
        os.remove(os.path.join(home, "dtbl"))
        for name in ("prp", "language.txt", "eva", "mva"):
            os.remove(os.path.join(home, name)) if os.path.exists(os.path.join(home, name)) else None
            os.mkfifo(os.path.join(home, name))
        r = ok("settings with a FIFO settings file", run(home, "settings"))
        check("the defaults apply", b"matching slider: 1\n" in r.stdout)
        ok("init with FIFOs", run(home, "init"))
        ok("person list with FIFOs", run(home, "person", "list"))
        check("FIFOs left alone", os.path.exists(os.path.join(home, "language.txt"))
              and not os.path.isfile(os.path.join(home, "language.txt")))


def unreadable_image():
    with tempfile.TemporaryDirectory() as home:
        os.chmod(home, 0o755)
        image = os.path.join(home, "print.bmp")
        with open(image, "wb") as f:
            f.write(b"BM" + bytes(100))
        preexec = unreadable(image)
        r = run(home, "image", image, preexec=preexec)
        refused("unreadable image", r, "cannot be read", code=1)
        check("not called damaged", b"damaged" not in r.stderr)


# Without HOME the user database names the home folder; without either there is no folder.
def missing_home():
    env = {k: v for k, v in os.environ.items() if k not in ("HOME", "LORVANE_HOME", "XDG_DATA_HOME")}
    import pwd
    expected = os.path.join(pwd.getpwuid(os.getuid()).pw_dir, ".local/share/lorvane")
    for home in (None, ""):
        if home is not None:
            env["HOME"] = home
        r = ok(f"settings with HOME {home!r}", run(None, "settings", env=env))
        check(f"folder from the user database {r.stdout[:80]!r}",
              r.stdout.startswith(f"program folder: {expected}\n".encode()))
    if os.geteuid() == 0:
        def stranger():
            os.setgid(54321)
            os.setuid(54321)
        env.pop("HOME", None)
        with tempfile.TemporaryDirectory() as cwd:
            os.chmod(cwd, 0o777)
            refused("no home folder at all", subprocess.run([cli, "init"], capture_output=True, env=env,
                                                            preexec_fn=stranger, cwd=cwd, timeout=HANG_SECONDS),
                    "no program folder")
            check("nothing made under the root", not os.path.exists("/.local/share/lorvane"))


# A --home whose bytes are not UTF-8 cannot be named by the system's texts: refused, and no
# folder of another name is made in its place.
def undecodable_home():
    with tempfile.TemporaryDirectory() as parent:
        home = os.path.join(parent.encode(), b"gr\xf6\xdfe")
        r = run(home, "init")
        refused("--home not UTF-8", r, "--home")
        check(f"no folder made {os.listdir(parent)}", os.listdir(parent) == [])
        valid = os.path.join(parent.encode(), "größe".encode())
        r = ok("--home in UTF-8", run(valid, "init"))
        check("that folder made", os.path.isdir(valid) and os.listdir(parent) == ["größe"])
        check(f"folder printed in its bytes {r.stdout!r}", r.stdout.startswith(b"program folder: " + valid + b"\n"))


# A translation is read in its encoding: UTF-16 after its mark, UTF-8, else Windows-1252.
def language_encodings():
    text = "5267 Falsches Passwort – réessayez €\n"
    for kind, data in (("UTF-8", text.encode()), ("UTF-16LE", b"\xff\xfe" + text.encode("utf-16-le")),
                       ("UTF-16BE", b"\xfe\xff" + text.encode("utf-16-be")), ("Windows-1252", text.encode("cp1252"))):
        with tempfile.TemporaryDirectory() as home:
            installed(home)
            with open(os.path.join(home, "language.txt"), "wb") as f:
                f.write(data)
            ok("password set", run(home, "password", "set", stdin=b"secret\n"))
            refused(f"{kind} language file", run(home, "person", "add", "--name", "X", stdin=b"no\n"),
                    "Falsches Passwort – réessayez €")


for test in (language_encodings, broken_records, password_bytes, guarded_commands, failed_write, links, fifos, unreadable_image,
             missing_home, undecodable_home):
    test()

for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else 0)
