#!/usr/bin/env python3
# Runs two builds of TarnCtl, TarnChart and TarnSetup on the same inputs, each run in a fresh
# folder, and reports every difference in exit status, standard output, standard error and the
# files left.
"""Compares the runs of two builds of the programs; tests/compare_builds.sh builds them.

The inputs: the fuzz seeds and regressions, the bundled example, every text with a line end that
the tests write as a control file, and control files and parameter files made from a seed (the
same seed gives the same files). Every control file is compiled and checked (TarnCtl --check),
every parameter file charted and decompiled (TarnCtl --decompile), and every parameter file that
both compilers write alike is charted and decompiled too. Some of each are also planned
(TarnCtl --plan, text and JSON), edited (--set and --unset, real and --dry-run), served to a
scripted language-server session (diagnostics, outline, hover, completion, code actions), listed
(TarnChart --settings, text and JSON) and compared (TarnChart --diff, text and JSON); the
example and a few boards are opened in TarnSetup on a terminal (tmux) and walked through with
keys, each screen read as text. Exit status 0: no difference; 1: a difference; 2: the comparison
could not run.
"""

import argparse
import collections
import dataclasses
import multiprocessing
import os
import pty
import random
import re
import select
import shutil
import subprocess
import sys
import tempfile
import time

RUN_SECONDS = 20  # a run that takes longer counts as hung
# The drives of the display files that the example's statements name, which a compile, a check
# and a decompile look for: both stand for the run's folder.
DRIVES = {"TARN_DRIVE_C": "{folder}", "TARN_DRIVE_D": "{folder}"}


@dataclasses.dataclass
class Case:
    """One run of one program: what lies in its folder, its command line, where its output goes."""

    name: str
    program: str  # "TarnCtl", "TarnChart" or "TarnSetup"
    args: list
    files: dict  # relative name -> bytes, written into the fresh folder
    with_example: bool = False  # the bundled example's display files lie in the folder too
    stdout: str = "pipe"  # "pipe", "terminal" (a pseudo-terminal) or "full" (/dev/full)
    # Added to the environment ("{folder}" stands for the folder); a name set to None is removed.
    env: dict = dataclasses.field(default_factory=dict)
    chart_result: bool = False  # chart the parameter file it leaves, when both builds agree
    # Its standard input on a pipe: the bodies of language-server messages, each framed once
    # "{folder}" in it stands for the run's folder.
    messages: list = None
    keys: list = None  # TarnSetup's keys, a list of tmux send-keys groups, a screen after each
    kind: str = ""  # what the case runs, when its command line does not say it


@dataclasses.dataclass
class Outcome:
    status: str  # "exit N", "signal N" or "hung"
    out: bytes
    err: bytes
    files: list  # sorted (name, bytes); a folder's name ends with "/" and has no bytes


# ---------------------------------------------------------------------------------------------
# The inputs


def read_tree(folder):
    """Every file below a folder, by its name relative to it."""
    files = {}
    if not os.path.isdir(folder):
        return files
    for top, dirs, names in os.walk(folder):
        dirs.sort()
        for name in sorted(names):
            path = os.path.join(top, name)
            with open(path, "rb") as stream:
                files[os.path.relpath(path, folder)] = stream.read()
    return files


def dictionary_words(path):
    """The quoted words of a libFuzzer dictionary, their escapes decoded."""
    words = []
    with open(path, "rb") as stream:
        for line in stream.read().decode("latin-1").splitlines():
            match = re.match(r'^\s*"(.*)"\s*$', line)
            if match:
                words.append(decode_escapes(match.group(1)))
    return words


ESCAPES = {"n": b"\n", "t": b"\t", "r": b"\r", "a": b"\a", "b": b"\b", "f": b"\f", "v": b"\v",
           "0": b"\0", "\\": b"\\", '"': b'"', "'": b"'", "?": b"?", "e": b"\x1b"}


def decode_escapes(text):
    """The bytes of a C string literal's body (hex, octal and the one-letter escapes)."""
    out = bytearray()
    i = 0
    while i < len(text):
        c = text[i]
        if c != "\\" or i + 1 == len(text):
            out += c.encode("latin-1", "replace")
            i += 1
            continue
        n = text[i + 1]
        if n == "x":
            match = re.match(r"[0-9a-fA-F]+", text[i + 2:])
            digits = match.group(0) if match else "0"
            out.append(int(digits, 16) & 0xFF)
            i += 2 + len(digits) if match else 2
        elif n in "01234567":
            digits = re.match(r"[0-7]{1,3}", text[i + 1:]).group(0)
            out.append(int(digits, 8) & 0xFF)
            i += 1 + len(digits)
        else:
            out += ESCAPES.get(n, n.encode("latin-1", "replace"))
            i += 2
    return bytes(out)


LITERAL = re.compile(r'//[^\n]*|/\*.*?\*/|\'(?:\\.|[^\'\\\n])*\'|'
                     r'(?:u8|u|U|L)?R"([^(\s]*)\((.*?)\)\1"|(?:u8|u|U|L)?"((?:\\.|[^"\\\n])*)"',
                     re.S)


def test_texts(source):
    """The string literals of a C++ source, adjacent ones joined, that hold a line end."""
    texts, current, last_end = [], None, 0
    for match in LITERAL.finditer(source):
        token = match.group(0)
        if token.startswith("//") or token.startswith("/*"):
            continue
        adjacent = current is not None and source[last_end:match.start()].strip() == ""
        if token.startswith("'"):
            value = None
        elif match.group(2) is not None:
            value = match.group(2).encode("latin-1", "replace")
        else:
            value = decode_escapes(match.group(3))
        if value is not None and adjacent:
            current += value
        else:
            if current is not None:
                texts.append(current)
            current = value
        last_end = match.end()
    if current is not None:
        texts.append(current)
    return [text for text in texts if b"\n" in text]


EDGE_NUMBERS = ["0", "1", "2", "-1", "-2", "3", "5", "9", "10", "11", "12", "13", "99", "255",
                "256", "299", "300", "301", "1200", "2400", "9600", "19200", "19201", "30000",
                "32767", "32768", "-32768", "-32769", "65535", "65536", "4294967296",
                "99999999999999999999", "+5", "007", "12ab", "1e3", "0x10", "-", "+"]

