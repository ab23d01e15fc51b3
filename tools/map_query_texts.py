# Generates src/map/generated/map_query_texts.inc: the texts of the map
# query's information texts (runway and airspace descriptions) in the eleven
# UI languages: the labels, the runway surface and lighting names, the
# airspace class names and the vertical limit words.
# Run: python3 tools/map_query_texts.py
import os
import sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ui_texts import write_text_tables  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')

# (table name, texts in the order of LANG)
SINGLE = [
    ('kRunwayTitleText', ["Runway", "Piste", "Piste", "Pista", "Pista", "Bane", "Bana", "ВПП",
                          "Dráha", "Baan", "Kiitotie"]),
    ('kAirspaceTitleText', ["Airspace", "Espace aérien", "Luftraum", "Espacio aéreo",
                            "Spazio aereo", "Luftrum", "Luftrum", "Воздушное пространство",
                            "Vzdušný prostor", "Luchtruim", "Ilmatila"]),
    ('kLengthLabelText', ["Len: ", "Long: ", "Länge: ", "Long: ", "Lung: ", "Længde: ",
                          "Längd: ", "Длина: ", "Délka: ", "Lengte: ", "Pituus: "]),
    ('kSurfaceLabelText', ["Surface: ", "Surface: ", "Belag: ", "Superficie: ", "Superficie: ",
                           "Belægning: ", "Beläggning: ", "Покрытие: ", "Povrch: ",
                           "Oppervlak: ", "Pinta: "]),
    ('kLightingLabelText', ["Lighting: ", "Éclairage: ", "Befeuerung: ", "Iluminación: ",
                            "Illuminazione: ", "Belysning: ", "Belysning: ", "Освещение: ",
                            "Osvětlení: ", "Verlichting: ", "Valaistus: "]),
    ('kUnlimitedText', ["Unlimited", "Illimité", "Unbegrenzt", "Ilimitado", "Illimitato",
                        "Ubegrænset", "Obegränsad", "Без ограничения", "Neomezeno", "Onbeperkt",
                        "Rajoittamaton"]),
    ('kNotamText', ["NOTAM"] * 11),
    ('kGroundText', ["Ground", "Sol", "Boden", "Suelo", "Suolo", "Jord", "Mark", "Земля", "Země",
                     "Grond", "Maa"]),
    # The limit references are the international abbreviations everywhere.
    ('kMslText', [" MSL"] * 11),
    ('kAglText', [" AGL"] * 11),
]

