# Generates src/ui/pages/generated/map_page_texts.inc: the moving-map page's
# texts in the eleven UI languages: the title of each mode, "Simulating",
# and the notes the MENU key shows instead of the main menu while a mode
# that must be left first is on.
# Run: python3 tools/map_page_texts.py
import os
import sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ui_texts import write_text_tables  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')

# (table name, texts in the order of LANG)
TEXTS = [
    ('kInitializingGpsLabel', [
        "Initializing GPS", "Initialisation GPS", "GPS-Initialisierung", "Inicializando GPS",
        "Inizializzazione GPS", "Initialiserer GPS", "Initierar GPS", "Инициализация GPS",
        "Inicializace GPS", "GPS initialiseren", "Alustetaan GPS"]),
    ('kDeletingIconsLabel', [
        "Deleting Icons", "Suppression d'icônes", "Symbole löschen", "Borrando iconos",
        "Eliminazione icone", "Sletter ikoner", "Raderar ikoner", "Удаление значков",
        "Mazání ikon", "Pictogrammen wissen", "Poistetaan kuvakkeita"]),
    ('kFindingDistanceLabel', [
        "Finding Distance", "Mesure de distance", "Entfernung messen", "Midiendo distancia",
        "Misura distanza", "Måler afstand", "Mäter avstånd", "Измерение расстояния",
        "Měření vzdálenosti", "Afstand meten", "Mitataan etäisyyttä"]),
    ('kPlanningRouteLabel', [
        "Planning Route", "Planification route", "Routenplanung", "Planificando ruta",
        "Pianificazione rotta", "Planlægger rute", "Planerar rutt", "Планирование маршрута",
        "Plánování trasy", "Route plannen", "Suunnitellaan reittiä"]),
    ('kViewingRouteLabel', [
        "Viewing Route", "Affichage route", "Routenansicht", "Viendo ruta",
        "Visualizzazione rotta", "Viser rute", "Visar rutt", "Просмотр маршрута",
        "Zobrazení trasy", "Route bekijken", "Näytetään reitti"]),
    ('kFindingWaypointLabel', [
        "Finding Waypoint", "Recherche waypoint", "Wegpunktsuche", "Buscando waypoint",
        "Ricerca waypoint", "Finder waypoint", "Söker waypoint", "Поиск точки",
        "Hledání bodu", "Waypoint zoeken", "Etsitään reittipistettä"]),
    ('kViewingVoderLabel', [
        "Viewing Voder", "Affichage Voder", "Voder-Ansicht", "Viendo Voder",
        "Visualizzazione Voder", "Viser Voder", "Visar Voder", "Просмотр Voder",
        "Zobrazení Voder", "Voder bekijken", "Näytetään Voder"]),
    ('kPlanningVoderLabel', [
        "Map - Planning Voder", "Carte - Planification Voder", "Karte - Voder-Planung",
        "Mapa - Planificando Voder", "Mappa - Pianificazione Voder", "Kort - Planlægger Voder",
        "Karta - Planerar Voder", "Карта - Планирование Voder", "Mapa - Plánování Voder",
        "Kaart - Voder plannen", "Kartta - Suunnitellaan Voder"]),
    ('kSimulatingText', [
        "Simulating", "Simulation", "Simulation", "Simulando", "Simulazione", "Simulerer",
        "Simulerar", "Имитация", "Simulace", "Simuleren", "Simuloidaan"]),
    ('kExitGpsInitNote', [
        "Exit GPS init to\naccess the main menu.",
        "Quittez l'init. GPS\npour le menu principal.",
        "GPS-Init. beenden,\num zum Hauptmenü zu gelangen.",
        "Salga de inic. GPS\npara el menú principal.",
        "Uscire da init. GPS\nper il menu principale.",
        "Afslut GPS-init. for\nat åbne hovedmenuen.",
        "Avsluta GPS-init. för\natt öppna huvudmenyn.",
        "Выйдите из иниц. GPS\nдля главного меню.",
        "Ukončete inic. GPS\npro hlavní nabídku.",
        "Verlaat GPS-init. voor\nhet hoofdmenu.",
        "Poistu GPS-alustuksesta\npäävalikkoon."]),
    ('kExitRouteModeNote', [
        "Exit route mode to\naccess the main menu.",
        "Quittez le mode route\npour le menu principal.",
        "Routenmodus beenden,\num zum Hauptmenü zu gelangen.",
        "Salga del modo ruta\npara el menú principal.",
        "Uscire dalla modalità rotta\nper il menu principale.",
        "Afslut rutetilstand for\nat åbne hovedmenuen.",
        "Avsluta ruttläget för\natt öppna huvudmenyn.",
        "Выйдите из режима маршрута\nдля главного меню.",
        "Ukončete režim trasy\npro hlavní nabídku.",
        "Verlaat de routemodus\nvoor het hoofdmenu.",
        "Poistu reittitilasta\npäävalikkoon."]),
    ('kExitViewModeNote', [
        "Exit view mode to\naccess the main menu.",
        "Quittez le mode affichage\npour le menu principal.",
        "Ansichtsmodus beenden,\num zum Hauptmenü zu gelangen.",
        "Salga del modo vista\npara el menú principal.",
        "Uscire dalla modalità vista\nper il menu principale.",
        "Afslut visningstilstand for\nat åbne hovedmenuen.",
        "Avsluta visningsläget för\natt öppna huvudmenyn.",
        "Выйдите из режима просмотра\nдля главного меню.",
        "Ukončete režim zobrazení\npro hlavní nabídku.",
        "Verlaat de weergavemodus\nvoor het hoofdmenu.",
        "Poistu näyttötilasta\npäävalikkoon."]),
    ('kExitFindModeNote', [
        "Exit find mode to\naccess the main menu.",
        "Quittez le mode recherche\npour le menu principal.",
        "Suchmodus beenden,\num zum Hauptmenü zu gelangen.",
        "Salga del modo búsqueda\npara el menú principal.",
        "Uscire dalla modalità ricerca\nper il menu principale.",
        "Afslut søgetilstand for\nat åbne hovedmenuen.",
        "Avsluta sökläget för\natt öppna huvudmenyn.",
        "Выйдите из режима поиска\nдля главного меню.",
        "Ukončete režim hledání\npro hlavní nabídku.",
        "Verlaat de zoekmodus\nvoor het hoofdmenu.",
        "Poistu hakutilasta\npäävalikkoon."]),
]

HEADER = (
    "// The moving-map page's mode titles, \"Simulating\" and the notes MENU\n"
    "// shows while a mode is on, in the eleven UI languages as 8-bit text with\n"
    "// bank escapes (see tools/ui_texts.py).\n"
    "// Generated by tools/map_page_texts.py from its readable source; edit that.\n")

if __name__ == '__main__':
    write_text_tables(os.path.join(ROOT, 'src/ui/pages/generated/map_page_texts.inc'), HEADER,
                      TEXTS)
