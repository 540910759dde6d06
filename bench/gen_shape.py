#!/usr/bin/env python3
"""Writes one of the benchmark's unusual input shapes: a unit repeated.

usage: gen_shape.py SHAPE SIZE_BYTES OUTPUT_FILE

Shapes (every one without byte 26, whole units only, so the file is a
little shorter than SIZE_BYTES when the unit does not divide it):
  cr    only CR bytes: every byte ends an empty row (lone-CR line ends)
  crlf  only CR LF: empty rows
  a     one-byte rows, "a" CR LF
  bs    a log dense in backspaces: "ab BS c BS BS d" repeated, 160-byte
        rows (158 bytes and CR LF)
  vax   rows of VAX and caret forms: "<IND>^D" ten times and CR LF
  the   rows where every byte is part of a match: "the" forty times and CR LF
  zero  short rows that hold a byte 0: "ab", byte 0, "cd" and CR LF
"""

import sys


def row(pattern: bytes, length: int) -> bytes:
    """PATTERN repeated and cut to LENGTH bytes, then CR LF."""
    return (pattern * (length // len(pattern) + 1))[:length] + b"\r\n"


UNITS = {
    "cr": b"\r",
    "crlf": b"\r\n",
    "a": b"a\r\n",
    "bs": row(b"ab\bc\b\bd", 158),
    "vax": b"<IND>^D" * 10 + b"\r\n",
    "the": b"the" * 40 + b"\r\n",
    "zero": b"ab\0cd\r\n",
}


def main() -> int:
    if len(sys.argv) != 4 or sys.argv[1] not in UNITS:
        print(__doc__, file=sys.stderr)
        return 2
    unit = UNITS[sys.argv[1]]
    size = int(sys.argv[2])
    count = max(1, size // len(unit))
    # Written in chunks of whole units, so memory stays small.
    chunk_units = max(1, (1 << 20) // len(unit))
    with open(sys.argv[3], "wb") as out:
        while count > 0:
            n = min(count, chunk_units)
            out.write(unit * n)
            count -= n
    return 0


if __name__ == "__main__":
    sys.exit(main())
