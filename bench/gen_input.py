#!/usr/bin/env python3
"""Writes deterministic text-like benchmark input for the nordtext filters.

usage: gen_input.py SIZE_BYTES OUTPUT_FILE [SEED]

The output is PC text: rows end in CR LF, every row (line end included) is
shorter than 250 bytes and most are 40-80 bytes long. Rows are mostly English
words and spaces ("the" is frequent, also inside words such as "other"),
with Scandinavian words in code page 437 (bytes 132, 134, 148, 142, 143, 153
and the German 129, 154) and in 7-bit form ([ \\ ] { | }) mixed in. No byte
26 and no control byte other than CR and LF appears.

For speed, a pool of rows is made first and the file is then drawn from that
pool row by row; the same seed always gives the same bytes, and a smaller
size gives a prefix-like sample of the same kind of text.
"""

import random
import sys

MAX_ROW = 249  # line end included; every row is shorter than 250 bytes
POOL_ROWS = 120_000

ENGLISH = (
    "the the the the the the the the the the the the of of of of and and and "
    "and to to to a a a in in in is is it it that that was was for for on on "
    "are with as his they at be this from have or by one had not but what all "
    "were when we can said there an each which she do how their if will up "
    "other about out many then them these so some her would make like him into "
    "time has look two more write go see number no way could people my than "
    "first water been call who oil its now find long down day did get come "
    "made may part over new sound take only little work know place year live "
    "me back give most very after thing our just name good sentence man think "
    "say great where help through much before line right too mean old any same "
    "tell boy follow came want show also around form three small set put end "
    "does another well large must big even such because turn here why ask went "
    "men read need land different home us move try kind hand picture again "
    "change off play spell air away animal house point page letter mother "
    "answer found study still learn should America world high every near add "
    "food between own below country plant last school father keep tree never "
    "start city earth eye light thought head under story saw left few while "
    "along might close something seem next hard open example begin life always "
    "those both paper together got group often run important until children "
    "side feet car mile night walk white sea began grow took river four carry "
    "state once book hear stop without second later miss idea enough eat face "
    "watch far Indian really almost let above girl sometimes mountain cut young "
    "talk soon list song being leave family weather bathe together whether "
    "The The The There They Then This That In It A He We But When If "
    "rather nothing theory theatre athlete"
).split()

PUNCT_TAILS = [",", ",", ".", ".", ".", ";", ":", "?", "!", ")", "'s"]

# Scandinavian and German words in code page 437.
AE, AA, OE = b"\x84", b"\x86", b"\x94"  # ä å ö
AE_UP, AA_UP, OE_UP = b"\x8e", b"\x8f", b"\x99"  # Ä Å Ö
UE, UE_UP = b"\x81", b"\x9a"  # ü Ü

CP437_WORDS = [
    b"p" + AE, b"s" + AA, b"f" + OE + b"r", OE + b"ver", b"k" + OE + b"pa",
    b"m" + AE + b"nniska", AA + b"r", b"g" + AA, b"st" + AA, b"h" + AE + b"r",
    b"d" + AE + b"r", b"bl" + AA, b"n" + AE + b"r", AA_UP + b"sa",
    OE_UP + b"land", AE_UP + b"r", AE_UP + b"gare", b"Malm" + OE,
    b"G" + OE + b"teborg", b"V" + AE + b"ster" + AA + b"s", b"sj" + OE,
    b"tr" + AE + b"d", b"sk" + OE + b"n", b"m" + AA + b"nga", b"r" + AE + b"v",
    b"h" + OE + b"st", b"v" + AA + b"r", b"f" + AE + b"rg", b"l" + AE + b"sa",
    b"gr" + OE + b"n", b"n" + AA + b"gon", b"s" + AE + b"ga", b"bj" + OE + b"rk",
    AA_UP + b"land", OE_UP + b"resund", AE_UP + b"lvdalen", b"K" + OE + b"ping",
    b"M" + UE + b"nchen", UE_UP + b"ber", b"Z" + UE + b"rich", b"f" + UE + b"r",
    UE_UP + b"bung", b"gr" + UE + b"n", b"D" + UE + b"sseldorf",
]

# The same kind of words in 7-bit Scandinavian, and a little code-like text.
SEVEN_BIT_WORDS = [
    b"p{", b"s}", b"f|r", b"|ver", b"k|pa", b"m{nniska", b"}r", b"g}", b"st}",
    b"h{r", b"d{r", b"bl}", b"n{r", b"]sa", b"\\land", b"[r", b"[gare",
    b"Malm|", b"G|teborg", b"V{ster}s", b"sj|", b"tr{d", b"sk|n", b"m}nga",
    b"]land", b"\\resund", b"[lvdalen", b"K|ping",
    b"a[i]", b"{x}", b"a|b", b"C:\\DOS", b"x[0]", b"{}", b"||", b"[1]",
    b"C:\\TEXT\\README.TXT", b"f(x)", b"#{name}",
]


def make_vocabulary():
    words = []
    weights = []
    for w in ENGLISH:
        words.append(w.encode("ascii"))
        weights.append(92.0 / len(ENGLISH))
    for w in CP437_WORDS:
        words.append(w)
        weights.append(4.5 / len(CP437_WORDS))
    for w in SEVEN_BIT_WORDS:
        words.append(w)
        weights.append(3.5 / len(SEVEN_BIT_WORDS))
    cum = []
    total = 0.0
    for wt in weights:
        total += wt
        cum.append(total)
    return words, cum


def make_row(rng, words, cum):
    """One row with its CR LF, shorter than MAX_ROW + 1 bytes."""
    r = rng.random()
    if r < 0.06:
        target = 0  # empty row
    elif r < 0.09:
        target = rng.randint(120, MAX_ROW - 2)  # a few long rows
    else:
        target = min(MAX_ROW - 2, int(rng.gammavariate(4.0, 16.0)) + 4)
    if target == 0:
        return b"\r\n"
    parts = []
    length = 0
    if rng.random() < 0.12:
        indent = b" " * rng.choice((2, 4, 4, 8))
        parts.append(indent)
        length = len(indent)
    picks = rng.choices(words, cum_weights=cum, k=target // 3 + 2)
    first = True
    for w in picks:
        if rng.random() < 0.08:
            w = w + rng.choice(PUNCT_TAILS).encode("ascii")
        sep = b"" if first else (b"  " if rng.random() < 0.02 else b" ")
        if length + len(sep) + len(w) > target:
            break
        parts.append(sep)
        parts.append(w)
        length += len(sep) + len(w)
        first = False
    row = b"".join(parts) + b"\r\n"
    assert len(row) <= MAX_ROW
    return row


def main(argv):
    if len(argv) not in (3, 4):
        sys.stderr.write(__doc__)
        return 2
    size = int(argv[1])
    path = argv[2]
    seed = int(argv[3]) if len(argv) == 4 else 437
    rng = random.Random(seed)
    words, cum = make_vocabulary()
    pool = [make_row(rng, words, cum) for _ in range(POOL_ROWS)]
    for row in pool:
        assert b"\x1a" not in row
    written = 0
    with open(path, "wb") as out:
        while written < size:
            chunk = b"".join(rng.choices(pool, k=16_384))
            if written + len(chunk) > size:
                # Finish on a whole row just past the requested size.
                rows = []
                for row in chunk.split(b"\r\n")[:-1]:
                    rows.append(row + b"\r\n")
                    written += len(row) + 2
                    if written >= size:
                        break
                chunk = b"".join(rows)
                out.write(chunk)
                break
            out.write(chunk)
            written += len(chunk)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
