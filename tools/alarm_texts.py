# Generates src/kernel/generated/alarm_texts.cpp and .h from the translations below.
# Run: python3 tools/alarm_texts.py
import os
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
T = {}
T['title'] = ["Alarm","Alarme","Alarm","Alarma","Allarme","Alarm","Alarm","Тревога","Signalizace","Alarm","Hälytys"]
T[0] = ["Deep Alarm","Alarme eau profonde","Tiefwasseralarm","Alarma aguas profundas","Allarme acqua profonda","Alarm dybt vand","Larm djupt vatten","Тревога: глубина","Alarm hluboké vody","Alarm diep water","Syvän veden hälytys"]
T[1] = ["Shallow Alarm","Alarme haut-fond","Flachwasseralarm","Alarma aguas poco profundas","Allarme acqua bassa","Alarm lavt vand","Larm grunt vatten","Тревога: мелководье","Alarm mělké vody","Alarm ondiep water","Matalan veden hälytys"]
def sonar(n):
    return ["Less than %d minutes remaining of sonar chart logging to the MMC card." % n,
     "Moins de %d minutes restantes d'enregistrement de cartes sonar sur la carte MMC." % n,
     "Weniger als %d Minuten verbleibend für die Aufzeichnung von Sonarkarten auf die MMC-Karte." % n,
     "Quedan menos de %d minutos de registro de cartas de sonda en la tarjeta MMC." % n,
     "Meno di %d minuti rimanenti di registrazione carte sonar sulla scheda MMC." % n,
     "Mindre end %d minutter tilbage af logning af ekkolodskort til MMC-kortet." % n,
     "Mindre än %d minuter kvar av loggning av ekolodskort till MMC-kortet." % n,
     "Осталось менее %d минут записи карты эхолота на карту MMC." % n,
     "Zbývá méně než %d minut záznamu sonarové mapy na kartu MMC." % n,
     "Minder dan %d minuten resterend voor het vastleggen van sonarkaarten op de MMC-kaart." % n,
     "Alle %d minuuttia jäljellä kaikuluotainkartan tallennusta MMC-kortille." % n]
T[7] = sonar(10); T[8] = sonar(5)
T[9] = ["GPS Auto Search","Recherche auto GPS","GPS-Autosuche","Búsqueda automática GPS","Ricerca automatica GPS","GPS autosøgning","GPS autosökning","Автопоиск GPS","Automatické hledání GPS","GPS automatisch zoeken","GPS-automaattihaku"]
T[10] = ["Position Lost","Position perdue","Position verloren","Posición perdida","Posizione persa","Position mistet","Position förlorad","Позиция потеряна","Poloha ztracena","Positie verloren","Sijainti menetetty"]
T[11] = ["Position Acquired","Position acquise","Position erfasst","Posición adquirida","Posizione acquisita","Position fundet","Position erhållen","Позиция определена","Poloha určena","Positie verkregen","Sijainti saatu"]
def lost(s, ru_m):
    return [s+" Lost",s+" perdu",s+" verloren",s+" perdido",s+" perso",s+" mistet",s+" förlorad",s+" потерян",s+" ztraceno",s+" verloren",s+" menetetty"]
def acq(s):
    return [s+" Acquired",s+" acquis",s+" erfasst",s+" adquirido",s+" acquisito",s+" fundet",s+" erhållen",s+" получен",s+" zachyceno",s+" verkregen",s+" saatu"]
