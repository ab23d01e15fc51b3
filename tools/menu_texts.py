# Generates src/ui/framework/generated/menu_texts.inc: the title, help text
# and kind of every menu item, and menu_message_texts.inc: the texts of the
# message boxes the menu's commands open, each in the eleven UI languages.
# Run: python3 tools/menu_texts.py
import os
import sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ui_texts import LANG, enc  # noqa: E402
from menu_text_translations import TRANSLATIONS  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')

# (id, kind, English title, English help); kinds: 0 dialog, 1 action, 2 check box, 3 sub-menu
ITEMS = [
(0, 0, "Help", "Show operation instructions."),
(1, 0, "Software Info", "Show the product name and software version."),
(2, 0, "Screen", "Change the contrast, brightness, or color scheme."),
(3, 0, "Sounds", "Enable or disable the sound, set the volume, or set the alarm style."),
(4, 1, "Reset Options", "Resets all options to factory default settings."),
(5, 3, "System Setup", "Set general configuration options."),
(6, 2, "Popup Help", "Turns popup help on or off."),
(7, 0, "Customize", "Customize the data shown on this screen."),
(8, 0, "Set Language", "Choose which language text appears in."),
(9, 0, "Browse MMC Files", "View the installed MMC cards and the files they contain."),
(10, 0, "Check Free Storage", "View the remaining storage available for waypoints, trails, etc."),
(11, 0, "Overlay Data", "Choose what items show overlaid on the window."),
(12, 0, "Resize Window", "Allows you to adjust the widths of the two windows."),
(17, 0, "Customize", "Customize the data shown on this screen."),
(2000, 3, "Alarms", "Turn alarms on or off and change alarm thresholds."),
(2001, 0, "Alarms", "Turn GPS alarms on or off and change alarm thresholds."),
(2002, 0, "Route Planning", "Plan, view, or navigate a route."),
(2003, 0, "Recent Finds", "Find destination that was recently searched for"),
(2004, 3, "GPS Setup", "Set the GPS receiver options."),
(2005, 0, "Sun/Moon Calc", "Find the rising and setting time of the sun and moon."),
(2006, 1, "Initialize GPS", "Enter your position from the map for faster GPS satellite acquisition."),
(2007, 0, "Coordinate System", "Select the coordinate system to use when displaying and entering position coordinates."),
(2008, 1, "GPS Auto Search", "Automatically find the satellites in view without using the last known position."),
(2009, 2, "Use WAAS/EGNOSS", "Enables usage of the WAAS and EGNOSS satellites for more accurate position fixes."),
(2010, 2, "Position Pinning", "Inhibit position wandering."),
(2011, 0, "Datum Selection", "Select the datum to use when displaying and entering position coordinates."),
(2012, 0, "Set Local Time", "Set the time for your local time zone."),
(2013, 0, "Com Port", "Configure a communications port to send or receive data."),
(2014, 0, "GPS Simulator", "Produce a simulated GPS position."),
(2015, 0, "Trip Calculator", "Shows trip status and statistics."),
(2016, 3, "Timers", "Up timer, down timer, and clock alarm dialogs."),
(2017, 0, "Up Timer", "Setup the up timer and view its status."),
(2018, 0, "Down Timer", "Setup the down timer and view its status."),
(2019, 0, "DGPS Status", "View the differential GPS status information."),
(2020, 0, "Alarm Clock", "Setup the alarm clock."),
(2021, 1, "Cancel Navigation", "Cancels go to cursor, go to waypoint, or route navigation."),
(2022, 1, "Go To Cursor", "Navigate to the current cursor position."),
(2023, 2, "Change Both Maps", "Check to apply changes to all maps."),
(2024, 0, "Map Orientation", "Select the direction the map should face."),
(2025, 0, "Delete My Icons", "Delete all icons, delete icons from the map, or delete icons by type."),
(2026, 0, "My Trails", "Show, create, and delete trails."),
(2027, 2, "Auto Zoom", "Automatically set the zoom range to keep your destination in view."),
(2028, 2, "View Dest. Airport", "Keeps the closest airport in your route centered on the map. If you are not navigating to an airport, show the next destination waypoint."),
(2029, 2, "Range Rings", "Show rings of equal distance from your position."),
(2030, 2, "Lat/Lon Grid Lines", "Show latitude and longitude grid lines on the map."),
(2031, 1, "Find Distance", "Find distances with the cursor."),
(2032, 1, "Hide GPS Features", "Don't show any GPS and mapping related pages and menu items. Operate as a sonar unit only."),
(2033, 1, "Show GPS Features", "Show GPS and mapping related pages and menu items in addition to all sonar features."),
(2034, 2, "Require DGPS", "Require DGPS for a valid position."),
(2035, 0, "Map Categories", "Specify which categories of map data should be drawn."),
(2036, 0, "Units of Measure", "Change the speed or distance units. Change the heading or time format."),
(2037, 1, "Delete All Waypts", "Delete all the saved user waypoints and routes."),
(2038, 0, "Find Streets", "Find streets and intersections on the map."),
(2039, 0, "Map Data", "Turn the map data, vector charts, and map boundaries on or off."),
(2040, 2, "Popup Map Information", "Show information about the selected map feature in a box overlaid on the map."),
(2041, 0, "Transfer My Data", "Load from or save to an MMC card waypoints, routes, trails, and icons."),
(2042, 0, "Find Address", "Enter an address to find it on the map."),
(2043, 0, "My Waypoints", "Find information about waypoints stored by the user."),
(2044, 0, "Map Places", "Find information about places shown on the map."),
(2045, 0, "Highway Exits", "Find information about highway exits."),
(2046, 1, "Easy Mode", "Easy mode shows only most commonly used features to simplify the interface."),
(2047, 1, "Advanced Mode", "Easy mode shows only most commonly used features to simplify the interface."),
(2048, 1, "Go Home", "Sets up navigation to Home."),
(2049, 2, "Track Smoothing", "Prevents track from changing rapidly at slow speeds."),
(2050, 1, "Selected Item", "Displays information about the selected item."),
(2051, 0, "Power Saving", "Configures power saving mode to extend battery life."),
(2052, 0, "Use Indoors", "Turns off GPS engine to extend battery life while using indoors."),
(2053, 1, "Clear Trail", "Clears all the points stored in the plot trail."),
(2054, 3, "Utilities", "Sun/Moon calculator, trip calculator, and timers"),
(2055, 1, "Navigate Trail", "Sets up navigation back to the start of the current trail."),
(2056, 0, "Tides Information", "Shows tide information"),
(2057, 0, "Currents Information", "Shows currents information"),
(2058, 2, "Show WAAS Alarm", "When enabled, the WAAS Acquired and WAAS Lost alarms are shown"),
(2059, 0, "Coordinate System 2", "Select the alternate coordinate system to use when displaying position coordinates."),
(2060, 1, "Toggle Active Map", "Switches which map the cursor and zoom keys act upon."),
(2061, 1, "Enable Skyvane", "Changes the unit mode of operation from Land Navigation to Aviation Mode."),
(2062, 1, "Disable Skyvane", "Changes the unit mode of operation from Aviation Mode to Land Navigation."),
(2063, 2, "Ext Passive Ant", "Enable to use an external passive antenna only. The internal antenna and all active antennas are automatically selected by the hardware."),
(2064, 1, "Destination", "Displays information about the current destination."),
(2065, 0, "Compass Orientation", "Select the direction the compass should face."),
(2066, 0, "Satellites", "Show Satellites Status"),
(2067, 0, "Show Compass", "Show the compass window"),
(2068, 0, "Show Nav Steer", "Show the navigational steer window"),
(2069, 0, "Show Map", "Show the map window"),
(2070, 0, "Show Digital Data", "Show the digital data window"),
(2071, 1, "Current Route", "Brings up the current route screen."),
(2072, 1, "Clear Runway Ext", "Turns off the runway extension."),
(2073, 2, "AGL Obstructions", "Select to show obstructions in AGL mode. Uncheck to show them in MSL mode."),
(2074, 1, "Aviation", "Search for aviation features."),
(2075, 1, "Find Airports", "Search for a particular airport."),
(2076, 1, "Find VORs", "Search for a particular VOR."),
(2077, 1, "Find NDBs", "Search for a particular NDB."),
(2078, 1, "Find Intersections", "Search for a particular intersection."),
(2079, 0, "E6B Alt/Airspeed", "E6B Alt/Airspeed"),
(2080, 0, "E6B Wind Speed/Dir", "E6B Wind Speed/Dir"),
(2081, 0, "Airspace Status", "Shows information about the airspaces you are inside, approaching, and near based on the alarm criteria."),
(2082, 0, "Vertical Nav", "Sets up and monitors vertical navigation parameters."),
(2083, 0, "Weight and Balance", "Weight and balance calculator."),
(2084, 0, "Set OBS Hold", "Set the manual omni-bearing selector hold."),
(2085, 0, "Clear OBS Hold", "Clear the manual omni-bearing selector hold."),
(2086, 0, "Aviation Alarms", "Configures aviation alarm settings."),
(2087, 2, "Runway Extensions", "When checked, it enables runway extensions."),
(2088, 3, "Aviation Calculators", "Opens the aviation calculators sub-menu."),
(2089, 2, "Compass Overlay", "Turns on and off the compass overlay on the map."),
]

