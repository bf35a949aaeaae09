#!/usr/bin/env python3
"""Writes platform/lowertable.inc: the simple lower-case mapping of every
16-bit code unit from U+00C0 upward, as runs for LowerChar.

Python gives full mappings only (str.lower); the simple mapping is the full
one where that is a single code point. U+0130 is the one character of the
Basic Multilingual Plane whose full lower-case form is longer (i + combining
dot above); its simple mapping is its first code point, U+0069. The script
stops if any other character needs such a choice.

Usage: tools/make_lowertable.py [output]   (default platform/lowertable.inc)
"""

import os
import sys
import unicodedata

FIRST = 0xC0


def simple_lower(cp):
    full = chr(cp).lower()
    if len(full) == 1:
        return ord(full)
    if cp == 0x130 and full == "i\u0307":
        return 0x69
    sys.exit("U+%04X: full lower-case mapping %r has no known simple form" % (cp, full))


def mappings():
    out = {}
    for cp in range(FIRST, 0x10000):
        if 0xD800 <= cp <= 0xDFFF:
            continue
        low = simple_lower(cp)
        if low != cp:
            if low > 0xFFFF:
                sys.exit("U+%04X maps outside 16 bits" % cp)
            out[cp] = low
    return out


def runs(table):
    """Runs (first, last, delta, stride): every stride-th code point from
    first to last maps to itself plus delta. Runs never overlap."""
    result = []
    for cp in sorted(table):
        delta = table[cp] - cp
        if result:
            first, last, d, stride = result[-1]
            if d == delta and cp - last == stride:
                result[-1] = (first, cp, d, stride)
                continue
            # A lone pair start becomes a stride-2 run when the code point
            # between has no mapping of its own.
            if first == last and d == delta and cp - last == 2 and (last + 1) not in table:
                result[-1] = (first, cp, d, 2)
                continue
        result.append((cp, cp, delta, 1))
    return result


def check(table, result):
    for cp in range(FIRST, 0x10000):
        got = cp
        for first, last, delta, stride in result:
            if first <= cp <= last and (cp - first) % stride == 0:
                got = cp + delta
                break
        if got != table.get(cp, cp):
            sys.exit("runs disagree at U+%04X" % cp)
    for a, b in zip(result, result[1:]):
        if b[0] <= a[1]:
            sys.exit("runs overlap at U+%04X" % b[0])


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "platform", "lowertable.inc")
    table = mappings()
    result = runs(table)
    check(table, result)
    with open(path, "w", newline="\n") as f:
        f.write("// Simple lower-case mappings of the Unicode character database %s for the\n"
                % unicodedata.unidata_version)
        f.write("// 16-bit code units from U+00C0 up (%d characters), as runs sorted by their\n"
                % len(table))
        f.write("// first unit: every stride-th unit from first to last maps to itself plus\n")
        f.write("// delta. Written by tools/make_lowertable.py; do not edit.\n")
        f.write("struct LowerRun {\n  char16_t first, last;\n  int32_t delta;\n  uint8_t stride;\n};\n")
        f.write("static const LowerRun kLowerRuns[] = {\n")
        for first, last, delta, stride in result:
            f.write("    {0x%04X, 0x%04X, %d, %d},\n" % (first, last, delta, stride))
        f.write("};\n")


if __name__ == "__main__":
    main()
