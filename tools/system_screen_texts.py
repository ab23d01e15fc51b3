# Generates src/ui/screens/setup/generated/system_screen_texts.inc: the texts
# of the Language, Sounds, Screen, Internal System Info., GPS status, display
# test, Position and Power screens in the eleven UI languages, and the 11 x 11
# table of language names; system_screen_texts_names.inc beside it declares
# them (included by ui/screens/setup/system_screen_texts.h).
# Run: python3 tools/system_screen_texts.py
import os
import sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ui_texts import write_text_tables, enc, LANG  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')

# (table name, texts in the order of LANG: English, French, German, Spanish,
# Italian, Danish, Swedish, Russian, Czech, Dutch, Finnish)
TEXTS = [
    # ---- Language
    ('kLanguageTitle', ["Language", "Langue", "Sprache", "Idioma", "Lingua", "Sprog", "Språk",
                        "Язык", "Jazyk", "Taal", "Kieli"]),
    # ---- Sounds
    ('kSoundsTitle', ["Sounds", "Sons", "Töne", "Sonidos", "Suoni", "Lyde", "Ljud", "Звуки",
                      "Zvuky", "Geluiden", "Äänet"]),
    ('kLineOutVolumeLabel', ["LineOut Volume", "Volume sortie ligne", "Line-Out-Lautstärke",
                             "Volumen salida de línea", "Volume uscita linea", "Line-out-lydstyrke",
                             "Linjeutgångsvolym", "Громкость лин. выхода", "Hlasitost linkového výstupu",
                             "Volume lijnuitgang", "Linjalähdön äänenvoimakkuus"]),
    ('kKeyPressSoundsLabel', ["Key Press Sounds", "Sons des touches", "Tastentöne",
                              "Sonidos de teclas", "Suoni tasti", "Tastelyde", "Knappljud",
                              "Звук клавиш", "Zvuky kláves", "Toetsgeluiden", "Näppäinäänet"]),
    ('kAlarmSoundsLabel', ["Alarm Sounds", "Sons des alarmes", "Alarmtöne", "Sonidos de alarma",
                           "Suoni allarmi", "Alarmlyde", "Larmljud", "Звук сигналов",
                           "Zvuky alarmů", "Alarmgeluiden", "Hälytysäänet"]),
    ('kPiezoVolumeLabel', ["Piezo Volume", "Volume piézo", "Piezo-Lautstärke", "Volumen piezo",
                           "Volume piezo", "Piezo-lydstyrke", "Piezovolym", "Громкость зуммера",
                           "Hlasitost piezo", "Piëzovolume", "Pietsoäänen voimakkuus"]),
    ('kAlarmStyleLabel', ["Alarm Style", "Type d'alarme", "Alarmart", "Tipo de alarma",
                          "Tipo di allarme", "Alarmtype", "Larmtyp", "Вид сигнала", "Typ alarmu",
                          "Alarmtype", "Hälytystyyli"]),
    ('kRepeatLabel', ["Repeat", "Répéter", "Wiederholen", "Repetir", "Ripeti", "Gentag",
                      "Upprepa", "Повтор", "Opakovat", "Herhalen", "Toista"]),
    ('kShuffleLabel', ["Shuffle", "Aléatoire", "Zufällig", "Aleatorio", "Casuale", "Bland",
                       "Blanda", "Случайно", "Náhodně", "Willekeurig", "Sekoita"]),
    ('kBeepsText', ["Beeps", "Bips", "Pieptöne", "Pitidos", "Bip", "Bip", "Pip", "Гудки",
                    "Pípání", "Piepjes", "Piippaukset"]),
    ('kSoundEffectsText', ["Sound Effects", "Effets sonores", "Klangeffekte", "Efectos de sonido",
                           "Effetti sonori", "Lydeffekter", "Ljudeffekter", "Звуковые эффекты",
                           "Zvukové efekty", "Geluidseffecten", "Äänitehosteet"]),
    ('kSongsText', ["Songs", "Mélodies", "Melodien", "Melodías", "Melodie", "Melodier",
                    "Melodier", "Мелодии", "Melodie", "Melodieën", "Melodiat"]),
    # ---- Screen
    ('kScreenTitle', ["Screen", "Écran", "Bildschirm", "Pantalla", "Schermo", "Skærm", "Skärm",
                      "Экран", "Obrazovka", "Scherm", "Näyttö"]),
    ('kContrastLabel', ["Contrast", "Contraste", "Kontrast", "Contraste", "Contrasto", "Kontrast",
                        "Kontrast", "Контраст", "Kontrast", "Contrast", "Kontrasti"]),
    ('kBrightnessLabel', ["Brightness", "Luminosité", "Helligkeit", "Brillo", "Luminosità",
                          "Lysstyrke", "Ljusstyrka", "Яркость", "Jas", "Helderheid", "Kirkkaus"]),
    ('kDisplayModeLabel', ["Display Mode", "Mode d'affichage", "Anzeigemodus", "Modo de pantalla",
                           "Modo display", "Visningstilstand", "Visningsläge", "Режим экрана",
                           "Režim displeje", "Weergavemodus", "Näyttötila"]),
    ('kLightDelayLabel', ["Light Delay", "Durée éclairage", "Beleuchtungsdauer",
                          "Tiempo de iluminación", "Durata illuminazione", "Lysvarighed",
                          "Belysningstid", "Время подсветки", "Doba podsvícení", "Verlichtingsduur",
                          "Valon kesto"]),
    ('kNormalSchemeText', ["Normal", "Normal", "Normal", "Normal", "Normale", "Normal", "Normal",
                           "Обычный", "Normální", "Normaal", "Normaali"]),
    ('kHighContrastSchemeText', ["High Contrast", "Contraste élevé", "Hoher Kontrast",
                                 "Alto contraste", "Alto contrasto", "Høj kontrast",
                                 "Hög kontrast", "Высокий контраст", "Vysoký kontrast",
                                 "Hoog contrast", "Suuri kontrasti"]),
    ('kNightSchemeText', ["Night Viewing", "Vision de nuit", "Nachtansicht", "Visión nocturna",
                          "Visione notturna", "Natvisning", "Nattvisning", "Ночной режим",
                          "Noční zobrazení", "Nachtweergave", "Yönäkymä"]),
    ('kUserSchemeText', ["User", "Utilisateur", "Benutzer", "Usuario", "Utente", "Bruger",
                         "Användare", "Пользователь", "Uživatel", "Gebruiker", "Käyttäjä"]),
    # ---- Internal System Info.
    ('kSystemInfoTitle', ["Internal System Info.", "Infos système internes", "Interne Systeminfo",
                          "Info. interna del sistema", "Info. interne di sistema",
                          "Intern systeminfo", "Intern systeminfo", "Внутр. данные системы",
                          "Interní info o systému", "Interne systeeminfo",
                          "Järjestelmän sisäiset tiedot"]),
    ('kCpuClockLabel', ["CPU Clock (MHz)", "Horloge CPU (MHz)", "CPU-Takt (MHz)",
                        "Reloj CPU (MHz)", "Clock CPU (MHz)", "CPU-ur (MHz)", "CPU-klocka (MHz)",
                        "Частота ЦП (MHz)", "Takt CPU (MHz)", "CPU-klok (MHz)",
                        "Suorittimen kello (MHz)"]),
    ('kThreadLabel', ["Thread", "Tâches", "Tasks", "Tareas", "Task", "Tråde", "Trådar", "Задачи",
                      "Vlákna", "Taken", "Säikeet"]),
    ('kDebugCaption', ["Debug", "Débogage", "Debug", "Depuración", "Debug", "Fejlsøgning",
                       "Felsökning", "Отладка", "Ladění", "Debug", "Vianetsintä"]),
    ('kMailCaption', ["Mail", "Courrier", "Post", "Correo", "Posta", "Post", "Post", "Почта",
                      "Pošta", "Post", "Posti"]),
    ('kResourceCaption', ["Res", "Ress", "Res", "Rec", "Ris", "Res", "Res", "Рес", "Zdr", "Midd",
                          "Res"]),
    ('kHeapCaption', ["Heap", "Tas", "Heap", "Montón", "Heap", "Heap", "Heap", "Куча", "Halda",
                      "Heap", "Keko"]),
    ('kUsedSuffix', [" Used", " utilisés", " belegt", " usados", " usati", " brugt", " använda",
                     " исп.", " použito", " gebruikt", " käytössä"]),
    ('kPeakSuffix', [" Peak", " maxi", " Spitze", " máximo", " picco", " top", " topp", " пик",
                     " špička", " piek", " huippu"]),
    # ---- GPS status
    ('kErrorCaption', ["Err:", "Err :", "Fehl:", "Err:", "Err:", "Fejl:", "Fel:", "Ош:", "Chyb:",
                       "Fout:", "Virhe:"]),
    ('kFixCaption', ["Fix:", "Pos :", "Pos:", "Pos:", "Pos:", "Pos:", "Pos:", "Пол:", "Pol:",
                     "Pos:", "Paik:"]),
    ('kPrnColumn', ["PRN", "PRN", "PRN", "PRN", "PRN", "PRN", "PRN", "PRN", "PRN", "PRN", "PRN"]),
    ('kElevationColumn', ["Elv", "Élév", "Höhe", "Elev", "Elev", "Elev", "Elev", "Выс", "Elev",
                          "Hgt", "Kork"]),
    ('kAzimuthColumn', ["Azm", "Azm", "Azm", "Azm", "Azm", "Azm", "Azm", "Азм", "Azm", "Azm",
                        "Atsm"]),
    ('kTrackedColumn', ["Trk", "Suiv", "Verf", "Seg", "Tracc", "Spor", "Spår", "Исп", "Sled",
                        "Volg", "Seur"]),
    ('kSnrColumn', ["SNR", "SNR", "SNR", "SNR", "SNR", "SNR", "SNR", "С/Ш", "SNR", "SNR", "SNR"]),
    ('kYesText', ["Yes", "Oui", "Ja", "Sí", "Sì", "Ja", "Ja", "Да", "Ano", "Ja", "Kyllä"]),
    ('kNoText', ["No", "Non", "Nein", "No", "No", "Nej", "Nej", "Нет", "Ne", "Nee", "Ei"]),
    ('kNoFixText', ["No Fix", "Pas de pos", "Keine Pos", "Sin pos", "No pos", "Ingen pos",
                    "Ingen pos", "Нет пол", "Bez pol", "Geen pos", "Ei paik"]),
    ('kDgpsFixText', ["DGPS", "DGPS", "DGPS", "DGPS", "DGPS", "DGPS", "DGPS", "DGPS", "DGPS",
                      "DGPS", "DGPS"]),
    ('kFix3dText', ["3D Fix", "Pos 3D", "3D-Pos", "Pos 3D", "Pos 3D", "3D-pos", "3D-pos",
                    "3D пол", "3D pol", "3D-pos", "3D-paik"]),
    ('kFix2dText', ["2D Fix", "Pos 2D", "2D-Pos", "Pos 2D", "Pos 2D", "2D-pos", "2D-pos",
                    "2D пол", "2D pol", "2D-pos", "2D-paik"]),
    ('kFeetUnit', ["ft", "ft", "ft", "ft", "ft", "fod", "fot", "фт", "stop", "vt", "jl"]),
    ('kMetresUnit', ["m", "m", "m", "m", "m", "m", "m", "м", "m", "m", "m"]),
    # ---- Position and Power pages
    ('kPositionTitle', ["Position", "Position", "Position", "Posición", "Posizione", "Position",
                        "Position", "Положение", "Poloha", "Positie", "Sijainti"]),
    ('kPowerTitle', ["Power", "Alimentation", "Energie", "Energía", "Alimentazione", "Strøm",
                     "Ström", "Питание", "Napájení", "Voeding", "Virta"]),
    ('kSecondUpdatesText', [" second updates", " s entre mises à jour", " s Aktualisierung",
                            " s entre actualizaciones", " s tra aggiornamenti",
                            " sek. opdatering", " sek. uppdatering", " с между обновл.",
                            " s aktualizace", " s tussen updates", " s päivitysväli"]),
    ('kExternalPowerText', ["External Power", "Alimentation externe", "Externe Versorgung",
                            "Alimentación externa", "Alimentazione esterna", "Ekstern strøm",
                            "Extern ström", "Внешнее питание", "Externí napájení",
                            "Externe voeding", "Ulkoinen virta"]),
    ('kEmptyMark', ["E", "V", "L", "V", "V", "T", "T", "П", "P", "L", "T"]),
    ('kFullMark', ["F", "P", "V", "Ll", "P", "F", "F", "Н", "P", "V", "T"]),
]

