# Generates src/ui/framework/generated/page_key_texts.inc: the texts of the
# page key actions (the save notices, the Home question, Man Overboard, the
# position, storage and demo errors) in the eleven UI languages.
# Run: python3 tools/page_key_texts.py
import os
import sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ui_texts import write_text_tables  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')

# (table name, texts in the order of LANG)
TEXTS = [
    ('kErrorTitle', ["Error", "Erreur", "Fehler", "Error", "Errore", "Fejl", "Fel",
                     "Ошибка", "Chyba", "Fout", "Virhe"]),
    ('kNoticeTitle', ["Notice", "Avis", "Hinweis", "Aviso", "Avviso", "Meddelelse",
                      "Meddelande", "Сообщение", "Upozornění", "Melding", "Ilmoitus"]),
    ('kQuestionTitle', ["Question", "Question", "Frage", "Pregunta", "Domanda", "Spørgsmål",
                        "Fråga", "Вопрос", "Otázka", "Vraag", "Kysymys"]),
    ('kYesText', ["Yes", "Oui", "Ja", "Sí", "Sì", "Ja", "Ja", "Да", "Ano", "Ja", "Kyllä"]),
    ('kNoText', ["No", "Non", "Nein", "No", "No", "Nej", "Nej", "Нет", "Ne", "Nee", "Ei"]),
    ('kSaveAsHomeQuestion', [
        "Save as Home waypoint?", "Enregistrer comme waypoint Domicile ?",
        "Als Wegpunkt Zuhause speichern?", "¿Guardar como waypoint Casa?",
        "Salvare come waypoint Casa?", "Gem som Hjem-waypoint?", "Spara som Hem-waypoint?",
        "Сохранить как точку Дом?", "Uložit jako bod Domů?", "Opslaan als waypoint Thuis?",
        "Tallenna Koti-reittipisteeksi?"]),
    ('kSaveWaypointNotice', ["Save Waypoint", "Enregistrer waypoint", "Wegpunkt speichern",
                             "Guardar waypoint", "Salva waypoint", "Gem waypoint",
                             "Spara waypoint", "Сохранить точку", "Uložit bod",
                             "Waypoint opslaan", "Tallenna reittipiste"]),
    ('kSaveIconNotice', ["Save Icon", "Enregistrer icône", "Symbol speichern", "Guardar icono",
                         "Salva icona", "Gem ikon", "Spara ikon", "Сохранить значок",
                         "Uložit ikonu", "Pictogram opslaan", "Tallenna kuvake"]),
    ('kManOverboardName', ["Man Overboard", "Homme à la mer", "Mann über Bord",
                           "Hombre al agua", "Uomo in mare", "Mand over bord",
                           "Man överbord", "Человек за бортом", "Muž přes palubu",
                           "Man over boord", "Mies yli laidan"]),
    ('kManOverboardActivated', [
        "Man Overboard Activated", "Homme à la mer activé", "Mann über Bord aktiviert",
        "Hombre al agua activado", "Uomo in mare attivato", "Mand over bord aktiveret",
        "Man överbord aktiverad", "Человек за бортом: включено", "Muž přes palubu aktivován",
        "Man over boord geactiveerd", "Mies yli laidan aktivoitu"]),
    ('kNoPositionError', [
        "The current position has not yet been acquired.",
        "La position actuelle n'a pas encore été acquise.",
        "Die aktuelle Position wurde noch nicht ermittelt.",
        "Todavía no se ha obtenido la posición actual.",
        "La posizione attuale non è ancora stata acquisita.",
        "Den aktuelle position er endnu ikke fundet.",
        "Aktuell position har ännu inte fastställts.",
        "Текущее местоположение еще не определено.",
        "Aktuální poloha dosud nebyla zjištěna.",
        "De huidige positie is nog niet bepaald.",
        "Nykyistä sijaintia ei ole vielä määritetty."]),
    ('kOutOfStorageError', [
        "Out of data storage space. Delete waypoints, routes, icons, or trails to free storage.",
        "Mémoire de données pleine. Supprimez des waypoints, routes, icônes ou traces pour "
        "libérer de la mémoire.",
        "Datenspeicher voll. Löschen Sie Wegpunkte, Routen, Symbole oder Tracks, um Speicher "
        "freizugeben.",
        "Memoria de datos llena. Borre waypoints, rutas, iconos o tracks para liberar memoria.",
        "Memoria dati esaurita. Eliminare waypoint, rotte, icone o tracce per liberare memoria.",
        "Datalageret er fuldt. Slet waypoints, ruter, ikoner eller spor for at frigøre plads.",
        "Datalagret är fullt. Radera waypoints, rutter, ikoner eller spår för att frigöra "
        "utrymme.",
        "Память данных заполнена. Удалите точки, маршруты, значки или треки, чтобы "
        "освободить память.",
        "Paměť dat je plná. Smažte body, trasy, ikony nebo stopy a uvolněte paměť.",
        "Gegevensgeheugen vol. Verwijder waypoints, routes, pictogrammen of sporen om ruimte "
        "vrij te maken.",
        "Tallennustila on täynnä. Poista reittipisteitä, reittejä, kuvakkeita tai jälkiä "
        "vapauttaaksesi tilaa."]),
    ('kWaypointLimitError', [
        "No more waypoints are allowed. You must delete an existing waypoint before another "
        "can be added.",
        "Aucun autre waypoint n'est permis. Supprimez un waypoint existant avant d'en ajouter "
        "un autre.",
        "Keine weiteren Wegpunkte möglich. Löschen Sie einen vorhandenen Wegpunkt, bevor Sie "
        "einen neuen hinzufügen.",
        "No se permiten más waypoints. Borre un waypoint existente antes de añadir otro.",
        "Non sono ammessi altri waypoint. Eliminare un waypoint esistente prima di aggiungerne "
        "un altro.",
        "Der kan ikke tilføjes flere waypoints. Slet et eksisterende waypoint, før et nyt kan "
        "tilføjes.",
        "Inga fler waypoints tillåts. Radera en befintlig waypoint innan en ny kan läggas till.",
        "Больше точек добавить нельзя. Удалите существующую точку, чтобы добавить новую.",
        "Další body nejsou povoleny. Před přidáním dalšího bodu smažte některý existující.",
        "Er zijn geen waypoints meer toegestaan. Verwijder eerst een bestaand waypoint.",
        "Reittipisteitä ei voi lisätä enempää. Poista ensin jokin olemassa oleva "
        "reittipiste."]),
    ('kDemoModeError', [
        "Cannot create waypoints in Demo Mode.",
        "Impossible de créer des waypoints en mode démo.",
        "Im Demo-Modus können keine Wegpunkte erstellt werden.",
        "No se pueden crear waypoints en modo demo.",
        "Impossibile creare waypoint in modalità demo.",
        "Der kan ikke oprettes waypoints i demotilstand.",
        "Det går inte att skapa waypoints i demoläge.",
        "В демо-режиме нельзя создавать точки.",
        "V ukázkovém režimu nelze vytvářet body.",
        "In demomodus kunnen geen waypoints worden gemaakt.",
        "Demotilassa ei voi luoda reittipisteitä."]),
    ('kDemoModeHint', [
        "To exit Demo Mode, connect a GPS module to the unit.",
        "Pour quitter le mode démo, connectez un module GPS à l'appareil.",
        "Schließen Sie ein GPS-Modul an, um den Demo-Modus zu beenden.",
        "Para salir del modo demo, conecte un módulo GPS a la unidad.",
        "Per uscire dalla modalità demo, collegare un modulo GPS all'unità.",
        "Tilslut et GPS-modul til enheden for at afslutte demotilstand.",
        "Anslut en GPS-modul till enheten för att lämna demoläget.",
        "Чтобы выйти из демо-режима, подключите к прибору модуль GPS.",
        "Pro ukončení ukázkového režimu připojte k přístroji modul GPS.",
        "Sluit een GPS-module op het toestel aan om de demomodus te verlaten.",
        "Poistu demotilasta liittämällä laitteeseen GPS-moduuli."]),
    ('kCursorSavedAs', [
        "The cursor position has been saved as ", "La position du curseur a été enregistrée "
        "sous ", "Die Cursorposition wurde gespeichert als ", "La posición del cursor se ha "
        "guardado como ", "La posizione del cursore è stata salvata come ", "Markørens "
        "position er gemt som ", "Markörens position har sparats som ", "Положение курсора "
        "сохранено как ", "Poloha kurzoru byla uložena jako ", "De cursorpositie is "
        "opgeslagen als ", "Kohdistimen sijainti tallennettiin nimellä "]),
    ('kPositionSavedAs', [
        "The current position has been saved as ", "La position actuelle a été enregistrée "
        "sous ", "Die aktuelle Position wurde gespeichert als ", "La posición actual se ha "
        "guardado como ", "La posizione attuale è stata salvata come ", "Den aktuelle "
        "position er gemt som ", "Aktuell position har sparats som ", "Текущее "
        "местоположение сохранено как ", "Aktuální poloha byla uložena jako ", "De huidige "
        "positie is opgeslagen als ", "Nykyinen sijainti tallennettiin nimellä "]),
    ('kAirportsCategory', ["Airports", "Aéroports", "Flughäfen", "Aeropuertos", "Aeroporti",
                           "Lufthavne", "Flygplatser", "Аэропорты", "Letiště", "Luchthavens",
                           "Lentokentät"]),
    ('kAviationGroup', ["Aviation", "Aviation", "Luftfahrt", "Aviación", "Aviazione",
                        "Luftfart", "Flyg", "Авиация", "Letectví", "Luchtvaart", "Ilmailu"]),
    # The buttons of the error box that offers to change a bad entry.
    ('kChangeText', ["Change", "Modifier", "Ändern", "Cambiar", "Modifica", "Ret", "Ändra",
                     "Изменить", "Změnit", "Wijzigen", "Muuta"]),
    ('kCancelText', ["Cancel", "Annuler", "Abbrechen", "Cancelar", "Annulla", "Annuller",
                     "Avbryt", "Отмена", "Zrušit", "Annuleren", "Peruuta"]),
]


def main():
    write_text_tables(os.path.join(ROOT, 'src/ui/framework/generated', 'page_key_texts.inc'),
                      '''// The texts of the page key actions, each in the eleven UI languages as
// 8-bit text with bank escapes (see tools/ui_texts.py).
// Generated by tools/page_key_texts.py from its readable source; edit that.
''', TEXTS)


main()
