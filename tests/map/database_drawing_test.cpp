// The DatabaseDrawing side: the job queue, the dispatch of layer numbers to
// the renderer's steps (recorded), the plain picture of an unprepared slot,
// cancelling, the answers, the loop's pacing and the chart state flag the
// draw loop asks the chart port for.
#include "map/database_drawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/display.h"
#include "graphics/surface.h"
#include "map/map_settings.h"
#include "map/plotter.h"
#include "positioning/coord_settings.h"
#include "support/fake_settings_store.h"

namespace map {
namespace database_drawing_test {

// Records the renderer steps as text; "locked" marks a step run with the
// database mutex held. A step that sees its job cancelled says so.
class tStepRecorder : public tDrawLayerHandlers {
 public:
  explicit tStepRecorder(tMapDatabase& db) : db_(db) {}
  std::vector<std::string> steps;
  void PrepareView(tDrawJob& job) override { Add("prepare", job); }
  void RunChartPass(tDrawJob& job, int32_t pass) override {
    Add("chart " + std::to_string(pass), job);
  }
  void DrawMapOutlines(tDrawJob& job) override { Add("outlines", job); }
  void CollectVisibleItems(tDrawJob& job) override { Add("collect", job); }
  void DrawShownItems(tDrawJob& job) override { Add("shown", job); }
  void DrawLayer(tDrawJob& job) override {
    Add("layer", job);
    languages.push_back(job.language);
  }
  std::vector<int32_t> languages;

 private:
  // The lock count is read while the step runs, so the text shows whether the caller held the
  // mutex at that moment. The suffixes go on in a fixed order: a cancelled collecting step reads
  // "collect locked cancelled", and the expected lists rely on that.
  void Add(const std::string& step, const tDrawJob& job) {
    std::string s = step;
    if (db_.mutex.LockCount() > 0) s += " locked";
    if (job.cancelled) s += " cancelled";
    steps.push_back(s);
  }
  tMapDatabase& db_;
};

// Both calls return at once, so DrawLoopTurn can run on the test's own thread even with an empty
// queue; the order of waits and rests is read from the list afterwards.
class tPacingRecorder : public tDrawLoopPacing {
 public:
  std::vector<std::string> calls;
  void WaitForJobs(tEventFlags&) override { calls.push_back("wait"); }
  void Rest(int32_t ms) override { calls.push_back("rest " + std::to_string(ms)); }
};

struct tAnswer {
  int job;
  int layer;
  int drawn;
  bool operator==(const tAnswer&) const = default;
};

// The chart port's state flag per chart context, and the contexts asked.
class tChartFlagPorts : public tMapDatabasePorts {
 public:
  bool flag = false;
  std::vector<int32_t> asked;
  bool ChartStateFlag(int32_t context) override {
    asked.push_back(context);
    return flag;
  }
};

class DatabaseDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(TheDisplay().CreateSurface(12, 8, false, 0, surface), 0);
    db.SetPorts(&chartPorts);
    SetCharts(0, false);
  }

  // The choice travels through the saved settings and the flag through the chart port, so a call
  // must come before the jobs it is meant for are queued and drawn.
  void SetCharts(int32_t choice, bool flag) {
    tMapSettings settings;
    settings.chartChoice = choice;
    SaveMapSettings(0, settings);
    chartPorts.flag = flag;
  }

  void Queue(int16_t job, int16_t layer, int16_t pane = 0) {
    tDrawLayerMessage m;
    m.jobNumber = job;
    m.layerNumber = layer;
    m.pane = pane;
    m.work = surface;
    m.replyAddress = replies.Address();
    db.QueueDrawJob(m);
  }

  // Draws every queued job.
  void DrawAll() {
    // The queue hands out its base type, hence the cast. Drawing happens on this thread, so when
    // the loop ends on an empty reference the answers are already in the mailbox.
    for (tDrawJobRef job = db.TakeOldestDrawJob(); job; job = db.TakeOldestDrawJob()) {
      DrawQueuedJob(db, static_cast<tDrawJob&>(*job), steps);
    }
  }

  // Empties the mailbox, so each call gives only the answers since the last one. Messages of
  // another type or code are dropped without failing the test.
  std::vector<tAnswer> Answers() {
    std::vector<tAnswer> out;
    tMessageRef m;
    while (replies.Take(m) == kMailOk) {
      const auto* done = dynamic_cast<const tLayerDoneMessage*>(m.Get());
      if (done && m->code == kLayerDoneCode)
        out.push_back({done->jobNumber, done->layerNumber, done->drawn});
    }
    return out;
  }

