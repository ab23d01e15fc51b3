// The object decoder: every record form in file order, the visibility
// tests chosen by the flags, skip records, point groups passed over by x,
// sounding values, the geometry at every level shift against the test's
// own computation, and hostile lists that must end.

#include <gtest/gtest.h>

#include <random>

#include "object_fixture.h"

using namespace charts::kernel;
using namespace chart_fixture;
using namespace object_fixture;
using chart_files::EndsWithin;
using chart_files::InstalledCharts;
using chart_files::kWalkDeadline;

namespace chart_objects_test {

struct Decoded {
  std::vector<FeatureContext> objects;
  // This stays 0 when the limit stops the loop, so a list that never ends does not look like one
  // that ended properly.
  ChartStatus end = 0;
};

// Decodes every object of the layer; line and area objects have their
// geometry read to the end as a caller must.
Decoded DecodeAll(LayerOnView& v, uint32_t flags, size_t limit = 10000) {
  // No geometry is read between two calls, so the decoder must find the next object by itself,
  // past the part table and extra bytes of the last one. The limit bounds lists that would
  // otherwise go round.
  Decoded out;
  FeatureContext f{};
  while (out.objects.size() < limit) {
    const ChartStatus status = DecodeChartObject(&v.map, v.layer.get(), &f, flags);
    if (status != kChartOk) {
      out.end = status;
      return out;
    }
    // The context is reused for the next object, so the list keeps a copy of its state at this
    // moment.
    out.objects.push_back(f);
  }
  return out;
}

std::vector<int> TagsOf(const Decoded& d) {
  std::vector<int> tags;
  for (const FeatureContext& f : d.objects) tags.push_back(f.tag);
  return tags;
}

ObjectRecordSpec Record(uint8_t tag, std::vector<ObjectSpec> objects = {}) {
  ObjectRecordSpec r;
  r.tag = tag;
  r.objects = std::move(objects);
  return r;
}

// For tags 40 and 44 x and y are chart coordinates; for the groups 41, 42 and 45 they are offsets
// from the base of the record.
ObjectSpec Point(int32_t x, int32_t y, uint8_t objectClass = 0, uint16_t coded = 0) {
  ObjectSpec o;
  o.x = x;
  o.y = y;
  o.objectClass = objectClass;
  o.coded = coded;
  return o;
}

ObjectSpec WithAttributes(ObjectSpec o, tBytes attributes) {
  o.attributes = std::move(attributes);
  return o;
}

// The centre of the plain cell in chart coordinates, inside every view here.
constexpr int32_t kMidX = 1050000, kMidY = 1050000;

TEST(ChartObjectDecoder, EmptyListAndUnreadLayer) {
  InstalledCharts charts({ChartWithObjects({}).bytes});
  LayerOnView v = ReadLayer({});
  FeatureContext f{};
  EXPECT_EQ(DecodeChartObject(&v.map, v.layer.get(), &f, 0), kChart2EndOfObjects);
  EXPECT_EQ(v.layer->state, static_cast<uint32_t>(kObjectsEnded));
  // Asking again after the end must give the same status and not start over.
  EXPECT_EQ(DecodeChartObject(&v.map, v.layer.get(), &f, 0), kChart2EndOfObjects);

  // A zeroed layer has a state of its own, so a forgotten read is told apart from an empty list.
  LayerContext never{};
  EXPECT_EQ(DecodeChartObject(&v.map, &never, &f, 0), kChart2LayerNeverRead);
  EXPECT_EQ(DecodeChartObject(nullptr, v.layer.get(), &f, 0), kChart2MissingArgument);
  EXPECT_EQ(DecodeChartObject(&v.map, v.layer.get(), nullptr, 0), kChart2MissingArgument);
}

TEST(ChartObjectDecoder, EveryFormInFileOrderWithFlagsZero) {
  // The class is the one with an entry in the layer's pair table, which the checks on classValueA
  // and classValueB need.
  ObjectRecordSpec line = Record(24, {WithAttributes(LineObject({{1, 2}, {3, 4}}, kPairClass), {9, 9, 9})});
  line.flags = kPrimary | kObjectFlag;
  ObjectRecordSpec g25 = Record(25, {LineObject({{1, 1}, {2, 2}}), LineObject({{1, 1}, {2, 2}})});
  // Only the first object has extra bytes. The second is found correctly only if these eight are
  // passed over.
  g25.objects[0].extra = {1, 2, 3, 4, 5, 6, 7, 8};
  g25.objectClass = 25;
  // The copies keep the objects and change tag and shared class. Class equals tag in each of these
  // line groups, which lets one loop check them below.
  ObjectRecordSpec g26 = g25;
  g26.tag = 26;
  g26.objectClass = 26;
  ObjectRecordSpec g33 = g25;
  g33.tag = 33;
  g33.objectClass = 33;
  ObjectRecordSpec g34 = g25;
  g34.tag = 34;
  g34.objectClass = 34;
  ObjectRecordSpec p40 = Record(40, {Point(kMidX, kMidY, 40)});
  ObjectRecordSpec p41 = Record(41, {Point(1, 2, 41), Point(3, 4, 42)});
  p41.baseX = kMidX;
  p41.baseY = kMidY;
  p41.boxWidth = p41.boxHeight = 10;
  // The points keep their own classes 41 and 42, but in this form the shared class 43 has to win.
  ObjectRecordSpec p42 = p41;
  p42.tag = 42;
  p42.objectClass = 43;
  ObjectRecordSpec s44 = Record(44, {Point(kMidX + 5, kMidY + 6, 44, 0x4005)});
  ObjectRecordSpec s45 = p41;
  s45.tag = 45;
  s45.objectClass = 45;
  s45.attributes = {1, 2};
  s45.objects = {Point(1, 2, 0, 0x4001), Point(3, 4, 0, 0x4002)};
  ObjectRecordSpec r54 = Record(54, {WithAttributes(Point(0, 0, 54), {1})});
  // The form has no layout beyond its attributes, so these five bytes are reported as the
  // remaining length.
  r54.rest = {7, 7, 7, 7, 7};
  // A tag the decoder does not return must be stepped over by its length. No 50 appears in the
  // expected tags.
  ObjectRecordSpec other = Record(50, {WithAttributes(Point(0, 0), {1, 2, 3})});
  ObjectRecordSpec continuation = Record(40, {Point(kMidX, kMidY, 99)});
  // Without the primary flag the record is passed over, so class 99 must not turn up between the
  // groups.
  continuation.flags = 0;
  ObjectRecordSpec wide = Record(32, {LineObject({{5, 5}, {6, 6}}, 32)});
  // A long length field changes the size of the record header, and the decoder must still find the
  // body.
  wide.width = LengthWidth::kLong;

  const ObjectChart chart = ChartWithObjects(
      {line, g25, g26, continuation, g33, g34, p40, other, p41, p42, s44, s45, r54, wide});
  InstalledCharts charts({chart.bytes});
  LayerOnView v = ReadLayer({});
  const Decoded d = DecodeAll(v, 0);
  EXPECT_EQ(d.end, kChart2EndOfObjects);
  EXPECT_EQ(TagsOf(d), (std::vector<int>{24, 25, 25, 26, 26, 33, 33, 34, 34, 40, 41, 41, 42, 42,
                                         44, 45, 45, 54, 32}));
  // The checks below use fixed positions: 0 is the line, 1 to 8 the line groups, 9 the single
  // point, 10 to 13 the point groups, 14 to 16 the soundings, 17 tag 54 and 18 the wide record.
  ASSERT_EQ(d.objects.size(), 19u);

  const FeatureContext& first = d.objects[0];
  EXPECT_EQ(first.objectClass, kPairClass);
  EXPECT_EQ(first.objectFlag, kObjectFlag);
  EXPECT_EQ(first.classValueA, kPairA);
  EXPECT_EQ(first.classValueB, kPairB);
  EXPECT_EQ(first.depthKind, kDepthKindFeet);
  EXPECT_EQ(first.attributeLength, 3u);
  EXPECT_EQ(first.geometryStart, first.attributeStart + 3);
  EXPECT_EQ(first.minLevel, 0);
  EXPECT_EQ(first.maxLevel, 15);
  EXPECT_EQ(d.objects[1].objectFlag, 0u);

  for (size_t i = 1; i <= 8; ++i) {
    EXPECT_EQ(d.objects[i].objectClass, d.objects[i].tag) << i;
    EXPECT_EQ(d.objects[i].classValueA, 0u) << i;
  }
  EXPECT_EQ(d.objects[9].x, kMidX);
  EXPECT_EQ(d.objects[9].objectClass, 40);
  EXPECT_EQ(d.objects[10].objectClass, 41);
  EXPECT_EQ(d.objects[11].objectClass, 42);
  // Group points are the base plus their offset: the second one is stored as (3, 4).
  EXPECT_EQ(d.objects[11].x, kMidX + 3);
  EXPECT_EQ(d.objects[11].y, kMidY + 4);
  EXPECT_EQ(d.objects[12].objectClass, 43);
  EXPECT_EQ(d.objects[14].value, 5.0);
  EXPECT_EQ(d.objects[14].y, kMidY + 6);
  EXPECT_EQ(d.objects[15].value, 1.0);
  EXPECT_EQ(d.objects[16].value, 2.0);
  EXPECT_EQ(d.objects[16].attributeLength, 2u);
  // The attributes of a sounding group are stored once in the record, so both points refer to the
  // same place in the file.
  EXPECT_EQ(d.objects[16].attributeStart, d.objects[15].attributeStart);
  EXPECT_EQ(d.objects[17].remainingLength, 5);
  EXPECT_EQ(d.objects[17].objectClass, 54);
  EXPECT_EQ(d.objects[18].objectClass, 32);
  // The point test projects onto the surface.
  ChartPoint cell{}, pixel{};
  const ChartPoint mid{kMidX, kMidY};
  // The projection has two steps, chart to cell and then cell to pixel, and the second takes the
  // result of the first.
  MapChartToCell2(&v.map, &mid, &cell);
  MapCellToPixel2(&v.map, &cell, &pixel);
  EXPECT_EQ(d.objects[9].pixelX, pixel.x);
  EXPECT_EQ(d.objects[9].pixelY, pixel.y);
}

// A skip record names a box and a jump past its group. With the view test a box outside the view
// leads to the jump; without it the group is read like the rest of the list.
TEST(ChartObjectDecoder, SkipRecordJumpedOnlyWithTheViewTest) {
  ObjectRecordSpec skip;
  skip.tag = 19;
  // Stored units left of the view's origin: wholly left of the surface.
  skip.box[0] = 10;
  skip.box[1] = 150;
  skip.box[2] = 90;
  skip.box[3] = 160;
  skip.group = {Record(24, {LineObject({{1, 1}, {2, 2}})}), Record(24, {LineObject({{1, 1}, {2, 2}})})};
  ObjectRecordSpec absolute;
  absolute.tag = 19;
  absolute.absoluteBox = true;
  // This box is given in chart coordinates. It ends at 500, far from the cell around 1050000, so
  // the group lies outside the view.
  absolute.chartBox = {0, 0, 500, 500};
  absolute.group = {Record(40, {Point(100, 100)})};
  // Tag 54 comes back under the view test although its point is (0, 0), so it shows that the walk
  // goes on correctly after the second jump.
  const ObjectChart chart = ChartWithObjects({skip, absolute, Record(54, {Point(0, 0)})});
  InstalledCharts charts({chart.bytes});

  ViewSpec view;
  view.originX = view.originY = 100;
  LayerOnView v = ReadLayer(view);
  // The counter keeps running, so the test compares its difference from here. The returned tags
  // alone would not show whether a group was read and then rejected.
  const uint64_t before = charts::glue::ChartFileReadCounts(0).bytes;
  EXPECT_EQ(TagsOf(DecodeAll(v, kTestView)), (std::vector<int>{54}));
  // Neither group was read: far fewer bytes than the groups hold.
  EXPECT_LT(charts::glue::ChartFileReadCounts(0).bytes - before, 60u);

  // Decoding moves the layer forward, so the second walk needs a newly read one.
  LayerOnView all = ReadLayer(view);
  EXPECT_EQ(TagsOf(DecodeAll(all, 0)), (std::vector<int>{24, 24, 40, 54}));
}

TEST(ChartObjectDecoder, ScaleRangeTestedOnlyWithTheScaleFlag) {
  ObjectSpec o = LineObject({{1, 1}, {2, 2}});
  // The nibbles of the scale byte are the first and last scale index at which the object shows:
  // 0x35 means 3 to 5, both included.
  o.scale = 0x35;
  ObjectSpec p = Point(kMidX, kMidY);
  p.scale = 0x35;
  const ObjectChart chart = ChartWithObjects({Record(24, {o}), Record(40, {p})});
  InstalledCharts charts({chart.bytes});
  // Indexes 2 and 6 lie just outside the range, so an error of one at either end is caught.
  for (int32_t index = 2; index <= 6; ++index) {
    ViewSpec view;
    view.scaleIndex = index;
    LayerOnView v = ReadLayer(view);
    const bool shown = index >= 3 && index <= 5;
    EXPECT_EQ(DecodeAll(v, kTestScale).objects.size(), shown ? 2u : 0u) << index;
    LayerOnView unflagged = ReadLayer(view);
    EXPECT_EQ(DecodeAll(unflagged, 0).objects.size(), 2u) << index;
  }
}

TEST(ChartObjectDecoder, SoundingGroupInsideTheViewAndItsTailPassedOver) {
  // A group box wholly inside the view: its points are not tested, so one
  // stored outside the box (and the view) still comes back.
  ObjectRecordSpec inside = Record(45, {Point(10, 10, 0, 0x4001), Point(20, 20, 0, 0x4002),
                                        Point(30, 60000, 0, 0x4003)});
  inside.baseX = kMidX;
  inside.baseY = kMidY;
  inside.boxWidth = inside.boxHeight = 100;
  // A group straddling the right edge: points beyond it end the group.
  ObjectRecordSpec straddling = Record(45, {Point(10, 10, 0, 0x4004)});
  // The first point lands at 1099990 + 10 = 1100000, still accepted; the next is at 1100090,
  // beyond the edge.
  straddling.baseX = 1099990;
  straddling.baseY = kMidY;
  straddling.boxWidth = 2000;
  straddling.boxHeight = 10;
  // The offsets rise from 100 to 1099. Ending a group at the first point past the right edge is
  // correct only because points are sorted by x.
  for (int i = 0; i < 1000; ++i) straddling.objects.push_back(Point(100 + i, 10, 0, 0x4005));
  const ObjectChart chart = ChartWithObjects({inside, straddling});
  InstalledCharts charts({chart.bytes});
  LayerOnView v = ReadLayer({});
  const uint64_t before = charts::glue::ChartFileReadCounts(0).bytes;
  const Decoded d = DecodeAll(v, kTestView);
  const uint64_t read = charts::glue::ChartFileReadCounts(0).bytes - before;
  ASSERT_EQ(d.objects.size(), 4u);
  // 1050000 + 60000 lies outside both the group box and the cell. The point is returned because
  // the box test has already answered for the whole group, and clipPoints 0 tells the caller so.
  EXPECT_EQ(d.objects[2].y, kMidY + 60000);
  EXPECT_EQ(d.objects[2].clipPoints, 0u);
  EXPECT_EQ(d.objects[3].value, 4.0);
  // The box only overlaps the view, so its points are tested one by one and may still need
  // clipping.
  EXPECT_EQ(d.objects[3].clipPoints, 1u);
  EXPECT_EQ(d.end, kChart2EndOfObjects);
  // The 1000 points behind the edge hold 6000 bytes: none of them is read.
  EXPECT_LT(read, 150u);
}

TEST(ChartObjectDecoder, PointGroupAcrossTheDateLineComparesWrapped) {
  // A view across 180°: its right edge is -20030000, east of 20038300. A
  // point rejected for its y whose x lies west of that edge once wrapped
  // must not end the group; one east of it must.
  ObjectRecordSpec g = Record(42, {Point(1000, 0), Point(2000, 60000), Point(3000, 0),
                                   Point(60000, 0), Point(61000, 0)});
  // The full circle is 2 * 20038300 = 40076600, so the right edge -20030000 is 20046600 when
  // counted on eastwards. The second point at 19992000 fails for its y but lies west of that, so
  // the group goes on to 19993000. The fourth, at 20050000, is past it and ends the group.
  // Compared without wrapping, the second point would already lie east of the edge.
  g.baseX = 19990000;
  g.baseY = kMidY;
  g.boxWidth = 65000;
  g.boxHeight = 60000;
  const ObjectChart chart = ChartWithObjects({g});
  InstalledCharts charts({chart.bytes});
  ViewSpec view;
  view.left = 19980000;
  view.right = -20030000;
  LayerOnView v = ReadLayer(view);
  const Decoded d = DecodeAll(v, kTestView);
  ASSERT_EQ(d.objects.size(), 2u);
  EXPECT_EQ(d.objects[0].x, 19991000);
  EXPECT_EQ(d.objects[1].x, 19993000);
  EXPECT_EQ(d.end, kChart2EndOfObjects);
}

// The cases fit this reading: the top two bits choose a factor of 0.1, 1, 10 or 100, the low
// twelve bits hold the number, and bit 13 subtracts 4096 from it. 0x2001 is (1 - 4096) * 0.1 =
// -409.5, 0xC00A is 10 * 100 = 1000, and 0x6FFF is 4095 - 4096 = -1. Bit 12, set in 0x1007,
// changes nothing.
TEST(ChartObjectDecoder, SoundingValues) {
  struct Case {
    uint16_t coded;
    double value;
  } const cases[] = {
      {0x2001, -409.5}, {0x4005, 5.0}, {0xC00A, 1000.0}, {0x800C, 120.0},
      {0x1007, 0.7},    {0x0FFF, 409.5}, {0x6FFF, -1.0},
  };
  std::vector<ObjectRecordSpec> list;
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(DecodeSoundingValue(c.coded), c.value) << std::hex << c.coded;
    // The same values also go through records of tag 44, so the check covers the reading of the
    // coded field as well as its conversion.
    list.push_back(Record(44, {Point(kMidX, kMidY, 0, c.coded)}));
  }
  InstalledCharts charts({ChartWithObjects(list).bytes});
  LayerOnView v = ReadLayer({});
  const Decoded d = DecodeAll(v, 0);
  ASSERT_EQ(d.objects.size(), std::size(cases));
  for (size_t i = 0; i < d.objects.size(); ++i) EXPECT_DOUBLE_EQ(d.objects[i].value, cases[i].value);
}

