/*
 * Checks the debug trace from formatting to the port. DebugPrintf puts lines into a ring that
 * keeps the newest 49, and FlushDebugLog sends them to the sink and removes them once output is
 * switched on or the developer build is set. DebugWrite and DebugValue go straight to the sink.
 * The fixture binds a recording sink, so tests read waiting lines through PeekDebugTraceLines,
 * which leaves them in place, and sent lines from sink.writes.
 */
#include "kernel/debug_trace.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "kernel/system_lock.h"

using namespace kernel;

namespace {

// Stands for serial port 1: records every write and whether the system lock
// was held when it came.
class tRecordingSink : public tDebugTraceSink {
 public:
  // The line is recorded before the answer is returned, so refused writes show up too. The
  // recording members are mutable because this override is const.
  bool WriteLine(const char* line) const override {
    writes.emplace_back(line);
    if (!SystemLockHeldByMe()) ++writesWithoutLock;
    return accept;
  }
  mutable std::vector<std::string> writes;
  mutable int writesWithoutLock = 0;
  bool accept = true;
};

class DebugTraceTest : public ::testing::Test {
 protected:
  // Trace and lock state outlive a single test, so both are set up afresh here. The lock is
  // enabled first so that the sink can tell whether a write came under it.
  void SetUp() override {
    EnableSystemLock(true);
    ResetDebugTrace();
    SetDebugTraceSink(&sink);
  }
  void TearDown() override {
    ResetDebugTrace();
    EnableSystemLock(false);
  }
  tRecordingSink sink;
};

TEST_F(DebugTraceTest, KeepsTheNewest49LinesAndSendsThemInOrderOnceSwitchedOn) {
  for (int i = 0; i < 50; ++i) DebugPrintf("line %i", i);
  FlushDebugLog();
  EXPECT_TRUE(sink.writes.empty());
  std::vector<std::string> expected;
  for (int i = 1; i < 50; ++i) expected.push_back("line " + std::to_string(i));
  EXPECT_EQ(PeekDebugTraceLines(), expected);

  SetDebugOutput(true);
  EXPECT_TRUE(GetDebugOutput());
  FlushDebugLog();
  EXPECT_EQ(sink.writes, expected);
  EXPECT_EQ(sink.writesWithoutLock, 0);
  EXPECT_TRUE(PeekDebugTraceLines().empty());

  // Nothing new: nothing sent.
  FlushDebugLog();
  EXPECT_EQ(sink.writes.size(), 49u);
}

TEST_F(DebugTraceTest, EmptyingTheLinesKeepsTheirPlacesAndLaterLinesIntact) {
  for (int i = 0; i < 3; ++i) DebugPrintf("old %i", i);
  // Only the texts are blanked; three places stay taken, so the next line becomes the fourth.
  EmptyDebugTraceLines();
  DebugPrintf("new");
  EXPECT_EQ(PeekDebugTraceLines(), (std::vector<std::string>{"", "", "", "new"}));
}

TEST_F(DebugTraceTest, RingWrapsAroundManyTimes) {
  SetDebugOutput(true);
  std::vector<std::string> expected;
  // 91 lines through 49 places pass the ring's end, while only 13 wait at a time, so none is
  // dropped.
  for (int round = 0; round < 7; ++round) {
    for (int i = 0; i < 13; ++i) {
      std::string text = "r" + std::to_string(round) + " " + std::to_string(i) + "\n";
      DebugPrintf("%s", text.c_str());
      expected.push_back(text);
    }
    FlushDebugLog();
  }
  EXPECT_EQ(sink.writes, expected);
}

TEST_F(DebugTraceTest, LongTextIsCutTo149Characters) {
  const std::string text(200, 'x');
  DebugPrintf("%s", text.c_str());
  // 140 + 11 = 151 characters are cut to 149, which loses the 9 and the line feed.
  DebugPrintf("%s%s", std::string(140, 'a').c_str(), "0123456789\n");
  const std::vector<std::string> lines = PeekDebugTraceLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::string(149, 'x'));
  // The cut also takes a line feed beyond the limit.
  EXPECT_EQ(lines[1], std::string(140, 'a') + "012345678");
}

TEST_F(DebugTraceTest, LinesGoOutExactlyAsWrittenWithoutSeparator) {
  SetDebugOutput(true);
  DebugPrintf("Mailbox full - %i\n", 7);
  DebugPrintf("Timeout waiting for mail (%s)", "Flash");
  DebugPrintf("%s", "");
  FlushDebugLog();
  EXPECT_EQ(sink.writes,
            (std::vector<std::string>{"Mailbox full - 7\n", "Timeout waiting for mail (Flash)"}));
  EXPECT_TRUE(PeekDebugTraceLines().empty());
}