  static std::vector<int> SurfaceColours(const tHandle& h) {
    const tSurface& s = *static_cast<const tSurface*>(h.Get());
    std::vector<int> levels;
    for (int x = 0; x < s.Raster().width; ++x) {
      for (int y = 0; y < s.Raster().height; ++y) levels.push_back(s.GetPixel(x, y));
    }
    return levels;
  }

  // The order matters: steps keeps a reference to db, and db is given a pointer to chartPorts.
  // Members are destroyed in reverse, so the recorder goes first, then the database, then the
  // ports.
  tFakeSettingsStore store;
  tChartFlagPorts chartPorts;
  tMapDatabase db;
  tMailbox replies;
  tHandle surface;
  tStepRecorder steps{db};
};

std::string Chart(int32_t hook) {
  return "chart " + std::to_string(hook);
}

TEST_F(DatabaseDrawing, LayerNumbersRunTheirStepsByChartChoiceAndChartState) {
  struct tCase {
    int16_t layer;
    int32_t choice;
    bool flag;
    std::vector<std::string> steps;
  };
  // With choice 4 the flag picks the pass: layer 278 runs the first base pass when it is true and
  // the second when it is false, while 398, 900 and 902 run only when it is false. With choice 3
  // or 0 the chart layers in the table run nothing but are still answered. Ordinary layers such as
  // 12 collect under the mutex and draw after it is released.
  const std::vector<tCase> cases = {
      {0, 0, false, {"prepare"}},
      {278, 4, true, {Chart(kChartFirstBasePass)}},
      {278, 4, false, {Chart(kChartSecondBasePass)}},
      {278, 3, false, {}},
      {279, 0, false, {"outlines"}},
      {399, 4, true, {"outlines"}},
      {398, 4, false, {Chart(kChartPass398)}},
      {398, 4, true, {}},
      {398, 0, false, {}},
      {900, 4, false, {Chart(kChartPass900)}},
      {900, 4, true, {}},
      {902, 4, false, {Chart(kChartPass902)}},
      {902, 4, true, {}},
      {901, 4, true, {Chart(kChartObjectPass)}},
      {901, 3, false, {}},
      {1400, 0, false, {"collect locked", "shown"}},
      {12, 0, false, {"collect locked", "layer"}},
      {400, 4, true, {"collect locked", "layer"}},
  };
  int16_t job = 1;
  for (const tCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "layer " << c.layer << " choice " << c.choice);
    SetCharts(c.choice, c.flag);
    // Without this the slot would get the plain picture and no steps. Setting it on each turn
    // keeps a row independent of the layer 0 row that comes first.
    db.prepared[0] = true;
    steps.steps.clear();
    Queue(job, c.layer);
    DrawAll();
    EXPECT_EQ(steps.steps, c.steps);
    // Every job is answered exactly once, drawn or not.
    EXPECT_EQ(Answers(), (std::vector<tAnswer>{{job, c.layer, 0}}));
    // The flag is asked of the job's chart context, and only with charts.
    const std::vector<int32_t> asked =
        c.choice == kChartChoiceCharts ? std::vector<int32_t>{kJobChartContext}
                                       : std::vector<int32_t>{};
    EXPECT_EQ(chartPorts.asked, asked);
    chartPorts.asked.clear();
    ++job;
  }
  EXPECT_EQ(db.pendingJobs, 0);
  EXPECT_EQ(db.jobCount, 0);
}

TEST_F(DatabaseDrawing, LayerZeroPreparesTheSlotAndEmptiesTheLabelList) {
  // The array and the two counters are separate state, so the test fills all three and checks that
  // each is back to zero.
  ASSERT_TRUE(db.labels.Allocate(3));
  db.labelCount = 2;
  db.labelCapacity = 3;
  Queue(4, 0, 2);
  DrawAll();
  EXPECT_EQ(steps.steps, (std::vector<std::string>{"prepare"}));
  EXPECT_TRUE(db.prepared[2]);
  EXPECT_FALSE(db.prepared[0]);
  EXPECT_EQ(db.labelCount, 0);
  EXPECT_EQ(db.labelCapacity, 0);
  EXPECT_EQ(db.labels.Count(), 0);
}

