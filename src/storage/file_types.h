#pragma once
// File type codes, worked out from the last three characters of a file's
// name, and the default list of map folders on a card.

#include <cstdint>

#include "kernel/string.h"

#include "storage/layer.h"

namespace kernel {
class tStream;
}

namespace storage {

// The codes the rest of the unit picks files by.
enum tFileType : int32_t {
  kUnknownFileType = 0,
  kUserDataFileType = 3,
  kMapLibraryFileType = 10,
  kChartFileType = 12,
};

// The code of an extension (compared in lower case); 0 when it is none of the
// known ones. Callers pass the name's last three characters, without the dot.
int32_t FileTypeFromExtension(const tString& extension);
// The code of a file name from its last three characters; 0 for a name of
// three characters or fewer.
int32_t FileTypeFromName(const tString& name);
// A chart file of the second generation: its lower-cased name holds "nv2"
// after its first character. Every reader of chart files tells the two
// generations apart by this one test.
bool IsSecondGenerationChartName(const tString& name);

inline constexpr int kMapFolderCount = 5;
// Entries 0-3 the default map folders ("maps\", ...), entry 4 empty.
void DefaultMapFolders(tString (&folders)[kMapFolderCount]);
// The five strings in order.
void WriteMapFolders(tStream& stream, const tString (&folders)[kMapFolderCount]);

}  // namespace storage
