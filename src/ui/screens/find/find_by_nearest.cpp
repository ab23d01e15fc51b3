/*
 * Lists points for the user to pick: map items of a category, the user's nearest waypoints, or the
 * recent finds, which need no search. Init takes a reference position and starts the search
 * through the find runner; the runner's event leads OnSystemEvent to copy the answer and rebuild
 * the list. The keys and the lines below the list then index that same copy by the highlighted
 * row. A row count of -1 stands for an answer not yet known, as opposed to one without rows. Once
 * closing_ is set, events and refills do nothing.
 */
#include "ui/screens/find/find_by_nearest.h"

#include <algorithm>
#include <new>
#include <string>

#include "kernel/mutex.h"
#include "kernel/numeric.h"
#include "kernel/system_events.h"
#include "map/database_service.h"
#include "navigation/event_generator.h"
#include "navigation/find_runner.h"
#include "search/data_search_client.h"
#include "search/data_search_messages.h"
#include "ui/controls/frames.h"
#include "ui/controls/list_control.h"
#include "ui/framework/menu_commands.h"
#include "ui/framework/page_manager.h"
#include "ui/pages/data_field_units.h"
#include "ui/pages/point_info_dialog.h"
#include "ui/screens/common/message_boxes.h"
#include "ui/screens/common/screen_base.h"
#include "ui/screens/common/snapshots.h"
#include "userdata/data_storage_client.h"

