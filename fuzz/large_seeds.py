#!/usr/bin/env python3
"""Writes the fuzz seeds that are larger than the reader's 64 KiB buffer: control files whose
faulty lines stand just before, across and just after each boundary of the buffer (65,536 bytes
and its multiples), parameter files whose pools reach past 32 KiB, up to the last offset that
a slot reaches and beyond, and sessions of the language server whose frames stand on both sides
of its 64 KiB blocks and limits. The seeds are committed; run this again only to change them:

    python3 fuzz/large_seeds.py [TARNCTL]

TARNCTL (build/test/TarnCtl by default) compiles the control file of the fullest pool, whose
parameter file is the largest that the compiler writes.
"""
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SEEDS = os.path.join(ROOT, "fuzz", "seeds")
BUFFER = 64 * 1024


def filled_to(text: bytes, offset: int, line_end: bytes = b"\n") -> bytes:
    """The text followed by comment lines up to exactly `offset` bytes."""
    if len(text) > offset:
        raise ValueError(f"the text is already {len(text)} bytes, past {offset}")
    while True:
        room = offset - len(text)
        if room == 0:
            return text
        # A comment line of at most 80 bytes, but never one too short to be a comment.
        length = room if room <= 80 else min(80, room - 2 - len(line_end))
        if length < 2 + len(line_end):
            # Too little room for a comment: a blank line or two.
            text += line_end * (room // len(line_end)) + b" " * (room % len(line_end))
            continue
        body = length - len(line_end)
        text += (b"; " + b"-" * (body - 2))[:body] + line_end


def lines(*texts: str, line_end: bytes = b"\n") -> bytes:
    return b"".join(t.encode("latin-1") + line_end for t in texts)


def faults_on_both_sides() -> bytes:
    """A warning that ends with the first buffer, one that begins the second, an error after."""
    text = lines("; faulty lines on both sides of the reader's buffer", "verbose", "baud 2400")
    last = lines("snoop off")
    text = filled_to(text, BUFFER - len(last)) + last
    assert len(text) == BUFFER
    text += lines("Minimum ; was 2400", "Define Normal Time 45000", "exit 40",
                  "Kill always # ask is too slow", "sysop Morgan\x1b Tarnwell", "exit 50",
                  "Bawd 19200", "sysop after the error")
    return text


def faults_across_three_boundaries() -> bytes:
    """CR LF line ends: a CR that ends one buffer and its LF that begins the next, a faulty line
    across the second boundary, a comment across the third, and an error near 200,000 bytes."""
    crlf = b"\r\n"
    text = lines("; CR LF, three boundaries", "trace", line_end=crlf)
    line = lines("snoop off", line_end=crlf)
    text = filled_to(text, BUFFER - len(line) + 1, crlf) + line  # the CR at 65,535, LF at 65,536
    assert text[BUFFER - 1:BUFFER + 1] == crlf
    line = lines("Kill always # ask is too slow", line_end=crlf)
    text = filled_to(text, 2 * BUFFER - 12, crlf) + line  # the '#' and its comment cross it
    text += lines("exit 40", "exit 50", line_end=crlf)
    line = lines("; a comment that crosses the third boundary of the buffer", line_end=crlf)
    text = filled_to(text, 3 * BUFFER - 20, crlf) + line
    text += lines("Minimum ; was 2400", "Uses Welcome D:\\BOARD\\MISSING", "verbose",
                  line_end=crlf)
    assert len(text) < 200_000
    return text


def error_before_the_boundary() -> bytes:
    """The compile stops at an error that ends with the first buffer; the check reads on."""
    text = lines("; the error ends with the first buffer")
    last = lines("Bawd 19200")
    text = filled_to(text, BUFFER - len(last)) + last
    text += lines("snoop off", "exit 40", "exit 50", "Minimum ; was 2400")
    return text


def utf8_across_the_boundary() -> bytes:
    """UTF-8 with a byte-order mark: a character whose two bytes lie in two buffers, then one of
    three bytes across the second boundary that the PC's character set lacks."""
    text = b"\xef\xbb\xbf" + lines("; UTF-8, characters across the buffer")
    line = "sysop J\u00fcrgen\n".encode("utf-8")
    text = filled_to(text, BUFFER - line.index(b"\xc3") - 1) + line
    assert text[BUFFER - 1] == 0xC3 and text[BUFFER] == 0xBC
    line = "sysop \u20acuro\n".encode("utf-8")
    text = filled_to(text, 2 * BUFFER - line.index(b"\xe2") - 1) + line
    assert text[2 * BUFFER - 1] == 0xE2
    return text


def default_parameter_file() -> bytearray:
    with open(os.path.join(SEEDS, "parameter_file", "default"), "rb") as f:
        return bytearray(f.read())


def put_u16(data: bytearray, offset: int, value: int) -> None:
    data[offset:offset + 2] = value.to_bytes(2, "little")


POOL = 0x13C  # the file offset of pool offset 0
LOG_FILE_SLOT = 0x13A
SYSOP_SLOT = 0x11E


def texts_far_in_the_pool() -> bytes:
    """70,000 bytes: a text at pool offset 40,000, one that runs past the last offset a slot
    reaches (65,535), and bytes beyond what is read at all."""
    data = default_parameter_file()
    data.extend(b"\0" * (70_000 - len(data)))
    log = b"C:\\BOARD\\TARN.LOG"
    data[POOL + 40_000:POOL + 40_000 + len(log)] = log
    put_u16(data, LOG_FILE_SLOT, 40_000)
    sysop = b"Morgan Tarnwell"
    data[POOL + 65_530:POOL + 65_530 + len(sysop)] = sysop
    put_u16(data, SYSOP_SLOT, 65_530)
    return bytes(data)


def text_to_the_read_limit() -> bytes:
    """65,852 bytes, all that is read: a text that ends with the file, without its NUL."""
    data = default_parameter_file()
    data.extend(b"x" * (POOL + 65_536 - len(data)))
    put_u16(data, SYSOP_SLOT, 65_500)
    return bytes(data)


def largest_parameter_file(tarnctl: str) -> bytes:
    with open(os.path.join(SEEDS, "control_file", "full_pool"), "rb") as f:
        control = f.read()
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "Bbs.Ctl"), "wb") as f:
            f.write(control)
        subprocess.run([tarnctl], cwd=folder, check=True, stderr=subprocess.DEVNULL)
        with open(os.path.join(folder, "Bbs.Prm"), "rb") as f:
            return f.read()