# The name of each UI language (columns, in LANG order) as the list of every
# UI language shows it: each language by its own name, written in its own
# character bank, so that a user finds theirs whatever the UI shows now.
OWN_NAMES = ["English", "Français", "Deutsch", "Español", "Italiano", "Dansk", "Svenska",
             "Русский", "Čeština", "Nederlands", "Suomi"]


def language_names():
    rows = []
    for row in range(11):
        cells = ['        %s,  // %s' % (enc(name, col), LANG[col])
                 for col, name in enumerate(OWN_NAMES)]
        rows.append('    {  // shown in %s\n%s\n    },\n' % (LANG[row], '\n'.join(cells)))
    return ('// clang-format off\nconst char* const kLanguageNames[kLanguageCount][kLanguageCount] = {\n'
            + ''.join(rows) + '};\n// clang-format on\n')


def main():
    out_dir = os.path.join(ROOT, 'src/ui/screens/setup/generated')
    path = os.path.join(out_dir, 'system_screen_texts.inc')
    write_text_tables(path, '''// The texts of the Language, Sounds, Screen, Internal System Info., GPS
// status, display test, Position and Power screens, each in the eleven UI
// languages as 8-bit text with bank escapes (see tools/ui_texts.py), and the
// table of language names (row: the UI language, column: the one named).
// Generated by tools/system_screen_texts.py from its readable source; edit that.
''', TEXTS)
    with open(path, 'a') as f:
        f.write(language_names())
    with open(os.path.join(out_dir, 'system_screen_texts_names.inc'), 'w') as f:
        f.write('// The tables of system_screen_texts.inc. Generated by tools/system_screen_texts.py.\n')
        for name, _ in TEXTS:
            f.write('extern const char* const %s[kLanguageCount];\n' % name)
        f.write('extern const char* const kLanguageNames[kLanguageCount][kLanguageCount];\n')


main()
