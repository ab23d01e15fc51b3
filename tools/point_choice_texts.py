# Generates the texts of the screens that choose points and edit route
# points, in the eleven UI languages:
# - src/ui/screens/find/generated/map_category_texts.{h,inc}: Map Categories
#   and Map Places ("My Waypoints" is Select Point's button too);
# - src/ui/screens/edit/generated/select_point_texts.inc: Select Point;
# - src/ui/screens/routes/generated/route_waypoints_texts.inc: the Edit
#   Route Waypoints popup.
# "No map catagories found." keeps its spelling: it is the unit's own text.
# Run: python3 tools/point_choice_texts.py
import os
import sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ui_texts import write_text_tables, write_text_declarations  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')


def same(text):
    return [text] * 11


# (table name, texts in the order of LANG: English, French, German, Spanish,
# Italian, Danish, Swedish, Russian, Czech, Dutch, Finnish)
MAP_CATEGORY_TEXTS = [
    ('kCategoryLabel', [
        "Category", "Catégorie", "Kategorie", "Categoría", "Categoria", "Kategori", "Kategori",
        "Категория", "Kategorie", "Categorie", "Luokka"]),
    ('kSubcategoryLabel', [
        "Subcategory", "Sous-catégorie", "Unterkategorie", "Subcategoría", "Sottocategoria",
        "Underkategori", "Underkategori", "Подкатегория", "Podkategorie", "Subcategorie",
        "Alaluokka"]),
    ('kMyWaypointsText', [
        "My Waypoints", "Mes waypoints", "Meine Wegpunkte", "Mis waypoints", "Miei waypoint",
        "Mine waypoints", "Mina waypoints", "Мои точки", "Mé body", "Mijn waypoints",
        "Omat reittipisteet"]),
    ('kMyIconsText', [
        "My Icons", "Mes icônes", "Meine Symbole", "Mis iconos", "Mie icone", "Mine ikoner",
        "Mina ikoner", "Мои значки", "Mé ikony", "Mijn pictogrammen", "Omat kuvakkeet"]),
    ('kMyTrailsText', [
        "My Trails", "Mes traces", "Meine Tracks", "Mis tracks", "Mie tracce", "Mine spor",
        "Mina spår", "Мои треки", "Mé trasy", "Mijn sporen", "Omat jäljet"]),
    ('kNamesText', [
        "Names", "Noms", "Namen", "Nombres", "Nomi", "Navne", "Namn", "Названия", "Názvy",
        "Namen", "Nimet"]),
    ('kSymbolsText', [
        "Symbols", "Symboles", "Symbole", "Símbolos", "Simboli", "Symboler", "Symboler",
        "Символы", "Symboly", "Symbolen", "Symbolit"]),
    ('kEntireCategoryText', [
        "Entire Category", "Toute la catégorie", "Gesamte Kategorie", "Toda la categoría",
        "Intera categoria", "Hele kategorien", "Hela kategorin", "Вся категория",
        "Celá kategorie", "Hele categorie", "Koko luokka"]),
    ('kCategoryOnOffText', [
        "Category On/Off", "Catégorie oui/non", "Kategorie ein/aus", "Categoría sí/no",
        "Categoria sì/no", "Kategori til/fra", "Kategori på/av", "Категория вкл/выкл",
        "Kategorie zap/vyp", "Categorie aan/uit", "Luokka päälle/pois"]),
    ('kNoMapCategoriesError', [
        "No map catagories found.", "Aucune catégorie de carte trouvée.",
        "Keine Kartenkategorien gefunden.", "No se encontraron categorías de mapa.",
        "Nessuna categoria mappa trovata.", "Ingen kortkategorier fundet.",
        "Inga kartkategorier hittades.", "Категории карты не найдены.",
        "Nenalezeny žádné kategorie mapy.", "Geen kaartcategorieën gevonden.",
        "Karttaluokkia ei löytynyt."]),
]

