/*
 * Turns the bytes of a user data file into plain structs and builds such bytes by hand, so that
 * tests can judge the product's output and feed it chosen input. ReadUsr walks the sections in
 * their fixed order of waypoints, routes, icons and trails, and one failure flag, set when the
 * bytes run out, ends every loop and decides the result. tUsrWriter appends fields to a byte
 * builder through chained calls and checks nothing, so counts that disagree with what follows are
 * possible. The caller has to make the calls in file order.
 */
#pragma once
// The layout of a user data file and of a transfer image, read and written by
// code of the tests' own, apart from the product's sections: a reader that
// takes bytes back into plain values (flag bytes and text bytes as they are),
// and a writer of hand-made inputs, hostile ones included.
//
// Both forms share the order of fields; a flag is one byte, a text an int32
// count and that many bytes.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "byte_builder.h"

namespace userdata_test {

struct tUsrWaypoint {
  int32_t northing = 0;
  int32_t easting = 0;
  int32_t altitude = 0;
  std::string name;
  std::string comment;
  int32_t time = 0;
  int32_t symbol = 0;
  int16_t flags = 0;
  bool operator==(const tUsrWaypoint&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const tUsrWaypoint& w) {
  return out << "{" << w.northing << ", " << w.easting << ", " << w.altitude << ", \"" << w.name << "\", \""
             << w.comment << "\", " << w.time << ", " << w.symbol << ", " << w.flags << "}";
}

// The points carry full waypoints, as in the file, and no slot numbers.
struct tUsrRoute {
  std::string name;
  uint8_t reversed = 0;
  std::vector<tUsrWaypoint> points;
};

struct tUsrIcon {
  int32_t northing = 0;
  int32_t easting = 0;
  int32_t symbol = 0;
  bool operator==(const tUsrIcon&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const tUsrIcon& i) {
  return out << "{" << i.northing << ", " << i.easting << ", " << i.symbol << "}";
}

struct tUsrPoint {
  int32_t northing = 0;
  int32_t easting = 0;
  uint8_t connected = 0;
  bool operator==(const tUsrPoint&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const tUsrPoint& p) {
  return out << "{" << p.northing << ", " << p.easting << ", " << int{p.connected} << "}";
}

struct tUsrTrail {
  std::string name;
  uint8_t shown = 0;
  // The count from the trail's head. It can be smaller than the number of points, because a chunk
  // is always read whole.
  int16_t count = 0;
  int16_t maximum = 0;
  std::vector<int16_t> chunks;
  std::vector<tUsrPoint> points;
};

struct tUsrContents {
  uint16_t version = 0;
  uint16_t reserved = 0;
  // Runs parallel to waypoints: slots[i] belongs to waypoints[i].
  std::vector<uint16_t> slots;
  std::vector<tUsrWaypoint> waypoints;
  std::vector<tUsrRoute> routes;
  std::vector<tUsrIcon> icons;
  std::vector<tUsrTrail> trails;
  // Bytes after the last section.
  size_t rest = 0;
};

// Reads the bytes; false when they end inside a section.
class tUsrReader {
 public:
  explicit tUsrReader(const tBytes& bytes) : bytes_(bytes) {}

  // Counts are signed, so a negative one reads as an empty section. Call it once per reader, since
  // the position is not reset.
  bool Read(tUsrContents& c) {
    c.version = U16();
    c.reserved = U16();
    const int16_t w = I16();
    for (int16_t i = 0; i < w && ok_; ++i) {
      c.slots.push_back(U16());
      c.waypoints.push_back(Waypoint());
    }
    const int16_t r = I16();
    for (int16_t i = 0; i < r && ok_; ++i) {
      tUsrRoute route;
      route.name = Text();
      const int16_t p = I16();
      route.reversed = U8();
      for (int16_t k = 0; k < p && ok_; ++k) route.points.push_back(Waypoint());
      c.routes.push_back(route);
    }
    const int16_t n = I16();
    for (int16_t i = 0; i < n && ok_; ++i) {
      tUsrIcon icon;
      icon.northing = I32();
      icon.easting = I32();
      icon.symbol = I32();
      c.icons.push_back(icon);
    }
    const int16_t t = I16();
    for (int16_t i = 0; i < t && ok_; ++i) {
      tUsrTrail trail;
      trail.name = Text();
      trail.shown = U8();
      trail.count = I16();
      trail.maximum = I16();
      // Chunks are read until the head's count is reached: for 450 points, chunks of 200, 200 and
      // 50.
      while (ok_ && static_cast<int32_t>(trail.points.size()) < trail.count) {
        const int16_t chunk = I16();
        // A chunk without points would never bring the loop closer to its end.
        if (chunk <= 0) return false;
        trail.chunks.push_back(chunk);
        for (int16_t k = 0; k < chunk && ok_; ++k) {
          tUsrPoint point;
          point.northing = I32();
          point.easting = I32();
          point.connected = U8();
          trail.points.push_back(point);
        }
      }
      c.trails.push_back(trail);
    }
    // Zero when the last trail ends exactly at the end of the bytes.
    c.rest = bytes_.size() - at_;
    return ok_;
  }

