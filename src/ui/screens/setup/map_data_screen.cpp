/*
 * Presents the stored map settings of the active pane as a form and writes them back at each
 * change. Fill loads the records into the controls; OnControlChanged loads them again, lays the
 * controls' values over them and saves them to one pane or both. FillChartList builds the visible
 * chart list and the table of file names side by side, so that a list index leads back to a file.
 * A media change runs the whole fill again, which loses nothing because no edit is held back for
 * Close.
 */
#include "ui/screens/setup/map_data_screen.h"

#include <algorithm>
#include <iterator>
#include <new>

#include "host/model_table.h"
#include "map/database_service.h"
#include "map/map_settings.h"
#include "storage/file_handle.h"
#include "storage/file_types.h"
#include "storage/flash_client.h"
#include "ui/controls/combo_box.h"
#include "ui/framework/dialog_template.h"
#include "ui/framework/group_manager_client.h"
#include "ui/framework/menu_services.h"
#include "ui/screens/setup/chart_titles.h"
#include "ui/screens/setup/map_setup_texts.h"
#include "ui/screens/setup/setup_common.h"

namespace ui::screens::setup {

namespace {

using namespace map_setup_texts;

constexpr int16_t kMapDataHeight = 231;

enum : int16_t {
  kDetail = 0,
  kPopupInfo = 1,
  kBoundaries = 2,
  kFillLand = 3,
  kRangeRings = 4,
  kGridLines = 5,
  kMapChoice = 6,
};

constexpr tDialogItem kMapDataTemplate[] = {
    ScreenItem(kKindComboBox, kDetail, 6, 1, kNoLink, kNoLink, 4, 20, 173, 39,
               kEarthMapDetailLabel),
    WithHelp(ScreenItem(kKindCheckBox, kPopupInfo, 0, 2, kNoLink, kNoLink, 4, 64, 169, 17,
                        kPopupInformationLabel),
             kPopupInformationHelp),
    WithHelp(ScreenItem(kKindCheckBox, kBoundaries, 1, 3, kNoLink, kNoLink, 4, 88, 173, 17,
                        kDrawBoundariesLabel),
             kDrawBoundariesHelp),
    WithHelp(ScreenItem(kKindCheckBox, kFillLand, 2, 4, kNoLink, kNoLink, 4, 112, 173, 17,
                        kFillLandLabel),
             kFillLandHelp),
    WithHelp(ScreenItem(kKindCheckBox, kRangeRings, 3, 5, kNoLink, kNoLink, 4, 136, 169, 19,
                        kRangeRingsLabel),
             kRangeRingsHelp),
    WithHelp(ScreenItem(kKindCheckBox, kGridLines, 4, 6, kNoLink, kNoLink, 4, 160, 169, 17,
                        kGridLinesLabel),
             kGridLinesHelp),
    WithHelp(ScreenItem(kKindComboBox, kMapChoice, 5, 0, kNoLink, kNoLink, 4, 184, 173, 39,
                        kMapChoiceLabel),
             kMapChoiceHelp),
    TitleItem(7, kMapDataTitle),
};

// The position in this list is the stored detail level, from 0 for off to 3 for high, so
// reordering the texts would change the meaning of saved records.
constexpr tUiText kDetailChoices[] = {kDetailOff, kDetailLow, kDetailMedium, kDetailHigh};
// These two are values of chartChoice in the stored record. Fill shows anything other than
// kChartMode as entry 0, and the next change of a control then stores kOwnMapsMode.
constexpr int32_t kChartMode = 4;
constexpr int32_t kOwnMapsMode = 0;

constexpr int32_t kEvents[] = {kSystemEventMediaChanged};

tUiText OwnMapsText(int32_t family) {
  switch (family) {
    case 0:
      return kOwnMapsFamily0;
    case 1:
      return kOwnMapsFamily1;
    default:
      return kOwnMapsNone;
  }
}

// The storage manager's file table; titles through a tFile of the chart.
class tStorageChartFiles : public tChartFileSource {
 public:
  // A failed query counts as an empty table, which leaves just the unit's own maps in the list.
  int16_t FileCount() override {
    int16_t count = 0;
    return storage::tFlashClient().GetFileCount(count) == 0 ? count : 0;
  }
  bool FileInfo(int16_t n, storage::tFileInfo& info) override {
    return storage::tFlashClient().GetFileInfo(n, info) == 0;
  }
  // Opens the chart file for its title, with the name deciding which generation of the format is
  // read. When the file cannot be opened, FillChartList shows the file name instead.
  bool ChartTitle(const storage::tFileInfo& info, tString& title) override {
    storage::tFile file;
    if (!file.Open(info.fileId, true)) return false;
    return ReadChartTitle(file, storage::IsSecondGenerationChartName(info.name), title);
  }
};

tStorageChartFiles gStorageChartFiles;
// Never null, because SetChartFileSource turns null into the default source; FillChartList relies
// on this and does not check.
tChartFileSource* gChartFiles = &gStorageChartFiles;

// Every answer other than 1 becomes pane 0, so the result can be used as a pane number and 1 -
// pane is the other one.
int16_t ActivePane() {
  return MenuServices().ActiveMapPane() == 1 ? 1 : 0;
}

int32_t Selection(const tDialog& dialog, int16_t index) {
  const tComboBox* list = dialog.ControlAs<tComboBox>(index);
  return list ? list->GetSelection() : 0;
}

// What one page keeps of the screen's choices.
struct tMapPageChoices {
  map::tMapSettings settings;
  map::tMapOptions options;
  tMapPageSettings page;
  tMapPageOptions pageOptions;

