# Generates src/ui/screens/find/generated/exit_texts.{h,inc,cpp}: the texts
# of the highway exit screens (Find Exit, the exit information screen and
# the exit services screen) in the eleven UI languages. "Go To" and "Find On
# Map" are the point information screen's own entries and "(Busy)" Find By
# Nearest's, taken from their tables so that both say the same.
# Run: python3 tools/exit_texts.py
import os
import sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ui_texts import write_text_declarations, write_text_tables  # noqa: E402
import find_by_nearest_texts  # noqa: E402
import point_info_texts  # noqa: E402

from point_info_texts import shared  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')


# (table name, texts in the order of LANG: English, French, German, Spanish,
# Italian, Danish, Swedish, Russian, Czech, Dutch, Finnish)
TEXTS = [
    # ---- Find Exit
    ('kFindExitTitle', [
        "Find Exit", "Rechercher sortie", "Ausfahrt suchen", "Buscar salida", "Trova uscita",
        "Find afkørsel", "Sök avfart", "Поиск съезда", "Hledat výjezd", "Afrit zoeken",
        "Etsi liittymä"]),
    ('kExitHighwayLabel', [
        "Highway", "Autoroute", "Autobahn", "Autopista", "Autostrada", "Motorvej", "Motorväg",
        "Шоссе", "Dálnice", "Snelweg", "Moottoritie"]),
    ('kExitListLabel', [
        "Exit", "Sortie", "Ausfahrt", "Salida", "Uscita", "Afkørsel", "Avfart", "Съезд",
        "Výjezd", "Afrit", "Liittymä"]),
    shared(find_by_nearest_texts, 'kBusyText', 'kExitBusyText'),
    ('kNoHighwayExitDataError', [
        "No highway exit data present.", "Aucune donnée de sortie d'autoroute présente.",
        "Keine Daten zu Autobahnausfahrten vorhanden.", "No hay datos de salidas de autopista.",
        "Nessun dato sulle uscite autostradali.", "Der er ingen data om motorvejsafkørsler.",
        "Det finns inga data om motorvägsavfarter.", "Нет данных о съездах с шоссе.",
        "Nejsou k dispozici data o dálničních výjezdech.",
        "Geen gegevens over snelwegafritten aanwezig.", "Moottoritien liittymätietoja ei ole."]),
    # The row, detail and title texts: "Exit " + number, "Mile " + marker.
    ('kExitNumberPrefix', [
        "Exit ", "Sortie ", "Ausfahrt ", "Salida ", "Uscita ", "Afkørsel ", "Avfart ", "Съезд ",
        "Výjezd ", "Afrit ", "Liittymä "]),
    ('kExitMilePrefix', [
        "Mile ", "Mile ", "Meile ", "Milla ", "Miglio ", "Mil ", "Mile ", "Миля ", "Míle ",
        "Mijl ", "Maili "]),
    # ---- the exit information screen
    shared(point_info_texts, 'kGoToAction', 'kExitGoToAction'),
    shared(point_info_texts, 'kFindOnMapAction', 'kExitFindOnMapAction'),
    ('kExitServicesLabel', [
        "Services", "Services", "Dienste", "Servicios", "Servizi", "Faciliteter", "Tjänster",
        "Услуги", "Služby", "Diensten", "Palvelut"]),
    ('kExitNoneText', [
        "None", "Aucun", "Keine", "Ninguno", "Nessuno", "Ingen", "Inga", "Нет", "Žádné",
        "Geen", "Ei mitään"]),
    # ---- the exit services screen
    ('kExitServiceTitle', [
        "Service", "Service", "Dienst", "Servicio", "Servizio", "Tjeneste", "Tjänst", "Услуга",
        "Služba", "Voorziening", "Palvelu"]),
    ('kExitAmenitiesLabel', [
        "Amenities", "Équipements", "Ausstattung", "Instalaciones", "Dotazioni", "Faciliteter",
        "Bekvämligheter", "Удобства", "Vybavení", "Faciliteiten", "Varustelu"]),
    # Where a service lies beside the highway: + the highway text.
    ('kExitNorthOf', [
        "North of ", "Au nord de ", "Nördlich von ", "Al norte de ", "A nord di ", "Nord for ",
        "Norr om ", "К северу от ", "Severně od ", "Ten noorden van ", "Pohjoispuolella "]),
    ('kExitSouthOf', [
        "South of ", "Au sud de ", "Südlich von ", "Al sur de ", "A sud di ", "Syd for ",
        "Söder om ", "К югу от ", "Jižně od ", "Ten zuiden van ", "Eteläpuolella "]),
    ('kExitEastOf', [
        "East of ", "À l'est de ", "Östlich von ", "Al este de ", "A est di ", "Øst for ",
        "Öster om ", "К востоку от ", "Východně od ", "Ten oosten van ", "Itäpuolella "]),
    ('kExitWestOf', [
        "West of ", "À l'ouest de ", "Westlich von ", "Al oeste de ", "A ovest di ", "Vest for ",
        "Väster om ", "К западу от ", "Západně od ", "Ten westen van ", "Länsipuolella "]),
    # For which direction of travel a service is.
    ('kExitTravellingNorth', [
        "Travelling North", "En direction du nord", "Fahrtrichtung Norden", "En dirección norte",
        "In direzione nord", "Kørsel mod nord", "Färdriktning norr", "Движение на север",
        "Směr sever", "Richting noord", "Ajosuunta pohjoinen"]),
    ('kExitTravellingSouth', [
        "Travelling South", "En direction du sud", "Fahrtrichtung Süden", "En dirección sur",
        "In direzione sud", "Kørsel mod syd", "Färdriktning söder", "Движение на юг",
        "Směr jih", "Richting zuid", "Ajosuunta etelä"]),
    ('kExitTravellingEast', [
        "Travelling East", "En direction de l'est", "Fahrtrichtung Osten", "En dirección este",
        "In direzione est", "Kørsel mod øst", "Färdriktning öster", "Движение на восток",
        "Směr východ", "Richting oost", "Ajosuunta itä"]),
    ('kExitTravellingWest', [
        "Travelling West", "En direction de l'ouest", "Fahrtrichtung Westen",
        "En dirección oeste", "In direzione ovest", "Kørsel mod vest", "Färdriktning väster",
        "Движение на запад", "Směr západ", "Richting west", "Ajosuunta länsi"]),
]


DECLARATIONS_COMMENT = """// The texts of the highway exit screens (exit_texts.inc holds them), each a
// UI text of the eleven languages.
// Generated by tools/exit_texts.py from its readable source; edit that.
"""


def main():
    folder = os.path.join(ROOT, 'src/ui/screens/find/generated')
    write_text_tables(os.path.join(folder, 'exit_texts.inc'),
                      '''// The texts of the highway exit screens, each in the eleven UI languages as
// 8-bit text with bank escapes (see tools/ui_texts.py).
// Generated by tools/exit_texts.py from its readable source; edit that.
''', TEXTS)
    write_text_declarations(os.path.join(folder, 'exit_texts.h'), DECLARATIONS_COMMENT,
                            'ui/screens/find/layer.h', TEXTS)
    with open(os.path.join(folder, 'exit_texts.cpp'), 'w') as f:
        f.write('''// The definitions of the texts declared in exit_texts.h (generated tables;
// see tools/exit_texts.py).
#include "ui/screens/find/generated/exit_texts.h"

namespace ui::screens::find {

#include "ui/screens/find/generated/exit_texts.inc"

}  // namespace ui::screens::find
''')


if __name__ == '__main__':
    main()
