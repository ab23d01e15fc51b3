// The tide and current station commands as the station pages meet them:
// commands 69 and 72 posted through the DataSearch client to the DataSearch
// task over a card the unit's map database loaded, replies 70 and 73 taken
// from the requester's mailbox. A library's station is answered with the
// day the predictors give for its records (computed here directly from the
// same records); a handle without an item with the reply as constructed; a
// chart port goes to the chart glue's entry untouched; and every station
// whose records are not all there (a year outside the year table, a stale
// library, no tide section, a file gone, numbers past their tables, a
// damaged record, an item of the other command's kind) gets its empty day,
// which the pages show as "No Data".
#include "tides/station_commands.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "counting_drive.h"
#include "kernel/mailbox.h"
#include "map/ky5_fixture.h"
#include "map/map_items.h"
#include "map/tide_section.h"
#include "search/data_search_client.h"
#include "search/data_search_messages.h"
#include "search/data_search_running.h"
#include "search/search_cancel.h"
#include "search_card.h"
#include "station_library.h"
#include "tides/current_day.h"
#include "tides/tide_day.h"

namespace tides {
namespace station_commands_test {
namespace {

using namespace tide_test;

// Both page counts lie below what a reply can hold, so the tests expect exactly as many samples
// back as they asked for. The 40000 used further down covers the other side, where the reply's own
// size is the limit.
constexpr uint16_t kTidePageSamples = 98;
constexpr uint16_t kCurrentPageSamples = 87;
const char* const kTideFile = "tides_a.ky5";
const char* const kPlainFile = "plain_b.ky5";

// Beyond the fixture's stations: tide station 4 names constants past the
// table, 5 a constants record whose pair count is damaged; current station
// 4 names constants past the table.
constexpr int32_t kTideConstantsPast = 4;
// Its fields are a copy of station 0's apart from the constants number, so only the damaged record
// can cost it its day.
constexpr int32_t kTideDamaged = 5;
// This is also the first number past table 1: stations 0 to 5 exist, and the empty day test asks
// for 6.
constexpr int32_t kTideStationCount = 6;
constexpr int32_t kCurrentConstantsPast = 4;
// Stations 0 to 4 exist in table 3, so 4 still has a record with a bad constants number, while 5
// has no record at all.
constexpr int32_t kCurrentStationCount = 5;

// Builds the library in two steps. Stations with bad numbers can be described to the writer, so
// they are added to the fixture's tables first. The damaged pair count is patched into the
// finished bytes, which leaves the record's size as written while its count no longer agrees with
// it.
ky5::tBytes CommandLibrary() {
  ky5::tTides t = StationTides({2007, 2008});
  // The fixture's stations keep their numbers at the front; the resize only makes the slots behind
  // them assignable.
  t.stations.resize(kTideStationCount);
  t.stations[kTideConstantsPast].kind = 1;
  t.stations[kTideConstantsPast].constants = 9;
  t.stations[kTideDamaged] = t.stations[0];
  t.stations[kTideDamaged].constants = 2;
  // The damage goes into a copy appended as record 2, so stations that use record 0 stay whole.
  // Number 9 above remains past the table even with this extra record.
  t.constants.push_back(t.constants[0]);
  t.currentStations.resize(kCurrentStationCount);
  t.currentStations[kCurrentConstantsPast] = t.currentStations[0];
  // Word 2 of a current station's record is its constants number. Everything else is station 0's,
  // so only this number can make the station fail.
  t.currentStations[kCurrentConstantsPast].words[2] = 9;
  ky5::tBytes bytes = WriteTideLibrary(t);
  // Constants record 2's pair count (after its word, 16.16 mean and word):
  // not the 124 its size holds.
  map_test::tFileBytes f(bytes);
  map::tKy5RecordRun tables[map::kTideLists];
  // The position is looked up in the written bytes instead of being counted by hand. An EXPECT is
  // used because ASSERT macros cannot be used in a function that returns a value; SetUp checks
  // HasFailure afterwards and stops there.
  EXPECT_TRUE(map::LocateTideTables(*f, TideSectionOffset(bytes), tables));
  // The count follows 2 + 4 + 2 = 8 bytes of the record. Changing one byte of it is enough to make
  // it differ from 124.
  bytes[tables[map::kTideConstants].Position(2) + 8] = 3;
  return bytes;
}

// What came to the requester's mailbox.
struct tReceived {
  // The slots are limited but the count is not: with more than eight replies the last slot is
  // overwritten while count goes on rising, so an excess still shows.
  static constexpr int kMost = 8;
  int count = 0;
  int32_t componentId[kMost] = {};
  int16_t code[kMost] = {};
  uint16_t serial[kMost] = {};
  navigation::tTidePrediction tide;  // of the last reply 70
  navigation::tCurrentPrediction current;  // of the last reply 73
};

// A request of the test: the command, the station item (null: an empty
// handle), the day, the sample count and the serial.
struct tAsk {
  int16_t command = search::kFindTideStations;
  // Ask puts the pointer into a handle that the fixture holds until TearDown, so a test may still
  // compare the address after the reply has come.
  map::tMapItem* item = nullptr;
  tDateTime day;
  // Unsigned, so that a test can ask for more than 32767 samples.
  uint16_t samples = kTidePageSamples;
  uint16_t serial = 1;
};

// The chart glue's entry as the commands reach it: what it was handed; it
// answers with the constructed reply, as a chart without the port would.
class tRecordingChart : public tChartStationReplies {
 public:
  void PostTideStation(const tHandle& item, int32_t day, uint16_t n, uint16_t serial,
                       tMailAddress replyTo) override {
    // The record is made before the reply is posted. The reply is what wakes the requester, and
    // the test reads these fields right after that.
    Record(search::kFindTideStations, item, day, n, serial, replyTo);
    tMessageRef reply(new (std::nothrow) search::tTideStationsReply());
    // The serial must be filled in, since Ask waits for a reply that carries the last request's
    // serial. The rest of the answer stays as constructed.
    static_cast<search::tTideStationsReply*>(reply.Get())->answer.sequence = serial;
    search::PostSearchReply(reply, replyTo);
  }
  void PostCurrentStation(const tHandle& item, int32_t day, uint16_t n, uint16_t serial,
                          tMailAddress replyTo) override {
    // The command noted here tells the test which of the two entries was taken, as both write the
    // same fields.
    Record(search::kFindCurrentStations, item, day, n, serial, replyTo);
    tMessageRef reply(new (std::nothrow) search::tCurrentStationsReply());
    static_cast<search::tCurrentStationsReply*>(reply.Get())->answer.sequence = serial;
    search::PostSearchReply(reply, replyTo);
  }