// ---- geometry ----

struct Piece {
  // One piece is the result of one call: its status and the points it delivered. A part longer
  // than the buffer takes several pieces.
  ChartStatus status;
  std::vector<std::pair<int32_t, int32_t>> points;
};

// Reads the geometry of the object just decoded until state 3.
std::vector<Piece> ReadGeometry(LayerOnView& v, FeatureContext& f) {
  std::vector<Piece> pieces;
  VectorContext vector{};
  MapData data{};
  // The state of the layer tells when an object is finished, not the status, since a full buffer
  // and a continuing ring are also normal results. The bound on the pieces stops a reader that
  // never finishes.
  while (v.layer->state != kGeometryFinished && pieces.size() < 100000) {
    Piece piece;
    piece.status = ReadObjectGeometry(&v.map, v.layer.get(), &f, &vector, &data);
    // count is the number of integers, two to a point, so the loop steps by 2.
    for (int32_t i = 0; i + 1 < data.count; i += 2)
      piece.points.emplace_back(data.values[i], data.values[i + 1]);
    pieces.push_back(piece);
    // After an error the state may never reach the finished one, so the loop has to leave here.
    if (IsChartError(piece.status)) break;
  }
  return pieces;
}

std::vector<Piece> GeometryOfFirstObject(const std::vector<ObjectRecordSpec>& list,
                                         const ViewSpec& view) {
  InstalledCharts charts({ChartWithObjects(list).bytes});
  LayerOnView v = ReadLayer(view);
  FeatureContext f{};
  EXPECT_EQ(DecodeChartObject(&v.map, v.layer.get(), &f, 0), kChartOk);
  return ReadGeometry(v, f);
}

