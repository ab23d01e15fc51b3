# Generates src/ui/screens/tools/generated/gps_screen_texts.inc: the texts of
# the GPS engine and sky screens (Simulator, Use Indoors?, Power Save and
# Sun/Moon Calculation), in the eleven UI languages. The power steps'
# descriptions and "Calculating..." are the same in every language and live
# beside their screens.
# Run: python3 tools/gps_screen_texts.py
import os
import sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ui_texts import write_text_declarations, write_text_tables  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')

# (table name, texts in the order of LANG: English, French, German, Spanish,
# Italian, Danish, Swedish, Russian, Czech, Dutch, Finnish)
TEXTS = [
    # ---- Simulator
    ('kSimulatorTitle', [
        "Simulator", "Simulateur", "Simulator", "Simulador", "Simulatore", "Simulator",
        "Simulator", "Симулятор", "Simulátor", "Simulator", "Simulaattori"]),
    ('kSimulatorOnLabel', [
        "Simulator On", "Simulateur activé", "Simulator ein", "Simulador activado",
        "Simulatore attivo", "Simulator til", "Simulator på", "Симулятор вкл",
        "Simulátor zapnut", "Simulator aan", "Simulaattori päällä"]),
    ('kSteerWithArrowsLabel', [
        "Steer w/ Arrows", "Diriger avec flèches", "Mit Pfeilen steuern", "Dirigir con flechas",
        "Guida con frecce", "Styr med pile", "Styr med pilar", "Управлять стрелками",
        "Řídit šipkami", "Sturen met pijlen", "Ohjaa nuolilla"]),
    ('kSimulatorTrackLabel', [
        "Track", "Route", "Kurs", "Rumbo", "Rotta", "Kurs", "Kurs", "Курс", "Kurz", "Koers",
        "Suunta"]),
    ('kSimulatorSpeedLabel', [
        "Speed", "Vitesse", "Geschwindigkeit", "Velocidad", "Velocità", "Fart", "Fart",
        "Скорость", "Rychlost", "Snelheid", "Nopeus"]),
    ('kSimulatorAltitudeLabel', [
        "Altitude", "Altitude", "Höhe", "Altitud", "Altitudine", "Højde", "Höjd", "Высота",
        "Výška", "Hoogte", "Korkeus"]),
    ('kSelectStartLabel', [
        "Select Start", "Choisir départ", "Start wählen", "Elegir inicio", "Scegli partenza",
        "Vælg start", "Välj start", "Выбрать старт", "Vybrat start", "Start kiezen",
        "Valitse lähtö"]),
    # ---- Use Indoors?
    ('kUseIndoorsTitle', [
        "Use Indoors?", "Usage intérieur ?", "Im Haus benutzen?", "¿Uso en interiores?",
        "Uso al chiuso?", "Brug indendørs?", "Använd inomhus?", "В помещении?",
        "Použít uvnitř?", "Binnen gebruiken?", "Sisäkäyttö?"]),
    ('kStopSearchingLabel', [
        "Stop Searching", "Arrêter recherche", "Suche beenden", "Detener búsqueda",
        "Interrompi ricerca", "Stop søgning", "Sluta söka", "Прекратить поиск",
        "Ukončit hledání", "Zoeken stoppen", "Lopeta haku"]),
    ('kContinueSearchLabel', [
        "Continue Search", "Continuer recherche", "Weiter suchen", "Seguir buscando",
        "Continua ricerca", "Fortsæt søgning", "Fortsätt söka", "Продолжить поиск",
        "Pokračovat", "Verder zoeken", "Jatka hakua"]),
    ('kUseIndoorsQuestion', [
        "Poor satellite signal.\nWould you like to\nturn off the GPS\nengine and stop\n"
        "searching to save\npower?",
        "Signal satellite\nfaible. Voulez-vous\néteindre le GPS et\narrêter la recherche\n"
        "pour économiser\nl'énergie ?",
        "Schwaches Satelliten-\nsignal. Möchten Sie\nden GPS-Empfänger\nabschalten und die\n"
        "Suche beenden, um\nStrom zu sparen?",
        "Señal de satélite\ndébil. ¿Desea apagar\nel motor GPS y dejar\nde buscar para\n"
        "ahorrar energía?",
        "Segnale satellitare\ndebole. Spegnere il\nmotore GPS e\ninterrompere la\n"
        "ricerca per\nrisparmiare energia?",
        "Svagt satellitsignal.\nVil du slukke for\nGPS-modtageren og\nstoppe søgningen\n"
        "for at spare strøm?",
        "Svag satellitsignal.\nVill du stänga av\nGPS-mottagaren och\nsluta söka för att\n"
        "spara ström?",
        "Слабый сигнал\nспутников. Выключить\nприёмник GPS и\nпрекратить поиск\n"
        "для экономии\nпитания?",
        "Slabý signál\nsatelitů. Chcete\nvypnout přijímač GPS\na ukončit hledání\n"
        "kvůli úspoře\nenergie?",
        "Zwak satellietsignaal.\nWilt u de GPS-\nontvanger uitzetten\nen stoppen met\n"
        "zoeken om stroom\nte sparen?",
        "Heikko satelliitti-\nsignaali. Haluatko\nsammuttaa GPS-\nvastaanottimen ja\n"
        "lopettaa haun\nvirran säästämiseksi?"]),
    # ---- Power Save
    ('kPowerSaveLabel', [
        "Power Save", "Économie d'énergie", "Energiesparen", "Ahorro de energía",
        "Risparmio energia", "Strømbesparelse", "Energisparläge", "Экономия питания",
        "Úspora energie", "Energiebesparing", "Virransäästö"]),
    ('kPowerMinLabel', [
        "Min", "Min", "Min", "Mín", "Min", "Min", "Min", "Мин", "Min", "Min", "Min"]),
    ('kPowerMaxLabel', [
        "Max", "Max", "Max", "Máx", "Max", "Maks", "Max", "Макс", "Max", "Max", "Maks"]),
    # ---- Sun/Moon Calculation
    ('kSunMoonTitle', [
        "Sun/Moon Calculation", "Calcul soleil/lune", "Sonne/Mond-Berechnung",
        "Cálculo sol/luna", "Calcolo sole/luna", "Sol/måne-beregning", "Sol/måne-beräkning",
        "Расчёт Солнца/Луны", "Výpočet Slunce/Měsíc", "Zon/maan-berekening",
        "Aurinko/kuu-laskin"]),
    ('kFindRiseAndSetLabel', [
        "Find Rise And Set", "Lever et coucher", "Auf- und Untergang", "Salida y puesta",
        "Alba e tramonto", "Find op- og nedgang", "Sök upp- och nedgång", "Восход и заход",
        "Východ a západ", "Op- en ondergang", "Nousu ja lasku"]),
    ('kChoosePositionLabel', [
        "Choose Position", "Choisir position", "Position wählen", "Elegir posición",
        "Scegli posizione", "Vælg position", "Välj position", "Выбрать позицию",
        "Vybrat polohu", "Positie kiezen", "Valitse sijainti"]),
    ('kSunMoonInfoTitle', [
        "Sun/Moon Info", "Infos soleil/lune", "Sonne/Mond-Info", "Info sol/luna",
        "Info sole/luna", "Sol/måne-info", "Sol/måne-info", "Солнце/Луна",
        "Info Slunce/Měsíc", "Zon/maan-info", "Aurinko/kuu-tiedot"]),
    ('kMoonriseText', [
        "Moonrise: ", "Lever lune : ", "Mondaufgang: ", "Salida luna: ", "Sorge luna: ",
        "Måneopgang: ", "Månuppgång: ", "Восход Луны: ", "Východ Měsíce: ", "Maanopkomst: ",
        "Kuunnousu: "]),
    ('kMoonsetText', [
        "\nMoonset: ", "\nCoucher lune : ", "\nMonduntergang: ", "\nPuesta luna: ",
        "\nTramonto luna: ", "\nMånenedgang: ", "\nMånnedgång: ", "\nЗаход Луны: ",
        "\nZápad Měsíce: ", "\nMaanondergang: ", "\nKuunlasku: "]),
    ('kPhaseText', [
        "\nPhase: ", "\nPhase : ", "\nPhase: ", "\nFase: ", "\nFase: ", "\nFase: ", "\nFas: ",
        "\nФаза: ", "\nFáze: ", "\nFase: ", "\nVaihe: "]),
    ('kWaxingText', [
        "Waxing", "Croissante", "Zunehmend", "Creciente", "Crescente", "Tiltagende",
        "Tilltagande", "Растущая", "Dorůstá", "Wassend", "Kasvava"]),
    ('kWaningText', [
        "Waning", "Décroissante", "Abnehmend", "Menguante", "Calante", "Aftagende",
        "Avtagande", "Убывающая", "Ubývá", "Afnemend", "Vähenevä"]),
    ('kSunriseText', [
        "\nSunrise: ", "\nLever soleil : ", "\nSonnenaufgang: ", "\nSalida sol: ",
        "\nAlba: ", "\nSolopgang: ", "\nSoluppgång: ", "\nВосход Солнца: ",
        "\nVýchod Slunce: ", "\nZonsopkomst: ", "\nAuringonnousu: "]),
    ('kSunsetText', [
        "\nSunset: ", "\nCoucher soleil : ", "\nSonnenuntergang: ", "\nPuesta sol: ",
        "\nTramonto: ", "\nSolnedgang: ", "\nSolnedgång: ", "\nЗаход Солнца: ",
        "\nZápad Slunce: ", "\nZonsondergang: ", "\nAuringonlasku: "]),
    ('kSunBelowText', [
        "Sun is below\nhorizon all day.", "Soleil sous l'horizon\ntoute la journée.",
        "Sonne den ganzen Tag\nunter dem Horizont.", "Sol bajo el horizonte\ntodo el día.",
        "Sole sotto l'orizzonte\ntutto il giorno.", "Solen er under\nhorisonten hele dagen.",
        "Solen är under\nhorisonten hela dagen.", "Солнце весь день\nпод горизонтом.",
        "Slunce je celý den\npod obzorem.", "Zon de hele dag\nonder de horizon.",
        "Aurinko on koko päivän\nhorisontin alla."]),
    ('kSunAboveText', [
        "Sun is above\nhorizon all day.", "Soleil au-dessus de\nl'horizon toute la journée.",
        "Sonne den ganzen Tag\nüber dem Horizont.", "Sol sobre el horizonte\ntodo el día.",
        "Sole sopra l'orizzonte\ntutto il giorno.", "Solen er over\nhorisonten hele dagen.",
        "Solen är över\nhorisonten hela dagen.", "Солнце весь день\nнад горизонтом.",
        "Slunce je celý den\nnad obzorem.", "Zon de hele dag\nboven de horizon.",
        "Aurinko on koko päivän\nhorisontin yllä."]),
]


DECLARATIONS_COMMENT = """// The texts of the GPS engine and sky screens (gps_screen_texts.inc holds
// them), each a UI text of the eleven languages.
// Generated by tools/gps_screen_texts.py from its readable source; edit that.
"""


def main():
    folder = os.path.join(ROOT, 'src/ui/screens/tools/generated')
    write_text_tables(os.path.join(folder, 'gps_screen_texts.inc'),
                      '''// The texts of the GPS engine and sky screens, each in the eleven UI
// languages as 8-bit text with bank escapes (see tools/ui_texts.py).
// Generated by tools/gps_screen_texts.py from its readable source; edit that.
''', TEXTS)
    write_text_declarations(os.path.join(folder, 'gps_screen_texts.h'), DECLARATIONS_COMMENT,
                            'ui/screens/tools/layer.h', TEXTS)


main()
