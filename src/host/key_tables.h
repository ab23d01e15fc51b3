#pragma once
// The unit's twelve keys on the front panel and on the PC keyboard. Two
// layouts of the same twelve keys: set 1 for family 0, set 2 for the others.
// PC keys are numbered with the classic PC virtual-key codes (letters by their
// capital, F1 = 112, number-pad minus = 109, ...), which the window backend
// maps its own key events to.

#include <cstdint>

#include "host/layer.h"

namespace host {

// Unit key codes handed to the KeyServer.
enum tUnitKey : int32_t {
  kUnitKeyNone = -1,
  kUnitKeyUp = 0,
  kUnitKeyDown = 1,
  kUnitKeyLeft = 2,
  kUnitKeyRight = 3,
  kUnitKeyMenu = 4,
  kUnitKeyExit = 5,
  kUnitKeyEnter = 6,
  kUnitKeyWaypoint = 7,
  kUnitKeyPages = 8,
  kUnitKeyZoomOut = 9,
  kUnitKeyZoomIn = 10,
  kUnitKeyPower = 11,
};

// PC key codes.
enum tPcKey : int32_t {
  kPcKeyNone = 0,
  kPcKeyEnter = 13,
  kPcKeyControl = 17,
  kPcKeyEscape = 27,
  kPcKeySpace = 32,
  kPcKeyEnd = 35,
  kPcKeyLeft = 37,
  kPcKeyUp = 38,
  kPcKeyRight = 39,
  kPcKeyDown = 40,
  kPcKeyA = 65,
  kPcKeyC = 67,
  kPcKeyK = 75,
  kPcKeyQ = 81,
  kPcKeyZ = 90,
  kPcKeyNumpadPlus = 107,
  kPcKeyNumpadMinus = 109,
  kPcKeyF1 = 112,
  kPcKeyF2 = 113,
  kPcKeyF3 = 114,
};

struct tKeyButton {
  const char* Name;
  int32_t Id;
  int32_t PcKey1;
  int32_t PcKey2;
  int32_t UnitKey1;
  int32_t UnitKey2;
  int32_t X, Y, Width, Height;  // face pixels
  const char* Label;            // printed on the key cap; null for the arrows
};

constexpr int kKeyButtonCount = 12;

// Set 1 or 2.
const tKeyButton* KeyButtonSet(int set);
// 1 for family 0, else 2.
int KeyButtonSetForFamily(int32_t family);

// The thirteenth, invisible 1 x 1 button in the top-left corner; sends nothing.
extern const tKeyButton kProductButton;

// Rows of `set` that a PC key acts on, written to `rows` (at most
// kKeyButtonCount); returns how many.
int FindKeyRowsForPcKey(const tKeyButton* set, int32_t pcKey, int rows[kKeyButtonCount]);

// The key help text: which PC key stands for which unit key, and the window's
// own commands.
extern const char kKeyHelpText[];
extern const char kKeyHelpTitle[];

}  // namespace host