  // Counted on the task that runs the commands and read by the test, hence atomic. The fields
  // below are plain and rely on the order in Record.
  std::atomic<int> calls{0};
  int16_t command = 0;
  // Kept for comparing addresses only; it is not a handle and does not keep the item alive.
  const void* item = nullptr;
  int32_t day = 0;
  uint16_t samples = 0;
  uint16_t serial = 0;
  tMailAddress replyTo;

 private:
  void Record(int16_t c, const tHandle& h, int32_t d, uint16_t n, uint16_t s, tMailAddress to) {
    command = c;
    item = h.Get();
    day = d;
    samples = n;
    serial = s;
    replyTo = to;
    // Raised last: a reader that sees the new count also sees the fields written before it.
    calls.fetch_add(1);
  }
};

map::tStationItem* TideItem(const char* name, int32_t library, int32_t number,
                            uint8_t origin = 1) {
  // A tide item names its record by source[0], the library's number in the map database, and
  // source[1], the station's number in table 1. Origin 1 stands for a library's station; the chart
  // port test passes 0.
  auto* item = HeapNew<map::tStationItem>();
  item->name = tString::FromText(name);
  item->source[0] = library;
  item->source[1] = number;
  item->origin = origin;
  return item;
}

map::tChartPointItem* CurrentItem(const char* name, int32_t library, int32_t number,
                                  uint8_t origin = 1) {
  // A current item is of another class and keeps the same two numbers elsewhere: the library in
  // chartValue, the station in object. The origin is given to the constructor here and not set
  // afterwards.
  auto* item = HeapNew<map::tChartPointItem>(origin);
  item->name = tString::FromText(name);
  item->chartValue = library;
  item->object = number;
  return item;
}

// ---- the day computed directly from the records ------------------------------------------

navigation::tTidePrediction DirectTide(const tDirectStations& direct, int32_t number,
                                       const tDateTime& day, uint16_t n, const char* name) {
  // The source is read for the day's own year, straight from the library's bytes, without item,
  // client, task or mailbox. When this result and a reply differ, the difference arose on the
  // command's way.
  const tTideStationSource s = direct.Tide(number, day.year);
  navigation::tTidePrediction p;
  // The count is passed on unlimited, as a request does it; for 40000 the result must still agree
  // with the reply's 180 samples.
  FillTidePrediction(BuildStationTideDay(s.table, s.station, s.harmonics, day, 0, n),
                     tString::FromText(name), p);
  return p;
}

navigation::tCurrentPrediction DirectCurrent(const tDirectStations& direct, int32_t number,
                                             const tDateTime& day, uint16_t n, const char* name) {
  const tCurrentStationSource s = direct.Current(number, day.year);
  navigation::tCurrentPrediction p;
  // One call serves reversing and rotary stations alike, so the tests need no case of their own
  // for the layout.
  FillCurrentPrediction(ComputeCurrentDay(s.table, s.station, s.harmonics, day, 0, n),
                        tString::FromText(name), p);
  return p;
}

// Serves tide and current records, events as well as samples. The comparisons are exact, without a
// tolerance, because both sides come from the same predictors over the same records.
template <class tEvent>
void ExpectSameEvents(const tEvent* got, const tEvent* want, int32_t count, const char* what) {
  for (int32_t i = 0; i < count; ++i) {
    SCOPED_TRACE(testing::Message() << what << " " << i);
    EXPECT_EQ(got[i].kind, want[i].kind);
    EXPECT_EQ(got[i].time, want[i].time);
    // Decided at compile time: records with a speed are compared by speed and direction, others by
    // height. The branch not taken is not instantiated, so neither type needs the other's fields.
    if constexpr (requires { got[i].speed; }) {
      EXPECT_EQ(got[i].speed, want[i].speed);
      EXPECT_EQ(got[i].direction, want[i].direction);
    } else {
      EXPECT_EQ(got[i].height, want[i].height);
    }
  }
}

template <class tPrediction>
void ExpectSamePrediction(const tPrediction& got, const tPrediction& want) {
  EXPECT_EQ(got.name.ToUtf8(), want.name.ToUtf8());
  // The counts are asserted first because the loops below index both sides up to got's count. A
  // failed ASSERT leaves only this helper, and the calling test goes on.
  ASSERT_EQ(got.eventCount, want.eventCount);
  ASSERT_EQ(got.sampleCount, want.sampleCount);
  ExpectSameEvents(got.events, want.events, got.eventCount, "event");
  ExpectSameEvents(got.samples, want.samples, got.sampleCount, "sample");
}

// ---- the running unit ----------------------------------------------------------------------

class StationCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    bytes_ = CommandLibrary();
    // CommandLibrary can only note a failure, not stop the test; without this line a badly patched
    // library would go onto the card.
    ASSERT_FALSE(HasFailure());
    search_test::tBuiltCard card;
    card.libraries.push_back(Library(kTideFile, bytes_));
    card.libraries.push_back(Library(kPlainFile, WriteTideLibrary({}, false, "PLAIN")));
    // The unit is made here and not as a plain member because the card must be complete first.
    // CountingDrive keeps gOpens, by which the chart port test sees that no file was opened.
    run_.emplace(card, &search_test::CountingDrive);
    // The numbers are given out when the card is loaded, so they are asked for by file name and
    // not assumed from the order of the two libraries.
    tides_ = run_->LibraryNumber(kTideFile);
    plain_ = run_->LibraryNumber(kPlainFile);
    ASSERT_GE(tides_, 0);
    ASSERT_GE(plain_, 0);
    // The cancel state is shared by the whole program. A serial left there by an earlier test
    // could swallow a request of this one.
    search::SearchCancel().Clear();
    search::tDataSearchLinks links;
    links.tides = &commands_;
    // Bound before the task starts, so the first request already finds the commands.
    search::BindDataSearchLinks(links);
    ASSERT_TRUE(search_test::StartDataSearchTask());
  }
  void TearDown() override {
    // The items are let go while the unit they were made under still stands.
    held_.clear();
    // SetUp may have stopped before the unit was made, and then there is no mailbox to release.
    if (run_) search::ReleaseDataSearchMailbox();
    run_.reset();
    // The links hold a pointer to commands_, a member of this fixture. They are cleared so that it
    // does not outlive the object.
    search::BindDataSearchLinks({});
    search::SearchCancel().Clear();
  }

