/*
 * Shows the receiver's channels as a table, with the fix state, the position error and the
 * receiver version above it. Each satellite event runs Update, which takes one view of the
 * satellite data and rebuilds the table and both status texts from it; the version is fetched
 * separately at each paint. ChannelRows and PositionErrorText turn the raw values into text and
 * touch no controls. The waypoint key switches the NMEA GPS input, a state that belongs to the
 * program's run and not to the dialog.
 */
#include "ui/screens/setup/gps_status_screen.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <new>

#include "kernel/numeric.h"
#include "positioning/comm_settings.h"
#include "positioning/gps_service.h"
#include "positioning/serial_server.h"
#include "ui/controls/list_control.h"
#include "ui/framework/dialog_template.h"
#include "ui/pages/satellite_page.h"
#include "ui/screens/setup/setup_common.h"
#include "ui/screens/setup/system_screen_texts.h"

namespace ui::screens::setup {

namespace {

using namespace system_screen_texts;

enum : int16_t {
  kChannels = 0,
  kTitleItem = 1,
  kFixState = 2,
  kFixCaptionItem = 3,
  kError = 4,
  kErrorCaptionItem = 5,
  kVersion = 6,
  kSpareLine = 7,
};

constexpr int kTableFont = 3;
// Port 1, the communication port, is the one bridged to the receiver.
constexpr int16_t kBridgedPort = 1;

constexpr tDialogItem kGpsStatusTemplate[] = {
    FixedItem(kKindText, kErrorCaptionItem, 3, 4, 27, 16, kErrorCaption),
    FixedItem(kKindText, kError, 28, 4, 45, 16),
    FixedItem(kKindText, kFixCaptionItem, 84, 4, 29, 16, kFixCaption),
    FixedItem(kKindText, kFixState, 112, 4, 43, 16),
    FixedItem(kKindText, kVersion, 3, 20, 171, 16),
    FixedItem(kKindText, kSpareLine, 4, 36, 169, 16),
    FixedItem(kKindListControl, kChannels, 4, 54, 171, 181),
    TitleItem(kTitleItem, nullptr),
};

struct tColumn {
  int16_t from, to;
  tUiText title;
};
// The position in this table is the column number and also the index into a row's cells, so the
// order must match the one ChannelRows fills.
constexpr tColumn kColumns[] = {{0, 29, kPrnColumn},
                                {30, 54, kElevationColumn},
                                {55, 79, kAzimuthColumn},
                                {80, 109, kTrackedColumn},
                                {110, 160, kSnrColumn}};

constexpr int32_t kStatusEvents[] = {kSystemEventGpsSatellites};
constexpr int32_t kMetricUnits = 2;

// The NMEA GPS input switch, kept for the program's run (off at start).
bool gNmeaGpsInput = false;

tString Text(const char* text) {
  return tString::FromText(text);
}

}  // namespace

// The limits follow the rounding: 9999.49 still rounds to four digits, and values up to 99.9 keep
// one decimal without ever reading 100.0. So 57.34 gives 57.3, 100.4 gives 100, and 0 counts as no
// estimate and gives dashes.
tString PositionErrorText(double e) {
  if (e > 9999.49 || e == 0) return Text("---");
  if (e > 99.9) return tString::FromInt(RoundToInt(e));
  return tString::FromDouble(e, 1);
}

// Channels with PRN 0 are skipped and the rest packed together: PRNs 12, 0 and 7 fill rows 0 and 1
// and return 2. Rows from the returned count on are left untouched.
int ChannelRows(const navigation::tSatelliteReport& report, int32_t operatingMode, int32_t language,
                tChannelRow (&rows)[kGpsChannelCount]) {
  // The reported count is held between 0 and kGpsChannelCount before it bounds the search, so a
  // negative or too large count cannot steer the loop.
  const int satellites =
      report.satellitesInView < 0 ? 0 : std::min<int>(report.satellitesInView, kGpsChannelCount);
  int count = 0;
  for (const tGpsChannel& channel : report.channels) {
    if (channel.prn == 0) continue;
    tChannelRow& row = rows[count++];
    row.cells[0] = tString::FromInt(channel.prn);
    // The dashes stay when no satellite in view has the channel's PRN; a match replaces both cells
    // and ends the search.
    row.cells[1] = Text("--\xB0");
    row.cells[2] = Text("---\xB0");
    for (int s = 0; s < satellites; ++s) {
      if (report.satellites[s].prn != channel.prn) continue;
      row.cells[1] = FormatBearingText(report.satellites[s].elevation, operatingMode, tString());
      row.cells[2] = FormatBearingText(report.satellites[s].azimuth, operatingMode, tString());
      break;
    }
    row.cells[3] = UiTextIn(channel.usedB ? kYesText : kNoText, language);
    row.cells[4] = tString::FromInt(channel.snr);
  }
  return count;
}

tGpsStatusDialog::tGpsStatusDialog(const tWindowArgs& a)
    : tDialog(a, kScreenWidth, kScreenHeight) {}

void tGpsStatusDialog::Create() {
  controls_.Bind(*this);
  BuildFromTemplate(kGpsStatusTemplate);
  SetEventTypes(kStatusEvents, static_cast<int16_t>(std::size(kStatusEvents)));
}

// The units are read once per opening, so a later change of units shows only when the dialog is
// opened again.
void tGpsStatusDialog::Init() {
  LoadUnitsSettings(units_);
  Update();
}

void tGpsStatusDialog::OnSystemEvent(int32_t type) {
  if (type == kSystemEventGpsSatellites) Update();
}

// Rebuilds everything from the start: the table is cleared, its columns and titles are added
// again, and then the cells go in row by row. Without the table control it returns at once,
// leaving the error and fix texts as they were.
void tGpsStatusDialog::Update() {
  tListControl* table = ControlAs<tListControl>(kChannels);
  if (!table) return;
  table->Clear();
  for (size_t c = 0; c < std::size(kColumns); ++c) {
    const auto column = static_cast<int32_t>(c);
    table->AddColumn(kTextColumn, kColumns[c].from, kColumns[c].to, kTableFont, nullptr, nullptr,
                     nullptr);
    table->SetRowText(column, UiTextIn(kColumns[c].title, Language()));
  }

  const pages::tSatelliteView view = pages::ReadSatelliteView();
  // Before the page manager exists, operating mode 0 is used to format the angles.
  const int32_t mode = gPageManager.Built() ? gPageManager->Settings().operatingMode : 0;
  tChannelRow shown[kGpsChannelCount];
  const int rows = ChannelRows(view.report, mode, Language(), shown);
  for (int r = 0; r < rows; ++r) {
    for (int32_t column = 0; column < static_cast<int32_t>(std::size(kColumns)); ++column) {
      table->AddTextCell(column, shown[r].cells[column]);
    }
  }
  // With no channel to list, the table still gets one empty cell in each column.
  if (rows == 0) {
    for (int32_t column = 0; column < static_cast<int32_t>(std::size(kColumns)); ++column) {
      table->AddTextCell(column, tString());
    }
  }

  // A simulated fix is not the receiver's: the table shows no fix for it.
  const bool fix = view.fix && !view.simulating;
  tString error = fix ? PositionErrorText(pages::GetEpeInUserUnits(view.epe, units_)) : Text("---");
  error.AppendChar(' ');
  // The unit is added after the dashes too, and any distance unit other than metric gives feet.
  error.Append(UiTextIn(units_.distance == kMetricUnits ? kMetresUnit : kFeetUnit, Language()));
  if (tControl* text = ControlAt(kError)) text->SetText(error);

  tUiText state = kNoFixText;
  // Differential is tested first, so a differential fix reads as DGPS whether it is 2D or 3D.
  if (fix) state = view.differential ? kDgpsFixText : view.threeD ? kFix3dText : kFix2dText;
  if (tControl* text = ControlAt(kFixState)) text->SetText(UiTextIn(state, Language()));
}

// The version is set before the base class paints, so the text is current in the same pass; it is
// empty while the GPS service is not built.
void tGpsStatusDialog::Paint() {
  if (tControl* text = ControlAt(kVersion)) {
    text->SetText(positioning::gGps.Built() ? positioning::gGps->GetReceiverVersion() : tString());
  }
  tDialog::Paint();
}

void tGpsStatusDialog::OnDown(bool press) {
  if (!press) Close();
}

// Each release flips the switch, sets the serial bridge to match and stores the choice. The NMEA
// output and both DGPS settings are cleared in either direction, so switching the input off again
// does not bring back what they held before.
void tGpsStatusDialog::OnWaypointKey(bool press) {
  if (press) return;
  gNmeaGpsInput = !gNmeaGpsInput;
  positioning::tSerialServerClient().SetBridge(gNmeaGpsInput, kBridgedPort);
  positioning::tCommSettings comm;
  // Loaded first so that the communication settings not named below are saved unchanged.
  positioning::LoadCommSettings(comm);
  comm.nmeaGpsInput = gNmeaGpsInput ? 1 : 0;
  comm.nmeaInput = gNmeaGpsInput ? 1 : 0;
  comm.nmeaOutput = 0;
  comm.magnavoxDgps = 0;
  comm.starlinkDgps = 0;
  positioning::SaveCommSettings(comm);
}

tDialog* MakeGpsStatusDialog(const tWindowArgs& args) {
  return new (std::nothrow) tGpsStatusDialog(args);
}

}  // namespace ui::screens::setup