SELECT_POINT_TEXTS = [
    ('kSelectPointTitle', [
        "Select Point", "Choisir un point", "Punkt wählen", "Elegir punto", "Scegli punto",
        "Vælg punkt", "Välj punkt", "Выбор точки", "Vybrat bod", "Punt kiezen", "Valitse piste"]),
    ('kMapPlacesButton', [
        "Map Places", "Lieux de la carte", "Kartenorte", "Lugares del mapa", "Luoghi mappa",
        "Kortsteder", "Kartplatser", "Места на карте", "Místa mapy", "Kaartplaatsen",
        "Kartan paikat"]),
    ('kHighwayExitsButton', [
        "Highway Exits", "Sorties d'autoroute", "Autobahnausfahrten", "Salidas de autopista",
        "Uscite autostradali", "Motorvejsafkørsler", "Motorvägsavfarter", "Съезды с шоссе",
        "Dálniční výjezdy", "Afritten", "Moottoritien liittymät"]),
    ('kAviationWptsButton', [
        "Aviation Wpts", "Pts aviation", "Luftfahrtpunkte", "Puntos aviación", "Punti aviaz.",
        "Luftfartspkt.", "Flygpunkter", "Авиаточки", "Letecké body", "Luchtvaartpunten",
        "Ilmailupisteet"]),
]

ROUTE_WAYPOINTS_TEXTS = [
    ('kRouteWaypointsTitle', [
        "Edit Route Waypoints", "Modifier les points de route", "Routenpunkte bearbeiten",
        "Editar puntos de ruta", "Modifica punti rotta", "Rediger rutepunkter",
        "Redigera ruttpunkter", "Изменить точки маршрута", "Upravit body trasy",
        "Routepunten bewerken", "Muokkaa reitin pisteitä"]),
    ('kDirectToButton', [
        "Direct To Waypnt", "Aller au point", "Direkt zum Punkt", "Directo al punto",
        "Diretto al punto", "Direkte til pkt.", "Direkt till pkt.", "Прямо к точке",
        "Přímo k bodu", "Direct naar punt", "Suoraan pisteeseen"]),
    # The aviation texts are English in every language.
    ('kAddAviationButton', same("Add Aviation Wpt")),
    ('kAddFromMapButton', [
        "Add From Map", "Ajouter de la carte", "Aus Karte hinzuf.", "Añadir del mapa",
        "Aggiungi da mappa", "Tilføj fra kort", "Lägg till från karta", "Добавить с карты",
        "Přidat z mapy", "Toevoegen van kaart", "Lisää kartalta"]),
    ('kAddWaypointButton', [
        "Add Waypoint", "Ajouter un point", "Punkt hinzufügen", "Añadir punto", "Aggiungi punto",
        "Tilføj punkt", "Lägg till punkt", "Добавить точку", "Přidat bod", "Punt toevoegen",
        "Lisää piste"]),
    ('kRemoveWaypointButton', [
        "Remove Waypoint", "Retirer le point", "Punkt entfernen", "Quitar punto",
        "Rimuovi punto", "Fjern punkt", "Ta bort punkt", "Удалить точку", "Odebrat bod",
        "Punt verwijderen", "Poista piste"]),
    ('kViewWaypointButton', [
        "View Waypoint", "Voir le point", "Punkt anzeigen", "Ver punto", "Mostra punto",
        "Vis punkt", "Visa punkt", "Показать точку", "Zobrazit bod", "Punt bekijken",
        "Näytä piste"]),
    ('kAddIntersectionButton', same("Add Intersection")),
]


def main():
    find = os.path.join(ROOT, 'src/ui/screens/find/generated')
    write_text_tables(os.path.join(find, 'map_category_texts.inc'),
                      '''// The texts of Map Categories and Map Places, each in the eleven UI
// languages as 8-bit text with bank escapes (see tools/ui_texts.py).
// Generated by tools/point_choice_texts.py from its readable source; edit that.
''', MAP_CATEGORY_TEXTS)
    write_text_declarations(os.path.join(find, 'map_category_texts.h'),
                            '''// The texts of Map Categories and Map Places (map_category_texts.inc
// holds them), each a UI text of the eleven languages.
// Generated by tools/point_choice_texts.py from its readable source; edit that.
''', 'ui/screens/find/layer.h', MAP_CATEGORY_TEXTS)
    write_text_tables(os.path.join(ROOT, 'src/ui/screens/edit/generated', 'select_point_texts.inc'),
                      '''// The texts of Select Point, each in the eleven UI languages as 8-bit text
// with bank escapes (see tools/ui_texts.py).
// Generated by tools/point_choice_texts.py from its readable source; edit that.
''', SELECT_POINT_TEXTS)
    write_text_tables(os.path.join(ROOT, 'src/ui/screens/routes/generated',
                                   'route_waypoints_texts.inc'),
                      '''// The texts of the Edit Route Waypoints popup, each in the eleven UI
// languages as 8-bit text with bank escapes (see tools/ui_texts.py).
// Generated by tools/point_choice_texts.py from its readable source; edit that.
''', ROUTE_WAYPOINTS_TEXTS)


if __name__ == '__main__':
    main()
