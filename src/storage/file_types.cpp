/*
 * Sorts files by the last three characters of their names and supplies the default map folders.
 */
#include "storage/file_types.h"

#include "kernel/stream.h"

namespace storage {

namespace {

struct tExtensionType {
  char extension[4];
  int32_t type;
};

// Each extension once; the first match wins. Codes 6 and 27 belong to none.
constexpr tExtensionType kExtensionTypes[] = {
    {"ky5", 10}, {"vcm", 10}, {"vrm", 14}, {"slg", 2},  {"mlb", 17}, {"mdr", 16},
    {"usr", 3},  {"txt", 4},  {"vaf", 5},  {"bt1", 8},  {"bt2", 7},  {"vdr", 9},
    {"vop", 11}, {"nav", 12}, {"001", 12}, {"nv2", 12}, {"vcf", 13}, {"bt5", 1},
    {"blg", 15}, {"png", 18}, {"jpg", 19}, {"wav", 20}, {"ogg", 21}, {"mp3", 23},
    {"wma", 22}, {"aac", 24}, {"vuf", 25}, {"spx", 26}, {"m3u", 28},
};

constexpr const char* kDefaultMapFolders[kMapFolderCount - 1] = {
    "maps\\", "maps\\basemaps\\", "maps\\offroad_roads\\", "maps\\topo\\"};

}  // namespace

int32_t FileTypeFromExtension(const tString& extension) {
  tString lower = extension;
  lower.ToLower();
  // The length is checked first because the loop below reads exactly three characters.
  if (lower.Length() != 3) return kUnknownFileType;
  for (const tExtensionType& row : kExtensionTypes) {
    bool same = true;
    for (int i = 0; i < 3 && same; ++i) same = lower.At(i) == CharUnit(row.extension[i]);
    if (same) return row.type;
  }
  return kUnknownFileType;
}

int32_t FileTypeFromName(const tString& name) {
  const int length = name.Length();
  if (length <= 3) return kUnknownFileType;
  // Mid takes the first and the last index: "map.vcm" has length 7, so 4 to 6 gives "vcm" and code
  // 10. No dot is asked for, so "mynav" gives 12 as well.
  return FileTypeFromExtension(name.Mid(length - 3, length - 1));
}

// "a1.NV2" is found at 3 and passes; "nv2.img" is not found from 1 on and fails.
bool IsSecondGenerationChartName(const tString& name) {
  tString lower = name;
  lower.ToLower();
  // An occurrence at 0 does not count, a later one does.
  return lower.FindText(tString::FromText("nv2"), 1) > 0;
}

void DefaultMapFolders(tString (&folders)[kMapFolderCount]) {
  // All five are cleared, as the loop below fills only the first four and the caller's last entry
  // may hold text.
  for (tString& folder : folders) folder.Clear();
  for (int i = 0; i < kMapFolderCount - 1; ++i) folders[i] = tString::FromText(kDefaultMapFolders[i]);
}

void WriteMapFolders(tStream& stream, const tString (&folders)[kMapFolderCount]) {
  for (const tString& folder : folders) stream.WriteString(folder);
}

}  // namespace storage
