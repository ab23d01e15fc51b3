/*
 * Serves map label texts from a cache in which a string can sit in just one slot, and reads the
 * library file on a miss. GetMapString hands a file-backed source to the program's shared cache,
 * which checks the slot and, on a miss, fetches, tidies and stores the text under its mutex. The
 * cache sees the source only as an interface, so it needs no knowledge of files.
 */
#include "map/map_strings.h"

#include "kernel/static_object.h"
#include "map/ky5_library.h"
#include "map/ky5_stream.h"
#include "map/map_database.h"
#include "storage/file_handle.h"

namespace map {

namespace {

// Works as a modulus only while the slot count is a power of two: 5 and 133 both give slot 5.
constexpr int32_t kSlotMask = kMapStringSlots - 1;
constexpr int32_t kEmptySlot = -1;

// Reads a miss from the library's own file.
class tLibraryFileSource : public tMapStringSource {
 public:
  tString ReadMapString(int16_t library, int32_t id) override {
    if (!gMapDatabase.Built()) return tString();
    const tKy5LibraryRef lib = gMapDatabase->Library(library);
    if (!lib) return tString();
    storage::tFile file;
    if (!file.Open(lib->fileId, true)) return tString();
    tString text = ReadLibraryString(file, *lib, id);
    file.Close();
    return text;
  }
};

kernel::tStaticObject<tMapStringCache> gCache;

}  // namespace

tMapStringCache& ProgramMapStringCache() {
  if (!gCache.Built()) gCache.Build();
  return *gCache.Get();
}

tMapStringCache::tMapStringCache() {
  for (int32_t i = 0; i < kMapStringSlots; ++i) {
    ids_[i] = kEmptySlot;
    libraries_[i] = -1;
  }
}

tString tMapStringCache::Get(int16_t library, int32_t id, tMapStringSource& source) {
  tMutexGuard guard(mutex_);
  const int32_t slot = id & kSlotMask;
  // The empty mark is also a possible id: without the last test, -1 could match a cleared slot and
  // return its stale text.
  if (ids_[slot] == id && libraries_[slot] == library && id != kEmptySlot) return texts_[slot];
  if (library == -1) return tString();
  tString text = source.ReadMapString(library, id);
  DropInterstateBlank(text);
  ids_[slot] = id;
  libraries_[slot] = library;
  texts_[slot] = text;
  return text;
}

void tMapStringCache::Clear() {
  tMutexGuard guard(mutex_);
  for (int32_t& id : ids_) id = kEmptySlot;
}

tString ReadLibraryString(tStream& s, const tKY5Library& library, int32_t id) {
  tString text;
  const int32_t table = library.description.textTableAOffset;
  if (table == 0 || id < 0) return text;
  int32_t offset = 0;
  // Summed in 64 bits so that a large id cannot overflow: entry 3 of a table at 1000 is read at
  // 1012.
  if (!Ky5Seek(s, int64_t{table} + int64_t{4} * id)) return text;
  s.ReadInt(offset);
  if (Ky5Failed(s) || !Ky5Seek(s, int64_t{library.textTableAData} + offset)) return text;
  ReadKy5String(s, text);
  // A read error part way through must not leave half a text.
  if (Ky5Failed(s)) text.Clear();
  return text;
}

void DropInterstateBlank(tString& text) {
  if (text.Length() > 2 && text.At(0) == CharUnit('I') && text.At(1) == CharUnit('-') &&
      text.At(2) == CharUnit(' ')) {
    text.Delete(2, 2);
  }
}

tString GetMapString(int16_t library, int32_t id) {
  tLibraryFileSource source;
  return ProgramMapStringCache().Get(library, id, source);
}

void ClearMapStringCache() {
  ProgramMapStringCache().Clear();
}

}  // namespace map
