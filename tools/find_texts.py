# Generates src/ui/screens/find/generated/find_texts.{h,inc}: the texts of the
# finders (the find-by-name screen and the Find By popup) and the street and
# city texts the street screens share, in the eleven UI languages.
# The highway designators ("I-", "US ", "SH ") name roads of the maps and are
# the same in every language.
# Run: python3 tools/find_texts.py
import os
import sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ui_texts import write_text_tables  # noqa: E402
import menu_text_translations  # noqa: E402
import point_info_texts  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')


def same(text):
    return [text] * 11


def menu_row(english, as_name):
    for row in menu_text_translations.ROWS:
        if row[0] == english:
            return (as_name, list(row))
    raise KeyError(english)


def shared(module, name, as_name):
    for table, texts in module.TEXTS:
        if table == name:
            return (as_name, texts)
    raise KeyError(name)


# (table name, texts in the order of LANG: English, French, German, Spanish,
# Italian, Danish, Swedish, Russian, Czech, Dutch, Finnish)
TEXTS = [
    # ---- Find By popup
    ('kFindByTitle', [
        "Find By", "Rechercher par", "Suchen nach", "Buscar por", "Cerca per", "Søg efter",
        "Sök efter", "Искать по", "Hledat podle", "Zoeken op", "Etsi"]),
    ('kNearestButton', [
        "Nearest", "Le plus proche", "Nächste", "Más cercano", "Più vicino", "Nærmeste",
        "Närmaste", "Ближайшие", "Nejbližší", "Dichtstbijzijnde", "Lähimmät"]),
    ('kNameButton', [
        "Name", "Nom", "Name", "Nombre", "Nome", "Navn", "Namn", "Название", "Název", "Naam",
        "Nimi"]),
    ('kIdentifierButton', [
        "Identifier", "Identifiant", "Kennung", "Identificador", "Identificativo", "Kendetegn",
        "Identifierare", "Код", "Identifikátor", "Identificatie", "Tunnus"]),
    ('kCityButton', [
        "City", "Ville", "Stadt", "Ciudad", "Città", "By", "Stad", "Город", "Město", "Stad",
        "Kaupunki"]),
    ('kNoUserWaypointsError', [
        "There are no user waypoints saved.", "Aucun waypoint utilisateur n'est enregistré.",
        "Es sind keine Benutzer-Wegpunkte gespeichert.",
        "No hay waypoints de usuario guardados.", "Non ci sono waypoint utente salvati.",
        "Der er ingen gemte brugerwaypoints.", "Det finns inga sparade användarwaypoints.",
        "Нет сохраненных точек пользователя.", "Nejsou uloženy žádné uživatelské body.",
        "Er zijn geen gebruikerswaypoints opgeslagen.",
        "Käyttäjän reittipisteitä ei ole tallennettu."]),
    # ---- Find-by-name screen
    ('kFindByNameLabel', [
        "Find By Name", "Recherche par nom", "Nach Name suchen", "Buscar por nombre",
        "Cerca per nome", "Søg efter navn", "Sök efter namn", "Поиск по названию",
        "Hledat podle názvu", "Zoeken op naam", "Etsi nimellä"]),
    ('kFindByIdentifierLabel', [
        "Find By Identifier", "Recherche par identifiant", "Nach Kennung suchen",
        "Buscar por identificador", "Cerca per identificativo", "Søg efter kendetegn",
        "Sök efter identifierare", "Поиск по коду", "Hledat podle identifikátoru",
        "Zoeken op identificatie", "Etsi tunnuksella"]),
    ('kFindByCityLabel', [
        "Find By City", "Recherche par ville", "Nach Stadt suchen", "Buscar por ciudad",
        "Cerca per città", "Søg efter by", "Sök efter stad", "Поиск по городу",
        "Hledat podle města", "Zoeken op stad", "Etsi kaupungilla"]),
    ('kFindInListLabel', [
        "Find In List", "Rechercher dans la liste", "In Liste suchen", "Buscar en lista",
        "Cerca nell'elenco", "Søg i liste", "Sök i lista", "Поиск в списке",
        "Hledat v seznamu", "Zoeken in lijst", "Etsi luettelosta"]),
    ('kStreetKindsHint', [
        " (St, Ave, Pl...)", " (Rue, Av, Pl...)", " (Str, Allee, Pl...)", " (C/, Av, Pl...)",
        " (Via, V.le, P.za...)", " (Vej, Gade, Pl...)", " (Gata, Väg, Pl...)",
        " (ул, пр, пл...)", " (Ul, Tř, Nám...)", " (Str, Ln, Pl...)", " (Katu, Tie, Tori...)"]),
    ('kItemsText', [
        " items)", " éléments)", " Elemente)", " elementos)", " elementi)", " elementer)",
        " objekt)", " объектов)", " položek)", " items)", " kohdetta)"]),
    ('kNoStreetDataError', [
        "No street data is present.", "Aucune donnée de rue n'est présente.",
        "Es sind keine Straßendaten vorhanden.", "No hay datos de calles.",
        "Non sono presenti dati stradali.", "Der er ingen vejdata.", "Det finns inga gatudata.",
        "Нет данных об улицах.", "Nejsou k dispozici žádná data ulic.",
        "Er zijn geen straatgegevens aanwezig.", "Katutietoja ei ole."]),
    ('kNoCityStreetsError', [
        "You must load a map with city streets to search for streets in specific cities.",
        "Chargez une carte avec les rues des villes pour chercher des rues dans une ville donnée.",
        "Laden Sie eine Karte mit Stadtstraßen, um Straßen in bestimmten Städten zu suchen.",
        "Cargue un mapa con calles urbanas para buscar calles en ciudades concretas.",
        "Caricare una mappa con le vie cittadine per cercare vie in città specifiche.",
        "Indlæs et kort med byveje for at søge efter veje i bestemte byer.",
        "Läs in en karta med stadsgator för att söka gator i vissa städer.",
        "Загрузите карту с улицами городов для поиска улиц в отдельных городах.",
        "Pro hledání ulic v určitých městech nahrajte mapu s ulicemi měst.",
        "Laad een kaart met stadsstraten om straten in bepaalde steden te zoeken.",
        "Lataa kartta, jossa on kaupunkien kadut, etsiäksesi katuja tietyistä kaupungeista."]),
    ('kNoText', [
        "No", "Aucun", "Keine", "No se han", "Nessun", "Ingen", "Inga", "Не", "Žádné", "Geen",
        "Ei"]),
    ('kItemsFoundText', [
        " items found in the ", " élément trouvé dans la catégorie ",
        " Elemente gefunden in der Kategorie ", " encontrado elementos en la categoría ",
        " elemento trovato nella categoria ", " elementer fundet i kategorien ",
        " objekt hittades i kategorin ", " найдено объектов в категории ",
        " položky nalezeny v kategorii ", " items gevonden in de categorie ",
        " kohteita löytynyt luokasta "]),
    ('kCategoryText', [
        " category.", ".", ".", ".", ".", ".", ".", ".", ".", ".", "."]),
    ('kNoMapDataError', [
        "No map with the required data.", "Aucune carte ne contient les données requises.",
        "Keine Karte mit den benötigten Daten.", "Ningún mapa con los datos necesarios.",
        "Nessuna mappa con i dati richiesti.", "Intet kort med de nødvendige data.",
        "Ingen karta med nödvändiga data.", "Нет карты с нужными данными.",
        "Žádná mapa s potřebnými daty.", "Geen kaart met de vereiste gegevens.",
        "Ei karttaa, jossa on tarvittavat tiedot."]),
    # ---- the street and city texts of the street screens
    ('kNoStreetText', [
        "None", "Aucune", "Keine", "Ninguna", "Nessuna", "Ingen", "Ingen", "Нет", "Žádná",
        "Geen", "Ei mitään"]),
    ('kAnyCityText', [
        "Any", "Toutes", "Alle", "Todas", "Tutte", "Alle", "Alla", "Любой", "Libovolné",
        "Alle", "Kaikki"]),
    # Direction prefixes 1 .. 8 (index 0 is empty), then the road designators.
    ('kPrefixNorth', ["N ", "N ", "N ", "N ", "N ", "N ", "N ", "С ", "S ", "N ", "P "]),
    ('kPrefixNorthEast', ["NE ", "NE ", "NO ", "NE ", "NE ", "NØ ", "NO ", "СВ ", "SV ", "NO ",
                          "KO "]),
    ('kPrefixEast', ["E ", "E ", "O ", "E ", "E ", "Ø ", "Ö ", "В ", "V ", "O ", "I "]),
    ('kPrefixSouthEast', ["SE ", "SE ", "SO ", "SE ", "SE ", "SØ ", "SO ", "ЮВ ", "JV ", "ZO ",
                          "KA "]),
    ('kPrefixSouth', ["S ", "S ", "S ", "S ", "S ", "S ", "S ", "Ю ", "J ", "Z ", "E "]),
    ('kPrefixSouthWest', ["SW ", "SO ", "SW ", "SO ", "SO ", "SV ", "SV ", "ЮЗ ", "JZ ", "ZW ",
                          "LO "]),
    ('kPrefixWest', ["W ", "O ", "W ", "O ", "O ", "V ", "V ", "З ", "Z ", "W ", "L "]),
    ('kPrefixNorthWest', ["NW ", "NO ", "NW ", "NO ", "NO ", "NV ", "NV ", "СЗ ", "SZ ", "NW ",
                          "LU "]),
    ('kPrefixInterstate', same("I-")),
    ('kPrefixUsRoute', same("US ")),
    ('kPrefixStateRoute', same("SH ")),
    ('kPrefixHighway', [
        "Hwy ", "Rte ", "Str. ", "Ctra. ", "SS ", "Vej ", "Väg ", "Шоссе ", "Silnice ", "Weg ",
        "Tie "]),
    # Direction suffixes 1 .. 8.
    ('kSuffixNorth', [" N", " N", " N", " N", " N", " N", " N", " С", " S", " N", " P"]),
    ('kSuffixNorthEast', [" NE", " NE", " NO", " NE", " NE", " NØ", " NO", " СВ", " SV", " NO",
                          " KO"]),
    ('kSuffixEast', [" E", " E", " O", " E", " E", " Ø", " Ö", " В", " V", " O", " I"]),
    ('kSuffixSouthEast', [" SE", " SE", " SO", " SE", " SE", " SØ", " SO", " ЮВ", " JV", " ZO",
                          " KA"]),
    ('kSuffixSouth', [" S", " S", " S", " S", " S", " S", " S", " Ю", " J", " Z", " E"]),
    ('kSuffixSouthWest', [" SW", " SO", " SW", " SO", " SO", " SV", " SV", " ЮЗ", " JZ", " ZW",
                          " LO"]),
    ('kSuffixWest', [" W", " O", " W", " O", " O", " V", " V", " З", " Z", " W", " L"]),
    ('kSuffixNorthWest', [" NW", " NO", " NW", " NO", " NO", " NV", " NV", " СЗ", " SZ", " NW",
                          " LU"]),
    # ---- the street searches: Find Address, Find Intersection and their lists
    menu_row("Find Address", 'kFindAddressTitle'),
    ('kAddressLabel', [
        "Address", "Adresse", "Adresse", "Dirección", "Indirizzo", "Adresse", "Adress", "Адрес",
        "Adresa", "Adres", "Osoite"]),
    ('kStreetLabel', [
        "Street", "Rue", "Straße", "Calle", "Via", "Vej", "Gata", "Улица", "Ulice", "Straat",
        "Katu"]),
    ('kAddressCityQuestion', [
        "Do you want to find addresses only within a particular city?",
        "Voulez-vous chercher des adresses dans une seule ville ?",
        "Möchten Sie Adressen nur in einer bestimmten Stadt suchen?",
        "¿Desea buscar direcciones solo en una ciudad concreta?",
        "Cercare indirizzi solo in una città specifica?",
        "Vil du kun søge efter adresser i en bestemt by?",
        "Vill du bara söka adresser i en viss stad?",
        "Искать адреса только в определенном городе?",
        "Chcete hledat adresy jen v určitém městě?",
        "Wilt u alleen adressen in een bepaalde stad zoeken?",
        "Haluatko etsiä osoitteita vain tietystä kaupungista?"]),
    ('kNoStreetChosenError', [
        "The street has not been chosen.", "La rue n'a pas été choisie.",
        "Die Straße wurde nicht gewählt.", "No se ha elegido la calle.",
        "La via non è stata scelta.", "Vejen er ikke valgt.", "Gatan har inte valts.",
        "Улица не выбрана.", "Ulice nebyla zvolena.", "De straat is niet gekozen.",
        "Katua ei ole valittu."]),
    ('kFindingAddressText', [
        "Finding street address.  Please wait.", "Recherche de l'adresse.  Patientez.",
        "Adresse wird gesucht.  Bitte warten.", "Buscando dirección.  Espere.",
        "Ricerca indirizzo.  Attendere.", "Søger efter adresse.  Vent venligst.",
        "Söker adress.  Vänta.", "Поиск адреса.  Подождите.", "Hledání adresy.  Čekejte.",
        "Adres wordt gezocht.  Even geduld.", "Etsitään osoitetta.  Odota."]),
    ('kAddressNotFoundError', [
        "The address could not be found.", "L'adresse est introuvable.",
        "Die Adresse wurde nicht gefunden.", "No se ha encontrado la dirección.",
        "Impossibile trovare l'indirizzo.", "Adressen blev ikke fundet.",
        "Adressen hittades inte.", "Адрес не найден.", "Adresu nelze najít.",
        "Het adres is niet gevonden.", "Osoitetta ei löytynyt."]),
    ('kFirstStreetLabel', [
        "First Street", "Première rue", "Erste Straße", "Primera calle", "Prima via",
        "Første vej", "Första gata", "Первая улица", "První ulice", "Eerste straat",
        "Ensimmäinen katu"]),
    ('kSecondStreetLabel', [
        "Second Street", "Deuxième rue", "Zweite Straße", "Segunda calle", "Seconda via",
        "Anden vej", "Andra gata", "Вторая улица", "Druhá ulice", "Tweede straat",
        "Toinen katu"]),
    ('kFindFirstStreetButton', [
        "Find First Street", "Chercher 1re rue", "Erste Str. suchen", "Buscar 1.ª calle",
        "Trova prima via", "Find første vej", "Sök första gata", "Найти первую улицу",
        "Najít první ulici", "Eerste straat zoeken", "Etsi 1. katu"]),
    ('kFindIntersectionButton', [
        "Find Intersection", "Chercher carrefour", "Kreuzung suchen", "Buscar cruce",
        "Trova incrocio", "Find kryds", "Sök korsning", "Найти перекресток",
        "Najít křižovatku", "Kruising zoeken", "Etsi risteys"]),
    ('kStreetCityQuestion', [
        "Do you want to find streets only within a particular city?",
        "Voulez-vous chercher des rues dans une seule ville ?",
        "Möchten Sie Straßen nur in einer bestimmten Stadt suchen?",
        "¿Desea buscar calles solo en una ciudad concreta?",
        "Cercare vie solo in una città specifica?",
        "Vil du kun søge efter veje i en bestemt by?",
        "Vill du bara söka gator i en viss stad?",
        "Искать улицы только в определенном городе?",
        "Chcete hledat ulice jen v určitém městě?",
        "Wilt u alleen straten in een bepaalde stad zoeken?",
        "Haluatko etsiä katuja vain tietystä kaupungista?"]),
    ('kNoFirstStreetError', [
        "The first street selection has not been set.", "La première rue n'a pas été choisie.",
        "Die erste Straße wurde nicht gewählt.", "No se ha elegido la primera calle.",
        "La prima via non è stata scelta.", "Den første vej er ikke valgt.",
        "Första gatan har inte valts.", "Первая улица не выбрана.",
        "První ulice nebyla zvolena.", "De eerste straat is niet gekozen.",
        "Ensimmäistä katua ei ole valittu."]),
    ('kNoSecondStreetError', [
        "The second street selection has not been set.", "La deuxième rue n'a pas été choisie.",
        "Die zweite Straße wurde nicht gewählt.", "No se ha elegido la segunda calle.",
        "La seconda via non è stata scelta.", "Den anden vej er ikke valgt.",
        "Andra gatan har inte valts.", "Вторая улица не выбрана.",
        "Druhá ulice nebyla zvolena.", "De tweede straat is niet gekozen.",
        "Toista katua ei ole valittu."]),
    ('kFindingStreetText', [
        "Finding street.  Please wait.", "Recherche de la rue.  Patientez.",
        "Straße wird gesucht.  Bitte warten.", "Buscando calle.  Espere.",
        "Ricerca via.  Attendere.", "Søger efter vej.  Vent venligst.", "Söker gata.  Vänta.",
        "Поиск улицы.  Подождите.", "Hledání ulice.  Čekejte.",
        "Straat wordt gezocht.  Even geduld.", "Etsitään katua.  Odota."]),
    ('kFindingIntersectionText', [
        "Finding street intersection.  Please wait.", "Recherche du carrefour.  Patientez.",
        "Kreuzung wird gesucht.  Bitte warten.", "Buscando cruce.  Espere.",
        "Ricerca incrocio.  Attendere.", "Søger efter kryds.  Vent venligst.",
        "Söker korsning.  Vänta.", "Поиск перекрестка.  Подождите.",
        "Hledání křižovatky.  Čekejte.", "Kruising wordt gezocht.  Even geduld.",
        "Etsitään risteystä.  Odota."]),
    # One English text in every language.
    ('kNoStreetsFoundError', same("No streets found.")),
    ('kNoIntersectionsFoundError', [
        "No intersections found.", "Aucun carrefour trouvé.", "Keine Kreuzungen gefunden.",
        "No se han encontrado cruces.", "Nessun incrocio trovato.", "Ingen kryds fundet.",
        "Inga korsningar hittades.", "Перекрестки не найдены.", "Nenalezeny žádné křižovatky.",
        "Geen kruisingen gevonden.", "Risteyksiä ei löytynyt."]),
    ('kAddressesTitle', [
        "Addresses", "Adresses", "Adressen", "Direcciones", "Indirizzi", "Adresser", "Adresser",
        "Адреса", "Adresy", "Adressen", "Osoitteet"]),
    ('kStreetsFoundTitle', [
        "Streets Found", "Rues trouvées", "Gefundene Straßen", "Calles encontradas",
        "Vie trovate", "Fundne veje", "Hittade gator", "Найденные улицы", "Nalezené ulice",
        "Gevonden straten", "Löydetyt kadut"]),
    ('kIntersectionsTitle', [
        "Intersections", "Carrefours", "Kreuzungen", "Cruces", "Incroci", "Kryds",
        "Korsningar", "Перекрестки", "Křižovatky", "Kruisingen", "Risteykset"]),
    ('kCountySuffix', [
        " County", " (comté)", " (County)", " (condado)", " (contea)", " (county)", " (county)",
        " (округ)", " (okres)", " (county)", " (piirikunta)"]),
    ('kAddressLimitNotice', [
        "Address search returned the maximum number of items. Please narrow your search by "
        "entering a city if the desired address is not found.",
        "La recherche a atteint le nombre maximal d'adresses. Si l'adresse voulue manque, "
        "précisez une ville.",
        "Die Adresssuche hat die Höchstzahl erreicht. Fehlt die gewünschte Adresse, geben Sie "
        "eine Stadt an.",
        "La búsqueda devolvió el número máximo de direcciones. Si falta la deseada, indique "
        "una ciudad.",
        "La ricerca ha restituito il numero massimo di indirizzi. Se manca quello desiderato, "
        "indicare una città.",
        "Adressesøgningen gav det største antal. Mangler den ønskede adresse, så angiv en by.",
        "Adressökningen gav största antalet. Saknas önskad adress, ange en stad.",
        "Найдено максимальное число адресов. Если нужного адреса нет, укажите город.",
        "Hledání vrátilo nejvyšší počet adres. Chybí-li hledaná adresa, zadejte město.",
        "Het maximumaantal adressen is bereikt. Geef een stad op als het gewenste adres "
        "ontbreekt.",
        "Osoitehaku palautti enimmäismäärän. Jos haluttua osoitetta ei löydy, anna kaupunki."]),
    ('kChooseOptionQuestion', [
        "Please choose an option.", "Choisissez une option.", "Bitte eine Option wählen.",
        "Elija una opción.", "Scegliere un'opzione.", "Vælg en mulighed.", "Välj ett alternativ.",
        "Выберите действие.", "Zvolte možnost.", "Kies een optie.", "Valitse toiminto."]),
    ('kFindButton', [
        "Find", "Voir", "Zeigen", "Ver", "Trova", "Find", "Visa", "Найти", "Najít", "Tonen",
        "Etsi"]),
    shared(point_info_texts, 'kGoToAction', 'kGoToButton'),
]