 private:
  // Past the end it returns 0 and clears ok_, which stays false from then on. The readers built on
  // it need no checks of their own, and counts read after that come out as 0.
  uint8_t U8() {
    if (at_ >= bytes_.size()) {
      ok_ = false;
      return 0;
    }
    return bytes_[at_++];
  }
  uint16_t U16() { return static_cast<uint16_t>(U8() | U8() << 8); }
  int16_t I16() { return static_cast<int16_t>(U16()); }
  int32_t I32() {
    // The halves are joined as unsigned numbers, so a set top bit causes no trouble in the shift;
    // the final cast turns 0xFFFFFFFB into -5.
    const uint32_t low = U16();
    return static_cast<int32_t>(low | uint32_t{U16()} << 16);
  }
  std::string Text() {
    const int32_t n = I32();
    std::string text;
    // Testing ok_ stops a huge count at the end of the bytes.
    for (int32_t i = 0; i < n && ok_; ++i) text.push_back(static_cast<char>(U8()));
    return text;
  }
  tUsrWaypoint Waypoint() {
    tUsrWaypoint w;
    w.northing = I32();
    w.easting = I32();
    w.altitude = I32();
    w.name = Text();
    w.comment = Text();
    w.time = I32();
    w.symbol = I32();
    w.flags = I16();
    return w;
  }

  // Held by reference: the bytes must outlive the reader.
  const tBytes& bytes_;
  size_t at_ = 0;
  bool ok_ = true;
};

inline bool ReadUsr(const tBytes& bytes, tUsrContents& contents) { return tUsrReader(bytes).Read(contents); }

// Hand-made inputs, field by field.
class tUsrWriter {
 public:
  // flagSet is the byte written for every true flag, so tests can try values other than 1.
  explicit tUsrWriter(uint8_t flagSet = 1) : flagSet_(flagSet) {}

  tUsrWriter& Header(uint16_t version = 2) {
    b_.I16(version).I16(0);
    return *this;
  }
  // Serves for every 16-bit number of the layout: section counts, slots and chunk lengths.
  tUsrWriter& Count(int16_t n) {
    b_.I16(n);
    return *this;
  }
  tUsrWriter& Text(const std::string& text) {
    // The count is always the text's true length. A wrong one has to go in through Bytes or Raw.
    b_.I32(static_cast<int64_t>(text.size())).Text(text);
    return *this;
  }
  tUsrWriter& Flag(bool set) {
    b_.U8(set ? flagSet_ : 0);
    return *this;
  }
  tUsrWriter& Waypoint(const tUsrWaypoint& w) {
    b_.I32(w.northing).I32(w.easting).I32(w.altitude);
    Text(w.name).Text(w.comment);
    b_.I32(w.time).I32(w.symbol).I16(w.flags);
    return *this;
  }
  tUsrWriter& Icon(const tUsrIcon& icon) {
    b_.I32(icon.northing).I32(icon.easting).I32(icon.symbol);
    return *this;
  }
  // Writes no points: the caller follows with Count for each chunk's length and then Point.
  tUsrWriter& TrailHead(const std::string& name, bool shown, int16_t count, int16_t maximum) {
    Text(name).Flag(shown);
    b_.I16(count).I16(maximum);
    return *this;
  }
  tUsrWriter& Point(const tUsrPoint& p) {
    b_.I32(p.northing).I32(p.easting);
    // Any non-zero connected value becomes the writer's flag byte.
    return Flag(p.connected != 0);
  }
  tUsrWriter& Raw(const tBytes& bytes) {
    b_.Bytes(bytes);
    return *this;
  }
  // Gives the bare builder for fields of any value. The chain then continues on the builder, so
  // writer methods are no longer available in it.
  tByteBuilder& Bytes() { return b_; }
  tBytes Get() const { return b_.Get(); }

 private:
  tByteBuilder b_;
  uint8_t flagSet_;
};

}  // namespace userdata_test
