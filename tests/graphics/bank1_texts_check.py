#!/usr/bin/env python3
"""Checks every UI text in the sources that switches to character bank 1:
the fonts' bank 1 holds only the Russian letters (0xC0-0xFF, Yo at
0x21/0x31) and the blank, so a digit, a sign or a Latin letter written in
bank 1 draws nothing. Texts are the C string literals of one source line,
adjacent literals joined. Prints each offending text; exit status 1 when
there is one."""
import os
import re
import sys

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', '..')
DRAWN = set(range(0xC0, 0x100)) | {0x20, 0x21, 0x31}
LITERAL = re.compile(r'"((?:[^"\\]|\\.)*)"')
ESCAPE = re.compile(r'\\(x[0-9A-Fa-f]+|[0-7]{1,3}|.)')


def decode(body):
    out = bytearray()
    i = 0
    while i < len(body):
        m = ESCAPE.match(body, i)
        if m:
            e = m.group(1)
            if e[0] == 'x':
                out.append(int(e[1:], 16) & 0xFF)
            elif e[0] in '01234567':
                out.append(int(e, 8) & 0xFF)
            else:
                out += {'n': b'\n', 't': b'\t', 'r': b'\r', '0': b'\0'}.get(e, e.encode())
            i = m.end()
        else:
            out += body[i].encode('latin-1', 'replace')
            i += 1
    return bytes(out)


def undrawn(text):
    """The bank-1 bytes of a text that bank 1 cannot draw."""
    bad = []
    bank = 0
    i = 0
    while i < len(text):
        if text[i] == 0x7C and i + 2 < len(text) and chr(text[i + 1]).isdigit() and text[i + 2] == 0x7C:
            bank = 1 if text[i + 1] == ord('1') else 0
            i += 3
            continue
        if bank == 1 and text[i] not in DRAWN:
            bad.append(text[i])
        i += 1
    return bad


def main():
    failures = 0
    for folder, _, files in os.walk(os.path.join(ROOT, 'src')):
        for name in files:
            if not name.endswith(('.cpp', '.h', '.inc')):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding='utf-8', errors='replace') as f:
                for number, line in enumerate(f, 1):
                    if '|1|' not in line:
                        continue
                    text = b''.join(decode(m.group(1)) for m in LITERAL.finditer(line))
                    bad = undrawn(text)
                    if bad:
                        failures += 1
                        print('%s:%d: bank 1 cannot draw %s' %
                              (os.path.relpath(path, ROOT), number,
                               ' '.join('0x%02X' % b for b in sorted(set(bad)))))
    print('%d texts with signs bank 1 cannot draw' % failures)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