# A session of the language server's fuzz target: its pieces are cut at each pair of NUL bytes;
# the first is the document, and a piece that begins with 5 is bytes as they come down the pipe.
SESSION_CUT = b"\0\0"
PIPE_STEP = b"\x05"


def frame(body: bytes, header_size: int = 0) -> bytes:
    """A frame; its header padded to exactly `header_size` bytes before its empty line."""
    header = b"Content-Length: %d" % len(body)
    if header_size:
        header += b"\r\nX-Padding: "
        header += b"p" * (header_size - len(header))
        assert len(header) == header_size
    return header + b"\r\n\r\n" + body


def message(text: str) -> bytes:
    return text.encode()


def hover(request_id: int) -> bytes:
    return message('{"jsonrpc":"2.0","id":%d,"method":"textDocument/hover","params":'
                   '{"textDocument":{"uri":"untitled:fuzz"},"position":{"line":1,"character":2}}}'
                   % request_id)


def nested(depth: int) -> str:
    return "[" * depth + "]" * depth


def session(*pipe_steps: bytes, document: bytes = b"verbose\nbawd 1\n") -> bytes:
    return document + b"".join(SESSION_CUT + PIPE_STEP + step for step in pipe_steps)


def frames_across_the_blocks() -> bytes:
    """Frames whose header and body stand on both sides of the first three 64 KiB blocks."""
    step = frame(hover(2))
    # A header that ends in the first block, its body in the second.
    padding = BUFFER - len(step) - 1 + len(hover(3)) + 10
    step += frame(hover(3), padding)
    # A body that ends exactly with the second block, then a header across the third.
    body = hover(4)
    left = 2 * BUFFER - len(step) - len(frame(body))
    while len(step) + len(frame(b" " * left + body)) > 2 * BUFFER:
        left -= 1  # the length took a digit more
    step += frame(b" " * left + body)
    assert len(step) == 2 * BUFFER
    step += frame(hover(5), BUFFER - 200)
    return session(step)