# The message boxes' texts: (table name, English text).
MESSAGES = [
    ('kWarningTitle', "Warning"),
    ('kErrorTitle', "Error"),
    ('kInstructionsTitle', "Instructions"),
    ('kWorkingTitle', "Working..."),
    ('kSoftwareInfoTitle', "Software Info"),
    ('kYesButton', "Yes"),
    ('kNoButton', "No"),
    ('kVersionWord', "Version"),
    ('kResetOptionsQuestion', "Reset all the options?"),
    ('kAutoSearchQuestion', "Perform GPS Auto-Search?"),
    ('kCancelNavigationQuestion', "Are you sure you want to cancel navigation?"),
    ('kDeleteAllWaypointsQuestion', "Delete all user waypoints and routes?"),
    ('kEasyModeQuestion', "Are you sure you want to turn on easy mode?"),
    ('kAdvancedModeQuestion', "Are you sure you want to enter advanced mode?"),
    ('kAviationModeQuestion', "Are you sure you want to turn on aviation mode?"),
    ('kLandModeQuestion', "Are you sure you want to turn on land navigation mode?"),
    ('kDemoModeError', "Cannot plan routes in Demo Mode."),
    ('kDemoModeHint', "To exit Demo Mode, connect a GPS module to the unit."),
    ('kNoFixError', "You must first acquire your position before you set your local time."),
    ('kSimulatingError', "Cannot initialize the GPS while simulating."),
    ('kInitializeGpsInstructions', "Move the cursor near your location and press the ENT key."),
    ('kNoHomeError', "You have not yet saved a Home waypoint to which you can navigate."),
    ('kCreatingRouteText', "Creating a route from the trail. Please wait."),
    ('kNoMoreRoutesError',
     "No more routes are allowed. You must delete an existing route before another can be added."),
    ('kOutOfStorageError',
     "Out of data storage space. Delete waypoints, routes, icons, or trails to free storage."),
    ('kNoMoreWaypointsError',
     "No more waypoints are allowed. You must delete an existing waypoint before another can be "
     "added."),
    ('kClearTrailQuestion', "Clear all trail points?"),
    ('kHomeRouteName', "(Home)"),
]


