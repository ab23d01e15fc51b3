#pragma once
// Removable drives of the PC on Linux: mounted volumes in the folders where
// desktops and automounters put them. Which folders are looked in comes from
// the emulator settings file beside the program:
//
//   [REMOVABLE MEDIA]
//   Folders=/media/$USER;/run/media/$USER;/media;/mnt
//   MountPointsOnly=1
//
// Each folder's subfolders are the candidates; with MountPointsOnly (the
// default) only those that are mount points (another file system than their
// folder's) count, so an empty /mnt/usb stays out. "$USER" stands for the
// user's login name. Links are never candidates. MountPointsOnly=0 takes
// every subfolder, for a folder that holds copies of cards.

#include <cstdint>
#include <string>
#include <vector>

#include "storage/layer.h"

namespace storage {

inline constexpr const char* kRemovableMediaSection = "REMOVABLE MEDIA";

struct tRemovableMediaSettings {
  std::vector<std::string> folders;
  bool mountPointsOnly = true;
};

// The usual places, "$USER" replaced.
tRemovableMediaSettings DefaultRemovableMediaSettings();
// From the settings file at iniPath; the defaults for whatever it does not say.
tRemovableMediaSettings RemovableMediaSettingsFrom(const char* iniPath);

// The candidate volumes' root paths, sorted.
std::vector<std::string> FindRemovableVolumes(const tRemovableMediaSettings& settings);

// A value that identifies the file system mounted at root and stays the same
// while it stays mounted there: its identity (file system id, device, the
// root's inode) folded to 32 bits. -1 when root cannot be examined; never -1
// otherwise.
int32_t VolumeMediaId(const std::string& root);
// Bytes free for an ordinary user on the file system of root; false when
// it cannot be asked.
bool VolumeFreeBytes(const std::string& root, uint64_t& bytes);
// The size of the file system of root; false when it cannot be asked.
bool VolumeTotalBytes(const std::string& root, uint64_t& bytes);
// The volume's name: the last component of its root path.
std::string VolumeLabel(const std::string& root);

}  // namespace storage
