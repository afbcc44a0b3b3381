#!/usr/bin/env python3
"""What the two programs cost, measured against the plainest commands that read and write the
same files: TarnCtl on a large control file against `wc -l` and `cat`, TarnCtl on the example
against `dd` writing its parameter file, TarnChart against `cat` of the parameter file, its
settings and diff modes against the plain chart of the same file, TarnChart --show --plain of a
screen of 100 KB against `cat` of it, the chart's start (TarnChart --version) against `cat` of the
example's parameter file, with the shared libraries it loads, and an edit of 10 MB of short
statements by TarnCtl --set against its compile. Prints the
median of several runs of each, the ratios and their targets, and the peak resident memory of each
program on a small and on a large input, the chart's also on a parameter file made 3 GB long by a
hole. Timings are reported, never judged: the exit status only says whether the benchmark itself
could run.

    python3 bench/benchmark.py            # the full run: a 100 MB control file
    python3 bench/benchmark.py --smoke    # a quick run on small inputs, as CI does

It builds the programs with the example preset first, and makes its inputs in build/bench/.
The language server (TarnCtl --lsp) is measured through real pipes: the time from a didChange to
the publishDiagnostics of that version, for the example and a control file of 10,000 lines,
beside TarnCtl --check on the same text in the same rounds and the pipe's round trip; and on a
file of one finding a line, its first diagnostics and its peak memory beside the check's.
"""

import argparse
import datetime
import json
import os
import platform
import random
import shutil
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GNU_TIME = "/usr/bin/time"
POOL_CAPACITY = 32767
HEAD_SIZE = 316
HUGE_FILE_SIZE = 3 << 30  # a parameter file with a hole: all but its first bytes never stored
EDIT_SIZE = 10 * 1000 * 1000  # the control file that an edit is measured on

# One block of the large control file: statements that store no text, comments, blank lines, TABs,
# and long lines, which the compiler reads in pieces of 126 characters.
LARGE_BLOCK = [
    "; ---- Speeds " + "-" * 58,
    "Baud 19200            ; the fastest the modem runs",
    "Minimum 1200",
    "Graphics 2400",
    "",
    "; ---- The log " + "-" * 57,
    "Verbose",
    "\tTrace\t\t; a TAB stands for a blank",
    "Terse",
    "",
    "Exit 40               ; the nightly jobs run after each caller",
    "Keyboard",
    "Snoop",
    "Doubledos",
    "; ---- Classes, mail and dates " + "-" * 42,
    "Define Normal Time 45",
    "Define Privilege File Limit 400",
    "Logon Level Disgrace",
    "Modem Com1",
    "Date dd mmm yyyy",
    "Matrix assume priv",
    "Matrix kludge asstsysop",
    "Echo seenby sysop",
    "Kill ask",
    ";" * 180,
    "Verbose" + " " * 130 + "; a trailing comment that begins past the first piece",
    " " * 200,
    "",
]


# Lines of the short-statement control file: each statement a few bytes, as a machine-written or a
# very long control file has them, so that what the compile costs per line shows.
SHORT_LINES = [
    "verbose",
    "snoop",
    "exit 5",
    "baud 2400",
    "graphics 1200",
    "",
    "; a short comment",
    ";" * 300,
    "trace",
    "minimum 300",
    "keyboard",
    "",
    "kill ask",
    "terse",
]


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--smoke", action="store_true",
                        help="small inputs and few runs: checks that the benchmark works")
    parser.add_argument("--size-mb", type=float, help="size of the large control file (100)")
    parser.add_argument("--rounds", type=int, help="runs of each command on the large file (21)")
    parser.add_argument("--short-rounds", type=int,
                        help="runs of each command on the small files (101)")
    parser.add_argument("--no-build", action="store_true", help="use the programs as built")
    arguments = parser.parse_args()
    defaults = (1, 3, 11) if arguments.smoke else (100, 21, 101)
    for name, default in zip(("size_mb", "rounds", "short_rounds"), defaults):
        if getattr(arguments, name) is None:
            setattr(arguments, name, default)
    return arguments


def build_programs():
    for command in (["cmake", "--preset", "example"], ["cmake", "--build", "build/example"]):
        result = subprocess.run(command, cwd=ROOT, capture_output=True, text=True)
        if result.returncode != 0:
            sys.stderr.write(result.stdout + result.stderr)
            sys.exit(f"benchmark: '{' '.join(command)}' failed")