# (array name, entries, each entry the texts in the order of LANG)
INDEXED = [
    ('kSurfaceNames', [
        ["Unknown", "Inconnu", "Unbekannt", "Desconocido", "Sconosciuto", "Ukendt", "Okänd",
         "Неизвестно", "Neznámý", "Onbekend", "Tuntematon"],
        ["Hard", "Dur", "Hart", "Duro", "Duro", "Hård", "Hård", "Твердое", "Zpevněný",
         "Verhard", "Kova"],
        ["Soft", "Meuble", "Weich", "Blando", "Morbido", "Blød", "Mjuk", "Мягкое", "Nezpevněný",
         "Onverhard", "Pehmeä"],
        ["Water", "Eau", "Wasser", "Agua", "Acqua", "Vand", "Vatten", "Вода", "Voda", "Water",
         "Vesi"],
        ["Turf", "Gazon", "Gras", "Césped", "Erba", "Græs", "Gräs", "Трава", "Tráva", "Gras",
         "Nurmi"],
        ["Gravel", "Gravier", "Kies", "Grava", "Ghiaia", "Grus", "Grus", "Гравий", "Štěrk",
         "Grind", "Sora"],
        ["Dirt", "Terre", "Erde", "Tierra", "Terra", "Jord", "Jord", "Грунт", "Hlína", "Aarde",
         "Maa"],
        ["Sand", "Sable", "Sand", "Arena", "Sabbia", "Sand", "Sand", "Песок", "Písek", "Zand",
         "Hiekka"],
    ]),
    ('kLightingNames', [
        ["None", "Aucun", "Keine", "Ninguna", "Nessuna", "Ingen", "Ingen", "Нет", "Žádné",
         "Geen", "Ei"],
        ["Part", "Partiel", "Teilweise", "Parcial", "Parziale", "Delvis", "Delvis", "Частичное",
         "Částečné", "Gedeeltelijk", "Osittainen"],
        ["Full", "Complet", "Voll", "Completa", "Completa", "Fuld", "Full", "Полное", "Úplné",
         "Volledig", "Täysi"],
        ["PCL"] * 11,
    ]),
    ('kAirspaceClassNames', [
        ["Unknown", "Inconnu", "Unbekannt", "Desconocido", "Sconosciuto", "Ukendt", "Okänd",
         "Неизвестно", "Neznámý", "Onbekend", "Tuntematon"],
        ["Restricted Area", "Zone réglementée", "Flugbeschränkungsgebiet", "Zona restringida",
         "Zona regolamentata", "Restriktionsområde", "Restriktionsområde", "Зона ограничения",
         "Omezený prostor", "Beperkt gebied", "Rajoitusalue"],
        ["Prohibited Area", "Zone interdite", "Luftsperrgebiet", "Zona prohibida", "Zona vietata",
         "Forbudt område", "Förbjudet område", "Запретная зона", "Zakázaný prostor",
         "Verboden gebied", "Kieltoalue"],
        ["MOA"] * 11,
        ["Danger Area", "Zone dangereuse", "Gefahrengebiet", "Zona peligrosa", "Zona pericolosa",
         "Fareområde", "Riskområde", "Опасная зона", "Nebezpečný prostor", "Gevaarlijk gebied",
         "Vaara-alue"],
        ["Caution Area", "Zone de prudence", "Vorsichtsgebiet", "Zona de precaución",
         "Zona di cautela", "Forsigtighedsområde", "Försiktighetsområde", "Зона осторожности",
         "Prostor opatrnosti", "Voorzichtigheidsgebied", "Varoalue"],
        ["Warning Area", "Zone d'avertissement", "Warngebiet", "Zona de aviso", "Zona di avviso",
         "Advarselsområde", "Varningsområde", "Зона предупреждения", "Výstražný prostor",
         "Waarschuwingsgebied", "Varoitusalue"],
        ["Training Area", "Zone d'entraînement", "Übungsgebiet", "Zona de entrenamiento",
         "Zona di addestramento", "Øvelsesområde", "Övningsområde", "Учебная зона",
         "Výcvikový prostor", "Oefengebied", "Harjoitusalue"],
        ["Alert Area", "Zone d'alerte", "Alarmgebiet", "Zona de alerta", "Zona di allerta",
         "Alarmområde", "Larmområde", "Зона оповещения", "Prostor pohotovosti", "Alarmgebied",
         "Hälytysalue"],
        ["Class 'D'", "Classe 'D'", "Klasse 'D'", "Clase 'D'", "Classe 'D'", "Klasse 'D'",
         "Klass 'D'", "Класс 'D'", "Třída 'D'", "Klasse 'D'", "Luokka 'D'"],
        ["Class 'B'", "Classe 'B'", "Klasse 'B'", "Clase 'B'", "Classe 'B'", "Klasse 'B'",
         "Klass 'B'", "Класс 'B'", "Třída 'B'", "Klasse 'B'", "Luokka 'B'"],
        ["Class 'C'", "Classe 'C'", "Klasse 'C'", "Clase 'C'", "Classe 'C'", "Klasse 'C'",
         "Klass 'C'", "Класс 'C'", "Třída 'C'", "Klasse 'C'", "Luokka 'C'"],
        ["Class 'D'", "Classe 'D'", "Klasse 'D'", "Clase 'D'", "Classe 'D'", "Klasse 'D'",
         "Klass 'D'", "Класс 'D'", "Třída 'D'", "Klasse 'D'", "Luokka 'D'"],
        ["CTA"] * 11,
        ["TMA"] * 11,
        ["CTR"] * 11,
    ]),
]


def main():
    tables = list(SINGLE)
    arrays = []
    for name, entries in INDEXED:
        names = []
        for i, texts in enumerate(entries):
            entry = '%s%d' % (name, i)
            tables.append((entry, texts))
            names.append(entry)
        arrays.append((name, names))
    path = os.path.join(ROOT, 'src/map/generated', 'map_query_texts.inc')
    write_text_tables(path, '''// The texts of the map query's runway and airspace descriptions, each in the
// eleven UI languages as 8-bit text with bank escapes (see tools/ui_texts.py).
// Generated by tools/map_query_texts.py from its readable source; edit that.
''', tables)
    with open(path, 'a') as f:
        for name, names in arrays:
            f.write('const char* const* const %s[%d] = {\n' % (name, len(names)))
            for n in names:
                f.write('    %s,\n' % n)
            f.write('};\n')


main()
