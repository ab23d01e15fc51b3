#pragma once
// A Ky5 library file's bytes as the unit meets them: the library opened
// over a lenient stream of its own, as the map database opens one, and a
// second lenient stream over the same bytes, its version the library's, as
// a search opens the file again. Both live as long as the object; the
// caller forgets the symbols the library shared when it is done.

#include "fuzz_support.h"
#include "kernel/heap.h"
#include "map/ky5_library.h"

namespace fuzz {

class tFuzzLibrary {
 public:
  tFuzzLibrary(const tBytes& file, bool device0) : library_(HeapNew<map::tKY5Library>()) {
    FUZZ_CHECK(library_);
    tMemoryStream opening;
    Load(opening, file);
    opening.SetLenient(true);
    library_->OpenStream(opening, device0, false, 0, {});
    Load(file_, file);
    file_.SetLenient(true);
    file_.SetVersion(library_->header.version);
  }
  tFuzzLibrary(const tFuzzLibrary&) = delete;
  tFuzzLibrary& operator=(const tFuzzLibrary&) = delete;

  map::tKY5Library& Library() { return *library_; }
  tMemoryStream& File() { return file_; }

 private:
  map::tKy5LibraryRef library_;
  tMemoryStream file_;
};

}  // namespace fuzz
