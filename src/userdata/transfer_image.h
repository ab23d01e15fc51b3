#pragma once
// The user data transfer image: the user's waypoints, routes, icons and
// trails as one packed block of bytes that a unit hands to a computer, or
// takes from one, over a serial port. It holds the sections of the user data
// file (user_data_sections.h) laid out byte by byte, little-endian, without
// padding: a flag is one byte 0x00 or 0xFF (any non-zero byte reads as set),
// a text an int32 length n and n bytes, one per character (its character
// code only: the bank is not sent; on reading "|n|" switches the bank and
// trailing zero characters are dropped).
//
// Limits. An image never exceeds kTransferImageBytes: one that would (a
// store full of long routes can) is not built at all rather than sent cut
// short. An image taken in is read only within the length it came with, and
// checked whole before anything is added: lengths and counts that run past
// its end, a trail chunk of no points or of 10000 or more, or another
// version add nothing (result 2).
//
// The commands run in the search service's task and tell their requester
// how they go (user_data_messages.h). What happens on the wire, the frame
// around the image, is transfer_link.h.

#include <cstdint>

#include "kernel/mail_address.h"
#include "storage/flash_messages.h"
#include "userdata/layer.h"
#include "userdata/user_data_sections.h"

namespace userdata {

// The most bytes an image holds (0x60000).
inline constexpr int32_t kTransferImageBytes = 393216;

// Builds the image of the selected kinds (command 16's body), reporting
// progress by quarters (divisor 4). kUserDataSaved with image holding the
// bytes (its length the bytes used); kUserDataSaveFailed with image empty
// when there is no memory for the buffer or the sections do not fit in it.
int32_t BuildUserDataImage(int32_t flags, const tPointDataKeepers& keepers, tTransferProgress* progress,
                           tByteBlock& image);
// Reads an image of length bytes (command 15's body): kUserDataLoaded,
// kUserDataInvalid or kUserDataRefused, as an import of a user data file.
int32_t ReadUserDataImage(int32_t flags, const uint8_t* bytes, int32_t length, const tPointDataKeepers& keepers,
                          tTransferProgress* progress);

// Where a built image goes: the serial server's send of one framed block.
class tUserDataBlockSender {
 public:
  virtual ~tUserDataBlockSender() = default;
  // False when the block could not be queued.
  virtual bool SendBlock(const tByteBlock& image) = 0;
};

// What follows every receipt of an image, whatever its result: the unit
// leaves the data transfer mode it was put in for it (the window
// compositor's test mode back to 0, alarms on again, the tests flag cleared
// and committed, the model's page group and its first layout made current,
// the compositor started again). Bound by the composition root.
class tTransferModePort {
 public:
  virtual ~tTransferModePort() = default;
  // Context: a task (the search service's).
  virtual void LeaveTransferMode() = 0;
};
// The bound port, for the search service's command 15 to pass on; null
// while unbound.
void SetTransferModePort(tTransferModePort* port);
tTransferModePort* TransferModePort();

// Command 16: builds the image into array (replacing what it held) and hands
// it to the sender. Save progress (12) while building, then the save result
// (13): kUserDataSaved when built and queued, kUserDataSaveFailed when it
// could not be built or queued (or there is no sender). Answers the result.
int32_t SendUserData(const tPointDataKeepers& keepers, tByteBlock& array, int32_t flags, tMailAddress requester,
                     tUserDataBlockSender* sender);
// Command 15: reads the image the array holds (array.length bytes of it).
// Load progress (17) while reading; then the transfer mode is left (when a
// port is given) and the load result (18) posted. Answers the result.
int32_t ReceiveUserData(const tPointDataKeepers& keepers, const tByteBlock& array, int32_t flags,
                        tMailAddress requester, tTransferModePort* mode);

}  // namespace userdata
