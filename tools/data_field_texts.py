# Generates two tables of src/ui/pages/generated/ in the eleven UI languages:
# data_field_texts.inc, the names, abbreviations and descriptions of the
# data-field kinds 0..33 and the labels of the "Destination" field; and
# data_field_unit_texts.inc, the unit names the data fields add to the map's
# (temperature, voltage, north reference).
# Run: python3 tools/data_field_texts.py
import os
import sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ui_texts import LANG, enc, table_literal  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
GENERATED = os.path.join(ROOT, 'src/ui/pages/generated')

# One row per kind, in kind order: (name, abbreviation, description), each
# in the order of LANG. The English texts are the unit's own, misspellings
# and the double blank included.
POSITION = (
    ["Position", "Position", "Position", "Posición", "Posizione", "Position", "Position",
     "Позиция", "Poloha", "Positie", "Sijainti"],
    ["Position", "Position", "Position", "Posición", "Posizione", "Position", "Position",
     "Позиция", "Poloha", "Positie", "Sijainti"],
    ["The current position for a GPS fix.",
     "La position actuelle d'un point GPS.",
     "Die aktuelle Position einer GPS-Positionsbestimmung.",
     "La posición actual de una posición GPS.",
     "La posizione attuale di un punto GPS.",
     "Den aktuelle position for en GPS-position.",
     "Den aktuella positionen för en GPS-position.",
     "Текущая позиция по данным GPS.",
     "Aktuální poloha podle GPS.",
     "De huidige positie van een GPS-positiebepaling.",
     "GPS-paikannuksen nykyinen sijainti."],
)

