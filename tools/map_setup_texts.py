# Generates src/ui/screens/setup/generated/map_setup_texts.inc: the labels,
# help texts and choice texts of the Map Data, Map Orientation and Data
# Viewer screens, in the eleven UI languages, and map_setup_texts_names.inc
# beside it, their declarations (included by
# ui/screens/setup/map_setup_texts.h).
# Run: python3 tools/map_setup_texts.py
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
    # ---- Map Data ----
    ('kMapDataTitle', ["Map Data", "Données carto", "Kartendaten", "Datos de mapa", "Dati mappa", "Kortdata", "Kartdata", "Данные карты", "Mapová data", "Kaartgegevens", "Karttatiedot"]),
    ('kEarthMapDetailLabel', ["Earth Map Detail", "Détail carte du monde", "Detail Weltkarte", "Detalle mapa mundial", "Dettaglio mappa mondo", "Verdenskortdetaljer", "Världskartdetalj", "Детали карты мира", "Detail mapy světa", "Detail wereldkaart", "Maailmankartan tarkkuus"]),
    ('kPopupInformationLabel', ["Popup Information", "Infos contextuelles", "Popup-Informationen", "Info emergente", "Info a comparsa", "Pop op-information", "Popup-information", "Всплыв. сведения", "Vyskakovací info", "Pop-upinformatie", "Ponnahdustiedot"]),
    ('kDrawBoundariesLabel', ["Draw Boundaries", "Tracer les limites", "Grenzen zeichnen", "Dibujar límites", "Disegna confini", "Tegn grænser", "Rita gränser", "Рисовать границы", "Kreslit hranice", "Grenzen tekenen", "Piirrä rajat"]),
    ('kFillLandLabel', ["Fill Land With Gray", "Terre en gris", "Land grau füllen", "Tierra en gris", "Terra in grigio", "Fyld land med gråt", "Fyll land med grått", "Суша серым", "Pevnina šedě", "Land grijs vullen", "Maa harmaaksi"]),
    ('kRangeRingsLabel', ["Range Rings", "Cercles de distance", "Entfernungsringe", "Anillos de distancia", "Cerchi di distanza", "Afstandsringe", "Avståndsringar", "Кольца дальности", "Kruhy vzdálenosti", "Afstandsringen", "Etäisyysrenkaat"]),
    ('kGridLinesLabel', ["Lat/Lon Grid Lines", "Quadrillage lat/lon", "Lat/Lon-Gitter", "Cuadrícula lat/lon", "Griglia lat/lon", "Bredde/længdegitter", "Lat/lon-rutnät", "Сетка шир./долг.", "Mřížka šířky/délky", "Lat/lon-raster", "Lat/lon-ruudukko"]),
    ('kMapChoiceLabel', ["Map Choice", "Choix de carte", "Kartenwahl", "Elección de mapa", "Scelta mappa", "Kortvalg", "Kartval", "Выбор карты", "Volba mapy", "Kaartkeuze", "Kartan valinta"]),
    ('kPopupInformationHelp', ["Show information about the selected map feature in a box overlaid on the map.",
                               "Afficher les informations sur l'élément choisi dans une case sur la carte.",
                               "Informationen zum gewählten Kartenobjekt in einem Feld über der Karte zeigen.",
                               "Mostrar información del elemento elegido en un cuadro sobre el mapa.",
                               "Mostra le informazioni sull'elemento scelto in un riquadro sopra la mappa.",
                               "Vis oplysninger om det valgte kortobjekt i en boks oven på kortet.",
                               "Visa information om det valda kartobjektet i en ruta över kartan.",
                               "Показывать сведения о выбранном объекте в окне поверх карты.",
                               "Zobrazit informace o vybraném prvku mapy v rámečku nad mapou.",
                               "Informatie over het gekozen kaartobject in een vak op de kaart tonen.",
                               "Näytä valitun kartan kohteen tiedot kartan päällä olevassa ruudussa."]),
    ('kDrawBoundariesHelp', ["Draw lines around all available maps to find them easily.",
                             "Tracer un trait autour de toutes les cartes pour les trouver facilement.",
                             "Linien um alle verfügbaren Karten zeichnen, um sie leicht zu finden.",
                             "Dibujar líneas alrededor de los mapas para encontrarlos fácilmente.",
                             "Disegna linee attorno alle mappe per trovarle facilmente.",
                             "Tegn streger om alle tilgængelige kort, så de er lette at finde.",
                             "Rita linjer runt alla kartor så att de är lätta att hitta.",
                             "Обводить все карты линиями, чтобы их было легко найти.",
                             "Kreslit čáry kolem všech map, aby se snadno našly.",
                             "Lijnen rond alle kaarten tekenen om ze makkelijk te vinden.",
                             "Piirrä viivat kaikkien karttojen ympärille, jotta ne löytyvät helposti."]),
    ('kFillLandHelp', ["Fill the land with gray instead of the water and leave the water white.",
                       "Remplir la terre en gris au lieu de l'eau et laisser l'eau en blanc.",
                       "Land statt Wasser grau füllen und das Wasser weiß lassen.",
                       "Rellenar la tierra de gris en lugar del agua y dejar el agua en blanco.",
                       "Riempi di grigio la terra invece dell'acqua e lascia l'acqua bianca.",
                       "Fyld land med gråt i stedet for vand, og lad vandet være hvidt.",
                       "Fyll land med grått i stället för vatten och lämna vattnet vitt.",
                       "Закрашивать серым сушу вместо воды, оставляя воду белой.",
                       "Vyplnit šedě pevninu místo vody a vodu nechat bílou.",
                       "Het land grijs vullen in plaats van het water en het water wit laten.",
                       "Täytä maa harmaalla veden sijaan ja jätä vesi valkoiseksi."]),
    ('kRangeRingsHelp', ["Show rings of equal distance from your position.",
                         "Afficher des cercles à égale distance de votre position.",
                         "Ringe gleicher Entfernung um Ihre Position zeigen.",
                         "Mostrar anillos de igual distancia a su posición.",
                         "Mostra cerchi di uguale distanza dalla posizione.",
                         "Vis ringe med samme afstand fra din position.",
                         "Visa ringar med lika avstånd från din position.",
                         "Показывать кольца равного расстояния от вашего положения.",
                         "Zobrazit kruhy stejné vzdálenosti od vaší polohy.",
                         "Ringen op gelijke afstand van uw positie tonen.",
                         "Näytä renkaat samalla etäisyydellä sijainnistasi."]),
    ('kGridLinesHelp', ["Show latitude and longitude grid lines on the map.",
                        "Afficher le quadrillage de latitude et longitude sur la carte.",
                        "Breiten- und Längengitter auf der Karte zeigen.",
                        "Mostrar la cuadrícula de latitud y longitud en el mapa.",
                        "Mostra la griglia di latitudine e longitudine sulla mappa.",
                        "Vis bredde- og længdegitter på kortet.",
                        "Visa latitud- och longitudrutnät på kartan.",
                        "Показывать на карте сетку широты и долготы.",
                        "Zobrazit na mapě mřížku zeměpisné šířky a délky.",
                        "Raster van breedte en lengte op de kaart tonen.",
                        "Näytä leveys- ja pituuspiirien ruudukko kartalla."]),
    ('kMapChoiceHelp', ["Choose the vector chart to be displayed, or select None to draw Ky5 maps only.",
                        "Choisir la carte vectorielle à afficher, ou Aucune pour les seules cartes Ky5.",
                        "Die anzuzeigende Vektorkarte wählen oder Keine, um nur Ky5-Karten zu zeichnen.",
                        "Elegir la carta vectorial que se muestra, o Ninguna para solo mapas Ky5.",
                        "Scegli la carta vettoriale da mostrare, o Nessuna per le sole mappe Ky5.",
                        "Vælg det vektorsøkort, der vises, eller Ingen for kun at tegne Ky5-kort.",
                        "Välj sjökortet som visas, eller Ingen för att bara rita Ky5-kartor.",
                        "Выберите векторную карту или Нет, чтобы рисовать только карты Ky5.",
                        "Vyberte vektorovou mapu, nebo Žádná pro kreslení jen map Ky5.",
                        "De vectorkaart kiezen, of Geen om alleen Ky5-kaarten te tekenen.",
                        "Valitse näytettävä vektorikartta tai Ei mitään vain Ky5-karttoja varten."]),
    ('kDetailOff', ["Off", "Désactivé", "Aus", "Desactivado", "Spento", "Fra", "Av", "Выкл", "Vyp", "Uit", "Pois"]),
    ('kDetailLow', ["Low", "Faible", "Niedrig", "Bajo", "Basso", "Lav", "Låg", "Низкая", "Nízká", "Laag", "Matala"]),
    ('kDetailMedium', ["Medium", "Moyen", "Mittel", "Medio", "Medio", "Middel", "Medel", "Средняя", "Střední", "Middel", "Keskitaso"]),
    ('kDetailHigh', ["High", "Élevé", "Hoch", "Alto", "Alto", "Høj", "Hög", "Высокая", "Vysoká", "Hoog", "Korkea"]),
    # The unit's own maps of families 0 and 1 are named by brand.
    ('kOwnMapsFamily0', same("Brivane")),
    ('kOwnMapsFamily1', same("Quellon")),
    ('kOwnMapsNone', ["None", "Aucune", "Keine", "Ninguna", "Nessuna", "Ingen", "Ingen", "Нет", "Žádná", "Geen", "Ei mitään"]),
    # ---- Map Orientation ----
    ('kMapOrientationTitle', ["Map Orientation", "Orientation carte", "Kartenausrichtung", "Orientación del mapa", "Orientamento mappa", "Kortorientering", "Kartorientering", "Ориентация карты", "Orientace mapy", "Kaartoriëntatie", "Kartan suunta"]),
    ('kNorthUpLabel', ["North Up", "Nord en haut", "Norden oben", "Norte arriba", "Nord in alto", "Nord op", "Norr upp", "Север вверху", "Sever nahoře", "Noord boven", "Pohjoinen ylös"]),
    ('kTrackUpLabel', ["Track Up", "Route en haut", "Kurs oben", "Rumbo arriba", "Rotta in alto", "Kurs op", "Kurs upp", "Путь вверху", "Trasa nahoře", "Koers boven", "Kulku ylös"]),
    ('kCourseUpLabel', ["Course Up", "Cap en haut", "Sollkurs oben", "Curso arriba", "Direz. in alto", "Retning op", "Riktning upp", "Курс вверху", "Kurz nahoře", "Richting op", "Suunta ylös"]),
    ('kHeadingUpLabel', ["Heading Up", "Compas haut", "Steuerk. oben", "Compás arriba", "Prua in alto", "Styrekurs op", "Styrkurs upp", "Компас вверх", "Směr nahoře", "Kompas boven", "Ohjaus ylös"]),
    # ---- Data Viewer ----
    ('kDataViewerTitle', ["Data Viewer", "Visualiseur", "Datenanzeige", "Visor de datos", "Visualizzatore dati", "Datavisning", "Datavisning", "Просмотр данных", "Prohlížeč dat", "Gegevensweergave", "Tietojen näyttö"]),
    ('kDataViewerHelp', ["Select the data you want shown.",
                         "Choisir les données à afficher.",
                         "Die anzuzeigenden Daten wählen.",
                         "Elegir los datos que se muestran.",
                         "Scegli i dati da mostrare.",
                         "Vælg de data, der skal vises.",
                         "Välj de data som ska visas.",
                         "Выберите показываемые данные.",
                         "Vyberte data, která se mají zobrazit.",
                         "Kies de gegevens die worden getoond.",
                         "Valitse näytettävät tiedot."]),
    ('kNoDevicesText', ["No devices detected...", "Aucun appareil détecté...", "Keine Geräte gefunden...", "No se detectan dispositivos...", "Nessun dispositivo rilevato...", "Ingen enheder fundet...", "Inga enheter hittades...", "Устройства не найдены...", "Nenalezena žádná zařízení...", "Geen apparaten gevonden...", "Laitteita ei löytynyt..."]),
    ('kOverlayLimitTitle', ["Overlay Limit", "Limite d'affichage", "Einblendungsgrenze", "Límite de datos", "Limite sovrapposizioni", "Visningsgrænse", "Visningsgräns", "Предел наложений", "Limit překryvů", "Overlaylimiet", "Päällysraja"]),
    ('kOverlayLimitText', ["Overlay Limit Exceeded", "Limite d'affichage dépassée", "Einblendungsgrenze überschritten", "Límite de datos superado", "Limite sovrapposizioni superato", "Visningsgrænse overskredet", "Visningsgräns överskriden", "Предел наложений превышен", "Limit překryvů překročen", "Overlaylimiet overschreden", "Päällysraja ylitetty"]),
]


def main():
    out_dir = os.path.join(ROOT, 'src/ui/screens/setup/generated')
    write_text_tables(os.path.join(out_dir, 'map_setup_texts.inc'),
                      '''// The labels, help texts and choices of the Map Data, Map Orientation
// and Data Viewer screens, each in the eleven UI languages as 8-bit text
// with bank escapes (see tools/ui_texts.py).
// Generated by tools/map_setup_texts.py from its readable source; edit that.
''', TEXTS)

    with open(os.path.join(out_dir, 'map_setup_texts_names.inc'), 'w') as f:
        f.write('// The tables of map_setup_texts.inc. Generated by tools/map_setup_texts.py.\n')
        for name, _ in TEXTS:
            f.write('extern const char* const %s[kLanguageCount];\n' % name)


main()