def write_declarations(path):
    out = ['''#pragma once
// The texts of the finders and the street and city texts the street screens
// share (find_texts.inc holds them), each a UI text of the eleven languages.
// Generated by tools/find_texts.py from its readable source; edit that.

#include "kernel/date_time.h"
#include "ui/screens/find/layer.h"

namespace ui::screens::find {

''']
    for name, _ in TEXTS:
        out.append('extern const char* const %s[kLanguageCount];\n' % name)
    out.append('\n}  // namespace ui::screens::find\n')
    with open(path, 'w') as f:
        f.write(''.join(out))


def main():
    folder = os.path.join(ROOT, 'src/ui/screens/find/generated')
    write_text_tables(os.path.join(folder, 'find_texts.inc'),
                      '''// The texts of the finders and the shared street and city texts, each in
// the eleven UI languages as 8-bit text with bank escapes (see
// tools/ui_texts.py).
// Generated by tools/find_texts.py from its readable source; edit that.
''', TEXTS)
    write_declarations(os.path.join(folder, 'find_texts.h'))
    with open(os.path.join(folder, 'README.md'), 'w') as f:
        f.write('''# Generated: the finders' text tables

`find_texts.inc` (declared in `find_texts.h`, defined through
`find_texts.cpp`) holds the texts of the find-by-name screen, the Find By
popup and the street and city texts of the street screens, in the eleven UI
languages as 8-bit text with the character-bank escapes. Do not edit it by
hand: change `tools/find_texts.py` and run `python3 tools/find_texts.py` (the
encoding is in `tools/ui_texts.py`).
''')
    with open(os.path.join(folder, 'find_texts.cpp'), 'w') as f:
        f.write('''// The definitions of the texts declared in find_texts.h (generated tables;
// see tools/find_texts.py).
#include "ui/screens/find/generated/find_texts.h"

namespace ui::screens::find {

#include "ui/screens/find/generated/find_texts.inc"

}  // namespace ui::screens::find
''')


main()
