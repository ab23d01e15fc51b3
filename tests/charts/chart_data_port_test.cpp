// The data port over byte buffers: little-endian values, zeros past a file's
// end, an index outside the table, slots that remember where they stopped.

#include <gtest/gtest.h>

#include "chart_files.h"

using namespace charts::glue;
using chart_files::InstalledCharts;
using charts::kernel::InitRecordContext;
using charts::kernel::RecordContext;

namespace chart_data_port_test {

RecordContext At(uint32_t file, uint32_t position) {
  RecordContext c;
  InitRecordContext(c, file, position);
  return c;
}

TEST(ChartDataPort, ReadsLittleEndianValuesAndAdvances) {
  InstalledCharts charts({{0x11, 0xAB, 0x73, 0x12, 0x08, 0x34, 0x12}});
  RecordContext c = At(0, 0);
  EXPECT_EQ(ChartReadByte(c), 0x11);
  EXPECT_EQ(c.position, 1u);
  EXPECT_EQ(ChartReadLong(c), 0x081273ABu);
  EXPECT_EQ(c.position, 5u);
  EXPECT_EQ(ChartReadWord(c), 0x1234);
  EXPECT_EQ(c.position, 7u);

  ChartContext cursor{0, 5};
  EXPECT_EQ(ChartStreamReadWord(cursor), 0x1234);
  EXPECT_EQ(cursor.offset, 7u);
  cursor.offset = 1;
  EXPECT_EQ(ChartStreamReadByte(cursor), 0xAB);
  EXPECT_EQ(cursor.offset, 2u);
}

TEST(ChartDataPort, ReadsZerosPastTheEndAndStillAdvances) {
  InstalledCharts charts({{0x01, 0x02, 0x03}});
  RecordContext c = At(0, 2);
  EXPECT_EQ(ChartReadLong(c), 0x03u);
  EXPECT_EQ(c.position, 6u);
  EXPECT_EQ(ChartReadWord(c), 0);
  EXPECT_EQ(c.position, 8u);
  // A position near the top of the 32-bit range reads zeros, not the
  // file's first bytes.
  RecordContext top = At(0, 0xFFFFFFFEu);
  EXPECT_EQ(ChartReadLong(top), 0u);
}

TEST(ChartDataPort, AnIndexOutsideTheTableReadsZeroAndKeepsTheCursor) {
  InstalledCharts charts({{1, 2, 3, 4}, {5, 6, 7, 8}});
  RecordContext c = At(3, 1);
  EXPECT_EQ(ChartReadLong(c), 0u);
  EXPECT_EQ(c.position, 1u);
  ChartContext cursor{ChartFileWord(1, 2), 1};
  EXPECT_EQ(ChartStreamReadWord(cursor), 0);
  EXPECT_EQ(cursor.offset, 1u);
  // A slot outside 0..2 reads nothing either.
  RecordContext badSlot = At(ChartFileWord(3, 0), 1);
  EXPECT_EQ(ChartReadByte(badSlot), 0);
  EXPECT_EQ(badSlot.position, 1u);
  EXPECT_EQ(ChartFileReadCounts(3).bytes, 0u);
}

TEST(ChartDataPort, SequentialReadsSeekOnceAndABackwardReadSeeksAgain) {
  InstalledCharts charts({std::vector<uint8_t>(64, 0x5A)});
  RecordContext c = At(0, 10);
  ChartReadWord(c);
  ChartReadWord(c);
  EXPECT_EQ(ChartFileReadCounts(0).opens, 1u);
  EXPECT_EQ(ChartFileReadCounts(0).seeks, 1u);
  EXPECT_EQ(ChartFileReadCounts(0).bytes, 4u);
  RecordContext back = At(0, 11);
  ChartReadWord(back);
  EXPECT_EQ(ChartFileReadCounts(0).seeks, 2u);
  EXPECT_EQ(ChartFileReadCounts(0).opens, 1u);
}

TEST(ChartDataPort, ReadsWhollyPastTheEndTouchNoFileAndTheNextReadInsideSeeks) {
  InstalledCharts charts({std::vector<uint8_t>(16, 7)});
  RecordContext far = At(0, 0xFFFFFFFEu);
  EXPECT_EQ(ChartReadLong(far), 0u);
  // The cursor wraps to 2, where no stream stopped: the read there seeks.
  EXPECT_EQ(far.position, 2u);
  EXPECT_EQ(ChartReadWord(far), 0x0707);
  EXPECT_EQ(ChartFileReadCounts(0).seeks, 1u);
  EXPECT_EQ(ChartFileReadCounts(0).opens, 1u);
}

TEST(ChartDataPort, EachSlotKeepsItsOwnPosition) {
  InstalledCharts charts({std::vector<uint8_t>(64, 1)});
  RecordContext slot0 = At(ChartFileWord(0, 0), 0);
  RecordContext slot1 = At(ChartFileWord(1, 0), 40);
  ChartReadLong(slot0);
  ChartReadLong(slot1);
  // Slot 0 reads on where it stopped: no seek for it.
  ChartReadLong(slot0);
  ChartReadLong(slot1);
  EXPECT_EQ(ChartFileReadCounts(0).seeks, 2u);
  EXPECT_EQ(ChartFileReadCounts(0).opens, 2u);
  EXPECT_EQ(slot0.position, 8u);
  // A reset closes the slot: its next read seeks again.
  ChartStreamReset(0);
  ChartReadLong(slot0);
  EXPECT_EQ(ChartFileReadCounts(0).seeks, 3u);
  EXPECT_EQ(ChartFileReadCounts(0).opens, 3u);
  ChartStreamReset(-1);
  ChartStreamReset(3);
  ChartStreamResetAll();
  ChartReadLong(slot1);
  EXPECT_EQ(ChartFileReadCounts(0).opens, 4u);
}

TEST(ChartDataPort, AnotherChartThroughTheSameSlotReopensIt) {
  InstalledCharts charts({std::vector<uint8_t>(16, 1), std::vector<uint8_t>(16, 2)});
  RecordContext a = At(0, 0);
  RecordContext b = At(1, 4);
  EXPECT_EQ(ChartReadLong(a), 0x01010101u);
  EXPECT_EQ(ChartReadLong(b), 0x02020202u);
  // Back to chart 0 where its last read ended: the slot holds chart 1 now.
  EXPECT_EQ(ChartReadLong(a), 0x01010101u);
  EXPECT_EQ(ChartFileReadCounts(0).seeks, 2u);
  EXPECT_EQ(ChartFileReadCounts(1).seeks, 1u);
}

TEST(ChartDataPort, FileSizeByIndexWhateverTheSlot) {
  InstalledCharts charts({std::vector<uint8_t>(300, 0), {}});
  EXPECT_EQ(ChartFileSize(0), 300u);
  EXPECT_EQ(ChartFileSize(ChartFileWord(2, 0)), 300u);
  EXPECT_EQ(ChartFileSize(1), 0u);
  EXPECT_EQ(ChartFileSize(2), 0u);
  EXPECT_EQ(ChartFileSize(ChartFileWord(3, 0)), 0u);
  // The size comes from the slot's stream: it opened slots 0 and 2 on the
  // chart, and reads through them seek without opening again.
  EXPECT_EQ(ChartFileReadCounts(0).opens, 2u);
  RecordContext c = At(ChartFileWord(2, 0), 0);
  ChartReadByte(c);
  EXPECT_EQ(ChartFileReadCounts(0).opens, 2u);
  EXPECT_EQ(ChartFileReadCounts(0).seeks, 1u);
}

TEST(ChartDataPort, ANewTableStartsEveryCountAfresh) {
  InstalledCharts first({std::vector<uint8_t>(8, 0)});
  RecordContext c = At(0, 0);
  ChartReadLong(c);
  SetChartFileBuffers({std::vector<uint8_t>(8, 0)});
  EXPECT_EQ(ChartFileReadCounts(0).bytes, 0u);
  EXPECT_EQ(ChartFileReadCounts(0).seeks, 0u);
}

}  // namespace chart_data_port_test