EXTRA_NAMES = ["c:\\display\\logo", "D:\\HELP\\EDIT", "d:\\Display\\Welcome", "C:Display\\Logo",
               "Display/Logo", "display\\logo.bbs", "Display\\Logo.Txt", "Nosuch\\File", "\\",
               "C:", "C:\\", "Display\\", "..\\Display\\Logo", ".\\Help\\Edit", "a.b.c",
               "DATA\\", "E:\\BOARD\\X", "x" * 70, "Display\\" + "L" * 60, "\\\\server\\x"]

COMMENT_LEADERS = [";", "%", "#", " ;", "\t%", "*", "//", "_"]


class ControlFiles:
    """Makes control files from a seed: the example's statements, kept or spoilt, and statements
    made of the language's words, numbers, names, comments, long lines and odd bytes."""

    def __init__(self, example, dictionary, seeds):
        lines = example.decode("latin-1").splitlines()
        self.statements = [line for line in lines
                           if line.strip() and not line.lstrip().startswith(";")]
        self.header = [line for line in lines if line.startswith(";")][:3] or ["; board"]
        tokens = sorted({token for line in self.statements for token in line.split()})
        self.names = sorted({token for token in tokens if "\\" in token}) + EXTRA_NAMES
        self.words = sorted({word.decode("latin-1") for word in dictionary
                             if word and all(32 < b < 127 for b in word)} |
                            {token for token in tokens if token.isalpha()})
        self.with_numbers = [line for line in self.statements
                             if any(token.isdigit() for token in line.split())]
        self.commands = sorted({line.split()[0] for line in self.statements})
        self.seed_lines = [line for seed in seeds for line in
                           seed.decode("latin-1").splitlines() if 0 < len(line) < 300]

    def number(self, r):
        return r.choice(EDGE_NUMBERS) if r.random() < 0.7 else str(r.randint(-70000, 70000))

    def junk(self, r, length):
        return "".join(chr(r.choice([r.randint(0, 255), r.randint(32, 126), r.randint(32, 126),
                                     r.randint(128, 255), 9, 13, 26, 0]))
                       for _ in range(length)).replace("\n", " ")

    def token(self, r):
        kind = r.random()
        if kind < 0.45:
            word = r.choice(self.words)
            return word.upper() if r.random() < 0.2 else word.capitalize() if r.random() < 0.2 \
                else word
        if kind < 0.65:
            return self.number(r)
        if kind < 0.85:
            return r.choice(self.names)
        return self.junk(r, r.randint(1, 12))

    def spaces(self, r):
        return r.choice([" ", " ", " ", "  ", "\t", " \t ", "   "])

    def spoil(self, r, line):
        """A statement with one fault of a sysop's making, or a few."""
        for _ in range(r.randint(1, 2)):
            parts = line.split()
            how = r.randrange(9)
            if how == 0 and parts:
                parts[r.randrange(len(parts))] = self.token(r)
            elif how == 1 and len(parts) > 1:
                del parts[r.randrange(1, len(parts))]
            elif how == 2:
                parts.insert(r.randint(0, len(parts)), self.token(r))
            elif how == 3 and line:
                line = line[:r.randrange(len(line))]
                continue
            elif how == 4 and parts:
                word = parts[0]
                parts[0] = word[:r.randint(1, len(word))]
            elif how == 5:
                parts = [p.swapcase() if r.random() < 0.5 else p for p in parts]
            elif how == 6:
                parts.append(r.choice(COMMENT_LEADERS) + " a remark")
            elif how == 7:
                parts = [p if r.random() < 0.7 else self.number(r) for p in parts]
            else:
                line = line + " " * r.randint(1, 130) + self.token(r)
                continue
            line = self.spaces(r).join(parts)
        return line

    def renumber(self, r, line):
        """A statement of the example with one of its numbers moved to an edge or next to it."""
        parts = line.split(" ")
        places = [i for i, part in enumerate(parts) if part.isdigit()]
        if not places:
            return line
        at = r.choice(places)
        near = int(parts[at]) + r.choice([-1, 1, -int(parts[at]), 1 - int(parts[at])])
        parts[at] = str(near) if r.random() < 0.5 else self.number(r)
        return " ".join(parts)

    def statement(self, r):
        word = r.choice(self.commands) if r.random() < 0.8 else r.choice(self.words)
        if r.random() < 0.3:
            word = word[:r.randint(1, len(word))] + r.choice(["", "", "s", "x", "ing"])
        return self.spaces(r).join([word] + [self.token(r) for _ in range(r.randint(0, 4))])

    def line(self, r):
        kind = r.random()
        if kind < 0.30:
            return r.choice(self.statements)
        if kind < 0.45:
            return self.spoil(r, r.choice(self.statements))
        if kind < 0.50:
            return self.renumber(r, r.choice(self.with_numbers or self.statements))
        if kind < 0.65:
            return self.statement(r)
        if kind < 0.72:
            return r.choice(self.seed_lines) if self.seed_lines else self.statement(r)
        if kind < 0.80:
            return r.choice(COMMENT_LEADERS) + self.junk(r, r.randint(0, 40))
        if kind < 0.86:
            return r.choice(["", " ", "\t", "   \t"])
        if kind < 0.93:
            head = r.choice(self.statements + [self.statement(r)])
            return head + r.choice([" ", "", "\t"]) + "x" * r.randint(100, 400)
        return self.junk(r, r.randint(1, 80))

    def lines(self, r):
        style = r.random()
        if style < 0.40:  # the example's statements with a few spoilt or foreign lines among them
            lines = self.header + [s for s in self.statements if r.random() < 0.5]
            for _ in range(r.randint(0, 2)):
                lines.insert(r.randint(0, len(lines)), self.line(r))
            return lines
        if style < 0.75:
            return [self.line(r) for _ in range(r.randint(1, 30))]
        if style < 0.88:
            return [" ".join(self.token(r) for _ in range(r.randint(1, 8)))
                    for _ in range(r.randint(1, 10))]
        return self.unusual(r)

    def unusual(self, r):
        which = r.randrange(7)
        if which == 0:  # the pool filled up and past its end
            size = r.choice([60, 100, 126, 200])
            return [f"Sysop {self.junk(r, 3).strip() or 'S'}{'n' * size}"
                    for _ in range(r.randint(32000 // size - 20, 33000 // size + 20))]
        if which == 1:
            return [r.choice(COMMENT_LEADERS) + " only remarks" for _ in range(r.randint(1, 9))]
        if which == 2:
            return []
        if which == 3:
            return [self.statement(r) + "y" * r.randint(1000, 20000)]
        if which == 4:
            return [r.choice(self.statements) for _ in range(r.randint(200, 2000))]
        if which == 5:
            return [r.choice(self.statements) + "\0" + self.junk(r, 10)]
        return [chr(r.randint(0, 255)) * r.randint(1, 300)]

    def sweeps(self):
        """Statements of the example, each alone: with each number at each edge, and with its
        first word cut to each length and grown by a letter."""
        made = []
        for line in self.with_numbers:
            parts = line.split(" ")
            for at in [i for i, part in enumerate(parts) if part.isdigit()]:
                value = int(parts[at])
                for number in EDGE_NUMBERS + [str(value - 1), str(value + 1)]:
                    made.append(" ".join(parts[:at] + [number] + parts[at + 1:]))
        for line in self.statements:
            word, _, rest = line.partition(" ")
            for length in range(1, len(word) + 1):
                made.append(f"{word[:length]} {rest}")
            made.append(f"{word}s {rest}")
        return [f"; one statement\n{line}\n".encode("latin-1") for line in made]

    def make(self, r):
        lines = [line.encode("latin-1") for line in self.lines(r)]
        ending = r.random()
        if ending < 0.6:
            text = b"".join(line + b"\n" for line in lines)
        elif ending < 0.85:
            text = b"".join(line + b"\r\n" for line in lines)
        elif ending < 0.95:
            text = b"".join(line + r.choice([b"\n", b"\r\n", b"\r", b"\n\r"]) for line in lines)
        else:
            text = b"\r".join(lines)
        if r.random() < 0.1 and text.endswith(b"\n"):
            text = text.rstrip(b"\r\n")
        if r.random() < 0.05:
            text = b"\xef\xbb\xbf" + text
        if r.random() < 0.05:
            at = r.randint(0, len(text))
            text = text[:at] + b"\x1a" + text[at:]
        if r.random() < 0.03:
            text = text + b"\x1a"
        return text


HEAD = 316


def parameter_file(r, bases):
    """A parameter file from a compiled one, spoilt a little or a lot, or a head made at random."""
    if r.random() < 0.15:
        data = bytearray(r.randbytes(HEAD))
        data[0] = r.choice([7, 7, 7, 6, 8, 0, 255])
        pool = bytearray(b"\0\0")
        size = r.choice([2, 10, 100, 1000, 32767, 33000])
        while len(pool) < size:
            pool += bytes(r.randint(32, 255) for _ in range(r.randint(0, 40))) + b"\0"
        return bytes(data + pool)
    data = bytearray(r.choice(bases))
    for _ in range(r.randint(1, 5)):
        how = r.randrange(8)
        size = len(data)
        if how == 0 and size:
            data[r.randrange(min(size, HEAD + 1))] = r.choice(
                [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0x7F, 0x80, 0xFE, 0xFF, r.randint(0, 255)])
        elif how == 1 and size > 2:
            at = r.randrange(min(size, HEAD) - 1)
            value = r.choice([0, 1, 2, size - HEAD - 1, size - HEAD, size - HEAD + 1, 0x7FFF,
                              0x8000, 0xFFFF, 30000, r.randint(0, 0xFFFF)]) & 0xFFFF
            data[at:at + 2] = value.to_bytes(2, "little")
        elif how == 2:
            cut = r.choice([0, 1, 2, 100, HEAD - 1, HEAD, HEAD + 1, HEAD + 2, size - 1,
                            r.randint(0, size)])
            del data[max(cut, 0):]
        elif how == 3:
            data += r.randbytes(r.randint(1, 100))
        elif how == 4:
            data += bytes(r.choice([b"\0", b"A", b"\xff"])) * r.choice(
                [1, 100, 32767, 33083 - size, 33084 - size, 40000])
        elif how == 5:
            data[HEAD:] = data[HEAD:].replace(b"\0", b"A")
        elif how == 6 and size > HEAD:
            at = r.randrange(HEAD, size)
            data[at:at + 20] = bytes(r.randint(0, 255) for _ in range(20))
        elif size:
            data[0] = r.choice([7, 6, 8, 0])
    return bytes(data)


# The statements of the edits, each run as --set (or --unset with a key) on a control file.
EDITS = [["--set", "Bbs", "baud 2400"], ["--set", "Bbs", "sysop Dora Lee Vance"],
         ["--set", "Bbs", "define normal time 60"], ["--set", "Bbs", "snoop"],
         ["--set", "Bbs", "matrix ask kill"], ["--set", "Bbs", "baud 19k2"],
         ["--set", "Bbs", "baud 300", "exit 5"], ["--set", "Bbs", "modem port com2"],
         ["--unset", "Bbs", "baud"], ["--unset", "Bbs", "classes.normal.time"],
         ["--unset", "Bbs", "matrix_ask.crash"], ["--unset", "Bbs", "sysop", "snoop"]]


def lsp_session(control):
    """The messages of a language-server session on a control file, which a client sends at
    once: the opening, the document, its outline, a hover at the start and the second word of
    its first lines, a completion after their first word, the code actions of each line, and the
    closing. The document's URI names the run's folder."""
    text = control.decode("latin-1")
    uri = "file://{folder}/Bbs.Ctl"
    document = {"uri": uri}
    messages = [
        {"jsonrpc": "2.0", "id": 1, "method": "initialize",
         "params": {"processId": None, "rootUri": None, "capabilities": {
             "textDocument": {"publishDiagnostics": {"relatedInformation": True},
                              "hover": {"contentFormat": ["markdown", "plaintext"]}}}}},
        {"jsonrpc": "2.0", "method": "initialized", "params": {}},
        {"jsonrpc": "2.0", "method": "textDocument/didOpen", "params": {"textDocument": {
            "uri": uri, "languageId": "tarnctl", "version": 1, "text": text}}},
        {"jsonrpc": "2.0", "id": 2, "method": "textDocument/documentSymbol",
         "params": {"textDocument": document}},
    ]
    ident = 10
    for number, line in enumerate(text.replace("\r", "").split("\n")[:25]):
        words = line.split()
        second = line.find(words[1], len(line) - len(line.lstrip()) + len(words[0])) \
            if len(words) > 1 else 0
        end_of_first = line.find(words[0]) + len(words[0]) if words else 0
        for method, column in (("hover", 0), ("hover", max(second, 0)),
                               ("completion", end_of_first)):
            messages.append({"jsonrpc": "2.0", "id": ident, "method": f"textDocument/{method}",
                             "params": {"textDocument": document,
                                        "position": {"line": number, "character": column}}})
            ident += 1
        messages.append({"jsonrpc": "2.0", "id": ident, "method": "textDocument/codeAction",
                         "params": {"textDocument": document,
                                    "range": {"start": {"line": number, "character": 0},
                                              "end": {"line": number, "character": len(line)}},
                                    "context": {"diagnostics": []}}})
        ident += 1
    messages += [{"jsonrpc": "2.0", "id": 3, "method": "shutdown"},
                 {"jsonrpc": "2.0", "method": "exit"}]
    import json
    return [json.dumps(message, ensure_ascii=False).encode("utf-8") for message in messages]


# TarnSetup's walks: tmux send-keys groups, a screen read after each.
SETUP_WALKS = [
    ["Down", "Enter", "Down", "Down", "Enter", "Escape", "?", "Escape", "Tab", "Escape",
     "Escape", "q"],
    ["Enter", "Down", "Enter", "Up", "Enter", "s", "Enter", "q"],
    ["Enter", "Enter", "BSpace", "X", "Enter", "Down", "d", "s", "Enter", "q"],
    ["/", "b", "a", "u", "d", "Enter", "Enter", "Up", "Enter", "Escape", "q", "n"],
]


def output_of(where):
    """Where the standard output of a case goes, from the words that its name gives it."""
    return where if where in ("pipe", "full") else "terminal"


def make_cases(source, count, seed):
    """Every case, in a fixed order."""
    cases = []
    seeds_ctl = read_tree(os.path.join(source, "fuzz", "seeds", "control_file"))
    seeds_prm = read_tree(os.path.join(source, "fuzz", "seeds", "parameter_file"))
    regressions_ctl = read_tree(os.path.join(source, "fuzz", "regressions", "control_file"))
    regressions_prm = read_tree(os.path.join(source, "fuzz", "regressions", "parameter_file"))
    example = read_tree(os.path.join(source, "examples"))

    utf8 = {"LC_ALL": "C.UTF-8"}  # a terminal that shows UTF-8, as most do today
    utf8_lang = {"LC_ALL": None, "LANG": "C.UTF-8"}  # the same locale, named by LANG alone
    variants = ("terminal", "UTF-8 terminal", "full")  # of every eighth check and decompile

    def environment_of(where):
        return dict(DRIVES, **utf8_lang) if where.startswith("UTF-8") else DRIVES

    def checked_case(name, files, where="pipe"):
        return Case(f"{name}, checked" + ("" if where == "pipe" else f" ({where})"), "TarnCtl",
                    ["--check", "Bbs"], files, with_example=True, stdout=output_of(where),
                    env=environment_of(where))

    def decompiled_case(name, data, where="pipe"):
        return Case(f"{name}, decompiled" + ("" if where == "pipe" else f" ({where})"),
                    "TarnCtl", ["--decompile", "Bbs"], {"Bbs.Prm": data}, with_example=True,
                    stdout=output_of(where), env=environment_of(where))

    example_prm = seeds_prm.get("example", bytes([7]) + bytes(317))

    def mode_cases(name, control, index):
        """The plan, an edit and a language-server session of some of the control files."""
        if index % 4 == 1:
            for options in ([], ["--json"]):
                files = {"Bbs.Ctl": control, "Bbs.Prm": example_prm}
                if index % 16 == 9:
                    files.pop("Bbs.Prm")
                cases.append(Case(f"{name}, planned {' '.join(options)}".rstrip(), "TarnCtl",
                                  ["--plan"] + options + ["Bbs"], files, with_example=True,
                                  env=DRIVES))
        if index % 4 == 2:
            edit = EDITS[index // 4 % len(EDITS)]
            for options in ([], ["--dry-run"]):
                cases.append(Case(f"{name}, {edit[0][2:]} {' '.join(options)}".rstrip(),
                                  "TarnCtl", edit[:1] + options + edit[1:], {"Bbs.Ctl": control},
                                  with_example=True, env=DRIVES))
        if index % 4 == 3:
            cases.append(Case(f"{name}, served", "TarnCtl", ["--lsp"], {"Bbs.Ctl": control},
                              with_example=True, env=DRIVES, messages=lsp_session(control),
                              kind="lsp"))

    def compile_case(name, control, index):
        files = {"Bbs.Ctl": control}
        if index % 4 == 3:  # an earlier run's parameter file, which a failed run must keep
            files["Bbs.Prm"] = b"the parameter file of an earlier run\n"
        cases.append(Case(name, "TarnCtl", [], files, with_example=True, env=DRIVES,
                          chart_result=True))
        mode_cases(name, control, index)
        # The check of the same folder, which must leave every file as it lies: on a pipe, and
        # every eighth also on a terminal, on one in a UTF-8 locale or to /dev/full.
        cases.append(checked_case(name, files))
        if index % 8 == 5:
            cases.append(checked_case(name, files, variants[index // 8 % 3]))

    def listing_cases(name, data, index):
        """The settings of a parameter file, and its comparison with the example's."""
        for options in ([], ["--json"], ["--changed"]):
            cases.append(Case(f"{name}, settings {' '.join(options)}".rstrip(), "TarnChart",
                              ["--settings"] + options + ["Bbs"], {"Bbs.Prm": data},
                              env=utf8 if index % 3 == 1 else {}))
        for options in ([], ["--json"]):
            cases.append(Case(f"{name}, compared {' '.join(options)}".rstrip(), "TarnChart",
                              ["--diff"] + options + ["Old", "Bbs"],
                              {"Bbs.Prm": data, "Old.Prm": example_prm}))

    def chart_cases(name, data):
        listing_cases(name, data, len(cases))
        for where in ("pipe", "terminal"):
            cases.append(Case(f"{name} ({where})", "TarnChart", ["Bbs"], {"Bbs.Prm": data},
                              stdout=where))
        cases.append(Case(f"{name} (UTF-8 terminal)", "TarnChart", ["Bbs"], {"Bbs.Prm": data},
                          stdout="terminal", env=utf8))
        for where in ("pipe",) + variants:
            cases.append(decompiled_case(name, data, where))

    index = 0
    for origin, files in (("seed", seeds_ctl), ("regression", regressions_ctl)):
        for name, data in files.items():
            compile_case(f"control file, {origin} {name}", data, index)
            index += 1
    compile_case("control file, the example", example["Bbs.Ctl"], index)
    for path in sorted(os.listdir(os.path.join(source, "tests"))):
        if path.endswith(".cc"):
            with open(os.path.join(source, "tests", path), encoding="latin-1") as stream:
                texts = test_texts(stream.read())
            for number, text in enumerate(texts):
                index += 1
                compile_case(f"control file, text {number} of tests/{path}", text, index)
    for origin, files in (("seed", seeds_prm), ("regression", regressions_prm)):
        for name, data in files.items():
            chart_cases(f"parameter file, {origin} {name}", data)

    r = random.Random(seed)
    maker = ControlFiles(example["Bbs.Ctl"], dictionary_words(
        os.path.join(source, "fuzz", "control_file.dict")), list(seeds_ctl.values()))
    for number, text in enumerate(maker.sweeps()):
        index += 1
        compile_case(f"control file, one statement {number}", text, index)
    for number in range(count):
        index += 1
        compile_case(f"control file, generated {number}", maker.make(r), index)
    bases = list(seeds_prm.values()) or [bytes([7]) + bytes(317)]
    for number in range(count):
        data = parameter_file(r, bases)
        where = ("pipe", "pipe", "terminal", "UTF-8 terminal")[number % 4]
        cases.append(Case(f"parameter file, generated {number} ({where})", "TarnChart", ["Bbs"],
                          {"Bbs.Prm": data}, stdout="pipe" if where == "pipe" else "terminal",
                          env=utf8 if where.startswith("UTF-8") else {}))
        cases.append(decompiled_case(f"parameter file, generated {number}", data))
        if number % 8 == 3:
            listing_cases(f"parameter file, generated {number}", data, number)
        if number % 8 == 5:
            cases.append(decompiled_case(f"parameter file, generated {number}", data,
                                         variants[number // 8 % 3]))

    example_ctl = {"Bbs.Ctl": example["Bbs.Ctl"]}
    default_prm = bytes([7]) + bytes(317)
    for program in ("TarnCtl", "TarnChart"):
        for option in ("--help", "--version"):
            for where in ("pipe", "terminal", "full"):
                cases.append(Case(f"{program} {option} ({where})", program, [option], {},
                                  stdout=where))
        cases.append(Case(f"{program} with no file", program, ["Bbs"], {}))
        cases.append(Case(f"{program} --help and a second word", program, ["--help", "x"], {}))
    cases += [
        Case("TarnChart without a base name", "TarnChart", [], {}),
        Case("TarnChart without a base name (terminal)", "TarnChart", [], {}, stdout="terminal"),
        Case("TarnChart of the default file to /dev/full", "TarnChart", ["Bbs"],
             {"Bbs.Prm": default_prm}, stdout="full"),
        Case("TarnChart of a folder", "TarnChart", ["Bbs"], {"Bbs.Prm/x": b""}),
        Case("TarnChart with an extension", "TarnChart", ["Bbs.Txt"], {"Bbs.Prm": default_prm}),
        Case("TarnChart in a sub folder", "TarnChart", ["Sub/Bbs"], {"Sub/Bbs.Prm": default_prm}),
        Case("TarnCtl with an extension", "TarnCtl", ["Board.Txt"], {"Board.Ctl": b"verbose\n"}),
        Case("TarnCtl in a sub folder", "TarnCtl", ["Sub\\Board"], {"Sub/Board.Ctl": b"terse\n"}),
        Case("TarnCtl with a long base name", "TarnCtl", ["B" * 70],
             {"B" * 63 + ".Ctl": b"terse\n"}),
        Case("TarnCtl with two words", "TarnCtl", ["Bbs", "More"], {"Bbs.Ctl": b"terse\n"}),
        Case("TarnCtl, the control file through CTL", "TarnCtl", [], {"Ctl/Bbs.Ctl": b"snoop\n"},
             env={"CTL": "{folder}/Nothing;{folder}/Ctl"}),
        Case("TarnCtl, the control file is a folder", "TarnCtl", [], {"Bbs.Ctl/x": b""}),
        Case("TarnCtl, the parameter file is a folder", "TarnCtl", [],
             {"Bbs.Ctl": b"terse\n", "Bbs.Prm/x": b""}),
        Case("TarnCtl, the example, output to /dev/full", "TarnCtl", [], example_ctl,
             with_example=True, stdout="full", env=DRIVES),
        Case("TarnCtl, the example on a terminal", "TarnCtl", [], example_ctl,
             with_example=True, stdout="terminal", env=DRIVES),
        Case("TarnChart of the example's seed on a UTF-8 terminal", "TarnChart", ["Bbs"],
             {"Bbs.Prm": seeds_prm.get("example", default_prm)}, stdout="terminal", env=utf8),
        Case("TarnCtl --check with no file", "TarnCtl", ["--check", "Bbs"], {}),
        Case("TarnCtl --check without a base name", "TarnCtl", ["--check"], example_ctl,
             with_example=True, env=DRIVES),
        Case("TarnCtl --check with an extension", "TarnCtl", ["--check", "Board.Txt"],
             {"Board.Ctl": b"verbose\nnosuch statement\n"}),
        Case("TarnCtl --check in a sub folder", "TarnCtl", ["--check", "Sub\\Board"],
             {"Sub/Board.Ctl": b"terse 5\n"}),
        Case("TarnCtl --check with two words", "TarnCtl", ["--check", "Bbs", "More"],
             {"Bbs.Ctl": b"terse\n"}),
        Case("TarnCtl --check, the control file through CTL", "TarnCtl", ["--check"],
             {"Ctl/Bbs.Ctl": b"snoop 3\n"}, env={"CTL": "{folder}/Nothing;{folder}/Ctl"}),
        Case("TarnCtl --check, the control file is a folder", "TarnCtl", ["--check"],
             {"Bbs.Ctl/x": b""}),
        Case("TarnCtl --check, the drives not set", "TarnCtl", ["--check"], example_ctl,
             with_example=True),
        Case("TarnCtl --check, a fault to /dev/full", "TarnCtl", ["--check"],
             {"Bbs.Ctl": b"nosuch statement\n"}, stdout="full"),
        Case("TarnCtl --decompile with no file", "TarnCtl", ["--decompile", "Bbs"], {}),
        Case("TarnCtl --decompile without a base name", "TarnCtl", ["--decompile"],
             {"Bbs.Prm": default_prm}),
        Case("TarnCtl --decompile with an extension", "TarnCtl", ["--decompile", "Bbs.Txt"],
             {"Bbs.Prm": default_prm}),
        Case("TarnCtl --decompile in a sub folder", "TarnCtl", ["--decompile", "Sub/Bbs"],
             {"Sub/Bbs.Prm": default_prm}),
        Case("TarnCtl --decompile with two words", "TarnCtl", ["--decompile", "Bbs", "More"],
             {"Bbs.Prm": default_prm}),
        Case("TarnCtl --decompile of a folder", "TarnCtl", ["--decompile", "Bbs"],
             {"Bbs.Prm/x": b""}),
        Case("TarnCtl --decompile of the example's seed, the drives not set", "TarnCtl",
             ["--decompile", "Bbs"], {"Bbs.Prm": seeds_prm.get("example", default_prm)},
             with_example=True),
    ]
    # TarnSetup on the example and on a few of the boards generated, each walked through.
    boards = [("the example", example["Bbs.Ctl"])]
    boards += [(f"generated board {number}", maker.make(random.Random(seed * 1000 + number)))
               for number in range(6)]
    for number, (name, control) in enumerate(boards):
        for walk_number, walk in enumerate(SETUP_WALKS):
            if number > 0 and walk_number != number % len(SETUP_WALKS):
                continue
            cases.append(Case(f"TarnSetup on {name}, walk {walk_number}", "TarnSetup", ["Bbs"],
                              {"Bbs.Ctl": control, "Bbs.Prm": example_prm}, with_example=True,
                              env=DRIVES, keys=walk, stdout="tmux"))
    cases.append(Case("TarnSetup on a new board, walk 1", "TarnSetup", ["--no-compile", "Bbs"], {},
                      keys=SETUP_WALKS[1], stdout="tmux"))
    return cases, example


# ---------------------------------------------------------------------------------------------
# The runs

worker_state = {}


def start_worker(builds, scratch, example):
    worker_state["builds"] = builds
    worker_state["example"] = example
    worker_state["folder"] = tempfile.mkdtemp(prefix="worker-", dir=scratch)


def placed_files(case, example):
    """The files that lie in the case's folder before the run."""
    files = dict(example) if case.with_example else {}
    files.pop("Bbs.Ctl", None)
    files.update(case.files)
    return files


def fill_folder(folder, case):
    if os.path.exists(folder):
        shutil.rmtree(folder)
    os.mkdir(folder)
    made = {""}
    for name, data in placed_files(case, worker_state["example"]).items():
        parent = os.path.dirname(name)
        if parent not in made:
            os.makedirs(os.path.join(folder, parent), exist_ok=True)
            made.add(parent)
        with open(os.path.join(folder, name), "wb") as stream:
            stream.write(data)


def listing(files):
    """The folder's contents as folder_contents gives them, when it holds just these files."""
    contents = set(files.items())
    for name in files:
        parent = os.path.dirname(name)
        while parent:
            contents.add((parent + "/", b""))
            parent = os.path.dirname(parent)
    return sorted(contents)


def folder_contents(folder):
    """Every entry below the folder, sorted: a folder's name ends with "/" and has no bytes, a
    link's bytes are "-> " and where it points, a file's are its own. (As os.walk sees them, but
    without its cost, which is much of a run's.)"""
    contents = []

    def visit(path, prefix):
        try:
            entries = list(os.scandir(path))
        except OSError:
            return  # as os.walk passes over a folder that it cannot read
        for entry in entries:
            name = prefix + entry.name
            try:
                is_folder = entry.is_dir()
            except OSError:
                is_folder = False
            if is_folder:
                contents.append((name + "/", b""))
                if not entry.is_symlink():
                    visit(entry.path, name + "/")
            elif entry.is_symlink():
                contents.append((name, b"-> " + os.fsencode(os.readlink(entry.path))))
            else:
                with open(entry.path, "rb") as stream:
                    contents.append((name, stream.read()))

    visit(folder, "")
    return sorted(contents)


def read_terminal(master, process):
    """What the program writes on the pseudo-terminal, until it closes its side."""
    out = bytearray()
    deadline = time.monotonic() + RUN_SECONDS
    while True:
        left = deadline - time.monotonic()
        if left <= 0:
            return None
        ready, _, _ = select.select([master], [], [], left)
        if not ready:
            continue
        try:
            chunk = os.read(master, 65536)
        except OSError:
            return bytes(out)  # EIO: every copy of the other side is closed
        if not chunk:
            return bytes(out)
        out += chunk


def run_once(build, case, folder, fill=True):
    if fill:
        fill_folder(folder, case)
    env = {"PATH": "/usr/bin:/bin", "LC_ALL": "C", "HOME": folder}
    for key, value in case.env.items():
        if value is None:
            env.pop(key, None)
        else:
            env[key] = value.replace("{folder}", folder)
    command = [os.path.join(build, case.program)] + case.args
    if case.stdout == "tmux":
        return run_on_tmux(command, case, folder, env)
    err_path = folder + ".err"
    with open(err_path, "wb") as err_file:
        if case.stdout == "terminal":
            master, slave = pty.openpty()
            process = subprocess.Popen(command, cwd=folder, env=env, stdin=subprocess.DEVNULL,
                                       stdout=slave, stderr=err_file)
            os.close(slave)
            out = read_terminal(master, process)
            os.close(master)
        else:
            sink = open("/dev/full", "wb") if case.stdout == "full" else subprocess.PIPE
            given = b""
            for body in case.messages or []:
                body = body.replace(b"{folder}", os.fsencode(folder))
                given += b"Content-Length: %d\r\n\r\n" % len(body) + body
            process = subprocess.Popen(command, cwd=folder, env=env,
                                       stdin=subprocess.PIPE if given else subprocess.DEVNULL,
                                       stdout=sink, stderr=err_file)
            try:
                out = process.communicate(given or None, timeout=RUN_SECONDS)[0] or b""
            except subprocess.TimeoutExpired:
                out = None
            if case.stdout == "full":
                sink.close()
    if out is None:
        process.kill()
        process.wait()
        status = "hung"
        out = b""
    else:
        code = process.wait()
        status = f"exit {code}" if code >= 0 else f"signal {-code}"
    with open(err_path, "rb") as stream:
        err = stream.read()
    os.remove(err_path)
    return Outcome(status, out, err, folder_contents(folder))


def run_on_tmux(command, case, folder, env):
    """Runs TarnSetup on a terminal of 80 by 24 of a tmux server of its own, sends each group of
    keys once the screen has settled, and gives the screens read after each as its output, and
    its status (or "hung") when it has ended."""
    import shlex
    socket = f"tarn-compare-{os.getpid()}"
    tmux = ["tmux", "-L", socket]
    status_file = folder + ".status"
    if os.path.exists(status_file):
        os.remove(status_file)
    shell = (" ".join(shlex.quote(word) for word in command) +
             f"; echo $? > {shlex.quote(status_file)}; sleep 600")
    environment = dict(os.environ, **{key: value for key, value in env.items()
                                       if key.startswith("TARN_")})
    environment.update({"TERM": "xterm-256color", "LC_ALL": "C.UTF-8", "NO_COLOR": "1"})
    for attempt in range(20):  # a server just killed may still hold the socket
        started = subprocess.run(tmux + ["-f", "/dev/null", "new-session", "-d", "-x", "80", "-y",
                                         "24", "-c", folder, "env", f"HOME={folder}",
                                         "TERM=xterm-256color", "LC_ALL=C.UTF-8", "sh", "-c",
                                         shell], env=environment, capture_output=True)
        if started.returncode == 0:
            break
        time.sleep(0.1)
    else:
        raise RuntimeError(f"tmux cannot start a session: {started.stderr.decode()}")

    def screen():
        return subprocess.run(tmux + ["capture-pane", "-p", "-e", "-t", "0"],
                              capture_output=True, env=environment).stdout

    def settled(previous):
        """The screen once it differs from `previous` (or a while has passed) and has not changed
        for a tenth of a second."""
        deadline = time.monotonic() + 2
        last = screen()
        while last == previous and time.monotonic() < deadline and \
                not os.path.exists(status_file):
            time.sleep(0.02)
            last = screen()
        steady_since = time.monotonic()
        while time.monotonic() - steady_since < 0.1:
            time.sleep(0.02)
            now = screen()
            if now != last:
                last, steady_since = now, time.monotonic()
        return last

    out = bytearray()
    try:
        shown = settled(b"")
        out += b"== start\n" + shown
        for key in case.keys:
            if os.path.exists(status_file):
                break
            subprocess.run(tmux + ["send-keys", "-t", "0", key], env=environment,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            shown = settled(shown)
            out += f"== {key}\n".encode() + shown
        deadline = time.monotonic() + 3
        while not os.path.exists(status_file) and time.monotonic() < deadline:
            time.sleep(0.02)
        status = "hung"
        if os.path.exists(status_file):
            with open(status_file) as stream:
                status = f"exit {stream.read().strip()}"
            os.remove(status_file)
    finally:
        subprocess.run(tmux + ["kill-server"], env=environment, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
    return Outcome(status, bytes(out), b"", folder_contents(folder))


def run_pair(case):
    """Runs the case with the old build and the new one, in the same folder one after the other."""
    folder = os.path.join(worker_state["folder"], "run")
    old = run_once(worker_state["builds"][0], case, folder)
    # A run that left every file as it was placed (as a check, a decompile, a chart and a failed
    # compile must) leaves the folder as the second run needs it: it is not made again.
    placed = listing(placed_files(case, worker_state["example"]))
    new = run_once(worker_state["builds"][1], case, folder, fill=old.files != placed)
    shutil.rmtree(folder)
    written = None
    if case.chart_result and old == new:
        written = dict(old.files).get("Bbs.Prm")
        if written == case.files.get("Bbs.Prm"):
            written = None  # the earlier run's file, kept
    found = differences(old, new)
    return case, found, (old, new) if found else None, written


# ---------------------------------------------------------------------------------------------
# The report


def first_difference(old, new):
    at = next((i for i, (a, b) in enumerate(zip(old, new)) if a != b), min(len(old), len(new)))
    start = max(at - 30, 0)
    return (f"at byte {at} (old {len(old)} bytes, new {len(new)}):\n"
            f"      old: {old[start:at + 50]!r}\n      new: {new[start:at + 50]!r}")


def differences(old, new):
    """What differs between two outcomes, a line each."""
    found = []
    if old.status != new.status:
        found.append(f"status: old {old.status}, new {new.status}")
    for stream, a, b in (("standard output", old.out, new.out),
                         ("standard error", old.err, new.err)):
        if a != b:
            found.append(f"{stream} differs {first_difference(a, b)}")
    old_files, new_files = dict(old.files), dict(new.files)
    for name in sorted(set(old_files) | set(new_files)):
        if name not in new_files:
            found.append(f"file {name}: only the old build leaves it")
        elif name not in old_files:
            found.append(f"file {name}: only the new build leaves it")
        elif old_files[name] != new_files[name]:
            where = first_difference(old_files[name], new_files[name])
            found.append(f"file {name} differs {where}")
    return found


def save_case(folder, number, case, outcomes, example):
    """Keeps the input and both outcomes of a differing case, for a closer look: the files that
    a run left changed or new are in old.files/ and new.files/."""
    placed = placed_files(case, example)
    place = os.path.join(folder, f"{number:03d}")
    os.makedirs(os.path.join(place, "input"))
    for name, data in case.files.items():
        path = os.path.join(place, "input", name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as stream:
            stream.write(data)
    with open(os.path.join(place, "case.txt"), "w") as stream:
        stream.write(f"{case.name}\n{case.program} {' '.join(case.args)}\nstdout: {case.stdout}\n"
                     f"example files: {case.with_example}\nenvironment: {case.env}\n")
    for side, outcome in zip(("old", "new"), outcomes):
        with open(os.path.join(place, f"{side}.status"), "w") as stream:
            stream.write(outcome.status + "\n")
        for stream_name, data in (("out", outcome.out), ("err", outcome.err)):
            with open(os.path.join(place, f"{side}.{stream_name}"), "wb") as stream:
                stream.write(data)
        for name, data in outcome.files:
            if not name.endswith("/") and placed.get(name) != data:
                path = os.path.join(place, f"{side}.files", name)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "wb") as stream:
                    stream.write(data)


def scratch_folder():
    """The folder in which the runs' folders lie: in /dev/shm where there is one, as a tmpfs makes
    and removes files at a fraction of a disk's cost (the comparison takes a third less time
    there), otherwise in the temporary folder."""
    shm = "/dev/shm"
    usable = os.path.isdir(shm) and os.access(shm, os.W_OK | os.X_OK)
    return tempfile.mkdtemp(prefix="tarn-compare-", dir=shm if usable else None)


def kind_of(case):
    """What the case runs: "compile", "check", "decompile", "chart", "plan", "set", "unset",
    "lsp", "settings", "diff", "setup" or "other" (--help etc.)."""
    if case.kind:
        return case.kind
    if case.program == "TarnSetup":
        return "setup"
    first = case.args[0] if case.args else ""
    if first in ("--check", "--decompile", "--plan", "--set", "--unset", "--settings",
                 "--diff"):
        return first[2:]
    if first.startswith("-"):
        return "other"
    return "compile" if case.program == "TarnCtl" else "chart"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("old", help="the build folder of the older commit")
    parser.add_argument("new", help="the build folder of the work tree")
    parser.add_argument("--source", required=True, help="the work tree, whose inputs are used")
    parser.add_argument("--count", type=int, default=5000,
                        help="generated control files, and as many parameter files (5000)")
    parser.add_argument("--seed", type=int, default=1, help="the generator's seed (1)")
    parser.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 1))
    parser.add_argument("--show", type=int, default=5, help="differences shown in full (5)")
    parser.add_argument("--keep", help="a folder in which each differing case is kept")
    options = parser.parse_args()

    builds = [os.path.abspath(options.old), os.path.abspath(options.new)]
    for build in builds:
        for program in ("TarnCtl", "TarnChart", "TarnSetup"):
            if not os.access(os.path.join(build, program), os.X_OK):
                print(f"compare_builds: no {program} in {build}", file=sys.stderr)
                return 2
    started = time.monotonic()
    if options.keep:
        shutil.rmtree(options.keep, ignore_errors=True)
    cases, example = make_cases(options.source, options.count, options.seed)
    scratch = scratch_folder()
    differing = []
    runs = 0
    try:
        with multiprocessing.Pool(options.jobs, start_worker,
                                  (builds, scratch, example)) as pool:
            charted = {}
            for case, found, outcomes, written in pool.imap(run_pair, cases, chunksize=16):
                runs += 2
                if found:
                    differing.append((case, found, outcomes))
                if written is not None and written not in charted:
                    charted[written] = case.name
            follow = []
            for data, name in charted.items():
                follow.append(Case(f"chart of what {name} compiles to", "TarnChart", ["Bbs"],
                                   {"Bbs.Prm": data}))
                follow.append(Case(f"decompile of what {name} compiles to", "TarnCtl",
                                   ["--decompile", "Bbs"], {"Bbs.Prm": data}, with_example=True,
                                   env=DRIVES))
            for case, found, outcomes, _ in pool.imap(run_pair, follow, chunksize=16):
                runs += 2
                if found:
                    differing.append((case, found, outcomes))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)

    total = len(cases) + len(follow)
    kinds = collections.Counter(kind_of(case) for case in cases + follow)
    print(f"compare_builds: {total} cases, {runs} runs in {time.monotonic() - started:.0f} s: "
          f"{len(cases)} of the inputs, {len(follow)} charts and decompiles of the parameter files "
          f"compiled alike; {kinds['compile']} compiles, {kinds['check']} checks, "
          f"{kinds['decompile']} decompiles, {kinds['chart']} charts, {kinds['plan']} plans, "
          f"{kinds['set']} sets, {kinds['unset']} unsets, {kinds['lsp']} language-server "
          f"sessions, {kinds['settings']} listings of settings, {kinds['diff']} comparisons, "
          f"{kinds['setup']} TarnSetup walks, {kinds['other']} others")
    if not differing:
        print("compare_builds: no difference")
        return 0
    differing_kinds = collections.Counter(kind_of(case) for case, _, _ in differing)
    print(f"compare_builds: {len(differing)} cases differ: " +
          ", ".join(f"{count} {kind}" for kind, count in sorted(differing_kinds.items())))
    for case, found, _ in differing[:options.show]:
        print(f"\n  {case.name}: {case.program} {' '.join(case.args)}".rstrip())
        for line in found[:6]:
            print(f"    {line}")
        if len(found) > 6:
            print(f"    ... and {len(found) - 6} more")
    if len(differing) > options.show:
        print(f"\n  ... and {len(differing) - options.show} more cases:")
        for case, _, _ in differing[options.show:options.show + 20]:
            print(f"    {case.name}")
    if options.keep:
        for number, (case, _, outcomes) in enumerate(differing[:200]):
            save_case(options.keep, number, case, outcomes, example)
        print(f"\ncompare_builds: the inputs and outcomes of the differing cases are in "
              f"{options.keep}")
    return 1


if __name__ == "__main__":
    sys.exit(main())
