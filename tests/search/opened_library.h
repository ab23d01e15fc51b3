#pragma once
// A library's bytes opened as the unit opens a card file, without the
// storage manager: the bytes as a lenient stream (zeros past the end, as a
// card file reads) and the library object opened over them. For tests that
// read one library at a time on the test thread.

#include <gtest/gtest.h>

#include <cstdint>

#include "kernel/heap.h"
#include "map/ky5_fixture.h"
#include "map/ky5_library.h"

namespace search_test {

class tOpenedLibrary {
 public:
  // The library is opened through a stream of its own, as the database
  // opens a library; File() is another, as a search opens the file again.
  explicit tOpenedLibrary(const std::vector<uint8_t>& bytes, int16_t number = 0,
                          bool device0 = false)
      : file_(bytes), library_(kernel::HeapNew<map::tKY5Library>()) {
    library_->libraryNumber = number;
    map_test::tFileBytes opening(bytes);
    library_->OpenStream(*opening, device0, false, 0, {});
    file_->SetVersion(library_->header.version);
  }

  map::tKY5Library& Library() { return *library_; }
  kernel::tStream& File() { return *file_; }

 private:
  map_test::tFileBytes file_;
  map::tKy5LibraryRef library_;
};

// Tests that open libraries empty the symbols the libraries share before and
// after each: map_test::tLibraryTest (map/aviation_fixture.h).

}  // namespace search_test
