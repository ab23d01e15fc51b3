/*
 * Holds the two front-panel layouts as constant tables and looks PC keys up in them.
 * KeyButtonSetForFamily turns a model family into a set number, KeyButtonSet turns that into a
 * table, and FindKeyRowsForPcKey answers with row numbers that index the table it was given. The
 * help text is written by hand and not derived from the tables.
 */
#include "host/key_tables.h"

namespace host {

// clang-format off
static const tKeyButton kKeySet1[kKeyButtonCount] = {
  {"ZOUT",       1032, kPcKeyNumpadMinus, kPcKeyA,  kUnitKeyZoomOut,  -1,  85, 532, 54, 53, "ZOUT"},
  {"ZIN",        1031, kPcKeyNumpadPlus,  kPcKeyZ,  kUnitKeyZoomIn,   -1, 140, 532, 55, 53, "ZIN"},
  {"PAGES",      1033, kPcKeyF1,     kPcKeyF1,      kUnitKeyPages,    -1,  29, 436, 55, 50, "PAGE"},
  {"WAYPOINT",   1038, kPcKeyF3,     kPcKeyF3,      kUnitKeyWaypoint, -1, 196, 436, 52, 51, "WPT"},
  {"MENU",       1034, kPcKeyF2,     kPcKeyF2,      kUnitKeyMenu,     -1,  29, 487, 55, 44, "MENU"},
  {"EXIT",       1036, kPcKeyEscape, kPcKeyEscape,  kUnitKeyExit,     -1, 196, 488, 52, 43, "EXIT"},
  {"ENTER",      1035, kPcKeyEnter,  kPcKeyEnter,   kUnitKeyEnter,    -1,  29, 532, 55, 53, "ENT"},
  {"POWER",      1037, kPcKeyEnd,    kPcKeyEnd,     kUnitKeyPower,    -1, 196, 532, 52, 53, "PWR"},
  {"UPARROW",    1029, kPcKeyUp,     kPcKeyUp,      kUnitKeyUp,       -1, 110, 455, 60, 26, nullptr},
  {"DOWNARROW",  1030, kPcKeyDown,   kPcKeyDown,    kUnitKeyDown,     -1, 110, 507, 60, 25, nullptr},
  {"LEFTARROW",  1027, kPcKeyLeft,   kPcKeyLeft,    kUnitKeyLeft,     -1,  86, 455, 23, 77, nullptr},
  {"RIGHTARROW", 1028, kPcKeyRight,  kPcKeyRight,   kUnitKeyRight,    -1, 171, 455, 25, 77, nullptr},
};

// The rows keep the order of set 1 and differ from it only in the face rectangle, so a row number
// means the same key in both sets. The rectangles leave narrow gaps: the left arrow covers x 80 to
// 104 and the up arrow starts at 106.
static const tKeyButton kKeySet2[kKeyButtonCount] = {
  {"ZOUT",       1032, kPcKeyNumpadMinus, kPcKeyA,  kUnitKeyZoomOut,  -1,  80, 522, 57, 46, "ZOUT"},
  {"ZIN",        1031, kPcKeyNumpadPlus,  kPcKeyZ,  kUnitKeyZoomIn,   -1, 138, 522, 56, 46, "ZIN"},
  {"PAGES",      1033, kPcKeyF1,     kPcKeyF1,      kUnitKeyPages,    -1,  27, 428, 52, 50, "PAGE"},
  {"WAYPOINT",   1038, kPcKeyF3,     kPcKeyF3,      kUnitKeyWaypoint, -1, 195, 428, 53, 50, "WPT"},
  {"MENU",       1034, kPcKeyF2,     kPcKeyF2,      kUnitKeyMenu,     -1,  27, 479, 52, 42, "MENU"},
  {"EXIT",       1036, kPcKeyEscape, kPcKeyEscape,  kUnitKeyExit,     -1, 195, 479, 53, 42, "EXIT"},
  {"ENTER",      1035, kPcKeyEnter,  kPcKeyEnter,   kUnitKeyEnter,    -1,  27, 522, 52, 51, "ENT"},
  {"POWER",      1037, kPcKeyEnd,    kPcKeyEnd,     kUnitKeyPower,    -1, 195, 522, 53, 51, "PWR"},
  {"UPARROW",    1029, kPcKeyUp,     kPcKeyUp,      kUnitKeyUp,       -1, 106, 428, 62, 50, nullptr},
  {"DOWNARROW",  1030, kPcKeyDown,   kPcKeyDown,    kUnitKeyDown,     -1, 106, 479, 62, 42, nullptr},
  {"LEFTARROW",  1027, kPcKeyLeft,   kPcKeyLeft,    kUnitKeyLeft,     -1,  80, 428, 25, 93, nullptr},
  {"RIGHTARROW", 1028, kPcKeyRight,  kPcKeyRight,   kUnitKeyRight,    -1, 169, 428, 25, 93, nullptr},
};
// clang-format on

const tKeyButton kProductButton = {"PRODUCT", 1047, kPcKeySpace, kPcKeySpace, -1,     -1,
                                   1,         1,    1,           1,           nullptr};

// Any number other than 1 gives set 2, so the result is never null.
const tKeyButton* KeyButtonSet(int set) {
  return set == 1 ? kKeySet1 : kKeySet2;
}

int KeyButtonSetForFamily(int32_t family) {
  return family == 0 ? 1 : 2;
}

// A row is listed once even when both its PC keys are the same, as with F1. Codes 109 and 65 both
// give row 0, the ZOUT key. An unknown code returns 0 and leaves `rows` untouched, so read only as
// many entries as the result says.
int FindKeyRowsForPcKey(const tKeyButton* set, int32_t pcKey, int rows[kKeyButtonCount]) {
  int n = 0;
  for (int i = 0; i < kKeyButtonCount; ++i) {
    if (set[i].Id != 0 && (set[i].PcKey1 == pcKey || set[i].PcKey2 == pcKey)) rows[n++] = i;
  }
  return n;
}

const char kKeyHelpTitle[] = "Key Help";

// A change to a PC key column in the tables needs the same change here. The Ctrl commands have no
// rows in the tables.
const char kKeyHelpText[] =
    "ENT\t\tEnter\nEXIT\t\tEsc\nPAGES\t\tF1\nMENU\t\tF2\nWPT\t\tF3\nZOUT\t\t- (Number pad "
    "minus)\nZIN\t\t+ (Number pad plus)\nPWR\t\tEnd\n\nThe arrow keys control the arrow rocker "
    "key."
    "\n\nZOUT and ZIN are also on the letter keys A and Z.\n\n"
    "Screen Copy\tCtrl+C\nKeys\t\tCtrl+K\nExit\t\tCtrl+Q\n\n"
    "Drag the unit to move the window. "
    "A double click switches between the unit's outline and a resizable frame.";

}  // namespace host