  static search_test::tBuiltLibrary Library(const char* file, const ky5::tBytes& bytes) {
    search_test::tBuiltLibrary l;
    l.spec.file = file;
    l.written.bytes = bytes;
    return l;
  }

  // Posts the requests in order on a requester task and takes the replies
  // until one with the last request's serial came, or 10 s passed.
  tReceived Ask(const std::vector<tAsk>& asks) {
    // One handle for each request, in the same order. A request without an item leaves its handle
    // empty, which is what the test of the constructed reply needs.
    std::vector<tHandle> handles(asks.size());
    for (size_t i = 0; i < asks.size(); ++i) {
      if (asks[i].item) handles[i].Reset(asks[i].item);
    }
    // These copies keep the items alive until TearDown, whatever the commands do with their own
    // handles.
    held_.insert(held_.end(), handles.begin(), handles.end());
    tReceived out;
    // The list must not be empty, and the last serial must differ from the earlier ones, or the
    // wait would end at the first reply that carries it.
    const uint16_t last = asks.back().serial;
    // The lambda works on locals of Ask by reference, so it relies on OnTask returning only when
    // the lambda has finished.
    run_->OnTask([&] {
      tMailboxRef box(new tMailbox());
      replyTo_ = box->Address();
      search::tDataSearchClient client;
      for (size_t i = 0; i < asks.size(); ++i) {
        const tAsk& a = asks[i];
        const int32_t day = a.day.ToSeconds();
        // The request's slots are signed 16 bit values: 40000 travels as -25536 and must be read
        // back as unsigned at the other end to be 40000 again.
        const auto n = static_cast<int16_t>(a.samples);
        const auto serial = static_cast<int16_t>(a.serial);
        if (a.command == search::kFindTideStations) {
          client.FindTideStations(handles[i], day, n, serial, box->Address());
        } else {
          client.FindCurrentStations(handles[i], day, n, serial, box->Address());
        }
      }
      for (int waits = 0; waits < 100; ++waits) {
        // A wait that ends without mail only uses up one of the 100 tries of 100 ms each.
        if (box->Wait(100) != kMailOk) continue;
        tMessageRef m;
        bool done = false;
        // The mailbox is emptied before done is looked at, so a surplus reply already lying there
        // is counted too and ExpectOneReply can object to it.
        while (box->Take(m) == kMailOk) {
          const int i = out.count < tReceived::kMost ? out.count : tReceived::kMost - 1;
          out.componentId[i] = m->componentId;
          out.code[i] = m->code;
          // A message of neither reply type is counted with its id and code, but its slot keeps
          // the serial 0. The requests here use serials from 1 up, so it cannot end the wait.
          if (const auto* r = dynamic_cast<const search::tTideStationsReply*>(m.Get())) {
            out.serial[i] = r->answer.sequence;
            out.tide = r->answer.prediction;
          }
          if (const auto* r = dynamic_cast<const search::tCurrentStationsReply*>(m.Get())) {
            out.serial[i] = r->answer.sequence;
            out.current = r->answer.prediction;
          }
          done = done || out.serial[i] == last;
          ++out.count;
          m.Reset();
        }
        if (done) return;
      }
    });
    return out;
  }
  tReceived Ask(const tAsk& ask) { return Ask(std::vector<tAsk>{ask}); }