def write_large_control_file(path, size_bytes, line_end):
    block = line_end.join(LARGE_BLOCK) + line_end
    copies = max(1, round(size_bytes / len(block)))
    with open(path, "w", newline="") as file:
        file.write(block * copies)


def write_short_control_file(path, size_bytes, line_end):
    """The short lines in an order that repeats only after many of them (a fixed seed), so that no
    predictor learns the file."""
    chooser = random.Random(1)
    lines, size = [], 0
    while size < size_bytes:
        line = chooser.choice(SHORT_LINES)
        lines.append(line)
        size += len(line) + len(line_end)
    with open(path, "w", newline="") as file:
        file.write(line_end.join(lines) + line_end)


def instructions_a_line(tarnctl, control_file, cut_bytes):
    """The instructions that TarnCtl runs per line of the first `cut_bytes` of a control file, as
    valgrind's callgrind counts them; None when valgrind is missing."""
    if shutil.which("valgrind") is None:
        return None
    folder = os.path.dirname(control_file)
    cut = os.path.join(folder, "Cut.Ctl")
    with open(control_file, "rb") as source, open(cut, "wb") as target:
        data = source.read(cut_bytes)
        target.write(data[: data.rfind(b"\n") + 1])
    result = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null",
                             tarnctl, "Cut"], cwd=folder, capture_output=True, text=True)
    os.remove(cut)
    for line in result.stderr.splitlines():
        if "Collected :" in line:
            return int(line.split(":")[-1]) / data.count(b"\n")
    return None


SCREEN_SIZE = 100 * 1000  # the display file that TarnChart --show is measured on


def write_screen(path, size_bytes):
    """A display file as drawing programs save them: lines of the PC's box and shade characters
    and text, a colour escape every few characters, a cursor move now and then, CR LF ends."""
    pieces = ["\x1b[0;1;34m\xc9" + "\xcd" * 76 + "\xbb\x1b[0m\r\n"]
    number = 0
    while sum(len(piece) for piece in pieces) < size_bytes:
        number += 1
        colour = 31 + number % 7
        pieces.append(f"\x1b[1;{colour}m\xba\x1b[0;{colour};40m \xb0\xb1\xb2\xdb "
                      f"\x1b[1;37mline {number:5} of the screen\x1b[0;36m \xdb\xb2\xb1\xb0"
                      f"\x1b[10C\x1b[44;33m the water \x1b[0m\x1b[60G"
                      f"\x1b[1;{colour}m\x1b[79G\xba\x1b[0m\r\n")
    with open(path, "wb") as out:
        out.write("".join(pieces).encode("latin-1")[:size_bytes])


def loaded_libraries(program):
    """The shared libraries that the dynamic loader loads for the program at its start."""
    listing = subprocess.run([program], env=dict(os.environ, LD_TRACE_LOADED_OBJECTS="1"),
                             capture_output=True, text=True).stdout
    return [line.split()[0] for line in listing.splitlines() if line.strip()]


def write_full_pool_control_file(path):
    """Sysop statements whose texts fill the pool to its last byte: each text costs its length and
    its NUL, and the pool's first two bytes are never used."""
    room = POOL_CAPACITY - 2
    lines = ["; Sysop statements that fill the string pool to its last byte."]
    number = 0
    while room > 0:
        cost = min(100, room)
        number += 1
        name = f"Morgan Tarnwell {number:03d} "
        lines.append("Sysop " + (name + "x" * cost)[: cost - 1])
        room -= cost
    with open(path, "w", newline="") as file:
        file.write("\n".join(lines) + "\n")


def compile_once(tarnctl, folder, base):
    """Compiles a control file and returns the pool size the compiler reported."""
    result = subprocess.run([tarnctl, base], cwd=folder, capture_output=True, text=True)
    if result.returncode != 0:
        sys.stderr.write(result.stderr)
        sys.exit(f"benchmark: TarnCtl failed on {os.path.join(folder, base)}.Ctl")
    for line in result.stderr.splitlines():
        if line.startswith("Cumulative size of paths"):
            return int(line.split(".")[-1])
    sys.exit("benchmark: TarnCtl printed no statistics")