TEST(ChartObjectGeometry, ReducedLevelEmitsOnlyWhenThePointMoves) {
  ViewSpec view;
  // Shift 1 halves the coordinates: x values 0, 1 and 2 become 0, 0 and 1. The middle point falls
  // on the one before it and is left out.
  view.shift = 1;
  const auto pieces = GeometryOfFirstObject({Record(24, {LineObject({{0, 0}, {1, 0}, {2, 0}})})}, view);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0].status, kChartOk);
  EXPECT_EQ(pieces[0].points, (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {1, 0}}));
}

TEST(ChartObjectGeometry, FullBufferRepeatsItsLastPoint) {
  std::vector<StoredPoint> points;
  for (uint16_t i = 0; i < 100; ++i) points.push_back({static_cast<uint16_t>(100 + i), 50});
  ViewSpec view;
  // A negative shift enlarges: with origin 100, point i comes out at x = 2 * i, and y 50 becomes
  // 100.
  view.shift = -1;
  view.originX = 100;
  const auto pieces = GeometryOfFirstObject({Record(24, {LineObject(points)})}, view);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0].status, kChart2BufferFull);
  EXPECT_EQ(pieces[0].points.size(), 64u);
  EXPECT_EQ(pieces[1].status, kChartOk);
  // The buffer holds 64 points. The 36 left over follow a repeat of the last one, (126, 100),
  // which makes 37. Without the repeat a caller drawing piece by piece would leave a gap in the
  // line.
  ASSERT_EQ(pieces[1].points.size(), 37u);
  EXPECT_EQ(pieces[1].points.front(), pieces[0].points.back());
  EXPECT_EQ(pieces[0].points[1], (std::pair<int32_t, int32_t>{2, 100}));
  EXPECT_EQ(pieces[1].points.back(), (std::pair<int32_t, int32_t>{198, 100}));
}

