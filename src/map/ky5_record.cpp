#include "map/ky5_record.h"

namespace map {

tStream& tKy5Record::ReadFrom(tStream& s, tKy5Record& record) {
  if (record.IsFixed()) {
    record.Read(s, record.InstanceFields());
    return s;
  }
  int32_t instanceMask = 0;
  int32_t presentMask = 0;
  s.ReadInt(instanceMask).ReadInt(presentMask);
  // Bit 15 of A would make the prototype read look like an instance read;
  // it is set once the read is done in any case.
  record.storedMask_ = static_cast<int16_t>(instanceMask & kKy5FieldBits);
  record.Read(s, presentMask);
  record.storedMask_ = static_cast<int16_t>(record.storedMask_ | kKy5Fixed);
  return s;
}

bool ReadKy5Record(tStream& s, tKy5Record& record, int64_t end) {
  tKy5Bound bound(s, end);
  tKy5Record::ReadFrom(s, record);
  return bound.Finish();
}

tStream& ReadIntList(tStream& s, tIntList& list) {
  int32_t n = 0;
  s.ReadVarUInt(n);
  ReadKy5Array(s, n, 1, list, [](tStream& in, int32_t& number) { in.ReadVarUInt(number); });
  return s;
}

void SetSingleNumber(tStream& s, tIntList& list, int32_t number) {
  if (!list.Allocate(1)) {
    Ky5Fail(s);
    return;
  }
  list[0] = number;
}

bool Ky5ShortCount(tStream& s, int32_t count) {
  if (count >= -32768 && count <= 32767) return true;
  Ky5Fail(s);
  return false;
}

}  // namespace map
