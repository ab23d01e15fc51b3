# The encoding of UI texts in the unit's 8-bit text with bank escapes, shared
# by the generators of the UI text tables: letters outside ASCII are Latin-1
# bytes in bank 0; the Russian texts are in bank 1 (Windows-1251 letter codes)
# between "|1|" and "|0|"; the Czech caron letters (and the ring u) are the
# plain letter behind a "|2|" escape.
import os

LANG = ["English","French","German","Spanish","Italian","Danish","Swedish","Russian","Czech","Dutch","Finnish"]
CARON = {'č':'c','ř':'r','š':'s','ž':'z','ě':'e','ň':'n','ť':'t','ď':'d','ů':'u','Č':'C','Ř':'R','Š':'S','Ž':'Z','Ě':'E','Ň':'N','Ť':'T','Ď':'D','Ů':'U'}
def enc(s, lang):
    out = []
    if lang == 7:
        b = s.encode('cp1251'); pre = '|1|'; post = '|0|'
        body = b
    else:
        pre = post = ''
        parts = b''
        for ch in s:
            if ch in CARON:
                parts += b'|2|' + CARON[ch].encode() + b'|0|'
            else:
                parts += ch.encode('latin-1')
        body = parts
    # C literal with hex escapes, split after an escape that a hex digit follows
    res = '"' + pre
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
    res += post + '"'
    return res


def table_literal(text, lang):
    # English shown in the eighth language stays in bank 0: bank 1 writes
    # some punctuation and digits differently.
    if lang == 7 and all(ord(c) < 0x80 for c in text):
        return enc(text, 0)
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
