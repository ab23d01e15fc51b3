#!/usr/bin/env python3
"""Checks the sounding cases of golden/soundings.txt against the exact
definitions: 1 ft = 0.3048 m and 1 fathom = 6 ft (NIST SP 811), computed in
fractions. A sounding text is spaces, an optional "-", digits with at most
one ".", spaces and a unit (none or MT metres, FT or ' feet, FMS or FM
fathoms) and spaces only; at most 19 characters; its thousandths must count
in 32 bits. Tenths are shown up to 30 m in the wanted unit."""

import re
import sys
from fractions import Fraction
from pathlib import Path

METRES = {"m": Fraction(1), "ft": Fraction(3048, 10000), "fm": 6 * Fraction(3048, 10000)}
UNITS = {"": "m", "MT": "m", "FT": "ft", "'": "ft", "FMS": "fm", "FM": "fm"}
FORM = re.compile(r"^ *(-?)(\d*\.?\d*) *(MT|FT|'|FMS|FM|) *$")


def parse(text, wanted):
    match = FORM.match(text)
    if len(text) > 19 or not match or not re.search(r"\d", match.group(2)):
        return None
    value = Fraction(match.group(2)) * METRES[UNITS[match.group(3)]] / METRES[wanted]
    if value >= 2147483:
        return None
    thousandths = (value * 1000 + Fraction(1, 2)).__floor__()
    whole, tenth = thousandths // 1000, thousandths % 1000 // 100
    flags = (2 if match.group(1) else 0) | (1 if tenth == 0 or value > 30 / METRES[wanted] else 0)
    return whole, tenth, flags


def main():
    failures = 0
    rows = Path(__file__).with_name("golden").joinpath("soundings.txt").read_text().splitlines()
    for row in rows:
        if row.startswith("#"):
            continue
        text, wanted, result, whole, tenth, flags = row.split("|")
        expected = None if result == "fail" else (int(whole), int(tenth), int(flags))
        got = parse(text, wanted)
        if got != expected:
            print(f"{text!r} in {wanted}: the table says {expected}, the definitions give {got}")
            failures += 1
    print(f"{len(rows)} rows, {failures} wrong")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
