# Generates src/ui/framework/generated/point_action_texts.inc: the labels and
# help sentences of the custom actions a screen offers on a chosen point
# (tDialogRequest), in the eleven UI languages.
# Run: python3 tools/point_action_texts.py
import os
import sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ui_texts import LANG, enc  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')

# (enum name, title texts, help texts), in the order of tPointAction.
ACTIONS = [
    ('SetAsOrigin',
     ["Set As Origin", "Définir comme origine", "Als Ursprung setzen", "Fijar como origen",
      "Imposta come origine", "Angiv som origo", "Ange som origo", "Задать как начало",
      "Nastavit jako počátek", "Instellen als oorsprong", "Aseta origoksi"],
     ["Sets the selected waypoint as the map fix origin.",
      "Définit le waypoint sélectionné comme origine du calage de carte.",
      "Setzt den gewählten Wegpunkt als Ursprung der Kartenkalibrierung.",
      "Fija el waypoint seleccionado como origen del ajuste del mapa.",
      "Imposta il waypoint selezionato come origine della calibrazione mappa.",
      "Angiver det valgte waypoint som origo for kortkalibreringen.",
      "Anger den valda waypointen som origo för kartkalibreringen.",
      "Задает выбранную точку как начало привязки карты.",
      "Nastaví vybraný bod jako počátek kalibrace mapy.",
      "Stelt het gekozen waypoint in als oorsprong van de kaartkalibratie.",
      "Asettaa valitun reittipisteen kartan kalibroinnin origoksi."]),
    ('SetReference',
     ["Set Reference", "Définir référence", "Referenz setzen", "Fijar referencia",
      "Imposta riferimento", "Angiv reference", "Ange referens", "Задать опорную",
      "Nastavit referenci", "Referentie instellen", "Aseta viitepiste"],
     ["Selects the reference waypoint for waypoint projection.",
      "Sélectionne le waypoint de référence pour la projection de waypoint.",
      "Wählt den Referenzwegpunkt für die Wegpunktprojektion.",
      "Selecciona el waypoint de referencia para la proyección de waypoint.",
      "Seleziona il waypoint di riferimento per la proiezione del waypoint.",
      "Vælger referencewaypointet til waypointprojektion.",
      "Väljer referenswaypointen för waypointprojektion.",
      "Выбирает опорную точку для проекции путевой точки.",
      "Vybere referenční bod pro projekci bodu.",
      "Kiest het referentiewaypoint voor waypointprojectie.",
      "Valitsee viitereittipisteen reittipisteen projektiota varten."]),
    ('AddToRoute',
     ["Add To Route", "Ajouter à la route", "Zur Route hinzufügen", "Añadir a ruta",
      "Aggiungi alla rotta", "Føj til rute", "Lägg till i rutt", "Добавить в маршрут",
      "Přidat do trasy", "Aan route toevoegen", "Lisää reitille"],
     ["Adds the selected waypoint to the route.",
      "Ajoute le waypoint sélectionné à la route.",
      "Fügt den gewählten Wegpunkt der Route hinzu.",
      "Añade el waypoint seleccionado a la ruta.",
      "Aggiunge il waypoint selezionato alla rotta.",
      "Føjer det valgte waypoint til ruten.",
      "Lägger till den valda waypointen i rutten.",
      "Добавляет выбранную точку в маршрут.",
      "Přidá vybraný bod do trasy.",
      "Voegt het gekozen waypoint aan de route toe.",
      "Lisää valitun reittipisteen reitille."]),
    ('SetAsStart',
     ["Set As Start", "Définir comme départ", "Als Start setzen", "Fijar como inicio",
      "Imposta come partenza", "Angiv som start", "Ange som start", "Задать как старт",
      "Nastavit jako start", "Instellen als start", "Aseta aloituspisteeksi"],
     ["Sets the selected waypoint as the simulator starting point.",
      "Définit le waypoint sélectionné comme point de départ du simulateur.",
      "Setzt den gewählten Wegpunkt als Startpunkt des Simulators.",
      "Fija el waypoint seleccionado como punto de partida del simulador.",
      "Imposta il waypoint selezionato come punto di partenza del simulatore.",
      "Angiver det valgte waypoint som simulatorens startpunkt.",
      "Anger den valda waypointen som simulatorns startpunkt.",
      "Задает выбранную точку как начальную точку симулятора.",
      "Nastaví vybraný bod jako výchozí bod simulátoru.",
      "Stelt het gekozen waypoint in als startpunt van de simulator.",
      "Asettaa valitun reittipisteen simulaattorin aloituspisteeksi."]),
    ('SetPosition',
     ["Set Position", "Définir position", "Position setzen", "Fijar posición",
      "Imposta posizione", "Angiv position", "Ange position", "Задать позицию",
      "Nastavit polohu", "Positie instellen", "Aseta sijainti"],
     ["Sets the selected waypoint's position as the sun/moon calculation position.",
      "Utilise la position du waypoint sélectionné pour le calcul soleil/lune.",
      "Setzt die Position des gewählten Wegpunkts als Position der Sonne/Mond-Berechnung.",
      "Fija la posición del waypoint seleccionado como posición del cálculo sol/luna.",
      "Imposta la posizione del waypoint selezionato come posizione del calcolo sole/luna.",
      "Angiver det valgte waypoints position som position for sol/måne-beregningen.",
      "Anger den valda waypointens position som position för sol/måne-beräkningen.",
      "Задает позицию выбранной точки для расчета солнца/луны.",
      "Nastaví polohu vybraného bodu jako polohu pro výpočet slunce/měsíce.",
      "Stelt de positie van het gekozen waypoint in als positie voor de zon/maan-berekening.",
      "Asettaa valitun reittipisteen sijainnin aurinko/kuu-laskennan sijainniksi."]),
]


def table(out, texts):
    out.append('    {\n')
    for i, t in enumerate(texts):
        note = (': ' + t) if i in (7, 8) else ''
        out.append('        %s,  // %s%s\n' % (enc(t, i), LANG[i], note))
    out.append('    },\n')


def main():
    out = ['''// The labels and help sentences of the custom point actions, one row per
// tPointAction in its order, each in the eleven UI languages as 8-bit text
// with bank escapes (see tools/ui_texts.py).
// Generated by tools/point_action_texts.py from its readable source; edit that.
// clang-format off
''']
    for name, titles, helps in ACTIONS:
        assert len(titles) == 11 and len(helps) == 11, name
        out.append('// %s\n' % name)
        out.append('{\n')
        table(out, titles)
        table(out, helps)
        out.append('},\n')
    out.append('// clang-format on\n')
    folder = os.path.join(ROOT, 'src/ui/framework/generated')
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, 'point_action_texts.inc'), 'w') as f:
        f.write(''.join(out))


main()