// The status tells whether the next part belongs to the same ring, the state whether there is a
// next part. The second part is not a new ring, so the first call returns kChart2RingContinues;
// the third part is, so the second call returns kChartOk while the state still says that parts
// remain.
TEST(ChartObjectGeometry, PartsRingsAndPartFlags) {
  ObjectSpec o = LineObject({{0, 0}, {5, 0}});
  PartSpec second;
  second.points = {{5, 0}, {5, 5}};
  second.newRing = false;
  second.partFlag = true;
  PartSpec third;
  third.points = {{9, 9}, {9, 8}};
  o.parts.push_back(second);
  o.parts.push_back(third);
  InstalledCharts charts({ChartWithObjects({Record(24, {o})}).bytes});
  LayerOnView v = ReadLayer({});
  FeatureContext f{};
  ASSERT_EQ(DecodeChartObject(&v.map, v.layer.get(), &f, 0), kChartOk);
  VectorContext vector{};
  MapData data{};
  EXPECT_EQ(ReadObjectGeometry(&v.map, v.layer.get(), &f, &vector, &data), kChart2RingContinues);
  EXPECT_EQ(v.layer->state, static_cast<uint32_t>(kGeometryMoreParts));
  EXPECT_EQ(vector.partFlag, 0u);
  EXPECT_EQ(ReadObjectGeometry(&v.map, v.layer.get(), &f, &vector, &data), kChartOk);
  EXPECT_EQ(vector.partFlag, 1u);
  EXPECT_EQ(v.layer->state, static_cast<uint32_t>(kGeometryMoreParts));
  EXPECT_EQ(ReadObjectGeometry(&v.map, v.layer.get(), &f, &vector, &data), kChartOk);
  EXPECT_EQ(v.layer->state, static_cast<uint32_t>(kGeometryFinished));
  // The buffer is filled afresh for each part: two points make four integers, and the parts before
  // are gone from it.
  EXPECT_EQ(data.count, 4);
  EXPECT_EQ(data.values[3], 8);
  EXPECT_EQ(vector.partCount, 3);
  // Nothing more to read, and the walk goes on.
  EXPECT_EQ(ReadObjectGeometry(&v.map, v.layer.get(), &f, &vector, &data), kChartOk);
  EXPECT_EQ(DecodeChartObject(&v.map, v.layer.get(), &f, 0), kChart2EndOfObjects);
}

