#include "storage/storage_device.h"

#include <cstring>

#include "kernel/char_bank.h"
#include "kernel/static_object.h"
#include "storage/card_device.h"
#include "storage/drive_device.h"

namespace storage {

tStorageDevice::tStorageDevice(int16_t instance, int16_t deviceIndex, int32_t kind)
    : instance_(instance), deviceIndex_(deviceIndex), kind_(kind) {}

bool tStorageDevice::AllocateBlockBuffer(int32_t bytes) {
  void* block = AllocArrayBlock(bytes, 1);
  if (!block) return false;
  blockBuffer_.Assign(block);
  blockBufferBytes_ = bytes;
  return true;
}

int32_t CheckLegalFileName(const tString& name) {
  static constexpr char kOthers[] = " 0123456789_^$~!#%&-{}@'`";
  for (int i = 0; i < name.Length(); ++i) {
    const tUnit unit = name.At(i);
    if (UnitIsLetter(unit)) continue;
    if (UnitBank(unit) != 0) return kNameIllegal;
    const char c = static_cast<char>(UnitChar(unit));
    if (c == '.') continue;
    if (c == '\0' || !std::memchr(kOthers, c, sizeof kOthers - 1)) return kNameIllegal;
  }
  return kNameLegal;
}

namespace {

using tBuilder = tStorageDevice* (*)(int16_t instance, int16_t deviceIndex);

template <class T>
tStorageDevice* Build(int16_t instance, int16_t deviceIndex) {
  return new (std::nothrow) T(instance, deviceIndex);
}

// The classes this build has, by kind; a kind without one makes no device.
tBuilder BuilderOf(int32_t kind) {
  switch (kind) {
    case kDriveKind:
      return &Build<tDriveDevice>;
    case kFatImageKind:
      return &Build<tFatImageDevice>;
    default:
      return nullptr;
  }
}

tStaticObject<tDeviceFactory> gFactory;

}  // namespace

tDeviceFactory::tDeviceFactory() : tDeviceFactory(kDefaultSlots) {}

tDeviceFactory::tDeviceFactory(const int32_t (&slots)[kSlotCount]) {
  std::memcpy(slots_, slots, sizeof slots_);
}

tStorageDeviceRef tDeviceFactory::Create(int32_t slot, int16_t deviceIndex) {
  if (slot < 0 || slot >= kSlotCount) return tStorageDeviceRef();
  return CreateKind(slots_[slot], deviceIndex);
}

tStorageDeviceRef tDeviceFactory::CreateKind(int32_t kind, int16_t deviceIndex) {
  if (kind < 0 || kind >= kDeviceKindCount) return tStorageDeviceRef();
  tBuilder build = BuilderOf(kind);
  if (!build) return tStorageDeviceRef();
  const int16_t instance = instances_[kind]++;
  return tStorageDeviceRef(build(instance, deviceIndex));
}

tStorageDeviceRef CreateStorageDevice(int32_t slot, int16_t deviceIndex) {
  if (!gFactory.Built()) gFactory.Build();
  return gFactory->Create(slot, deviceIndex);
}

}  // namespace storage