T[12] = lost("DGPS", 1); T[13] = acq("DGPS"); T[29] = lost("WAAS", 1); T[30] = acq("WAAS")
T[14] = ["Arrival Alarm","Alarme d'arrivée","Ankunftsalarm","Alarma de llegada","Allarme di arrivo","Ankomstalarm","Ankomstlarm","Сигнал прибытия","Alarm příjezdu","Aankomstalarm","Saapumishälytys"]
T[15] = ["Off Course Alarm Limit Crossed","Limite d'alarme d'écart de route franchie","Grenze für Kursabweichungsalarm überschritten","Límite de alarma de desvío superado","Superato limite allarme fuori rotta","Grænse for kursafvigelsesalarm overskredet","Gräns för kursavvikelselarm överskriden","Превышен предел отклонения от курса","Překročen limit odchylky od kurzu","Limiet koersafwijkingsalarm overschreden","Kurssipoikkeamahälytyksen raja ylitetty"]
T[16] = ["Destination Passed","Destination dépassée","Ziel passiert","Destino sobrepasado","Destinazione superata","Destination passeret","Destination passerad","Пункт назначения пройден","Cíl minut","Bestemming gepasseerd","Määränpää ohitettu"]
T[17] = ["Anchor Alarm","Alarme de mouillage","Ankeralarm","Alarma de fondeo","Allarme ancora","Ankeralarm","Ankarlarm","Якорная тревога","Alarm kotvy","Ankeralarm","Ankkurihälytys"]
T[18] = ["Simulator Mode","Mode simulateur","Simulatormodus","Modo simulador","Modalità simulatore","Simulatortilstand","Simulatorläge","Режим симулятора","Režim simulátoru","Simulatormodus","Simulaattoritila"]
T[19] = ["Low batteries detected. You must replace batteries for proper operation.","Piles faibles détectées. Remplacez les piles pour un fonctionnement correct.","Schwache Batterien erkannt. Ersetzen Sie die Batterien für einen einwandfreien Betrieb.","Pilas bajas detectadas. Debe cambiar las pilas para un funcionamiento correcto.","Batterie scariche rilevate. Sostituire le batterie per un funzionamento corretto.","Svage batterier registreret. Udskift batterierne for korrekt drift.","Svaga batterier upptäckta. Byt batterierna för korrekt funktion.","Батареи разряжены. Замените батареи для нормальной работы.","Zjištěny slabé baterie. Pro správnou funkci vyměňte baterie.","Lege batterijen gedetecteerd. Vervang de batterijen voor een juiste werking.","Paristot ovat heikot. Vaihda paristot, jotta laite toimii oikein."]
T[20] = ["Low Battery","Piles faibles","Batterie schwach","Batería baja","Batteria scarica","Lavt batteri","Låg batterinivå","Батарея разряжена","Slabá baterie","Batterij bijna leeg","Paristo heikko"]
T[21] = ["No Batteries - Temporary loss of external power will result in immediate power off.","Pas de piles - Une coupure momentanée de l'alimentation externe provoquera un arrêt immédiat.","Keine Batterien - Ein kurzer Ausfall der externen Stromversorgung führt zum sofortigen Ausschalten.","Sin pilas - Una pérdida temporal de la alimentación externa provocará el apagado inmediato.","Nessuna batteria - Una perdita temporanea dell'alimentazione esterna causerà lo spegnimento immediato.","Ingen batterier - Kortvarigt tab af ekstern strøm medfører øjeblikkelig slukning.","Inga batterier - Tillfälligt bortfall av extern ström leder till omedelbar avstängning.","Нет батарей - Кратковременная потеря внешнего питания приведет к немедленному выключению.","Bez baterií - Krátkodobý výpadek externího napájení způsobí okamžité vypnutí.","Geen batterijen - Tijdelijk verlies van externe voeding leidt tot onmiddellijk uitschakelen.","Ei paristoja - Ulkoisen virran hetkellinen katkos sammuttaa laitteen välittömästi."]
T[22] = ["Shut Down Imminent","Arrêt imminent","Abschaltung steht bevor","Apagado inminente","Spegnimento imminente","Slukning nært forestående","Avstängning nära förestående","Неминуемое выключение","Hrozí vypnutí","Uitschakelen dreigt","Sammutus lähestyy"]
T[23] = ["Down Timer Expired","Compte à rebours écoulé","Countdown abgelaufen","Temporizador descendente agotado","Timer alla rovescia scaduto","Nedtælling udløbet","Nedräkning avslutad","Обратный отсчет истек","Odpočet vypršel","Afteltimer verlopen","Alaslaskuri päättyi"]
T[24] = ["Up Timer Alarm","Alarme du chronomètre","Stoppuhralarm","Alarma del cronómetro","Allarme cronometro","Stopursalarm","Tidtagarlarm","Сигнал секундомера","Alarm stopek","Stopwatchalarm","Sekuntikellon hälytys"]
T[25] = ["Alarm Clock","Réveil","Wecker","Despertador","Sveglia","Vækkeur","Väckarklocka","Будильник","Budík","Wekker","Herätyskello"]
T[26] = ["Data storage space is low. Delete waypoints, routes, icons, or trails to free storage.","L'espace de stockage des données est faible. Supprimez des waypoints, routes, icônes ou traces pour libérer de l'espace.","Der Datenspeicher ist fast voll. Löschen Sie Wegpunkte, Routen, Symbole oder Tracks, um Speicher freizugeben.","Queda poco espacio de almacenamiento. Borre waypoints, rutas, iconos o tracks para liberar espacio.","Lo spazio di memoria è quasi esaurito. Eliminare waypoint, rotte, icone o tracce per liberare memoria.","Der er lidt lagerplads tilbage. Slet waypoints, ruter, ikoner eller spor for at frigøre plads.","Lagringsutrymmet är litet. Ta bort waypoints, rutter, ikoner eller spår för att frigöra utrymme.","Мало места для данных. Удалите путевые точки, маршруты, значки или треки, чтобы освободить память.","Málo místa pro data. Smažte body, trasy, ikony nebo stopy a uvolněte paměť.","Weinig opslagruimte. Verwijder waypoints, routes, pictogrammen of sporen om ruimte vrij te maken.","Tallennustila on vähissä. Poista reittipisteitä, reittejä, kuvakkeita tai jälkiä tilan vapauttamiseksi."]
T[31] = ["Demo Mode","Mode démo","Demomodus","Modo demostración","Modalità demo","Demotilstand","Demoläge","Демонстрационный режим","Demo režim","Demomodus","Esittelytila"]
T[32] = ["Near Airspace","Proche d'un espace aérien","Nahe Luftraum","Cerca de espacio aéreo","Vicino a spazio aereo","Nær luftrum","Nära luftrum","Рядом воздушная зона","Blízko vzdušného prostoru","Nabij luchtruim","Lähellä ilmatilaa"]
T[33] = ["Inside Airspace","Dans un espace aérien","Im Luftraum","Dentro de espacio aéreo","Dentro spazio aereo","Inden for luftrum","Inne i luftrum","Внутри воздушной зоны","Uvnitř vzdušného prostoru","In luchtruim","Ilmatilan sisällä"]
T[34] = ["Approaching Airspace","Approche d'un espace aérien","Annäherung an Luftraum","Aproximándose a espacio aéreo","In avvicinamento a spazio aereo","Nærmer sig luftrum","Närmar sig luftrum","Приближение к воздушной зоне","Přibližování ke vzdušnému prostoru","Luchtruim nadert","Lähestytään ilmatilaa"]
T[35] = ["Obstruction Ahead","Obstacle devant","Hindernis voraus","Obstáculo delante","Ostacolo davanti","Forhindring forude","Hinder framför","Впереди препятствие","Překážka vpředu","Obstakel vooruit","Este edessä"]
T[36] = ["VNAV: Start Altitude Change","VNAV: Début du changement d'altitude","VNAV: Höhenänderung beginnen","VNAV: Inicio de cambio de altitud","VNAV: Inizio cambio quota","VNAV: Start højdeændring","VNAV: Starta höjdändring","VNAV: Начать смену высоты","VNAV: Začátek změny výšky","VNAV: Begin hoogteverandering","VNAV: Aloita korkeuden muutos"]
T[37] = ["VNAV: Final Altitude Alert","VNAV: Alerte altitude finale","VNAV: Warnung Endhöhe","VNAV: Alerta de altitud final","VNAV: Avviso quota finale","VNAV: Advarsel om sluthøjde","VNAV: Varning sluthöjd","VNAV: Сигнал конечной высоты","VNAV: Upozornění na cílovou výšku","VNAV: Waarschuwing eindhoogte","VNAV: Loppukorkeuden varoitus"]
import sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ui_texts import LANG, enc  # noqa: E402
import textwrap
o = []
o.append('''// The Alarms service's UI texts in the eleven UI languages, as 8-bit text with
// bank escapes: letters outside ASCII are Latin-1 bytes in bank 0; the
// Russian texts are in bank 1 (Windows-1251 letter codes) between "|1|" and
// "|0|"; the Czech texts write their caron letters (and the ring u) as the
// plain letter behind a "|2|" escape, as the other text tables do.
// Generated by tools/alarm_texts.py from its readable source; edit that.

#include "kernel/generated/alarm_texts.h"

namespace kernel {

// clang-format off
''')
def table(name, texts):
    o.append('const char* const %s[kLanguageCount] = {\n' % name)
    for i, t in enumerate(texts):
        o.append('    %s,  // %s%s\n' % (enc(t, i), LANG[i], (': ' + t) if i in (7, 8) else ''))
    o.append('};\n')
table('kAlarmTitleTexts', T['title'])
for k in sorted(x for x in T if x != 'title'):
    table('kAlarmText%02d' % k, T[k])
o.append('const char* const kAlarmEmptyTexts[kLanguageCount] = {"", "", "", "", "", "", "", "", "", "", ""};\n')
o.append('// clang-format on\n\n}  // namespace kernel\n')
open(os.path.join(ROOT, 'src/kernel/generated/alarm_texts.cpp'), 'w').write(''.join(o))
h = ['#pragma once\n// The Alarms service\'s UI texts, one table of kLanguageCount texts per text.\n// Generated by tools/alarm_texts.py from its readable source; edit that.\n\n#include "kernel/date_time.h"\n\nnamespace kernel {\n\n',
     'extern const char* const kAlarmTitleTexts[kLanguageCount];\n']
for k in sorted(x for x in T if x != 'title'):
    h.append('extern const char* const kAlarmText%02d[kLanguageCount];\n' % k)
h.append('// The texts of the kinds that carry their whole text in the raise call.\nextern const char* const kAlarmEmptyTexts[kLanguageCount];\n\n}  // namespace kernel\n')
open(os.path.join(ROOT, 'src/kernel/generated/alarm_texts.h'), 'w').write(''.join(h))
