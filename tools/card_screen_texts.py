# Generates src/ui/screens/system/generated/card_screen_texts.inc: the texts of
# the card and transfer screens (Browse Files, MMC Card Info, the format
# question, File details, the storage gauge and Transfer My Data) in the
# eleven UI languages. The texts that are the same in every language (the
# card notices, the erase errors, the serial transfer texts) live beside the
# screens as single strings.
# Run: python3 tools/card_screen_texts.py
import os
import sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ui_texts import write_text_tables  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')

# (table name, texts in the order of LANG: English, French, German, Spanish,
# Italian, Danish, Swedish, Russian, Czech, Dutch, Finnish)
TEXTS = [
    # ---- Browse Files
    ('kBrowseFilesTitle', [
        "Browse Files", "Parcourir fichiers", "Dateien anzeigen", "Examinar archivos",
        "Sfoglia file", "Gennemse filer", "Bläddra bland filer", "Просмотр файлов",
        "Procházet soubory", "Bestanden bekijken", "Selaa tiedostoja"]),
    ('kFilesLabel', [
        "Files", "Fichiers", "Dateien", "Archivos", "File", "Filer", "Filer", "Файлы",
        "Soubory", "Bestanden", "Tiedostot"]),
    ('kFilesHelp', [
        "Select a file and press ENT to view file details.",
        "Choisissez un fichier et appuyez sur ENT pour ses détails.",
        "Datei wählen und ENT drücken, um Details zu sehen.",
        "Seleccione un archivo y pulse ENT para ver sus detalles.",
        "Selezionare un file e premere ENT per i dettagli.",
        "Vælg en fil, og tryk på ENT for at se detaljer.",
        "Välj en fil och tryck på ENT för att se detaljer.",
        "Выберите файл и нажмите ENT для просмотра сведений.",
        "Vyberte soubor a stiskněte ENT pro podrobnosti.",
        "Kies een bestand en druk op ENT voor details.",
        "Valitse tiedosto ja paina ENT nähdäksesi tiedot."]),
    ('kCardInfoLabel', [
        "MMC Card Info", "Infos carte MMC", "MMC-Karteninfo", "Info tarjeta MMC",
        "Info scheda MMC", "MMC-kortinfo", "MMC-kortinfo", "Сведения о карте MMC",
        "Informace o kartě MMC", "MMC-kaartinfo", "MMC-kortin tiedot"]),
    ('kNoCardsRow', [
        "(No MMC cards)", "(Aucune carte MMC)", "(Keine MMC-Karten)", "(Sin tarjetas MMC)",
        "(Nessuna scheda MMC)", "(Ingen MMC-kort)", "(Inga MMC-kort)", "(Нет карт MMC)",
        "(Žádné karty MMC)", "(Geen MMC-kaarten)", "(Ei MMC-kortteja)"]),
    ('kNoFilesRow', [
        "(No files)", "(Aucun fichier)", "(Keine Dateien)", "(Sin archivos)",
        "(Nessun file)", "(Ingen filer)", "(Inga filer)", "(Нет файлов)", "(Žádné soubory)",
        "(Geen bestanden)", "(Ei tiedostoja)"]),
    ('kBytesWord', [
        " bytes", " octets", " Byte", " bytes", " byte", " byte", " byte", " байт",
        " bajtů", " bytes", " tavua"]),
    ('kKilobytesWord', [
        "KB", "Ko", "KB", "KB", "KB", "KB", "KB", "КБ", "KB", "KB", "kt"]),
    ('kMegabytesWord', [
        "MB", "Mo", "MB", "MB", "MB", "MB", "MB", "МБ", "MB", "MB", "Mt"]),
    # ---- MMC Card Info
    ('kCardLabelLabel', [
        "MMC Card Label", "Nom carte MMC", "MMC-Kartenname", "Etiqueta tarjeta MMC",
        "Etichetta scheda MMC", "MMC-kortnavn", "MMC-kortnamn", "Метка карты MMC",
        "Jmenovka karty MMC", "MMC-kaartlabel", "MMC-kortin nimi"]),
    ('kTotalSizeLabel', [
        "Total Size:", "Taille totale :", "Gesamtgröße:", "Tamaño total:", "Dimensione totale:",
        "Samlet størrelse:", "Total storlek:", "Общий объём:", "Celková velikost:",
        "Totale grootte:", "Koko yhteensä:"]),
    ('kFreeSpaceLabel', [
        "Free Space:", "Espace libre :", "Freier Speicher:", "Espacio libre:", "Spazio libero:",
        "Ledig plads:", "Ledigt utrymme:", "Свободно:", "Volné místo:", "Vrije ruimte:",
        "Vapaata tilaa:"]),
    ('kNotReadyText', [
        "Not Ready", "Pas prête", "Nicht bereit", "No preparada", "Non pronta", "Ikke klar",
        "Inte klar", "Не готова", "Nepřipravena", "Niet gereed", "Ei valmis"]),
    ('kNotFormattedText', [
        "Not Formatted", "Non formatée", "Nicht formatiert", "Sin formato", "Non formattata",
        "Ikke formateret", "Inte formaterat", "Не отформатирована", "Nenaformátována",
        "Niet geformatteerd", "Ei alustettu"]),
    ('kFormatButton', [
        "Format", "Formater", "Formatieren", "Formatear", "Formatta", "Formater",
        "Formatera", "Форматировать", "Formátovat", "Formatteren", "Alusta"]),
    ('kIllegalDeviceNameError', [
        "The device name you entered is not legal.\nCertain punctuation marks are not allowed.",
        "Le nom saisi n'est pas valide.\nCertains signes de ponctuation sont interdits.",
        "Der eingegebene Name ist ungültig.\nBestimmte Satzzeichen sind nicht erlaubt.",
        "El nombre introducido no es válido.\nNo se permiten ciertos signos de puntuación.",
        "Il nome inserito non è valido.\nAlcuni segni di punteggiatura non sono ammessi.",
        "Det indtastede navn er ugyldigt.\nVisse tegn er ikke tilladt.",
        "Det angivna namnet är ogiltigt.\nVissa skiljetecken är inte tillåtna.",
        "Введено недопустимое имя.\nНекоторые знаки препинания запрещены.",
        "Zadaný název není platný.\nNěkterá interpunkční znaménka nejsou povolena.",
        "De ingevoerde naam is ongeldig.\nBepaalde leestekens zijn niet toegestaan.",
        "Annettu nimi ei kelpaa.\nEräät välimerkit eivät ole sallittuja."]),
    ('kLabelChangeFailedError', [
        "The card label could not be changed.", "Le nom de la carte n'a pas pu être changé.",
        "Der Kartenname konnte nicht geändert werden.",
        "No se pudo cambiar la etiqueta de la tarjeta.",
        "Impossibile cambiare l'etichetta della scheda.", "Kortets navn kunne ikke ændres.",
        "Kortets namn kunde inte ändras.", "Не удалось изменить метку карты.",
        "Jmenovku karty nelze změnit.", "Het kaartlabel kon niet worden gewijzigd.",
        "Kortin nimeä ei voitu muuttaa."]),
    ('kFormatWarning', [
        "This will erase all data on the MMC card. Are you sure you wish to continue?",
        "Toutes les données de la carte MMC seront effacées. Voulez-vous continuer ?",
        "Alle Daten auf der MMC-Karte werden gelöscht. Möchten Sie fortfahren?",
        "Se borrarán todos los datos de la tarjeta MMC. ¿Desea continuar?",
        "Tutti i dati della scheda MMC saranno cancellati. Continuare?",
        "Alle data på MMC-kortet slettes. Vil du fortsætte?",
        "Alla data på MMC-kortet raderas. Vill du fortsätta?",
        "Все данные на карте MMC будут стёрты. Продолжить?",
        "Všechna data na kartě MMC budou smazána. Chcete pokračovat?",
        "Alle gegevens op de MMC-kaart worden gewist. Wilt u doorgaan?",
        "Kaikki MMC-kortin tiedot poistetaan. Haluatko jatkaa?"]),
    ('kWriteProtectedError', [
        "Card is write protected. Format cannot continue.",
        "Carte protégée en écriture. Formatage impossible.",
        "Karte ist schreibgeschützt. Formatieren nicht möglich.",
        "Tarjeta protegida contra escritura. No se puede formatear.",
        "Scheda protetta da scrittura. Impossibile formattare.",
        "Kortet er skrivebeskyttet. Formatering kan ikke fortsætte.",
        "Kortet är skrivskyddat. Formateringen kan inte fortsätta.",
        "Карта защищена от записи. Форматирование невозможно.",
        "Karta je chráněna proti zápisu. Formátování nelze provést.",
        "Kaart is tegen schrijven beveiligd. Formatteren niet mogelijk.",
        "Kortti on kirjoitussuojattu. Alustusta ei voi jatkaa."]),
    ('kFormatFailedError', [
        "Error formatting card", "Erreur de formatage", "Fehler beim Formatieren",
        "Error al formatear", "Errore di formattazione", "Fejl ved formatering",
        "Fel vid formatering", "Ошибка форматирования", "Chyba při formátování",
        "Fout bij formatteren", "Virhe alustettaessa"]),
    ('kUnformattedQuestion', [
        "Unformatted MMC card found. Format this MMC card?",
        "Carte MMC non formatée. Formater cette carte ?",
        "Unformatierte MMC-Karte gefunden. Diese Karte formatieren?",
        "Tarjeta MMC sin formato. ¿Formatear esta tarjeta?",
        "Scheda MMC non formattata. Formattare la scheda?",
        "Uformateret MMC-kort fundet. Formater kortet?",
        "Oformaterat MMC-kort hittat. Formatera kortet?",
        "Найдена неотформатированная карта MMC. Отформатировать?",
        "Nalezena nenaformátovaná karta MMC. Naformátovat?",
        "Ongeformatteerde MMC-kaart gevonden. Kaart formatteren?",
        "Alustamaton MMC-kortti. Alustetaanko kortti?"]),
    # ---- File details
    ('kNameLabel', [
        "Name", "Nom", "Name", "Nombre", "Nome", "Navn", "Namn", "Имя", "Název", "Naam", "Nimi"]),
    ('kDeleteButton', [
        "Delete", "Supprimer", "Löschen", "Borrar", "Elimina", "Slet", "Radera", "Удалить",
        "Smazat", "Verwijderen", "Poista"]),
    ('kIllegalFileNameError', [
        "The file name you entered is not legal.\nThe file name must not contain spaces and certain punctuation marks are not allowed.",
        "Le nom de fichier saisi n'est pas valide.\nIl ne doit pas contenir d'espaces et certains signes de ponctuation sont interdits.",
        "Der eingegebene Dateiname ist ungültig.\nEr darf keine Leerzeichen enthalten, und bestimmte Satzzeichen sind nicht erlaubt.",
        "El nombre de archivo no es válido.\nNo debe contener espacios y no se permiten ciertos signos de puntuación.",
        "Il nome del file non è valido.\nNon deve contenere spazi e alcuni segni di punteggiatura non sono ammessi.",
        "Det indtastede filnavn er ugyldigt.\nFilnavnet må ikke indeholde mellemrum, og visse tegn er ikke tilladt.",
        "Det angivna filnamnet är ogiltigt.\nFilnamnet får inte innehålla mellanslag och vissa skiljetecken är inte tillåtna.",
        "Введено недопустимое имя файла.\nИмя не должно содержать пробелов, некоторые знаки препинания запрещены.",
        "Zadaný název souboru není platný.\nNesmí obsahovat mezery a některá interpunkční znaménka nejsou povolena.",
        "De ingevoerde bestandsnaam is ongeldig.\nDeze mag geen spaties bevatten en bepaalde leestekens zijn niet toegestaan.",
        "Annettu tiedostonimi ei kelpaa.\nSiinä ei saa olla välilyöntejä, eivätkä eräät välimerkit ole sallittuja."]),
    ('kNameUsedError', [
        "The file name you entered is already used by another file.",
        "Le nom de fichier saisi est déjà utilisé par un autre fichier.",
        "Der eingegebene Dateiname wird bereits von einer anderen Datei verwendet.",
        "El nombre de archivo ya lo usa otro archivo.",
        "Il nome del file è già usato da un altro file.",
        "Filnavnet bruges allerede af en anden fil.",
        "Filnamnet används redan av en annan fil.",
        "Это имя файла уже занято другим файлом.",
        "Zadaný název souboru již používá jiný soubor.",
        "De bestandsnaam wordt al door een ander bestand gebruikt.",
        "Tiedostonimi on jo toisen tiedoston käytössä."]),
    ('kRenameFailedError', [
        "The file could not be renamed.", "Le fichier n'a pas pu être renommé.",
        "Die Datei konnte nicht umbenannt werden.", "No se pudo cambiar el nombre del archivo.",
        "Impossibile rinominare il file.", "Filen kunne ikke omdøbes.",
        "Filen kunde inte byta namn.", "Не удалось переименовать файл.",
        "Soubor nelze přejmenovat.", "Het bestand kon niet worden hernoemd.",
        "Tiedostoa ei voitu nimetä uudelleen."]),
    ('kDeleteFileQuestion', [
        "Are you sure you want to delete this file?", "Voulez-vous vraiment supprimer ce fichier ?",
        "Möchten Sie diese Datei wirklich löschen?", "¿Seguro que desea borrar este archivo?",
        "Eliminare questo file?", "Vil du slette denne fil?", "Vill du radera den här filen?",
        "Удалить этот файл?", "Opravdu chcete tento soubor smazat?",
        "Weet u zeker dat u dit bestand wilt verwijderen?", "Haluatko varmasti poistaa tiedoston?"]),
    # ---- Storage used gauge
    ('kStorageUsedLabel', [
        "Storage Used", "Mémoire utilisée", "Belegter Speicher", "Memoria usada",
        "Memoria usata", "Brugt lager", "Använt minne", "Занято памяти", "Využitá paměť",
        "Gebruikt geheugen", "Muistia käytetty"]),
    ('kEmptyLabel', [
        "Empty", "Vide", "Leer", "Vacía", "Vuota", "Tom", "Tomt", "Пусто", "Prázdná", "Leeg",
        "Tyhjä"]),
    ('kFullLabel', [
        "Full", "Pleine", "Voll", "Llena", "Piena", "Fuld", "Fullt", "Полно", "Plná", "Vol",
        "Täysi"]),
    # ---- Transfer My Data
    ('kTransferTitle', [
        "Transfer My Data", "Transférer mes données", "Meine Daten übertragen",
        "Transferir mis datos", "Trasferisci i miei dati", "Overfør mine data",
        "Överför mina data", "Передача моих данных", "Přenos mých dat", "Mijn gegevens overzetten",
        "Siirrä omat tiedot"]),
    ('kUserDataFileLabel', [
        "User Data File", "Fichier de données", "Benutzerdatendatei", "Archivo de datos",
        "File dati utente", "Brugerdatafil", "Användardatafil", "Файл данных",
        "Soubor uživ. dat", "Gegevensbestand", "Käyttäjätietotiedosto"]),
    ('kFileNameLabel', [
        "File name", "Nom du fichier", "Dateiname", "Nombre de archivo", "Nome file", "Filnavn",
        "Filnamn", "Имя файла", "Název souboru", "Bestandsnaam", "Tiedostonimi"]),
    ('kLoadButton', [
        "Load", "Charger", "Laden", "Cargar", "Carica", "Indlæs", "Läs in", "Загрузить",
        "Načíst", "Laden", "Lataa"]),
    ('kSaveButton', [
        "Save", "Enregistrer", "Speichern", "Guardar", "Salva", "Gem", "Spara", "Сохранить",
        "Uložit", "Opslaan", "Tallenna"]),
    ('kLoadingLabel', [
        "Loading", "Chargement", "Laden", "Cargando", "Caricamento", "Indlæser", "Läser in",
        "Загрузка", "Načítání", "Laden", "Ladataan"]),
    ('kSavingLabel', [
        "Saving", "Enregistrement", "Speichern", "Guardando", "Salvataggio", "Gemmer", "Sparar",
        "Сохранение", "Ukládání", "Opslaan", "Tallennetaan"]),
    ('kTransferWhichWay', [
        "Transfer data which way?", "Dans quel sens transférer ?", "In welche Richtung übertragen?",
        "¿En qué sentido transferir?", "In quale direzione trasferire?", "Hvilken vej skal data overføres?",
        "Åt vilket håll ska data överföras?", "В каком направлении передать?", "Kterým směrem přenést data?",
        "In welke richting overzetten?", "Mihin suuntaan tiedot siirretään?"]),
    ('kFileExistsQuestion', [
        "File exists. Do you wish to overwrite?", "Le fichier existe. Le remplacer ?",
        "Datei existiert. Überschreiben?", "El archivo existe. ¿Sobrescribir?",
        "Il file esiste. Sovrascrivere?", "Filen findes. Vil du overskrive den?",
        "Filen finns. Vill du skriva över den?", "Файл существует. Перезаписать?",
        "Soubor existuje. Přepsat?", "Bestand bestaat. Overschrijven?", "Tiedosto on jo olemassa. Korvataanko?"]),
    ('kNoFilesSaved', [
        "No files saved", "Aucun fichier", "Keine Dateien gespeichert", "Sin archivos guardados",
        "Nessun file salvato", "Ingen gemte filer", "Inga sparade filer", "Нет файлов",
        "Žádné uložené soubory", "Geen bestanden opgeslagen", "Ei tallennettuja tiedostoja"]),
    ('kLoadedNotice', [
        "User data loaded successfully.", "Données chargées.", "Benutzerdaten erfolgreich geladen.",
        "Datos cargados correctamente.", "Dati utente caricati.", "Brugerdata er indlæst.",
        "Användardata har lästs in.", "Данные загружены.", "Uživatelská data byla načtena.",
        "Gebruikersgegevens geladen.", "Käyttäjätiedot ladattu."]),
    ('kLoadNotFoundError', [
        "User data file was not found on the selected MMC card.",
        "Fichier de données introuvable sur la carte MMC.",
        "Benutzerdatendatei auf der MMC-Karte nicht gefunden.",
        "No se encontró el archivo de datos en la tarjeta MMC.",
        "File dati non trovato sulla scheda MMC.",
        "Brugerdatafilen blev ikke fundet på MMC-kortet.",
        "Användardatafilen hittades inte på MMC-kortet.",
        "Файл данных не найден на карте MMC.",
        "Soubor uživ. dat nebyl na kartě MMC nalezen.",
        "Gegevensbestand niet gevonden op de MMC-kaart.",
        "Käyttäjätietotiedostoa ei löytynyt MMC-kortilta."]),
    ('kLoadVersionError', [
        "User data file version is not compatible with the current unit software version.",
        "La version du fichier n'est pas compatible avec le logiciel de l'appareil.",
        "Die Dateiversion ist mit der Gerätesoftware nicht kompatibel.",
        "La versión del archivo no es compatible con el software del equipo.",
        "La versione del file non è compatibile con il software dell'unità.",
        "Filens version passer ikke til enhedens software.",
        "Filens version passar inte enhetens programvara.",
        "Версия файла несовместима с программой устройства.",
        "Verze souboru není kompatibilní se softwarem přístroje.",
        "De bestandsversie past niet bij de software van het toestel.",
        "Tiedoston versio ei sovi laitteen ohjelmistoon."]),
    ('kLoadNoRoomError', [
        "There is not enough data storage left for all the user data.  Some data was not loaded.",
        "Mémoire insuffisante pour toutes les données.  Certaines n'ont pas été chargées.",
        "Nicht genug Speicher für alle Daten.  Einige Daten wurden nicht geladen.",
        "No hay memoria para todos los datos.  Algunos no se cargaron.",
        "Memoria insufficiente per tutti i dati.  Alcuni non sono stati caricati.",
        "Der er ikke plads til alle data.  Nogle data blev ikke indlæst.",
        "Det finns inte plats för alla data.  Vissa data lästes inte in.",
        "Не хватает памяти для всех данных.  Часть данных не загружена.",
        "Není dost paměti pro všechna data.  Některá data nebyla načtena.",
        "Niet genoeg geheugen voor alle gegevens.  Sommige zijn niet geladen.",
        "Muisti ei riitä kaikille tiedoille.  Osa tiedoista jäi lataamatta."]),
    ('kLoadFailedError', [
        "The user data could not be loaded.", "Les données n'ont pas pu être chargées.",
        "Die Benutzerdaten konnten nicht geladen werden.", "No se pudieron cargar los datos.",
        "Impossibile caricare i dati utente.", "Brugerdata kunne ikke indlæses.",
        "Användardata kunde inte läsas in.", "Не удалось загрузить данные.",
        "Uživatelská data nelze načíst.", "De gebruikersgegevens konden niet worden geladen.",
        "Käyttäjätietoja ei voitu ladata."]),
    ('kSavedNotice', [
        "User data saved successfully.", "Données enregistrées.", "Benutzerdaten erfolgreich gespeichert.",
        "Datos guardados correctamente.", "Dati utente salvati.", "Brugerdata er gemt.",
        "Användardata har sparats.", "Данные сохранены.", "Uživatelská data byla uložena.",
        "Gebruikersgegevens opgeslagen.", "Käyttäjätiedot tallennettu."]),
    ('kSaveNoRoomError', [
        "There is not enough space on the selected MMC card to store the user data.",
        "Espace insuffisant sur la carte MMC pour enregistrer les données.",
        "Nicht genug Platz auf der MMC-Karte für die Benutzerdaten.",
        "No hay espacio suficiente en la tarjeta MMC para los datos.",
        "Spazio insufficiente sulla scheda MMC per i dati.",
        "Der er ikke plads nok på MMC-kortet til brugerdata.",
        "Det finns inte plats nog på MMC-kortet för användardata.",
        "На карте MMC недостаточно места для данных.",
        "Na kartě MMC není dost místa pro uživatelská data.",
        "Niet genoeg ruimte op de MMC-kaart voor de gegevens.",
        "MMC-kortilla ei ole tarpeeksi tilaa tiedoille."]),
    ('kSaveReadOnlyError', [
        "The selected MMC card is write protected. The user data could not be saved.",
        "La carte MMC est protégée en écriture. Les données n'ont pas été enregistrées.",
        "Die MMC-Karte ist schreibgeschützt. Die Benutzerdaten wurden nicht gespeichert.",
        "La tarjeta MMC está protegida contra escritura. No se guardaron los datos.",
        "La scheda MMC è protetta da scrittura. I dati utente non sono stati salvati.",
        "MMC-kortet er skrivebeskyttet. Brugerdata blev ikke gemt.",
        "MMC-kortet är skrivskyddat. Användardata sparades inte.",
        "Карта MMC защищена от записи. Данные не сохранены.",
        "Karta MMC je chráněna proti zápisu. Uživatelská data nebyla uložena.",
        "De MMC-kaart is tegen schrijven beveiligd. De gegevens zijn niet opgeslagen.",
        "MMC-kortti on kirjoitussuojattu. Käyttäjätietoja ei tallennettu."]),
    ('kSaveFailedError', [
        "The user data could not be saved.", "Les données n'ont pas pu être enregistrées.",
        "Die Benutzerdaten konnten nicht gespeichert werden.", "No se pudieron guardar los datos.",
        "Impossibile salvare i dati utente.", "Brugerdata kunne ikke gemmes.",
        "Användardata kunde inte sparas.", "Не удалось сохранить данные.",
        "Uživatelská data nelze uložit.", "De gebruikersgegevens konden niet worden opgeslagen.",
        "Käyttäjätietoja ei voitu tallentaa."]),
    # ---- Software update page
    ('kSoftwareUpdateTitle', [
        "Software Update", "Mise à jour logicielle", "Software-Update", "Actualización de software",
        "Aggiornamento software", "Softwareopdatering", "Programuppdatering", "Обновление программы",
        "Aktualizace softwaru", "Software-update", "Ohjelmistopäivitys"]),
    ('kUpdateLine1', [
        "A software update", "Une mise à jour", "Ein Software-Update", "Una actualización",
        "Un aggiornamento", "En softwareopdatering", "En programuppdatering", "Идёт обновление",
        "Aktualizace softwaru", "Een software-update", "Ohjelmistopäivitys"]),
    ('kUpdateLine2', [
        "is in progress...", "est en cours...", "läuft...", "está en curso...", "è in corso...",
        "er i gang...", "pågår...", "программы...", "probíhá...", "is bezig...", "on käynnissä..."]),
    ('kProgressLabel', [
        "Progress", "Progression", "Fortschritt", "Progreso", "Avanzamento", "Forløb", "Förlopp",
        "Ход", "Průběh", "Voortgang", "Edistyminen"]),
]

