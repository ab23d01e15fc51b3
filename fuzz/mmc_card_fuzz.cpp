// Fuzz target: the answers of an MMC card in the parallel-port card reader.
// The input is the card's data line, one bit for each time the reader looks
// at it (past the input's end the line stays high, as with no card); the
// reader wakes the card, reads its CSD and CID, and reads and writes a few
// sectors of whatever geometry it claims.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "fuzz_support.h"
#include "storage/mmc_card_model.h"
#include "storage/parallel_port_card.h"

namespace {

using namespace storage;

constexpr size_t kMaxInput = 4096;

// The data line from the input, most significant bit first.
class tBitPort : public tParallelPort {
 public:
  tBitPort(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  void Write(uint8_t) override {}
  uint8_t Read() override {
    bool line = true;
    if (bit_ < size_ * 8) {
      line = (data_[bit_ / 8] >> (7 - bit_ % 8)) & 1;
      ++bit_;
    }
    return line ? 0 : tParallelPortMmcCard::kDataInBit;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t bit_ = 0;
};

// The emulated card's line, recorded bit by bit: a seed of a whole session.
class tRecordingPort : public tParallelPort {
 public:
  tRecordingPort(std::unique_ptr<tCardModelPort> card, fuzz::tBytes& bits) : card_(std::move(card)), bits_(bits) {}
  void Write(uint8_t value) override { card_->Write(value); }
  uint8_t Read() override {
    const uint8_t value = card_->Read();
    if (count_ / 8 >= bits_.size()) bits_.push_back(0);
    if (!(value & tParallelPortMmcCard::kDataInBit)) bits_[count_ / 8] |= static_cast<uint8_t>(0x80 >> (count_ % 8));
    ++count_;
    return value;
  }

 private:
  std::unique_ptr<tCardModelPort> card_;
  fuzz::tBytes& bits_;
  size_t count_ = 0;
};

class tFuzzReader : public tParallelPortMmcCard {
 public:
  tFuzzReader() : tParallelPortMmcCard(0, 0, false) {}

 protected:
  uint32_t NowMs() const override { return 0; }
  void Pause(int32_t) override {}
};

void Session() {
  tMmcCard::ResetFailedProbes();
  tFuzzReader reader;
  reader.ProbeMedia();
  if (!reader.IsMediaPresent()) return;
  if (!reader.ReadCsd()) return;
  int32_t sectors = 0;
  reader.GetSectorCount(sectors);
  for (int32_t s = 0; s < 3 && s < sectors; ++s) reader.ReadSectors(s, 1);
  uint8_t block[2048] = {};
  if (sectors > 1 && reader.WriteBlockLength() <= 2048) reader.WriteSectors(1, block, 1);
  reader.GetMediaId();
  tCardInfo info;
  reader.GetCardInfo(info);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  AttachParallelPort(std::make_unique<tBitPort>(data, size));
  Session();
  CloseParallelPort();
  return 0;
}

void FuzzSeeds(fuzz::tSeeds& seeds) {
  char path[] = "/tmp/mmc_card_seed_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return;
  const bool sized = ftruncate(fd, 1 << 20) == 0;
  close(fd);
  if (sized) {
    fuzz::tBytes bits;
    auto card = std::make_unique<tCardModelPort>(std::make_unique<tMmcCardModel>(path, 2));
    AttachParallelPort(std::make_unique<tRecordingPort>(std::move(card), bits));
    Session();
    CloseParallelPort();
    if (bits.size() > kMaxInput) bits.resize(kMaxInput);
    seeds.emplace_back("session", bits);
    seeds.emplace_back("silent", fuzz::tBytes(64, 0xFF));
  }
  unlink(path);
}
