# Generates src/search/generated/aviation_texts.inc: the texts of the airport
# and obstacle details the search service writes into map items, in the
# eleven UI languages: the radio frequency kinds, the airport services, the
# obstacle types, the obstacle lighting and the obstacle height accuracy.
# Each table is one array laid out language by language: the entry of code c
# in language g is table[g * entries + c], English first.
# Run: python3 tools/aviation_texts.py
import os
import sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ui_texts import LANG, enc  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')

UNKNOWN = ["Unknown", "Inconnu", "Unbekannt", "Desconocido", "Sconosciuto", "Ukendt", "Okänd",
           "Неизвестно", "Neznámý", "Onbekend", "Tuntematon"]

# The radio frequency kinds are the aviation abbreviations in every language;
# only "Unknown" is translated.
FREQUENCY_KINDS = [UNKNOWN] + [[k] * 11 for k in [
    "ACC", "ACP", "APP", "ARR", "ATIS", "AWOS", "CLD", "CPT", "CTA", "CTL", "DEP", "DIR", "EMR",
    "FSS", "GND", "GTE", "HEL", "INF", "MUL", "OPS", "RDO", "RDR", "RFSS", "RMP", "ARSA", "TCA",
    "TMA", "TRSA", "TWEB", "TWR", "UAC", "Unicom", "Volmet"]]

SERVICES = [
    ["Beacon light", "Phare", "Flugplatzleuchtfeuer", "Faro", "Faro", "Fyr", "Fyr",
     "Светомаяк", "Světelný maják", "Luchtvaartbaken", "Lentopaikan majakka"],
    ["Published IFR approach", "Approche IFR publiée", "Veröffentlichter IFR-Anflug",
     "Aproximación IFR publicada", "Avvicinamento IFR pubblicato", "Offentliggjort IFR-indflyvning",
     "Publicerad IFR-inflygning", "Опубликованный заход по ППП", "Publikované přiblížení IFR",
     "Gepubliceerde IFR-nadering", "Julkaistu IFR-lähestyminen"],
    ["Tower", "Tour de contrôle", "Kontrollturm", "Torre", "Torre", "Tårn", "Torn", "Вышка",
     "Řídicí věž", "Verkeerstoren", "Lennonjohtotorni"],
    ["Repairs available", "Réparations possibles", "Reparaturen möglich",
     "Reparaciones disponibles", "Riparazioni disponibili", "Reparationer mulige",
     "Reparationer möjliga", "Есть ремонт", "Opravy k dispozici", "Reparaties mogelijk",
     "Korjauksia saatavilla"],
    ["Jet Fuel available", "Carburéacteur disponible", "Kerosin erhältlich",
     "Combustible Jet disponible", "Carburante Jet disponibile", "Jetbrændstof til rådighed",
     "Jetbränsle finns", "Есть реактивное топливо", "Letecký petrolej k dispozici",
     "Kerosine verkrijgbaar", "Suihkupolttoainetta saatavilla"],
    ["Avgas available", "Avgas disponible", "Avgas erhältlich", "Avgas disponible",
     "Avgas disponibile", "Avgas til rådighed", "Avgas finns", "Есть авиабензин",
     "Avgas k dispozici", "Avgas verkrijgbaar", "Avgasia saatavilla"],
    ["Mogas available", "Mogas disponible", "Mogas erhältlich", "Mogas disponible",
     "Mogas disponibile", "Mogas til rådighed", "Mogas finns", "Есть автобензин",
     "Mogas k dispozici", "Mogas verkrijgbaar", "Mogasia saatavilla"],
    ["Fuel of unknown type available", "Carburant de type inconnu disponible",
     "Kraftstoff unbekannter Art erhältlich", "Combustible de tipo desconocido disponible",
     "Carburante di tipo sconosciuto disponibile", "Brændstof af ukendt type til rådighed",
     "Bränsle av okänd typ finns", "Есть топливо неизвестного типа",
     "Palivo neznámého druhu k dispozici", "Brandstof van onbekend type verkrijgbaar",
     "Tuntematonta polttoainetta saatavilla"],
    ["Oxygen available", "Oxygène disponible", "Sauerstoff erhältlich", "Oxígeno disponible",
     "Ossigeno disponibile", "Ilt til rådighed", "Syrgas finns", "Есть кислород",
     "Kyslík k dispozici", "Zuurstof verkrijgbaar", "Happea saatavilla"],
]