TEST_F(DebugTraceTest, DeveloperBuildLetsTheTraceOutWithTheSwitchOff) {
  DebugPrintf("a");
  SetDebugDeveloperBuild(true);
  FlushDebugLog();
  EXPECT_EQ(sink.writes, std::vector<std::string>{"a"});
}

TEST_F(DebugTraceTest, SwitchingOffKeepsNewLinesInTheRing) {
  SetDebugOutput(true);
  DebugPrintf("sent");
  FlushDebugLog();
  SetDebugOutput(false);
  DebugPrintf("kept");
  FlushDebugLog();
  EXPECT_EQ(sink.writes, std::vector<std::string>{"sent"});
  EXPECT_EQ(PeekDebugTraceLines(), std::vector<std::string>{"kept"});
}

TEST_F(DebugTraceTest, RefusedOrUnboundPortLosesTheLines) {
  SetDebugOutput(true);
  // The flush removes lines whatever the sink answers, and also when no sink is set.
  sink.accept = false;
  DebugPrintf("one");
  DebugPrintf("two");
  FlushDebugLog();
  EXPECT_EQ(sink.writes, (std::vector<std::string>{"one", "two"}));
  FlushDebugLog();
  EXPECT_EQ(sink.writes.size(), 2u);  // not retried

  SetDebugTraceSink(nullptr);
  DebugPrintf("three");
  FlushDebugLog();
  EXPECT_TRUE(PeekDebugTraceLines().empty());
  SetDebugTraceSink(&sink);
  FlushDebugLog();
  EXPECT_EQ(sink.writes.size(), 2u);
}

TEST_F(DebugTraceTest, DirectWritesBypassTheRingAndTheSwitch) {
  DebugWrite("hello");
  DebugValue("v=", -12);
  // Label, number and carriage return reach the sink in a single write, even with an empty label.
  DebugValue("", 3);
  EXPECT_EQ(sink.writes, (std::vector<std::string>{"hello", "v=-12\r", "3\r"}));
  EXPECT_TRUE(PeekDebugTraceLines().empty());
}

TEST_F(DebugTraceTest, ValueHistoryKeepsTheLastFiveOldestFirst) {
  // 10 to 70 are written, so 10 and 20 have fallen out of the five places.
  for (int32_t v = 1; v <= 7; ++v) DebugValue("", v * 10);
  int32_t history[5];
  GetDebugValueHistory(history);
  EXPECT_EQ(std::vector<int32_t>(history, history + 5), (std::vector<int32_t>{30, 40, 50, 60, 70}));
}

// Writers on several threads and a flushing thread meet under the system
// lock: every line arrives whole and each writer's lines keep their order.
TEST_F(DebugTraceTest, ConcurrentWritersAndFlushKeepLinesWhole) {
  SetDebugOutput(true);
  constexpr int kWriters = 4;
  constexpr int kLines = 300;
  std::atomic<bool> done{false};
  std::thread flusher([&] {
    while (!done.load()) FlushDebugLog();
    // One more pass after done is seen sends what was stored since the previous flush; done is set
    // only after the writers have joined.
    FlushDebugLog();
  });
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([w] {
      for (int i = 0; i < kLines; ++i) DebugPrintf("writer %d line %04d end", w, i);
    });
  }
  for (std::thread& t : writers) t.join();
  done = true;
  flusher.join();

  int last[kWriters] = {-1, -1, -1, -1};
  for (const std::string& line : sink.writes) {
    int w = -1, i = -1;
    char tail[8] = {};
    ASSERT_EQ(sscanf(line.c_str(), "writer %d line %d %7s", &w, &i, tail), 3) << line;
    ASSERT_STREQ(tail, "end");
    ASSERT_TRUE(w >= 0 && w < kWriters);
    // Greater, not last + 1, because the ring may have dropped lines in between.
    EXPECT_GT(i, last[w]);
    last[w] = i;
  }
  EXPECT_EQ(sink.writesWithoutLock, 0);
  // Lines may have been dropped while the ring ran full, but the last flush
  // empties it, and the newest line written is among the last sent.
  EXPECT_TRUE(PeekDebugTraceLines().empty());
  EXPECT_GE(sink.writes.size(), 49u);
  int finished = 0;
  for (int w = 0; w < kWriters; ++w) finished += last[w] == kLines - 1;
  EXPECT_GE(finished, 1);
}

}  // namespace
