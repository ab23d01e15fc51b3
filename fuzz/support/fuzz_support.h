#pragma once
// What the fuzz targets share: a reader of the fuzzer's bytes, the kinds of
// stream a stored object can come through, and the seed-corpus hook.
//
// Every target is one file fuzz/<reader>_fuzz.cpp that defines
// LLVMFuzzerTestOneInput (and FuzzSeeds, which writes its seeds with the
// product's own writers; without it only the committed corpus is replayed),
// and has a folder fuzz/corpus/<reader>/. The fuzz build links it with libFuzzer; the test
// build links it with a replay main that runs every corpus file (CTest).
// A target resets whatever global state it touches, so that one input never
// depends on the one before.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "kernel/stream.h"

// A broken rule in a target: stops the run, so that the fuzzer keeps the
// input and the replay test fails.
#define FUZZ_CHECK(condition)                                                            \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                      \
    }                                                                                    \
  } while (0)

namespace fuzz {

using namespace kernel;

using tBytes = std::vector<uint8_t>;

// Named seed inputs a target makes with the product's own writers.
using tSeeds = std::vector<std::pair<std::string, tBytes>>;

// Makes the bytes the readable data of a memory stream.
inline void Load(tMemoryStream& m, const tBytes& bytes) {
  if (bytes.empty()) return;
  m.Grow(static_cast<int32_t>(bytes.size()));
  // The program heap may have no room for them: then the stream takes what
  // fits, as a short record would read.
  const auto fits = static_cast<size_t>(std::max(m.Size(), 0));
  const size_t n = std::min(bytes.size(), fits);
  if (n == 0 || !m.Buffer()) return;
  std::memcpy(m.Buffer(), bytes.data(), n);
  m.SetWritePosition(static_cast<int32_t>(n));
}

// Takes values from the front of the input; past its end every value is 0.
class tInput {
 public:
  tInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  uint16_t Word() {
    const uint16_t low = Byte();
    return static_cast<uint16_t>(low | Byte() << 8);
  }
  int32_t Int() {
    const uint32_t low = Word();
    return static_cast<int32_t>(low | uint32_t{Word()} << 16);
  }
  // The next n bytes, fewer where the input ends.
  std::vector<uint8_t> Take(size_t n) {
    const size_t count = n < RestSize() ? n : RestSize();
    std::vector<uint8_t> out(data_ + at_, data_ + at_ + count);
    at_ += count;
    return out;
  }
  // The bytes not taken yet.
  const uint8_t* RestData() const { return data_ + at_; }
  size_t RestSize() const { return size_ - at_; }
  tBytes Rest() const { return tBytes(RestData(), RestData() + RestSize()); }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// A stream over a fixed buffer that can neither refill nor flush: a record
// slot of fixed size.
class tFixedStream : public tStream {
 public:
  bool Refill() override { return false; }
  bool Flush() override { return false; }
};

// Serves its source through a small window refilled on demand, keeping the
// unread bytes, as the file streams do.
class tRefillingStream : public tStream {
 public:
  tRefillingStream(tBytes source, int32_t window)
      : source_(std::move(source)), window_(static_cast<size_t>(window)) {
    SetBuffer(window_.data(), 0);
  }
  bool Refill() override {
    const int32_t keep = std::max(size_ - readPos_, 0);
    std::memmove(window_.data(), window_.data() + readPos_, static_cast<size_t>(keep));
    const size_t add = std::min(source_.size() - next_, window_.size() - static_cast<size_t>(keep));
    if (add) std::memcpy(window_.data() + keep, source_.data() + next_, add);
    next_ += add;
    readPos_ = 0;
    size_ = keep + static_cast<int32_t>(add);
    return add > 0;
  }
  bool Flush() override { return false; }