  void Load(int16_t pane) {
    map::LoadMapSettings(pane, settings);
    map::LoadMapOptions(pane, options);
    LoadMapPageSettings(pane, page);
    LoadMapPageOptions(pane, pageOptions);
  }
  void Save(int16_t pane) const {
    map::SaveMapSettings(pane, settings);
    map::SaveMapOptions(pane, options);
    SaveMapPageSettings(pane, page, false);
    SaveMapPageOptions(pane, pageOptions);
  }
};

}  // namespace

void SetChartFileSource(tChartFileSource* source) {
  gChartFiles = source ? source : &gStorageChartFiles;
}

tMapDataScreen::tMapDataScreen(const tWindowArgs& a) : tDialog(a, kScreenWidth, kMapDataHeight) {
  SetEventTypes(kEvents, static_cast<int16_t>(std::size(kEvents)));
}

void tMapDataScreen::Create() {
  controls_.Bind(*this);
  BuildFromTemplate(kMapDataTemplate);
  // The help names the list's first entry, which on the brand-named models
  // is the brand rather than "None".
  const tUiText ownMaps = OwnMapsText(MapModelFamily());
  tComboBox* choice = ControlAs<tComboBox>(kMapChoice);
  if (!choice || ownMaps == kOwnMapsNone) return;
  tString help = UiTextIn(kMapChoiceHelp, Language());
  const tString none = UiTextIn(kOwnMapsNone, Language());
  // The replacement works on the translated texts, so the word is searched for in the current
  // language. If the help does not contain it, the help stays as the template set it.
  const int at = help.FindText(none);
  if (at < 0) return;
  // Both ends of the deleted range are included: a word of four letters found at 10 covers 10 to
  // 13. The new name then goes in at the same position.
  help.Delete(at, at + none.Length() - 1);
  help.Insert(at, UiTextIn(ownMaps, Language()));
  choice->SetHelpText(help);
}

void tMapDataScreen::Init() {
  // The first fill takes the same path as a media change, so both give the same result.
  OnSystemEvent(kSystemEventMediaChanged);
}

void tMapDataScreen::OnSystemEvent(int32_t type) {
  if (type != kSystemEventMediaChanged) return;
  Fill();
  RequestFullRedraw();
}

void tMapDataScreen::Fill() {
  tMapPageChoices active;
  active.Load(ActivePane());
  if (tComboBox* detail = ControlAs<tComboBox>(kDetail)) {
    detail->Clear();
    for (tUiText choice : kDetailChoices) detail->AddItem(UiTextIn(choice, Language()));
    // A stored level outside the list is shown as the nearest entry, for example 7 as entry 3. The
    // record itself changes only when a control is next changed.
    detail->Select(std::clamp<int32_t>(active.settings.detailLevel, 0,
                                       static_cast<int32_t>(std::size(kDetailChoices)) - 1));
  }
  CheckBox(*this, kPopupInfo, active.page.popupInfo);
  CheckBox(*this, kBoundaries, active.settings.outlines != 0);
  CheckBox(*this, kFillLand, active.settings.landShading != 0);
  CheckBox(*this, kRangeRings, active.pageOptions.rangeRings);
  CheckBox(*this, kGridLines, active.options.On(map::kShowGrid));

  const int32_t found = FillChartList(active.settings.chartName);
  int32_t selected = 0;
  if (active.settings.chartChoice == kChartMode) {
    // FillChartList returns -1 when the stored chart is not listed, and never 0, as entry 0 is the
    // unit's own maps. In chart mode a missing chart is shown as the first listed chart, or as
    // entry 0 when there are none. This only sets the selection; nothing is saved here.
    if (found > 0) {
      selected = found;
    } else if (nameCount_ > 1) {
      selected = 1;
    }
  }
  if (tComboBox* choice = ControlAs<tComboBox>(kMapChoice)) choice->Select(selected);
}

int32_t tMapDataScreen::FillChartList(const tString& storedName) {
  tComboBox* choice = ControlAs<tComboBox>(kMapChoice);
  if (!choice) return -1;
  choice->Clear();
  choice->AddItem(UiTextIn(OwnMapsText(MapModelFamily()), Language()));
  // The table is allocated once and reused by each later fill. Slots from nameCount_ upward may
  // still hold names of an earlier fill, so a reader has to check its index against nameCount_. If
  // the allocation fails, the list offers only entry 0.
  if (!names_) names_ = tShared<tString>(HeapNewArray<tString>(kChartNameTableSize));
  nameCount_ = 1;
  if (!names_) return -1;
  int32_t found = -1;
  const int16_t count = gChartFiles->FileCount();
  for (int16_t n = 0; n < count && nameCount_ < kChartNameTableSize; ++n) {
    storage::tFileInfo info;
    // Skipped files make the list index differ from the file number: if only files 1 and 3 are
    // charts, they become entries 1 and 2.
    if (!gChartFiles->FileInfo(n, info) || info.type != storage::kChartFileType) continue;
    tString title;
    const bool read = gChartFiles->ChartTitle(info, title);
    // Each added item must be matched by exactly one name stored below, or the list entries and
    // names_ drift apart and a choice would save the wrong file.
    choice->AddItem(read && IsUsableChartTitle(title) ? title : info.name);
    // When several files carry the stored name, the first one is selected.
    if (found < 0 && info.name.IsEqual(storedName)) found = nameCount_;
    names_[nameCount_++] = info.name;
  }
  return found;
}

// Whichever control changed, all of them are read again. The records are loaded first, so that
// fields without a control keep their stored values.
void tMapDataScreen::OnControlChanged(int16_t) {
  const int16_t pane = ActivePane();
  tMapPageChoices active;
  active.Load(pane);
  // Taken before the controls' values are laid over the settings, for the comparison that decides
  // on the reload at the end.
  const map::tMapSettings before = active.settings;

  active.settings.detailLevel = Selection(*this, kDetail);
  active.page.popupInfo = IsBoxChecked(*this, kPopupInfo);
  active.settings.outlines = IsBoxChecked(*this, kBoundaries) ? 1 : 0;
  const int32_t chart = Selection(*this, kMapChoice);
  // An index outside the name table, such as a negative one for no selection, leaves both the
  // chart and the mode as stored. Choosing entry 0 changes only the mode and keeps the stored file
  // name.
  if (chart > 0 && chart < nameCount_) {
    active.settings.chartName = names_[chart];
    active.settings.chartChoice = kChartMode;
  } else if (chart == 0) {
    active.settings.chartChoice = kOwnMapsMode;
  }
  active.settings.landShading = IsBoxChecked(*this, kFillLand) ? 1 : 0;
  active.pageOptions.rangeRings = IsBoxChecked(*this, kRangeRings);
  active.options.bytes[map::kShowGrid] = IsBoxChecked(*this, kGridLines) ? 1 : 0;

  uint8_t both = 0;
  map::LoadMapFlag(both);
  if (!both) {
    // With separate pages, only the chart file and the chart mode cross over to the other pane. A
    // switch to the unit's own maps stays on this pane, so the other one goes on drawing its
    // chart.
    if (active.settings.chartChoice == kChartMode) {
      const int16_t other = static_cast<int16_t>(1 - pane);
      map::tMapSettings otherSettings;
      map::LoadMapSettings(other, otherSettings);
      otherSettings.chartName = active.settings.chartName;
      otherSettings.chartChoice = kChartMode;
      map::SaveMapSettings(other, otherSettings);
    }
    active.Save(pane);
  } else {
    // Each pane is loaded afresh and only the listed fields are copied over. Saving the active
    // pane's records to both would also overwrite settings that are meant to differ, such as the
    // orientation.
    for (int16_t each = 0; each < 2; ++each) {
      tMapPageChoices page;
      page.Load(each);
      page.settings.detailLevel = active.settings.detailLevel;
      page.settings.outlines = active.settings.outlines;
      page.settings.chartChoice = active.settings.chartChoice;
      page.settings.chartName = active.settings.chartName;
      page.settings.landShading = active.settings.landShading;
      page.settings.extraByte = active.settings.extraByte;
      page.settings.extraShort = active.settings.extraShort;
      page.page.popupInfo = active.page.popupInfo;
      page.options.bytes[map::kShowGrid] = active.options.bytes[map::kShowGrid];
      page.pageOptions.rangeRings = active.pageOptions.rangeRings;
      page.Save(each);
    }
  }

  const bool nameChanged = !before.chartName.IsEqual(active.settings.chartName);
  const bool modeChanged = before.chartChoice != active.settings.chartChoice;
  // A change of the grid or the detail level leaves both flags false and spares the reload. The
  // saves above are already done when the reload is asked for.
  if (nameChanged || (modeChanged && !GetModelMapFlag())) map::tDatabaseClient().ReloadMaps();
}

void tMapDataScreen::Close() {
  // Every change was stored when it was made, so closing has nothing left to save.
  tGroupManagerClient().Refresh();
  tDialog::Close();
}

tDialog* MakeMapDataScreen(const tWindowArgs& args) {
  return new (std::nothrow) tMapDataScreen(args);
}

}  // namespace ui::screens::setup
