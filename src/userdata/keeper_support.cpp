/*
 * Reads the count ahead, then puts the position back, so that ReadString meets the count again or
 * a refusal consumes nothing.
 */
#include "userdata/keeper_support.h"

namespace userdata {

bool ReadWholeString(tStream& stream, tString& value) {
  const int32_t start = stream.ReadPosition();
  if (BytesLeft(stream) < 4) return false;
  int32_t count = -1;
  stream.ReadInt(count);
  const bool whole = count >= 0 && count <= tStream::kMaxStringBytes && BytesLeft(stream) >= count;
  stream.SetReadPosition(start);
  if (whole) stream.ReadString(value);
  return whole;
}

}  // namespace userdata