TEST(ChartObjectGeometry, ObjectWithoutPartsFinishesAtOnce) {
  ObjectSpec o = LineObject({{0, 0}, {5, 0}});
  o.parts.clear();
  ObjectRecordSpec group = Record(33, {o, LineObject({{1, 1}, {2, 1}})});
  InstalledCharts charts({ChartWithObjects({group}).bytes});
  LayerOnView v = ReadLayer({});
  FeatureContext f{};
  ASSERT_EQ(DecodeChartObject(&v.map, v.layer.get(), &f, 0), kChartOk);
  VectorContext vector{};
  MapData data{};
  // The old count must be cleared. Otherwise a caller would draw the points of the previous object
  // again.
  data.count = 99;
  EXPECT_EQ(ReadObjectGeometry(&v.map, v.layer.get(), &f, &vector, &data), kChartOk);
  EXPECT_EQ(data.count, 0);
  EXPECT_EQ(v.layer->state, static_cast<uint32_t>(kGeometryFinished));
  // The empty object must not upset the walk: the second object of the group still has to be
  // found, with its own part.
  ASSERT_EQ(DecodeChartObject(&v.map, v.layer.get(), &f, 0), kChartOk);
  const auto pieces = ReadGeometry(v, f);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0].points, (std::vector<std::pair<int32_t, int32_t>>{{1, 1}, {2, 1}}));
}

