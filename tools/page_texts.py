# Generates src/ui/framework/generated/page_texts.inc: the names of the
# default menus and pages the page manager writes into the window layouts,
# and the texts of the menu and pages windows, in the eleven UI languages.
# Run: python3 tools/page_texts.py
import os
import sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ui_texts import write_text_tables  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')


def menu_title(english, french, italian, russian, finnish):
    # The menu titles exist in French, Italian, the eighth language and
    # Finnish; every other language shows the English title.
    texts = [english] * 11
    texts[1] = french
    texts[4] = italian
    texts[7] = russian if russian else english
    texts[10] = finnish
    return texts


# (table name, texts in the order of LANG)
TEXTS = [
    ('kMainMenuTitle', menu_title("Main Menu", "Menu Principal", "Menu Principale",
                                  "Главное меню", "Päävalikko")),
    ('kSystemSetupMenuTitle', menu_title("System Setup Menu", "Menu Config. Système",
                                         "Menu Impostazioni Sistema", "Настройка системы",
                                         "Järjestelmäasetukset")),
    ('kGpsSetupMenuTitle', menu_title("GPS Setup Menu", "Menu Config. GPS",
                                      "Menu Impostazioni GPS", "Настройка GPS",
                                      "GPS-asetukset")),
    ('kTimersMenuTitle', menu_title("Timers Menu", "Menu Minuteries", "Menu Timer",
                                    "Таймеры", "Ajastimet")),
    ('kFindMenuTitle', menu_title("Find Menu", "Menu Recherche", "Menu Trova",
                                  "Меню поиска", "Etsi-valikko")),
    ('kAviationCalculatorsTitle', menu_title("Aviation Calculators", "Calculateurs Aviation",
                                             "Calcolatori Aviazione", None,
                                             "Ilmailulaskimet")),
    ('kUtilitiesMenuTitle', menu_title("Utilities Menu", "Menu Utilitaires", "Menu Utilità",
                                       "Утилиты", "Apuohjelmat")),
    ('kMainGroupName', ["Main", "Principal", "Hauptsaechlich", "Principal", "Principale",
                        "Hoved", "Huvud", "Главная", "Hlavní", "Hoofd", "Pää"]),
    ('kStatusPageName', ["Status", "État", "Status", "Estado", "Stato", "Status", "Status",
                         "Состояние", "Stav", "Status", "Tila"]),
    ('kMapPageName', ["Map", "Carte", "Karte", "Mapa", "Mappa", "Kort", "Karta", "Карта",
                      "Mapa", "Kaart", "Kartta"]),
    ('kTwoMapsPageName', ["Two Maps", "Deux cartes", "Zwei Karten", "Dos mapas", "Due mappe",
                          "To kort", "Två kartor", "Две карты", "Dvě mapy", "Twee kaarten",
                          "Kaksi karttaa"]),
    ('kNavigationPageName', ["Navigation", "Navigation", "Navigation", "Navegación",
                             "Navigazione", "Navigation", "Navigering", "Навигация", "Navigace",
                             "Navigatie", "Navigointi"]),
    ('kPositionPageName', ["Position", "Position", "Position", "Posición", "Posizione",
                           "Position", "Position", "Позиция", "Poloha", "Positie",
                           "Sijainti"]),
    ('kPageMenuSuffix', [" Menu", " Menu", " Menü", " Menú", " Menu", " Menu", " Meny",
                         " Меню", " Menu", " Menu", " Valikko"]),
    ('kMainMenuHint', [
        "Press the MENU key again to access the main menu.",
        "Appuyez de nouveau sur MENU pour acc\u00e9der au menu principal.",
        "Dr\u00fccken Sie erneut MENU, um das Hauptmen\u00fc aufzurufen.",
        "Pulse de nuevo MENU para acceder al men\u00fa principal.",
        "Premere di nuovo MENU per accedere al menu principale.",
        "Tryk p\u00e5 MENU igen for at \u00e5bne hovedmenuen.",
        "Tryck p\u00e5 MENU igen f\u00f6r att \u00f6ppna huvudmenyn.",
        "Нажмите MENU еще раз для перехода в главное меню.",
        "Stiskněte znovu MENU pro přístup do hlavního menu.",
        "Druk nogmaals op MENU voor het hoofdmenu.",
        "Paina MENU uudelleen p\u00e4\u00e4st\u00e4ksesi p\u00e4\u00e4valikkoon."]),
    ('kNextWindowHint', [
        "Press the PAGES key again to change the active window.",
        "Appuyez de nouveau sur PAGES pour changer de fen\u00eatre active.",
        "Dr\u00fccken Sie erneut PAGES, um das aktive Fenster zu wechseln.",
        "Pulse de nuevo PAGES para cambiar la ventana activa.",
        "Premere di nuovo PAGES per cambiare la finestra attiva.",
        "Tryk p\u00e5 PAGES igen for at skifte det aktive vindue.",
        "Tryck p\u00e5 PAGES igen f\u00f6r att byta aktivt f\u00f6nster.",
        "Нажмите PAGES еще раз для смены активного окна.",
        "Stiskněte znovu PAGES pro změnu aktivního okna.",
        "Druk nogmaals op PAGES om het actieve venster te wisselen.",
        "Paina PAGES uudelleen vaihtaaksesi aktiivista ikkunaa."]),
]


def main():
    write_text_tables(os.path.join(ROOT, 'src/ui/framework/generated', 'page_texts.inc'),
                      '''// The names of the default menus and pages and the texts of the menu and
// pages windows, each in the eleven UI languages as 8-bit text with bank
// escapes (see tools/ui_texts.py).
// Generated by tools/page_texts.py from its readable source; edit that.
''', TEXTS)


main()
