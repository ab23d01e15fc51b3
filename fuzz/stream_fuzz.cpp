// The binary stream readers: every Read routine, the compact and
// variable-length integers, strings and carried memory streams, strict and
// lenient, over a memory stream, a fixed buffer and a refilling stream.
//
// Input: mode and window bytes (fuzz_support.h), a count n, n reader codes,
// then the stream's data. What the readers with a writer give is written
// again; reading that back through the same readers must write the same
// bytes once more.

#include <cmath>

#include "fuzz_support.h"
#include "kernel/string.h"

using namespace kernel;

namespace {

constexpr int kReaders = 18;
// Readers 0 .. kLastWithWriter have a writer.
constexpr int kLastWithWriter = 11;

// Runs reader `code` on `in`; what it read is written to `out` when the
// reader has a writer.
void RunReader(int code, tStream& in, tStream& out) {
  switch (code % kReaders) {
    case 0: {
      uint8_t v = 0;
      in.ReadByte(v);
      out.WriteByte(v);
      break;
    }
    case 1: {
      char v = 0;
      in.ReadChar(v);
      out.WriteChar(v);
      break;
    }
    case 2: {
      bool v = false;
      in.ReadBool(v);
      out.WriteBool(v);
      break;
    }
    case 3: {
      int16_t v = 0;
      in.ReadShort(v);
      out.WriteShort(v);
      break;
    }
    case 4: {
      uint16_t v = 0;
      in.ReadWord(v);
      out.WriteWord(v);
      break;
    }
    case 5: {
      int32_t v = 0;
      in.ReadInt(v);
      out.WriteInt(v);
      break;
    }
    case 6: {
      int32_t v = 0;
      in.ReadLong(v);
      out.WriteLong(v);
      break;
    }
    case 7: {
      float v = 0;
      in.ReadFloat(v);
      out.WriteFloat(v);
      break;
    }
    case 8: {
      double v = 0;
      in.ReadDouble(v);
      out.WriteDouble(v);
      break;
    }
    case 9: {
      int64_t v = 0;
      in.ReadInt64(v);
      out.WriteInt64(v);
      break;
    }
    case 10: {
      tString v;
      in.ReadString(v);
      FUZZ_CHECK(v.Length() <= tStream::kMaxStringBytes);
      out.WriteString(v);
      break;
    }
    case 11: {
      tMemoryStream v;
      in.ReadMemoryStream(v);
      FUZZ_CHECK(v.WritePosition() <= v.Size());
      out.WriteMemoryStream(v);
      break;
    }
    case 12: {
      int16_t v = 0;
      in.ReadCompactShort(v);
      break;
    }
    case 13: {
      uint16_t v = 0;
      in.ReadCompactWord(v);
      break;
    }
    case 14: {
      int16_t a = 0, b = 0;
      in.ReadCompactShortPair(a, b);
      break;
    }
    case 15: {
      int32_t v = 0;
      in.ReadVarUInt(v);
      break;
    }
    case 16: {
      int32_t v = 0;
      in.ReadVarInt(v);
      break;
    }
    default: {
      uint8_t bytes[40];
      in.Read(bytes, static_cast<int32_t>(code / kReaders % sizeof bytes));
      break;
    }
  }
  FUZZ_CHECK(in.ReadPosition() >= 0 && in.ReadPosition() <= std::max(in.Size(), 0));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::tInput in(data, size);
  const uint8_t mode = in.Byte(), window = in.Byte();
  const int count = in.Byte();
  fuzz::tBytes codes;
  for (int i = 0; i < count; ++i) codes.push_back(in.Byte());
  fuzz::tAnyStream stream(mode, window, in.Rest());

  tMemoryStream first;
  for (uint8_t code : codes) RunReader(code, stream.Get(), first);
  if (first.HasWriteFailed()) return 0;

  tMemoryStream again, second;
  fuzz::Load(again, fuzz::Written(first));
  for (uint8_t code : codes) {
    if (code % kReaders <= kLastWithWriter) RunReader(code, again, second);
  }
  fuzz::CheckSame(fuzz::Written(first), fuzz::Written(second), "the written values");
  return 0;
}

void FuzzSeeds(fuzz::tSeeds& seeds) {
  // Every reader once over the bytes its writer gives, in each kind of stream.
  tMemoryStream body;
  body.WriteByte(0xAB).WriteChar('x').WriteBool(true).WriteShort(-2).WriteWord(0x1234);
  body.WriteInt(-5).WriteLong(70000).WriteFloat(1.5f).WriteDouble(-2.25).WriteInt64(1LL << 40);
  body.WriteString(tString::FromText("|1|\xC0\xC1|0|Ab"));
  tMemoryStream carried;
  carried.WriteInt(7);
  body.WriteMemoryStream(carried);
  const uint8_t compact[] = {0x05, 0x80, 0x34, 0x12, 0xFF, 0x10, 0x00, 0x7F, 0x80, 0x00,
                             0x01, 0x03, 0x02, 0x05, 0x00, 0x11, 0x22, 0x33, 0x44};
  body.Write(compact, sizeof compact);
  const fuzz::tBytes written = fuzz::Written(body);
  const uint8_t modes[] = {0, 1, 2, 3, 4, 5};
  const char* names[] = {"all_memory",        "all_memory_lenient", "all_fixed",
                         "all_fixed_lenient", "all_refilling",      "all_refilling_lenient"};
  for (int m = 0; m < 6; ++m) {
    fuzz::tBytes seed{modes[m], 5, kReaders};
    for (int code = 0; code < kReaders; ++code) seed.push_back(static_cast<uint8_t>(code));
    seed.insert(seed.end(), written.begin(), written.end());
    seeds.emplace_back(names[m], seed);
  }
}