# The 28 file type names, code by code.
FILE_TYPES = [
    ["Unknown file type", "Type de fichier inconnu", "Unbekannter Dateityp", "Tipo de archivo desconocido", "Tipo di file sconosciuto", "Ukendt filtype", "Okänd filtyp", "Неизвестный тип файла", "Neznámý typ souboru", "Onbekend bestandstype", "Tuntematon tiedostotyyppi"],
    ["Background Ky5 Map", "Carte Ky5 de fond", "Ky5-Grundkarte", "Mapa Ky5 de fondo", "Mappa Ky5 di base", "Ky5-baggrundskort", "Ky5-bakgrundskarta", "Базовая карта Ky5", "Podkladová mapa Ky5", "Ky5-achtergrondkaart", "Ky5-taustakartta"],
    ["Sonar chart log", "Journal sonar", "Sonar-Kartenprotokoll", "Registro de sonar", "Registro sonar", "Sonarlog", "Ekolodslogg", "Журнал эхолота", "Záznam sonaru", "Sonarlogboek", "Kaikuluotainloki"],
    ["User data backup", "Sauvegarde données", "Benutzerdaten-Sicherung", "Copia de datos de usuario", "Backup dati utente", "Backup af brugerdata", "Säkerhetskopia användardata", "Копия данных пользователя", "Záloha uživ. dat", "Back-up gebruikersgegevens", "Käyttäjätietojen varmuuskopio"],
    ["Text", "Texte", "Text", "Texto", "Testo", "Tekst", "Text", "Текст", "Text", "Tekst", "Teksti"],
    ["Application", "Application", "Anwendung", "Aplicación", "Applicazione", "Program", "Program", "Приложение", "Aplikace", "Toepassing", "Sovellus"],
    ["User data", "Données utilisateur", "Benutzerdaten", "Datos de usuario", "Dati utente", "Brugerdata", "Användardata", "Данные пользователя", "Uživatelská data", "Gebruikersgegevens", "Käyttäjätiedot"],
    ["Boot application", "Application de démarrage", "Startanwendung", "Aplicación de arranque", "Applicazione di avvio", "Startprogram", "Startprogram", "Загрузчик", "Zaváděcí aplikace", "Opstarttoepassing", "Käynnistyssovellus"],
    ["Boot application", "Application de démarrage", "Startanwendung", "Aplicación de arranque", "Applicazione di avvio", "Startprogram", "Startprogram", "Загрузчик", "Zaváděcí aplikace", "Opstarttoepassing", "Käynnistyssovellus"],
    ["Auto-load application", "Application auto-chargée", "Autostart-Anwendung", "Aplicación autocargable", "Applicazione ad avvio automatico", "Autostartprogram", "Autostartprogram", "Автозагружаемое приложение", "Automaticky načítaná aplikace", "Automatisch geladen toepassing", "Automaattisesti ladattava sovellus"],
    ["Ky5 map", "Carte Ky5", "Ky5-Karte", "Mapa Ky5", "Mappa Ky5", "Ky5-kort", "Ky5-karta", "Карта Ky5", "Mapa Ky5", "Ky5-kaart", "Ky5-kartta"],
    ["Reprogramming options", "Options de reprogrammation", "Umprogrammierungsoptionen", "Opciones de reprogramación", "Opzioni di riprogrammazione", "Omprogrammeringsvalg", "Omprogrammeringsval", "Параметры перепрограммирования", "Volby přeprogramování", "Herprogrammeeropties", "Uudelleenohjelmointiasetukset"],
    ["Vector chart", "Carte vectorielle", "Vektorkarte", "Carta vectorial", "Carta vettoriale", "Vektorsøkort", "Vektorsjökort", "Векторная карта", "Vektorová mapa", "Vectorkaart", "Vektorikartta"],
    ["Sonar color file", "Couleurs sonar", "Sonar-Farbdatei", "Archivo de color de sonar", "File colori sonar", "Sonarfarvefil", "Ekolodsfärgfil", "Файл цветов эхолота", "Soubor barev sonaru", "Sonarkleurbestand", "Kaikuluotaimen värit"],
    ["Raster Map", "Carte raster", "Rasterkarte", "Mapa ráster", "Mappa raster", "Rasterkort", "Rasterkarta", "Растровая карта", "Rastrová mapa", "Rasterkaart", "Rasterikartta"],
    ["Demo sonar log", "Journal sonar démo", "Demo-Sonarprotokoll", "Registro de sonar demo", "Registro sonar demo", "Demo-sonarlog", "Demo-ekolodslogg", "Демо-журнал эхолота", "Ukázkový záznam sonaru", "Demo-sonarlogboek", "Demo-kaikuluotainloki"],
    ["Ky5 Master Definition Registry", "Registre de définitions Ky5", "Ky5-Definitionsregister", "Registro de definiciones Ky5", "Registro definizioni Ky5", "Ky5-definitionsregister", "Ky5-definitionsregister", "Реестр определений Ky5", "Registr definic Ky5", "Ky5-definitieregister", "Ky5-määritysrekisteri"],
    ["Ky5 Master Definition Library", "Bibliothèque de définitions Ky5", "Ky5-Definitionsbibliothek", "Biblioteca de definiciones Ky5", "Libreria definizioni Ky5", "Ky5-definitionsbibliotek", "Ky5-definitionsbibliotek", "Библиотека определений Ky5", "Knihovna definic Ky5", "Ky5-definitiebibliotheek", "Ky5-määrityskirjasto"],
    ["PNG file", "Fichier PNG", "PNG-Datei", "Archivo PNG", "File PNG", "PNG-fil", "PNG-fil", "Файл PNG", "Soubor PNG", "PNG-bestand", "PNG-tiedosto"],
    ["JPG file", "Fichier JPG", "JPG-Datei", "Archivo JPG", "File JPG", "JPG-fil", "JPG-fil", "Файл JPG", "Soubor JPG", "JPG-bestand", "JPG-tiedosto"],
    ["WAV file", "Fichier WAV", "WAV-Datei", "Archivo WAV", "File WAV", "WAV-fil", "WAV-fil", "Файл WAV", "Soubor WAV", "WAV-bestand", "WAV-tiedosto"],
    ["OGG file", "Fichier OGG", "OGG-Datei", "Archivo OGG", "File OGG", "OGG-fil", "OGG-fil", "Файл OGG", "Soubor OGG", "OGG-bestand", "OGG-tiedosto"],
    ["WMA file", "Fichier WMA", "WMA-Datei", "Archivo WMA", "File WMA", "WMA-fil", "WMA-fil", "Файл WMA", "Soubor WMA", "WMA-bestand", "WMA-tiedosto"],
    ["MP3 file", "Fichier MP3", "MP3-Datei", "Archivo MP3", "File MP3", "MP3-fil", "MP3-fil", "Файл MP3", "Soubor MP3", "MP3-bestand", "MP3-tiedosto"],
    ["AAC file", "Fichier AAC", "AAC-Datei", "Archivo AAC", "File AAC", "AAC-fil", "AAC-fil", "Файл AAC", "Soubor AAC", "AAC-bestand", "AAC-tiedosto"],
    ["Brivane Update file", "Fichier de mise à jour Brivane", "Brivane-Updatedatei", "Archivo de actualización Brivane", "File di aggiornamento Brivane", "Brivane-opdateringsfil", "Brivane-uppdateringsfil", "Файл обновления Brivane", "Aktualizační soubor Brivane", "Brivane-updatebestand", "Brivane-päivitystiedosto"],
    ["SPX file", "Fichier SPX", "SPX-Datei", "Archivo SPX", "File SPX", "SPX-fil", "SPX-fil", "Файл SPX", "Soubor SPX", "SPX-bestand", "SPX-tiedosto"],
    ["PCM file", "Fichier PCM", "PCM-Datei", "Archivo PCM", "File PCM", "PCM-fil", "PCM-fil", "Файл PCM", "Soubor PCM", "PCM-bestand", "PCM-tiedosto"],
]
assert len(FILE_TYPES) == 28
for code, names in enumerate(FILE_TYPES):
    TEXTS.append(('kFileType%dText' % code, names))