TEST_F(DatabaseDrawing, AnUnpreparedSlotShowsOnlyThePlainColourAndIsAnswered) {
  // The colour 38 picture, drawn by hand on a surface of its own.
  tHandle reference;
  ASSERT_EQ(TheDisplay().CreateSurface(12, 8, false, 0, reference), 0);
  {
    tCanvas c(reference);
    c.SetColor(kSlotFill, kUnpreparedSlotColour);
    c.DrawRect(0, 0, 11, 7, 0);
  }
  const std::vector<int> plain = SurfaceColours(reference);
  {
    tCanvas before(surface);  // something else there before
    before.SetColorValue(kSlotFill, 7);
    before.DrawRect(2, 2, 5, 5, 0);
  }
  // Guards the test itself: if both pictures were already equal, a job that painted nothing would
  // pass.
  ASSERT_NE(SurfaceColours(surface), plain);
  // No layer 0 job has prepared slot 1. Its overzoom flag is set to show that the answer's drawn
  // value is worked out even when no step runs.
  db.overzoom[1] = true;
  Queue(3, 5, 1);
  DrawAll();
  EXPECT_TRUE(steps.steps.empty());
  EXPECT_EQ(SurfaceColours(surface), plain);
  // Overzoom without an extra section: drawn 1.
  EXPECT_EQ(Answers(), (std::vector<tAnswer>{{3, 5, 1}}));
}

TEST_F(DatabaseDrawing, TheDrawnByteIsOverzoomWithoutAnExtraSection) {
  const struct {
    bool overzoom, extra;
    int drawn;
  } cases[] = {{false, false, 0}, {true, false, 1}, {true, true, 0}, {false, true, 0}};
  for (const auto& c : cases) {
    db.prepared[0] = true;
    db.overzoom[0] = c.overzoom;
    db.extraSection[0] = c.extra;
    Queue(1, 279);
    DrawAll();
    EXPECT_EQ(Answers(), (std::vector<tAnswer>{{1, 279, c.drawn}}));
  }
}

TEST_F(DatabaseDrawing, CancellingMarksOnlyQueuedJobsWithBothNumbersWhichStillGetAnswered) {
  db.prepared[0] = db.prepared[1] = true;
  Queue(7, 12);
  Queue(7, 13);
  Queue(8, 12);
  Queue(7, 12, 1);
  // Job and layer must both match, and the pane is not looked at: of (7,12), (7,13), (8,12) and
  // (7,12) in pane 1, the first and the last are marked.
  db.CancelDrawJobs(7, 12);
  std::vector<bool> marked;
  // Follows the links from oldest to newest without taking anything, so the marks are read before
  // drawing removes the jobs.
  for (tQueuedDrawJob* q = db.oldestJob.Get(); q; q = q->next.Get()) marked.push_back(q->cancelled);
  EXPECT_EQ(marked, (std::vector<bool>{true, false, false, true}));
  DrawAll();
  // The cancelled jobs' drawing sees the mark at its checks.
  EXPECT_EQ(steps.steps,
            (std::vector<std::string>{"collect locked cancelled", "layer cancelled",
                                      "collect locked", "layer", "collect locked", "layer",
                                      "collect locked cancelled", "layer cancelled"}));
  EXPECT_EQ(Answers(), (std::vector<tAnswer>{{7, 12, 0}, {7, 13, 0}, {8, 12, 0}, {7, 12, 0}}));
}

TEST_F(DatabaseDrawing, AReloadsCancelMarksEveryQueuedJobAndAllAreAnsweredInOrder) {
  db.prepared[0] = true;
  for (int16_t n = 1; n <= 3; ++n) Queue(n, 10);
  EXPECT_EQ(db.pendingJobs, 3);
  EXPECT_EQ(db.jobCount, 3);
  db.CancelAllDrawJobs();
  tPacingRecorder pacing;
  // One turn drains the whole queue: three jobs with two steps each give the six recorded steps,
  // with one wait and one rest for the turn, not one per job.
  DrawLoopTurn(db, steps, pacing);
  EXPECT_EQ(steps.steps.size(), 6u);
  for (const std::string& s : steps.steps) EXPECT_NE(s.find("cancelled"), std::string::npos) << s;
  EXPECT_EQ(Answers(), (std::vector<tAnswer>{{1, 10, 0}, {2, 10, 0}, {3, 10, 0}}));
  EXPECT_EQ(pacing.calls, (std::vector<std::string>{"wait", "rest 100"}));
  EXPECT_EQ(db.pendingJobs, 0);
  EXPECT_FALSE(db.oldestJob);
  EXPECT_FALSE(db.newestJob);
}

TEST_F(DatabaseDrawing, AnEmptyWakeRestsAndWaitsAgain) {
  tPacingRecorder pacing;
  DrawLoopTurn(db, steps, pacing);
  DrawLoopTurn(db, steps, pacing);
  EXPECT_EQ(pacing.calls, (std::vector<std::string>{"wait", "rest 100", "wait", "rest 100"}));
  EXPECT_TRUE(steps.steps.empty());
  EXPECT_TRUE(Answers().empty());
}