OBSTACLE_TYPES = [[""] * 11] + [
    ["Arch", "Arche", "Bogen", "Arco", "Arco", "Bue", "Båge", "Арка", "Oblouk", "Boog", "Kaari"],
    ["Balloon", "Ballon", "Ballon", "Globo", "Pallone", "Ballon", "Ballong", "Аэростат", "Balon",
     "Ballon", "Ilmapallo"],
    ["Bridge", "Pont", "Brücke", "Puente", "Ponte", "Bro", "Bro", "Мост", "Most", "Brug",
     "Silta"],
    ["Building", "Bâtiment", "Gebäude", "Edificio", "Edificio", "Bygning", "Byggnad", "Здание",
     "Budova", "Gebouw", "Rakennus"],
    ["Building/Tower", "Bâtiment/Tour", "Gebäude/Turm", "Edificio/Torre", "Edificio/Torre",
     "Bygning/Tårn", "Byggnad/Torn", "Здание/Башня", "Budova/Věž", "Gebouw/Toren",
     "Rakennus/Torni"],
    ["Catenary", "Caténaire", "Oberleitung", "Catenaria", "Catenaria", "Køreledning",
     "Kontaktledning", "Контактная сеть", "Trolejové vedení", "Bovenleiding", "Ajojohdin"],
    ["Cooling Tower", "Tour de refroidissement", "Kühlturm", "Torre de refrigeración",
     "Torre di raffreddamento", "Køletårn", "Kyltorn", "Градирня", "Chladicí věž", "Koeltoren",
     "Jäähdytystorni"],
    ["Crane", "Grue", "Kran", "Grúa", "Gru", "Kran", "Kran", "Кран", "Jeřáb", "Kraan",
     "Nosturi"],
    ["Crane T", "Grue T", "Kran T", "Grúa T", "Gru T", "Kran T", "Kran T", "Кран T", "Jeřáb T",
     "Kraan T", "Nosturi T"],
    ["Ctrl Tower", "Tour ctrl", "Kontrollturm", "Torre ctrl", "Torre ctrl", "Kontroltårn",
     "Kontrolltorn", "Вышка КДП", "Řídicí věž", "Verkeerstoren", "Lennonjohtotorni"],
    ["Dam", "Barrage", "Damm", "Presa", "Diga", "Dæmning", "Damm", "Плотина", "Hráz", "Dam",
     "Pato"],
    ["Dome", "Dôme", "Kuppel", "Cúpula", "Cupola", "Kuppel", "Kupol", "Купол", "Kopule",
     "Koepel", "Kupoli"],
    ["Elevator", "Silo", "Silo", "Silo", "Silo", "Silo", "Silo", "Элеватор", "Silo", "Silo",
     "Siilo"],
    ["Monument", "Monument", "Denkmal", "Monumento", "Monumento", "Monument", "Monument",
     "Памятник", "Pomník", "Monument", "Muistomerkki"],
    ["Plant", "Usine", "Werk", "Planta", "Impianto", "Anlæg", "Anläggning", "Завод", "Závod",
     "Fabriek", "Laitos"],
    ["Pole", "Poteau", "Mast", "Poste", "Palo", "Pæl", "Stolpe", "Столб", "Sloup", "Paal",
     "Pylväs"],
    ["Rig", "Plate-forme", "Bohrturm", "Plataforma", "Piattaforma", "Boretårn", "Borrtorn",
     "Буровая вышка", "Vrtná věž", "Booreiland", "Porauslautta"],
    ["Refinery", "Raffinerie", "Raffinerie", "Refinería", "Raffineria", "Raffinaderi",
     "Raffinaderi", "НПЗ", "Rafinerie", "Raffinaderij", "Jalostamo"],
    ["Sign", "Panneau", "Schild", "Letrero", "Insegna", "Skilt", "Skylt", "Щит", "Tabule",
     "Bord", "Kyltti"],
    ["Spire", "Flèche", "Turmspitze", "Aguja", "Guglia", "Spir", "Spira", "Шпиль", "Věžička",
     "Torenspits", "Tornin huippu"],
    ["Stack", "Cheminée", "Schornstein", "Chimenea", "Ciminiera", "Skorsten", "Skorsten",
     "Труба", "Komín", "Schoorsteen", "Savupiippu"],
    ["Stacks", "Cheminées", "Schornsteine", "Chimeneas", "Ciminiere", "Skorstene", "Skorstenar",
     "Трубы", "Komíny", "Schoorstenen", "Savupiiput"],
    ["Tank", "Réservoir", "Tank", "Tanque", "Serbatoio", "Tank", "Tank", "Резервуар", "Nádrž",
     "Tank", "Säiliö"],
    ["T-L Twr", "Pylône LT", "Freileitungsmast", "Torre LT", "Traliccio", "Højspændingsmast",
     "Kraftledningsstolpe", "Опора ЛЭП", "Stožár VN", "Hoogspanningsmast", "Voimalinjamasto"],
    ["OBS Tower", "Tour OBS", "Beobachtungsturm", "Torre OBS", "Torre OBS", "Udsigtstårn",
     "Utsiktstorn", "Наблюдательная башня", "Rozhledna", "Uitkijktoren", "Näkötorni"],
    ["Towers", "Tours", "Türme", "Torres", "Torri", "Tårne", "Torn", "Башни", "Věže", "Torens",
     "Tornit"],
    ["Tramway", "Téléphérique", "Seilbahn", "Teleférico", "Funivia", "Svævebane", "Linbana",
     "Канатная дорога", "Lanovka", "Kabelbaan", "Köysirata"],
    ["Windmill", "Éolienne", "Windrad", "Aerogenerador", "Pala eolica", "Vindmølle",
     "Vindkraftverk", "Ветряк", "Větrná elektrárna", "Windmolen", "Tuulivoimala"],
]

