# Generates src/ui/screens/edit/generated/edit_texts.inc: the titles, labels,
# list entries and error texts of the small edit dialogs, in the eleven UI
# languages.
# Run: python3 tools/edit_texts.py
import os
import sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ui_texts import write_text_tables  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')

# (table name, texts in the order of LANG: English, French, German, Spanish,
# Italian, Danish, Swedish, Russian, Czech, Dutch, Finnish)
TEXTS = [
    ('kEditNameTitle', ["Edit Name", "Modifier nom", "Name bearbeiten", "Editar nombre",
                        "Modifica nome", "Rediger navn", "Redigera namn", "Изменить имя",
                        "Upravit název", "Naam bewerken", "Muokkaa nimeä"]),
    ('kNameLabel', ["Name", "Nom", "Name", "Nombre", "Nome", "Navn", "Namn", "Имя", "Název",
                    "Naam", "Nimi"]),
    ('kSaveWaypointLabel', ["Save Waypoint", "Enregistrer waypoint", "Wegpunkt speichern",
                            "Guardar waypoint", "Salva waypoint", "Gem waypoint",
                            "Spara waypoint", "Сохранить точку", "Uložit bod",
                            "Waypoint opslaan", "Tallenna reittipiste"]),
    ('kEditAltitudeTitle', ["Edit Altitude", "Modifier altitude", "Höhe bearbeiten",
                            "Editar altitud", "Modifica altitudine", "Rediger højde",
                            "Redigera höjd", "Изменить высоту", "Upravit výšku",
                            "Hoogte bewerken", "Muokkaa korkeutta"]),
    ('kAltitudeLabel', ["Altitude", "Altitude", "Höhe", "Altitud", "Altitudine", "Højde",
                        "Höjd", "Высота", "Výška", "Hoogte", "Korkeus"]),
    ('kEditPositionTitle', ["Edit Position", "Modifier position", "Position bearbeiten",
                            "Editar posición", "Modifica posizione", "Rediger position",
                            "Redigera position", "Изменить позицию", "Upravit polohu",
                            "Positie bewerken", "Muokkaa sijaintia"]),
    ('kZoneLabel', ["Zone", "Zone", "Zone", "Zona", "Zona", "Zone", "Zon", "Зона", "Zóna",
                    "Zone", "Vyöhyke"]),
    ('kEastingLabel', ["Easting", "Abscisse", "Rechtswert", "Coordenada este", "Est", "Østlig",
                       "Östlig", "Восток", "Východ", "Oost", "Itä"]),
    ('kNorthingLabel', ["Northing", "Ordonnée", "Hochwert", "Coordenada norte", "Nord",
                        "Nordlig", "Nordlig", "Север", "Sever", "Noord", "Pohjoinen"]),
    ('kHemisphereLabel', ["Hemisphere", "Hémisphère", "Hemisphäre", "Hemisferio", "Emisfero",
                          "Halvkugle", "Halvklot", "Полушарие", "Polokoule", "Halfrond",
                          "Pallonpuolisko"]),
    ('kNorthernText', ["Northern", "Nord", "Nördlich", "Norte", "Nord", "Nordlig", "Norra",
                       "Северное", "Severní", "Noordelijk", "Pohjoinen"]),
    ('kSouthernText', ["Southern", "Sud", "Südlich", "Sur", "Sud", "Sydlig", "Södra", "Южное",
                       "Jižní", "Zuidelijk", "Eteläinen"]),
    ('kIncompleteError', [
        "The position has not been entered completely.",
        "La position n'a pas été entrée complètement.",
        "Die Position wurde nicht vollständig eingegeben.",
        "La posición no se ha introducido por completo.",
        "La posizione non è stata inserita completamente.",
        "Positionen er ikke indtastet fuldstændigt.",
        "Positionen har inte angetts fullständigt.",
        "Позиция введена не полностью.",
        "Poloha nebyla zadána úplně.",
        "De positie is niet volledig ingevoerd.",
        "Sijaintia ei ole syötetty kokonaan."]),
    ('kInvalidError', [
        "Invalid position entered.",
        "Position entrée non valide.",
        "Ungültige Position eingegeben.",
        "Posición introducida no válida.",
        "Posizione inserita non valida.",
        "Ugyldig position indtastet.",
        "Ogiltig position angiven.",
        "Введена неверная позиция.",
        "Zadána neplatná poloha.",
        "Ongeldige positie ingevoerd.",
        "Syötetty sijainti ei kelpaa."]),
    ('kTrailStyleTitle', ["Trail Style", "Style de trace", "Track-Stil", "Estilo de track",
                          "Stile traccia", "Sporstil", "Spårstil", "Стиль трека",
                          "Styl trasy", "Spoorstijl", "Jäljen tyyli"]),
    ('kColorLabel', ["Color", "Couleur", "Farbe", "Color", "Colore", "Farve", "Färg", "Цвет",
                     "Barva", "Kleur", "Väri"]),
    ('kPatternLabel', ["Pattern", "Motif", "Muster", "Patrón", "Motivo", "Mønster", "Mönster",
                       "Узор", "Vzor", "Patroon", "Kuvio"]),
    ('kPreviewLabel', ["Trail Preview", "Aperçu de la trace", "Track-Vorschau",
                       "Vista previa del track", "Anteprima traccia", "Eksempel på spor",
                       "Förhandsvisning", "Просмотр трека", "Náhled trasy",
                       "Voorbeeld van spoor", "Jäljen esikatselu"]),
    ('kBlackText', ["Black", "Noir", "Schwarz", "Negro", "Nero", "Sort", "Svart", "Чёрный",
                    "Černá", "Zwart", "Musta"]),
    ('kLightGrayText', ["Light Gray", "Gris clair", "Hellgrau", "Gris claro", "Grigio chiaro",
                        "Lysegrå", "Ljusgrå", "Светло-серый", "Světle šedá", "Lichtgrijs",
                        "Vaaleanharmaa"]),
    ('kDarkGrayText', ["Dark Gray", "Gris foncé", "Dunkelgrau", "Gris oscuro", "Grigio scuro",
                       "Mørkegrå", "Mörkgrå", "Тёмно-серый", "Tmavě šedá", "Donkergrijs",
                       "Tummanharmaa"]),
    ('kWhiteText', ["White", "Blanc", "Weiß", "Blanco", "Bianco", "Hvid", "Vit", "Белый",
                    "Bílá", "Wit", "Valkoinen"]),
]


def main():
    write_text_tables(os.path.join(ROOT, 'src/ui/screens/edit/generated', 'edit_texts.inc'),
                      '''// The titles, labels, list entries and error texts of the small edit
// dialogs, each in the eleven UI languages as 8-bit text with bank escapes
// (see tools/ui_texts.py). Generated by tools/edit_texts.py; edit that.
''', TEXTS)


if __name__ == '__main__':
    main()
