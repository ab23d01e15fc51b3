# Generates src/ui/screens/tools/generated/time_screen_texts.inc: the texts of
# the time and timer screens (Time Settings, Daylight Saving, Alarm Clock,
# Down Timer, Up Timer) and the Trip Calculator, in the eleven UI languages.
# The daylight-saving region names and the words of its rule texts are the
# same in every language and live beside the clock's region table.
# Run: python3 tools/time_screen_texts.py
import os
import sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ui_texts import write_text_declarations, write_text_tables  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')

# (table name, texts in the order of LANG: English, French, German, Spanish,
# Italian, Danish, Swedish, Russian, Czech, Dutch, Finnish)
TEXTS = [
    # ---- Time Settings
    ('kTimeSettingsTitle', [
        "Time Settings", "Réglage heure", "Zeiteinstellungen", "Configurar hora",
        "Impostazioni ora", "Tidsindstillinger", "Tidsinställningar", "Настройка времени",
        "Nastavení času", "Tijdinstellingen", "Aika-asetukset"]),
    ('kLocalTimeLabel', [
        "Local Time", "Heure locale", "Ortszeit", "Hora local", "Ora locale", "Lokal tid",
        "Lokal tid", "Местное время", "Místní čas", "Lokale tijd", "Paikallinen aika"]),
    ('kMonthLabel', [
        "Month", "Mois", "Monat", "Mes", "Mese", "Måned", "Månad", "Месяц", "Měsíc", "Maand",
        "Kuukausi"]),
    ('kDayLabel', [
        "Day", "Jour", "Tag", "Día", "Giorno", "Dag", "Dag", "День", "Den", "Dag", "Päivä"]),
    ('kYearLabel', [
        "Year", "Année", "Jahr", "Año", "Anno", "År", "År", "Год", "Rok", "Jaar", "Vuosi"]),
    ('kConfigDstLabel', [
        "Config DST", "Config. heure été", "Sommerzeit einst.", "Config. horario verano",
        "Config. ora legale", "Opsæt sommertid", "Ställ in sommartid", "Летнее время",
        "Nastavit letní čas", "Zomertijd instellen", "Kesäaika-asetus"]),
    ('kDstLabel', [
        "DST:", "Été :", "SZ:", "Verano:", "Legale:", "Sommer:", "Sommar:", "Летнее:", "Letní:",
        "Zomer:", "Kesä:"]),
    ('kManualConfigurationText', [
        "manual configuration", "configuration manuelle", "manuelle Einstellung",
        "configuración manual", "configurazione manuale", "manuel opsætning",
        "manuell inställning", "ручная настройка", "ruční nastavení", "handmatige instelling",
        "käsin asetettu"]),
    ('kDstOffText', [
        "Off", "Non", "Aus", "No", "No", "Fra", "Av", "Выкл", "Vyp", "Uit", "Pois"]),
    ('kInvalidTimeError', [
        "You entered an invalid time.", "L'heure saisie n'est pas valide.",
        "Die eingegebene Uhrzeit ist ungültig.", "La hora introducida no es válida.",
        "L'ora inserita non è valida.", "Det indtastede klokkeslæt er ugyldigt.",
        "Den angivna tiden är ogiltig.", "Введено неверное время.", "Zadaný čas je neplatný.",
        "De ingevoerde tijd is ongeldig.", "Annettu aika ei kelpaa."]),
    ('kInvalidDateError', [
        "You entered an invalid date.", "La date saisie n'est pas valide.",
        "Das eingegebene Datum ist ungültig.", "La fecha introducida no es válida.",
        "La data inserita non è valida.", "Den indtastede dato er ugyldig.",
        "Det angivna datumet är ogiltigt.", "Введена неверная дата.", "Zadané datum je neplatné.",
        "De ingevoerde datum is ongeldig.", "Annettu päivämäärä ei kelpaa."]),
    # ---- Daylight Saving
    ('kDaylightSavingTitle', [
        "Daylight Saving", "Heure d'été", "Sommerzeit", "Horario de verano", "Ora legale",
        "Sommertid", "Sommartid", "Летнее время", "Letní čas", "Zomertijd", "Kesäaika"]),
    ('kCountryLabel', [
        "Country", "Pays", "Land", "País", "Paese", "Land", "Land", "Страна", "Země", "Land",
        "Maa"]),
    # ---- Alarm Clock
    ('kAlarmClockTitle', [
        "Alarm Clock", "Réveil", "Wecker", "Despertador", "Sveglia", "Vækkeur", "Väckarklocka",
        "Будильник", "Budík", "Wekker", "Herätyskello"]),
    ('kAlarmClockOnLabel', [
        "Alarm Clock On", "Réveil activé", "Wecker ein", "Despertador activo",
        "Sveglia attiva", "Vækkeur til", "Väckarklocka på", "Будильник вкл", "Budík zapnut",
        "Wekker aan", "Herätys päällä"]),
    ('kAlarmTimeLabel', [
        "Alarm Time", "Heure du réveil", "Weckzeit", "Hora de alarma", "Ora sveglia",
        "Vækketid", "Väckningstid", "Время сигнала", "Čas buzení", "Wektijd", "Herätysaika"]),
    ('kInvalidAlarmTimeError', [
        "Invalid alarm time.", "Heure de réveil non valide.", "Ungültige Weckzeit.",
        "Hora de alarma no válida.", "Ora della sveglia non valida.", "Ugyldig vækketid.",
        "Ogiltig väckningstid.", "Неверное время сигнала.", "Neplatný čas buzení.",
        "Ongeldige wektijd.", "Virheellinen herätysaika."]),
    # ---- Down Timer and Up Timer
    ('kDownTimerTitle', [
        "Down Timer", "Décompte", "Countdown", "Cuenta atrás", "Countdown",
        "Nedtælling", "Nedräkning", "Отсчёт", "Odpočet", "Afteltimer",
        "Alaslaskuri"]),
    ('kAlarmOnLabel', [
        "Alarm On", "Alarme active", "Alarm ein", "Alarma activa", "Allarme attivo",
        "Alarm til", "Larm på", "Сигнал вкл", "Alarm zapnut", "Alarm aan", "Hälytys päällä"]),
    ('kResetDownTimerLabel', [
        "Reset Down Timer", "Réinit. compte à rebours", "Countdown zurücksetzen",
        "Reiniciar cuenta atrás", "Azzera conto alla rov.", "Nulstil nedtælling",
        "Nollställ nedräkning", "Сбросить отсчёт", "Vynulovat odpočet", "Afteltimer resetten",
        "Nollaa laskeva"]),
    ('kInitialValueLabel', [
        "Initial Value", "Valeur initiale", "Anfangswert", "Valor inicial", "Valore iniziale",
        "Startværdi", "Startvärde", "Начальное значение", "Počáteční hodnota", "Beginwaarde",
        "Alkuarvo"]),
    ('kUpTimerTitle', [
        "Up Timer", "Chronomètre", "Stoppuhr", "Cronómetro", "Cronometro", "Stopur", "Tidtagning",
        "Секундомер", "Stopky", "Stopwatch", "Sekuntikello"]),
    ('kResetUpTimerLabel', [
        "Reset Up Timer", "Réinit. chronomètre", "Stoppuhr zurücksetzen",
        "Reiniciar cronómetro", "Azzera cronometro", "Nulstil stopur", "Nollställ tidtagning",
        "Сбросить секундомер", "Vynulovat stopky", "Stopwatch resetten",
        "Nollaa sekuntikello"]),
    ('kUpTimerAlarmLabel', [
        "Up Timer Alarm", "Alarme chronomètre", "Stoppuhr-Alarm", "Alarma cronómetro",
        "Allarme cronometro", "Stopur-alarm", "Tidtagningslarm", "Сигнал секундомера",
        "Alarm stopek", "Stopwatch-alarm", "Sekuntikellon hälytys"]),
    # ---- Trip Calculator
    ('kTripCalculatorTitle', [
        "Trip Calculator", "Calculateur trajet", "Reisedaten", "Calculadora de viaje",
        "Calcolo viaggio", "Turberegner", "Färdberäkning", "Путевой компьютер",
        "Výpočet cesty", "Reiscalculator", "Matkalaskin"]),
    ('kTripActiveLabel', [
        "Trip Active", "Trajet actif", "Reise aktiv", "Viaje activo", "Viaggio attivo",
        "Tur aktiv", "Färd aktiv", "Поездка вкл", "Cesta aktivní", "Reis actief",
        "Matka käynnissä"]),
    ('kSpeedThresholdLabel', [
        "Spd Threshold", "Seuil vitesse", "Geschw.-Schwelle", "Umbral veloc.", "Soglia veloc.",
        "Fartgrænse", "Fartgräns", "Порог скорости", "Práh rychlosti", "Snelheidsdrempel",
        "Nopeusraja"]),
    ('kResetTripLabel', [
        "Reset Trip", "Réinit. trajet", "Reise zurücksetzen", "Reiniciar viaje",
        "Azzera viaggio", "Nulstil tur", "Nollställ färd", "Сбросить поездку",
        "Vynulovat cestu", "Reis resetten", "Nollaa matka"]),
    ('kSpeedLineText', [
        "Speed: ", "Vitesse : ", "Geschw.: ", "Veloc.: ", "Veloc.: ", "Fart: ", "Fart: ",
        "Скорость: ", "Rychlost: ", "Snelheid: ", "Nopeus: "]),
    ('kAverageLineText', [
        "Avg: ", "Moy. : ", "Mittel: ", "Media: ", "Media: ", "Gns.: ", "Medel: ", "Средн.: ",
        "Prům.: ", "Gem.: ", "Keskim.: "]),
    ('kMaximumLineText', [
        "Max: ", "Max. : ", "Max.: ", "Máx.: ", "Max: ", "Maks.: ", "Max: ", "Макс.: ",
        "Max.: ", "Max.: ", "Maks.: "]),
    ('kDistanceLineText', [
        "Dist: ", "Dist. : ", "Strecke: ", "Dist.: ", "Dist.: ", "Dist.: ", "Sträcka: ",
        "Путь: ", "Vzdál.: ", "Afst.: ", "Matka: "]),
    ('kTripTimeLineText', [
        "Trip Time: ", "Durée : ", "Reisezeit: ", "Tiempo: ", "Tempo: ", "Turtid: ", "Färdtid: ",
        "Время: ", "Čas cesty: ", "Reistijd: ", "Matka-aika: "]),
    # The trip's units by the distance choice of record 4: statute,
    # nautical, metric.
    ('kStatuteSpeedText', [
        "mph", "mph", "mph", "mph", "mph", "mph", "mph", "ми/ч", "mph", "mph", "mph"]),
    ('kNauticalSpeedText', [
        "kt", "nd", "kn", "nd", "nd", "kn", "knop", "уз", "kn", "kn", "kn"]),
    ('kMetricSpeedText', [
        "kph", "km/h", "km/h", "km/h", "km/h", "km/t", "km/h", "км/ч", "km/h", "km/u", "km/h"]),
    ('kStatuteDistanceText', [
        "mi", "mi", "mi", "mi", "mi", "mi", "mi", "миль", "mi", "mi", "mi"]),
    ('kNauticalDistanceText', [
        "nm", "mn", "sm", "mn", "mn", "sm", "nm", "м.миль", "nm", "nm", "mpk"]),
    ('kMetricDistanceText', [
        "km", "km", "km", "km", "km", "km", "km", "км", "km", "km", "km"]),
]


DECLARATIONS_COMMENT = """// The texts of the time, timer and trip screens (time_screen_texts.inc holds
// them), each a UI text of the eleven languages.
// Generated by tools/time_screen_texts.py from its readable source; edit that.
"""


def main():
    folder = os.path.join(ROOT, 'src/ui/screens/tools/generated')
    write_text_tables(os.path.join(folder, 'time_screen_texts.inc'),
                      '''// The texts of the time, timer and trip screens, each in the eleven UI
// languages as 8-bit text with bank escapes (see tools/ui_texts.py).
// Generated by tools/time_screen_texts.py from its readable source; edit that.
''', TEXTS)
    write_text_declarations(os.path.join(folder, 'time_screen_texts.h'), DECLARATIONS_COMMENT,
                            'ui/screens/tools/layer.h', TEXTS)


main()
