#pragma once
// The user data file (".usr"): the user's waypoints, routes, icons and
// trails on a storage device, written by an export of the kinds the user
// selected and read by an import that adds to the store whatever it does
// not hold yet (user_data_sections.h gives the sections). The file is
// written and read with the stream's typed values: a flag is one byte 0 or
// 1 (any non-zero byte reads as set), a text an int32 byte count and that
// many bytes of 8-bit text with "|n|" bank escapes (a count of 0 or outside
// 0..1024 reads as an empty text).
//
// The commands run in the search service's task (never on the Flash or
// FlashProgrammer task: they wait for storage jobs) and tell their
// requester how they go (user_data_messages.h).
//
// Export. The name must be one the card takes (its legal-name rule: letters,
// digits, '.', and " _^$~!#%&-{}@'`", not empty, not dots only) and the
// device's own rule; the name never becomes a host path otherwise. A new
// name is written directly. An existing file of the name is kept until its
// replacement is complete: the data goes to "<name>~" first (a file of that
// name left by an earlier failure is erased), is read back and checked, and
// only then is the old file erased and the new one renamed. A failed export
// takes its own file back and leaves the old one as it was.
//
// Import. The whole file is checked before anything is added, so a file
// that is cut short, of another version or otherwise broken adds nothing
// (result 2). Only a refusal of the store (full, over its budget, a record
// write that failed) can stop an import half way: what was added before
// stays, a route or trail half built is removed again (result 3).

#include <cstdint>

#include "kernel/mail_address.h"
#include "kernel/stream.h"
#include "kernel/string.h"
#include "userdata/layer.h"
#include "userdata/user_data_sections.h"

namespace userdata {

// The file of commands 14 and 19.
inline constexpr char kDefaultUserDataFileName[] = "Data.usr";

// --- Bodies, over any stream ------------------------------------------------------------

// Writes the file's sections to out: kUserDataSaved, or kUserDataSaveFailed
// when out refused a write (or a trail gave fewer points than it counts).
int32_t ExportUserDataBody(int32_t flags, tStream& out, const tPointDataKeepers& keepers,
                           tTransferProgress* progress);
// Reads the file's sections from in's read position, at most limit bytes
// (bytes after the sections are not looked at). The input is walked once to
// check it, then again to import it (a file handle is sought back, a memory
// stream's read position set back). Another kind of stream, whose refills
// could not be undone, is checked as far as its buffer reaches; when that is
// not the whole input it is imported in one walk, which a broken input stops
// where it breaks. kUserDataLoaded, kUserDataInvalid or kUserDataRefused.
int32_t ImportUserDataBody(int32_t flags, tStream& in, int64_t limit, const tPointDataKeepers& keepers,
                           tTransferProgress* progress);

// --- The file on a device ---------------------------------------------------------------

// True when the device would take name for a new user data file.
bool IsUserDataFileName(int16_t device, const tString& name);
// The name an existing file's replacement is written under.
tString TemporaryUserDataFileName(const tString& name);

// The export without messages: kUserDataSaved, or why the file could not
// be written (kUserDataSaveNoRoom, kUserDataSaveReadOnly,
// kUserDataSaveNameTaken, kUserDataSaveFailed).
// time: the new file's time stamp (tDateTime seconds).
int32_t WriteUserDataFile(const tPointDataKeepers& keepers, int32_t flags, int16_t device, const tString& name,
                          int32_t time, tTransferProgress* progress);
// The import without messages: the device's file of the name, one that
// differs in case only counting as that name (as the export's).
// kUserDataNotOpened when there is none, kUserDataReadFailed when it cannot
// be opened or its medium fails while it is read; else as ImportUserDataBody.
int32_t ReadUserDataFile(const tPointDataKeepers& keepers, int32_t flags, int16_t device, const tString& name,
                         tTransferProgress* progress);

// --- Commands -----------------------------------------------------------------------------
//
// Each posts progress while it works and its result at the end to the
// requester, and answers the result.

// Command 61: save progress (12), save result (13).
int32_t ExportUserData(const tPointDataKeepers& keepers, int32_t flags, int16_t device, const tString& name,
                       int32_t time, tMailAddress requester);
// Command 14: command 61 with the name "Data.usr".
int32_t ExportDefaultUserDataFile(const tPointDataKeepers& keepers, int32_t flags, int16_t device, int32_t time,
                                  tMailAddress requester);
// Command 62: load progress (17), load result (18).
int32_t ImportUserData(const tPointDataKeepers& keepers, int32_t flags, int16_t device, const tString& name,
                       tMailAddress requester);
// Command 19: command 62 with the name "Data.usr".
int32_t ImportDefaultUserDataFile(const tPointDataKeepers& keepers, int32_t flags, int16_t device,
                                  tMailAddress requester);

}  // namespace userdata
