#pragma once
// The map string cache: the texts of the libraries' string tables (text
// table A) by library number and string number, kept in 128 slots shared by
// every caller. Labels ask for the same strings on every redraw; a hit costs
// a lock and a copy, no file access.
//
// The slot of a string is its number's seven lowest bits (negative numbers
// too), so two numbers that agree in them evict each other. The library
// numbers are list positions: the database clears the cache whenever it has
// reloaded its libraries, so no text of another library survives.
//
// Locks: the cache's own mutex, held through the file read of a miss.
// Callers hold the map readers' busy count (or run where the database
// coordinates with them), so the library list stays as it is.

#include <cstdint>

#include "kernel/mutex.h"
#include "kernel/stream.h"
#include "kernel/string.h"
#include "map/layer.h"

namespace map {

class tKY5Library;

inline constexpr int32_t kMapStringSlots = 128;

// Where a miss reads a text from.
class tMapStringSource {
 public:
  virtual ~tMapStringSource() = default;
  virtual tString ReadMapString(int16_t library, int32_t id) = 0;
};

class tMapStringCache {
 public:
  tMapStringCache();
  tMapStringCache(const tMapStringCache&) = delete;
  tMapStringCache& operator=(const tMapStringCache&) = delete;

  // Library -1 gives an empty text and leaves the cache as it is.
  tString Get(int16_t library, int32_t id, tMapStringSource& source);
  // Every slot empty (the texts stay until overwritten).
  void Clear();

 private:
  int32_t ids_[kMapStringSlots];
  int16_t libraries_[kMapStringSlots];
  tString texts_[kMapStringSlots];
  tMutex mutex_;
};

// String id of a library from the stream of its file: the offset at the
// string table + 4 x id, then the Ky5 text at the string data + offset. An
// empty text when the library has no string table or the read fails.
tString ReadLibraryString(tStream& s, const tKY5Library& library, int32_t id);

// "I- 95" becomes "I-95": the one blank after an interstate prefix goes.
void DropInterstateBlank(tString& text);

// The program's cache, read through the map database's libraries.
tMapStringCache& ProgramMapStringCache();
tString GetMapString(int16_t library, int32_t id);
void ClearMapStringCache();

}  // namespace map
