# Generates src/ui/screens/tools/generated/station_screen_texts.inc: the texts
# of the tide station and current station screens and of the chart item
# screens (Object Information, Port Information), in the eleven UI languages.
# Run: python3 tools/station_screen_texts.py
import os
import sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ui_texts import write_text_declarations, write_text_tables  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')


def same(text):
    """A text written alike in every language (numbers, the time axis)."""
    return [text] * 11


# (table name, texts in the order of LANG: English, French, German, Spanish,
# Italian, Danish, Swedish, Russian, Czech, Dutch, Finnish)
TEXTS = [
    # ---- the date boxes of both station screens
    ('kStationDayLabel', [
        "Day:", "Jour :", "Tag:", "Día:", "Giorno:", "Dag:", "Dag:", "День:", "Den:", "Dag:",
        "Päivä:"]),
    ('kStationMonthLabel', [
        "Month:", "Mois :", "Monat:", "Mes:", "Mese:", "Måned:", "Månad:", "Месяц:", "Měsíc:",
        "Maand:", "Kuukausi:"]),
    ('kStationYearLabel', [
        "Year:", "Année :", "Jahr:", "Año:", "Anno:", "År:", "År:", "Год:", "Rok:", "Jaar:",
        "Vuosi:"]),
    ('kPortNameTitle', [
        "Port Name", "Nom du port", "Hafenname", "Nombre del puerto", "Nome porto", "Havnenavn",
        "Hamnnamn", "Название порта", "Název přístavu", "Havennaam", "Sataman nimi"]),
    # The graphs' time axis: midnight, 3, 6, 9, noon, 3, 6, 9, midnight.
    ('kTimeAxisText', [
        "MN 3 6 9 NN 3 6 9 MN", "MN 3 6 9 MI 3 6 9 MN", "MN 3 6 9 MI 3 6 9 MN",
        "MN 3 6 9 MD 3 6 9 MN", "MN 3 6 9 MG 3 6 9 MN", "MN 3 6 9 MD 3 6 9 MN",
        "MN 3 6 9 MD 3 6 9 MN", "ПН 3 6 9 ПД 3 6 9 ПН", "PN 3 6 9 PD 3 6 9 PN",
        "MN 3 6 9 MD 3 6 9 MN", "KY 3 6 9 KP 3 6 9 KY"]),
    ('kNoDataText', [
        "No Data", "Pas de données", "Keine Daten", "Sin datos", "Nessun dato", "Ingen data",
        "Inga data", "Нет данных", "Žádná data", "Geen gegevens", "Ei tietoja"]),
    ('kWorkingText', [
        "Working", "En cours", "Bitte warten", "Procesando", "Elaborazione", "Arbejder",
        "Arbetar", "Расчёт", "Pracuji", "Bezig", "Käsitellään"]),
    # ---- the tide station screen
    ('kTideScaleTopText', same("10")),
    ('kTideScaleBottomText', same("5")),
    ('kMoonCalculationsLabel', [
        "Moon Calculations:", "Calculs lune :", "Mondberechnung:", "Cálculos lunares:",
        "Calcoli luna:", "Måneberegning:", "Månberäkning:", "Расчёт Луны:", "Výpočet Měsíce:",
        "Maanberekening:", "Kuun laskenta:"]),
    ('kMoonSetsLabel', [
        "Sets:", "Coucher :", "Unterg.:", "Ocaso:", "Tram.:", "Ned:", "Ned:", "Заход:",
        "Západ:", "Onder:", "Laskee:"]),
    ('kMoonRisesLabel', [
        "Rises:", "Lever :", "Aufg.:", "Salida:", "Sorge:", "Op:", "Upp:", "Восход:", "Východ:",
        "Op:", "Nousee:"]),
    ('kDailyHighsLowsLabel', [
        "Daily Highs & Lows:", "Marées du jour :", "Hoch- & Niedrigwasser:",
        "Pleamares y bajamares:", "Alte e basse maree:", "Dagens høj- & lavvande:",
        "Dagens hög- & lågvatten:", "Приливы и отливы:", "Denní příliv a odliv:",
        "Hoog- & laagwater:", "Päivän vuoksi & luode:"]),
    # The rows' labels by the event's kind.
    ('kHighTideLabel', [
        "High:", "PM :", "HW:", "Plea:", "Alta:", "Høj:", "Hög:", "Прил:", "Příl:", "HW:",
        "Vuoksi:"]),
    ('kLowTideLabel', [
        "Low:", "BM :", "NW:", "Baja:", "Bassa:", "Lav:", "Låg:", "Отл:", "Odl:", "LW:",
        "Luode:"]),
    ('kUpTideLabel', [
        "Up:", "Mont :", "Steig:", "Sube:", "Sale:", "Op:", "Upp:", "Рост:", "Stoup:", "Op:",
        "Nousu:"]),
    ('kDownTideLabel', [
        "Down:", "Desc :", "Fällt:", "Baja:", "Scende:", "Ned:", "Ned:", "Спад:", "Kles:",
        "Neer:", "Lasku:"]),
    ('kRiseTideLabel', [
        "Rise:", "Flot :", "Flut:", "Flujo:", "Flusso:", "Flod:", "Flod:", "Прил:", "Příl:",
        "Vloed:", "Nousu:"]),
    ('kFallTideLabel', [
        "Fall:", "Jusant :", "Ebbe:", "Reflujo:", "Riflusso:", "Ebbe:", "Ebb:", "Отл:", "Odl:",
        "Eb:", "Lasku:"]),
    # ---- the current station screen
    ('kFloodScaleText', [
        "  Fld", "  Flot", "  Flut", "  Flujo", "  Flusso", "  Flod", "  Flod", "  Прил",
        "  Příl", "  Vloed", "  Nousu"]),
    ('kSlackLineText', [
        "  SWL", "  Étale", "  Still", "  Rep", "  Stanca", "  Stille", "  Stilla", "  Стоя",
        "  Stání", "  Kentering", "  Suvanto"]),
    ('kEbbScaleText', [
        "  Ebb", "  Jusant", "  Ebbe", "  Reflujo", "  Riflusso", "  Ebbe", "  Ebb", "  Отл",
        "  Odl", "  Eb", "  Lasku"]),
    ('kSlackBeforeLabel', [
        "Slack Before", "Étale avant", "Stillwasser vor", "Repunte antes de",
        "Stanca prima di", "Stille før", "Stillvatten före", "Стоячая вода до", "Stání před",
        "Kentering voor", "Suvanto ennen"]),
    ('kMaxFloodsEbbsLabel', [
        "Max Floods & Ebbs:", "Flots & jusants max :", "Max. Flut & Ebbe:",
        "Flujo y reflujo máx.:", "Flusso e riflusso max:", "Maks. flod & ebbe:",
        "Max flod & ebb:", "Макс. прилив/отлив:", "Max. příliv a odliv:", "Max. vloed & eb:",
        "Suurin nousu & lasku:"]),
    # The rows' labels, and the suffixes of a slack before a flood or an ebb.
    ('kFloodRowLabel', [
        "Fld", "Flot", "Flut", "Flujo", "Flus", "Flod", "Flod", "Прил", "Příl", "Vld",
        "Nous"]),
    ('kEbbRowLabel', [
        "Ebb", "Jus", "Ebbe", "Refl", "Rifl", "Ebbe", "Ebb", "Отл", "Odl", "Eb", "Lask"]),
    ('kFloodSlackSuffix', [
        " Fld", " Flot", " Flut", " Flujo", " Flus", " Flod", " Flod", " Прил", " Příl",
        " Vld", " Nous"]),
    ('kEbbSlackSuffix', [
        " Ebb", " Jus", " Ebbe", " Refl", " Rifl", " Ebbe", " Ebb", " Отл", " Odl", " Eb",
        " Lask"]),
    # ---- Object Information and Port Information
    ('kObjectInformationTitle', [
        "Object Information", "Infos objet", "Objektinformation", "Información de objeto",
        "Informazioni oggetto", "Objektinformation", "Objektinformation",
        "Информация об объекте", "Informace o objektu", "Objectinformatie", "Kohteen tiedot"]),
    ('kObjectsLabel', [
        "Objects", "Objets", "Objekte", "Objetos", "Oggetti", "Objekter", "Objekt", "Объекты",
        "Objekty", "Objecten", "Kohteet"]),
    ('kPropertiesLabel', [
        "Properties", "Propriétés", "Eigenschaften", "Propiedades", "Proprietà", "Egenskaber",
        "Egenskaper", "Свойства", "Vlastnosti", "Eigenschappen", "Ominaisuudet"]),
    ('kNoObjectsText', [
        "No Objects Available", "Aucun objet disponible", "Keine Objekte verfügbar",
        "No hay objetos", "Nessun oggetto disponibile", "Ingen objekter", "Inga objekt",
        "Нет объектов", "Žádné objekty", "Geen objecten beschikbaar", "Ei kohteita"]),
    ('kPortInformationTitle', [
        "Port Information", "Infos port", "Hafeninformation", "Información del puerto",
        "Informazioni porto", "Havneinformation", "Hamninformation", "Информация о порте",
        "Informace o přístavu", "Haveninformatie", "Sataman tiedot"]),
    ('kServiceCategoriesLabel', [
        "Service Categories", "Catégories de services", "Servicekategorien",
        "Categorías de servicios", "Categorie di servizi", "Servicekategorier",
        "Servicekategorier", "Категории услуг", "Kategorie služeb", "Servicecategorieën",
        "Palveluluokat"]),
    ('kDetailedServicesLabel', [
        "Detailed Services", "Services détaillés", "Einzelne Services", "Servicios detallados",
        "Servizi dettagliati", "Detaljerede tjenester", "Detaljerade tjänster", "Услуги",
        "Podrobné služby", "Gedetailleerde diensten", "Palvelut"]),
    ('kNoServicesText', [
        "No Services Available", "Aucun service disponible", "Keine Services verfügbar",
        "No hay servicios", "Nessun servizio disponibile", "Ingen tjenester",
        "Inga tjänster", "Нет услуг", "Žádné služby", "Geen diensten beschikbaar",
        "Ei palveluja"]),
]


