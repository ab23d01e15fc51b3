# Generates src/ui/screens/routes/generated/route_texts.inc: the texts of the
# Routes list, Edit Route and the trail screens (titles, actions, labels,
# rows, bottom lines and questions) in the eleven UI languages.
# Run: python3 tools/route_texts.py
import os
import sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ui_texts import write_text_declarations, write_text_tables  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')

# (table name, texts in the order of LANG: English, French, German, Spanish,
# Italian, Danish, Swedish, Russian, Czech, Dutch, Finnish)
TEXTS = [
    # The Routes list.
    ('kRoutesTitle', [
        "Routes", "Itinéraires", "Routen", "Rutas", "Rotte", "Ruter", "Rutter", "Маршруты",
        "Trasy", "Routes", "Reitit"]),
    ('kNewRouteAction', [
        "New Route", "Nouvel itinéraire", "Neue Route", "Nueva ruta", "Nuova rotta", "Ny rute",
        "Ny rutt", "Новый маршрут", "Nová trasa", "Nieuwe route", "Uusi reitti"]),
    ('kDeleteAllAction', [
        "Delete All", "Tout supprimer", "Alle löschen", "Borrar todo", "Elimina tutto",
        "Slet alle", "Radera alla", "Удалить все", "Smazat vše", "Alles wissen", "Poista kaikki"]),
    ('kNoRoutesRow', [
        "(No routes)", "(Aucun itinéraire)", "(Keine Routen)", "(Sin rutas)", "(Nessuna rotta)",
        "(Ingen ruter)", "(Inga rutter)", "(Нет маршрутов)", "(Žádné trasy)", "(Geen routes)",
        "(Ei reittejä)"]),
    ('kRouteLegWord', [
        "Leg", "Segment", "Etappe", "Tramo", "Tratta", "Etape", "Etapp", "Участок", "Úsek",
        "Etappe", "Osuus"]),
    ('kRouteLegsWord', [
        "Legs", "Segments", "Etappen", "Tramos", "Tratte", "Etaper", "Etapper", "Участков",
        "Úseků", "Etappes", "Osuutta"]),
    ('kDeleteAllQuestion', [
        "Delete all routes?", "Supprimer tous les itinéraires ?", "Alle Routen löschen?",
        "¿Borrar todas las rutas?", "Eliminare tutte le rotte?", "Slet alle ruter?",
        "Radera alla rutter?", "Удалить все маршруты?", "Smazat všechny trasy?",
        "Alle routes wissen?", "Poistetaanko kaikki reitit?"]),
    # Edit Route.
    ('kEditRouteTitle', [
        "Edit Route", "Modifier l'itinéraire", "Route bearbeiten", "Editar ruta",
        "Modifica rotta", "Rediger rute", "Redigera rutt", "Правка маршрута", "Upravit trasu",
        "Route bewerken", "Muokkaa reittiä"]),
    ('kRouteLegListHelp', [
        "Choose or add a route leg by pressing the ENT key.",
        "Choisissez ou ajoutez un segment en appuyant sur la touche ENT.",
        "Wählen oder fügen Sie eine Etappe mit der Taste ENT hinzu.",
        "Elija o añada un tramo pulsando la tecla ENT.",
        "Scegliere o aggiungere una tratta premendo il tasto ENT.",
        "Vælg eller tilføj en etape ved at trykke på ENT.",
        "Välj eller lägg till en etapp genom att trycka på ENT.",
        "Выберите или добавьте участок клавишей ВВОД.",
        "Zvolte nebo přidejte úsek stiskem klávesy ENT.",
        "Kies of voeg een etappe toe met de ENT-toets.",
        "Valitse tai lisää osuus painamalla ENT-näppäintä."]),
    ('kNavigateRouteAction', [
        "Navigate Route", "Suivre l'itinéraire", "Route navigieren", "Navegar ruta",
        "Naviga rotta", "Naviger rute", "Navigera rutt", "Следовать маршруту", "Navigovat trasu",
        "Route navigeren", "Navigoi reitti"]),
    ('kPreviewRouteAction', [
        "Preview Route", "Aperçu de l'itinéraire", "Route ansehen", "Vista previa de ruta",
        "Anteprima rotta", "Vis rute", "Visa rutt", "Просмотр маршрута", "Náhled trasy",
        "Route bekijken", "Esikatsele reitti"]),
    ('kEditRouteNameAction', [
        "Edit Route Name", "Modifier le nom", "Routennamen ändern", "Editar nombre de ruta",
        "Modifica nome rotta", "Rediger rutenavn", "Redigera ruttnamn", "Изменить имя",
        "Upravit název trasy", "Routenaam bewerken", "Muokkaa reitin nimeä"]),
    ('kReverseRouteAction', [
        "Reverse Route", "Inverser l'itinéraire", "Route umkehren", "Invertir ruta",
        "Inverti rotta", "Vend rute", "Vänd rutt", "Обратить маршрут", "Obrátit trasu",
        "Route omkeren", "Käännä reitti"]),
    ('kDeleteRouteAction', [
        "Delete Route", "Supprimer l'itinéraire", "Route löschen", "Borrar ruta",
        "Elimina rotta", "Slet rute", "Radera rutt", "Удалить маршрут", "Smazat trasu",
        "Route wissen", "Poista reitti"]),
    ('kShowDataAction', [
        "Show Data", "Afficher les données", "Daten zeigen", "Mostrar datos", "Mostra dati",
        "Vis data", "Visa data", "Показать данные", "Zobrazit údaje", "Gegevens tonen",
        "Näytä tiedot"]),
    ('kEntToAddRow', [
        "(ENT to add)", "(ENT pour ajouter)", "(ENT zum Hinzufügen)", "(ENT para añadir)",
        "(ENT per aggiungere)", "(ENT for at tilføje)", "(ENT för att lägga till)",
        "(ВВОД - добавить)", "(ENT pro přidání)", "(ENT om toe te voegen)", "(ENT lisää)"]),
    ('kRouteEndRow', [
        "(Route end)", "(Fin d'itinéraire)", "(Routenende)", "(Fin de ruta)", "(Fine rotta)",
        "(Rutens slut)", "(Ruttens slut)", "(Конец маршрута)", "(Konec trasy)", "(Einde route)",
        "(Reitin loppu)"]),
    ('kRouteDistancePrefix', [
        "Dist: ", "Dist : ", "Dist: ", "Dist: ", "Dist: ", "Afst: ", "Avst: ", "Рас: ", "Vzd: ",
        "Afst: ", "Etä: "]),
    ('kRouteBearingPrefix', [
        "Brg: ", "Rlt : ", "Pei: ", "Rum: ", "Rlv: ", "Pej: ", "Bär: ", "Пел: ", "Smr: ",
        "Plg: ", "Suu: "]),
    ('kRouteEtePrefix', [
        "ETE: ", "TPE : ", "ZBZ: ", "TER: ", "TSP: ", "ETE: ", "ETE: ", "Вр. пути: ", "ČDC: ",
        "ETE: ", "Matka-aika: "]),
    ('kRouteEtaPrefix', [
        "ETA: ", "HPA : ", "AZ: ", "HEL: ", "OSA: ", "ETA: ", "ETA: ", "Прибытие: ", "ČPŘ: ",
        "ETA: ", "Perillä: "]),
    ('kDeleteRouteQuestion', [
        "Delete this route?", "Supprimer cet itinéraire ?", "Diese Route löschen?",
        "¿Borrar esta ruta?", "Eliminare questa rotta?", "Slet denne rute?",
        "Radera denna rutt?", "Удалить этот маршрут?", "Smazat tuto trasu?",
        "Deze route wissen?", "Poistetaanko tämä reitti?"]),
    # The Trails list.
    ('kTrailsTitle', [
        "Trails", "Tracés", "Tracks", "Tracks", "Traccie", "Spor", "Spår", "Треки", "Trasy záznamu",
        "Tracks", "Jäljet"]),
    ('kTrailOptionsAction', [
        "Trail Options", "Options de tracé", "Track-Optionen", "Opciones de track",
        "Opzioni traccia", "Sporindstillinger", "Spåralternativ", "Настройки трека",
        "Možnosti záznamu", "Trackopties", "Jälkiasetukset"]),
    ('kNewTrailAction', [
        "New Trail", "Nouveau tracé", "Neuer Track", "Nuevo track", "Nuova traccia", "Nyt spor",
        "Nytt spår", "Новый трек", "Nový záznam", "Nieuwe track", "Uusi jälki"]),
    ('kNoTrailsRow', [
        "(No trails)", "(Aucun tracé)", "(Keine Tracks)", "(Sin tracks)", "(Nessuna traccia)",
        "(Ingen spor)", "(Inga spår)", "(Нет треков)", "(Žádné záznamy)", "(Geen tracks)",
        "(Ei jälkiä)"]),
    ('kTrailPointWord', [
        "Pt", "Pt", "Pkt", "Pto", "Pt", "Pkt", "Pkt", "Тчк", "Bod", "Pt", "Pst"]),
    ('kTrailPointsWord', [
        "Pts", "Pts", "Pkt", "Ptos", "Pti", "Pkt", "Pkt", "Тчк", "Bodů", "Ptn", "Pst"]),
    ('kDeleteAllTrailsQuestion', [
        "Delete all trails?", "Supprimer tous les tracés ?", "Alle Tracks löschen?",
        "¿Borrar todos los tracks?", "Eliminare tutte le tracce?", "Slet alle spor?",
        "Radera alla spår?", "Удалить все треки?", "Smazat všechny záznamy?",
        "Alle tracks wissen?", "Poistetaanko kaikki jäljet?"]),
    # Trail Options.
    ('kUpdateTrailLabel', [
        "Update Trail", "Enregistrer", "Track aufz.", "Grabar track", "Registra traccia",
        "Opdater spor", "Uppdatera spår", "Запись трека", "Zaznamenávat", "Track bijw.",
        "Päivitä jälki"]),
    ('kFlashTrailsLabel', [
        "Flash Trails", "Tracés clignot.", "Tracks blinken", "Tracks parpad.", "Tracce lampegg.",
        "Blink spor", "Blinka spår", "Мигание треков", "Blikat záznamy", "Tracks knipp.",
        "Vilkuta jälkiä"]),
    ('kUpdateCriteriaLabel', [
        "Update Criteria", "Critère", "Aufzeichnungsart", "Criterio", "Criterio",
        "Kriterium", "Kriterium", "Критерий записи", "Kritérium", "Criterium", "Peruste"]),
    ('kUpdateRateLabel', [
        "Update Rate", "Intervalle", "Intervall", "Intervalo", "Intervallo", "Interval",
        "Intervall", "Интервал", "Interval", "Interval", "Väli"]),
    ('kUpdateDistLabel', [
        "Update Dist", "Distance", "Abstand", "Distancia", "Distanza", "Afstand", "Avstånd",
        "Расстояние", "Vzdálenost", "Afstand", "Etäisyys"]),
    ('kSecondsUnit', [
        "sec", "s", "s", "s", "s", "sek", "s", "сек", "s", "s", "s"]),
    ('kCriteriaAuto', [
        "Auto", "Auto", "Auto", "Auto", "Auto", "Auto", "Auto", "Авто", "Auto", "Auto",
        "Auto"]),
    ('kCriteriaTime', [
        "Time", "Temps", "Zeit", "Tiempo", "Tempo", "Tid", "Tid", "Время", "Čas", "Tijd",
        "Aika"]),
    ('kCriteriaDistance', [
        "Distance", "Distance", "Abstand", "Distancia", "Distanza", "Afstand", "Avstånd",
        "Расстояние", "Vzdálenost", "Afstand", "Etäisyys"]),
    # Trail Properties.
    ('kTrailNameLabel', [
        "Name", "Nom", "Name", "Nombre", "Nome", "Navn", "Namn", "Имя", "Název", "Naam",
        "Nimi"]),
    ('kMaximumPointsLabel', [
        "Maximum Points", "Points maximum", "Max. Punkte", "Puntos máximos", "Punti massimi",
        "Maks. punkter", "Max punkter", "Макс. точек", "Max. bodů", "Max. punten",
        "Pisteitä enint."]),
    ('kTrailActiveLabel', [
        "Active", "Actif", "Aktiv", "Activo", "Attiva", "Aktiv", "Aktivt", "Активный", "Aktivní",
        "Actief", "Aktiivinen"]),
    ('kTrailVisibleLabel', [
        "Visible", "Visible", "Sichtbar", "Visible", "Visibile", "Synligt", "Synligt", "Видимый",
        "Viditelný", "Zichtbaar", "Näkyvä"]),
    ('kDeleteTrailButton', [
        "Delete Trail", "Supprimer le tracé", "Track löschen", "Borrar track",
        "Elimina traccia", "Slet spor", "Radera spår", "Удалить трек", "Smazat záznam",
        "Track wissen", "Poista jälki"]),
    ('kNavigateTrailButton', [
        "Navigate", "Naviguer", "Navigieren", "Navegar", "Naviga", "Naviger", "Navigera",
        "Следовать", "Navigovat", "Navigeren", "Navigoi"]),
    ('kTrailStyleButton', [
        "Trail Style", "Style du tracé", "Track-Stil", "Estilo de track", "Stile traccia",
        "Sporstil", "Spårstil", "Стиль трека", "Styl záznamu", "Trackstijl", "Jäljen tyyli"]),
    ('kDeleteTrailQuestion', [
        "Delete this trail?", "Supprimer ce tracé ?", "Diesen Track löschen?",
        "¿Borrar este track?", "Eliminare questa traccia?", "Slet dette spor?",
        "Radera detta spår?", "Удалить этот трек?", "Smazat tento záznam?",
        "Deze track wissen?", "Poistetaanko tämä jälki?"]),
    ('kRouteFromTrailWorking', [
        "Creating a route from the trail. Please wait.",
        "Création d'un itinéraire à partir du tracé. Veuillez patienter.",
        "Route wird aus dem Track erstellt. Bitte warten.",
        "Creando una ruta a partir del track. Espere, por favor.",
        "Creazione di una rotta dalla traccia. Attendere.",
        "Opretter en rute fra sporet. Vent venligst.",
        "Skapar en rutt från spåret. Vänta.",
        "Создание маршрута из трека. Подождите.",
        "Vytváří se trasa ze záznamu. Čekejte prosím.",
        "Route wordt gemaakt van de track. Even geduld.",
        "Luodaan reittiä jäljestä. Odota."]),

]


def main():
    folder = os.path.join(ROOT, 'src/ui/screens/routes/generated')
    write_text_tables(os.path.join(folder, 'route_texts.inc'),
                      '''// The texts of the Routes list and the Edit Route screen, each in the
// eleven UI languages as 8-bit text with bank escapes (see tools/ui_texts.py).
// Generated by tools/route_texts.py from its readable source; edit that.
''', TEXTS)
    write_text_declarations(os.path.join(folder, 'route_texts.h'),
                            '''// The texts of the Routes list and the Edit Route screen (route_texts.inc
// holds them), each a UI text of the eleven languages.
// Generated by tools/route_texts.py from its readable source; edit that.
''', 'ui/screens/routes/layer.h', TEXTS)
    with open(os.path.join(folder, 'route_texts.cpp'), 'w') as f:
        f.write('''// The definitions of the texts declared in route_texts.h (generated tables;
// see tools/route_texts.py).
#include "ui/screens/routes/generated/route_texts.h"

namespace ui::screens::routes {

#include "ui/screens/routes/generated/route_texts.inc"

}  // namespace ui::screens::routes
''')


if __name__ == '__main__':
    main()