class Command:
    """One command line, and the times of its runs."""

    def __init__(self, argv, cwd, before=None, status=0):
        self.argv, self.cwd, self.before, self.status = argv, cwd, before, status
        self.times = []

    def run(self, timed=True):
        if self.before:
            self.before()
        start = time.perf_counter()
        process = subprocess.Popen(self.argv, cwd=self.cwd, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        status = process.wait()
        elapsed = time.perf_counter() - start
        if status != self.status:
            sys.exit(f"benchmark: '{' '.join(self.argv)}' ended with {status}")
        if timed:
            self.times.append(elapsed)

    def peak_memory_kb(self):
        """The peak resident set of one run, as GNU time reports it, with the addresses of the
        process's mappings not randomised: with them randomised the same run varies by a tenth.
        (A child of this script itself would report the script's size: Linux carries the peak
        across fork and exec.)"""
        report = os.path.join(self.cwd, "peak-memory.txt")
        if self.before:
            self.before()
        result = subprocess.run(["setarch", "-R", GNU_TIME, "-f", "%M", "-o", report, *self.argv],
                                cwd=self.cwd, stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if result.returncode != self.status:
            sys.exit(f"benchmark: '{' '.join(self.argv)}' ended with {result.returncode}")
        with open(report) as file:
            peak = int(file.read().split()[-1])
        os.remove(report)
        return peak

    def median_ms(self):
        return statistics.median(self.times) * 1000


def time_alternating(commands, rounds):
    """Runs every command once per round, starting each round with the next one, so that whatever
    the machine does meanwhile falls on all of them alike."""
    for command in commands:
        command.run(timed=False)
    for round_number in range(rounds):
        shift = round_number % len(commands)
        for command in commands[shift:] + commands[:shift]:
            command.run()


def remove_file(path):
    return lambda: os.path.exists(path) and os.remove(path)


def cores():
    """The number of processors this process may run on, as nproc counts them."""
    if hasattr(os, "sched_getaffinity"):
        return len(os.sched_getaffinity(0))
    return os.cpu_count()


def can_measure_memory():
    """Whether setarch and GNU time are there."""
    try:
        result = subprocess.run(["setarch", "-R", GNU_TIME, "-f", "%M", "true"],
                                capture_output=True, text=True)
    except OSError:
        return False
    return result.returncode == 0 and result.stderr.strip().isdigit()


def print_table(rows):
    widths = [max(len(row[i]) for row in rows) for i in range(len(rows[0]))]
    for row in rows:
        cells = [cell.ljust(width) if i == 0 else cell.rjust(width)
                 for i, (cell, width) in enumerate(zip(row, widths))]
        print("  ".join(cells).rstrip())


class LanguageServer:
    """TarnCtl --lsp on two pipes, spoken to as an editor speaks to it."""

    def __init__(self, tarnctl, cwd):
        self.process = subprocess.Popen([tarnctl, "--lsp"], cwd=cwd, stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.next_id = 0

    def send(self, message):
        message["jsonrpc"] = "2.0"
        body = json.dumps(message).encode()
        self.process.stdin.write(b"Content-Length: %d\r\n\r\n" % len(body) + body)
        self.process.stdin.flush()

    def receive(self):
        return json.loads(self.receive_body())

    def receive_body(self):
        """The bytes of the next message's body, not yet read as JSON."""
        length = None
        while True:
            line = self.process.stdout.readline()
            if not line:
                sys.exit("benchmark: TarnCtl --lsp ended before it answered")
            if line == b"\r\n":
                break
            name, _, value = line.decode().partition(":")
            if name.lower() == "content-length":
                length = int(value)
        return self.process.stdout.read(length)

    def request(self, method, params):
        self.next_id += 1
        self.send({"id": self.next_id, "method": method, "params": params})
        while True:
            message = self.receive()
            if message.get("id") == self.next_id and "method" not in message:
                return message

    def wait_for_diagnostics(self, uri, version):
        while True:
            message = self.receive()
            if (message.get("method") == "textDocument/publishDiagnostics"
                    and message["params"]["uri"] == uri
                    and message["params"].get("version") == version):
                return message["params"]["diagnostics"]

    def peak_memory_kb(self):
        with open(f"/proc/{self.process.pid}/status") as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
        return 0

    def close(self):
        self.request("shutdown", None)
        self.send({"method": "exit"})
        self.process.stdin.close()
        return self.process.wait()


class LspDocument:
    """A control file open in the server, changed again and again; the time of each change to
    its diagnostics. A change is what an editor sends as the user types, an edit of one line (a
    comment line added at the end, then taken away again), or with `whole` the whole text."""

    def __init__(self, server, path, whole=False, uri=None):
        self.server = server
        self.uri = uri or "file://" + path
        with open(path, newline="") as file:
            self.text = file.read()
        self.lines = self.text.count("\n")
        self.whole = whole
        self.version = 1
        self.times = []
        server.send({"method": "textDocument/didOpen",
                     "params": {"textDocument": {"uri": self.uri, "languageId": "tarnctl",
                                                 "version": 1, "text": self.text}}})
        self.findings = len(server.wait_for_diagnostics(self.uri, 1))

    def change(self):
        if self.whole:
            return {"text": self.text}
        end = self.lines + (1 if self.version % 2 == 1 else 0)
        return {"range": {"start": {"line": self.lines, "character": 0},
                          "end": {"line": end, "character": 0}},
                "text": "; an edit\n" if self.version % 2 == 0 else ""}

    def run(self, timed=True):
        self.version += 1
        start = time.perf_counter()
        self.server.send({"method": "textDocument/didChange",
                          "params": {"textDocument": {"uri": self.uri, "version": self.version},
                                     "contentChanges": [self.change()]}})
        self.server.wait_for_diagnostics(self.uri, self.version)
        if timed:
            self.times.append(time.perf_counter() - start)

    def median_ms(self):
        return statistics.median(self.times) * 1000


class PipeRoundTrip:
    """A request that the server answers at once (an unknown method): the pipes' round trip."""

    def __init__(self, server):
        self.server = server
        self.times = []

    def run(self, timed=True):
        start = time.perf_counter()
        self.server.request("$/tarn/roundTrip", {})
        if timed:
            self.times.append(time.perf_counter() - start)

    def median_ms(self):
        return statistics.median(self.times) * 1000


def write_lines_control_file(path, lines):
    """A control file of that many lines, of the large file's block over and over."""
    with open(path, "w", newline="") as file:
        for i in range(lines):
            file.write(LARGE_BLOCK[i % len(LARGE_BLOCK)] + "\n")


def measure_many_findings(tarnctl, work, lines, rounds):
    """The language server on a file of one finding a line (`bawd 1`, 200,000 lines in a full
    run): from its didOpen to its first diagnostics, and from each change of its whole text to the
    next, until the client holds their bytes (their JSON is read afterwards: Python's reading of it
    is the client's cost, not the server's); and its peak memory, beside TarnCtl --check on the
    same file. A server whose cost grows faster than the findings shows here, not in the rows of a
    few findings."""
    folder = os.path.join(work, "findings")
    os.makedirs(folder)
    path = os.path.join(folder, "Findings.Ctl")
    text = "bawd 1\n" * lines
    with open(path, "w", newline="") as file:
        file.write(text)
    check = Command([tarnctl, "--check", "Findings"], folder, status=1)
    for _ in range(rounds):
        check.run()
    check_memory = check.peak_memory_kb() if can_measure_memory() else 0
    server = LanguageServer(tarnctl, folder)
    server.request("initialize", {"processId": None, "rootUri": None, "capabilities": {}})
    server.send({"method": "initialized", "params": {}})
    uri = "file://" + path

    def diagnostics_after(message):
        start = time.perf_counter()
        server.send(message)
        while True:
            body = server.receive_body()
            if b'"textDocument/publishDiagnostics"' in body:
                elapsed = time.perf_counter() - start
                return elapsed, len(json.loads(body)["params"]["diagnostics"])

    first, findings = diagnostics_after(
        {"method": "textDocument/didOpen",
         "params": {"textDocument": {"uri": uri, "languageId": "tarnctl", "version": 1,
                                     "text": text}}})
    # The server shows the first 1,000 findings of a document, and a note that counts the rest.
    shown = lines if lines <= 1000 else 1001
    if findings != shown:
        sys.exit(f"benchmark: {findings} diagnostics for {lines} faulty lines, not {shown}")
    changes = [diagnostics_after({"method": "textDocument/didChange",
                                  "params": {"textDocument": {"uri": uri, "version": version},
                                             "contentChanges": [{"text": text}]}})[0]
               for version in range(2, rounds + 2)]
    server_memory = server.peak_memory_kb()
    status = server.close()
    if status != 0:
        sys.exit(f"benchmark: TarnCtl --lsp ended with status {status} after shutdown and exit")
    size_kb = os.path.getsize(path) / 1024
    print(f"The language server on {lines:,} lines of one finding each ({size_kb:.0f} KB), "
          f"medians of {rounds} rounds; the target is twice TarnCtl --check on the same file:")
    print()
    target = 2 * check.median_ms()
    rows = [("Many findings", "server", "check", "target", "ratio", "")]
    for what, server_ms in (("didOpen to its first diagnostics", first * 1000),
                            ("a change of the whole text to its diagnostics",
                             statistics.median(changes) * 1000)):
        ratio = server_ms / target
        rows.append((what, f"{server_ms:.0f} ms", f"{check.median_ms():.0f} ms",
                     f"{target:.0f} ms", f"{ratio:.2f}", verdict(ratio, 1)))
    if server_memory and check_memory:
        rows.append(("Peak resident memory", f"{server_memory} KB", f"{check_memory} KB", "", "",
                     f"{server_memory / size_kb:.0f} times the file"))
    print_table(rows)
    print()


def measure_language_server(tarnctl, typical, work, rounds):
    """Prints the latency of the language server beside the check and the pipe's round trip."""
    folder = os.path.join(work, "lines")
    os.makedirs(folder)
    lines_ctl = os.path.join(folder, "Lines.Ctl")
    write_lines_control_file(lines_ctl, 10000)
    server = LanguageServer(tarnctl, typical)
    server.request("initialize", {"processId": None, "rootUri": None, "capabilities": {}})
    server.send({"method": "initialized", "params": {}})
    example = LspDocument(server, os.path.join(typical, "Bbs.Ctl"))
    example_memory = server.peak_memory_kb()
    lines = LspDocument(server, lines_ctl)
    # The same file again under another name, changed as a whole each time.
    lines_whole = LspDocument(server, lines_ctl, whole=True, uri="file://" + lines_ctl + "?whole")
    round_trip = PipeRoundTrip(server)
    check_example = Command([tarnctl, "--check", "Bbs"], typical)
    check_lines = Command([tarnctl, "--check", "Lines"], folder)
    time_alternating([example, check_example, lines, lines_whole, check_lines, round_trip], rounds)
    both_memory = server.peak_memory_kb()
    status = server.close()
    if status != 0:
        sys.exit(f"benchmark: TarnCtl --lsp ended with status {status} after shutdown and exit")

    print("The language server: from a didChange (an edit of one line, as editors send them; or "
          f"the whole text) to its publishDiagnostics, medians of {rounds} rounds;")
    print("the target is twice TarnCtl --check on the same text plus the pipe's round trip.")
    print()
    rtt = round_trip.median_ms()
    rows = [("Latency", "server", "check", "round trip", "target", "ratio", "")]
    for what, document, check in (("the example", example, check_example),
                                  ("10,000 lines", lines, check_lines),
                                  ("10,000 lines, the whole text", lines_whole, check_lines)):
        target = 2 * check.median_ms() + rtt
        ratio = document.median_ms() / target
        rows.append((f"didChange to publishDiagnostics, {what}", f"{document.median_ms():.2f} ms",
                     f"{check.median_ms():.2f} ms", f"{rtt:.3f} ms", f"{target:.2f} ms",
                     f"{ratio:.2f}", verdict(ratio, 1)))
    print_table(rows)
    print()
    if example_memory and both_memory:
        size_kb = os.path.getsize(lines_ctl) / 1024
        print(f"Peak resident memory of the server: {example_memory} KB with the example open, "
              f"{both_memory} KB with the {size_kb:.0f} KB file of 10,000 lines open twice more "
              f"({(both_memory - example_memory) / size_kb / 2:.1f} times its size more for "
              "each).")
        print()


def verdict(value, limit):
    return "met" if value <= limit else "NOT MET"


def main():
    arguments = parse_arguments()
    if not arguments.no_build:
        build_programs()
    programs = os.path.join(ROOT, "build", "example")
    tarnctl = os.path.join(programs, "TarnCtl")
    tarnchart = os.path.join(programs, "TarnChart")
    if not os.path.exists(tarnctl):
        sys.exit(f"benchmark: no {tarnctl}; build it with: cmake --workflow --preset example")
    have_chart = os.path.exists(tarnchart)

    work = os.path.join(ROOT, "build", "bench")
    shutil.rmtree(work, ignore_errors=True)
    typical = os.path.join(work, "typical")
    shutil.copytree(os.path.join(ROOT, "examples"), typical)
    large, crlf, full, short_lf, short_crlf, edit = (
        os.path.join(work, name)
        for name in ("large", "crlf", "full", "short", "short-crlf", "edit"))
    for folder in (large, crlf, full, short_lf, short_crlf, edit):
        os.makedirs(folder)
    size_bytes = int(arguments.size_mb * 1024 * 1024)
    write_large_control_file(os.path.join(large, "Large.Ctl"), size_bytes, "\n")
    write_large_control_file(os.path.join(crlf, "Large.Ctl"), size_bytes, "\r\n")
    write_full_pool_control_file(os.path.join(full, "Full.Ctl"))
    write_short_control_file(os.path.join(short_lf, "Short.Ctl"), size_bytes, "\n")
    write_short_control_file(os.path.join(short_crlf, "Short.Ctl"), size_bytes, "\r\n")
    # The edit of a control file of short statements of 10 MB (less in a smoke run), made anew
    # from its first bytes before each run.
    edit_bytes = min(EDIT_SIZE, size_bytes)
    edit_original = os.path.join(edit, "Edit.Original")
    write_short_control_file(edit_original, edit_bytes, "\n")
    edit_ctl = os.path.join(edit, "Edit.Ctl")
    shutil.copyfile(edit_original, edit_ctl)

    compile_once(tarnctl, typical, "Bbs")
    for folder, base in ((large, "Large"), (crlf, "Large"), (short_lf, "Short"),
                         (short_crlf, "Short")):
        if compile_once(tarnctl, folder, base) != 2:
            sys.exit(f"benchmark: the control file {base}.Ctl stored a text")
    if compile_once(tarnctl, full, "Full") != POOL_CAPACITY:
        sys.exit("benchmark: the full-pool control file does not fill the pool")
    typical_prm = os.path.join(typical, "Bbs.Prm")
    full_prm = os.path.join(full, "Full.Prm")
    assert os.path.getsize(full_prm) == HEAD_SIZE + POOL_CAPACITY
    huge_prm = os.path.join(full, "Huge.Prm")
    shutil.copyfile(full_prm, huge_prm)
    os.truncate(huge_prm, HUGE_FILE_SIZE)
    large_ctl = os.path.join(large, "Large.Ctl")
    crlf_ctl = os.path.join(crlf, "Large.Ctl")
    short_ctl = os.path.join(short_lf, "Short.Ctl")
    short_crlf_ctl = os.path.join(short_crlf, "Short.Ctl")
    megabytes = os.path.getsize(large_ctl) / 1e6
    cut_bytes = min(10 * 1000 * 1000, size_bytes)
    per_line = {name: instructions_a_line(tarnctl, path, cut_bytes)
                for name, path in (("large", large_ctl), ("short", short_ctl))}

    def dd_to_new_file(prm, folder):
        new = os.path.join(folder, "Copy.Prm")
        return Command(["dd", f"if={prm}", f"of={new}", "conv=fsync", "status=none"],
                       folder, before=remove_file(new))

    ctl_large = Command([tarnctl, "Large"], large)
    wc_large = Command(["wc", "-l", large_ctl], large)
    cat_large = Command(["cat", large_ctl], large)
    ctl_crlf = Command([tarnctl, "Large"], crlf)
    wc_crlf = Command(["wc", "-l", crlf_ctl], crlf)
    ctl_short = Command([tarnctl, "Short"], short_lf)
    wc_short = Command(["wc", "-l", short_ctl], short_lf)
    ctl_short_crlf = Command([tarnctl, "Short"], short_crlf)
    wc_short_crlf = Command(["wc", "-l", short_crlf_ctl], short_crlf)
    ctl_edit = Command([tarnctl, "Edit"], edit)
    set_edit = Command([tarnctl, "--set", "Edit", "baud 4800", "define normal time 60"], edit,
                       before=lambda: shutil.copyfile(edit_original, edit_ctl))
    check_large = Command([tarnctl, "--check", "Large"], large)
    check_short = Command([tarnctl, "--check", "Short"], short_lf)
    plan_short = Command([tarnctl, "--plan", "Short"], short_lf)
    ctl_typical = Command([tarnctl, "Bbs"], typical)
    dd_typical = dd_to_new_file(typical_prm, typical)
    ctl_full = Command([tarnctl, "Full"], full)
    dd_full = dd_to_new_file(full_prm, full)
    check_typical = Command([tarnctl, "--check", "Bbs"], typical)
    plan_typical = Command([tarnctl, "--plan", "Bbs"], typical)
    short = [ctl_typical, dd_typical, ctl_full, dd_full, check_typical, plan_typical]
    if have_chart:
        chart_typical = Command([tarnchart, "Bbs"], typical)
        cat_typical = Command(["cat", typical_prm], typical)
        chart_full = Command([tarnchart, "Full"], full)
        chart_huge = Command([tarnchart, "Huge"], full)
        cat_full = Command(["cat", full_prm], full)
        # The settings and diff modes beside the plain chart of the same files; the diff compares
        # the file with a copy of itself, so that every setting is compared and none differs.
        shutil.copyfile(typical_prm, os.path.join(typical, "Twin.Prm"))
        shutil.copyfile(full_prm, os.path.join(full, "Same.Prm"))
        settings_typical = Command([tarnchart, "--settings", "Bbs"], typical)
        json_typical = Command([tarnchart, "--settings", "--json", "Bbs"], typical)
        diff_typical = Command([tarnchart, "--diff", "Bbs", "Twin"], typical)
        settings_full = Command([tarnchart, "--settings", "Full"], full)
        diff_full = Command([tarnchart, "--diff", "Full", "Same"], full)
        # The chart's start: --version reads nothing, so it costs what starting the program costs.
        start_chart = Command([tarnchart, "--version"], typical)
        # A screen of 100 KB shown as plain text, against cat of it.
        screen = os.path.join(typical, "Screen.Bbs")
        write_screen(screen, SCREEN_SIZE)
        show_screen = Command([tarnchart, "--show", "--plain", "--file", "Screen.Bbs"], typical)
        cat_screen = Command(["cat", screen], typical)
        huge_screen = os.path.join(typical, "Huge.Bbs")
        shutil.copyfile(screen, huge_screen)
        os.truncate(huge_screen, HUGE_FILE_SIZE)
        show_huge = Command([tarnchart, "--show", "--plain", "--file", "Huge.Bbs"], typical)
        short += [chart_typical, cat_typical, chart_full, cat_full, settings_typical, json_typical,
                  diff_typical, settings_full, diff_full, start_chart, show_screen, cat_screen,
                  show_huge]

    time_alternating([ctl_large, wc_large, cat_large, ctl_crlf, wc_crlf, ctl_short, wc_short,
                      ctl_short_crlf, wc_short_crlf, check_large, check_short, plan_short,
                      ctl_edit, set_edit],
                     arguments.rounds)
    time_alternating(short, arguments.short_rounds)

    print(f"Tarn benchmark, {datetime.date.today().isoformat()}, {platform.machine()}, "
          f"{cores()} cores")
    print(f"Times: medians of {arguments.rounds} runs on the large control file "
          f"({megabytes:.1f} MB) and of {arguments.short_rounds} on the small files; a ratio is "
          "the median of the ratios within one round, and its middle half runs from their lower to "
          "their upper quartile.")
    print()
    rows = [("Time", "program", "peer", "ratio", "middle half", "target", "",
             "instructions a line")]

    def compare(what, program, peer, limit=None, instructions=None):
        # The ratio of each round's two runs, which ran close together, and the median of those:
        # the machine's speed drifts more between rounds than within one.
        # The middle half of the rounds' ratios shows how far one run's figure can be trusted.
        ratios = [p / q for p, q in zip(program.times, peer.times)]
        ratio = statistics.median(ratios)
        lower, upper = ratio, ratio
        if len(ratios) > 1:
            lower, _, upper = statistics.quantiles(ratios, n=4, method="inclusive")
        rows.append((what, f"{program.median_ms():.2f} ms", f"{peer.median_ms():.2f} ms",
                     f"{ratio:.2f}", f"{lower:.2f} to {upper:.2f}",
                     f"<= {limit}" if limit else "",
                     verdict(ratio, limit) if limit else "",
                     f"{instructions:.0f}" if instructions else ""))

    compare("TarnCtl large file / wc -l", ctl_large, wc_large, 5, per_line["large"])
    compare("TarnCtl large file / cat >/dev/null", ctl_large, cat_large)
    compare("TarnCtl large file, CR LF ends / wc -l", ctl_crlf, wc_crlf, 5)
    compare("TarnCtl short statements / wc -l", ctl_short, wc_short, 5, per_line["short"])
    compare("TarnCtl short statements, CR LF ends / wc -l", ctl_short_crlf, wc_short_crlf, 5)
    compare("TarnCtl --check large file / TarnCtl", check_large, ctl_large, 1.5)
    compare("TarnCtl --check short statements / TarnCtl", check_short, ctl_short, 1.5)
    compare("TarnCtl --plan short statements / TarnCtl", plan_short, ctl_short, 1.5)
    compare(f"TarnCtl --set on {edit_bytes / 1e6:.0f} MB of short statements / TarnCtl on it",
            set_edit, ctl_edit, 4)
    compare("TarnCtl example / dd conv=fsync of its Bbs.Prm", ctl_typical, dd_typical, 1.5)
    compare("TarnCtl full pool / dd conv=fsync of its Full.Prm", ctl_full, dd_full)
    if have_chart:
        compare("TarnChart example's Bbs.Prm / cat", chart_typical, cat_typical, 1.5)
        compare("TarnChart largest Full.Prm / cat", chart_full, cat_full)
        compare("TarnChart --settings example / TarnChart example", settings_typical,
                chart_typical, 2)
        compare("TarnChart --settings --json example / TarnChart example", json_typical,
                chart_typical, 2)
        compare("TarnChart --diff example, itself / TarnChart example", diff_typical,
                chart_typical, 2)
        compare("TarnChart --settings largest / TarnChart largest", settings_full, chart_full, 2)
        compare("TarnChart --diff largest, itself / TarnChart largest", diff_full, chart_full, 2)
        compare("TarnChart --version, its start / cat of the example's Bbs.Prm", start_chart,
                cat_typical)
        compare(f"TarnChart --show --plain of a {SCREEN_SIZE // 1000} KB screen / cat of it",
                show_screen, cat_screen, 3)
    print_table(rows)
    if have_chart:
        libraries = loaded_libraries(tarnchart)
        ansilove = [name for name in libraries if "ansilove" in name]
        print(f"TarnChart loads {len(libraries)} shared libraries at its start "
              f"({', '.join(os.path.basename(name) for name in libraries)}); libansilove "
              f"{'among them' if ansilove else 'not among them: --png loads it'}.")
    print()
    measure_language_server(tarnctl, typical, work, arguments.short_rounds)
    measure_many_findings(tarnctl, work, 20000 if arguments.smoke else 200000,
                          3 if arguments.smoke else 5)

    rows = [("Peak resident memory", "small", "large", "ratio", "target", "")]

    def memory(what, small, big, limit=None):
        small_kb, big_kb = small.peak_memory_kb(), big.peak_memory_kb()
        ratio = big_kb / small_kb
        rows.append((what, f"{small_kb} KB", f"{big_kb} KB", f"{ratio:.2f}",
                     f"<= {limit}" if limit else "", verdict(ratio, limit) if limit else ""))

    if can_measure_memory():
        memory("TarnCtl example / large file", ctl_typical, ctl_large, 1.1)
        memory("TarnCtl example / large file, CR LF ends", ctl_typical, ctl_crlf)
        memory("TarnCtl example / short statements", ctl_typical, ctl_short, 1.1)
        memory("TarnCtl --check example / large file", check_typical, check_large, 1.1)
        memory("TarnCtl --plan example / short statements", plan_typical, plan_short, 1.1)
        if have_chart:
            memory("TarnChart Bbs.Prm / Full.Prm", chart_typical, chart_full)
            memory("TarnChart Full.Prm / the same made 3 GB by a hole", chart_full, chart_huge,
                   1.1)
            memory("TarnChart example / --settings example", chart_typical, settings_typical)
            memory("TarnChart example / --diff example, itself", chart_typical, diff_typical)
            memory("TarnChart --show --plain 100 KB screen / the same made 3 GB by a hole",
                   show_screen, show_huge)
        print_table(rows)
    else:
        print(f"Peak resident memory: not measured, it needs setarch and GNU time as {GNU_TIME} "
              "(on Debian: apt-get install util-linux time).")
    if not have_chart:
        print()
        print(f"TarnChart is not built yet ({tarnchart} is missing): its rows are skipped.")

    for folder in (large, crlf):
        os.remove(os.path.join(folder, "Large.Ctl"))
    for path in (short_ctl, short_crlf_ctl, edit_ctl, edit_original):
        os.remove(path)
    os.remove(huge_prm)
    if have_chart:
        os.remove(huge_screen)


if __name__ == "__main__":
    main()
