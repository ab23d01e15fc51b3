#pragma once
// An MMC card of our own, answering the SPI protocol over an image file: the
// card an emulated card reader holds. tMmcCardModel works byte by byte (the
// bytes the host clocks while the card is selected); tCardModelPort puts it
// behind a parallel port's data register, bit by bit, as the card reader's
// wiring does (storage/parallel_port_card.h).
//
// The card: commands with CRC7 (checked for GO_IDLE_STATE always, for the
// others once CRC_ON_OFF turned checking on), an idle state left after a few
// SEND_OP_CONDs, CSD and CID registers, single-block reads and writes of 512
// bytes with start token and CRC16, a busy time after each write, write
// protection (cleared by CLR_WRITE_PROT unless permanent) reported through
// SEND_STATUS, and faults a test can ask for.
//
// Context: whoever holds the port (the device lock); the image is reached
// inside no-park regions.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "storage/parallel_port_card.h"

#include "storage/layer.h"

namespace storage {

class tMmcCardModel {
 public:
  static constexpr int32_t kBlockBytes = 512;
  // Bytes of 0xFF before a command's answer, and before a data block.
  static constexpr int kAnswerDelay = 10;
  static constexpr int kAccessDelay = 4;
  static constexpr int kBusyBytes = 100;
  static constexpr int kInitPolls = 2;

  // A card over the image at path (its size, rounded down to what a CSD can
  // describe, is the card's), selected by the select lines in selectMask.
  tMmcCardModel(const std::string& path, uint8_t selectMask);
  ~tMmcCardModel();
  tMmcCardModel(const tMmcCardModel&) = delete;
  tMmcCardModel& operator=(const tMmcCardModel&) = delete;

  bool HasImage() const { return fd_ >= 0; }
  uint8_t SelectMask() const { return selectMask_; }
  int32_t Blocks() const { return blocks_; }

  // --- The bus ---------------------------------------------------------------
  // The byte the card puts out in the next byte slot.
  uint8_t NextOut();
  // The byte the host put in during that slot.
  void Take(uint8_t in);
  // The host deselected the card: an answer not yet clocked out is dropped.
  void Deselect();

  // --- What a test may change -----------------------------------------------------
  void SetInserted(bool inserted) { inserted_ = inserted; }
  bool Inserted() const { return inserted_; }
  void SetWriteProtected(bool on, bool permanent);
  void SetFailWrites(bool on) { failWrites_ = on; }
  void SetCorruptReadCrc(bool on) { corruptReadCrc_ = on; }
  void SetNoStartToken(bool on) { noStartToken_ = on; }
  void SetCsd(const uint8_t (&csd)[16]);
  void SetSerial(uint32_t serial);
  const uint8_t* Csd() const { return csd_; }
  const uint8_t* Cid() const { return cid_; }
  int32_t Writes() const { return writes_; }
  int32_t CommandsSeen() const { return commands_; }

 private:
  enum class tMode : uint8_t { kCommand, kAwaitToken, kData };

  void Execute();
  void Answer(uint8_t r1);
  void QueueBlock(const uint8_t* data, int n);
  void FinishWrite();
  uint8_t IdleBit() const { return idle_ ? 0x01 : 0x00; }

  int fd_ = -1;
  int32_t blocks_ = 0;
  uint8_t selectMask_;
  uint8_t csd_[16] = {};
  uint8_t cid_[16] = {};

  std::deque<uint8_t> out_;
  uint8_t command_[6] = {};
  int commandBytes_ = 0;
  tMode mode_ = tMode::kCommand;
  uint8_t data_[kBlockBytes + 2] = {};
  int dataBytes_ = 0;
  uint32_t writeAddress_ = 0;
  int busy_ = 0;
  uint8_t status_ = 0;

  bool inserted_ = true;
  bool idle_ = true;
  int initPolls_ = kInitPolls;
  bool crcOn_ = false;
  bool writeProtected_ = false;
  bool protectPermanent_ = false;
  bool failWrites_ = false;
  bool corruptReadCrc_ = false;
  bool noStartToken_ = false;
  int32_t writes_ = 0;
  int32_t commands_ = 0;
};

// The card behind a parallel port's data register, bit by bit.
class tCardModelPort : public tParallelPort {
 public:
  explicit tCardModelPort(std::unique_ptr<tMmcCardModel> card) : card_(std::move(card)) {}
  void Write(uint8_t value) override;
  uint8_t Read() override;
  tMmcCardModel& Card() { return *card_; }

 private:
  std::unique_ptr<tMmcCardModel> card_;
  bool selected_ = false;
  bool clock_ = false;
  uint8_t last_ = 0;
  uint8_t in_ = 0;
  uint8_t out_ = 0xFF;
  int bits_ = 0;
  bool dataOut_ = true;
};

}  // namespace storage
