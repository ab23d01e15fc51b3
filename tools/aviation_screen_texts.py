# Generates src/ui/screens/aviation/generated/aviation_screen_texts.inc: the
# titles, labels and value texts of the aviation screens (alarms, route data
# choice, E6B calculators, vertical navigation, airspace status, runways and
# services) in the eleven UI languages, and aviation_screen_texts_names.inc
# beside it, their declarations (included by
# ui/screens/aviation/aviation_texts.h).
# Run: python3 tools/aviation_screen_texts.py
import os
import sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ui_texts import write_text_tables  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
OUT = os.path.join(ROOT, 'src/ui/screens/aviation/generated')

# (table name, texts in the order of LANG: English, French, German, Spanish,
# Italian, Danish, Swedish, Russian, Czech, Dutch, Finnish)
TEXTS = [
    # ---- Aviation Alarms ----
    ('kAviationAlarmsTitle', ["Aviation Alarms", "Alarmes aviation", "Flugalarme", "Alarmas de aviación", "Allarmi aviazione", "Flyalarmer", "Flyglarm", "Авиасигналы", "Letecké alarmy", "Luchtvaartalarmen", "Ilmailuhälytykset"]),
    ('kTimeAlarmLabel', ["Time Alarm", "Alarme de temps", "Zeitalarm", "Alarma de tiempo", "Allarme di tempo", "Tidsalarm", "Tidslarm", "Сигнал по времени", "Časový alarm", "Tijdalarm", "Aikahälytys"]),
    ('kTimeBufferLabel', ["Time Buffer", "Marge de temps", "Zeitpuffer", "Margen de tiempo", "Margine di tempo", "Tidsmargin", "Tidsmarginal", "Запас времени", "Časová rezerva", "Tijdmarge", "Aikapuskuri"]),
    ('kNearAlarmLabel', ["Near Alarm", "Alarme de proximité", "Näherungsalarm", "Alarma proximidad", "Allarme di vicinanza", "Nærhedsalarm", "Närhetslarm", "Сигнал близости", "Alarm blízkosti", "Nabijheidsalarm", "Läheisyyshälytys"]),
    ('kNearDistanceLabel', ["Near Distance", "Distance de proximité", "Näherungsabstand", "Distancia de proximidad", "Distanza di vicinanza", "Nærhedsafstand", "Närhetsavstånd", "Дистанция близости", "Vzdálenost blízkosti", "Nabijheidsafstand", "Läheisyysetäisyys"]),
    ('kInsideAlarmLabel', ["Inside Alarm", "Alarme intérieur", "Innenalarm", "Alarma de interior", "Allarme interno", "Indenforalarm", "Inomlarm", "Сигнал внутри", "Alarm uvnitř", "Binnenalarm", "Sisäpuolihälytys"]),
    ('kMinutesUnit', ["min", "min", "Min", "min", "min", "min", "min", "мин", "min", "min", "min"]),
    # The distance units of the units settings, 0 statute, 1 nautical,
    # 2 metric, 3 feet.
    ('kMilesUnit', ["mi", "mi", "mi", "mi", "mi", "mi", "mi", "ми", "mi", "mi", "mi"]),
    ('kNauticalMilesUnit', ["nm", "nm", "sm", "mn", "mn", "nm", "nm", "мм", "nm", "nm", "mpk"]),
    ('kKilometresUnit', ["km", "km", "km", "km", "km", "km", "km", "км", "km", "km", "km"]),
    ('kFeetUnit', ["ft", "ft", "ft", "ft", "ft", "ft", "ft", "фт", "ft", "ft", "ft"]),
    # ---- Display Route Data ----
    ('kRouteDataTitle', ["Display Route Data", "Données de route affichées", "Routendaten anzeigen", "Mostrar datos de ruta", "Mostra dati rotta", "Vis rutedata", "Visa ruttdata", "Данные маршрута", "Zobrazit data trasy", "Routegegevens tonen", "Näytä reitin tiedot"]),
    ('kRouteDataNoneText', ["None", "Aucune", "Keine", "Ninguno", "Nessuno", "Ingen", "Ingen", "Нет", "Žádná", "Geen", "Ei mitään"]),
    ('kRouteDataTotalText', ["Total Dist/Brg", "Dist/Rlt total", "Ges. Dist/Peil", "Dist/Rumbo total", "Dist/Rlv totale", "Samlet dist/pejl", "Total dist/bäring", "Общ. дист/пеленг", "Celk. vzd/směr", "Tot. afst/peil", "Kok. matka/suunta"]),
    ('kRouteDataLegText', ["Leg Dist/Brg", "Dist/Rlt étape", "Abschn. Dist/Peil", "Dist/Rumbo tramo", "Dist/Rlv tratto", "Etape dist/pejl", "Etapp dist/bäring", "Дист/пеленг этапа", "Úsek vzd/směr", "Etappe afst/peil", "Osuus matka/suunta"]),
    ('kRouteDataEteText', ["Travel Time (ETE)", "Temps de parcours (TPE)", "Reisezeit (ZBZ)", "Tiempo de viaje (TER)", "Tempo di viaggio (TSP)", "Rejsetid (ETE)", "Restid (ETE)", "Время в пути", "Doba cesty (ČDC)", "Reistijd (ETE)", "Matka-aika"]),
    ('kRouteDataEtaText', ["Arrival Time (ETA)", "Heure d'arrivée (HPA)", "Ankunftszeit (ZBA)", "Hora de llegada (HEL)", "Ora di arrivo (OPA)", "Ankomsttid (ETA)", "Ankomsttid (ETA)", "Время прибытия", "Čas příjezdu (OČP)", "Aankomsttijd (ETA)", "Saapumisaika"]),
    # ---- Altitude/Airspeed Calculator ----
    ('kAltitudeAirspeedTitle', ["Altitude/Airspeed Calculator", "Calcul altitude/vitesse air", "Höhen-/Fahrtrechner", "Calculadora altitud/velocidad", "Calcolo quota/velocità", "Højde-/fartberegner", "Höjd-/fartberäknare", "Расчет высоты/скорости", "Výpočet výšky/rychlosti", "Hoogte-/snelheidscalculator", "Korkeus-/nopeuslaskin"]),
    ('kAltitudeLabel', ["Altitude", "Altitude", "Höhe", "Altitud", "Quota", "Højde", "Höjd", "Высота", "Výška", "Hoogte", "Korkeus"]),
    ('kBaroLabel', ["Baro", "Baro", "Baro", "Baro", "Baro", "Baro", "Baro", "Баро", "Baro", "Baro", "Baro"]),
    ('kTatLabel', ["TAT", "TAT", "TAT", "TAT", "TAT", "TAT", "TAT", "TAT", "TAT", "TAT", "TAT"]),
    ('kCasLabel', ["CAS", "CAS", "CAS", "CAS", "CAS", "CAS", "CAS", "CAS", "CAS", "CAS", "CAS"]),
    ('kPressureAltitudeLabel', ["Pressure Altitude", "Altitude pression", "Druckhöhe", "Altitud de presión", "Quota di pressione", "Trykhøjde", "Tryckhöjd", "Барометрическая высота", "Tlaková výška", "Drukhoogte", "Painekorkeus"]),
    ('kDensityAltitudeLabel', ["Density Altitude", "Altitude densité", "Dichtehöhe", "Altitud de densidad", "Quota di densità", "Densitetshøjde", "Densitetshöjd", "Высота по плотности", "Hustotní výška", "Dichtheidshoogte", "Tiheyskorkeus"]),
    ('kTrueAirSpeedLabel', ["True Air Speed", "Vitesse air vraie", "Wahre Eigengeschw.", "Velocidad real", "Velocità vera", "Sand flyvefart", "Verklig fart", "Истинная скорость", "Skutečná rychlost", "Ware luchtsnelheid", "Tosi ilmanopeus"]),
    # The altitude, speed, temperature and pressure units of the E6B
    # calculators.
    ('kMetresUnit', ["m", "m", "m", "m", "m", "m", "m", "м", "m", "m", "m"]),
    ('kMphUnit', ["mph", "mph", "mph", "mph", "mph", "mph", "mph", "ми/ч", "mph", "mph", "mph"]),
    ('kKnotsUnit', ["kt", "nd", "kn", "kn", "kn", "kn", "kn", "уз", "kn", "kn", "kn"]),
    ('kKphUnit', ["kph", "km/h", "km/h", "km/h", "km/h", "km/t", "km/h", "км/ч", "km/h", "km/u", "km/h"]),
    ('kFahrenheitUnit', ["F", "F", "F", "F", "F", "F", "F", "F", "F", "F", "F"]),
    ('kCelsiusUnit', ["C", "C", "C", "C", "C", "C", "C", "C", "C", "C", "C"]),
    ('kInchesHgUnit', ['"Hg', '"Hg', '"Hg', '"Hg', '"Hg', '"Hg', '"Hg', '"Hg', '"Hg', '"Hg', '"Hg']),
    ('kMillibarUnit', ["mb", "mb", "mb", "mb", "mb", "mb", "mb", "мб", "mb", "mb", "mb"]),
    # ---- Wind Speed/Direction ----
    ('kWindTitle', ["Wind Speed/Direction", "Vitesse/direction du vent", "Windgeschw./-richtung", "Velocidad/dirección viento", "Velocità/direzione vento", "Vindhastighed/-retning", "Vindhastighet/-riktning", "Скорость/направл. ветра", "Rychlost/směr větru", "Windsnelheid/-richting", "Tuulen nopeus/suunta"]),
    ('kHeadingLabel', ["Heading:", "Cap :", "Steuerkurs:", "Rumbo:", "Prua:", "Kurs:", "Kurs:", "Курс:", "Kurz:", "Koers:", "Ohjaussuunta:"]),
    ('kWindTrueAirSpeedLabel', [" True Air Speed:", "Vit. air vraie :", "Wahre Fahrt:", "Veloc. real:", "Veloc. vera:", "Sand fart:", "Verklig fart:", "Ист. скорость:", "Skut. rychl.:", "Ware snelh.:", "Tosi nopeus:"]),
    ('kGroundSpeedLabel', ["  Ground Speed:", "Vit. sol :", "Geschw. Grund:", "Veloc. suelo:", "Veloc. suolo:", "Fart o. grund:", "Fart ö. grund:", "Путевая скор.:", "Rychl. nad zemí:", "Grondsnelh.:", "Maanopeus:"]),
    ('kTrackLabel', ["          Track:", "Route :", "Kurs üb. Grund:", "Derrota:", "Rotta:", "Kurs o. grund:", "Kurs ö. grund:", "Путевой угол:", "Trať:", "Grondkoers:", "Suunta:"]),
    ('kWindSpeedLabel', ["   Wind Speed:", "Vit. vent :", "Windgeschw.:", "Veloc. viento:", "Veloc. vento:", "Vindhast.:", "Vindhast.:", "Скор. ветра:", "Rychl. větru:", "Windsnelh.:", "Tuulen nopeus:"]),
    ('kWindFromLabel', ["    Wind From:", "Vent de :", "Wind aus:", "Viento de:", "Vento da:", "Vind fra:", "Vind från:", "Ветер с:", "Vítr od:", "Wind uit:", "Tuuli suunnasta:"]),
    ('kHeadWindLabel', ["Head Wind:", "Vent de face :", "Gegenwind:", "Viento de cara:", "Vento contrario:", "Modvind:", "Motvind:", "Встречный:", "Čelní vítr:", "Tegenwind:", "Vastatuuli:"]),
    ('kTailWindLabel', ["Tail Wind:", "Vent arrière :", "Rückenwind:", "Viento de cola:", "Vento in coda:", "Medvind:", "Medvind:", "Попутный:", "Zadní vítr:", "Rugwind:", "Myötätuuli:"]),
    # The heading reference of the units settings, 0 true, 1 magnetic.
    ('kTrueReference', ["true", "vrai", "wahr", "real", "vero", "sand", "sann", "ист", "zem", "waar", "tosi"]),
    ('kMagneticReference', ["mag", "mag", "mag", "mag", "mag", "mag", "mag", "маг", "mag", "mag", "magn"]),
    # ---- Airspace Status ----
    ('kAirspaceStatusTitle', ["Airspace Status", "État de l'espace aérien", "Luftraumstatus", "Estado del espacio aéreo", "Stato spazio aereo", "Luftrumsstatus", "Luftrumsstatus", "Состояние воздушного пространства", "Stav vzdušného prostoru", "Luchtruimstatus", "Ilmatilan tila"]),
    # Between the page's number and the count in the title.
    ('kPageOfText', [" of ", " sur ", " von ", " de ", " di ", " af ", " av ", " из ", " z ", " van ", " / "]),
    # The alert kinds, 0 inside, 1 approaching, 2 near.
    ('kInsideText', ["Inside", "À l'intérieur", "Innerhalb", "Dentro", "All'interno", "Indenfor", "Inom", "Внутри", "Uvnitř", "Binnen", "Sisällä"]),
    ('kApproachingText', ["Approaching", "En approche", "Annäherung", "Aproximándose", "In avvicinamento", "Nærmer sig", "Närmar sig", "Приближение", "Přibližování", "Nadert", "Lähestyy"]),
    ('kNearText', ["Near", "Proche", "Nahe", "Cerca", "Vicino", "Nær", "Nära", "Рядом", "Blízko", "Nabij", "Lähellä"]),
    ('kDistLeftLabel', ["Dist Left:", "Dist rest :", "Rest-Dist:", "Dist rest:", "Dist rim:", "Rest afst:", "Rest avst:", "Ост. дист:", "Zbýv. vzd:", "Rest afst:", "Matkaa jälj:"]),
    ('kDistTillLabel', ["Dist Till:", "Dist avant :", "Dist bis:", "Dist hasta:", "Dist fino:", "Afst til:", "Avst till:", "Дист. до:", "Vzd. do:", "Afst tot:", "Matka kohteeseen:"]),
    ('kDistanceLabel', ["Distance:", "Distance :", "Distanz:", "Distancia:", "Distanza:", "Afstand:", "Avstånd:", "Дистанция:", "Vzdálenost:", "Afstand:", "Etäisyys:"]),
    ('kTimeLeftLabel', ["Time Left:", "Temps rest :", "Restzeit:", "Tiempo rest:", "Tempo rim:", "Rest tid:", "Rest tid:", "Ост. время:", "Zbýv. čas:", "Rest tijd:", "Aikaa jälj:"]),
    ('kTimeTillLabel', ["Time Till:", "Temps avant :", "Zeit bis:", "Tiempo hasta:", "Tempo fino:", "Tid til:", "Tid till:", "Время до:", "Čas do:", "Tijd tot:", "Aika kohteeseen:"]),
    ('kCeilingLabel', ["Ceiling:", "Plafond :", "Obergrenze:", "Techo:", "Limite sup.:", "Loft:", "Övre gräns:", "Верх. граница:", "Horní hranice:", "Bovengrens:", "Yläraja:"]),
    ('kFloorLabel', ["Floor:", "Plancher :", "Untergrenze:", "Base:", "Limite inf.:", "Bund:", "Undre gräns:", "Нижн. граница:", "Dolní hranice:", "Ondergrens:", "Alaraja:"]),
    # ---- Vertical Navigation Calculator ----
    ('kVnavTitle', ["Vertical Navigation Calculator", "Calcul navigation verticale", "Vertikalnavigation", "Calculadora navegación vertical", "Calcolo navigazione verticale", "Lodret navigationsberegner", "Vertikal navigeringsberäknare", "Расчет вертикальной навигации", "Výpočet vertikální navigace", "Verticale navigatiecalculator", "Pystynavigointilaskin"]),
    ('kVnavOnLabel', ["On", "Oui", "Ein", "Sí", "Sì", "Til", "På", "Вкл", "Zap", "Aan", "Päällä"]),
    ('kVnavOffLabel', ["Off", "Non", "Aus", "No", "No", "Fra", "Av", "Выкл", "Vyp", "Uit", "Ei"]),
    ('kVnavRateLabel', ["Rate:", "Taux :", "Rate:", "Régimen:", "Rateo:", "Rate:", "Takt:", "Скорость:", "Rychlost:", "Snelheid:", "Nopeus:"]),
    ('kVnavFromLabel', ["From:", "De :", "Von:", "Desde:", "Da:", "Fra:", "Från:", "С:", "Z:", "Van:", "Mistä:"]),
    ('kVnavToLabel', ["To:", "À :", "Nach:", "Hasta:", "A:", "Til:", "Till:", "До:", "Na:", "Naar:", "Mihin:"]),
    ('kVnavByLabel', ["By:", "Par :", "Um:", "Por:", "Di:", "Med:", "Med:", "На:", "O:", "Met:", "Ennen:"]),
    ('kVnavBeforeText', ["Before", "Avant", "Vor", "Antes", "Prima", "Før", "Före", "До", "Před", "Voor", "Ennen"]),
    ('kVnavAfterText', ["After", "Après", "Nach", "Después", "Dopo", "Efter", "Efter", "После", "Za", "Na", "Jälkeen"]),
    ('kVnavSwitchLabel', ["Vertical Nav:", "Nav verticale :", "Vert.-Nav:", "Nav vertical:", "Nav verticale:", "Lodret nav:", "Vertikal nav:", "Верт. навиг.:", "Vert. navig.:", "Vert. nav:", "Pystynav:"]),
    ('kVnavDestinationText', ["Destination", "Destination", "Ziel", "Destino", "Destinazione", "Destination", "Destination", "Пункт назначения", "Cíl", "Bestemming", "Määränpää"]),
    ('kVnavNotNavigatingText', ["Not Navigating", "Pas de navigation", "Keine Navigation", "Sin navegación", "Nessuna navigazione", "Navigerer ikke", "Navigerar inte", "Навигация не ведется", "Nenaviguje se", "Niet aan het navigeren", "Ei navigointia"]),
    ('kVnavInactiveText', ["Inactive", "Inactive", "Inaktiv", "Inactiva", "Inattiva", "Inaktiv", "Inaktiv", "Неактивна", "Neaktivní", "Inactief", "Ei käytössä"]),
    ('kVnavElevationText', ["Elevation: ", "Altitude : ", "Höhe: ", "Elevación: ", "Quota: ", "Højde: ", "Höjd: ", "Высота: ", "Výška: ", "Hoogte: ", "Korkeus: "]),
    ('kVnavBeginInText', ["Begin In: ", "Début dans : ", "Beginn in: ", "Inicio en: ", "Inizio tra: ", "Start om: ", "Start om: ", "Начало через: ", "Začátek za: ", "Begin over: ", "Alkuun: "]),
    ('kVnavDescendingText', ["Descending...", "Descente...", "Sinkflug...", "Descendiendo...", "In discesa...", "Nedstigning...", "Sjunker...", "Снижение...", "Klesání...", "Dalend...", "Laskeudutaan..."]),
    ('kVnavFinalAlertText', ["Final Alert", "Alerte finale", "Endalarm", "Alerta final", "Allarme finale", "Slutalarm", "Slutlarm", "Последнее предупр.", "Konečný alarm", "Eindalarm", "Loppuhälytys"]),
    ('kVnavNotNavigatingError', ["You must first navigate to a waypoint before you can setup vertical navigation.", "Vous devez d'abord naviguer vers un waypoint pour configurer la navigation verticale.", "Sie müssen zuerst zu einem Wegpunkt navigieren, bevor Sie die Vertikalnavigation einrichten können.", "Primero debe navegar hacia un waypoint para configurar la navegación vertical.", "È necessario navigare verso un waypoint prima di impostare la navigazione verticale.", "Du skal først navigere til et waypoint, før du kan indstille lodret navigation.", "Du måste först navigera till en waypoint innan du kan ställa in vertikal navigering.", "Сначала начните навигацию к путевой точке, затем настройте вертикальную навигацию.", "Před nastavením vertikální navigace musíte nejprve navigovat k trasovému bodu.", "U moet eerst naar een waypoint navigeren voordat u verticale navigatie kunt instellen.", "Navigoi ensin reittipisteeseen ennen pystynavigoinnin asettamista."]),
    # ---- Runways and Services ----
    ('kRunwaysTitle', ["Runways", "Pistes", "Pisten", "Pistas", "Piste", "Baner", "Banor", "ВПП", "Dráhy", "Banen", "Kiitotiet"]),
    ('kExtendSuffix', [" - Extend", " - Prolonger", " - Verlängern", " - Extender", " - Estendi", " - Forlæng", " - Förläng", " - Продлить", " - Prodloužit", " - Verlengen", " - Jatke"]),
    ('kSurfaceLabel', ["Surface", "Surface", "Belag", "Superficie", "Superficie", "Belægning", "Beläggning", "Покрытие", "Povrch", "Oppervlak", "Pinta"]),
    ('kLengthLabel', ["Length", "Longueur", "Länge", "Longitud", "Lunghezza", "Længde", "Längd", "Длина", "Délka", "Lengte", "Pituus"]),
    ('kWidthLabel', ["Width", "Largeur", "Breite", "Anchura", "Larghezza", "Bredde", "Bredd", "Ширина", "Šířka", "Breedte", "Leveys"]),
    ('kLightsLabel', ["Lights", "Balisage", "Befeuerung", "Luces", "Luci", "Lys", "Ljus", "Огни", "Světla", "Verlichting", "Valot"]),
    ('kRunwayGuidanceQuestion', ["Setup Runway Guidance?", "Configurer le guidage de piste ?", "Pistenführung einrichten?", "¿Configurar guiado de pista?", "Impostare la guida pista?", "Indstil banevejledning?", "Ställ in banvägledning?", "Настроить наведение на ВПП?", "Nastavit navádění na dráhu?", "Baangeleiding instellen?", "Asetetaanko kiitotieopastus?"]),
    ('kServicesTitle', ["Services", "Services", "Dienste", "Servicios", "Servizi", "Tjenester", "Tjänster", "Услуги", "Služby", "Diensten", "Palvelut"]),
]


def main():
    write_text_tables(os.path.join(OUT, 'aviation_screen_texts.inc'),
                      '''// The titles, labels and value texts of the aviation screens, each in the
// eleven UI languages as 8-bit text with bank escapes (see tools/ui_texts.py).
// Generated by tools/aviation_screen_texts.py from its readable source; edit that.
''', TEXTS)
    with open(os.path.join(OUT, 'aviation_screen_texts_names.inc'), 'w') as f:
        f.write('// The tables of aviation_screen_texts.inc. Generated by '
                'tools/aviation_screen_texts.py.\n')
        for name, _ in TEXTS:
            f.write('extern const char* const %s[kLanguageCount];\n' % name)


main()