KINDS = [
    # 0
    (["Altitude", "Altitude", "Höhe", "Altitud", "Altitudine", "Højde", "Höjd", "Высота",
      "Výška", "Hoogte", "Korkeus"],
     ["ALT", "ALT", "HÖHE", "ALT", "ALT", "HØJDE", "HÖJD", "ВЫС", "VÝŠ", "HOOGTE", "KORK"],
     ["The current elevation above mean sea level.",
      "L'altitude actuelle au-dessus du niveau moyen de la mer.",
      "Die aktuelle Höhe über dem mittleren Meeresspiegel.",
      "La altitud actual sobre el nivel medio del mar.",
      "L'altitudine attuale sul livello medio del mare.",
      "Den aktuelle højde over middelvandstanden.",
      "Den aktuella höjden över medelhavsnivån.",
      "Текущая высота над средним уровнем моря.",
      "Aktuální výška nad střední hladinou moře.",
      "De huidige hoogte boven gemiddeld zeeniveau.",
      "Nykyinen korkeus keskimääräisen merenpinnan yläpuolella."]),
    # 1
    (["Speed", "Vitesse", "Geschw.", "Velocidad", "Velocità", "Hastighed", "Fart", "Скорость",
      "Rychlost", "Snelheid", "Nopeus"],
     ["GS", "VS", "GS", "VS", "VS", "GS", "GS", "ПС", "GS", "GS", "GS"],
     ["Actual speed over ground measured from GPS position and time readings.",
      "Vitesse réelle sur le fond, mesurée à partir des positions et des heures GPS.",
      "Tatsächliche Geschwindigkeit über Grund aus GPS-Position und -Zeit.",
      "Velocidad real sobre el suelo medida con la posición y la hora GPS.",
      "Velocità effettiva al suolo misurata da posizione e ora GPS.",
      "Faktisk fart over grunden målt ud fra GPS-position og -tid.",
      "Faktisk fart över grund mätt från GPS-position och -tid.",
      "Фактическая путевая скорость по позиции и времени GPS.",
      "Skutečná rychlost nad zemí měřená z polohy a času GPS.",
      "Werkelijke snelheid over de grond, gemeten uit GPS-positie en -tijd.",
      "Todellinen nopeus maan suhteen GPS-sijainnista ja -ajasta mitattuna."]),
    # 2, 3, 4
    POSITION, POSITION, POSITION,
    # 5
    (["Pos Error", "Erreur pos.", "Pos.-Fehler", "Error pos.", "Errore pos.", "Pos.-fejl",
      "Pos.-fel", "Ошибка поз.", "Chyba polohy", "Pos.-fout", "Sij.virhe"],
     ["EPE", "EPE", "EPE", "EPE", "EPE", "EPE", "EPE", "EPE", "EPE", "EPE", "EPE"],
     ["The maximum error radius for a position fix.  Measured as distance from current position.",
      "Le rayon d'erreur maximal d'un point. Mesuré comme distance à la position actuelle.",
      "Der größte Fehlerradius einer Position. Gemessen als Abstand von der aktuellen Position.",
      "El radio de error máximo de una posición. Medido como distancia a la posición actual.",
      "Il raggio di errore massimo di un punto. Misurato come distanza dalla posizione attuale.",
      "Den største fejlradius for en position. Målt som afstand fra den aktuelle position.",
      "Den största felradien för en position. Mätt som avstånd från aktuell position.",
      "Наибольший радиус ошибки позиции. Измеряется как расстояние от текущей позиции.",
      "Největší poloměr chyby polohy. Měřeno jako vzdálenost od aktuální polohy.",
      "De grootste foutstraal van een positie. Gemeten als afstand tot de huidige positie.",
      "Sijainnin suurin virhesäde. Mitataan etäisyytenä nykyisestä sijainnista."]),
    # 6
    (["Track", "Route", "Kurs", "Rumbo", "Rotta", "Kurs", "Kurs", "Путевой угол", "Směr",
      "Koers", "Suunta"],
     ["TRK", "RTE", "KURS", "RBO", "ROT", "KURS", "KURS", "ПУ", "SMĚR", "KRS", "SUUN"],
     ["The direction of travel over ground.",
      "La direction du déplacement sur le fond.",
      "Die Bewegungsrichtung über Grund.",
      "La dirección del movimiento sobre el suelo.",
      "La direzione del movimento al suolo.",
      "Bevægelsesretningen over grunden.",
      "Färdriktningen över grund.",
      "Направление движения относительно земли.",
      "Směr pohybu nad zemí.",
      "De bewegingsrichting over de grond.",
      "Kulkusuunta maan suhteen."]),
    # 7
    (["Bearing", "Relèvement", "Peilung", "Demora", "Rilevamento", "Pejling", "Bäring",
      "Пеленг", "Azimut", "Peiling", "Suuntima"],
     ["BRG", "REL", "PEIL", "DEM", "RIL", "PEJ", "BÄR", "ПЕЛ", "AZM", "PEIL", "SUUNT"],
     ["The direction to the next waypoint.",
      "La direction du prochain waypoint.",
      "Die Richtung zum nächsten Wegpunkt.",
      "La dirección al próximo waypoint.",
      "La direzione verso il prossimo waypoint.",
      "Retningen til næste waypoint.",
      "Riktningen till nästa waypoint.",
      "Направление на следующую путевую точку.",
      "Směr k dalšímu bodu trasy.",
      "De richting naar het volgende waypoint.",
      "Suunta seuraavaan reittipisteeseen."]),
    # 8
    (["CDI Graphic", "CDI graphique", "CDI-Grafik", "Gráfico CDI", "Grafico CDI", "CDI-grafik",
      "CDI-grafik", "График CDI", "Graf CDI", "CDI-grafiek", "CDI-kuva"],
     ["CDI", "CDI", "CDI", "CDI", "CDI", "CDI", "CDI", "CDI", "CDI", "CDI", "CDI"],
     ["A graphical representation of off-course magnitude.",
      "Une représentation graphique de l'écart de route.",
      "Eine grafische Darstellung der Kursabweichung.",
      "Una representación gráfica del desvío del rumbo.",
      "Una rappresentazione grafica dello scostamento dalla rotta.",
      "En grafisk visning af afvigelsen fra kursen.",
      "En grafisk bild av avvikelsen från kursen.",
      "Графическое изображение отклонения от курса.",
      "Grafické znázornění odchylky od kurzu.",
      "Een grafische weergave van de koersafwijking.",
      "Kurssipoikkeaman graafinen esitys."]),
    # 9
    (["Closing Spd", "Vit. rappr.", "Annäh.-Geschw.", "Vel. aprox.", "Vel. avvic.",
      "Nærm.-fart", "Närm.-fart", "Скор. сближ.", "Rychl. přibl.", "Naderingssn.",
      "Lähestymisn."],
     ["CS", "VR", "AG", "VA", "VA", "NF", "NF", "СС", "RP", "NS", "LN"],
     ["The speed at which you are traveling toward your destination.",
      "La vitesse à laquelle vous vous rapprochez de votre destination.",
      "Die Geschwindigkeit, mit der Sie sich Ihrem Ziel nähern.",
      "La velocidad con la que se acerca a su destino.",
      "La velocità con cui ci si avvicina alla destinazione.",
      "Den fart, hvormed du nærmer dig din destination.",
      "Den fart med vilken du närmar dig din destination.",
      "Скорость, с которой вы приближаетесь к пункту назначения.",
      "Rychlost, kterou se blížíte k cíli.",
      "De snelheid waarmee u uw bestemming nadert.",
      "Nopeus, jolla lähestyt määränpäätä."]),
    # 10
    (["Course", "Route prévue", "Sollkurs", "Curso", "Rotta prev.", "Planl. kurs",
      "Plan. kurs", "Курс", "Kurz", "Gepl. koers", "Kurssi"],
     ["CRS", "RPR", "SOLL", "CUR", "RPV", "PKS", "PKS", "КУРС", "KURZ", "GKRS", "KURS"],
     ["The direction you should travel to your destination when you are on the original course line.",
      "La direction à suivre vers votre destination lorsque vous êtes sur la route d'origine.",
      "Die Richtung zu Ihrem Ziel, wenn Sie sich auf der ursprünglichen Kurslinie befinden.",
      "La dirección hacia su destino cuando está en la línea de rumbo original.",
      "La direzione da seguire verso la destinazione quando si è sulla rotta originale.",
      "Den retning, du skal følge mod din destination, når du er på den oprindelige kurslinje.",
      "Den riktning du ska färdas mot din destination när du är på den ursprungliga kurslinjen.",
      "Направление на пункт назначения при движении по исходной линии курса.",
      "Směr k cíli, když se nacházíte na původní linii kurzu.",
      "De richting naar uw bestemming wanneer u op de oorspronkelijke koerslijn bent.",
      "Suunta määränpäähän, kun olet alkuperäisellä kurssilinjalla."]),
    # 11
    (["Off Course", "Hors route", "Kursabw.", "Desvío", "Fuori rotta", "Ude af kurs",
      "Ur kurs", "Откл. от курса", "Mimo kurz", "Uit koers", "Poikkeama"],
     ["XTK", "XTK", "XTK", "XTK", "XTK", "XTK", "XTK", "ОТКЛ", "XTK", "XTK", "XTK"],
     ["The distance from the course line.",
      "La distance à la ligne de route.",
      "Der Abstand von der Kurslinie.",
      "La distancia a la línea de rumbo.",
      "La distanza dalla linea di rotta.",
      "Afstanden fra kurslinjen.",
      "Avståndet från kurslinjen.",
      "Расстояние от линии курса.",
      "Vzdálenost od linie kurzu.",
      "De afstand tot de koerslijn.",
      "Etäisyys kurssilinjasta."]),
    # 12
    (["Destination", "Destination", "Ziel", "Destino", "Destinazione", "Destination",
      "Destination", "Назначение", "Cíl", "Bestemming", "Määränpää"],
     ["Dest", "Dest", "Ziel", "Dest", "Dest", "Dest", "Dest", "Назн", "Cíl", "Best", "Kohde"],
     ["The current destination.",
      "La destination actuelle.",
      "Das aktuelle Ziel.",
      "El destino actual.",
      "La destinazione attuale.",
      "Den aktuelle destination.",
      "Den aktuella destinationen.",
      "Текущий пункт назначения.",
      "Aktuální cíl.",
      "De huidige bestemming.",
      "Nykyinen määränpää."]),
    # 13
    (["Distance", "Distance", "Distanz", "Distancia", "Distanza", "Afstand", "Avstånd",
      "Расстояние", "Vzdálenost", "Afstand", "Etäisyys"],
     ["DST", "DST", "DST", "DST", "DST", "AFST", "AVST", "РАСС", "VZD", "AFST", "ETÄ"],
     ["Distance to current destination.",
      "Distance jusqu'à la destination actuelle.",
      "Distanz zum aktuellen Ziel.",
      "Distancia al destino actual.",
      "Distanza dalla destinazione attuale.",
      "Afstand til den aktuelle destination.",
      "Avstånd till den aktuella destinationen.",
      "Расстояние до текущего пункта назначения.",
      "Vzdálenost k aktuálnímu cíli.",
      "Afstand tot de huidige bestemming.",
      "Etäisyys nykyiseen määränpäähän."]),
    # 14
    (["Dest. Arrow", "Flèche dest.", "Zielpfeil", "Flecha dest.", "Freccia dest.", "Målpil",
      "Målpil", "Стрелка цели", "Šipka k cíli", "Doelpijl", "Kohdenuoli"],
     ["Steer", "Cap", "Steuer", "Rumbo", "Gov.", "Styr", "Styr", "Руль", "Říz.", "Stuur",
      "Ohjaa"],
     ["A graphical arrow showing the direction and distance to the destination.",
      "Une flèche graphique indiquant la direction et la distance de la destination.",
      "Ein grafischer Pfeil, der Richtung und Entfernung zum Ziel zeigt.",
      "Una flecha gráfica que muestra la dirección y la distancia al destino.",
      "Una freccia grafica che mostra direzione e distanza dalla destinazione.",
      "En grafisk pil, der viser retning og afstand til destinationen.",
      "En grafisk pil som visar riktning och avstånd till destinationen.",
      "Графическая стрелка, показывающая направление и расстояние до цели.",
      "Grafická šipka ukazující směr a vzdálenost k cíli.",
      "Een grafische pijl die richting en afstand tot de bestemming toont.",
      "Graafinen nuoli, joka näyttää suunnan ja etäisyyden määränpäähän."]),
    # 15
    (["Arrival Time", "Heure arrivée", "Ankunftszeit", "Hora llegada", "Ora arrivo",
      "Ankomsttid", "Ankomsttid", "Время прибытия", "Čas příjezdu", "Aankomsttijd",
      "Saapumisaika"],
     ["ETA", "HPA", "ETA", "HLL", "ETA", "ETA", "ETA", "ВПР", "ETA", "ETA", "ETA"],
     ["The estimated time of arival to the next waypoint.",
      "L'heure d'arrivée estimée au prochain waypoint.",
      "Die geschätzte Ankunftszeit am nächsten Wegpunkt.",
      "La hora estimada de llegada al próximo waypoint.",
      "L'ora di arrivo stimata al prossimo waypoint.",
      "Det anslåede ankomsttidspunkt ved næste waypoint.",
      "Den beräknade ankomsttiden till nästa waypoint.",
      "Расчетное время прибытия в следующую путевую точку.",
      "Odhadovaný čas příjezdu k dalšímu bodu trasy.",
      "De geschatte aankomsttijd bij het volgende waypoint.",
      "Arvioitu saapumisaika seuraavaan reittipisteeseen."]),
    # 16
    (["Travel Time", "Temps route", "Reisezeit", "Tiempo ruta", "Tempo percorso", "Rejsetid",
      "Restid", "Время в пути", "Doba cesty", "Reistijd", "Matka-aika"],
     ["ETE", "TPR", "ETE", "TRU", "ETE", "ETE", "ETE", "ВВП", "ETE", "ETE", "ETE"],
     ["Estimated time to travel before arrival at next waypoint.",
      "Temps de trajet estimé avant l'arrivée au prochain waypoint.",
      "Geschätzte Reisezeit bis zur Ankunft am nächsten Wegpunkt.",
      "Tiempo de viaje estimado hasta la llegada al próximo waypoint.",
      "Tempo di viaggio stimato fino all'arrivo al prossimo waypoint.",
      "Anslået rejsetid før ankomst til næste waypoint.",
      "Beräknad restid före ankomst till nästa waypoint.",
      "Расчетное время в пути до прибытия в следующую путевую точку.",
      "Odhadovaná doba cesty do příjezdu k dalšímu bodu trasy.",
      "Geschatte reistijd tot aankomst bij het volgende waypoint.",
      "Arvioitu matka-aika ennen saapumista seuraavaan reittipisteeseen."]),
    # 17
    (["UTC Arrival", "Arrivée UTC", "UTC-Ankunft", "Llegada UTC", "Arrivo UTC", "UTC-ankomst",
      "UTC-ankomst", "Прибытие UTC", "Příjezd UTC", "UTC-aankomst", "UTC-saapuminen"],
     ["U-ETA", "U-HPA", "U-ETA", "U-HLL", "U-ETA", "U-ETA", "U-ETA", "U-ВПР", "U-ETA",
      "U-ETA", "U-ETA"],
     ["The estimated UTC time of arival to the next waypoint.",
      "L'heure UTC d'arrivée estimée au prochain waypoint.",
      "Die geschätzte UTC-Ankunftszeit am nächsten Wegpunkt.",
      "La hora UTC estimada de llegada al próximo waypoint.",
      "L'ora UTC di arrivo stimata al prossimo waypoint.",
      "Det anslåede UTC-ankomsttidspunkt ved næste waypoint.",
      "Den beräknade UTC-ankomsttiden till nästa waypoint.",
      "Расчетное время прибытия UTC в следующую путевую точку.",
      "Odhadovaný čas příjezdu UTC k dalšímu bodu trasy.",
      "De geschatte UTC-aankomsttijd bij het volgende waypoint.",
      "Arvioitu UTC-saapumisaika seuraavaan reittipisteeseen."]),
    # 18
    (["Total Arrival", "Arrivée totale", "Gesamtankunft", "Llegada total", "Arrivo totale",
      "Samlet ankomst", "Total ankomst", "Общее прибытие", "Celk. příjezd", "Totale aankomst",
      "Kok. saapuminen"],
     ["T-ETA", "T-HPA", "T-ETA", "T-HLL", "T-ETA", "T-ETA", "T-ETA", "О-ВПР", "T-ETA",
      "T-ETA", "T-ETA"],
     ["The estimated time of arrival to the end of the route.",
      "L'heure d'arrivée estimée à la fin de l'itinéraire.",
      "Die geschätzte Ankunftszeit am Ende der Route.",
      "La hora estimada de llegada al final de la ruta.",
      "L'ora di arrivo stimata alla fine della rotta.",
      "Det anslåede ankomsttidspunkt ved rutens slutning.",
      "Den beräknade ankomsttiden till ruttens slut.",
      "Расчетное время прибытия в конец маршрута.",
      "Odhadovaný čas příjezdu na konec trasy.",
      "De geschatte aankomsttijd aan het einde van de route.",
      "Arvioitu saapumisaika reitin loppuun."]),
    # 19
    (["Total Travel", "Trajet total", "Gesamtreise", "Viaje total", "Viaggio totale",
      "Samlet rejse", "Total restid", "Всего в пути", "Celk. cesta", "Totale reis",
      "Kok. matka-aika"],
     ["T-ETE", "T-TPR", "T-ETE", "T-TRU", "T-ETE", "T-ETE", "T-ETE", "О-ВВП", "T-ETE",
      "T-ETE", "T-ETE"],
     ["Total amount of time to travel to the end of the route.",
      "Temps total de trajet jusqu'à la fin de l'itinéraire.",
      "Gesamte Reisezeit bis zum Ende der Route.",
      "Tiempo total de viaje hasta el final de la ruta.",
      "Tempo totale di viaggio fino alla fine della rotta.",
      "Samlet rejsetid til rutens slutning.",
      "Total restid till ruttens slut.",
      "Общее время в пути до конца маршрута.",
      "Celková doba cesty na konec trasy.",
      "Totale reistijd tot het einde van de route.",
      "Kokonaismatka-aika reitin loppuun."]),
    # 20
    (["T-UTC Arrival", "Arrivée T-UTC", "T-UTC-Ankunft", "Llegada T-UTC", "Arrivo T-UTC",
      "T-UTC-ankomst", "T-UTC-ankomst", "Прибытие T-UTC", "Příjezd T-UTC", "T-UTC-aankomst",
      "T-UTC-saapuminen"],
     ["T-UTC", "T-UTC", "T-UTC", "T-UTC", "T-UTC", "T-UTC", "T-UTC", "О-UTC", "T-UTC",
      "T-UTC", "T-UTC"],
     ["The estimated UTC time of arrival to the end of the route.",
      "L'heure UTC d'arrivée estimée à la fin de l'itinéraire.",
      "Die geschätzte UTC-Ankunftszeit am Ende der Route.",
      "La hora UTC estimada de llegada al final de la ruta.",
      "L'ora UTC di arrivo stimata alla fine della rotta.",
      "Det anslåede UTC-ankomsttidspunkt ved rutens slutning.",
      "Den beräknade UTC-ankomsttiden till ruttens slut.",
      "Расчетное время прибытия UTC в конец маршрута.",
      "Odhadovaný čas příjezdu UTC na konec trasy.",
      "De geschatte UTC-aankomsttijd aan het einde van de route.",
      "Arvioitu UTC-saapumisaika reitin loppuun."]),
    # 21
    (["Total Distance", "Distance totale", "Gesamtdistanz", "Distancia total",
      "Distanza totale", "Samlet afstand", "Totalt avstånd", "Общее расст.",
      "Celk. vzdálenost", "Totale afstand", "Kok. etäisyys"],
     ["T-DST", "T-DST", "T-DST", "T-DST", "T-DST", "T-AFS", "T-AVS", "О-РАС", "C-VZD", "T-AFS",
      "K-ETÄ"],
     ["The distance to the end of the route.",
      "La distance jusqu'à la fin de l'itinéraire.",
      "Die Distanz bis zum Ende der Route.",
      "La distancia hasta el final de la ruta.",
      "La distanza dalla fine della rotta.",
      "Afstanden til rutens slutning.",
      "Avståndet till ruttens slut.",
      "Расстояние до конца маршрута.",
      "Vzdálenost na konec trasy.",
      "De afstand tot het einde van de route.",
      "Etäisyys reitin loppuun."]),
    # 22
    (["Odometer", "Odomètre", "Kilometerz.", "Odómetro", "Contachilometri", "Kilometert.",
      "Vägmätare", "Одометр", "Počítadlo km", "Kilometerteller", "Matkamittari"],
     ["ODO", "ODO", "ODO", "ODO", "ODO", "ODO", "ODO", "ОДОМ", "ODO", "ODO", "ODO"],
     ["Absolute total distance traveled.",
      "Distance totale absolue parcourue.",
      "Insgesamt zurückgelegte Strecke.",
      "Distancia total absoluta recorrida.",
      "Distanza totale assoluta percorsa.",
      "Den samlede tilbagelagte afstand.",
      "Total tillryggalagd sträcka.",
      "Общее пройденное расстояние.",
      "Celková ujetá vzdálenost.",
      "Totaal afgelegde afstand.",
      "Kuljettu kokonaismatka."]),
    # 23
    (["Avg Speed", "Vitesse moy.", "Mittl. Geschw.", "Vel. media", "Velocità media",
      "Gns. fart", "Medelfart", "Ср. скорость", "Prům. rychlost", "Gem. snelheid",
      "Keskinopeus"],
     ["AVG", "MOY", "MITT", "MED", "MED", "GNS", "MED", "СР", "PRŮM", "GEM", "KESK"],
     ["The average speed calculated since the trip was reset.",
      "La vitesse moyenne calculée depuis la remise à zéro du trajet.",
      "Die Durchschnittsgeschwindigkeit seit dem Zurücksetzen der Reise.",
      "La velocidad media calculada desde que se reinició el viaje.",
      "La velocità media calcolata dall'azzeramento del viaggio.",
      "Gennemsnitsfarten beregnet siden turen blev nulstillet.",
      "Medelfarten beräknad sedan resan nollställdes.",
      "Средняя скорость с момента сброса поездки.",
      "Průměrná rychlost vypočtená od vynulování cesty.",
      "De gemiddelde snelheid sinds de rit werd teruggezet.",
      "Keskinopeus matkan nollauksesta lähtien."]),
    # 24
    (["Trip Dist", "Dist. trajet", "Reisedistanz", "Dist. viaje", "Dist. viaggio",
      "Turafstand", "Tursträcka", "Расст. поездки", "Vzdál. cesty", "Ritafstand",
      "Matkan pituus"],
     ["TRP-D", "TRJ-D", "REI-D", "VIA-D", "VIA-D", "TUR-A", "TUR-S", "ПОЕ-Р", "CES-V",
      "RIT-A", "MAT-P"],
     ["Total distance traveled since the trip was reset.",
      "Distance totale parcourue depuis la remise à zéro du trajet.",
      "Zurückgelegte Strecke seit dem Zurücksetzen der Reise.",
      "Distancia total recorrida desde que se reinició el viaje.",
      "Distanza totale percorsa dall'azzeramento del viaggio.",
      "Samlet tilbagelagt afstand siden turen blev nulstillet.",
      "Total sträcka sedan resan nollställdes.",
      "Расстояние, пройденное с момента сброса поездки.",
      "Celková vzdálenost ujetá od vynulování cesty.",
      "Totaal afgelegde afstand sinds de rit werd teruggezet.",
      "Kuljettu matka matkan nollauksesta lähtien."]),
    # 25
    (["Max Speed", "Vitesse max.", "Max. Geschw.", "Vel. máxima", "Velocità max.",
      "Maks. fart", "Maxfart", "Макс. скорость", "Max. rychlost", "Max. snelheid",
      "Huippunopeus"],
     ["MAX", "MAX", "MAX", "MÁX", "MAX", "MAKS", "MAX", "МАКС", "MAX", "MAX", "MAKS"],
     ["The maximum speed achieved since the trip was reset.",
      "La vitesse maximale atteinte depuis la remise à zéro du trajet.",
      "Die höchste Geschwindigkeit seit dem Zurücksetzen der Reise.",
      "La velocidad máxima alcanzada desde que se reinició el viaje.",
      "La velocità massima raggiunta dall'azzeramento del viaggio.",
      "Den største fart opnået siden turen blev nulstillet.",
      "Den högsta farten sedan resan nollställdes.",
      "Максимальная скорость с момента сброса поездки.",
      "Nejvyšší rychlost dosažená od vynulování cesty.",
      "De hoogste snelheid sinds de rit werd teruggezet.",
      "Suurin nopeus matkan nollauksesta lähtien."]),
    # 26
    (["Trip Time", "Durée trajet", "Fahrtdauer", "Tiempo viaje", "Durata viaggio", "Turtid",
      "Turtid", "Время поездки", "Čas cesty", "Rittijd", "Ajoaika"],
     ["TRP-T", "TRJ-T", "REI-T", "VIA-T", "VIA-T", "TUR-T", "TUR-T", "ПОЕ-В", "CES-Č",
      "RIT-T", "MAT-A"],
     ["Total amount of time since the trip was reset.",
      "Durée totale depuis la remise à zéro du trajet.",
      "Gesamte Zeit seit dem Zurücksetzen der Reise.",
      "Tiempo total desde que se reinició el viaje.",
      "Tempo totale dall'azzeramento del viaggio.",
      "Samlet tid siden turen blev nulstillet.",
      "Total tid sedan resan nollställdes.",
      "Общее время с момента сброса поездки.",
      "Celková doba od vynulování cesty.",
      "Totale tijd sinds de rit werd teruggezet.",
      "Kokonaisaika matkan nollauksesta lähtien."]),
    # 27
    (["Date", "Date", "Datum", "Fecha", "Data", "Dato", "Datum", "Дата", "Datum", "Datum",
      "Päivämäärä"],
     ["Date", "Date", "Datum", "Fecha", "Data", "Dato", "Datum", "Дата", "Datum", "Datum",
      "Pvm"],
     ["The current date.",
      "La date du jour.",
      "Das aktuelle Datum.",
      "La fecha actual.",
      "La data attuale.",
      "Dags dato.",
      "Dagens datum.",
      "Текущая дата.",
      "Aktuální datum.",
      "De huidige datum.",
      "Nykyinen päivämäärä."]),
    # 28
    (["Hours Used", "Heures utilis.", "Betriebsstd.", "Horas de uso", "Ore di utilizzo",
      "Driftstimer", "Drifttimmar", "Часы работы", "Provozní hod.", "Bedrijfsuren",
      "Käyttötunnit"],
     ["HRS", "HRS", "STD", "HRS", "ORE", "TIM", "TIM", "ЧАС", "HOD", "UUR", "TUN"],
     ["Total hours of operation.",
      "Nombre total d'heures de fonctionnement.",
      "Gesamte Betriebsstunden.",
      "Total de horas de funcionamiento.",
      "Ore totali di funzionamento.",
      "Samlet antal driftstimer.",
      "Totalt antal drifttimmar.",
      "Общее время работы в часах.",
      "Celkový počet provozních hodin.",
      "Totaal aantal bedrijfsuren.",
      "Käyttötunnit yhteensä."]),
    # 29
    (["Local Time", "Heure locale", "Ortszeit", "Hora local", "Ora locale", "Lokal tid",
      "Lokal tid", "Местное время", "Místní čas", "Lokale tijd", "Paikallinen aika"],
     ["Time", "Heure", "Zeit", "Hora", "Ora", "Tid", "Tid", "Время", "Čas", "Tijd", "Aika"],
     ["The current Local Time.",
      "L'heure locale actuelle.",
      "Die aktuelle Ortszeit.",
      "La hora local actual.",
      "L'ora locale attuale.",
      "Den aktuelle lokale tid.",
      "Den aktuella lokala tiden.",
      "Текущее местное время.",
      "Aktuální místní čas.",
      "De huidige lokale tijd.",
      "Nykyinen paikallinen aika."]),
    # 30
    (["UTC Time", "Heure UTC", "UTC-Zeit", "Hora UTC", "Ora UTC", "UTC-tid", "UTC-tid",
      "Время UTC", "Čas UTC", "UTC-tijd", "UTC-aika"],
     ["UTC", "UTC", "UTC", "UTC", "UTC", "UTC", "UTC", "UTC", "UTC", "UTC", "UTC"],
     ["Universal Coordinated Time (Zulu or Greenwich Mean Time, GMT)",
      "Temps universel coordonné (heure Zulu ou de Greenwich, GMT)",
      "Koordinierte Weltzeit (Zulu- oder Greenwich-Zeit, GMT)",
      "Tiempo universal coordinado (hora Zulu o de Greenwich, GMT)",
      "Tempo coordinato universale (ora Zulu o di Greenwich, GMT)",
      "Koordineret universaltid (Zulu- eller Greenwich-tid, GMT)",
      "Koordinerad universell tid (Zulu- eller Greenwichtid, GMT)",
      "Всемирное координированное время (Зулу или время по Гринвичу, GMT)",
      "Koordinovaný světový čas (Zulu nebo greenwichský čas, GMT)",
      "Gecoördineerde wereldtijd (Zulu- of Greenwich-tijd, GMT)",
      "Koordinoitu yleisaika (Zulu- tai Greenwichin aika, GMT)"]),
    # 31
    (["Internal Temp.", "Temp. interne", "Innentemp.", "Temp. interna", "Temp. interna",
      "Intern temp.", "Intern temp.", "Внутр. темп.", "Vnitřní tepl.", "Interne temp.",
      "Sisälämpö"],
     ["Tint", "Tint", "Tint", "Tint", "Tint", "Tint", "Tint", "Tвн", "Tvn", "Tint", "Tsis"],
     ["The internal temperature of the product according to the thermistor.",
      "La température interne de l'appareil mesurée par la thermistance.",
      "Die Innentemperatur des Geräts laut Thermistor.",
      "La temperatura interna del aparato según el termistor.",
      "La temperatura interna dell'apparecchio secondo il termistore.",
      "Apparatets indre temperatur ifølge termistoren.",
      "Apparatens inre temperatur enligt termistorn.",
      "Внутренняя температура прибора по термистору.",
      "Vnitřní teplota přístroje podle termistoru.",
      "De interne temperatuur van het apparaat volgens de thermistor.",
      "Laitteen sisälämpötila termistorin mukaan."]),
    # 32
    (["Thermistor Resistance", "Résistance thermistance", "Thermistorwiderstand",
      "Resistencia termistor", "Resistenza termistore", "Termistormodstand",
      "Termistorresistans", "Сопротивление термистора", "Odpor termistoru",
      "Thermistorweerstand", "Termistorin resistanssi"],
     ["Rtherm", "Rtherm", "Rtherm", "Rtherm", "Rtherm", "Rtherm", "Rtherm", "Rтерм", "Rterm",
      "Rtherm", "Rterm"],
     ["The resistance across the thermistor.",
      "La résistance aux bornes de la thermistance.",
      "Der Widerstand über dem Thermistor.",
      "La resistencia en el termistor.",
      "La resistenza ai capi del termistore.",
      "Modstanden over termistoren.",
      "Resistansen över termistorn.",
      "Сопротивление термистора.",
      "Odpor na termistoru.",
      "De weerstand over de thermistor.",
      "Termistorin yli mitattu resistanssi."]),
    # 33
    (["Voltage", "Tension", "Spannung", "Voltaje", "Tensione", "Spænding", "Spänning",
      "Напряжение", "Napětí", "Spanning", "Jännite"],
     ["Volts", "Volts", "Volt", "Voltios", "Volt", "Volt", "Volt", "Вольт", "Volty", "Volt",
      "Voltit"],
     ["The current battery voltage.",
      "La tension actuelle de la batterie.",
      "Die aktuelle Batteriespannung.",
      "El voltaje actual de la batería.",
      "La tensione attuale della batteria.",
      "Den aktuelle batterispænding.",
      "Den aktuella batterispänningen.",
      "Текущее напряжение батареи.",
      "Aktuální napětí baterie.",
      "De huidige batterijspanning.",
      "Akun nykyinen jännite."]),
]

