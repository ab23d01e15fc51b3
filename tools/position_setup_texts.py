# Generates src/ui/screens/setup/generated/position_setup_texts.inc: the
# titles, labels, buttons and messages of the Coordinate System, Map Datum,
# Configure Loran TD, Configure Map Fix and Initialize GPS screens, in the
# eleven UI languages, and position_setup_texts_names.inc beside it, their
# declarations (included by ui/screens/setup/position_setup_texts.h).
# The coordinate system names are positioning's one table
# (tools/coord_system_names.py); datum and Loran chain names are the same in
# every language and live in positioning's tables.
# Run: python3 tools/position_setup_texts.py
import os
import sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ui_texts import write_text_tables  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')


def same(text):
    """A text that reads the same in every language."""
    return [text] * 11


# (table name, texts in the order of LANG: English, French, German, Spanish,
# Italian, Danish, Swedish, Russian, Czech, Dutch, Finnish)
TEXTS = [
    # ---- Coordinate System ----
    ('kCoordSystemLabel', ["Coord System", "Syst. coord.", "Koordinatensystem", "Sist. coord.",
                           "Sist. coord.", "Koordinatsystem", "Koordinatsystem", "Система координат",
                           "Souř. systém", "Coördinatensysteem", "Koordinaatisto"]),
    ('kSetupMapFixLabel', ["Setup Map Fix", "Config. calage carte", "Kartenkalibr. einrichten",
                           "Config. ajuste mapa", "Imposta calibrazione", "Opsæt kortkalibrering",
                           "Ställ in kartkalibrering", "Настройка привязки", "Nastavit kalibraci",
                           "Kaartkalibratie instellen", "Kartan kalibrointi"]),
    ('kSetupLoranLabel', ["Setup Loran TD", "Config. Loran TD", "Loran TD einrichten",
                          "Config. Loran TD", "Imposta Loran TD", "Opsæt Loran TD",
                          "Ställ in Loran TD", "Настройка Loran TD", "Nastavit Loran TD",
                          "Loran TD instellen", "Loran TD -asetukset"]),
    ('kDatumChangedText', [
        "The datum has been changed to match the new coordinate system.",
        "Le datum a été modifié pour correspondre au nouveau système de coordonnées.",
        "Das Kartendatum wurde an das neue Koordinatensystem angepasst.",
        "Se ha cambiado el datum para que coincida con el nuevo sistema de coordenadas.",
        "Il datum è stato modificato per corrispondere al nuovo sistema di coordinate.",
        "Datum er ændret, så det passer til det nye koordinatsystem.",
        "Datum har ändrats för att passa det nya koordinatsystemet.",
        "Датум изменён в соответствии с новой системой координат.",
        "Datum bylo změněno podle nového souřadnicového systému.",
        "Het datum is aangepast aan het nieuwe coördinatensysteem.",
        "Datumi on vaihdettu uuden koordinaatiston mukaiseksi."]),
    # ---- Map Datum ----
    ('kMapDatumTitle', ["Map Datum", "Datum carte", "Kartendatum", "Datum del mapa",
                        "Datum mappa", "Kortdatum", "Kartdatum", "Датум карты", "Mapové datum",
                        "Kaartdatum", "Kartan datumi"]),
    # ---- Configure Loran TD ----
    ('kConfigureLoranTitle', ["Configure Loran TD", "Configurer Loran TD", "Loran TD konfigurieren",
                              "Configurar Loran TD", "Configura Loran TD", "Konfigurer Loran TD",
                              "Konfigurera Loran TD", "Настройка Loran TD", "Konfigurace Loran TD",
                              "Loran TD configureren", "Loran TD -asetukset"]),
    ('kLoranChainLabel', ["Loran Chain", "Chaîne Loran", "Loran-Kette", "Cadena Loran",
                          "Catena Loran", "Loran-kæde", "Loran-kedja", "Цепь Loran", "Řetězec Loran",
                          "Loran-keten", "Loran-ketju"]),
    ('kSecondary1Label', ["Secondary 1", "Secondaire 1", "Nebenstation 1", "Secundaria 1",
                          "Secondaria 1", "Sekundær 1", "Sekundär 1", "Ведомая 1", "Podřízená 1",
                          "Secundair 1", "Sivuasema 1"]),
    ('kSecondary2Label', ["Secondary 2", "Secondaire 2", "Nebenstation 2", "Secundaria 2",
                          "Secondaria 2", "Sekundær 2", "Sekundär 2", "Ведомая 2", "Podřízená 2",
                          "Secundair 2", "Sivuasema 2"]),
    # The secondaries 'V'..'Z' by their phonetic names.
    ('kVictorText', ["Victor", "Victor", "Victor", "Víctor", "Victor", "Victor", "Victor",
                     "Виктор", "Victor", "Victor", "Victor"]),
    ('kWhiskeyText', ["Whiskey", "Whiskey", "Whiskey", "Whiskey", "Whiskey", "Whiskey",
                      "Whiskey", "Виски", "Whiskey", "Whiskey", "Whiskey"]),
    ('kXrayText', ["Xray", "X-ray", "X-Ray", "Equis", "X-ray", "X-ray", "X-ray", "Икс-рей",
                   "X-ray", "X-ray", "X-ray"]),
    ('kYankeeText', ["Yankee", "Yankee", "Yankee", "Yanqui", "Yankee", "Yankee", "Yankee",
                     "Янки", "Yankee", "Yankee", "Yankee"]),
    ('kZuluText', ["Zulu", "Zoulou", "Zulu", "Zulú", "Zulu", "Zulu", "Zulu", "Зулу", "Zulu",
                   "Zoeloe", "Zulu"]),
    ('kSameSecondariesError', [
        "The two secondary stations used may not be the same.",
        "Les deux stations secondaires ne peuvent pas être identiques.",
        "Die beiden Nebenstationen dürfen nicht gleich sein.",
        "Las dos estaciones secundarias no pueden ser la misma.",
        "Le due stazioni secondarie non possono essere uguali.",
        "De to sekundære stationer må ikke være ens.",
        "De två sekundära stationerna får inte vara samma.",
        "Две ведомые станции не могут совпадать.",
        "Dvě podřízené stanice nesmějí být stejné.",
        "De twee secundaire stations mogen niet gelijk zijn.",
        "Kaksi sivuasemaa eivät saa olla samat."]),
    ('kSecondaryStationText', ["Secondary station", "Station secondaire", "Nebenstation",
                               "Estación secundaria", "Stazione secondaria", "Sekundær station",
                               "Sekundär station", "Ведомая станция", "Podřízená stanice",
                               "Secundair station", "Sivuasema"]),
    ('kNoSuchSecondaryText', [
        "does not exist for this Loran chain.",
        "n'existe pas dans cette chaîne Loran.",
        "gibt es in dieser Loran-Kette nicht.",
        "no existe en esta cadena Loran.",
        "non esiste in questa catena Loran.",
        "findes ikke i denne Loran-kæde.",
        "finns inte i denna Loran-kedja.",
        "отсутствует в этой цепи Loran.",
        "v tomto řetězci Loran neexistuje.",
        "bestaat niet in deze Loran-keten.",
        "ei kuulu tähän Loran-ketjuun."]),
    # ---- Configure Map Fix ----
    ('kConfigureMapFixTitle', ["Configure Map Fix", "Configurer calage carte",
                               "Kartenkalibrierung konfigurieren", "Configurar ajuste del mapa",
                               "Configura calibrazione mappa", "Konfigurer kortkalibrering",
                               "Konfigurera kartkalibrering", "Настройка привязки карты",
                               "Konfigurace kalibrace mapy", "Kaartkalibratie configureren",
                               "Kartan kalibroinnin asetukset"]),
    ('kMapScaleLabel', ["Map Scale", "Échelle carte", "Kartenmaßstab", "Escala del mapa",
                        "Scala mappa", "Kortskala", "Kartskala", "Масштаб карты", "Měřítko mapy",
                        "Kaartschaal", "Kartan mittakaava"]),
    ('kScaleRatioText', same("1:")),
    ('kSelectOriginLabel', ["Select Origin", "Choisir l'origine", "Ursprung wählen",
                            "Elegir origen", "Scegli origine", "Vælg origo", "Välj origo",
                            "Выбрать начало", "Vybrat počátek", "Oorsprong kiezen",
                            "Valitse origo"]),
    ('kOriginLabel', ["Origin", "Origine", "Ursprung", "Origen", "Origine", "Origo", "Origo",
                      "Начало", "Počátek", "Oorsprong", "Origo"]),
    # ---- Initialize GPS ----
    ('kInitializeGpsTitle', ["Initialize GPS", "Initialiser GPS", "GPS initialisieren",
                             "Inicializar GPS", "Inizializza GPS", "Initialiser GPS",
                             "Initiera GPS", "Инициализация GPS", "Inicializovat GPS",
                             "GPS initialiseren", "Alusta GPS"]),
]


def main():
    out_dir = os.path.join(ROOT, 'src/ui/screens/setup/generated')
    write_text_tables(os.path.join(out_dir, 'position_setup_texts.inc'),
                      '''// The titles, labels, buttons and messages of the Coordinate System, Map
// Datum, Configure Loran TD, Configure Map Fix and Initialize GPS screens,
// each in the eleven UI languages as 8-bit text with bank escapes (see
// tools/ui_texts.py).
// Generated by tools/position_setup_texts.py from its readable source; edit that.
''', TEXTS)

    with open(os.path.join(out_dir, 'position_setup_texts_names.inc'), 'w') as f:
        f.write('// The tables of position_setup_texts.inc. Generated by tools/position_setup_texts.py.\n')
        for name, _ in TEXTS:
            f.write('extern const char* const %s[kLanguageCount];\n' % name)


main()