// The test's own computation of what the decoder emits for a part.
std::vector<std::vector<std::pair<int32_t, int32_t>>> ExpectedChunks(
    const PartSpec& part, int32_t shift, int32_t originX, int32_t originY) {
  // For shift 0 and above this is division rounded down, also for negative distances: -1 at shift
  // 1 gives -((1 + 1) / 2) = -1, where plain integer division would give 0. Negative shifts
  // multiply instead. The arithmetic is in 64 bits.
  auto level = [&](int64_t p, int32_t origin) -> int32_t {
    const int64_t d = p - origin;
    if (shift >= 0) {
      const int64_t unit = int64_t{1} << shift;
      return static_cast<int32_t>(d >= 0 ? d / unit : -((-d + unit - 1) / unit));
    }
    return static_cast<int32_t>(d * (int64_t{1} << -shift));
  };
  std::vector<std::pair<int32_t, int32_t>> emitted;
  std::pair<int32_t, int32_t> previous{};
  for (size_t i = 0; i < part.points.size(); ++i) {
    const std::pair<int32_t, int32_t> p{level(part.points[i].x, originX),
                                        level(part.points[i].y, originY)};
    // forms[i - 1] describes the step that leads to point i, since the first point has no form.
    const bool absolute = i > 0 && i - 1 < part.forms.size() && part.forms[i - 1] == DeltaForm::kAbsolute;
    // The first point, a point written absolutely and any point at a negative shift are emitted
    // even when they repeat the one before. Otherwise a point counts only if it moved at the
    // reduced level.
    if (i == 0 || shift < 0 || absolute || p != previous) emitted.push_back(p);
    previous = p;
  }
  std::vector<std::vector<std::pair<int32_t, int32_t>>> chunks{{}};
  for (const auto& p : emitted) {
    chunks.back().push_back(p);
    // The new chunk opens as soon as the old one is full, without looking for further points. A
    // part with exactly 64 emitted points therefore has a second chunk holding just the repeated
    // point.
    if (chunks.back().size() == 64) chunks.push_back({p});
  }
  return chunks;
}

TEST(ChartObjectGeometry, RandomPolylinesAgreeWithTheOracleAtEveryShift) {
  // The fixed seed makes each run produce the same polylines, so a failing round can be repeated.
  std::mt19937 random(20261217);
  const DeltaForm forms[] = {DeltaForm::kNibbles, DeltaForm::kByteX, DeltaForm::kByteY,
                             DeltaForm::kTwoBytes, DeltaForm::kAbsolute, DeltaForm::kShortest};
  for (int round = 0; round < 12; ++round) {
    PartSpec part;
    StoredPoint p{static_cast<uint16_t>(20000 + random() % 20000),
                  static_cast<uint16_t>(20000 + random() % 20000)};
    part.points.push_back(p);
    const int count = 1 + static_cast<int>(random() % 300);
    for (int i = 0; i < count; ++i) {
      DeltaForm form = forms[random() % std::size(forms)];
      int32_t dx = 0, dy = 0;
      switch (form) {
        case DeltaForm::kNibbles:
          // A step of (0, 0) in nibbles would be the byte 0x00, which ends the part, so it is
          // drawn again.
          do {
            dx = static_cast<int32_t>(random() % 15) - 7;
            dy = static_cast<int32_t>(random() % 15) - 7;
          } while (dx == 0 && dy == 0);
          break;
        case DeltaForm::kByteX:
          dx = static_cast<int32_t>(random() % 256) - 128;
          // dy runs from -6 to 7. With -7 the code byte would be 0x89, which means two delta
          // bytes, so the x-byte form cannot express it.
          dy = static_cast<int32_t>(random() % 14) - 6;
          break;
        case DeltaForm::kByteY:
          dx = static_cast<int32_t>(random() % 15) - 7;
          dy = static_cast<int32_t>(random() % 256) - 128;
          break;
        case DeltaForm::kTwoBytes:
          dx = static_cast<int32_t>(random() % 256) - 128;
          dy = static_cast<int32_t>(random() % 256) - 128;
          break;
        default:
          // The absolute and the shortest form share this range, which is wider than a signed
          // byte. The shortest choice therefore meets both small and large steps.
          dx = static_cast<int32_t>(random() % 4001) - 2000;
          dy = static_cast<int32_t>(random() % 4001) - 2000;
          break;
      }
      // Stay inside the u16 range so that every step is a real delta.
      if (p.x + dx < 0 || p.x + dx > 65535) dx = -dx;
      if (p.y + dy < 0 || p.y + dy > 65535) dy = -dy;
      p = {static_cast<uint16_t>(p.x + dx), static_cast<uint16_t>(p.y + dy)};
      part.points.push_back(p);
      part.forms.push_back(form);
    }
    ObjectSpec o;
    o.parts.push_back(part);
    InstalledCharts charts({ChartWithObjects({Record(24, {o})}).bytes});
    for (int32_t shift = -3; shift <= 6; ++shift) {
      ViewSpec view;
      view.shift = shift;
      // The origin lies in the middle of the possible start values, so distances of both signs
      // occur and the rounding of negative ones is exercised.
      view.originX = 30000;
      view.originY = 25000;
      LayerOnView v = ReadLayer(view);
      FeatureContext f{};
      ASSERT_EQ(DecodeChartObject(&v.map, v.layer.get(), &f, 0), kChartOk);
      const auto pieces = ReadGeometry(v, f);
      const auto chunks = ExpectedChunks(part, shift, view.originX, view.originY);
      // The number of pieces is asserted first, because the loop indexes both lists with the same
      // i.
      ASSERT_EQ(pieces.size(), chunks.size()) << "round " << round << " shift " << shift;
      for (size_t i = 0; i < chunks.size(); ++i) {
        // A piece that is not the last of its part must report a full buffer.
        EXPECT_EQ(pieces[i].status, i + 1 < chunks.size() ? kChart2BufferFull : kChartOk);
        EXPECT_EQ(pieces[i].points, chunks[i]) << "round " << round << " shift " << shift;
      }
    }
  }
}