DECLARATIONS_COMMENT = """// The texts of the tide and current station screens and of the chart item
// screens (station_screen_texts.inc holds them), each a UI text of the
// eleven languages.
// Generated by tools/station_screen_texts.py from its readable source; edit that.
"""


def write_definitions(path):
    with open(path, 'w') as f:
        f.write('''// The definitions of the texts declared in station_screen_texts.h (generated
// tables; see tools/station_screen_texts.py).
#include "ui/screens/tools/generated/station_screen_texts.h"

namespace ui::screens::tools {

#include "ui/screens/tools/generated/station_screen_texts.inc"

}  // namespace ui::screens::tools
''')


def main():
    folder = os.path.join(ROOT, 'src/ui/screens/tools/generated')
    write_text_tables(os.path.join(folder, 'station_screen_texts.inc'),
                      '''// The texts of the tide and current station screens and the chart item
// screens, each in the eleven UI languages as 8-bit text with bank escapes
// (see tools/ui_texts.py).
// Generated by tools/station_screen_texts.py from its readable source; edit that.
''', TEXTS)
    write_text_declarations(os.path.join(folder, 'station_screen_texts.h'), DECLARATIONS_COMMENT,
                            'ui/screens/tools/layer.h', TEXTS)
    write_definitions(os.path.join(folder, 'station_screen_texts.cpp'))


main()
