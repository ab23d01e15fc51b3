/*
 * Declares the tables of translated alarm strings. A table has the type that the text field of
 * tAlarmKind points to, so a kind's row can refer to one and RaiseAlarmWithText picks the string
 * by language index. The extern matters: a const array at namespace scope otherwise has internal
 * linkage, so the defining file must see these declarations or repeat the keyword.
 */
#pragma once
// The Alarms service's UI texts, one table of kLanguageCount texts per text.

#include "kernel/date_time.h"

namespace kernel {

// A definition with too few strings still compiles and leaves null pointers at its end, so a new
// language needs a string in each table.
extern const char* const kAlarmTitleTexts[kLanguageCount];
extern const char* const kAlarmText00[kLanguageCount];
extern const char* const kAlarmText01[kLanguageCount];
// The numbers have gaps: 01 is followed by 07, and 26 by 29.
extern const char* const kAlarmText07[kLanguageCount];
extern const char* const kAlarmText08[kLanguageCount];
extern const char* const kAlarmText09[kLanguageCount];
extern const char* const kAlarmText10[kLanguageCount];
extern const char* const kAlarmText11[kLanguageCount];
extern const char* const kAlarmText12[kLanguageCount];
extern const char* const kAlarmText13[kLanguageCount];
extern const char* const kAlarmText14[kLanguageCount];
extern const char* const kAlarmText15[kLanguageCount];
extern const char* const kAlarmText16[kLanguageCount];
extern const char* const kAlarmText17[kLanguageCount];
extern const char* const kAlarmText18[kLanguageCount];
extern const char* const kAlarmText19[kLanguageCount];
extern const char* const kAlarmText20[kLanguageCount];
extern const char* const kAlarmText21[kLanguageCount];
extern const char* const kAlarmText22[kLanguageCount];
extern const char* const kAlarmText23[kLanguageCount];
extern const char* const kAlarmText24[kLanguageCount];
extern const char* const kAlarmText25[kLanguageCount];
extern const char* const kAlarmText26[kLanguageCount];
extern const char* const kAlarmText29[kLanguageCount];
extern const char* const kAlarmText30[kLanguageCount];
extern const char* const kAlarmText31[kLanguageCount];
extern const char* const kAlarmText32[kLanguageCount];
extern const char* const kAlarmText33[kLanguageCount];
extern const char* const kAlarmText34[kLanguageCount];
extern const char* const kAlarmText35[kLanguageCount];
extern const char* const kAlarmText36[kLanguageCount];
extern const char* const kAlarmText37[kLanguageCount];
// The texts of the kinds that carry their whole text in the raise call.
extern const char* const kAlarmEmptyTexts[kLanguageCount];

}  // namespace kernel