TEST(ChartObjectGeometry, HugeShiftsAndSumsStayInRange) {
  // Shifted left by 31, each delta alone leaves the 32-bit range.
  std::vector<StoredPoint> points;
  // x grows by 127 up to 25273, well inside 16 bits, while y stays at 65535. The range problem
  // arises only when the shift is applied.
  for (int i = 0; i < 200; ++i) points.push_back({static_cast<uint16_t>(127 * i), 65535});
  ObjectSpec o = LineObject(points);
  ViewSpec view;
  view.shift = -31;
  view.originX = -2000000000;
  const auto pieces = GeometryOfFirstObject({Record(24, {o})}, view);
  ASSERT_FALSE(pieces.empty());
  for (const Piece& piece : pieces)
    for (const auto& [x, y] : piece.points) {
      EXPECT_LE(x, kCoordinateLimit);
      EXPECT_GE(y, -kCoordinateLimit);
    }
  // The first x is 0 + 2000000000 before the shift, which then multiplies it by 2 to the power 31.
  // It has to stop at the limit and must not wrap to a negative value.
  EXPECT_EQ(pieces[0].points[0].first, kCoordinateLimit);
}

TEST(ChartObjectGeometry, EachObjectOfALineGroupHasItsOwnGeometry) {
  for (const uint8_t tag : {25, 26, 33, 34}) {
    for (const LengthWidth width : {LengthWidth::kByte, LengthWidth::kWord, LengthWidth::kLong}) {
      ObjectSpec a = WithAttributes(LineObject({{1, 1}, {4, 1}}), {5, 5});
      // In the forms that store extra bytes, 25 and 26, these lie between the first object and the
      // second. Reading the geometry of the first must not lose the place where the second begins.
      a.extra = {1, 2, 3, 4, 5, 6, 7, 8};
      ObjectSpec b = LineObject({{9, 9}, {9, 2}, {3, 2}});
      PartSpec ring;
      ring.points = {{20, 20}, {21, 21}};
      b.parts.push_back(ring);
      ObjectRecordSpec r = Record(tag, {a, b});
      r.width = width;
      InstalledCharts charts({ChartWithObjects({r}).bytes});
      LayerOnView v = ReadLayer({});
      FeatureContext f{};
      ASSERT_EQ(DecodeChartObject(&v.map, v.layer.get(), &f, 0), kChartOk);
      // needHeader is 0 while the record still holds another object and 1 after its last one, when
      // the next call has to read a new record header.
      EXPECT_EQ(f.needHeader, 0u);
      EXPECT_EQ(f.attributeLength, 2u);
      auto pieces = ReadGeometry(v, f);
      ASSERT_EQ(pieces.size(), 1u) << int{tag};
      EXPECT_EQ(pieces[0].points, (std::vector<std::pair<int32_t, int32_t>>{{1, 1}, {4, 1}}));
      ASSERT_EQ(DecodeChartObject(&v.map, v.layer.get(), &f, 0), kChartOk);
      EXPECT_EQ(f.needHeader, 1u);
      pieces = ReadGeometry(v, f);
      ASSERT_EQ(pieces.size(), 2u) << int{tag};
      EXPECT_EQ(pieces[0].points,
                (std::vector<std::pair<int32_t, int32_t>>{{9, 9}, {9, 2}, {3, 2}}));
      EXPECT_EQ(pieces[1].points, (std::vector<std::pair<int32_t, int32_t>>{{20, 20}, {21, 21}}));
      EXPECT_EQ(DecodeChartObject(&v.map, v.layer.get(), &f, 0), kChart2EndOfObjects);
    }
  }
}

TEST(ChartObjectDecoder, GroupScaleTestedPerObjectOrOncePerGroup) {
  struct Case {
    uint8_t tag;
    // Tags 25 and 33 keep a scale in each object, so only the middle one is dropped. Tags 26 and
    // 34 have one scale for the group, so here the whole group goes.
    std::vector<uint8_t> shownClasses;
  } const cases[] = {{25, {1, 3}}, {33, {1, 3}}, {26, {}}, {34, {}}};
  for (const Case& c : cases) {
    ObjectSpec a = LineObject({{1, 1}, {2, 2}});
    a.scale = 0x35;
    ObjectSpec b = a;
    // 0x01 covers the indexes 0 and 1, and 0x35 covers 3 to 5. At index 4 the first and third
    // objects show and the second does not.
    b.scale = 0x01;
    ObjectSpec d = a;
    ObjectRecordSpec r = Record(c.tag, {a, b, d});
    r.scale = 0x01;  // the shared scale of 26 and 34
    r.objectClass = 1;
    // A second group with another class shows that rejecting an object or a whole group still
    // leads to the next record.
    ObjectRecordSpec second = r;
    second.objectClass = 3;
    InstalledCharts charts({ChartWithObjects({r, second}).bytes});
    ViewSpec view;
    view.scaleIndex = 4;
    LayerOnView v = ReadLayer(view);
    const Decoded decoded = DecodeAll(v, kTestScale);
    std::vector<uint8_t> classes;
    for (const FeatureContext& f : decoded.objects) classes.push_back(f.objectClass);
    // Per object: a and d of each group; shared 0x01: none at index 4.
    std::vector<uint8_t> expected;
    for (uint8_t k : c.shownClasses) expected.insert(expected.end(), {k, k});
    EXPECT_EQ(classes, expected) << int{c.tag};
  }
}