namespace ui::screens::find {

namespace {

using D = tFindByNearestDialog;

#include "ui/screens/find/generated/find_by_nearest_texts.inc"

// The runway line covers the same strip as the distance and bearing lines (221 to 238 against 223
// to 238), so OnControlChanged blanks those two before it shows a runway.
const tDialogItem kNearestItems[D::kControlCount] = {
    WithHelp(WithFont(ScreenItem(kKindTextField, D::kNameFilter, D::kNameFilter, D::kSubCategory,
                                 D::kNameFilter, D::kNameFilter, 9, 17, 156, 41, kNameFilterLabel),
                      9),
             kNameFilterHelp),
    WithHelp(
        WithFont(ScreenItem(kKindComboBox, D::kSubCategory, D::kNameFilter, D::kList,
                            D::kSubCategory, D::kSubCategory, 9, 63, 161, 41, kSubCategoryLabel),
                 10),
        kSubCategoryHelp),
    // The list reports ENT as a chosen row.
    WithoutCaption(ScreenItem(kKindListControl, D::kList, D::kSubCategory, D::kList, D::kList,
                              D::kList, 3, 109, 174, 111)),
    TitleItem(D::kTitle, kFindByNearestTitle),
    FixedItem(kKindText, D::kDistanceLine, 5, 223, 88, 15),
    FixedItem(kKindText, D::kBearingLine, 95, 223, 79, 15),
    FixedItem(kKindText, D::kRunwayLine, 5, 221, 173, 17),
};

const int32_t kNearestEvents[] = {kSystemEventNearest, kSystemEventFind1, kSystemEventUserData};

constexpr int16_t kRowLimit = 40;
constexpr int32_t kAviationFont = 20;
constexpr int16_t kSymbolRowHeight = 22;
constexpr int16_t kSymbolRight = 19;
constexpr int16_t kNameLeftBesideSymbol = 20;
constexpr int16_t kAviationNameRight = 69;
constexpr int16_t kDistanceLeft = 70, kDistanceRight = 119;
constexpr int16_t kBearingLeft = 120;
constexpr int16_t kColumnsRight = 360;
// The image list of the waypoint symbols.
constexpr int32_t kWaypointSymbolList = 0;
constexpr int32_t kAirportKind = 9;
constexpr int32_t kNoAltitude = -10000;
constexpr int32_t kRecentFindsNoticeMs = 5000;
// "(Busy)" along the bottom edge.
constexpr int kBusyX = 0, kBusyY = 239;
constexpr int kBusyTextFlags = 0x480;
constexpr int kScreenRight = 179, kScreenBottom = 239;
constexpr double kFeetToMetres = 0.3048;

// Nautical miles in the distance units of record 4: statute miles, nautical
// miles, kilometres, feet (twice) and metres.
constexpr double kDistanceFactors[] = {1.15077944802,   1.0,
                                       1.852,           6076.1154855456,
                                       6076.1154855456, 1851.9999999942988};

tString Ascii(const char* text) {
  return tString::FromText(text);
}

// The position the search starts from and the time of the magnetic model,
// read in one hold of the EventGenerator's recursive lock: the map cursor
// while it is shown, else the present position.
struct tSearchStart {
  tGeoPos centre;
  int32_t seconds = 0;
};

tSearchStart ReadSearchStart() {
  auto read = [] {
    tSearchStart start;
    const tMapCursorSnapshot cursor = MapCursorSnapshot();
    if (cursor.active) {
      // The cursor's position is in Mercator coordinates and has to be converted; the fix already
      // comes as latitude and longitude.
      start.centre = MercatorToGeo(cursor.position);
    } else {
      const tFixSnapshot fix = FixSnapshot();
      start.centre = tGeoPos{fix.latitude, fix.longitude};
    }
    start.seconds = ClockSnapshot().display.ToSeconds();
    return start;
  };
  // Before the EventGenerator exists there is no lock to take, so the values are read without one.
  if (!gEventGenerator.Built()) return read();
  tMutexGuard guard(gEventGenerator->Lock());
  return read();
}

// The runner's answer of one channel, when it holds one.
template <class tAnswer>
bool ReadAnswer(tFindChannel channel, tAnswer& out) {
  if (!gEventGenerator.Built()) return false;
  tFindResult result;
  if (!gEventGenerator->Finds().GetResult(channel, 0, result)) return false;
  // The cast proves that the channel holds the kind of answer asked for; on any failure out keeps
  // what the caller put in it.
  const auto* shared = dynamic_cast<const search::tSharedAnswer<tAnswer>*>(result.result.Get());
  if (!shared) return false;
  out = shared->value;
  return true;
}

// Called before a new search, so that an old answer is not taken for the new one, and again on
// closing. Nothing happens while the EventGenerator is not built.
void ClearSearch(tFindChannel channel) {
  if (gEventGenerator.Built()) gEventGenerator->Finds().ClearResult(channel, 0);
}

}  // namespace

tString NearestDistanceText(double distanceNm, int32_t distanceUnit) {
  constexpr int32_t units = static_cast<int32_t>(sizeof kDistanceFactors / sizeof kDistanceFactors[0]);
  // A setting outside the table leaves the value in nautical miles, and the test keeps the index
  // in range.
  const double factor = distanceUnit >= 0 && distanceUnit < units ? kDistanceFactors[distanceUnit] : 1.0;
  return FormatNumber(distanceNm * factor, 4, 2);
}

tString LongestRunwayText(const map::tAirportDetails& airport, int32_t altitudeUnit,
                          int32_t language) {
  int32_t longest = 0;
  for (int32_t i = 0; i < airport.runways.Count(); ++i) {
    longest = std::max(longest, airport.runways[i].first);
  }
  // No runways, or none with a length, gives an empty text, which leaves the line blank.
  if (longest <= 0) return tString();
  // Lengths are stored in feet: in metres they are converted, not relabelled.
  tUnitsSettings units;
  // Any setting but 1 is taken as 0, so the figure below and the unit text after it come from the
  // same choice.
  units.altitude = altitudeUnit == 1 ? 1 : 0;
  // 5001 feet shows as 1524 metres: 1524.3048 with the fraction cut off.
  const int32_t shown =
      units.altitude == 1 ? TruncateToInt(static_cast<double>(longest) * kFeetToMetres) : longest;
  tString text = UiTextIn(kLongestRunwayPrefix, language);
  text.Append(Ascii(std::to_string(shown).c_str()));
  text.AppendChar(' ');
  text.Append(ui::pages::AltitudeUnitText(units, language));
  return text;
}

// ---- construction ---------------------------------------------------------------------------

tFindByNearestDialog::tFindByNearestDialog(const tDialogRef& parent, bool userData,
                                           bool recentFinds, int32_t findMode,
                                           const tString& category, const tString& subcategory,
                                           bool subcategoryFlag, const tString& itemName,
                                           bool exactName, const tDialogRequest& request,
                                           bool closeOpener)
    : tDialog(parent, tWindowId{kDialogWindowKind, kFindByNearestWindow}, 0, 0, kScreenWidth,
              kScreenHeight, false),
      userData_(userData ? 1 : 0),
      recentFinds_(recentFinds ? 1 : 0),
      findMode_(findMode),
      category_(category),
      subcategory_(subcategory),
      subcategoryFlag_(subcategoryFlag ? 1 : 0),
      itemName_(itemName),
      exactName_(exactName ? 1 : 0),
      request_(request),
      closeOpener_(closeOpener ? 1 : 0) {
  SetEventTypes(kNearestEvents, static_cast<int16_t>(sizeof kNearestEvents / sizeof kNearestEvents[0]));
  const bool aviation = category_.IsEqual(Ascii("Aviation"));
  aviationColumns_ = aviation ? 1 : 0;
  // Symbols are shown unless the list holds aviation intersections. Recent finds lose the symbol
  // and the aviation columns below, as FillList has just a name to show for them.
  symbolColumn_ = aviation && subcategory_.IsEqual(Ascii("Intersections")) ? 0 : 1;
  if (recentFinds_) {
    aviationColumns_ = 0;
    symbolColumn_ = 0;
  }
}

tFindByNearestDialog::~tFindByNearestDialog() = default;

bool OpenFindByNearest(tDialog& parent, bool userData, bool recentFinds, int32_t findMode,
                       const tString& category, const tString& subcategory, bool subcategoryFlag,
                       const tString& itemName, bool exactName, const tDialogRequest& request,
                       bool closeOpener) {
  // The screen stacks itself and the compositor holds it from then on.
  return new (std::nothrow) tFindByNearestDialog(tDialogRef(&parent), userData, recentFinds,
                                                 findMode, category, subcategory, subcategoryFlag,
                                                 itemName, exactName, request,
                                                 closeOpener) != nullptr;
}

tString tFindByNearestDialog::Text(tUiText text) const {
  return UiTextIn(text, Language());
}

void tFindByNearestDialog::SetLine(int16_t index, const tString& text) {
  if (tControl* line = ControlAt(index)) line->SetText(text);
}

// ---- the window's operations ------------------------------------------------------------------

void tFindByNearestDialog::Create() {
  controls_.Bind(*this);
  BuildFromTemplate(kNearestItems);
}

// Runs again when the waypoints change in nearest mode, so each step must stand repeating: moving
// the list's top to the filter's place, for one, gives the same rectangle the second time.
void tFindByNearestDialog::Init() {
  tControl* filter = ControlAt(kNameFilter);
  auto* list = ControlAs<tListControl>(kList);
  if (!filter || !list) return;
  // The screen is worked through the list alone, which takes the upper part
  // of the screen the two hidden controls leave.
  filter->SetVisible(false);
  if (tControl* box = ControlAt(kSubCategory)) box->SetVisible(false);
  list->SetRect(PackPoint(list->X1(), filter->Y1()), PackPoint(list->X2(), list->Y2()));
  list->SetChooseOnEnter(true);
  list->SetEditing(true);
  SetEditing(true);

  LoadUnitsSettings(units_);
  tPageSettings page;
  tPageManagerClient().LoadSettings(page);
  unitMode_ = page.operatingMode;
  const tSearchStart start = ReadSearchStart();
  // Set before StartSearch, which sends centre_ as the reference. Bearings are later converted
  // with a magnetic model fixed at this place and time, not at each item.
  centre_ = start.centre;
  magnetic_.SetTime(start.seconds);
  magnetic_.SetPosition(centre_);

  StartSearch();

  const bool airports = category_.IsEqual(Ascii("Aviation")) && subcategory_.IsEqual(Ascii("Airports"));
  // Aviation rows carry distance and bearing themselves, so apart from airports nothing is shown
  // under the list, and it grows to the runway line's lower edge.
  if (aviationColumns_ && !airports) {
    if (tControl* runway = ControlAt(kRunwayLine)) {
      list->SetRect(PackPoint(list->X1(), list->Y1()), PackPoint(list->X2(), runway->Y2()));
    }
  }
  // Opening gives the focus to the control named here once Init is done.
  if (FocusIndex() != kList) SetFocusIndex(kList);
  list->SetFocus(true);
}

// Picks one of three sources: map items without userData_, otherwise recent finds or nearest
// waypoints. The two searches are answered later by events, so the FillList at the end shows the
// calculating row meanwhile; the recent finds are listed there directly.
void tFindByNearestDialog::StartSearch() {
  if (!userData_) {
    mapValid_ = 0;
    // The flag falls and the old answer goes before the new request is sent, so nothing left from
    // an earlier search is read as its result.
    ClearSearch(tFindChannel::kMapResults);
    auto* request = new (std::nothrow) search::tFindMapItemsNearRequest();
    tSharedObjectRef arguments(request);
    // The item's name takes part only in an exact search; otherwise an empty name is sent with
    // useName at 0.
    const tString name = exactName_ ? itemName_ : tString();
    if (request) {
      search::tMapItemsNearArgs& a = request->payload;
      a.sortList = findMode_;
      a.category = category_;
      a.subcategory = subcategory_;
      a.useSubcategory = subcategoryFlag_;
      a.name = name;
      a.useName = exactName_;
      a.reference = centre_;
      a.maxRows = kRowLimit;
    }
    if (request && gEventGenerator.Built()) {
      gEventGenerator->Finds().RequestMapResults(exactName_ != 0, name, arguments);
    }
    busy_ = 1;
  } else if (recentFinds_) {
    SetTitle(Text(kFindRecentTitle));
    recentValid_ = 1;
    busy_ = 0;
  } else {
    nearestValid_ = 0;
    ClearSearch(tFindChannel::kNearest);
    auto* request = new (std::nothrow) search::tFindNearestWaypointsRequest();
    tSharedObjectRef arguments(request);
    if (request) {
      request->payload.reference = centre_;
      request->payload.maxRows = kRowLimit;
    }
    if (request && gEventGenerator.Built()) gEventGenerator->Finds().RequestNearest(arguments);
    busy_ = 1;
  }
  FillList();
}

void tFindByNearestDialog::OnSystemEvent(int32_t type) {
  // An answer or a waypoint change may still arrive after Close; it must not refill the list or
  // start a search.
  if (closing_) return;
  switch (type) {
    case kSystemEventNearest: {
      // The runner announces every nearest search: only this mode's is read.
      if (!InNearestMode()) return;
      search::tNearestWaypointsAnswer answer;
      // When no answer can be read, the flag is 0 and FillList goes on showing the calculating
      // row.
      nearestValid_ = ReadAnswer(tFindChannel::kNearest, answer) ? 1 : 0;
      nearest_ = answer.list;
      busy_ = 0;
      break;
    }
    case kSystemEventFind1: {
      if (userData_) return;
      search::tMapItemsAnswer answer;
      mapValid_ = ReadAnswer(tFindChannel::kMapResults, answer) ? 1 : 0;
      mapResults_ = answer.list;
      // Map answers can come in stages: 12 rows that are not final are listed at once while busy_
      // stays 1 and the busy mark remains; the final answer clears it.
      mapFinished_ = answer.list.isFinal;
      ComputeRegionTexts();
      busy_ = mapFinished_ ? 0 : 1;
      break;
    }
    case kSystemEventUserData:
      // The waypoints may have changed: the whole search again.
      if (InNearestMode()) Init();
      // Init has already filled the list through StartSearch, so the shared refill below is passed
      // over.
      return;
    default:
      return;
  }
  FillList();
  UpdateWindow();
}

// "Cities" rows name their state when it has a two-letter abbreviation,
// else their country.
void tFindByNearestDialog::ComputeRegionTexts() {
  // The texts belong to the rows of one answer, so the old ones are dropped first; for other
  // categories regions_ stays empty and FillList adds nothing to the names.
  regions_.clear();
  if (!category_.IsEqual(Ascii("Cities"))) return;
  symbolColumn_ = 0;
  // One text for each row, empty until found. The lower limit keeps a negative count from turning
  // into a huge size.
  regions_.resize(static_cast<size_t>(std::max<int32_t>(mapResults_.count, 0)));
  map::tDatabaseClient database;
  for (int32_t i = 0; i < mapResults_.count; ++i) {
    map::tMapItemInfo info;
    if (database.GetItemInfo(mapResults_.At(i)->item, info) != 0) continue;
    const tString& state = info.names[2];
    const tString& country = info.names[3];
    if (state.Length() == 2) {
      regions_[static_cast<size_t>(i)] = state;
    } else if (!country.IsEmpty()) {
      regions_[static_cast<size_t>(i)] = country;
    }
  }
}

// Callers need the difference between -1, no answer yet, and 0, an answer without rows: FillList
// shows the calculating row for the first and closes the screen for the second.
int32_t tFindByNearestDialog::ResultRowCount() const {
  if (InRecentFindsMode()) return recentValid_ ? recent_.Count() : -1;
  if (InNearestMode()) return nearestValid_ ? nearest_.count : -1;
  // An interim reply without rows says nothing yet of what the search
  // will find.
  if (!mapValid_ || (mapResults_.count <= 0 && !mapFinished_)) return -1;
  return mapResults_.count;
}

// The calculating row is selected as row 0 but stands for no result; the row count is -1 then, so
// the keys get -1 and pick nothing.
int32_t tFindByNearestDialog::HighlightedRow() const {
  const auto* list = ControlAs<tListControl>(kList);
  const int32_t rows = ResultRowCount();
  if (!list || rows <= 0) return -1;
  const int32_t row = list->GetSelection();
  return row >= 0 && row < rows ? row : -1;
}

// Rebuilds columns and rows from the copied results, then puts the highlight and the scroll
// position back. The columns depend on the mode and on whether an answer is there, so they cannot
// be kept from the last fill.
void tFindByNearestDialog::FillList() {
  auto* list = ControlAs<tListControl>(kList);
  if (!list || closing_) return;
  const int32_t top = list->GetTop();
  const int32_t selected = list->GetSelection();
  list->Clear();
  list->AllowVScroll(false);

  const bool valid = userData_ ? (nearestValid_ || recentValid_) : ResultRowCount() >= 0;
  int32_t nameColumn = 0;
  if (valid) {
    int16_t nameLeft = 0;
    if (symbolColumn_) {
      list->AddColumn(kIconColumn, 0, kSymbolRight, kControlFont, nullptr, nullptr, nullptr);
      list->SetRowHeight(kSymbolRowHeight);
      nameLeft = kNameLeftBesideSymbol;
      // Later cells are placed relative to nameColumn: with symbols the name is column 1 and
      // distance and bearing are 2 and 3; without them the three are 0, 1 and 2.
      nameColumn = 1;
    }
    list->AddColumn(kTextColumn, nameLeft, aviationColumns_ ? kAviationNameRight : kColumnsRight,
                    kControlFont, nullptr, nullptr, nullptr);
    if (aviationColumns_) {
      list->SetRowText(nameColumn, Text(kNameColumn));
      list->AddColumn(kTextColumn, kDistanceLeft, kDistanceRight, kAviationFont, nullptr, nullptr,
                      nullptr);
      list->SetRowText(nameColumn + 1, Text(kDistanceColumn));
      list->AddColumn(kTextColumn, kBearingLeft, kColumnsRight, kAviationFont, nullptr, nullptr,
                      nullptr);
      list->SetRowText(nameColumn + 2, Text(kBearingColumn));
    }
  } else {
    list->AddColumn(kTextColumn, 0, kColumnsRight, kControlFont, nullptr, nullptr, nullptr);
  }

  if (InRecentFindsMode()) {
    LoadRecentFinds(recent_);
    if (recent_.Count() == 0) {
      ShowNoticeBox(*this, Text(kRecentFindsTitle), Text(kNoRecentFindsText), kRecentFindsNoticeMs);
      Close();
      return;
    }
    for (int32_t i = 0; i < recent_.Count(); ++i) list->AddTextCell(nameColumn, recent_.At(i).name);
  } else if (InNearestMode()) {
    if (!nearestValid_) {
      list->AddTextCell(0, Text(kCalculatingRow));
      list->Select(0, false);
    } else if (nearest_.count <= 0) {
      Close();
      return;
    } else {
      for (int32_t i = 0; i < nearest_.count; ++i) {
        const search::tNearestItem& row = *nearest_.At(i);
        if (symbolColumn_) list->AddIconCell(0, kWaypointSymbolList, row.symbol);
        list->AddTextCell(nameColumn, row.name);
        if (aviationColumns_) {
          list->AddTextCell(nameColumn + 1, DistanceText(row.distanceNm));
          list->AddTextCell(nameColumn + 2, BearingText(row.bearing));
        }
      }
    }
  } else if (ResultRowCount() < 0) {
    list->AddTextCell(0, Text(kCalculatingRow));
    list->Select(0, false);
  } else if (mapResults_.count <= 0) {
    ShowNoItemsError();
    Close();
    return;
  } else {
    for (int32_t i = 0; i < mapResults_.count; ++i) {
      const search::tMapResult& row = *mapResults_.At(i);
      if (symbolColumn_) list->AddIconCell(0, row.itemClass, row.icon);
      tString name = row.name;
      // regions_ is filled for city results alone, so its size has to be tested before it is
      // indexed.
      if (static_cast<size_t>(i) < regions_.size() && !regions_[static_cast<size_t>(i)].IsEmpty()) {
        name.Append(Ascii(", "));
        name.Append(regions_[static_cast<size_t>(i)]);
      }
      list->AddTextCell(nameColumn, name);
      if (aviationColumns_) {
        list->AddTextCell(nameColumn + 1, DistanceText(row.distanceNm));
        list->AddTextCell(nameColumn + 2, BearingText(row.bearing));
      }
    }
  }

  // An answer may have fewer rows than the last: with row 12 highlighted and 5 rows now, the
  // highlight goes to row 4. The lower limit of 0 keeps the bounds in order for an empty list.
  const int32_t last = std::max<int32_t>(list->GetRowCount() - 1, 0);
  list->Select(std::clamp<int32_t>(selected, 0, last), false);
  list->ScrollTo(std::clamp<int32_t>(top, 0, last));
  OnControlChanged(kList);
}

// An exact search names the item that was looked for; the others name the category, with the
// subcategory when the search used one.
void tFindByNearestDialog::ShowNoItemsError() {
  tString text;
  if (exactName_) {
    text = Text(kNoNamedItemsFront);
    text.Append(itemName_);
    text.Append(Text(kNoNamedItemsEnd));
  } else {
    text = Text(kNoItemsFront);
    if (subcategoryFlag_) {
      text.AppendChar(' ');
      text.Append(subcategory_);
    }
    text.Append(Text(kNoItemsMiddle));
    text.Append(category_);
    text.Append(Text(kNoItemsEnd));
  }
  ShowErrorBox(*this, text);
}

tString tFindByNearestDialog::DistanceText(float distanceNm) const {
  return NearestDistanceText(distanceNm, units_.distance);
}

tString tFindByNearestDialog::BearingText(float bearing) const {
  double angle = bearing;
  // Setting 1 asks for magnetic bearings; with any other the angle stays as the search gave it.
  if (units_.heading == 1) angle = magnetic_.ToMagnetic(angle);
  return FormatBearingText(angle, unitMode_, tString());
}

// Keeps the lines under the list in step with the highlight. Plain lists show the row's distance
// and bearing there; lists with aviation columns have those in the row and use the place for an
// airport's runway.
void tFindByNearestDialog::OnControlChanged(int16_t index) {
  if (index != kList || closing_) return;
  if (!aviationColumns_) {
    if (InRecentFindsMode()) return;
    const int32_t rows = ResultRowCount();
    if (rows < 0) return;
    if (rows == 0) {
      Close();
      return;
    }
    const int32_t row = HighlightedRow();
    if (row < 0) return;
    float distance = 0;
    float bearing = 0;
    if (InNearestMode()) {
      distance = nearest_.At(row)->distanceNm;
      bearing = nearest_.At(row)->bearing;
    } else {
      distance = mapResults_.At(row)->distanceNm;
      bearing = mapResults_.At(row)->bearing;
    }
    tString text = Text(kDistancePrefix);
    text.Append(DistanceText(distance));
    SetLine(kDistanceLine, text);
    text = Text(kBearingPrefix);
    text.Append(BearingText(bearing));
    SetLine(kBearingLine, text);
    return;
  }
  if (!mapValid_ || mapResults_.count <= 0) return;
  const int32_t row = HighlightedRow();
  if (row < 0) return;
  const tHandle& item = mapResults_.At(row)->item;
  // Starts at a value that is not the airport kind, so a lookup that leaves it alone counts as no
  // airport.
  int32_t kind = 0;
  map::tDatabaseClient().GetItemKind(item, kind);
  if (kind != kAirportKind) {
    // The runway line belongs to the airport highlighted before.
    SetLine(kRunwayLine, tString());
    return;
  }
  SetLine(kDistanceLine, tString());
  SetLine(kBearingLine, tString());
  ShowRunwayLine(item);
}

// A failed lookup gives an empty text, which still replaces the runway of the row highlighted
// before.
void tFindByNearestDialog::ShowRunwayLine(const tHandle& item) {
  map::tMapItemInfo info;
  tString text;
  if (map::tDatabaseClient().GetItemInfo(item, info) == 0) {
    text = LongestRunwayText(info.airport, units_.altitude, Language());
  }
  if (tControl* line = ControlAt(kRunwayLine)) {
    line->SetFont(kControlFont);
    line->SetText(text);
  }
}

// ---- keys ---------------------------------------------------------------------------------------

void tFindByNearestDialog::OnUp(bool press) {
  ListKey(press, kFocusUp);
}

void tFindByNearestDialog::OnDown(bool press) {
  ListKey(press, kFocusDown);
}

void tFindByNearestDialog::OnLeft(bool press) {
  ListKey(press, kFocusLeft);
}

void tFindByNearestDialog::OnRight(bool press) {
  ListKey(press, kFocusRight);
}

// The four arrow keys share this path. The list gets the key first and returns true when nothing
// changed, which ends in a key click without a redraw; otherwise the lines below follow an Up or
// Down press and the window is updated.
void tFindByNearestDialog::ListKey(bool press, tFocusDirection direction) {
  auto* list = ControlAs<tListControl>(kList);
  if (FocusIndex() != kList || !list) {
    MoveFocus(press, direction);
    return;
  }
  bool unchanged = press;
  switch (direction) {
    case kFocusUp:
      unchanged = list->OnUp(press);
      break;
    case kFocusDown:
      unchanged = list->OnDown(press);
      break;
    case kFocusLeft:
      unchanged = list->OnLeft(press);
      break;
    case kFocusRight:
      unchanged = list->OnRight(press);
      break;
  }
  if (unchanged) {
    PlayKeyClickOnce();
    return;
  }
  ClearKeyClicked();
  if (press && (direction == kFocusUp || direction == kFocusDown)) OnControlChanged(kList);
  UpdateWindow();
}

void tFindByNearestDialog::OnEnter(bool press) {
  auto* list = ControlAs<tListControl>(kList);
  if (FocusIndex() != kList || !list) {
    tDialog::OnEnter(press);
    return;
  }
  if (press) return;
  list->SetEditing(true);
  SetEditing(true);
  OnListItemChosen(kList);
  UpdateWindow();
}

void tFindByNearestDialog::OnExit(bool press) {
  // With user data or an exact name, the release closes this screen at once; other searches leave
  // the key to the base class.
  if (!press && FocusIndex() == kList && (userData_ || exactName_)) {
    Close();
    return;
  }
  tDialog::OnExit(press);
}

void tFindByNearestDialog::OnWaypointKey(bool press) {
  if (press) return;
  const int32_t row = HighlightedRow();
  if (row < 0) return;
  if (InRecentFindsMode()) {
    // The find is copied out of the list before the screens close, so that nothing is read from
    // this screen afterwards; the two branches below do the same with the slot and the handle.
    const tRecentFind find = recent_.At(row);
    CloseWithParents(false);
    GoToPosition(find.position, find.name);
  } else if (InNearestMode()) {
    const int16_t slot = nearest_.At(row)->waypoint;
    CloseWithParents(false);
    GoToWaypoint(slot);
  } else {
    const tHandle item = mapResults_.At(row)->item;
    CloseWithParents(false);
    GoToMapItem(item);
  }
}

void tFindByNearestDialog::OnListItemChosen(int16_t index) {
  if (index != kList) return;
  const int32_t row = HighlightedRow();
  if (row < 0) return;
  if (InRecentFindsMode()) {
    ChooseRecentFind(recent_.At(row));
  } else if (InNearestMode()) {
    // Waypoints are passed by slot with an empty handle, map items by handle with slot -1; the
    // flag before them says which of the two counts.
    OpenPointInfo(*this, true, nearest_.At(row)->waypoint, tHandle(), false, request_,
                  kEndsTheFind);
  } else {
    OpenPointInfo(*this, false, -1, mapResults_.At(row)->item, false, request_, kEndsTheFind);
  }
}

// A recent find is shown as the stored waypoint it names, else as the map
// item of its name at its place, else as a new hidden waypoint.
void tFindByNearestDialog::ChooseRecentFind(const tRecentFind& find) {
  // The one-line form is what gets compared with waypoint names and looked up in the map below.
  const tString name = OneLineText(find.name);
  userdata::tDataStorageClient store;
  int16_t count = 0;
  store.GetWaypointCount(count);
  for (int16_t n = 0; n < count; ++n) {
    int16_t slot = -1;
    userdata::tWaypoint waypoint;
    if (store.GetWaypointSlot(n, slot) != 0 || store.GetWaypoint(slot, waypoint) != 0) continue;
    // Both have to agree exactly: a waypoint moved or renamed since the find is passed over, and
    // the map search below gets its turn.
    if (waypoint.position == find.position && waypoint.name == name) {
      OpenPointInfo(*this, true, slot, tHandle(), true, request_, kEndsTheFind);
      return;
    }
  }
  tHandle item;
  if (search::tDataSearchClient::FindMapItemByName(find.position, name, item) == 0 && item) {
    OpenPointInfo(*this, false, -1, item, true, request_, kEndsTheFind);
    return;
  }
  ShowItemAsWaypoint(*this, find.position, false, name, kEndsTheFind, kNoAltitude, 0);
}

void tFindByNearestDialog::Close() {
  // Once: a second clear could stop a search a later screen started.
  if (closing_) return;
  // Set before the base class closes, so that any call back into OnSystemEvent, FillList or
  // OnControlChanged meanwhile returns early.
  closing_ = 1;
  tDialog::Close();
  ClearSearch(tFindChannel::kNearest);
  ClearSearch(tFindChannel::kMapResults);
  if (closeOpener_) {
    if (tDialog* parent = Parent().Get()) parent->CloseLocked();
  }
}

void tFindByNearestDialog::Paint() {
  tDialog::Paint();
  if (!busy_) return;
  tCanvas* canvas = Canvas();
  if (!canvas) return;
  // Restores the canvas state when the method ends, so the clip and font chosen for the busy mark
  // do not carry over to later drawing.
  const tCanvasStateSaver saved(*canvas);
  canvas->SetClipRect(0, 0, kScreenRight, kScreenBottom);
  canvas->SelectFont(kControlFont);
  canvas->DrawText(kBusyX, kBusyY, Text(kBusyText), kBusyTextFlags, 0);
}

}  // namespace ui::screens::find