 private:
  tBytes source_;
  size_t next_ = 0;
  tBytes window_;
};

// The stream a target reads from, chosen by two bytes in front of its data:
// mode bit 0 makes the stream lenient, bits 1-2 choose a memory stream (0),
// a fixed buffer (1) or a refilling stream (2, 3) whose window is
// 1 + window % 32 bytes.
class tAnyStream {
 public:
  tAnyStream(uint8_t mode, uint8_t window, tBytes data) : data_(std::move(data)) {
    const int32_t size = static_cast<int32_t>(data_.size());
    switch ((mode >> 1) & 3) {
      case 0:
        Load(memory_, data_);
        stream_ = &memory_;
        break;
      case 1:
        fixed_.SetBuffer(data_.data(), size);
        stream_ = &fixed_;
        break;
      default:
        refilling_ = new tRefillingStream(data_, 1 + window % 32);
        stream_ = refilling_;
        break;
    }
    stream_->SetLenient(mode & 1);
  }
  ~tAnyStream() { delete refilling_; }
  tAnyStream(const tAnyStream&) = delete;
  tAnyStream& operator=(const tAnyStream&) = delete;

  tStream& Get() { return *stream_; }
  size_t DataSize() const { return data_.size(); }

 private:
  tBytes data_;
  tMemoryStream memory_;
  tFixedStream fixed_;
  tRefillingStream* refilling_ = nullptr;
  tStream* stream_ = nullptr;
};

// The bytes written to a memory stream.
inline tBytes Written(const tMemoryStream& s) {
  return s.WritePosition() ? tBytes(s.Buffer(), s.Buffer() + s.WritePosition()) : tBytes();
}

// A seed: the mode and window bytes, then what a writer wrote.
inline tBytes StreamSeed(uint8_t mode, const tMemoryStream& written) {
  tBytes out{mode, 5};
  const tBytes body = Written(written);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// Stops the run when two written forms differ, showing both.
inline void CheckSame(const tBytes& a, const tBytes& b, const char* what) {
  if (a == b) return;
  std::fprintf(stderr, "%s differ:\n", what);
  for (const tBytes* bytes : {&a, &b}) {
    for (uint8_t x : *bytes) std::fprintf(stderr, "%02x", x);
    std::fprintf(stderr, "\n");
  }
  std::abort();
}

// Records larger than this are read but not written back and compared: the
// copies would not fit the program heap beside each other.
inline constexpr size_t kMostCompared = 64 * 1024;

// Reads a record, writes it, reads that back and writes it again: the two
// written forms must agree (what a reader accepts, the writer keeps).
template <class T, class Read, class Write>
void CheckRecord(tStream& in, Read read, Write write) {
  T value{};
  read(in, value);
  tMemoryStream first;
  write(first, value);
  if (first.HasWriteFailed() || static_cast<size_t>(first.WritePosition()) > kMostCompared) return;
  tMemoryStream again;
  Load(again, Written(first));
  T copy{};
  read(again, copy);
  tMemoryStream second;
  write(second, copy);
  if (second.HasWriteFailed()) return;
  CheckSame(Written(first), Written(second), "the written forms");
}

// The input of a target over several records: mode and window bytes, a
// record code, then the record's stream form; run(code, stream) reads it.
template <class Run>
void RunRecord(const uint8_t* data, size_t size, Run run) {
  tInput in(data, size);
  const uint8_t mode = in.Byte(), window = in.Byte();
  const int code = in.Byte();
  tAnyStream stream(mode, window, in.Rest());
  run(code, stream.Get());
}

// A seed for RunRecord: a memory stream holding what a writer wrote.
inline void AddRecordSeed(tSeeds& seeds, const char* name, int code, const tMemoryStream& written) {
  tBytes s = StreamSeed(0, written);
  s.insert(s.begin() + 2, static_cast<uint8_t>(code));
  seeds.emplace_back(name, s);
}

}  // namespace fuzz

// Defined by every target: the seed inputs made with the product's writers.
void FuzzSeeds(fuzz::tSeeds& seeds);