# By the place of the code letter in "SMRHDFNL".
OBSTACLE_LIGHTING = [
    ["High intensity white strobe lighting", "Flash blanc haute intensité",
     "Weißes Blitzfeuer hoher Intensität", "Destellos blancos de alta intensidad",
     "Lampeggiatori bianchi ad alta intensità", "Hvidt blinklys med høj intensitet",
     "Vitt blixtljus med hög intensitet", "Белые импульсные огни высокой интенсивности",
     "Bílé zábleskové světlo vysoké svítivosti", "Wit flitslicht hoge intensiteit",
     "Suuritehoinen valkoinen vilkkuvalo"],
    ["Medium intensity white strobe lighting", "Flash blanc moyenne intensité",
     "Weißes Blitzfeuer mittlerer Intensität", "Destellos blancos de media intensidad",
     "Lampeggiatori bianchi a media intensità", "Hvidt blinklys med middel intensitet",
     "Vitt blixtljus med medelhög intensitet", "Белые импульсные огни средней интенсивности",
     "Bílé zábleskové světlo střední svítivosti", "Wit flitslicht middelhoge intensiteit",
     "Keskitehoinen valkoinen vilkkuvalo"],
    ["Red Lighting", "Feux rouges", "Rote Befeuerung", "Luces rojas", "Luci rosse",
     "Rødt lys", "Rött ljus", "Красные огни", "Červené světlo", "Rode verlichting",
     "Punainen valo"],
    ["Dual, red with high intensity white strobe", "Double, rouge et flash blanc haute intensité",
     "Doppelt, rot mit weißem Blitzfeuer hoher Intensität",
     "Doble, rojas con destellos blancos de alta intensidad",
     "Doppie, rosse con lampeggiatori bianchi ad alta intensità",
     "Dobbelt, rødt med hvidt blinklys med høj intensitet",
     "Dubbelt, rött med vitt blixtljus med hög intensitet",
     "Двойные, красные и белые импульсные высокой интенсивности",
     "Dvojité, červené s bílým zábleskem vysoké svítivosti",
     "Dubbel, rood met wit flitslicht hoge intensiteit",
     "Kaksois, punainen ja suuritehoinen valkoinen vilkkuvalo"],
    ["Dual, red with medium intensity white strobe",
     "Double, rouge et flash blanc moyenne intensité",
     "Doppelt, rot mit weißem Blitzfeuer mittlerer Intensität",
     "Doble, rojas con destellos blancos de media intensidad",
     "Doppie, rosse con lampeggiatori bianchi a media intensità",
     "Dobbelt, rødt med hvidt blinklys med middel intensitet",
     "Dubbelt, rött med vitt blixtljus med medelhög intensitet",
     "Двойные, красные и белые импульсные средней интенсивности",
     "Dvojité, červené s bílým zábleskem střední svítivosti",
     "Dubbel, rood met wit flitslicht middelhoge intensiteit",
     "Kaksois, punainen ja keskitehoinen valkoinen vilkkuvalo"],
    ["Flood lights", "Projecteurs", "Flutlicht", "Focos", "Proiettori", "Projektører",
     "Strålkastare", "Прожекторы", "Reflektory", "Schijnwerpers", "Valonheittimet"],
    ["No lights", "Pas de feux", "Keine Befeuerung", "Sin luces", "Nessuna luce", "Intet lys",
     "Inget ljus", "Без огней", "Bez světel", "Geen verlichting", "Ei valoja"],
    ["Other, lighting not listed", "Autre, éclairage non répertorié",
     "Andere, Befeuerung nicht aufgeführt", "Otra, iluminación no indicada",
     "Altro, illuminazione non elencata", "Andet, lys ikke angivet", "Annat, ljus ej angivet",
     "Другое, освещение не указано", "Jiné, osvětlení neuvedeno",
     "Anders, verlichting niet vermeld", "Muu, valaistusta ei mainittu"],
]

