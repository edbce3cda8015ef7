#!/usr/bin/env python3
"""Writes src/platform/cp437_decompositions.inc from the Unicode database of
this Python: the decomposition facts the code page 437 look-alikes and the
reader's composition of accented letters are built from.

- composed_pairs: every character that canonical composition makes of a
  base and one mark (in the Basic Multilingual Plane), sorted by base, then
  mark;
- single_forms: characters whose decomposition (compatibility included),
  less its accents, is one other character that is ASCII or in code page 437
  or composed of such a character, as runs of consecutive characters (also
  in the Basic Multilingual Plane).

Usage: scripts/make_cp437_lookalikes.py > src/platform/cp437_decompositions.inc
"""
import sys
import unicodedata as ud


def in_cp437(ch):
    try:
        b = ch.encode("cp437")
    except UnicodeEncodeError:
        return False
    return len(b) == 1 and 0x20 <= b[0] != 0x7F


def pairs():
    out = []
    for u in range(0x80, 0x10000):
        d = ud.decomposition(chr(u))
        if not d or d.startswith("<"):
            continue
        parts = [int(x, 16) for x in d.split()]
        if len(parts) == 2 and ud.normalize("NFC", chr(parts[0]) + chr(parts[1])) == chr(u):
            out.append((parts[0], parts[1], u))
    return sorted(out)


def single_target(u):
    """The one character u stands for, less accents, or None."""
    ch = chr(u)
    if in_cp437(ch) or ud.decomposition(ch) == "":
        return None
    nfkd = ud.normalize("NFKD", ch)
    nfd = ud.normalize("NFD", ch)
    if nfkd == nfd and len(nfd) > 1:
        return None  # an accented letter: the composed pairs reach it
    marks = [c for c in nfkd if ud.combining(c)]
    # An overlay mark negates (= with a stroke is not =).
    if any(ud.combining(c) == 1 for c in marks):
        return None
    rest = [c for c in nfkd if not ud.combining(c)]
    if len(rest) != 1:
        return None
    target = rest[0]
    if target == " " and marks:
        return None  # a spacing accent is no blank
    if not in_cp437(target) and ud.normalize("NFD", target)[0] == target:
        return None
    return ord(target)


def runs():
    out = []
    for u in range(0x80, 0x10000):
        t = single_target(u)
        if t is None:
            continue
        if out:
            first, last, target, step = out[-1]
            if u == last + 1:
                if step == 1 and t == target + (u - first):
                    out[-1][1] = u
                    continue
                if step == 0 and t == target:
                    out[-1][1] = u
                    continue
                if first == last and t == target + 1:
                    out[-1] = [first, u, target, 1]
                    continue
        out.append([u, u, t, 0])
    return out


def rows(items, per_line):
    lines = []
    for i in range(0, len(items), per_line):
        lines.append("    " + " ".join(items[i:i + per_line]))
    return "\n".join(lines)


def main():
    p = pairs()
    r = runs()
    w = sys.stdout.write
    w("// Made by scripts/make_cp437_lookalikes.py from the Unicode %s database.\n"
      % ud.unidata_version)
    w("// {base, mark, composed}, sorted by base, then mark.\n")
    w("constexpr ComposedPair composed_pairs[] = {\n")
    w(rows(["{0x%X, 0x%X, 0x%X}," % t for t in p], 3) + "\n};\n\n")
    w("// {first, last, character of first, step}: each character of the run\n")
    w("// stands for that character plus step times its place in the run.\n")
    w("constexpr SingleForm single_forms[] = {\n")
    w(rows(["{0x%X, 0x%X, 0x%X, %d}," % tuple(t) for t in r], 3) + "\n};\n")


main()
