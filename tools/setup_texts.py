# Generates src/ui/screens/setup/generated/setup_texts.inc: the labels, help
# texts and choice texts of the port, DGPS, units and GPS alarm set-up
# screens, in the eleven UI languages, and setup_texts_names.inc beside it,
# their declarations (included by ui/screens/setup/setup_texts.h).
# Run: python3 tools/setup_texts.py
import os
import sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ui_texts import write_text_tables  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')


def same(text):
    """A text that reads the same in every language."""
    return [text] * 11


# (table name, texts in the order of LANG: English, French, German, Spanish,
# Italian, Danish, Swedish, Russian, Czech, Dutch, Finnish)
TEXTS = [
    # ---- Communication Port ----
    ('kCommPortTitle', ["Communication Port", "Port de communication", "Schnittstelle", "Puerto de comunicación", "Porta di comunicazione", "Kommunikationsport", "Kommunikationsport", "Порт связи", "Komunikační port", "Communicatiepoort", "Tiedonsiirtoportti"]),
    ('kBaudRateLabel', ["Baud Rate", "Vitesse en bauds", "Baudrate", "Velocidad en baudios", "Velocità baud", "Baudhastighed", "Överföringshastighet", "Скорость", "Přenosová rychlost", "Baudsnelheid", "Siirtonopeus"]),
    ('kNmeaInputLabel', ["NMEA Input", "Entrée NMEA", "NMEA-Eingang", "Entrada NMEA", "Ingresso NMEA", "NMEA-indgang", "NMEA-ingång", "Вход NMEA", "Vstup NMEA", "NMEA-invoer", "NMEA-tulo"]),
    ('kNmeaGpsInputLabel', ["NMEA GPS Input", "Entrée GPS NMEA", "NMEA-GPS-Eing.", "Entr. GPS NMEA", "Ingr. GPS NMEA", "NMEA GPS-ind.", "NMEA GPS-ingång", "Вход GPS NMEA", "Vstup GPS NMEA", "NMEA GPS-invoer", "NMEA GPS -tulo"]),
    ('kNmeaOutputLabel', ["NMEA Output", "Sortie NMEA", "NMEA-Ausgang", "Salida NMEA", "Uscita NMEA", "NMEA-udgang", "NMEA-utgång", "Выход NMEA", "Výstup NMEA", "NMEA-uitvoer", "NMEA-lähtö"]),
    ('kConfigureNmeaLabel', ["Configure NMEA", "Configurer NMEA", "NMEA einrichten", "Configurar NMEA", "Configura NMEA", "Opsæt NMEA", "Konfigurera NMEA", "Настройка NMEA", "Nastavit NMEA", "NMEA instellen", "Määritä NMEA"]),
    ('kVsiProtocolLabel', ["VSI Protocol", "Protocole VSI", "VSI-Protokoll", "Protocolo VSI", "Protocollo VSI", "VSI-protokol", "VSI-protokoll", "Протокол VSI", "Protokol VSI", "VSI-protocol", "VSI-protokolla"]),
    ('kMagnavoxDgpsLabel', ["Magnavox DGPS", "DGPS Magnavox", "Magnavox-DGPS", "DGPS Magnavox", "DGPS Magnavox", "Magnavox-DGPS", "Magnavox-DGPS", "DGPS Magnavox", "DGPS Magnavox", "Magnavox-DGPS", "Magnavox-DGPS"]),
    ('kStarlinkDgpsLabel', ["Starlink DGPS", "DGPS Starlink", "Starlink-DGPS", "DGPS Starlink", "DGPS Starlink", "Starlink-DGPS", "Starlink-DGPS", "DGPS Starlink", "DGPS Starlink", "Starlink-DGPS", "Starlink-DGPS"]),
    ('kConfigureDgpsLabel', ["Configure DGPS", "Configurer DGPS", "DGPS einrichten", "Configurar DGPS", "Configura DGPS", "Opsæt DGPS", "Konfigurera DGPS", "Настройка DGPS", "Nastavit DGPS", "DGPS instellen", "Määritä DGPS"]),
    ('kBaudRateHelp', ["Sets the speed at which data is sent over this communications port.",
                       "Règle la vitesse de transmission des données sur ce port.",
                       "Legt die Geschwindigkeit fest, mit der Daten über diese Schnittstelle gesendet werden.",
                       "Ajusta la velocidad de envío de datos por este puerto.",
                       "Imposta la velocità di invio dei dati su questa porta.",
                       "Angiver hastigheden, som data sendes med på denne port.",
                       "Anger hastigheten som data skickas med på denna port.",
                       "Задает скорость передачи данных через этот порт.",
                       "Nastaví rychlost odesílání dat tímto portem.",
                       "Stelt de snelheid in waarmee gegevens via deze poort worden verzonden.",
                       "Asettaa nopeuden, jolla tietoja lähetetään tämän portin kautta."]),
    ('kNmeaInputHelp', ["Accept input data in the NMEA 0183 v2.0 standard format.",
                        "Accepter des données d'entrée au format standard NMEA 0183 v2.0.",
                        "Eingangsdaten im Standardformat NMEA 0183 v2.0 annehmen.",
                        "Aceptar datos de entrada en el formato estándar NMEA 0183 v2.0.",
                        "Accetta dati in ingresso nel formato standard NMEA 0183 v2.0.",
                        "Modtag data i standardformatet NMEA 0183 v2.0.",
                        "Ta emot data i standardformatet NMEA 0183 v2.0.",
                        "Принимать данные в стандартном формате NMEA 0183 v2.0.",
                        "Přijímat vstupní data ve standardním formátu NMEA 0183 v2.0.",
                        "Invoergegevens accepteren in het standaardformaat NMEA 0183 v2.0.",
                        "Vastaanota tietoja NMEA 0183 v2.0 -vakiomuodossa."]),
    ('kNmeaOutputHelp', ["Output data in the NMEA 0183 v2.0 standard format.",
                         "Envoyer des données au format standard NMEA 0183 v2.0.",
                         "Daten im Standardformat NMEA 0183 v2.0 ausgeben.",
                         "Enviar datos en el formato estándar NMEA 0183 v2.0.",
                         "Invia dati nel formato standard NMEA 0183 v2.0.",
                         "Send data i standardformatet NMEA 0183 v2.0.",
                         "Skicka data i standardformatet NMEA 0183 v2.0.",
                         "Выдавать данные в стандартном формате NMEA 0183 v2.0.",
                         "Odesílat data ve standardním formátu NMEA 0183 v2.0.",
                         "Gegevens uitvoeren in het standaardformaat NMEA 0183 v2.0.",
                         "Lähetä tietoja NMEA 0183 v2.0 -vakiomuodossa."]),
    ('kConfigureNmeaHelp', ["Set the NMEA 0183 messages which are output when NMEA Output is enabled.",
                            "Choisir les messages NMEA 0183 envoyés quand la sortie NMEA est active.",
                            "Die NMEA-0183-Meldungen wählen, die bei eingeschaltetem NMEA-Ausgang gesendet werden.",
                            "Elegir los mensajes NMEA 0183 que se envían con la salida NMEA activada.",
                            "Scegli i messaggi NMEA 0183 inviati quando l'uscita NMEA è attiva.",
                            "Vælg de NMEA 0183-meddelelser, der sendes, når NMEA-udgang er slået til.",
                            "Välj de NMEA 0183-meddelanden som skickas när NMEA-utgång är på.",
                            "Выбрать сообщения NMEA 0183, выдаваемые при включенном выходе NMEA.",
                            "Nastavit zprávy NMEA 0183, které se odesílají při zapnutém výstupu NMEA.",
                            "De NMEA 0183-berichten kiezen die worden verzonden als NMEA-uitvoer aan staat.",
                            "Valitse NMEA 0183 -viestit, jotka lähetetään NMEA-lähdön ollessa käytössä."]),
    ('kMagnavoxDgpsHelp', ["Use a DGPS receiver accepting Magnavox (binary) DGPS commands on this communications port.",
                           "Utiliser sur ce port un récepteur DGPS acceptant les commandes DGPS Magnavox (binaires).",
                           "An dieser Schnittstelle einen DGPS-Empfänger mit Magnavox-Befehlen (binär) verwenden.",
                           "Usar en este puerto un receptor DGPS que acepte comandos DGPS Magnavox (binarios).",
                           "Usa su questa porta un ricevitore DGPS che accetta comandi DGPS Magnavox (binari).",
                           "Brug en DGPS-modtager med Magnavox-kommandoer (binære) på denne port.",
                           "Använd en DGPS-mottagare med Magnavox-kommandon (binära) på denna port.",
                           "Использовать на этом порту приемник DGPS с командами Magnavox (двоичными).",
                           "Použít na tomto portu přijímač DGPS s příkazy Magnavox (binárními).",
                           "Een DGPS-ontvanger met Magnavox-opdrachten (binair) op deze poort gebruiken.",
                           "Käytä tässä portissa DGPS-vastaanotinta, joka ottaa Magnavox-komentoja (binäärisiä)."]),
    ('kStarlinkDgpsHelp', ["Use a DGPS receiver accepting Starlink (NMEA) DGPS commands on this communications port.",
                           "Utiliser sur ce port un récepteur DGPS acceptant les commandes DGPS Starlink (NMEA).",
                           "An dieser Schnittstelle einen DGPS-Empfänger mit Starlink-Befehlen (NMEA) verwenden.",
                           "Usar en este puerto un receptor DGPS que acepte comandos DGPS Starlink (NMEA).",
                           "Usa su questa porta un ricevitore DGPS che accetta comandi DGPS Starlink (NMEA).",
                           "Brug en DGPS-modtager med Starlink-kommandoer (NMEA) på denne port.",
                           "Använd en DGPS-mottagare med Starlink-kommandon (NMEA) på denna port.",
                           "Использовать на этом порту приемник DGPS с командами Starlink (NMEA).",
                           "Použít na tomto portu přijímač DGPS s příkazy Starlink (NMEA).",
                           "Een DGPS-ontvanger met Starlink-opdrachten (NMEA) op deze poort gebruiken.",
                           "Käytä tässä portissa DGPS-vastaanotinta, joka ottaa Starlink-komentoja (NMEA)."]),
    ('kConfigureDgpsHelp', ["Set the tuning frequency and bit rate for a connected DGPS receiver.",
                            "Régler la fréquence et le débit du récepteur DGPS connecté.",
                            "Frequenz und Bitrate des angeschlossenen DGPS-Empfängers einstellen.",
                            "Ajustar la frecuencia y la velocidad del receptor DGPS conectado.",
                            "Imposta frequenza e velocità del ricevitore DGPS collegato.",
                            "Indstil frekvens og bithastighed for en tilsluttet DGPS-modtager.",
                            "Ställ in frekvens och bithastighet för en ansluten DGPS-mottagare.",
                            "Задать частоту и скорость подключенного приемника DGPS.",
                            "Nastavit frekvenci a přenosovou rychlost připojeného přijímače DGPS.",
                            "Frequentie en bitsnelheid van een aangesloten DGPS-ontvanger instellen.",
                            "Aseta liitetyn DGPS-vastaanottimen taajuus ja bittinopeus."]),
    # ---- Configure NMEA ----
    ('kGllLabel', same("GLL")),
    ('kRmcRmbLabel', ["RMC and RMB", "RMC et RMB", "RMC und RMB", "RMC y RMB", "RMC e RMB", "RMC og RMB", "RMC och RMB", "RMC и RMB", "RMC a RMB", "RMC en RMB", "RMC ja RMB"]),
    ('kApbLabel', same("APB")),
    ('kGgaLabel', same("GGA")),
    ('kGsaGsvLabel', ["GSA and GSV", "GSA et GSV", "GSA und GSV", "GSA y GSV", "GSA e GSV", "GSA og GSV", "GSA och GSV", "GSA и GSV", "GSA a GSV", "GSA en GSV", "GSA ja GSV"]),
    # ---- Configure DGPS and DGPS Status ----
    ('kFrequencyLabel', ["Frequency", "Fréquence", "Frequenz", "Frecuencia", "Frequenza", "Frekvens", "Frekvens", "Частота", "Frekvence", "Frequentie", "Taajuus"]),
    ('kBitRateLabel', ["Bit Rate", "Débit", "Bitrate", "Velocidad", "Velocità", "Bithastighed", "Bithastighet", "Скорость", "Rychlost", "Bitsnelheid", "Bittinopeus"]),
    ('kAutoTuningLabel', ["Auto Tuning", "Réglage auto", "Automatisch abstimmen", "Sintonía automática", "Sintonia automatica", "Automatisk indstilling", "Automatisk inställning", "Автонастройка", "Automatické ladění", "Automatisch afstemmen", "Automaattiviritys"]),
    ('kDgpsStatusTitle', ["DGPS Status", "État DGPS", "DGPS-Status", "Estado DGPS", "Stato DGPS", "DGPS-status", "DGPS-status", "Состояние DGPS", "Stav DGPS", "DGPS-status", "DGPS-tila"]),
    ('kKhzUnit', same("kHz")),
    ('kBpsUnit', same("bps")),
    ('kSnrLabel', ["SNR", "SNR", "SNR", "SNR", "SNR", "SNR", "SNR", "С/Ш", "SNR", "SNR", "SNR"]),
    ('kSignalStrengthLabel', ["Signal Strength", "Puissance du signal", "Signalstärke", "Intensidad de señal", "Intensità segnale", "Signalstyrke", "Signalstyrka", "Уровень сигнала", "Síla signálu", "Signaalsterkte", "Signaalin voimakkuus"]),
    ('kDbUnit', ["dB", "dB", "dB", "dB", "dB", "dB", "dB", "дБ", "dB", "dB", "dB"]),
    ('kAgeLabel', ["Age", "Âge", "Alter", "Edad", "Età", "Alder", "Ålder", "Возраст", "Stáří", "Leeftijd", "Ikä"]),
    ('kSecondsUnit', ["sec", "s", "s", "s", "s", "sek", "s", "с", "s", "s", "s"]),
    ('kIdLabel', same("ID")),
    ('kDgpsOnState', ["DGPS On", "DGPS actif", "DGPS ein", "DGPS activo", "DGPS attivo", "DGPS til", "DGPS på", "DGPS вкл.", "DGPS zapnuto", "DGPS aan", "DGPS päällä"]),
    ('kNotRespondingState', ["Not Responding", "Pas de réponse", "Keine Antwort", "No responde", "Non risponde", "Svarer ikke", "Svarar inte", "Нет ответа", "Neodpovídá", "Reageert niet", "Ei vastaa"]),
    ('kStationBadState', ["Station Bad", "Station invalide", "Station fehlerhaft", "Estación errónea", "Stazione non valida", "Station dårlig", "Station dålig", "Плохая станция", "Chybná stanice", "Station slecht", "Asema huono"]),
    ('kNotEnoughDataState', ["Not Enough Data", "Données insuffisantes", "Zu wenig Daten", "Datos insuficientes", "Dati insufficienti", "For få data", "För lite data", "Мало данных", "Nedostatek dat", "Te weinig gegevens", "Liian vähän tietoja"]),
    # ---- Units of Measure ----
    ('kUnitsTitle', ["Units of Measure", "Unités de mesure", "Maßeinheiten", "Unidades de medida", "Unità di misura", "Måleenheder", "Måttenheter", "Единицы измерения", "Jednotky", "Maateenheden", "Mittayksiköt"]),
    ('kSpeedDistanceLabel', ["Speed/Distance", "Vitesse/Distance", "Geschw./Distanz", "Velocidad/Distancia", "Velocità/Distanza", "Fart/Afstand", "Fart/Avstånd", "Скорость/Расстояние", "Rychlost/Vzdálenost", "Snelheid/Afstand", "Nopeus/Matka"]),
    ('kTimeLabel', ["Time", "Heure", "Zeit", "Hora", "Ora", "Tid", "Tid", "Время", "Čas", "Tijd", "Aika"]),
    ('kDateLabel', ["Date", "Date", "Datum", "Fecha", "Data", "Dato", "Datum", "Дата", "Datum", "Datum", "Päiväys"]),
    ('kHeadingLabel', ["Heading", "Cap", "Kurs", "Rumbo", "Rotta", "Kurs", "Kurs", "Курс", "Kurz", "Koers", "Suunta"]),
    ('kTempLabel', ["Temp", "Temp.", "Temp.", "Temp.", "Temp.", "Temp.", "Temp.", "Темп.", "Tepl.", "Temp.", "Lämpö"]),
    ('kAltitudeDepthLabel', ["Altitude and Depth", "Altitude et profondeur", "Höhe und Tiefe", "Altitud y profundidad", "Altitudine e profondità", "Højde og dybde", "Höjd och djup", "Высота и глубина", "Výška a hloubka", "Hoogte en diepte", "Korkeus ja syvyys"]),
    ('kObstructionModeLabel', ["Obstruction Mode", "Mode obstacles", "Hindernismodus", "Modo obstáculos", "Modo ostacoli", "Forhindringstilstand", "Hinderläge", "Режим препятствий", "Režim překážek", "Obstakelmodus", "Estetila"]),
    ('kPressureLabel', ["Pressure", "Pression", "Luftdruck", "Presión", "Pressione", "Tryk", "Tryck", "Давление", "Tlak", "Druk", "Paine"]),
    ('kStatuteText', ["Statute", "Terrestre", "Landmeilen", "Terrestre", "Terrestri", "Engelske mil", "Engelska mil", "Сухопутные", "Statutární", "Statuut", "Maili"]),
    ('kNauticalText', ["Nautical", "Nautique", "Nautisch", "Náutica", "Nautiche", "Sømil", "Nautiska", "Морские", "Námořní", "Nautisch", "Meripeninkulmat"]),
    ('kMetricText', ["Metric", "Métrique", "Metrisch", "Métrica", "Metriche", "Metrisk", "Metriska", "Метрические", "Metrické", "Metrisch", "Metrinen"]),
    ('kFahrenheitText', ["Fahrenheit", "Fahrenheit", "Fahrenheit", "Fahrenheit", "Fahrenheit", "Fahrenheit", "Fahrenheit", "Фаренг.", "Fahrenheit", "Fahrenheit", "Fahrenheit"]),
    ('kCelsiusText', ["Celsius", "Celsius", "Celsius", "Celsius", "Celsius", "Celsius", "Celsius", "Цельсий", "Celsius", "Celsius", "Celsius"]),
    ('kFeetText', ["Feet", "Pieds", "Fuß", "Pies", "Piedi", "Fod", "Fot", "Футы", "Stopy", "Voet", "Jalat"]),
    ('kMetersText', ["Meters", "Mètres", "Meter", "Metros", "Metri", "Meter", "Meter", "Метры", "Metry", "Meter", "Metrit"]),
    ('kTrueText', ["True", "Vrai", "Rechtw.", "Verdadero", "Vero", "Sand", "Sann", "Истинный", "Zeměpisný", "Ware", "Tosi"]),
    ('kMagneticText', ["Magnetic", "Magnét.", "Magnetisch", "Magnético", "Magnetico", "Magnetisk", "Magnetisk", "Магнитный", "Magnet.", "Magnetisch", "Magneett."]),
    ('kInchesText', ["Inches", "Pouces", "Zoll", "Pulgadas", "Pollici", "Tommer", "Tum", "Дюймы", "Palce", "Inch", "Tuumat"]),
    ('kMillibarsText', ["Millibars", "Millibars", "Millibar", "Milibares", "Millibar", "Millibar", "Millibar", "Миллибары", "Milibary", "Millibar", "Millibaarit"]),
    ('kMslText', same("MSL")),
    ('kAglText', same("AGL")),
    ('k24HourText', ["24 hour", "24 heures", "24 Std.", "24 horas", "24 ore", "24 timer", "24 timmar", "24 часа", "24 hodin", "24 uur", "24 tuntia"]),
    ('k12HourText', ["12 hour", "12 heures", "12 Std.", "12 horas", "12 ore", "12 timer", "12 timmar", "12 часов", "12 hodin", "12 uur", "12 tuntia"]),
    ('kMonthDayYearText', ["MM/DD/YY", "MM/JJ/AA", "MM/TT/JJ", "MM/DD/AA", "MM/GG/AA", "MM/DD/ÅÅ", "MM/DD/ÅÅ", "ММ/ДД/ГГ", "MM/DD/RR", "MM/DD/JJ", "KK/PP/VV"]),
    ('kDayMonthYearText', ["DD/MM/YY", "JJ/MM/AA", "TT/MM/JJ", "DD/MM/AA", "GG/MM/AA", "DD/MM/ÅÅ", "DD/MM/ÅÅ", "ДД/ММ/ГГ", "DD/MM/RR", "DD/MM/JJ", "PP/KK/VV"]),
    ('kYearMonthDayText', ["YY/MM/DD", "AA/MM/JJ", "JJ/MM/TT", "AA/MM/DD", "AA/MM/GG", "ÅÅ/MM/DD", "ÅÅ/MM/DD", "ГГ/ММ/ДД", "RR/MM/DD", "JJ/MM/DD", "VV/KK/PP"]),
    # ---- GPS Alarms ----
    ('kArrivalAlarmLabel', ["Arrival Alarm", "Alarme d'arrivée", "Ankunftsalarm", "Alarma de llegada", "Allarme di arrivo", "Ankomstalarm", "Ankomstlarm", "Сигнал прибытия", "Alarm příjezdu", "Aankomstalarm", "Saapumishälytys"]),
    ('kArrivalLabel', ["Arrival", "Arrivée", "Ankunft", "Llegada", "Arrivo", "Ankomst", "Ankomst", "Прибытие", "Příjezd", "Aankomst", "Saapuminen"]),
    ('kOffCourseAlarmLabel', ["Off Course Alarm", "Alarme hors route", "Kursfehleralarm", "Alarma fuera rumbo", "Allarme fuori rotta", "Kursafvigelsesalarm", "Kursavvikelselarm", "Сигнал схода с курса", "Alarm odchylky", "Koersafwijkingsalarm", "Poikkeamahälytys"]),
    ('kOffCourseLabel', ["Off Course", "Hors route", "Kursabweichung", "Fuera de rumbo", "Fuori rotta", "Kursafvigelse", "Kursavvikelse", "Сход с курса", "Odchylka", "Koersafwijking", "Kurssipoikkeama"]),
    ('kAnchorAlarmLabel', ["Anchor Alarm", "Alarme de mouillage", "Ankeralarm", "Alarma de fondeo", "Allarme ancora", "Ankeralarm", "Ankarlarm", "Якорный сигнал", "Alarm kotvy", "Ankeralarm", "Ankkurihälytys"]),
    ('kAnchorLabel', ["Anchor", "Mouillage", "Anker", "Fondeo", "Ancora", "Anker", "Ankare", "Якорь", "Kotva", "Anker", "Ankkuri"]),
    ('kMilesUnit', ["mi", "mi", "mi", "mi", "mi", "mi", "mi", "ми", "mi", "mi", "mi"]),
    ('kNauticalMilesUnit', ["nm", "nm", "sm", "mn", "mn", "nm", "nm", "мм", "nm", "nm", "mpk"]),
    ('kKilometresUnit', ["km", "km", "km", "km", "km", "km", "km", "км", "km", "km", "km"]),
]


def main():
    write_text_tables(os.path.join(ROOT, 'src/ui/screens/setup/generated', 'setup_texts.inc'),
                      '''// The labels, help texts and choices of the port, DGPS, units and GPS
// alarm set-up screens, each in the eleven UI languages as 8-bit text with
// bank escapes (see tools/ui_texts.py).
// Generated by tools/setup_texts.py from its readable source; edit that.
''', TEXTS)

    with open(os.path.join(ROOT, 'src/ui/screens/setup/generated', 'setup_texts_names.inc'), 'w') as f:
        f.write('// The tables of setup_texts.inc. Generated by tools/setup_texts.py.\n')
        for name, _ in TEXTS:
            f.write('extern const char* const %s[kLanguageCount];\n' % name)


main()
