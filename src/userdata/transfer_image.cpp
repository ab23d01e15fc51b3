/*
 * Turns user data into one packed block of bytes and back. A sink and a source fix only the byte
 * layout; WriteUserDataSections and ReadUserDataSections walk the sections and call them value by
 * value. Building fills a buffer allocated at full size, then cuts its length to the bytes used.
 * Reading walks the image twice, first without keepers as a check, then with them. The send and
 * receive commands wrap these two and post the result.
 */
#include "userdata/transfer_image.h"

#include "kernel/char_bank.h"
#include "userdata/user_data_messages.h"

namespace userdata {

namespace {

constexpr uint8_t kFlagSet = 0xFF;

// Writes into a buffer of fixed size; a write that does not fit fails the
// sink, and nothing more is written.
class tImageSink : public tUserDataSink {
 public:
  tImageSink(uint8_t* bytes, int32_t capacity) : bytes_(bytes), capacity_(capacity) {}

  void Short(int16_t value) override { Put(static_cast<uint16_t>(value), 2); }
  void Int(int32_t value) override { Put(static_cast<uint32_t>(value), 4); }
  void Flag(bool value) override { Put(value ? kFlagSet : 0, 1); }
  void Text(const tString& value) override {
    const int32_t n = value.Length();
    // Asks for the count and the characters together, so a text that does not fit leaves no lone
    // count behind: with 6 bytes left, a text of 3 needs 7 and writes nothing.
    if (!Room(4 + n)) return;
    Int(n);
    for (int32_t i = 0; i < n; ++i) bytes_[used_++] = UnitChar(value.At(i));
  }
  bool Failed() const override { return failed_; }
  int32_t Used() const { return used_; }

 private:
  // A failure sticks: after one refused value even a smaller one that would fit is refused, so the
  // bytes written have no hole.
  bool Room(int32_t n) {
    if (failed_ || n > capacity_ - used_) failed_ = true;
    return !failed_;
  }
  void Put(uint32_t value, int32_t n) {
    if (!Room(n)) return;
    // Lowest byte first: the int16 -2 arrives as 0xFFFE and goes out as 0xFE, 0xFF.
    for (int32_t i = 0; i < n; ++i) bytes_[used_++] = static_cast<uint8_t>(value >> (8 * i));
  }

  uint8_t* bytes_;
  int32_t capacity_;
  int32_t used_ = 0;
  bool failed_ = false;
};

// Reads within the image's length only.
class tImageSource : public tUserDataSource {
 public:
  // A null pointer counts as zero bytes, so the first read fails instead of touching it.
  tImageSource(const uint8_t* bytes, int32_t length) : bytes_(bytes), left_(bytes ? length : 0) {}

  bool Short(int16_t& value) override {
    uint32_t bits = 0;
    if (!Take(2, bits)) return false;
    value = static_cast<int16_t>(bits);
    return true;
  }
  bool Int(int32_t& value) override {
    uint32_t bits = 0;
    if (!Take(4, bits)) return false;
    value = static_cast<int32_t>(bits);
    return true;
  }
  bool Flag(bool& value) override {
    uint32_t bits = 0;
    if (!Take(1, bits)) return false;
    value = bits != 0;
    return true;
  }
  bool Text(tString& value) override {
    int32_t n = 0;
    // Int has already taken the count's four bytes off left_, so n is held against what follows: a
    // count of 10 with 9 bytes left fails.
    if (!Int(n) || n < 0 || n > left_) return false;
    value = tString::FromText(reinterpret_cast<const char*>(bytes_ + at_), n);
    at_ += n;
    left_ -= n;
    return true;
  }

 private:
  bool Take(int32_t n, uint32_t& bits) {
    if (n > left_) return false;
    // ORs into bits, so the caller must hand it in as zero.
    for (int32_t i = 0; i < n; ++i) bits |= uint32_t{bytes_[at_ + i]} << (8 * i);
    at_ += n;
    left_ -= n;
    return true;
  }

  const uint8_t* bytes_;
  int32_t at_ = 0;
  int32_t left_;
};

}  // namespace

int32_t BuildUserDataImage(int32_t flags, const tPointDataKeepers& keepers, tTransferProgress* progress,
                           tByteBlock& image) {
  if (!image.Allocate(kTransferImageBytes)) return kUserDataSaveFailed;
  tImageSink sink(image.bytes.AtByte(0), kTransferImageBytes);
  if (!WriteUserDataSections(sink, flags, keepers, progress, tProgressDivisor::kAllKinds)) {
    image.Clear();
    return kUserDataSaveFailed;
  }
  image.length = sink.Used();
  return kUserDataSaved;
}

int32_t ReadUserDataImage(int32_t flags, const uint8_t* bytes, int32_t length, const tPointDataKeepers& keepers,
                          tTransferProgress* progress) {
  tImageSource check(bytes, length);
  const int32_t checked = ReadUserDataSections(check, flags, nullptr, nullptr);
  if (checked != kUserDataLoaded) return checked;
  tImageSource source(bytes, length);
  return ReadUserDataSections(source, flags, &keepers, progress);
}

int32_t SendUserData(const tPointDataKeepers& keepers, tByteBlock& array, int32_t flags, tMailAddress requester,
                     tUserDataBlockSender* sender) {
  tProgressMail progress(requester, tProgressMail::tKind::kSave);
  int32_t result = BuildUserDataImage(flags, keepers, &progress, array);
  // The sender is asked only after a successful build, and its refusal becomes the result the
  // requester is told.
  if (result == kUserDataSaved && !(sender && sender->SendBlock(array))) result = kUserDataSaveFailed;
  PostSaveResult(requester, result);
  return result;
}

namespace {
tTransferModePort* gTransferModePort = nullptr;
}  // namespace

void SetTransferModePort(tTransferModePort* port) {
  gTransferModePort = port;
}

tTransferModePort* TransferModePort() {
  return gTransferModePort;
}

int32_t ReceiveUserData(const tPointDataKeepers& keepers, const tByteBlock& array, int32_t flags,
                        tMailAddress requester, tTransferModePort* mode) {
  tProgressMail progress(requester, tProgressMail::tKind::kLoad);
  const int32_t result = ReadUserDataImage(flags, array.Data(), array.length, keepers, &progress);
  // Comes before the post, so the mode is already left when the load result goes out.
  if (mode) mode->LeaveTransferMode();
  PostLoadResult(requester, result);
  return result;
}

}  // namespace userdata
