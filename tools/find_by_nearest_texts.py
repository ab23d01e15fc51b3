# Generates src/ui/screens/find/generated/find_by_nearest_texts.inc: the texts
# of the Find By Nearest screen (its template, rows, bottom lines and boxes) in
# the eleven UI languages.
# Run: python3 tools/find_by_nearest_texts.py
import os
import sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ui_texts import write_text_tables  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')

# (table name, texts in the order of LANG: English, French, German, Spanish,
# Italian, Danish, Swedish, Russian, Czech, Dutch, Finnish)
TEXTS = [
    ('kFindByNearestTitle', [
        "Find By Nearest", "Rechercher le plus proche", "Nächste suchen", "Buscar más cercano",
        "Trova più vicino", "Find nærmeste", "Sök närmaste", "Поиск ближайших",
        "Hledat nejbližší", "Dichtstbijzijnde zoeken", "Etsi lähin"]),
    ('kFindRecentTitle', [
        "Find Recent", "Recherches récentes", "Letzte Suchen", "Buscar recientes",
        "Trova recenti", "Find seneste", "Sök senaste", "Недавние поиски",
        "Hledat nedávné", "Recent zoeken", "Etsi viimeisimmät"]),
    ('kNameFilterLabel', [
        "Name Filter", "Filtre de nom", "Namensfilter", "Filtro de nombre", "Filtro nome",
        "Navnefilter", "Namnfilter", "Фильтр имени", "Filtr názvu", "Naamfilter",
        "Nimisuodatin"]),
    ('kNameFilterHelp', [
        "Find the name by selecting one letter at a time. Press enter to choose a name from the list.",
        "Trouvez le nom en choisissant une lettre à la fois. Appuyez sur Entrée pour choisir un nom dans la liste.",
        "Wählen Sie den Namen Buchstabe für Buchstabe. Drücken Sie Enter, um einen Namen aus der Liste zu wählen.",
        "Busque el nombre eligiendo una letra cada vez. Pulse Intro para elegir un nombre de la lista.",
        "Trovare il nome scegliendo una lettera alla volta. Premere Invio per scegliere un nome dall'elenco.",
        "Find navnet ved at vælge ét bogstav ad gangen. Tryk på Enter for at vælge et navn på listen.",
        "Hitta namnet genom att välja en bokstav i taget. Tryck på Enter för att välja ett namn i listan.",
        "Найдите имя, выбирая по одной букве. Нажмите ВВОД, чтобы выбрать имя из списка.",
        "Najděte název výběrem jednoho písmene po druhém. Stiskem Enter zvolte název ze seznamu.",
        "Zoek de naam door letter voor letter te kiezen. Druk op Enter om een naam uit de lijst te kiezen.",
        "Etsi nimi valitsemalla kirjain kerrallaan. Valitse nimi luettelosta painamalla Enter."]),
    ('kSubCategoryLabel', [
        "Sub-Category", "Sous-catégorie", "Unterkategorie", "Subcategoría", "Sottocategoria",
        "Underkategori", "Underkategori", "Подкатегория", "Podkategorie", "Subcategorie",
        "Alaluokka"]),
    ('kSubCategoryHelp', [
        "Select the category to search under.",
        "Choisissez la catégorie dans laquelle chercher.",
        "Wählen Sie die Kategorie, in der gesucht wird.",
        "Elija la categoría en la que buscar.",
        "Scegliere la categoria in cui cercare.",
        "Vælg den kategori, der skal søges i.",
        "Välj den kategori som ska genomsökas.",
        "Выберите категорию для поиска.",
        "Zvolte kategorii, ve které se má hledat.",
        "Kies de categorie waarin gezocht wordt.",
        "Valitse luokka, josta haetaan."]),
    ('kCalculatingRow', [
        "(Calculating nearest)", "(Calcul du plus proche)", "(Nächste werden berechnet)",
        "(Calculando más cercanos)", "(Calcolo più vicini)", "(Beregner nærmeste)",
        "(Beräknar närmaste)", "(Расчёт ближайших)", "(Výpočet nejbližších)",
        "(Dichtstbijzijnde berekenen)", "(Lasketaan lähimpiä)"]),
    ('kBusyText', [
        "(Busy)", "(Occupé)", "(Beschäftigt)", "(Ocupado)", "(Occupato)", "(Optaget)",
        "(Upptagen)", "(Занят)", "(Zaneprázdněn)", "(Bezig)", "(Varattu)"]),
    ('kNameColumn', [
        "Name", "Nom", "Name", "Nombre", "Nome", "Navn", "Namn", "Имя", "Název", "Naam", "Nimi"]),
    ('kDistanceColumn', [
        "DST", "DST", "DIS", "DST", "DST", "AFS", "AVS", "РАС", "VZD", "AFS", "ETÄ"]),
    ('kBearingColumn', [
        "BRG", "RLT", "PEI", "RUM", "RLV", "PEJ", "BÄR", "ПЕЛ", "SMR", "PLG", "SUU"]),
    ('kDistancePrefix', [
        "Dst: ", "Dst : ", "Dis: ", "Dst: ", "Dst: ", "Afs: ", "Avs: ", "Рас: ", "Vzd: ",
        "Afs: ", "Etä: "]),
    ('kBearingPrefix', [
        "Brg: ", "Rlt : ", "Pei: ", "Rum: ", "Rlv: ", "Pej: ", "Bär: ", "Пел: ", "Smr: ",
        "Plg: ", "Suu: "]),
    ('kLongestRunwayPrefix', [
        "Longest Runway: ", "Piste la plus longue : ", "Längste Piste: ", "Pista más larga: ",
        "Pista più lunga: ", "Længste bane: ", "Längsta bana: ", "Самая длинная ВПП: ",
        "Nejdelší dráha: ", "Langste baan: ", "Pisin kiitotie: "]),
    ('kRecentFindsTitle', [
        "Recent Finds", "Recherches récentes", "Letzte Suchen", "Búsquedas recientes",
        "Ricerche recenti", "Seneste søgninger", "Senaste sökningar", "Недавние поиски",
        "Nedávná hledání", "Recente zoekacties", "Viimeisimmät haut"]),
    ('kNoRecentFindsText', [
        "You have not navigated anywhere yet.",
        "Vous n'avez encore navigué vers aucune destination.",
        "Sie haben noch kein Ziel angesteuert.",
        "Todavía no ha navegado a ningún destino.",
        "Non è ancora stata seguita alcuna destinazione.",
        "Du har endnu ikke navigeret nogen steder hen.",
        "Du har ännu inte navigerat någonstans.",
        "Вы ещё никуда не прокладывали путь.",
        "Zatím jste nikam nenavigovali.",
        "U hebt nog nergens naartoe genavigeerd.",
        "Et ole vielä navigoinut minnekään."]),
    # "No items found with the name " + name + "."
    ('kNoNamedItemsFront', [
        "No items found with the name ", "Aucun élément trouvé portant le nom ",
        "Keine Objekte gefunden mit dem Namen ", "No se encontraron elementos con el nombre ",
        "Nessun elemento trovato con il nome ", "Der blev ikke fundet noget med navnet ",
        "Inga objekt hittades med namnet ", "Не найдено объектов с именем ",
        "Nebyly nalezeny žádné položky s názvem ", "Geen items gevonden met de naam ",
        "Ei löytynyt kohteita nimellä "]),
    ('kNoNamedItemsEnd', ["."] * 11),
    # "No" + " " + subcategory + " items found in the " + category + " category."
    # and "No" + " items found in the " + category + " category."
    ('kNoItemsFront', [
        "No", "Aucun élément", "Keine", "No hay elementos", "Nessun elemento", "Ingen",
        "Inga", "Нет объектов", "Žádné položky", "Geen", "Ei kohteita"]),
    ('kNoItemsMiddle', [
        " items found in the ", " trouvé dans la catégorie ", " Objekte gefunden in der Kategorie ",
        " en la categoría ", " trovato nella categoria ", " elementer fundet i kategorien ",
        " objekt hittades i kategorin ", " в категории ", " nenalezeny v kategorii ",
        " items gevonden in de categorie ", " luokassa "]),
    ('kNoItemsEnd', [
        " category.", ".", ".", ".", ".", ".", ".", ".", ".", ".", "."]),
]


def main():
    write_text_tables(os.path.join(ROOT, 'src/ui/screens/find/generated', 'find_by_nearest_texts.inc'),
                      '''// The texts of the Find By Nearest screen, each in the eleven UI languages
// as 8-bit text with bank escapes (see tools/ui_texts.py).
// Generated by tools/find_by_nearest_texts.py from its readable source; edit that.
''', TEXTS)


if __name__ == '__main__':
    main()
