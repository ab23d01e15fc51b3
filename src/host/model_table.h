#pragma once
// The emulated models. The program's own file name picks one row of the model
// table (the first row whose name begins the file name, letter case ignored);
// the row's family decides the front panel and the key layout, and other
// subsystems read further columns through the getters below.

#include <cstdint>

#include "host/layer.h"

namespace host {

struct tModelRecord {
  const char* Name;
  int32_t Family;            // 0..4; 4 is the aviation family
  int32_t Value1;            // 0..2
  int32_t Flag1;             // 0, 1
  int32_t CommSetupVariant;  // 0..2; non-zero hides the DGPS choices of the port set-up
  int32_t Value2;            // 0..3
  int32_t DataFieldFlag;     // 0, 1; some data fields are offered only when set
  int32_t Flag2;             // 0, 1
  int32_t Feature1;          // 0, 1 -> feature word 1
  int32_t Feature3;          // 0, 1 -> feature word 3
  int32_t Feature2;          // 0, 1 -> feature word 2 (sensor: pressure units, heading up)
  int32_t Feature4;          // 0, 1 -> feature word 4 (pages in layout group 2)
  uint8_t MapFlag;           // 0, 1
};

// A short model code of the software-update screen: lower-case code text and
// the product id that goes into a program image frame.
struct tModelCode {
  const char* Code;
  uint8_t ProductId;
};

extern const tModelRecord kModelTable[];
extern const tModelCode kModelCodes[];

int ModelCount();      // 77
int ModelCodeCount();  // 66

// The family used before any selection and when no row matches.
constexpr int32_t kDefaultModelFamily = 4;

// Index of the first row of `table` whose name begins `fileName` (letters
// compared without case), or -1.
int FindModelRow(const tModelRecord* table, int count, const char* fileName);

// The program file name: the file-name part of the settings file, without
// folder and extension (at most 260 characters kept). Start-up sets it once,
// before the first SelectModel; setting it again forgets the selection, which
// only tests do.
void SetProgramFileName(const char* name);
const char* GetProgramFileName();

// Picks the model on the first call (any thread; a second caller waits for the
// first search), then returns the family. Every call recomputes the aviation
// flag.
int32_t SelectModel();

// The selected row, or null when none matched. Selects first when needed.
const tModelRecord* SelectedModel();

int32_t GetAviationFlag();
// Feature words 0..6; 1..4 come from the selected row, the others stay 0.
int32_t GetModelFeature(int word);

// Column getters: the selected row's value, or the column's start value when
// no row matches (Value1 1, Flag1 0, CommSetupVariant 0, DataFieldFlag 1,
// MapFlag 0).
int32_t GetModelValue1();
int32_t GetModelFlag1();
int32_t GetModelCommSetupVariant();
int32_t GetModelDataFieldFlag();
uint8_t GetModelMapFlag();
// Value2 of the selected row; without one, the fallback last stored by
// SelectModelValue2 (2 at start).
int32_t GetModelValue2();
void SelectModelValue2(int32_t fallback);

}  // namespace host
