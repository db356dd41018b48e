#!/usr/bin/env python3
"""Hostile cases against the built programs, by hand (no test runs it).

    scripts/hostile.py [BUILD_DIR]...    (default: build, and build-asan when it is there)

Five kinds, each case run with a timeout: damaged viewers, hostile
vadazud-gen runs, printer settings, clone targets, and terminal input and
signals in a pseudo-terminal. A case fails when a program crashed (a signal
nobody sent, or a sanitizer's report), hung (the timeout), or lost data (an
older file changed by a run that failed, a temporary file or a process left
behind, a print or a clone that differs from the document, a terminal left
in other modes). Runs as root, to try the clone as `nobody` too. Prints how
many cases of each kind ran and failed; the exit status is 1 when any did.
"""

import fcntl
import os
import pty
import random
import select
import shutil
import signal
import socket
import stat
import struct
import subprocess
import sys
import tempfile
import termios
import time

SANITIZER_REPORTS = (b"ERROR: AddressSanitizer", b"runtime error:", b"ERROR: LeakSanitizer")
ALT_H, ALT_F, ESC = b"\0\x23", b"\0\x21", b"\x1b"  # DOS key bytes, as standard input gives them
TIMEOUT = 30


class Tally:
    def __init__(self):
        self.ran, self.failed = {}, {}

    def case(self, kind, name, problem):
        self.ran[kind] = self.ran.get(kind, 0) + 1
        if problem:
            self.failed[kind] = self.failed.get(kind, 0) + 1
            print(f"  FAILED {kind}: {name}: {problem}", flush=True)


def run(argv, keys=b"", cwd=None, env=None, limit_memory=False, timeout=TIMEOUT):
    """Runs argv with `keys` on standard input; (status, out, err), status
    -N for signal N and None for a hang."""
    def limit():
        os.setsid()
        default_signals()
        if limit_memory:
            import resource
            resource.setrlimit(resource.RLIMIT_AS, (400_000 * 1024, 400_000 * 1024))
    full_env = dict(os.environ, **(env or {}))
    try:
        process = subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, cwd=cwd, env=full_env, preexec_fn=limit)
    except OSError as error:  # a file the system will not run: as a shell says
        return 126, b"", str(error).encode()
    try:
        out, err = process.communicate(keys, timeout=timeout)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        process.communicate()
        return None, b"", b""
    return process.returncode, out, err


def default_signals():
    """Every signal as a user's shell gives it: a script run in the
    background may have SIGINT and SIGQUIT ignored."""
    for sig in (signal.SIGINT, signal.SIGQUIT, signal.SIGHUP, signal.SIGTERM, signal.SIGPIPE):
        signal.signal(sig, signal.SIG_DFL)


def strace(number):
    """strace, sending signal `number` at the first fsync. LeakSanitizer
    cannot look for leaks under it, and is told not to."""
    return ["env", "ASAN_OPTIONS=" + os.environ["ASAN_OPTIONS"] + ":detect_leaks=0", "strace",
            "-qq", "-o", "/dev/null", "-e", "trace=fsync", "-e", f"inject=fsync:signal={number}"]


def crash_or_hang(status, err, sent=0):
    if status is None:
        return "hung"
    if any(report in err for report in SANITIZER_REPORTS):
        return "sanitizer report: " + err[:300].decode(errors="replace")
    if status < 0 and -status != sent:
        return f"killed by signal {-status}"
    return None


def leftovers(folder, expected):
    left = sorted(set(os.listdir(folder)) - set(expected))
    return f"left behind: {left}" if left else None