def headers_at_the_limit() -> bytes:
    """A header of 65,536 bytes, which is read; then one of 65,537, which ends the framing."""
    return session(frame(hover(2), BUFFER) + frame(hover(3)),
                   frame(hover(4), BUFFER + 1) + frame(hover(5)))


def headers_without_an_end() -> bytes:
    """A header ended by CR LF LF, and CR LF before 70,000 bytes without a line end."""
    return session(b"Content-Length: 5\r\n\n" + b"x" * 70_000,
                   frame(hover(2)) + b"\r\n" + b"x" * 70_000)


def lengths_near_the_limit() -> bytes:
    """Content-Length above 64 MiB and past 64 bits, each the end of a framing; then at 64 MiB,
    which waits for its body (so it comes last)."""
    return session(b"Content-Length: 67108865\r\n\r\n" + hover(2),
                   b"Content-Length: 9223372036854775807\r\n\r\n" + hover(3),
                   b"Content-Length: 99999999999999999999999\r\n\r\n" + hover(4),
                   frame(hover(5)) + b"Content-Length: 67108864\r\n\r\n" + hover(6))


def nesting_at_the_limit() -> bytes:
    """Messages nested 128 deep, which are read, 129, which are refused, and 90,000 (in all
    within the target's longest input)."""
    def initialize(depth: int) -> bytes:
        return message('{"jsonrpc":"2.0","id":9,"method":"initialize","params":{"capabilities":'
                       + nested(depth - 2) + "}}")

    def code_action(depth: int) -> bytes:
        return message('{"jsonrpc":"2.0","id":8,"method":"textDocument/codeAction","params":{'
                       '"textDocument":{"uri":"untitled:fuzz"},"range":{"start":{"line":0,'
                       '"character":0},"end":{"line":1,"character":0}},"context":'
                       + nested(depth - 2) + "}}")

    def answer(depth: int) -> bytes:
        return message('{"jsonrpc":"2.0","result":null,"id":' + nested(depth - 1) + "}")

    steps = [frame(make(depth)) for depth in (128, 129) for make in (initialize, code_action,
                                                                       answer)]
    steps.append(frame(code_action(90_000)))
    return session(*steps)


def main() -> None:
    tarnctl = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                              os.path.join(ROOT, "build", "test", "TarnCtl"))
    seeds = {
        "control_file/faults_on_both_sides_of_the_buffer": faults_on_both_sides(),
        "control_file/faults_across_three_boundaries": faults_across_three_boundaries(),
        "control_file/error_before_the_buffer_ends": error_before_the_boundary(),
        "control_file/utf8_across_the_buffer": utf8_across_the_boundary(),
        "parameter_file/texts_far_in_the_pool": texts_far_in_the_pool(),
        "parameter_file/text_to_the_read_limit": text_to_the_read_limit(),
        "parameter_file/largest_pool": largest_parameter_file(tarnctl),
        "lsp/frames_across_the_blocks": frames_across_the_blocks(),
        "lsp/headers_at_the_limit": headers_at_the_limit(),
        "lsp/headers_without_an_end": headers_without_an_end(),
        "lsp/lengths_near_the_limit": lengths_near_the_limit(),
        "lsp/nesting_at_the_limit": nesting_at_the_limit(),
    }
    for name, data in seeds.items():
        with open(os.path.join(SEEDS, name), "wb") as f:
            f.write(data)
        print(f"{name}: {len(data)} bytes")


if __name__ == "__main__":
    main()
