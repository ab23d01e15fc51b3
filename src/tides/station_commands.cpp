/*
 * Answers a request for one day of tides or currents at a map station. The station handle is
 * resolved to a map item, which says whether the station lies in a map library or belongs to the
 * chart side. Library stations are read into a source (year factors, station, harmonics), from
 * which the reply is then posted; the others are handed to the chart replies object. Both commands
 * run through one template, with a small struct supplying the steps that differ. When no day can
 * be had, an empty reply with the request's serial is posted instead, so that the requester can
 * still match it.
 */
#include "tides/station_commands.h"

#include <new>

#include "map/map_database.h"
#include "map/map_items.h"
#include "map/tide_section.h"
#include "positioning/gps_service.h"
#include "search/data_search_messages.h"
#include "storage/file_handle.h"
#include "tides/current_day.h"
#include "tides/tide_day.h"

namespace tides {

namespace {

// Where a station item says its station is.
struct tStationPlace {
  // Stays false when the cast to the command's item type fails; the other fields then keep their
  // defaults and must not be used to read a library.
  bool ofKind = false;  // an item of the command's kind
  bool fromKy5 = false;
  // Position in the map database's library list, not a file id; ReadFromLibrary looks the file id
  // up from it.
  int32_t library = 0;
  int32_t number = 0;
};

// Zero while the positioning service is not built, so a prediction can still be made without it.
int32_t DaylightSavingOffset() {
  return positioning::gGps.Built() ? positioning::gGps->GetDaylightSavingOffset() : 0;
}

// The library at the list position with its file opened, inside the map
// readers' gate, handed to read; false when any of it is missing or read
// refuses.
template <class tRead>
bool ReadFromLibrary(int32_t position, tRead read) {
  if (!map::gMapDatabase.Built()) return false;
  map::tMapDatabase& db = *map::gMapDatabase;
  // Taken before the library is looked up and held until return, so the lookup, the open file and
  // the read all happen inside the gate.
  map::tBusyGuard readers(db.Busy());
  const map::tKy5LibraryRef library = db.Library(position);
  if (!library) return false;
  storage::tFile file;
  if (!file.Open(library->fileId, true)) return false;
  // The version comes from the library's header and has to be set before read gets the stream.
  file.SetVersion(library->header.version);
  // The result is kept rather than returned at once, so the file is closed after a refused read
  // too.
  const bool ok = read(file, *library);
  file.Close();
  return ok;
}

// What differs between the two commands.
struct tTideCommand {
  using tReply = search::tTideStationsReply;
  using tSource = tTideStationSource;
  static tStationPlace PlaceOf(const tHandleTarget* held) {
    // A null or differently typed target gives a null cast and so the default place. With origin 1
    // and source {2, 17} the place is record 17 of the library at position 2.
    const auto* s = dynamic_cast<const map::tStationItem*>(held);
    return s ? tStationPlace{true, s->origin != 0, s->source[0], s->source[1]} : tStationPlace{};
  }
  static void FillEmptyDay(const tString& name, tReply& reply) {
    FillTidePrediction(tTideDay(), name, reply.answer.prediction);
  }
  static bool Read(tStream& file, const map::tKY5Library& library, int32_t number, int32_t year,
                   tSource& out) {
    return ReadTideStationSource(file, library, number, year, out);
  }
  static void PostChart(tChartStationReplies& chart, const tHandle& item, int32_t day,
                        uint16_t n, uint16_t serial, tMailAddress replyTo) {
    chart.PostTideStation(item, day, n, serial, replyTo);
  }
  static void Post(const tSource& s, const tString& name, const tDateTime& date, int32_t offset,
                   uint16_t n, uint16_t serial, tMailAddress replyTo) {
    PostTideStationReply(s.table, s.station, s.harmonics, name, date, offset, n, serial, replyTo);
  }
};

// Must offer the same names and signatures as tTideCommand, since RunStationCommand and
// PostEmptyReply call them through the template parameter.
struct tCurrentCommand {
  using tReply = search::tCurrentStationsReply;
  using tSource = tCurrentStationSource;
  static tStationPlace PlaceOf(const tHandleTarget* held) {
    const auto* s = dynamic_cast<const map::tChartPointItem*>(held);
    // This item type keeps the library position in chartValue and the station number in object,
    // where the tide item uses its source pair.
    return s ? tStationPlace{true, s->origin != 0, s->chartValue, s->object} : tStationPlace{};
  }
  static void FillEmptyDay(const tString& name, tReply& reply) {
    FillCurrentPrediction(tCurrentDay(), name, reply.answer.prediction);
  }
  static bool Read(tStream& file, const map::tKY5Library& library, int32_t number, int32_t year,
                   tSource& out) {
    return ReadCurrentStationSource(file, library, number, year, out);
  }
  static void PostChart(tChartStationReplies& chart, const tHandle& item, int32_t day,
                        uint16_t n, uint16_t serial, tMailAddress replyTo) {
    chart.PostCurrentStation(item, day, n, serial, replyTo);
  }
  static void Post(const tSource& s, const tString& name, const tDateTime& date, int32_t offset,
                   uint16_t n, uint16_t serial, tMailAddress replyTo) {
    PostCurrentPrediction(s.table, s.station, s.harmonics, name, date, offset, n, serial,
                          replyTo);
  }
};

// The command's reply with the serial: as constructed without a name, the
// station's empty day with one.
template <class tCommand>
void PostEmptyReply(const tString* name, uint16_t serial, tMailAddress replyTo) {
  auto* reply = new (std::nothrow) typename tCommand::tReply();
  // Takes the reply before the null test, so the message has an owner on every path from here on.
  // If the allocation failed, nothing is posted at all.
  const tMessageRef held(reply);
  if (!reply) return;
  reply->answer.sequence = serial;
  if (name) tCommand::FillEmptyDay(*name, *reply);
  search::PostSearchReply(held, replyTo);
}

template <class tCommand>
void RunStationCommand(const tHandle& station, int32_t day, uint16_t n, uint16_t serial,
                       tMailAddress replyTo, tChartStationReplies* chart) {
  // Has to outlive every use of item below: item and the name passed on to the replies point into
  // the object held here.
  tHandleTargetPtr held;
  station.GetObject(held);
  // Yields null both for a handle without an object and for an object that is no map item; neither
  // has a name to give, so the reply goes out without one.
  const auto* item = dynamic_cast<const map::tMapItem*>(held.Get());
  if (!item) {
    PostEmptyReply<tCommand>(nullptr, serial, replyTo);
    return;
  }
  const tStationPlace place = tCommand::PlaceOf(item);
  if (place.ofKind && !place.fromKy5) {
    // Without a chart object a chart station gets the nameless reply, although its name is known
    // here.
    if (chart) {
      tCommand::PostChart(*chart, station, day, n, serial, replyTo);
    } else {
      PostEmptyReply<tCommand>(nullptr, serial, replyTo);
    }
    return;
  }
  // An item of the other command's kind would be read as this one's
  // layout: it has no day here.
  const tDateTime date(day);
  const int32_t offset = DaylightSavingOffset();
  typename tCommand::tSource source;
  // The kind is tested first, so the library is never opened for a foreign item. The lambda fills
  // source by reference while the file is open; the year of the requested day selects the factors.
  const bool read =
      place.ofKind &&
      ReadFromLibrary(place.library, [&](tStream& file, const map::tKY5Library& library) {
        return tCommand::Read(file, library, place.number, date.year, source);
      });
  // Source may be partly filled after a failure, so it is dropped and only the item's name is
  // used.
  if (!read) {
    PostEmptyReply<tCommand>(&item->name, serial, replyTo);
    return;
  }
  // Runs after ReadFromLibrary has returned, so the file is closed and the readers' gate left
  // before the prediction is worked out.
  tCommand::Post(source, item->name, date, offset, n, serial, replyTo);
}

}  // namespace

// A year the year table does not hold would leave the constituent table's
// factors unset: such a day is empty, not predicted.
bool ReadTideStationSource(tStream& file, const map::tKY5Library& library, int32_t number,
                           int32_t year, tTideStationSource& out) {
  map::tKy5RecordRun tables[map::kTideLists];
  map::tTideStationRecord record;
  map::tTideConstants constants;
  map::tTideYearFactors factors;
  // The order matters: the tables must be located before a record can be read, and the station
  // record names the constants to read next. The first failure ends the chain with out still
  // untouched.
  if (!map::LocateTideTables(file, library, tables) ||
      !map::ReadTideRecord(file, tables[map::kTideStations], number, map::ReadTideStationRecord,
                           record) ||
      !map::ReadTideRecord(file, tables[map::kTideConstants], record.constants,
                           map::ReadTideConstants, constants) ||
      !map::ReadYearFactors(file, tables[map::kTideYears], year, factors)) {
    return false;
  }
  // Out is written only from here on, piece by piece. A false result can leave it half loaded, so
  // callers must not use it then.
  return LoadTideYearFactors(out.table, year, factors) && LoadTideStation(out.station, record) &&
         LoadTideHarmonics(out.harmonics, constants);
}

bool ReadCurrentStationSource(tStream& file, const map::tKY5Library& library, int32_t number,
                              int32_t year, tCurrentStationSource& out) {
  map::tKy5RecordRun tables[map::kTideLists];
  map::tCurrentStationRecord record;
  map::tCurrentConstants constants;
  map::tTideYearFactors factors;
  // The constants number is the record's last word.
  if (!map::LocateTideTables(file, library, tables) ||
      !map::ReadTideRecord(file, tables[map::kCurrentStations], number,
                           map::ReadCurrentStationRecord, record) ||
      !map::ReadTideRecord(file, tables[map::kCurrentConstants], record.words[2],
                           map::ReadCurrentConstants, constants) ||
      !map::ReadYearFactors(file, tables[map::kTideYears], year, factors)) {
    return false;
  }
  // The same rule as for tides: on false, out may hold the new year factors beside an unset
  // station or harmonics.
  return LoadTideYearFactors(out.table, year, factors) &&
         SetUpCurrentStation(out.station, record) && LoadCurrentHarmonics(out.harmonics, constants);
}

void FindTideStations(const tHandle& station, int32_t day, uint16_t sampleCount, uint16_t serial,
                      tMailAddress replyTo, tChartStationReplies* chart) {
  RunStationCommand<tTideCommand>(station, day, sampleCount, serial, replyTo, chart);
}

void FindCurrentStations(const tHandle& station, int32_t day, uint16_t sampleCount,
                         uint16_t serial, tMailAddress replyTo, tChartStationReplies* chart) {
  RunStationCommand<tCurrentCommand>(station, day, sampleCount, serial, replyTo, chart);
}

// The request's sample count travels in a signed 16-bit slot; it is a
// count up to 65535.
void tStationCommands::FindTideStations(const search::tStationArgs& request) {
  // A count of 40000 arrives as -25536, and the cast brings 40000 back; widening the signed value
  // without it would give a negative count.
  tides::FindTideStations(request.station, request.time, static_cast<uint16_t>(request.value),
                          request.sequence, request.replyTo, chart_);
}

void tStationCommands::FindCurrentStations(const search::tStationArgs& request) {
  tides::FindCurrentStations(request.station, request.time, static_cast<uint16_t>(request.value),
                             request.sequence, request.replyTo, chart_);
}

}  // namespace tides