TEST_F(DatabaseDrawing, ASlotOutsideTheFiveDrawsNothingAndIsAnsweredWithDrawnZero) {
  // Every flag is set so that the results below can only come from the slot check: with a valid
  // slot, overzoom alone would give drawn 1, and layer 0 would run its step.
  for (bool& p : db.prepared) p = true;
  for (bool& o : db.overzoom) o = true;
  Queue(2, 0, 7);
  Queue(3, 12, -1);
  DrawAll();
  EXPECT_TRUE(steps.steps.empty());
  EXPECT_EQ(Answers(), (std::vector<tAnswer>{{2, 0, 0}, {3, 12, 0}}));
  EXPECT_EQ(db.pendingJobs, 0);
  EXPECT_EQ(db.DrawItemNow(tMailAddress{}, 7, surface, {0, 0}, tMapView(), tHandle(), false), 1);
}

TEST_F(DatabaseDrawing, AJobDrawsInTheStoredLanguageAndOneOutsideTheTablesReadsAsEnglish) {
  db.prepared[0] = true;
  for (int32_t stored : {7, 11, -1}) {
    // Saved as a raw record, so values outside the language tables can be stored. Each is written
    // before its job is queued: 7 stays 7, while 11 and -1 both come out as 0.
    tMemoryStream record;
    record.WriteInt(stored);
    SaveSettingsRecord(kUiLanguageRecord, 0, record);
    Queue(1, 12);
    DrawAll();
  }
  EXPECT_EQ(steps.languages, (std::vector<int32_t>{7, 0, 0}));
}

TEST_F(DatabaseDrawing, AJobCarriesTheMessagesFields) {
  tDrawLayerMessage m;
  m.jobNumber = 9;
  m.layerNumber = 400;
  m.clientAddress = {3, 4};
  m.pane = 2;
  m.work = surface;
  m.view.perspective = true;
  m.replyAddress = {5, 6};
  m.progressive = 1;
  m.background = 48;
  // Some fields change name on the way: pane becomes slot, and clientAddress becomes mailAddress.
  // chartIndex and collectLabels are not set in the message above; the job has them filled in once
  // it is queued.
  db.QueueDrawJob(m);
  ASSERT_TRUE(db.oldestJob);
  const auto& job = static_cast<const tDrawJob&>(*db.oldestJob);
  EXPECT_EQ(job.jobNumber, 9);
  EXPECT_EQ(job.layerNumber, 400);
  EXPECT_EQ(job.slot, 2);
  EXPECT_EQ(job.chartIndex, kJobChartContext);
  EXPECT_TRUE(job.collectLabels);
  EXPECT_EQ(job.progressive, 1);
  EXPECT_EQ(job.background, 48);
  EXPECT_EQ(job.mailAddress.index, 3);
  EXPECT_EQ(job.replyAddress.sequence, 6);
  // The job refers to the same surface object as the message, so drawing lands in the picture the
  // sender handed over.
  EXPECT_EQ(job.surface.Get(), surface.Get());
  EXPECT_EQ(db.drawWake.Flags() & kDrawJobQueuedFlag, kDrawJobQueuedFlag);
}

class tItemRecorder : public tMapFeatureDrawing {
 public:
  std::vector<std::string> items;
  void DrawItem(tMapRenderer& r, int16_t x, int16_t y, const tHandle& item, tImageHalo) override {
    items.push_back("slot " + std::to_string(r.slot) + " at " + std::to_string(x) + "," +
                    std::to_string(y) + " from " + std::to_string(r.mailAddress.index) +
                    (item.Get() ? " item" : " empty"));
  }
};

TEST_F(DatabaseDrawing, AnItemDrawnAtOnceGoesThroughTheFeatureDrawingForAPaneOfTheSlots) {
  tItemRecorder drawing;
  SetMapFeatureDrawing(&drawing);
  tMapView view;
  EXPECT_EQ(db.DrawItemNow(tMailAddress{6, 1}, 1, surface, {3, 4}, view, surface, true), 0);
  // Pane 5 is the first one past slots 0 to 4, so the call gives 1 and never reaches the feature
  // drawing.
  EXPECT_EQ(db.DrawItemNow(tMailAddress{6, 1}, 5, surface, {3, 4}, view, surface, true), 1);
  // The binding is global and the recorder is a local, so it is undone before the test returns.
  // With nothing bound, a valid pane still gives 0 and no item is recorded.
  SetMapFeatureDrawing(nullptr);
  EXPECT_EQ(db.DrawItemNow(tMailAddress{6, 1}, 1, surface, {3, 4}, view, surface, true), 0);
  EXPECT_EQ(drawing.items, (std::vector<std::string>{"slot 1 at 3,4 from 6 item"}));
}

}  // namespace database_drawing_test
}  // namespace map