def literal(text, lang):
    return enc(text, lang)


def texts(english):
    # Index 0 is English; a language without a translation shows English.
    out = [english]
    for lang in LANG[1:]:
        out.append(TRANSLATIONS.get(lang, {}).get(english, english))
    return out


def row(texts_of, indent):
    parts = []
    for i, t in enumerate(texts_of):
        note = (': ' + t) if i in (7, 8) else ''
        parts.append('%s%s,  // %s%s\n' % (indent, literal(t, i), LANG[i], note))
    return ''.join(parts)


def main():
    english = [s for _, _, t, h in ITEMS for s in (t, h)] + [m for _, m in MESSAGES]
    missing = sum(1 for s in english for lang in LANG[1:] if s not in TRANSLATIONS.get(lang, {}))
    if missing:
        print('menu_texts: %d texts fall back to English' % missing, file=sys.stderr)
    out = ['''// The menu items' titles, help texts and kinds, each text in the eleven
// UI languages as 8-bit text with bank escapes (see tools/ui_texts.py).
// Generated by tools/menu_texts.py from its readable source; edit that.
// clang-format off
constexpr tMenuItemText kMenuItemTexts[] = {
''']
    for ident, kind, title, help_text in ITEMS:
        out.append('    {%d, %d,\n     {\n' % (ident, kind))
        out.append(row(texts(title), '      '))
        out.append('     },\n     {\n')
        out.append(row(texts(help_text), '      '))
        out.append('     }},\n')
    out.append('};\n// clang-format on\n')
    folder = os.path.join(ROOT, 'src/ui/framework/generated')
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, 'menu_texts.inc'), 'w') as f:
        f.write(''.join(out))

    out = ['''// The texts of the message boxes the menu's commands open, each in the
// eleven UI languages as 8-bit text with bank escapes (see tools/ui_texts.py).
// Generated by tools/menu_texts.py from its readable source; edit that.
// clang-format off
''']
    for name, english_text in MESSAGES:
        out.append('const char* const %s[kLanguageCount] = {\n' % name)
        out.append(row(texts(english_text), '    '))
        out.append('};\n')
    out.append('// clang-format on\n')
    with open(os.path.join(folder, 'menu_message_texts.inc'), 'w') as f:
        f.write(''.join(out))


main()