  // One reply of the command with the serial came.
  static void ExpectOneReply(const tReceived& r, const tAsk& ask) {
    // Slot 0 is only worth reading if exactly one reply came, so the count is asserted first.
    ASSERT_EQ(r.count, 1);
    EXPECT_EQ(r.componentId[0], kDataSearchId);
    // A reply's code is its command's plus one: 69 is answered with 70, 72 with 73. This and the
    // id hold for replies the chart glue posts as well.
    EXPECT_EQ(r.code[0], ask.command + 1);
    EXPECT_EQ(r.serial[0], ask.serial);
  }

  // The bytes on the card are kept so that the direct computation reads the very same records.
  ky5::tBytes bytes_;
  std::optional<search_test::tSearchCard> run_;
  int16_t tides_ = -1;
  int16_t plain_ = -1;
  tRecordingChart chart_;
  // Takes the address of chart_, which is therefore declared before it and destroyed after it.
  tStationCommands commands_{&chart_};
  std::vector<tHandle> held_;
  tMailAddress replyTo_;
};

// A day in the first of the two years, 2007 and 2008, that the library was written with.
const tDateTime kDay = Moment(2007, 6, 12, 17, 45);

TEST_F(StationCommands, TideStationsAnswerTheDayThePredictorGivesForTheirRecords) {
  const tDirectStations direct(bytes_);
  struct tCase {
    const char* what;
    int32_t number;
    const char* name;
    const char* capitalised;
  } const cases[] = {
      {"reference", 0, "BOSTON HARBOR", "Boston Harbor"},
      {"subordinate", 1, "NANTASKET BEACH", "Nantasket Beach"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.what);
    const tAsk ask{search::kFindTideStations, TideItem(c.name, tides_, c.number), kDay,
                   kTidePageSamples, static_cast<uint16_t>(40 + c.number)};
    const tReceived r = Ask(ask);
    ExpectOneReply(r, ask);
    // The name is checked against a literal of its own: DirectTide sends its name through the same
    // FillTidePrediction, so the comparison below would not notice a wrong capitalisation on both
    // sides.
    EXPECT_EQ(r.tide.name.ToUtf8(), c.capitalised);
    // Guards against two empty days that would compare as equal.
    EXPECT_GE(r.tide.eventCount, 3);
    EXPECT_EQ(r.tide.sampleCount, kTidePageSamples);
    ExpectSamePrediction(r.tide, DirectTide(direct, c.number, kDay, kTidePageSamples, c.name));
  }
  // A count above 32767 is still a count: the reply's 180 samples.
  const tReceived big =
      Ask({search::kFindTideStations, TideItem("X", tides_, 0), kDay, 40000, 60});
  // Read as a signed number, 40000 would be a negative count and could not fill the reply.
  EXPECT_EQ(big.tide.sampleCount, navigation::kTidePredictionSamples);
  ExpectSamePrediction(big.tide, DirectTide(direct, 0, kDay, 40000, "X"));
}

// Stations 0 and 2 are chosen for their layouts, so both ways of predicting a current pass through
// the command.
TEST_F(StationCommands, CurrentStationsAnswerTheDayThePredictorGivesForTheirRecords) {
  const tDirectStations direct(bytes_);
  struct tCase {
    const char* what;
    int32_t number;
    const char* name;
  } const cases[] = {
      {"reversing", 0, "THE RACE"},
      {"rotary", 2, "NANTUCKET SHOALS"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.what);
    const tAsk ask{search::kFindCurrentStations, CurrentItem(c.name, tides_, c.number), kDay,
                   kCurrentPageSamples, static_cast<uint16_t>(50 + c.number)};
    const tReceived r = Ask(ask);
    ExpectOneReply(r, ask);
    EXPECT_GE(r.current.eventCount, 3);
    EXPECT_EQ(r.current.sampleCount, kCurrentPageSamples);
    ExpectSamePrediction(r.current, DirectCurrent(direct, c.number, kDay, kCurrentPageSamples, c.name));
  }
}

TEST_F(StationCommands, ATideAndACurrentStationOfOneNumberReadTheirOwnTables) {
  // Tide station 2 is flat (no events), current station 2 a rotary current.
  const tDirectStations direct(bytes_);
  const tReceived tide = Ask({search::kFindTideStations, TideItem("A", tides_, 2), kDay});
  ExpectSamePrediction(tide.tide, DirectTide(direct, 2, kDay, kTidePageSamples, "A"));
  // The two event counts make a mix-up of the tables visible: the tide must have none and the
  // current at least one.
  EXPECT_EQ(tide.tide.eventCount, 0);
  const tReceived current =
      Ask({search::kFindCurrentStations, CurrentItem("A", tides_, 2), kDay, kCurrentPageSamples});
  ExpectSamePrediction(current.current, DirectCurrent(direct, 2, kDay, kCurrentPageSamples, "A"));
  EXPECT_GT(current.current.eventCount, 0);
}

TEST_F(StationCommands, AHandleWithoutAnItemGetsTheReplyAsConstructed) {
  const tReceived tide = Ask({search::kFindTideStations, nullptr, kDay, kTidePageSamples, 7});
  ExpectOneReply(tide, {search::kFindTideStations, nullptr, kDay, kTidePageSamples, 7});
  EXPECT_TRUE(tide.tide.name.IsEmpty());
  // The constructed reply differs from an empty day: it has no name and a full event count, where
  // an empty day has the station's name and no events. The samples of a constructed tide are 0,
  // those of a constructed current are at their full number.
  EXPECT_EQ(tide.tide.eventCount, navigation::kTidePredictionEvents);
  EXPECT_EQ(tide.tide.sampleCount, 0);
  EXPECT_EQ(tide.tide.events[0].kind, 0);
  const tAsk current{search::kFindCurrentStations, nullptr, kDay, kCurrentPageSamples, 8};
  const tReceived c = Ask(current);
  ExpectOneReply(c, current);
  EXPECT_TRUE(c.current.name.IsEmpty());
  EXPECT_EQ(c.current.eventCount, navigation::kCurrentPredictionEvents);
  EXPECT_EQ(c.current.sampleCount, navigation::kCurrentPredictionSamples);
  EXPECT_EQ(c.current.samples[0].kind, 0);
}

TEST_F(StationCommands, AChartPortGoesToTheChartGlueOnceAndNoFileIsOpened) {
  for (const int16_t command : {search::kFindTideStations, search::kFindCurrentStations}) {
    SCOPED_TRACE(command);
    chart_.calls = 0;
    // The library and station numbers are valid ones, so the origin 0 alone must send the item to
    // the chart glue. The cast gives both branches a common type.
    map::tMapItem* item = command == search::kFindTideStations
                              ? static_cast<map::tMapItem*>(TideItem("PORT", tides_, 0, 0))
                              : CurrentItem("PORT", tides_, 0, 0);
    // Taken after the card was loaded, so that only opens caused by the request would change it.
    const int64_t opens = search_test::gOpens.load();
    // A count above 32767: the request's slot is signed, the count is not.
    const tAsk ask{command, item, kDay, 40000, 321};
    const tReceived r = Ask(ask);
    ExpectOneReply(r, ask);
    EXPECT_EQ(search_test::gOpens.load(), opens);
    EXPECT_EQ(chart_.calls.load(), 1);
    EXPECT_EQ(chart_.command, command);
    EXPECT_EQ(chart_.item, item);
    EXPECT_EQ(chart_.day, kDay.ToSeconds());
    EXPECT_EQ(chart_.samples, 40000);
    EXPECT_EQ(chart_.serial, 321);
    EXPECT_TRUE(chart_.replyTo.IsEqual(replyTo_));
  }
}

// The last day tested is 31 December 2008, day 366 of a leap year, at the very end of what the
// table covers.
TEST_F(StationCommands, OnlyTheYearsOfTheYearTableArePredicted) {
  const tDirectStations direct(bytes_);
  // 2008 is the table's last record.
  const tDateTime last = Moment(2008, 12, 31, 12);
  const tReceived r = Ask({search::kFindTideStations, TideItem("X", tides_, 0), last});
  ExpectSamePrediction(r.tide, DirectTide(direct, 0, last, kTidePageSamples, "X"));
  EXPECT_GT(r.tide.eventCount, 0);
  const tReceived c =
      Ask({search::kFindCurrentStations, CurrentItem("X", tides_, 0), last, kCurrentPageSamples});
  ExpectSamePrediction(c.current, DirectCurrent(direct, 0, last, kCurrentPageSamples, "X"));
  // The year before the first and the year N5 = 2 after it: no day.
  for (const tDateTime& day : {Moment(2006, 12, 31, 23), Moment(2009, 1, 1)}) {
    SCOPED_TRACE(day.year);
    const tReceived none = Ask({search::kFindTideStations, TideItem("NO YEAR", tides_, 0), day});
    // The name is filled in although no day could be predicted; only the counts are 0.
    EXPECT_EQ(none.tide.name.ToUtf8(), "No Year");
    EXPECT_EQ(none.tide.eventCount, 0);
    EXPECT_EQ(none.tide.sampleCount, 0);
    const tReceived noCurrent = Ask(
        {search::kFindCurrentStations, CurrentItem("NO YEAR", tides_, 0), day, kCurrentPageSamples});
    EXPECT_EQ(noCurrent.current.eventCount, 0);
    EXPECT_EQ(noCurrent.current.sampleCount, 0);
  }
}

TEST_F(StationCommands, StationsWhoseRecordsAreNotThereGetTheirEmptyDay) {
  struct tCase {
    const char* what;
    int16_t command;
    map::tMapItem* item;
  } const cases[] = {
      {"a library past the list", search::kFindTideStations, TideItem("GONE", 5, 0)},
      {"a negative library", search::kFindCurrentStations, CurrentItem("GONE", -1, 0)},
      {"no tide section", search::kFindTideStations, TideItem("GONE", plain_, 0)},
      {"no tide section", search::kFindCurrentStations, CurrentItem("GONE", plain_, 0)},
      {"a station past table 1", search::kFindTideStations,
       TideItem("GONE", tides_, kTideStationCount)},
      {"a negative station", search::kFindTideStations, TideItem("GONE", tides_, -1)},
      {"a station past table 3", search::kFindCurrentStations,
       CurrentItem("GONE", tides_, kCurrentStationCount)},
      {"constants past table 2", search::kFindTideStations,
       TideItem("GONE", tides_, kTideConstantsPast)},
      {"constants past table 4", search::kFindCurrentStations,
       CurrentItem("GONE", tides_, kCurrentConstantsPast)},
      {"a damaged constants record", search::kFindTideStations,
       TideItem("GONE", tides_, kTideDamaged)},
      {"a current item on 69", search::kFindTideStations, CurrentItem("GONE", tides_, 0)},
      {"a tide item on 72", search::kFindCurrentStations, TideItem("GONE", tides_, 0)},
      {"a chart current on 69", search::kFindTideStations, CurrentItem("GONE", tides_, 0, 0)},
  };
  // Each case gets a serial of its own, from 101 on, so a reply is matched to the case that asked
  // for it.
  uint16_t serial = 100;
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.what);
    const tAsk ask{c.command, c.item, kDay, kTidePageSamples, ++serial};
    const tReceived r = Ask(ask);
    ExpectOneReply(r, ask);
    if (c.command == search::kFindTideStations) {
      EXPECT_EQ(r.tide.name.ToUtf8(), "Gone");
      EXPECT_EQ(r.tide.eventCount, 0);
      EXPECT_EQ(r.tide.sampleCount, 0);
    } else {
      EXPECT_EQ(r.current.name.ToUtf8(), "Gone");
      EXPECT_EQ(r.current.eventCount, 0);
      EXPECT_EQ(r.current.sampleCount, 0);
    }
  }
  // This includes the chart current sent with command 69: an item of the wrong kind gets the empty
  // day and is not passed to the chart glue, even with origin 0.
  EXPECT_EQ(chart_.calls.load(), 0);
}