# (table name, texts in the order of LANG)
LABELS = [
    ('kGoingToText', ["Going To", "Vers", "Nach", "Hacia", "Verso", "Mod", "Mot", "Следуем к",
                      "Cesta do", "Naar", "Kohde"]),
    ('kGoingFromText', ["Going From", "Depuis", "Von", "Desde", "Da", "Fra", "Från",
                        "Следуем от", "Cesta z", "Van", "Lähtö"]),
]
UNITS = [
    # Shown after the degree sign.
    ('kFahrenheitName', ["F", "F", "F", "F", "F", "F", "F", "F", "F", "F", "F"]),
    ('kCelsiusName', ["C", "C", "C", "C", "C", "C", "C", "С", "C", "C", "C"]),
    ('kVoltName', ["V", "V", "V", "V", "V", "V", "V", "В", "V", "V", "V"]),
    ('kTrueNorthName', ["true", "vrai", "rw", "verd", "vero", "sand", "sann", "ист", "zem",
                        "waar", "tosi"]),
    ('kMagneticNorthName', ["mag", "mag", "mw", "mag", "mag", "mag", "mag", "маг", "mag", "mag",
                            "magn"]),
]


def literal(text, lang):
    """The C literal of a text. Bank 1 holds only the Russian letters and the
    blank, so the eighth language's digits, signs and Latin letters go in
    bank 0, between runs of bank-1 letters."""
    if lang != 7 or all(ord(c) < 0x80 for c in text):
        return table_literal(text, lang)
    runs = []
    for c in text:
        cyrillic = 0x400 <= ord(c) <= 0x4FF
        bank = runs[-1][0] if c == ' ' and runs else (1 if cyrillic else 0)
        if runs and runs[-1][0] == bank:
            runs[-1][1] += c
        else:
            runs.append([bank, c])
    return ' '.join(enc(t, 7 if bank else 0) for bank, t in runs)


