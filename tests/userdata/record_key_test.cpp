/*
 * Checks how a record's key is laid out in front of its data, how it is read back, and which
 * numbers a key may hold. Writing, reading and RecordKeyBytes have to agree on the length for each
 * type, because the data begins right where the key ends.
 */
#include "userdata/record_key.h"

#include <gtest/gtest.h>

#include "byte_builder.h"
#include "userdata/record_store.h"

namespace userdata_test {
namespace {

using namespace userdata;

TEST(RecordKey, EachTypeLaysItsKeyOutInFrontOfItsData) {
  const struct {
    tRecordKey key;
    tBytes bytes;
  } cases[] = {
      {tRecordKey::Waypoint(999), tByteBuilder().I16(999)},
      {tRecordKey::Icon(), {}},
      {tRecordKey::Route(42), tByteBuilder().I16(42)},
      {tRecordKey::TrailHeader(99), tByteBuilder().I16(99)},
      {tRecordKey::TrailBlock(7, -5), tByteBuilder().I16(7).I32(-5)},
      {tRecordKey::LayoutGroup(14), tByteBuilder().I16(14)},
      {tRecordKey::Layout(3, 19), tByteBuilder().I16(3).I16(19)},
      {tRecordKey::Settings(85, 16), tByteBuilder().I16(85).I16(16)},
      {tRecordKey::LayoutIndex(), {}},
      {tRecordKey::MapCategories(), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key.type);
    const tBytes bytes = Written([&](tStream& s) { WriteRecordKey(s, c.key); });
    EXPECT_EQ(bytes, c.bytes);
    EXPECT_EQ(RecordKeyBytes(c.key.type), static_cast<int32_t>(bytes.size()));
    EXPECT_TRUE(IsKeyInRange(c.key));
    tBytes withData = bytes;
    // One byte of data follows the key; reading must leave it, even for types whose key is empty.
    withData.push_back(0xAB);
    tReadStream in(withData);
    tRecordKey back;
    ASSERT_TRUE(ReadRecordKey(*in, c.key.type, back));
    EXPECT_EQ(back, c.key);
    EXPECT_EQ(in.Left(), 1);
    // An empty key cannot be cut short, so only the others are tried with their last byte missing.
    if (!bytes.empty()) {
      tReadStream cut(tBytes(bytes.begin(), bytes.end() - 1));
      EXPECT_FALSE(ReadRecordKey(*cut, c.key.type, back));
    }
  }
  for (int32_t type : {int32_t{kRecordUnused9}, int32_t{kRecordUnused11}, -1, 12}) {
    // Four bytes are there to read, so the refusal comes from the type and not from a short
    // stream. The length -1 sets such types apart from those with an empty key, which answer 0.
    tReadStream in(tByteBuilder().I32(0));
    tRecordKey key;
    EXPECT_FALSE(ReadRecordKey(*in, type, key)) << type;
    EXPECT_EQ(RecordKeyBytes(type), -1) << type;
  }
}

// Upper limits are exclusive: waypoint 999 passes above and 1000 fails here. A trail block's
// second number may be negative, a settings key's may not.
TEST(RecordKey, RangesOfTheNumbers) {
  const struct {
    tRecordKey key;
    bool inRange;
  } cases[] = {
      {tRecordKey::Waypoint(0), true},          {tRecordKey::Waypoint(1000), false},
      {tRecordKey::Waypoint(-1), false},        {tRecordKey::Route(100), false},
      {tRecordKey::TrailBlock(99, -7), true},   {tRecordKey::TrailBlock(100, 0), false},
      {tRecordKey::LayoutGroup(15), false},     {tRecordKey::Layout(14, 20), false},
      {tRecordKey::Layout(-1, 0), false},       {tRecordKey::Settings(199, 16), true},
      {tRecordKey::Settings(200, 0), false},    {tRecordKey::Settings(0, -1), false},
      {tRecordKey{kRecordUnused9, 0, 0}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsKeyInRange(c.key), c.inRange) << c.key.type << " " << c.key.index;
}

}  // namespace
}  // namespace userdata_test
