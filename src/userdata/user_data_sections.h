#pragma once
// The user's waypoints, routes, icons and trails as one run of sections, the
// content both of a user data file (".usr") and of the user data transfer
// image sent over a serial port. The two carry the same sections in the same
// order and differ only in how a flag and a text are laid out, so each has a
// sink and a source of its own (user_data_file.h, transfer_image.h) and the
// walk over the sections lives here, once:
//
//   format version (uint16, always 2), reserved (uint16, 0)
//   W (int16), W x [slot (uint16), waypoint]
//   R (int16), R x [name, point count P (int16), reversed flag, P x waypoint]
//   I (int16), I x [northing, easting, symbol (int32 each)]
//   T (int16), T x [name, shown flag, point count P (int16), maximum points
//                   (int16), point chunks until they hold P points:
//                   count c (int16, at most 200 written), c x [northing,
//                   easting (int32 each), connected flag]]
//
// A waypoint: northing, easting, altitude (int32 each), name, comment,
// creation time, symbol (int32 each), flags (int16, read back
// sign-extended). Every number is little-endian. A kind that is not selected
// is present with count 0.
//
// Writing reads the store under its mutex, so that the counts written and
// the items that follow them come from one state of the store. Reading adds
// to the store what it does not hold yet (never replacing or removing), and
// every section is read whatever the selection.
//
// Progress: with S the divisor (the number of selected kinds, or 4 for an
// image being built) and s the place of the kind among the selected ones
// (waypoints, routes, icons, trails), each report is (s x 100 + part) / S,
// part being the percentage within the kind: one report per waypoint, route
// point, icon and trail point chunk of a selected kind.

#include <cstdint>

#include "kernel/string.h"
#include "userdata/data_storage.h"
#include "userdata/layer.h"
#include "userdata/route_keeper.h"
#include "userdata/trail_keeper.h"
#include "userdata/waypoint_keeper.h"

namespace userdata {

// Selection flags: a set bit selects a kind.
enum : int32_t {
  kSelectWaypoints = 1,
  kSelectRoutes = 2,
  kSelectIcons = 4,
  kSelectTrails = 8,
  kSelectAllKinds = 15,
};

inline constexpr uint16_t kUserDataFormatVersion = 2;
// The most points a trail chunk carries when written.
inline constexpr int32_t kUserDataChunkPoints = 200;

// Results of writing (export, image build). A file that could not be
// written says why, so that the user is told the cause.
enum : int32_t {
  kUserDataSaved = 0,
  // The medium has no room for the file.
  kUserDataSaveNoRoom = 1,
  // The medium is not written to (a card folder, a write-protected card).
  kUserDataSaveReadOnly = 4,
  // A file of the name, or of the replacement's, is there and cannot go.
  kUserDataSaveNameTaken = 5,
  // Any other failure.
  kUserDataSaveFailed = 6,
};
// Results of reading (import, image receipt).
enum : int32_t {
  kUserDataLoaded = 0,
  // No file of the name.
  kUserDataNotOpened = 1,
  kUserDataInvalid = 2,
  kUserDataRefused = 3,
  // The file is there but could not be opened or read whole.
  kUserDataReadFailed = 4,
};

// The keepers of the store that the user data files carry, reached through
// the same operations the DataStorage client forwards to.
struct tPointDataKeepers {
  tDataStorage& store;
  tWaypointKeeper& waypoints;
  tIconKeeper& icons;
  tRouteKeeper& routes;
  tTrailKeeper& trails;
};

// Where progress goes (percent done).
class tTransferProgress {
 public:
  virtual ~tTransferProgress() = default;
  virtual void Report(int16_t percent) = 0;
};

// How the progress of a write is divided: by the kinds selected (files), or
// always by 4 (an image being built, whose progress so ends below 100 when
// fewer kinds are sent).
enum class tProgressDivisor { kSelectedKinds, kAllKinds };

// The writer of one form. A write that does not fit marks the sink failed;
// later writes are dropped.
class tUserDataSink {
 public:
  virtual ~tUserDataSink() = default;
  virtual void Short(int16_t value) = 0;
  virtual void Int(int32_t value) = 0;
  virtual void Flag(bool value) = 0;
  virtual void Text(const tString& value) = 0;
  virtual bool Failed() const = 0;
};

// The reader of one form, bounded by the bytes its input holds: each read
// answers false, taking nothing, when its bytes run past that end or the
// medium failed underneath.
class tUserDataSource {
 public:
  virtual ~tUserDataSource() = default;
  virtual bool Short(int16_t& value) = 0;
  virtual bool Int(int32_t& value) = 0;
  virtual bool Flag(bool& value) = 0;
  virtual bool Text(tString& value) = 0;
};

// Writes the sections of the selected kinds. False when the sink failed or
// a trail gave fewer points than it counts (the output is then unusable).
// Holds the store mutex throughout.
bool WriteUserDataSections(tUserDataSink& out, int32_t flags, const tPointDataKeepers& keepers,
                           tTransferProgress* progress, tProgressDivisor divisor);

// Reads the sections: kUserDataLoaded, kUserDataInvalid (another version,
// input that ends early, a trail chunk of no points or of 10000 or more), or
// kUserDataRefused (the store refused an item; a route or trail half built
// when that happened is removed again, the items before it stay). Without
// keepers the input is only checked, and nothing is reported.
int32_t ReadUserDataSections(tUserDataSource& in, int32_t flags, const tPointDataKeepers* keepers,
                             tTransferProgress* progress);

}  // namespace userdata
