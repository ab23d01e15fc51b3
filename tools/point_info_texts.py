# Generates src/ui/pages/generated/point_info_texts.inc: the texts of the
# point information screen and its actions (the action entries, the
# description lines, the delete questions and the store's refusals) in the
# eleven UI languages. The edit entries are the edit dialogs' own titles,
# "Delete" the card screens' button and "Warning" the menu's title, taken
# from their tables so that both say the same.
# Run: python3 tools/point_info_texts.py
import os
import sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ui_texts import write_text_tables  # noqa: E402
import card_screen_texts  # noqa: E402
import edit_texts  # noqa: E402
import menu_text_translations  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')


def shared(module, name, as_name):
    for table, texts in module.TEXTS:
        if table == name:
            return (as_name, texts)
    raise KeyError(name)


def menu_row(english, as_name):
    for row in menu_text_translations.ROWS:
        if row[0] == english:
            return (as_name, list(row))
    raise KeyError(english)


# (table name, texts in the order of LANG)
TEXTS = [
    # ---- the action entries
    ('kGoToAction', ["Go To", "Rallier", "Gehe zu", "Ir a", "Vai a", "Gå til", "Gå till",
                     "Идти к", "Jít na", "Ga naar", "Mene"]),
    # One English text in every language.
    ('kGoHomeAction', ["Go Home"] * 11),
    ('kFindOnMapAction', ["Find On Map", "Voir sur carte", "Auf Karte zeigen", "Ver en mapa",
                          "Trova su mappa", "Find på kort", "Visa på karta", "Найти на карте",
                          "Najít na mapě", "Op kaart tonen", "Etsi kartalta"]),
    shared(edit_texts, 'kEditNameTitle', 'kEditNameAction'),
    ('kEditSymbolAction', ["Edit Symbol", "Modifier symbole", "Symbol bearbeiten",
                           "Editar símbolo", "Modifica simbolo", "Rediger symbol",
                           "Redigera symbol", "Изменить значок", "Upravit symbol",
                           "Symbool bewerken", "Muokkaa symbolia"]),
    shared(edit_texts, 'kEditPositionTitle', 'kEditPositionAction'),
    shared(edit_texts, 'kEditAltitudeTitle', 'kEditAltitudeAction'),
    shared(card_screen_texts, 'kDeleteButton', 'kDeleteAction'),
    ('kRunwaysAction', ["Runways", "Pistes", "Pisten", "Pistas", "Piste", "Baner", "Banor",
                        "ВПП", "Dráhy", "Banen", "Kiitotiet"]),
    ('kServicesAction', ["Services", "Services", "Dienste", "Servicios", "Servizi",
                         "Faciliteter", "Tjänster", "Услуги", "Služby", "Diensten",
                         "Palvelut"]),
    # ---- the description lines
    ('kDataNotFoundLine', ["(Data not found)", "(Données introuvables)",
                           "(Daten nicht gefunden)", "(Datos no encontrados)",
                           "(Dati non trovati)", "(Data ikke fundet)", "(Data hittades inte)",
                           "(Данные не найдены)", "(Data nenalezena)",
                           "(Gegevens niet gevonden)", "(Tietoja ei löytynyt)"]),
    ('kAltitudeLine', ["Altitude", "Altitude", "Höhe", "Altitud", "Altitudine", "Højde",
                       "Höjd", "Высота", "Výška", "Hoogte", "Korkeus"]),
    ('kElevationLine', ["Elevation", "Altitude", "Höhe", "Elevación", "Elevazione", "Højde",
                        "Höjd", "Превышение", "Nadm. výška", "Hoogte", "Korkeus"]),
    ('kDistanceLine', ["Distance", "Distance", "Distanz", "Distancia", "Distanza", "Afstand",
                       "Avstånd", "Расстояние", "Vzdálenost", "Afstand", "Etäisyys"]),
    ('kBearingLine', ["Bearing", "Relèvement", "Peilung", "Demora", "Rilevamento", "Pejling",
                      "Bäring", "Пеленг", "Azimut", "Peiling", "Suuntima"]),
    ('kBearingToLine', ["Bearing To:", "Relèv. vers :", "Peilung zu:", "Demora a:",
                        "Rilev. verso:", "Pejling til:", "Bäring till:", "Пеленг на:",
                        "Azimut k:", "Peiling naar:", "Suuntima kohteeseen:"]),
    ('kRadialFromLine', ["Radial From:", "Radiale de :", "Radial von:", "Radial desde:",
                         "Radiale da:", "Radial fra:", "Radial från:", "Радиал от:",
                         "Radiál od:", "Radiaal van:", "Radiaali kohteesta:"]),
    ('kCommFrequenciesLine', ["Comm Frequencies:", "Fréquences comm. :",
                              "Funkfrequenzen:", "Frecuencias com.:", "Frequenze radio:",
                              "Radiofrekvenser:", "Radiofrekvenser:", "Частоты связи:",
                              "Frekvence spojení:", "Radiofrequenties:",
                              "Radiotaajuudet:"]),
    # ---- the delete questions and the store's refusals
    menu_row("Warning", 'kWarningTitle'),
    # One English text in every language.
    ('kRemoveRecentQuestion', ["Are you sure you want to remove this recent destination?"] * 11),
    ('kDeleteUsedWaypointQuestion', [
        "Waypoint exists in a route. Delete this waypoint?",
        "Le waypoint fait partie d'une route. Supprimer ce waypoint ?",
        "Der Wegpunkt ist Teil einer Route. Diesen Wegpunkt löschen?",
        "El waypoint forma parte de una ruta. ¿Borrar este waypoint?",
        "Il waypoint fa parte di una rotta. Eliminare questo waypoint?",
        "Waypointet indgår i en rute. Slet dette waypoint?",
        "Waypointen ingår i en rutt. Radera denna waypoint?",
        "Точка входит в маршрут. Удалить эту точку?",
        "Bod je součástí trasy. Smazat tento bod?",
        "Het waypoint hoort bij een route. Dit waypoint verwijderen?",
        "Reittipiste kuuluu reittiin. Poistetaanko tämä reittipiste?"]),
    ('kDeleteWaypointQuestion', [
        "Delete this waypoint?", "Supprimer ce waypoint ?", "Diesen Wegpunkt löschen?",
        "¿Borrar este waypoint?", "Eliminare questo waypoint?", "Slet dette waypoint?",
        "Radera denna waypoint?", "Удалить эту точку?", "Smazat tento bod?",
        "Dit waypoint verwijderen?", "Poistetaanko tämä reittipiste?"]),
    ('kWaypointGoneError', [
        "The waypoint could not be changed: it is no longer stored.",
        "Le waypoint n'a pas pu être modifié : il n'est plus enregistré.",
        "Der Wegpunkt konnte nicht geändert werden: Er ist nicht mehr gespeichert.",
        "No se pudo modificar el waypoint: ya no está guardado.",
        "Impossibile modificare il waypoint: non è più memorizzato.",
        "Waypointet kunne ikke ændres: det er ikke længere gemt.",
        "Waypointen kunde inte ändras: den är inte längre sparad.",
        "Не удалось изменить точку: она больше не сохранена.",
        "Bod nelze změnit: již není uložen.",
        "Het waypoint kon niet worden gewijzigd: het is niet meer opgeslagen.",
        "Reittipistettä ei voitu muuttaa: sitä ei ole enää tallennettu."]),
]


def main():
    write_text_tables(os.path.join(ROOT, 'src/ui/pages/generated', 'point_info_texts.inc'),
                      '''// The texts of the point information screen and its actions, in the
// eleven UI languages as 8-bit text with bank escapes (see
// tools/ui_texts.py).
// Generated by tools/point_info_texts.py from its readable source; edit that.
''', TEXTS)


if __name__ == '__main__':
    main()