TEST_F(StationCommands, ALibraryWhoseCardWasTakenOutGetsItsEmptyDay) {
  // Another card in the drive, the maps not reloaded yet: the library's
  // file is gone.
  search_test::tBuiltCard other;
  other.libraries.push_back(Library("other_c.ky5", WriteTideLibrary({}, false, "OTHER")));
  // The item still carries the number the library had on the first card, so the request gets as
  // far as a file that is no longer there.
  run_->Replace(other);
  const tAsk ask{search::kFindTideStations, TideItem("TAKEN", tides_, 0), kDay};
  const tReceived r = Ask(ask);
  ExpectOneReply(r, ask);
  EXPECT_EQ(r.tide.eventCount, 0);
  EXPECT_EQ(r.tide.sampleCount, 0);
}

TEST_F(StationCommands, ARequestOfACancelledSerialGetsNothingAndTheNextIsAnswered) {
  search::tDataSearchClient::CancelTideQueries(5);
  const tReceived r = Ask({{search::kFindTideStations, TideItem("A", tides_, 0), kDay,
                             kTidePageSamples, 5},
                            {search::kFindTideStations, TideItem("B", tides_, 0), kDay,
                             kTidePageSamples, 6}});
  // The requests are posted in order, so a reply to serial 5 would have arrived before the one to
  // 6 and been counted.
  ASSERT_EQ(r.count, 1);
  EXPECT_EQ(r.serial[0], 6);
  EXPECT_EQ(r.tide.name.ToUtf8(), "B");
}

}  // namespace
}  // namespace station_commands_test
}  // namespace tides
