#pragma once
// The title a vector chart file carries, as the Map Data screen lists it.
//
// First generation: the u32 at 0 (two u16, low first) is the offset O of a
// title block; an int16 of at least 58 at O says the block holds a title,
// the 20 one-byte characters at O + 34 (trailing blanks dropped). A block
// that does not lie whole inside the file gives no title.
//
// Second generation, files over 512 bytes only: the u16 at 17 is the tag
// of the title record; a walk over the file's header (see the .cpp) leads
// to a run of records {u16 tag, int16 length, bytes}, in which the record
// of that tag holds the title. The walk ends without a title at the file's
// end, at a negative length or offset, at a record of another tag over 20
// bytes, after a record whose tag is above 11, or once it has covered as
// many bytes as the file holds: no file can keep it going.
//
// The reader moves about in the stream's whole data (tStream::DataSize,
// SeekData): a tFile of the chart, or a lenient memory stream.
//
// Context: the caller's task; the stream is the caller's. Lock: none.

#include "kernel/stream.h"
#include "kernel/string.h"
#include "ui/screens/setup/layer.h"

namespace ui::screens::setup {

// The title as found, capitalised (first letter of each word upper case);
// false when the data could no longer be read at the end (a file closed or
// lost), the title then not to be used. An empty title is no title.
bool ReadChartTitle(tStream& chart, bool secondGeneration, tString& title);

// A title worth showing instead of the file name: at least two characters,
// the second a printable one (32 or above, not 127).
bool IsUsableChartTitle(const tString& title);

}  // namespace ui::screens::setup
