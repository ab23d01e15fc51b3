# Generates src/positioning/generated/coord_system_names.inc: the names of
# the 18 coordinate systems, as the coordinate system list shows them, in the
# eleven UI languages.
# Run: python3 tools/coord_system_names.py
import os
import sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ui_texts import LANG, enc  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')

# One row per coordinate system in its order, each in the UI languages'
# order. The abbreviations (UTM, MGRS, Loran TD) stay as they are printed on
# maps and charts everywhere.
NAMES = [
    ["Degrees", "Degrés", "Grad", "Grados", "Gradi", "Grader", "Grader",
     "Градусы", "Stupně", "Graden", "Asteet"],
    ["Degrees/Minutes", "Degrés/Minutes", "Grad/Minuten", "Grados/Minutos", "Gradi/Minuti",
     "Grader/minutter", "Grader/minuter", "Градусы/минуты", "Stupně/minuty", "Graden/minuten",
     "Asteet/minuutit"],
    ["Deg/Min/Sec", "Deg/Min/Sec", "Grad/Min/Sek", "Grad/Min/Seg", "Gra/Min/Sec", "Gr/Min/Sek",
     "Gr/Min/Sek", "Гр/Мин/Сек", "St/Min/Sek", "Gr/Min/Sec", "Ast/Min/Sek"],
    ["UTM"] * 11,
    ["MGRS (Std)", "MGRS (Std)", "MGRS (Std)", "MGRS (Est)", "MGRS (Std)", "MGRS (Std)",
     "MGRS (Std)", "MGRS (станд.)", "MGRS (Std)", "MGRS (Std)", "MGRS (Vak)"],
    ["MGRS (Std+10)", "MGRS (Std+10)", "MGRS (Std+10)", "MGRS (Est+10)", "MGRS (Std+10)",
     "MGRS (Std+10)", "MGRS (Std+10)", "MGRS (станд.+10)", "MGRS (Std+10)", "MGRS (Std+10)",
     "MGRS (Vak+10)"],
    ["Map Fix", "Calage carte", "Kartenkalibrierung", "Ajuste del mapa", "Calibrazione mappa",
     "Kortkalibrering", "Kartkalibrering", "Привязка карты", "Kalibrace mapy", "Kaartkalibratie",
     "Kartan kalibrointi"],
    ["Loran TD"] * 11,
    ["British Grid", "Grille britannique", "Britisches Gitter", "Cuadrícula británica",
     "Reticolo britannico", "Britisk gitter", "Brittiskt rutnät", "Британская сетка",
     "Britská síť", "Brits raster", "Brittiläinen ruudukko"],
    ["Irish Grid", "Grille irlandaise", "Irisches Gitter", "Cuadrícula irlandesa",
     "Reticolo irlandese", "Irsk gitter", "Irländskt rutnät", "Ирландская сетка", "Irská síť",
     "Iers raster", "Irlantilainen ruudukko"],
    ["Finnish Grid", "Grille finlandaise", "Finnisches Gitter", "Cuadrícula finlandesa",
     "Reticolo finlandese", "Finsk gitter", "Finskt rutnät", "Финская сетка", "Finská síť",
     "Fins raster", "Suomalainen ruudukko"],
    ["German Grid", "Grille allemande", "Deutsches Gitter", "Cuadrícula alemana",
     "Reticolo tedesco", "Tysk gitter", "Tyskt rutnät", "Немецкая сетка", "Německá síť",
     "Duits raster", "Saksalainen ruudukko"],
    ["New Zealand Grid", "Grille Nouvelle-Zélande", "Neuseeland-Gitter", "Cuadrícula N. Zelanda",
     "Reticolo Nuova Zelanda", "New Zealand-gitter", "Nyzeeländskt rutnät",
     "Сетка Новой Зеландии", "Novozélandská síť", "Nieuw-Zeelands raster",
     "Uuden-Seelannin ruudukko"],
    ["Swedish Grid", "Grille suédoise", "Schwedisches Gitter", "Cuadrícula sueca",
     "Reticolo svedese", "Svensk gitter", "Svenskt rutnät", "Шведская сетка", "Švédská síť",
     "Zweeds raster", "Ruotsalainen ruudukko"],
    ["Swiss Grid", "Grille suisse", "Schweizer Gitter", "Cuadrícula suiza", "Reticolo svizzero",
     "Schweizisk gitter", "Schweiziskt rutnät", "Швейцарская сетка", "Švýcarská síť",
     "Zwitsers raster", "Sveitsiläinen ruudukko"],
    ["Taiwan Grid", "Grille Taïwan", "Taiwan-Gitter", "Cuadrícula Taiwán", "Reticolo Taiwan",
     "Taiwansk gitter", "Taiwanesiskt rutnät", "Тайваньская сетка", "Tchajwanská síť",
     "Taiwanees raster", "Taiwanilainen ruudukko"],
    ["Greek Grid", "Grille grecque", "Griechisches Gitter", "Cuadrícula griega", "Reticolo greco",
     "Græsk gitter", "Grekiskt rutnät", "Греческая сетка", "Řecká síť", "Grieks raster",
     "Kreikkalainen ruudukko"],
    ["Mercator Meter", "Mètres Mercator", "Mercator-Meter", "Metros Mercator", "Metri Mercatore",
     "Mercator-meter", "Mercatormeter", "Метры Меркатора", "Mercatorovy metry", "Mercator-meter",
     "Mercator-metrit"],
]


def enc_mixed(s, lang):
    # The eighth language writes its letters in bank 1 and everything else in
    # bank 0: bank 1 keeps some codes of digits and signs ("1" among them)
    # for further letters, so "MGRS (+10)" must not be written there.
    if lang != 7:
        return enc(s, lang)
    runs, cur, cyr = [], '', None
    for ch in s:
        is_cyr = '\u0400' <= ch <= '\u04ff'
        if cyr is not None and is_cyr != cyr:
            runs.append((cur, cyr))
            cur = ''
        cur += ch
        cyr = is_cyr
    if cur:
        runs.append((cur, cyr))
    parts = []
    for text, is_cyr in runs:
        parts.append(enc(text, 7)[1:-1] if is_cyr else enc(text, 0)[1:-1])
    return '"' + ''.join(parts) + '"'


def main():
    assert len(NAMES) == 18
    out = ['''// The names of the 18 coordinate systems, one row per system in its order,
// each in the eleven UI languages as 8-bit text with bank escapes (see
// tools/ui_texts.py).
// Generated by tools/coord_system_names.py from its readable source; edit that.
// clang-format off
''']
    for system, names in enumerate(NAMES):
        assert len(names) == 11, system
        out.append('// %d\n{\n' % system)
        for i, t in enumerate(names):
            note = (': ' + t) if i in (7, 8) else ''
            out.append('    %s,  // %s%s\n' % (enc_mixed(t, i), LANG[i], note))
        out.append('},\n')
    out.append('// clang-format on\n')
    folder = os.path.join(ROOT, 'src/positioning/generated')
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, 'coord_system_names.inc'), 'w') as f:
        f.write(''.join(out))


main()