def running(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except (FileNotFoundError, ProcessLookupError):
        return False


def processes_left(pid_file):
    """The processes a command listed in `pid_file` that still run once the
    system has had a moment to carry out a kill."""
    if not os.path.exists(pid_file):
        return None
    pids = open(pid_file).read().split()
    end = time.time() + 2
    while any(running(pid) for pid in pids) and time.time() < end:
        time.sleep(0.01)
    alive = [pid for pid in pids if running(pid)]
    for pid in alive:
        os.kill(int(pid), signal.SIGKILL)
    return f"still running: {alive}" if alive else None


def fresh(root, name):
    folder = os.path.join(root, name)
    os.makedirs(folder)
    os.chmod(folder, 0o755)
    return folder


def write(path, data, mode=0o644):
    with open(path, "wb") as f:
        f.write(data)
    os.chmod(path, mode)


# ---- Damaged viewers --------------------------------------------------------------

def elf_fields(image):
    shoff, = struct.unpack_from("<Q", image, 0x28)
    shnum, shstrndx = struct.unpack_from("<HH", image, 0x3C)
    return shoff, shnum, shstrndx


def damaged_viewers(image, rng):
    """(name, bytes, size on disk) of each damaged copy of `image`."""
    shoff, shnum, shstrndx = elf_fields(image)
    cases = []
    # The ELF header's fields of the section headers (the others are the
    # program loader's, which runs before the viewer does).
    for at in list(range(0x28, 0x30)) + list(range(0x3A, 0x40)):
        for value in (0x00, 0xFF, rng.randrange(256)):
            copy = bytearray(image)
            copy[at] = value
            cases.append((f"elf header byte {at:#x} = {value:02X}h", bytes(copy), 0))
    for index in range(shnum):  # each field of each section header
        for field, size in ((0, 4), (4, 4), (8, 8), (0x18, 8), (0x20, 8)):
            for value in (0, (1 << (8 * size)) - 1, rng.randrange(1 << (8 * size))):
                copy = bytearray(image)
                at = shoff + index * 64 + field
                copy[at:at + size] = value.to_bytes(size, "little")
                cases.append((f"section {index} field {field:#x} = {value:#x}", bytes(copy), 0))
    for _ in range(300):  # the block and trailer at the end
        copy = bytearray(image)
        at = len(image) - 1 - rng.randrange(min(4096, len(image)))
        copy[at] = rng.randrange(256)
        cases.append((f"byte {at} of the block", bytes(copy), 0))
    # Cut short past what the program loader maps (a file cut before that
    # the system cannot run whole).
    phoff, = struct.unpack_from("<Q", image, 0x20)
    phnum, = struct.unpack_from("<H", image, 0x38)
    loaded = max(offset + size for kind, offset, size in
                 (struct.unpack_from("<I4xQ16xQ", image, phoff + i * 56) for i in range(phnum))
                 if kind == 1)
    for size in sorted({0, 16, 64} | {loaded + (len(image) - loaded) * i // 64 for i in range(64)}):
        cases.append((f"cut to {size} bytes", image[:size], 0))
    grown = 3 << 30  # sparse, far larger than any viewer
    for index in range(shnum):  # each section claims the rest of the file
        copy = bytearray(image)
        offset, = struct.unpack_from("<Q", copy, shoff + index * 64 + 0x18)
        struct.pack_into("<Q", copy, shoff + index * 64 + 0x20, grown - offset)
        cases.append((f"section {index} claims the rest of a sparse 3 GiB file", bytes(copy), grown))
    return cases


def try_damaged_viewers(tally, build, sanitized, root, rng):
    folder = fresh(root, "viewers")
    write(os.path.join(folder, "text"), b"".join(b"line %d\n" % i for i in range(100)))
    subprocess.run([f"{build}/vadazud-gen", "text", "viewer"], cwd=folder, check=True)
    image = open(os.path.join(folder, "viewer"), "rb").read()
    path = os.path.join(folder, "damaged")
    for name, data, size in damaged_viewers(image, rng):
        write(path, data, 0o755)
        if size:
            os.truncate(path, size)
        status, out, err = run([path, "/s"], limit_memory=not sanitized)
        problem = crash_or_hang(status, err)
        if not problem and status not in (0, 1, 126):  # 126: the system would not run it
            problem = f"status {status}"
        if not problem and status == 1 and (err.count(b"\n") != 1 or not err.startswith(b"vadazud: ")):
            problem = f"no one-line reason: {err[:200]!r}"
        tally.case("damaged viewers", name, problem)


# ---- Hostile generator runs ----------------------------------------------------------

def hostile_inputs(rng):
    inputs = [
        ("empty", b""), ("a BOM alone", b"\xEF\xBB\xBF"), ("NUL bytes", b"\0" * 1000),
        ("CR only", b"a\rb\r" * 1000), ("a line of 255", b"x" * 255 + b"\n"),
        ("a line of 256", b"x" * 256 + b"\n"), ("a 10 MB line", b"y" * 10_000_000),
        ("6144 lines", b"l\n" * 6144), ("6145 lines", b"l\n" * 6145),
        ("32767 lines", b"l\n" * 32767), ("32768 lines", b"l\n" * 32768),
        ("truncated UTF-8", b"ok\n\xE2\x94"), ("overlong UTF-8", b"\xC0\xAF"),
        ("surrogates", b"\xED\xA0\x80"), ("code points past U+10FFFF", b"\xF4\x90\x80\x80"),
        ("emoji", "smile \U0001F600\n".encode()), ("escape sequences", b"\x1b[2J\x1b]0;t\x07\n"),
        ("tabs", b"\t" * 300 + b"x\n"), ("every byte", bytes(range(256)) * 4),
    ]
    for seed in range(20):
        inputs.append((f"random bytes {seed}", rng.randbytes(rng.randrange(1, 200_000))))
    return inputs


def try_generator(tally, build, sanitized, root, rng):
    gen = f"{build}/vadazud-gen"
    folder = fresh(root, "generator")
    older = b"an older output"

    def case(name, argv, expect_signal=0, keep_older=True, setup=None, output="out", user=None):
        shutil.rmtree(folder)
        fresh(root, "generator")
        write(os.path.join(folder, "in.txt"), b"hello\nworld\n")
        if keep_older:
            write(os.path.join(folder, output), older, 0o640)
        if setup:
            setup()
        status, out, err = run((user or []) + argv, cwd=folder, limit_memory=not sanitized)
        problem = crash_or_hang(status, err, expect_signal)
        if not problem and status not in (0, 1, 2, -expect_signal):
            problem = f"status {status}"
        if not problem:
            problem = leftovers(folder, {"in.txt", output, "fifo", "dir", "link", "loop"})
        if not problem and keep_older and status != 0:
            if open(os.path.join(folder, output), "rb").read() != older:
                problem = "the older output changed though the run failed"
        if not problem and status == 0 and keep_older:
            mode = stat.S_IMODE(os.stat(os.path.join(folder, output)).st_mode)
            if mode != 0o640:
                problem = f"the output's permissions became {mode:o}"
        tally.case("generator runs", name, problem)

    for name, data in hostile_inputs(rng):
        for options in ([], ["--raw"], ["--wrap"], ["--strict"], ["--dos"], ["--html"]):
            def setup(data=data):
                write(os.path.join(folder, "in.txt"), data)
            case(f"{name} {' '.join(options)}", [gen, *options, "in.txt", "out"], setup=setup)
    for name, data in (("/dev/zero", "/dev/zero"), ("/dev/urandom", "/dev/urandom")):
        case(f"input {name}", [gen, data, "out"])
    # Outputs of every kind.
    case("a folder", [gen, "in.txt", "dir"], keep_older=False,
         setup=lambda: os.mkdir(os.path.join(folder, "dir")))
    case("a link loop", [gen, "in.txt", "loop"], keep_older=False,
         setup=lambda: os.symlink("loop", os.path.join(folder, "loop")))
    case("a link to a folder", [gen, "in.txt", "link"], keep_older=False,
         setup=lambda: (os.mkdir(os.path.join(folder, "dir")),
                        os.symlink("dir/", os.path.join(folder, "link"))))
    case("a missing folder", [gen, "in.txt", "nowhere/out"], keep_older=False)
    for device in ("/dev/null", "/dev/full"):
        case(device, [gen, "in.txt", device], keep_older=False)
    case("a folder that takes no file, as nobody",
         [gen, "in.txt", "out"], user=["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"])
    # Signals at the flush of the temporary file, and a file-size limit.
    for sig in ("HUP", "INT", "QUIT", "TERM", "USR1", "USR2", "ALRM", "PIPE", "XCPU", "VTALRM",
                "PROF", "IO", "PWR", "RTMIN"):
        number = getattr(signal, "SIG" + sig)
        for options in ([], ["--dos"], ["--html"]):
            case(f"SIG{sig} at the flush {' '.join(options)}",
                 strace(number) + [gen, *options, "in.txt", "out"], expect_signal=number)
    for blocks in (1, 4, 100, 400):
        case(f"ulimit -f {blocks}", ["sh", "-c", f'ulimit -f {blocks}; exec "$0" in.txt out', gen])


# ---- Printer settings ------------------------------------------------------------------

def try_printer(tally, build, sanitized, root, rng):
    folder = fresh(root, "printer")
    pids = os.path.join(folder, "pids")
    sink = os.path.join(folder, "sink")
    note = f"echo $$ >> {pids}"
    viewers = {"the manual": f"{build}/vadazud"}
    big = os.path.join(folder, "big")
    write(os.path.join(folder, "big.txt"), b"".join(b"%05d " % i + b"x" * 70 + b"\n" for i in range(6000)))
    subprocess.run([f"{build}/vadazud-gen", os.path.join(folder, "big.txt"), big], check=True)
    viewers["460 KB"] = big
    settings = [
        # (name, VADAZUD_PRINTER, printed)
        ("cat to a file", f"|{note}; cat > {sink}", True),
        ("a file", sink, True),
        ("exit 1", f"|{note}; exit 1", False), ("kills itself", f"|{note}; kill -9 $$", False),
        ("reads nothing", f"|{note}; sleep 0.2", False), ("empty", "|", False),
        ("a folder", folder, False), ("/dev/full", "/dev/full", False),
        ("a missing folder", f"{folder}/missing/p", False),
        ("a child left", f"|{note}; cat > /dev/null; sleep 1000 & echo $! >> {pids}", True),
        ("a child that reads late",
         f"|{note}; exec 3<&0; (sleep 0.3; cat <&3 > {sink}) & echo $! >> {pids}; exit 0", False),
        ("300 MB of errors", f"|{note}; cat > /dev/null; yes | head -c 300000000 >&2", True),
        ("asks the terminal", f"|{note}; cat > /dev/null; read x < /dev/tty", False),
        ("tells the terminal", f"|{note}; cat > /dev/null; echo hi > /dev/tty", False),
        ("closes its input", f"|{note}; exec 0<&-; sleep 0.2", False),
        ("closes its output", f"|{note}; exec 1>&- 2>&-; cat > /dev/null", True),
        ("takes a part", f"|{note}; head -c 100 > /dev/null", False),
        ("ignores TERM", f"|{note}; trap '' TERM; cat > /dev/null", True),
        ("a FIFO without a reader", os.path.join(folder, "fifo"), False),
        ("lists its descriptors", f"|{note}; cat > /dev/null; ls /proc/$$/fd; exit 1", False),
    ]
    for name, setting, printed in settings:
        for size, viewer in viewers.items():
            for path in (pids, sink):
                if os.path.exists(path):
                    os.remove(path)
            fifo = os.path.join(folder, "fifo")
            if not os.path.exists(fifo):
                os.mkfifo(fifo)
            status, out, err = run([viewer, "/s"], ALT_H + b"y" + ESC, env={"VADAZUD_PRINTER": setting},
                                   limit_memory=not sanitized)
            problem = crash_or_hang(status, err) or processes_left(pids)
            expected = 0 if printed else 1
            if not problem and status != expected:
                problem = f"status {status}, expected {expected}: {err[-300:]!r}"
            if not problem and len(err) > 70_000:
                problem = f"{len(err)} bytes on standard error"
            if not problem and name in ("cat to a file", "a file"):
                stream = clone_of(viewer, folder)
                if open(sink, "rb").read() != stream:
                    problem = "the printed stream differs from the document"
            if not problem and name == "a child that reads late":
                time.sleep(0.5)
                if os.path.exists(sink) and os.path.getsize(sink):
                    problem = "printed after the viewer ended"
            if not problem and name == "lists its descriptors" and not err.startswith(b"0\n1\n2\nvadazud"):
                problem = f"descriptors {err[:20]!r}"
            tally.case("printer", f"{name}, {size}", problem)


def clone_of(viewer, folder):
    """The document's stream, as its clone writes it."""
    scratch = os.path.join(folder, "scratch")
    os.makedirs(scratch, exist_ok=True)
    run([viewer, "/s"], ALT_F + b"y" + ESC, cwd=scratch)
    clone, = os.listdir(scratch)  # its name is the viewer's own
    data = open(os.path.join(scratch, clone), "rb").read()
    os.remove(os.path.join(scratch, clone))
    return data


# ---- Clone targets -------------------------------------------------------------------------

def try_clone(tally, build, sanitized, root, rng):
    viewer = f"{build}/vadazud"
    base = fresh(root, "clone")
    stream = clone_of(viewer, base)
    older = b"the older guide\r\n"
    nobody = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"]

    def case(name, setup, cloned, user=None, argv=None, sent=0, folder_mode=0o755, names=None,
             status=None):
        folder = os.path.join(base, name.replace(" ", "-").replace("/", "_"))
        os.makedirs(folder)
        setup(folder)
        os.chmod(folder, folder_mode)
        before = sorted(os.listdir(folder))
        kept = {n: open(os.path.join(folder, n), "rb").read() for n in before
                if os.path.isfile(os.path.join(folder, n)) and not os.path.islink(os.path.join(folder, n))}
        expected = status if status is not None else -sent if sent else 0 if cloned else 1
        status, out, err = run((user or []) + (argv or [viewer]), ALT_F + b"y" + ESC, cwd=folder)
        problem = crash_or_hang(status, err, sent)
        if not problem and status != expected:
            problem = f"status {status}, expected {expected}: {err!r}"
        if not problem:
            problem = leftovers(folder, set(before) | set(names or ()) | {"guide.doc"})
        if not problem and cloned and open(os.path.join(folder, cloned), "rb").read() != stream:
            problem = "the clone differs from the document"
        if not problem and status != 0:
            for n, data in kept.items():
                if open(os.path.join(folder, n), "rb").read() != data:
                    problem = f"{n} changed though the clone failed"
        tally.case("clone", name, problem)

    def older_file(mode=0o644):
        return lambda folder: write(os.path.join(folder, "guide.doc"), older, mode)

    nothing = lambda folder: None
    case("a new file", nothing, "guide.doc")
    case("an older file", older_file(), "guide.doc")
    case("a read-only file", older_file(0o444), None)
    case("a link to a file", lambda f: (write(os.path.join(f, "real"), older),
                                        os.symlink("real", os.path.join(f, "guide.doc"))), "real")
    case("a dangling link", lambda f: os.symlink("new", os.path.join(f, "guide.doc")), "new",
         names={"new"})
    case("a link to a folder", lambda f: (os.mkdir(os.path.join(f, "sub")),
                                          os.symlink("sub/", os.path.join(f, "guide.doc"))), None)
    case("a link loop", lambda f: os.symlink("guide.doc", os.path.join(f, "guide.doc")), None)
    case("a link to a 250-byte name", lambda f: os.symlink("n" * 250, os.path.join(f, "guide.doc")),
         "n" * 250, names={"n" * 250})
    case("a folder", lambda f: os.mkdir(os.path.join(f, "guide.doc")), None)
    case("a link to /dev/null", lambda f: os.symlink("/dev/null", os.path.join(f, "guide.doc")), None,
         status=0)
    case("a link to /dev/full", lambda f: os.symlink("/dev/full", os.path.join(f, "guide.doc")), None)
    case("a FIFO without a reader", lambda f: os.mkfifo(os.path.join(f, "guide.doc")), None)
    case("root's file in a sticky folder, as nobody", older_file(), None, user=nobody,
         folder_mode=0o1777)
    case("root's writable file in a sticky folder, as nobody", older_file(0o666), None, user=nobody,
         folder_mode=0o1777)
    case("a writable file in a folder that takes none, as nobody", older_file(0o666), "guide.doc",
         user=nobody)
    case("a new file in a folder that takes none, as nobody", nothing, None, user=nobody)
    for blocks in (1, 8):
        case(f"ulimit -f {blocks}", older_file(), None,
             argv=["sh", "-c", f'ulimit -f {blocks}; exec "$0"', viewer], sent=signal.SIGXFSZ)
    for sig in ("HUP", "INT", "QUIT", "TERM", "USR1", "USR2", "ALRM", "XCPU", "VTALRM", "PROF"):
        number = getattr(signal, "SIG" + sig)
        case(f"SIG{sig} at the flush", older_file(), None, sent=number, argv=strace(number) + [viewer])


# ---- Terminal input and signals ----------------------------------------------------------

def in_terminal(argv, cwd, actions, env, timeout=TIMEOUT):
    """Runs argv in a new pseudo-terminal, then `actions` (bytes to type,
    ('signal', n) or ('wait', text)); then types ESC until it ends. Returns
    (status or None for a hang, output, modes before, modes after)."""
    master, slave = pty.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    before = termios.tcgetattr(slave)
    pid = os.fork()
    if pid == 0:
        os.close(master)
        os.setsid()
        default_signals()
        fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
        for fd in (0, 1, 2):
            os.dup2(slave, fd)
        os.chdir(cwd)
        os.execve(argv[0], argv, dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8", **env))
    output = bytearray()
    status = None

    def ended():
        nonlocal status
        if status is None:
            done, code = os.waitpid(pid, os.WNOHANG)
            if done:
                status = os.waitstatus_to_exitcode(code)
        return status is not None

    def read_for(seconds, until=None):
        end = time.time() + seconds
        while time.time() < end:
            ready, _, _ = select.select([master], [], [], 0.02)
            if ready:
                try:
                    output.extend(os.read(master, 65536))
                except OSError:
                    pass
            if until and until in output:
                return
            if ended():
                return

    read_for(5, b"PgDn")
    for action in actions:
        if ended():
            break
        if isinstance(action, bytes):
            os.write(master, action)
            read_for(0.05)
        elif action[0] == "signal":
            os.kill(pid, action[1])
            read_for(0.1)
        elif action[0] == "wait":
            read_for(5, action[1])
    end = time.time() + timeout
    while time.time() < end and not ended():
        try:
            os.write(master, ESC)
        except OSError:
            pass
        read_for(0.2)
    if status is None:
        os.kill(pid, signal.SIGKILL)
        os.waitpid(pid, 0)
    while select.select([master], [], [], 0)[0]:  # what it wrote before it ended
        try:
            output.extend(os.read(master, 65536))
        except OSError:
            break
    after = termios.tcgetattr(slave)
    os.close(master)
    os.close(slave)
    return status, bytes(output), before, after


def try_terminal(tally, build, sanitized, root, rng):
    viewer = f"{build}/vadazud"
    folder = fresh(root, "terminal")
    env = {"VADAZUD_PRINTER": os.path.join(folder, "printed"), "ESCDELAY": "20"}

    def case(name, actions, sent=0, env=env):
        status, output, before, after = in_terminal([viewer], folder, actions, env)
        problem = crash_or_hang(status, output, sent)
        if not problem and status not in (0, 1, 130, -sent):
            problem = f"status {status}"
        if not problem and before != after:
            problem = "the terminal's modes were not put back"
        if not problem and output.rfind(b"\x1b[?1049h") > output.rfind(b"\x1b[?1049l"):
            problem = "the alternate screen was left on"
        tally.case("terminal", name, problem)

    # No Ctrl-Z: here no shell would stop the viewer, and it goes on.
    keys = [b"\x1b[6~", b"\x1b[5~", b"\x1b[A", b"\x1b[B", b"\x1bOP", b"\x1b[H", b"\x1b[F", b"f",
            b"r", b"5", b"\r", b"\x7f", b"\x1bh", b"\x1bf", b"n", b"\x03", b"\x00",
            "è".encode(), "æ".encode(), b"\xff", b"\x1b[200~", b"\x1b[<0;10;10M", b"\x1b]11;?\x07"]
    for seed in range(40):
        sequence = b"".join(rng.choice(keys) if rng.random() < 0.8 else rng.randbytes(3)
                            for _ in range(60))
        # Alt+H and Alt+F answered n, so that the case ends by ESC.
        sequence = sequence.replace(b"\x1bhy", b"\x1bhn").replace(b"\x1bfy", b"\x1bfn")
        case(f"random keys {seed}", [sequence[i:i + 8] for i in range(0, len(sequence), 8)])
    moments = {
        "the first page": [],
        "the find prompt": [b"f", ("wait", b"Find")],
        "the print question": [b"\x1bh", ("wait", b"Printer ready")],
        "a print job": [b"\x1bh", ("wait", b"Printer ready"), b"y"],
    }
    job_env = dict(env, VADAZUD_PRINTER="|sleep 5")
    for moment, steps in moments.items():
        for sig in ("HUP", "INT", "QUIT", "TERM", "USR1", "USR2", "ALRM", "CONT", "WINCH"):
            number = getattr(signal, "SIG" + sig)
            sent = 0 if sig in ("CONT", "WINCH") else number
            case(f"SIG{sig} at {moment}", steps + [("signal", number)], sent,
                 job_env if moment == "a print job" else env)


def main():
    builds = sys.argv[1:] or ["build"] + (["build-asan"] if os.path.isdir("build-asan") else [])
    if os.geteuid() != 0:
        sys.exit("run as root: the clone is tried as nobody too")
    os.environ.setdefault("ASAN_OPTIONS", "detect_stack_use_after_return=1")
    suppressions = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lsan.supp")
    os.environ.setdefault("LSAN_OPTIONS", f"suppressions={suppressions}")
    failed_any = False
    for build in builds:
        build = os.path.abspath(build)
        sanitized = b"AddressSanitizer" in open(f"{build}/vadazud-gen", "rb").read()
        print(f"{build}{' (ASan and UBSan)' if sanitized else ''}:", flush=True)
        tally = Tally()
        rng = random.Random(28)  # the same cases on every run
        with tempfile.TemporaryDirectory(prefix="vadazud-hostile-") as root:
            os.chmod(root, 0o755)
            for kind in (try_damaged_viewers, try_generator, try_printer, try_clone, try_terminal):
                kind(tally, build, sanitized, root, rng)
        for kind, count in tally.ran.items():
            failed = tally.failed.get(kind, 0)
            failed_any |= failed > 0
            print(f"  {kind}: {count} cases, {failed} crashed, hung or lost data", flush=True)
    sys.exit(1 if failed_any else 0)


if __name__ == "__main__":
    main()