# By the four lowest bits of the code; the feet mark is the same everywhere.
OBSTACLE_ACCURACY = [[""] * 11] + [[t] * 11 for t in [
    "+-3'", "+-10'", "+-20'", "+-50'", "+-125'", "+-250'", "+-500'", "+-1000'"]] + [UNKNOWN]

TABLES = [
    ('kFrequencyKindTexts', FREQUENCY_KINDS),
    ('kAirportServiceTexts', SERVICES),
    ('kObstacleTypeTexts', OBSTACLE_TYPES),
    ('kObstacleLightingTexts', OBSTACLE_LIGHTING),
    ('kObstacleAccuracyTexts', OBSTACLE_ACCURACY),
]


def main():
    out = ['''// The texts of the airport and obstacle details in the eleven UI languages as
// 8-bit text with bank escapes (see tools/ui_texts.py), one array per table
// laid out language by language: entry = table[language * entries + code].
// Generated by tools/aviation_texts.py from its readable source; edit that.
// clang-format off
''']
    for name, entries in TABLES:
        for e in entries:
            assert len(e) == 11, (name, e)
        out.append('constexpr int32_t %sCount = %d;\n' % (name, len(entries)))
        out.append('const char* const %s[kLanguageCount * %d] = {\n' % (name, len(entries)))
        for g in range(11):
            out.append('    // %s\n' % LANG[g])
            for c, texts in enumerate(entries):
                t = texts[g]
                note = ('  // ' + t) if g in (7, 8) and t != texts[0] else ''
                out.append('    %s,%s\n' % (enc(t, g), note))
        out.append('};\n')
    out.append('// clang-format on\n')
    path = os.path.join(ROOT, 'src/search/generated', 'aviation_texts.inc')
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w') as f:
        f.write(''.join(out))


main()
