# Generates the texts of the waypoint and icon screens (Create, Average and
# Project Waypoint, Select Symbol, Delete Icons), in the eleven UI languages:
# - src/ui/screens/waypoints/generated/symbol_names.inc: the names of the 42
#   waypoint and icon symbols, in the grid order of Select Symbol;
# - src/ui/screens/waypoints/generated/waypoint_texts.inc: the screens' own
#   titles, buttons and messages.
# Run: python3 tools/waypoint_texts.py
import os
import sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ui_texts import write_text_tables  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
OUT = os.path.join(ROOT, 'src/ui/screens/waypoints/generated')

# Symbols 10000 up, in grid order (six to a row). Each row: English, French,
# German, Spanish, Italian, Danish, Swedish, Russian, Czech, Dutch, Finnish.
SYMBOL_NAMES = [
    ["Waypoint Symbol Type 1", "Symbole waypoint type 1", "Wegpunktsymbol Typ 1",
     "Símbolo de waypoint tipo 1", "Simbolo waypoint tipo 1", "Waypointsymbol type 1",
     "Waypointsymbol typ 1", "Символ точки тип 1", "Symbol bodu typ 1",
     "Waypointsymbool type 1", "Reittipistesymboli tyyppi 1"],
    ["Waypoint Symbol Type 2", "Symbole waypoint type 2", "Wegpunktsymbol Typ 2",
     "Símbolo de waypoint tipo 2", "Simbolo waypoint tipo 2", "Waypointsymbol type 2",
     "Waypointsymbol typ 2", "Символ точки тип 2", "Symbol bodu typ 2",
     "Waypointsymbool type 2", "Reittipistesymboli tyyppi 2"],
    ["Waypoint Symbol Type 3", "Symbole waypoint type 3", "Wegpunktsymbol Typ 3",
     "Símbolo de waypoint tipo 3", "Simbolo waypoint tipo 3", "Waypointsymbol type 3",
     "Waypointsymbol typ 3", "Символ точки тип 3", "Symbol bodu typ 3",
     "Waypointsymbool type 3", "Reittipistesymboli tyyppi 3"],
    ["X Mark Type 1", "Croix X type 1", "X-Markierung Typ 1", "Marca X tipo 1",
     "Segno X tipo 1", "X-mærke type 1", "X-markering typ 1", "Метка X тип 1",
     "Značka X typ 1", "X-markering type 1", "X-merkki tyyppi 1"],
    ["X Mark Type 2", "Croix X type 2", "X-Markierung Typ 2", "Marca X tipo 2",
     "Segno X tipo 2", "X-mærke type 2", "X-markering typ 2", "Метка X тип 2",
     "Značka X typ 2", "X-markering type 2", "X-merkki tyyppi 2"],
    ["X Mark Type 3", "Croix X type 3", "X-Markierung Typ 3", "Marca X tipo 3",
     "Segno X tipo 3", "X-mærke type 3", "X-markering typ 3", "Метка X тип 3",
     "Značka X typ 3", "X-markering type 3", "X-merkki tyyppi 3"],
    ["Cross", "Croix", "Kreuz", "Cruz", "Croce", "Kors", "Kors", "Крест", "Kříž", "Kruis",
     "Risti"],
    ["House", "Maison", "Haus", "Casa", "Casa", "Hus", "Hus", "Дом", "Dům", "Huis", "Talo"],
    ["Car", "Voiture", "Auto", "Coche", "Auto", "Bil", "Bil", "Автомобиль", "Auto", "Auto",
     "Auto"],
    ["Store", "Magasin", "Geschäft", "Tienda", "Negozio", "Butik", "Butik", "Магазин",
     "Obchod", "Winkel", "Kauppa"],
    ["Gas", "Carburant", "Tankstelle", "Gasolinera", "Benzina", "Benzin", "Bensin",
     "Заправка", "Čerpací stanice", "Tankstation", "Polttoaine"],
    ["Fork and Spoon", "Fourchette et cuillère", "Gabel und Löffel", "Tenedor y cuchara",
     "Forchetta e cucchiaio", "Gaffel og ske", "Gaffel och sked", "Вилка и ложка",
     "Vidlička a lžíce", "Vork en lepel", "Haarukka ja lusikka"],
    ["Phone", "Téléphone", "Telefon", "Teléfono", "Telefono", "Telefon", "Telefon", "Телефон",
     "Telefon", "Telefoon", "Puhelin"],
    ["Plane", "Avion", "Flugzeug", "Avión", "Aereo", "Fly", "Flygplan", "Самолёт", "Letadlo",
     "Vliegtuig", "Lentokone"],
    ["Exit Sign", "Panneau de sortie", "Ausfahrtschild", "Señal de salida", "Cartello uscita",
     "Frakørselsskilt", "Avfartsskylt", "Знак съезда", "Značka výjezdu", "Afritbord",
     "Liittymämerkki"],
    ["Stop Sign", "Panneau stop", "Stoppschild", "Señal de stop", "Segnale di stop",
     "Stopskilt", "Stoppskylt", "Знак СТОП", "Značka stop", "Stopbord", "Stop-merkki"],
    ["Exclamation", "Exclamation", "Ausrufezeichen", "Exclamación", "Esclamazione",
     "Udråbstegn", "Utropstecken", "Восклицательный знак", "Vykřičník", "Uitroepteken",
     "Huutomerkki"],
    ["Traffic Light", "Feu de signalisation", "Ampel", "Semáforo", "Semaforo", "Lyskurv",
     "Trafikljus", "Светофор", "Semafor", "Verkeerslicht", "Liikennevalo"],
    ["Flag", "Drapeau", "Flagge", "Bandera", "Bandiera", "Flag", "Flagga", "Флаг", "Vlajka",
     "Vlag", "Lippu"],
    ["Man", "Homme", "Mann", "Hombre", "Uomo", "Mand", "Man", "Человек", "Muž", "Man",
     "Mies"],
    ["Restrooms", "Toilettes", "Toiletten", "Aseos", "Bagni", "Toiletter", "Toaletter",
     "Туалеты", "Toalety", "Toiletten", "WC"],
    ["Tree", "Arbre", "Baum", "Árbol", "Albero", "Træ", "Träd", "Дерево", "Strom", "Boom",
     "Puu"],
    ["Mountains", "Montagnes", "Berge", "Montañas", "Montagne", "Bjerge", "Berg", "Горы",
     "Hory", "Bergen", "Vuoret"],
    ["Campsite", "Camping", "Campingplatz", "Camping", "Campeggio", "Campingplads",
     "Campingplats", "Кемпинг", "Kemp", "Camping", "Leirintäalue"],
    ["Picnic Table", "Table de pique-nique", "Picknicktisch", "Mesa de picnic",
     "Tavolo da picnic", "Picnicbord", "Picknickbord", "Стол для пикника", "Piknikový stůl",
     "Picknicktafel", "Piknikpöytä"],
    ["Deer", "Cerf", "Hirsch", "Ciervo", "Cervo", "Hjort", "Hjort", "Олень", "Jelen", "Hert",
     "Peura"],
    ["Deer Tracks", "Traces de cerf", "Hirschfährte", "Huellas de ciervo", "Orme di cervo",
     "Hjortespor", "Hjortspår", "Следы оленя", "Stopy jelena", "Hertensporen",
     "Peuran jäljet"],
    ["Turkey Tracks", "Traces de dindon", "Truthahnspuren", "Huellas de pavo",
     "Orme di tacchino", "Kalkunspor", "Kalkonspår", "Следы индейки", "Stopy krocana",
     "Kalkoensporen", "Kalkkunan jäljet"],
    ["Tree Stand", "Mirador", "Hochsitz", "Puesto en árbol", "Altana di caccia", "Jagtstige",
     "Jakttorn", "Лабаз", "Posed", "Hoogzit", "Passipuu"],
    ["Bridge", "Pont", "Brücke", "Puente", "Ponte", "Bro", "Bro", "Мост", "Most", "Brug",
     "Silta"],
    ["Skull and Crossbones", "Tête de mort", "Totenkopf", "Calavera", "Teschio", "Dødningehoved",
     "Dödskalle", "Череп и кости", "Lebka se zkříženými hnáty", "Doodshoofd",
     "Pääkallo ja luut"],
    ["Fish", "Poisson", "Fisch", "Pez", "Pesce", "Fisk", "Fisk", "Рыба", "Ryba", "Vis",
     "Kala"],
    ["Two Fish", "Deux poissons", "Zwei Fische", "Dos peces", "Due pesci", "To fisk",
     "Två fiskar", "Две рыбы", "Dvě ryby", "Twee vissen", "Kaksi kalaa"],
    ["Dive Flag", "Pavillon de plongée", "Taucherflagge", "Bandera de buceo", "Bandiera sub",
     "Dykkerflag", "Dykflagga", "Флаг дайвера", "Potápěčská vlajka", "Duikvlag",
     "Sukelluslippu"],
    ["Wreck", "Épave", "Wrack", "Pecio", "Relitto", "Vrag", "Vrak", "Затонувшее судно", "Vrak",
     "Wrak", "Hylky"],
    ["Anchor", "Ancre", "Anker", "Ancla", "Ancora", "Anker", "Ankare", "Якорь", "Kotva", "Anker",
     "Ankkuri"],
    ["Boat", "Bateau", "Boot", "Barco", "Barca", "Båd", "Båt", "Лодка", "Loď", "Boot", "Vene"],
    ["Boat Ramp", "Rampe de mise à l'eau", "Slipanlage", "Rampa para barcos", "Scivolo barche",
     "Bådrampe", "Båtramp", "Спуск для лодок", "Skluz pro lodě", "Trailerhelling",
     "Veneenlaskuluiska"],
    ["Flag Buoy", "Bouée à pavillon", "Flaggenboje", "Boya con bandera", "Boa con bandiera",
     "Flagbøje", "Flaggboj", "Буй с флагом", "Bójka s vlajkou", "Vlagboei", "Lippupoiju"],
    ["Dam", "Barrage", "Staudamm", "Presa", "Diga", "Dæmning", "Damm", "Плотина", "Přehrada",
     "Dam", "Pato"],
    ["Swimmer", "Nageur", "Schwimmer", "Nadador", "Nuotatore", "Svømmer", "Simmare", "Пловец",
     "Plavec", "Zwemmer", "Uimari"],
    ["Pier", "Jetée", "Pier", "Muelle", "Molo", "Mole", "Pir", "Пирс", "Molo", "Pier",
     "Laituri"],
]