TEST(ChartObjectGeometry, MissingArguments) {
  MapContext2 map{};
  LayerContext layer{};
  FeatureContext f{};
  VectorContext vector{};
  MapData data{};
  EXPECT_EQ(ReadObjectGeometry(nullptr, &layer, &f, &vector, &data), kChart2MissingArgument);
  EXPECT_EQ(ReadObjectGeometry(&map, &layer, &f, nullptr, &data), kChart2MissingArgument);
  EXPECT_EQ(ReadObjectGeometry(&map, &layer, &f, &vector, nullptr), kChart2MissingArgument);
  // A layer not decoding an object: nothing is done.
  layer.state = kObjectsEnded;
  // The count is a marker: when there is no object to read, the call must leave the caller's data
  // as it is.
  data.count = 7;
  EXPECT_EQ(ReadObjectGeometry(&map, &layer, &f, &vector, &data), kChartOk);
  EXPECT_EQ(data.count, 7);
}

// ---- hostile lists ----

TEST(ChartObjectHostileLists, SkipJumpsThatGoRoundEndDamaged) {
  // A jump to itself makes no progress at all, while a jump to the start of the list returns the
  // object of tag 54 on each round. Both have to end with kChart2Damaged, so the decoder must
  // bound the walk as a whole and not just compare a jump with its own position.
  for (const bool toItself : {false, true}) {
    ObjectRecordSpec skip;
    skip.tag = 19;
    // The box lies far outside the view, so the view test takes the jump each time it meets the
    // record.
    skip.box[0] = skip.box[1] = 60000;
    skip.box[2] = skip.box[3] = 60001;
    const ObjectChart chart = ChartWithObjects(
        {Record(54, {Point(0, 0)}), skip}, [&](ChartFixtureWriter& w, ObjectListLayout& layout) {
          w.PatchU32(layout.jumps[0], toItself ? layout.records[1] : layout.start);
        });
    InstalledCharts charts({chart.bytes});
    const Decoded d = EndsWithin(kWalkDeadline, [] {
      LayerOnView v = ReadLayer({});
      return DecodeAll(v, kTestView);
    });
    EXPECT_EQ(d.end, kChart2Damaged) << toItself;
    // The number of objects returned before the walk is given up stays below the size of the file
    // in bytes.
    EXPECT_LT(d.objects.size(), chart.bytes.size());
  }
}

TEST(ChartObjectHostileLists, BackwardJumpToEarlierObjectsIsFollowed) {
  // Earlier in the file, before the list: two objects and the end.
  ObjectRecordSpec skip;
  skip.tag = 19;
  skip.box[0] = skip.box[1] = 60000;
  skip.box[2] = skip.box[3] = 60001;
  skip.group = {Record(54, {Point(0, 0, 1)})};
  // The last callback sets this while writing the earlier list, and the patch callback reads it
  // afterwards. Both hold it by reference, so it must outlive the building of the chart.
  uint32_t earlier = 0;
  const ObjectChart chart = ChartWithObjects(
      {Record(54, {Point(0, 0, 2)}), skip},
      [&](ChartFixtureWriter& w, ObjectListLayout& layout) { w.PatchU32(layout.jumps[0], earlier); },
      [&](ChartFixtureWriter& w) {
        earlier = w.At();
        WriteObjectList(w, {Record(54, {Point(0, 0, 3)}), Record(54, {Point(0, 0, 4)})});
      });
  ASSERT_LT(earlier, chart.layout.start);
  InstalledCharts charts({chart.bytes});
  const Decoded d = EndsWithin(kWalkDeadline, [] {
    LayerOnView v = ReadLayer({});
    return DecodeAll(v, kTestView);
  });
  EXPECT_EQ(d.end, kChart2EndOfObjects);
  // Class 2 comes from the list itself, then 3 and 4 from the earlier one, whose end record
  // finishes the walk. Class 1 in the skipped group is never returned. A rule that refused all
  // backward jumps would break this case.
  ASSERT_EQ(d.objects.size(), 3u);
  EXPECT_EQ(d.objects[1].objectClass, 3);
  EXPECT_EQ(d.objects[2].objectClass, 4);
}


TEST(ChartObjectHostileLists, PartTableRunningPastTheFileEndReadsOnlyTheEntriesItHolds) {
  // Past the end the port gives zeros: each missing entry would be one more
  // part at position 0, 65535 of them.
  ObjectSpec o = LineObject({{0, 0}, {5, 0}});
  // The table claims 65535 parts, but only the first entry was written for one.
  o.partCountOverride = 0xFFFF;
  const ObjectChart chart = ChartWithObjects({Record(24, {o})});
  InstalledCharts charts({chart.bytes});
  LayerOnView v = ReadLayer({});
  FeatureContext f{};
  ASSERT_EQ(DecodeChartObject(&v.map, v.layer.get(), &f, 0), kChartOk);
  const auto pieces = EndsWithin(kWalkDeadline, [&] { return ReadGeometry(v, f); });
  EXPECT_EQ(v.layer->state, static_cast<uint32_t>(kGeometryFinished));
  // An entry of the part table takes four bytes, so a file cannot hold more entries than a quarter
  // of its size.
  EXPECT_LT(pieces.size(), chart.bytes.size() / 4);
  ASSERT_FALSE(pieces.empty());
  // Cutting the table short must not cost the real part at its front.
  EXPECT_EQ(pieces[0].points, (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {5, 0}}));
}

}  // namespace chart_objects_test