def text_rows(texts, indent):
    assert len(texts) == 11, texts
    out = []
    for i, t in enumerate(texts):
        note = (': ' + t) if i in (7, 8) else ''
        out.append('%s%s,  // %s%s\n' % (indent, literal(t, i), LANG[i], note))
    return ''.join(out)


def kind_table(name, rows):
    out = ['const char* const %s[kCatalogueKinds][kLanguageCount] = {\n' % name]
    for kind, texts in enumerate(rows):
        out.append('    {  // %d: %s\n' % (kind, texts[0]))
        out.append(text_rows(texts, '        '))
        out.append('    },\n')
    out.append('};\n')
    return ''.join(out)


def tables(texts):
    out = []
    for name, t in texts:
        out.append('const char* const %s[kLanguageCount] = {\n' % name)
        out.append(text_rows(t, '    '))
        out.append('};\n')
    return out


def write(name, about, body):
    header = [about,
              '// in the eleven UI languages as 8-bit text with bank escapes (see\n'
              '// tools/ui_texts.py; the eighth language\'s signs and digits stay in bank 0).\n'
              '// Generated by tools/data_field_texts.py from its readable source; edit that.\n',
              '// clang-format off\n']
    os.makedirs(GENERATED, exist_ok=True)
    with open(os.path.join(GENERATED, name), 'w') as f:
        f.write(''.join(header + body + ['// clang-format on\n']))


def main():
    assert len(KINDS) == 34
    catalogue = tables(LABELS)
    for i, name in enumerate(['kDataFieldNames', 'kDataFieldAbbrevs', 'kDataFieldDescriptions']):
        catalogue.append(kind_table(name, [k[i] for k in KINDS]))
    write('data_field_texts.inc',
          '// The data-field catalogue\'s texts by kind 0..33, and the labels of the\n'
          '// "Destination" field,\n', catalogue)
    write('data_field_unit_texts.inc',
          '// The unit names the data fields add to the map\'s, one table per name,\n',
          tables(UNITS))


if __name__ == '__main__':
    main()