WAYPOINT_TEXTS = [
    ('kSelectSymbolTitle', [
        "Select Symbol", "Choisir un symbole", "Symbol wählen", "Elegir símbolo",
        "Scegli simbolo", "Vælg symbol", "Välj symbol", "Выбор символа", "Vybrat symbol",
        "Symbool kiezen", "Valitse symboli"]),
    ('kDeleteIconsTitle', [
        "Delete Icons", "Supprimer icônes", "Symbole löschen", "Borrar iconos",
        "Elimina icone", "Slet ikoner", "Radera ikoner", "Удаление значков", "Smazat ikony",
        "Pictogrammen wissen", "Poista kuvakkeet"]),
    ('kDeleteAllIconsButton', [
        "Delete All Icons", "Supprimer toutes", "Alle löschen", "Borrar todos",
        "Elimina tutte", "Slet alle ikoner", "Radera alla ikoner", "Удалить все",
        "Smazat všechny", "Alles wissen", "Poista kaikki"]),
    ('kDeleteBySymbolButton', [
        "Delete By Symbol", "Supprimer par symbole", "Nach Symbol löschen",
        "Borrar por símbolo", "Elimina per simbolo", "Slet efter symbol",
        "Radera efter symbol", "Удалить по символу", "Smazat podle symbolu",
        "Wissen op symbool", "Poista symbolin mukaan"]),
    ('kDeleteFromMapButton', [
        "Delete From Map", "Supprimer sur la carte", "Auf der Karte löschen",
        "Borrar en el mapa", "Elimina dalla mappa", "Slet fra kortet", "Radera från kartan",
        "Удалить на карте", "Smazat na mapě", "Wissen op kaart", "Poista kartalta"]),
    ('kDeleteAllIconsQuestion', [
        "Delete all the icons?", "Supprimer toutes les icônes ?", "Alle Symbole löschen?",
        "¿Borrar todos los iconos?", "Eliminare tutte le icone?", "Slet alle ikonerne?",
        "Radera alla ikoner?", "Удалить все значки?", "Smazat všechny ikony?",
        "Alle pictogrammen wissen?", "Poistetaanko kaikki kuvakkeet?"]),
    ('kInstructionsTitle', [
        "Instructions", "Instructions", "Anleitung", "Instrucciones", "Istruzioni",
        "Vejledning", "Instruktioner", "Инструкция", "Pokyny", "Instructies", "Ohjeet"]),
    ('kDeleteFromMapInstructions', [
        "Move the cursor over an icon and press the ENT key to delete it.",
        "Placez le curseur sur une icône et appuyez sur ENT pour la supprimer.",
        "Bewegen Sie den Cursor auf ein Symbol und drücken Sie ENT, um es zu löschen.",
        "Mueva el cursor sobre un icono y pulse ENT para borrarlo.",
        "Portare il cursore su un'icona e premere ENT per eliminarla.",
        "Flyt markøren hen over et ikon, og tryk på ENT for at slette det.",
        "Flytta markören till en ikon och tryck på ENT för att radera den.",
        "Наведите курсор на значок и нажмите ENT, чтобы удалить его.",
        "Přesuňte kurzor na ikonu a stiskněte ENT pro její smazání.",
        "Zet de cursor op een pictogram en druk op ENT om het te wissen.",
        "Siirrä kohdistin kuvakkeen päälle ja poista se painamalla ENT."]),
    ('kIconsOfSymbolDeleted', [
        "All icons with the selected symbol have been deleted.",
        "Toutes les icônes du symbole choisi ont été supprimées.",
        "Alle Symbole des gewählten Typs wurden gelöscht.",
        "Se han borrado todos los iconos con el símbolo elegido.",
        "Tutte le icone con il simbolo scelto sono state eliminate.",
        "Alle ikoner med det valgte symbol er slettet.",
        "Alla ikoner med den valda symbolen har raderats.",
        "Все значки с выбранным символом удалены.",
        "Všechny ikony s vybraným symbolem byly smazány.",
        "Alle pictogrammen met het gekozen symbool zijn gewist.",
        "Kaikki valitun symbolin kuvakkeet on poistettu."]),
    ('kCreateWaypointTitle', [
        "Create Waypoint", "Créer un waypoint", "Wegpunkt erstellen", "Crear waypoint",
        "Crea waypoint", "Opret waypoint", "Skapa waypoint", "Создать точку", "Vytvořit bod",
        "Waypoint maken", "Luo reittipiste"]),
    ('kCreateButton', [
        "Create", "Créer", "Erstellen", "Crear", "Crea", "Opret", "Skapa", "Создать",
        "Vytvořit", "Maken", "Luo"]),
    ('kQuickSaveChoice', [
        "Quick Save", "Enregistrement rapide", "Schnell speichern", "Guardado rápido",
        "Salvataggio rapido", "Hurtig gem", "Snabbspara", "Быстрое сохранение",
        "Rychlé uložení", "Snel opslaan", "Pikatallennus"]),
    ('kCurrentPosChoice', [
        "Current Pos", "Position actuelle", "Akt. Position", "Posición actual",
        "Posizione attuale", "Aktuel pos.", "Aktuell pos.", "Текущая позиция",
        "Aktuální poloha", "Huidige positie", "Nykyinen sijainti"]),
    ('kCursorPosChoice', [
        "Cursor Pos", "Position curseur", "Cursorposition", "Posición del cursor",
        "Posizione cursore", "Markørpos.", "Markörpos.", "Позиция курсора", "Poloha kurzoru",
        "Cursorpositie", "Kohdistimen sijainti"]),
    ('kEnteredPosChoice', [
        "Entered Pos", "Position saisie", "Eingeg. Position", "Posición introducida",
        "Posizione immessa", "Indtastet pos.", "Inmatad pos.", "Введённая позиция",
        "Zadaná poloha", "Ingevoerde positie", "Syötetty sijainti"]),
    ('kAveragePosChoice', [
        "Average Pos", "Position moyenne", "Gemittelte Position", "Posición media",
        "Posizione media", "Gennemsnitspos.", "Medelpos.", "Средняя позиция",
        "Průměrná poloha", "Gemiddelde positie", "Keskiarvosijainti"]),
    ('kProjectedPosChoice', [
        "Projected Pos", "Position projetée", "Projizierte Position", "Posición proyectada",
        "Posizione proiettata", "Projiceret pos.", "Projicerad pos.", "Проецированная позиция",
        "Promítnutá poloha", "Geprojecteerde positie", "Projisoitu sijainti"]),
    ('kCreateFromLabel', [
        "Create From", "Créer depuis", "Erstellen aus", "Crear desde", "Crea da", "Opret fra",
        "Skapa från", "Создать из", "Vytvořit z", "Maken van", "Luo kohteesta"]),
    ('kAverageWaypointTitle', [
        "Average Waypoint", "Waypoint moyen", "Wegpunkt mitteln", "Promediar waypoint",
        "Waypoint medio", "Gennemsnitlig waypoint", "Medelvärdesbilda waypoint",
        "Усреднить точку", "Průměrovat bod", "Waypoint middelen", "Keskiarvoreittipiste"]),
    ('kSaveButton', [
        "Save", "Enregistrer", "Speichern", "Guardar", "Salva", "Gem", "Spara", "Сохранить",
        "Uložit", "Opslaan", "Tallenna"]),
    ('kPointsLabel', [
        "Points:", "Points :", "Punkte:", "Puntos:", "Punti:", "Punkter:", "Punkter:",
        "Точек:", "Bodů:", "Punten:", "Pisteitä:"]),
    ('kNoPointsTaken', [
        "No points have been taken.", "Aucun point n'a été relevé.",
        "Es wurden keine Punkte erfasst.", "No se ha tomado ningún punto.",
        "Nessun punto è stato rilevato.", "Der er ikke taget nogen punkter.",
        "Inga punkter har tagits.", "Не взято ни одной точки.",
        "Nebyly zaznamenány žádné body.", "Er zijn geen punten genomen.",
        "Yhtään pistettä ei ole otettu."]),
    ('kProjectWaypointTitle', [
        "Project Waypoint", "Projeter un waypoint", "Wegpunkt projizieren",
        "Proyectar waypoint", "Proietta waypoint", "Projicér waypoint", "Projicera waypoint",
        "Проецировать точку", "Promítnout bod", "Waypoint projecteren",
        "Projisoi reittipiste"]),
    ('kDistanceLabel', [
        "Distance", "Distance", "Entfernung", "Distancia", "Distanza", "Afstand", "Avstånd",
        "Расстояние", "Vzdálenost", "Afstand", "Etäisyys"]),
    ('kBearingLabel', [
        "Bearing", "Relèvement", "Peilung", "Rumbo", "Rilevamento", "Pejling", "Bäring",
        "Пеленг", "Směr", "Peiling", "Suunta"]),
    ('kSetReferenceButton', [
        "Set Reference", "Définir la référence", "Bezug festlegen", "Fijar referencia",
        "Imposta riferimento", "Angiv reference", "Ange referens", "Задать опорную точку",
        "Nastavit referenci", "Referentie instellen", "Aseta viitepiste"]),
    ('kProjectButton', [
        "Project", "Projeter", "Projizieren", "Proyectar", "Proietta", "Projicér", "Projicera",
        "Проецировать", "Promítnout", "Projecteren", "Projisoi"]),
    ('kNoReferenceChosen', [
        "You have not chosen a waypoint to project from.",
        "Vous n'avez pas choisi de waypoint de départ pour la projection.",
        "Sie haben keinen Wegpunkt gewählt, von dem aus projiziert wird.",
        "No ha elegido un waypoint desde el que proyectar.",
        "Non è stato scelto un waypoint da cui proiettare.",
        "Du har ikke valgt et waypoint at projicere fra.",
        "Du har inte valt någon waypoint att projicera från.",
        "Не выбрана точка, от которой проецировать.",
        "Nezvolili jste bod, ze kterého se má promítat.",
        "U hebt geen waypoint gekozen om vanaf te projecteren.",
        "Et ole valinnut reittipistettä, josta projisoidaan."]),
    ('kStatuteUnit', ["mi", "mi", "mi", "mi", "mi", "mi", "mi", "ми", "mi", "mi", "mi"]),
    ('kNauticalUnit', ["nm", "nm", "sm", "mn", "mn", "sm", "nm", "мм", "nm", "nm", "mpk"]),
    ('kMetricUnit', ["km", "km", "km", "km", "km", "km", "km", "км", "km", "km", "km"]),
    ('kTrueReference', [
        "true", "vrai", "rw", "verd", "vero", "sand", "sann", "ист", "zem", "ware", "tosi"]),
    ('kMagneticReference', [
        "mag", "mag", "mw", "mag", "mag", "mag", "mag", "маг", "mag", "mag", "mag"]),
]


def main():
    names = [('kSymbolName%d' % i, row) for i, row in enumerate(SYMBOL_NAMES)]
    assert len(names) == 42
    write_text_tables(os.path.join(OUT, 'symbol_names.inc'),
                      '''// The names of the 42 waypoint and icon symbols (10000 up, in Select
// Symbol's grid order), each in the eleven UI languages as 8-bit text with
// bank escapes (see tools/ui_texts.py).
// Generated by tools/waypoint_texts.py from its readable source; edit that.
''', names)
    write_text_tables(os.path.join(OUT, 'waypoint_texts.inc'),
                      '''// The texts of the waypoint and icon screens, each in the eleven UI
// languages as 8-bit text with bank escapes (see tools/ui_texts.py).
// Generated by tools/waypoint_texts.py from its readable source; edit that.
''', WAYPOINT_TEXTS)


if __name__ == '__main__':
    main()