def write_declarations(path):
    out = ['''#pragma once
// The texts of the card and transfer screens (card_screen_texts.inc holds
// them), each a UI text of the eleven languages.
// Generated by tools/card_screen_texts.py from its readable source; edit that.

#include "kernel/date_time.h"
#include "ui/framework/dialog_template.h"
#include "ui/screens/system/layer.h"

namespace ui::screens::system {

''']
    for name, _ in TEXTS:
        out.append('extern const char* const %s[kLanguageCount];\n' % name)
    out.append('\n// The file type names by file type code.\n')
    out.append('inline constexpr int kFileTypeNameCount = %d;\n' % len(FILE_TYPES))
    out.append('extern const tUiText kFileTypeNames[kFileTypeNameCount];\n')
    out.append('\n}  // namespace ui::screens::system\n')
    with open(path, 'w') as f:
        f.write(''.join(out))


def write_definitions(path):
    names = ',\n'.join('    kFileType%dText' % c for c in range(len(FILE_TYPES)))
    with open(path, 'w') as f:
        f.write('''// The definitions of the texts declared in card_screen_texts.h (generated
// tables; see tools/card_screen_texts.py).
#include "ui/screens/system/generated/card_screen_texts.h"

namespace ui::screens::system {

#include "ui/screens/system/generated/card_screen_texts.inc"

const tUiText kFileTypeNames[kFileTypeNameCount] = {
%s,
};

}  // namespace ui::screens::system
''' % names)


def main():
    folder = os.path.join(ROOT, 'src/ui/screens/system/generated')
    write_text_tables(os.path.join(folder, 'card_screen_texts.inc'),
                      '''// The texts of the card and transfer screens, each in the eleven UI
// languages as 8-bit text with bank escapes (see tools/ui_texts.py).
// Generated by tools/card_screen_texts.py from its readable source; edit that.
''', TEXTS)
    write_declarations(os.path.join(folder, 'card_screen_texts.h'))
    write_definitions(os.path.join(folder, 'card_screen_texts.cpp'))
    with open(os.path.join(folder, 'README.md'), 'w') as f:
        f.write('''# Generated: the card and transfer screens' text tables

`card_screen_texts.inc` (declared in `card_screen_texts.h`, defined through
`card_screen_texts.cpp`) holds the texts of Browse Files, MMC Card Info, the
format question, File details, the storage gauge and Transfer My Data in the
eleven UI languages as 8-bit text with the character-bank escapes. Do not
edit it by hand: change `tools/card_screen_texts.py` and run
`python3 tools/card_screen_texts.py` (the encoding is in `tools/ui_texts.py`).
''')


main()
