# The encoding of UI texts in the unit's 8-bit text with bank escapes, shared
# by the generators of the UI text tables: letters outside ASCII are Latin-1
# bytes in bank 0; the Russian letters are in bank 1 between "|1|" and "|0|"
# (see bank1_code); the Czech caron letters (and the ring u) are the plain
# letter behind a "|2|" escape.
import os

LANG = ["English","French","German","Spanish","Italian","Danish","Swedish","Russian","Czech","Dutch","Finnish"]
CARON = {'č':'c','ř':'r','š':'s','ž':'z','ě':'e','ň':'n','ť':'t','ď':'d','ů':'u','Č':'C','Ř':'R','Š':'S','Ž':'Z','Ě':'E','Ň':'N','Ť':'T','Ď':'D','Ů':'U'}
# Bank 1 of the unit's fonts holds the Russian alphabet at its Windows-1251
# codes, Yo at 0x21/0x31 (not 0xA8/0xB8) and the blank, nothing else: the
# eighth language writes its letters (and the blanks between them) in bank 1
# and its digits, signs and Latin letters in bank 0.
BANK1_YO = {'Ё': 0x21, 'ё': 0x31}


def bank1_code(ch):
    """The bank-1 code of a character, or None when bank 1 cannot draw it."""
    if ch in BANK1_YO:
        return BANK1_YO[ch]
    if 'А' <= ch <= 'я':
        return ch.encode('cp1251')[0]
    return None


def runs_of(s, lang):
    """(bank, bytes) runs of a text; a blank stays in the bank it follows."""
    runs = []
    for ch in s:
        code = bank1_code(ch) if lang == 7 else None
        if code is not None:
            bank, b = 1, bytes([code])
        elif ch == ' ' and runs:
            bank, b = runs[-1][0], b' '
        elif ch in CARON:
            bank, b = 2, CARON[ch].encode()
        else:
            bank, b = 0, ch.encode('latin-1')
        if runs and runs[-1][0] == bank:
            runs[-1][1] += b
        else:
            runs.append([bank, b])
    return runs


def enc(s, lang):
    """The C literal of a text in the unit's 8-bit form with bank escapes."""
    body = b''
    bank = 0
    for run_bank, b in runs_of(s, lang):
        if run_bank == 2:
            # Each caron letter is the plain letter behind its own escape.
            if bank != 0:
                body += b'|0|'
            body += b''.join(b'|2|' + bytes([x]) + b'|0|' for x in b)
            bank = 0
            continue
        if run_bank != bank:
            body += b'|%d|' % run_bank
        body += b
        bank = run_bank
    if bank != 0:
        body += b'|0|'
    # C literal with hex escapes, split after an escape that a hex digit follows
    res = '"'
    prev_hex = False
    for byte in body:
        c = chr(byte)
        if byte >= 0x80:
            res += '\\x%02X' % byte; prev_hex = True; continue
        if prev_hex and c in '0123456789abcdefABCDEF':
            res += '" "'
        prev_hex = False
        if c in '"\\': res += '\\' + c
        elif c == '\n': res += '\\n'
        else: res += c
    res += '"'
    return res


def table_literal(text, lang):
    return enc(text, lang)


def write_text_tables(path, header, tables):
    """Writes one `const char* const name[kLanguageCount]` per (name, texts)
    pair to path, after the header comment lines."""
    out = [header, '// clang-format off\n']
    for name, texts in tables:
        assert len(texts) == 11, name
        out.append('const char* const %s[kLanguageCount] = {\n' % name)
        for i, t in enumerate(texts):
            note = (': ' + t.replace('\n', '\\n')) if i in (7, 8) else ''
            out.append('    %s,  // %s%s\n' % (table_literal(t, i), LANG[i], note))
        out.append('};\n')
    out.append('// clang-format on\n')
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w') as f:
        f.write(''.join(out))


def write_text_declarations(path, comment, layer, tables):
    """Writes the header that declares each table of write_text_tables as
    `extern const char* const name[kLanguageCount]` in the screen folder's
    namespace (ui/screens/setup/layer.h gives ui::screens::setup): the
    comment lines, then the includes (the screen folder's layer header)."""
    namespace = '::'.join(layer.split('/')[:-1])
    out = ['#pragma once\n', comment, '\n#include "kernel/date_time.h"\n',
           '#include "%s"\n\nnamespace %s {\n\n' % (layer, namespace)]
    for name, _ in tables:
        out.append('extern const char* const %s[kLanguageCount];\n' % name)
    out.append('\n}  // namespace %s\n' % namespace)
    with open(path, 'w') as f:
        f.write(''.join(out))
