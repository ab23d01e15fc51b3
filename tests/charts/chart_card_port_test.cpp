// The data port on chart files of a card folder: the writer's files list as
// chart files, and the port reads them through the slots' file streams as it
// reads the same bytes from buffers, opens and seeks included.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "chart_files.h"
#include "charts/chart1_writer.h"
#include "charts/glue/chart_catalogue.h"
#include "kernel/char_bank.h"
#include "storage/drive_device.h"
#include "storage/file_types.h"
#include "storage/flash_client.h"
#include "storage/flash_fixture.h"

namespace chart_card_port_test {

using namespace charts::glue;
using chart_fixture::tBytes;

// The card's chart files: a second-generation chart, a first-generation
// chart whose name holds "nv2" only at its start, a 400-byte .nav beside a
// 9,000-byte .001, and a ky5 map that is no chart.
std::vector<chart_fixture::CardFile> CardFiles() {
  std::vector<chart_fixture::CardFile> files;
  tBytes second = chart_files::OneCellChart({chart_files::LayerOf(3)});
  second.resize(600, 0);
  files.push_back({"fx2.nv2", second});
  files.push_back({"nv2a.nav", chart_fixture::Cells1(3)});
  tBytes small = chart_fixture::Cells1(1);
  small.resize(400, 0);
  files.push_back({"small.nav", small});
  tBytes large = chart_fixture::Cells1(2);
  for (size_t i = large.size(); i < 9000; ++i) large.push_back(static_cast<uint8_t>(i * 7));
  files.push_back({"large.001", large});
  files.push_back({"map.ky5", tBytes(600, 1)});
  return files;
}

constexpr int kMaxFiles = 8;

struct Listed {
  int count = 0;
  int32_t fileId[kMaxFiles] = {};
  int32_t type[kMaxFiles] = {};
  int32_t size[kMaxFiles] = {};
  bool writing[kMaxFiles] = {};
  char name[kMaxFiles][16] = {};
};

// The port's reads over chart table indices 0 .. n - 1, as the kernel makes
// them: sequential, backward, through two slots, past the end.
constexpr int kReads = 24;
struct Reads {
  uint32_t values[kReads] = {};
  uint32_t positions[kReads] = {};
  uint32_t sizes[kMaxFiles] = {};
  ChartFileReads counts[kMaxFiles] = {};
  ChartStatus signature[kMaxFiles] = {};
};

void ReadAll(int charts, Reads& r) {
  int k = 0;
  for (int i = 0; i < charts; ++i) {
    const uint32_t file = static_cast<uint32_t>(i);
    r.sizes[i] = ChartFileSize(ChartFileWord(2, file));
    charts::kernel::RecordContext c;
    charts::kernel::InitRecordContext(c, file, 10);
    r.values[k] = ChartReadWord(c);
    r.values[k + 1] = ChartReadWord(c);
    charts::kernel::InitRecordContext(c, file, 11);
    r.values[k + 2] = ChartReadLong(c);
    ChartContext other{ChartFileWord(1, file), r.sizes[i] - 2};
    r.values[k + 3] = ChartStreamReadWord(other);
    r.values[k + 4] = ChartStreamReadWord(other);
    r.positions[k] = c.position;
    r.positions[k + 1] = other.offset;
    r.signature[i] = CheckChartFileSignature(file);
    k += 5;
  }
  for (int i = 0; i < charts; ++i) r.counts[i] = ChartFileReadCounts(static_cast<uint32_t>(i));
}

TEST(ChartCardPort, TheWritersFilesListAsChartsAndReadAsTheirBytes) {
  const std::vector<chart_fixture::CardFile> files = CardFiles();
  storage_test::tUnitHome home;
  chart_fixture::PlaceOnCard(home / "Maps0", files);
  if (!gChartGlue.Built()) gChartGlue.Build();
  Listed listed;
  Reads card;
  int charts = 0;
  std::optional<storage_test::tFlashKernel> k;
  k.emplace([] {
    storage::tStorageDeviceRef devices[] = {
        storage::tStorageDeviceRef(new storage::tDriveDevice(0, 0))};
    storage::gFlash.Build(devices, 1);
  });
  k->StartFlash();
  k->OnTask([&] {
    int16_t count = 0;
    storage::tFlashClient().GetFileCount(count);
    ChartFileEntry entries[kMaxFiles] = {};
    for (int16_t n = 0; n < count && listed.count < kMaxFiles; ++n) {
      storage::tFileInfo info;
      if (storage::tFlashClient().GetFileInfo(n, info) != 0) break;
      const int i = listed.count++;
      listed.fileId[i] = info.fileId;
      listed.type[i] = info.type;
      listed.size[i] = info.size;
      listed.writing[i] = info.openForWriting;
      // The name as the chart glue keeps it: what follows any folder part.
      int from = 0;
      for (int u = 0; u < info.name.Length(); ++u) {
        if (kernel::UnitChar(info.name.At(u)) == '/') from = u + 1;
      }
      for (int u = from; u < info.name.Length() && u - from < 15; ++u) {
        listed.name[i][u - from] = static_cast<char>(kernel::UnitChar(info.name.At(u)));
      }
      if (info.type == storage::kChartFileType) entries[charts++].fileId = info.fileId;
    }
    SetChartFiles(entries, charts);
    ReadAll(charts, card);
    ChartStreamResetAll();
  });
  k.reset();

  // Every file but the map is a chart file, none open for writing.
  ASSERT_EQ(listed.count, 5);
  std::vector<tBytes> chartBytes;
  for (int i = 0; i < listed.count; ++i) {
    const std::string name = listed.name[i];
    EXPECT_FALSE(listed.writing[i]) << name;
    const bool chart = name != "map.ky5";
    EXPECT_EQ(listed.type[i] == storage::kChartFileType, chart) << name;
    for (const auto& f : files) {
      if (f.name != name) continue;
      EXPECT_EQ(listed.size[i], static_cast<int32_t>(f.bytes.size())) << name;
      if (chart) chartBytes.push_back(f.bytes);
    }
  }
  ASSERT_EQ(charts, 4);
  ASSERT_EQ(chartBytes.size(), 4u);

  // The same reads from the same bytes in buffers.
  Reads buffers;
  {
    chart_files::InstalledCharts installed(chartBytes);
    ReadAll(charts, buffers);
  }
  for (int i = 0; i < charts; ++i) {
    EXPECT_EQ(card.sizes[i], chartBytes[static_cast<size_t>(i)].size()) << i;
    EXPECT_EQ(card.sizes[i], buffers.sizes[i]) << i;
    EXPECT_EQ(card.counts[i].opens, buffers.counts[i].opens) << i;
    EXPECT_EQ(card.counts[i].seeks, buffers.counts[i].seeks) << i;
    EXPECT_EQ(card.counts[i].bytes, buffers.counts[i].bytes) << i;
    EXPECT_EQ(card.signature[i], buffers.signature[i]) << i;
  }
  for (int n = 0; n < kReads; ++n) {
    EXPECT_EQ(card.values[n], buffers.values[n]) << n;
    EXPECT_EQ(card.positions[n], buffers.positions[n]) << n;
  }
  // Past the end: the last word of each file, then zeros.
  for (int i = 0; i < charts; ++i) {
    const tBytes& b = chartBytes[static_cast<size_t>(i)];
    const uint32_t lastWord = b[b.size() - 2] | uint32_t{b[b.size() - 1]} << 8;
    EXPECT_EQ(card.values[5 * i + 3], lastWord) << i;
    EXPECT_EQ(card.values[5 * i + 4], 0u) << i;
    // The size opened slot 2; slot 0 read the words at 10 and 12 with one
    // seek, sought back for 11 and again for the signature; slot 1 opened
    // and sought once: its read wholly past the end touched no file.
    EXPECT_EQ(card.counts[i].opens, 3u) << i;
    EXPECT_EQ(card.counts[i].seeks, 4u) << i;
  }
}

}  // namespace chart_card_port_test
