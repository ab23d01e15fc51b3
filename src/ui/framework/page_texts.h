#pragma once
// The names of the default menus and pages and the texts of the menu and
// pages windows, each a UI text (one string per UI language).

#include "kernel/date_time.h"
#include "ui/framework/layer.h"

namespace ui::framework {

extern const char* const kMainMenuTitle[kLanguageCount];
extern const char* const kSystemSetupMenuTitle[kLanguageCount];
extern const char* const kGpsSetupMenuTitle[kLanguageCount];
extern const char* const kTimersMenuTitle[kLanguageCount];
extern const char* const kFindMenuTitle[kLanguageCount];
extern const char* const kAviationCalculatorsTitle[kLanguageCount];
extern const char* const kUtilitiesMenuTitle[kLanguageCount];
extern const char* const kMainGroupName[kLanguageCount];
extern const char* const kStatusPageName[kLanguageCount];
extern const char* const kMapPageName[kLanguageCount];
extern const char* const kTwoMapsPageName[kLanguageCount];
extern const char* const kNavigationPageName[kLanguageCount];
extern const char* const kPositionPageName[kLanguageCount];
// Follows the page's name in the title of the page menu.
extern const char* const kPageMenuSuffix[kLanguageCount];
extern const char* const kMainMenuHint[kLanguageCount];
extern const char* const kNextWindowHint[kLanguageCount];

}  // namespace ui::framework
