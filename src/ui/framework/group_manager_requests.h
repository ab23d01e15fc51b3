#pragma once
// The one-way requests of other tasks to the window compositor (component
// 11), one message class per code. The compositor acts on them in its own
// task in arrival order; nothing answers them and nobody waits. Codes 25 and
// above have no handler.
//
// Every payload field is a plain value copied in at construction, except the
// window reference of tPushWindowMessage, whose handle the message holds
// until it is destroyed.

#include <cstdint>

#include "kernel/component_ids.h"
#include "kernel/message.h"
#include "ui/framework/layer.h"
#include "ui/framework/window_id.h"

namespace ui::framework {

enum : int16_t {
  kStartCode = 0,
  kShowPageCode = 1,
  kOpenWindowCode = 2,
  kOpenWindowWithParamsCode = 3,
  kPushWindowCode = 4,
  kCloseWindowCode = 5,
  kCloseAllWindowsCode = 6,
  kSetWindowShownCode = 7,
  kSetWindowsFlagCode = 8,
  kSelectActiveWindowCode = 9,
  kConfigureWindowAtCode = 10,
  kRequestUpdateCode = 11,
  kSetSoundSettingsCode = 12,
  kPlayKeyClickCode = 13,
  kRefreshCode = 14,
  kSetKeyRepeatCode = 15,
  kSetMultiKeyCode = 16,
  kSavePopupHelpSettingCode = 17,
  kSendKeyEventCode = 18,
  kPowerOffCode = 19,
  kSaveLanguageSettingCode = 20,
  kPlayKeyBeepCode = 21,
  kNextActiveWindowCode = 22,
  kUpdateWindowCode = 23,
  kRefreshActiveWindowCode = 24,
  kGroupManagerRequestCodes = 25,
};

// Update levels: when the compositor composes after a request.
enum : int32_t {
  kUpdateWithin200Ms = 0,
  kUpdateWhenNoKeyWaits = 1,
  kUpdateAtOnce = 2,
};

class tGroupManagerMessage : public tMessage {
 public:
  explicit tGroupManagerMessage(int16_t code) : tMessage(kGroupManagerId, code) {}
};

// The requests that carry nothing but their code.
template <int16_t Code>
class tPlainGroupManagerMessage : public tGroupManagerMessage {
 public:
  tPlainGroupManagerMessage() : tGroupManagerMessage(Code) {}
};
using tStartMessage = tPlainGroupManagerMessage<kStartCode>;
using tCloseAllWindowsMessage = tPlainGroupManagerMessage<kCloseAllWindowsCode>;
using tSelectActiveWindowMessage = tPlainGroupManagerMessage<kSelectActiveWindowCode>;
using tPlayKeyClickMessage = tPlainGroupManagerMessage<kPlayKeyClickCode>;
using tRefreshMessage = tPlainGroupManagerMessage<kRefreshCode>;
using tPowerOffMessage = tPlainGroupManagerMessage<kPowerOffCode>;
using tPlayKeyBeepMessage = tPlainGroupManagerMessage<kPlayKeyBeepCode>;
using tNextActiveWindowMessage = tPlainGroupManagerMessage<kNextActiveWindowCode>;
using tRefreshActiveWindowMessage = tPlainGroupManagerMessage<kRefreshActiveWindowCode>;

// The requests that name one window and nothing else.
template <int16_t Code>
class tWindowGroupManagerMessage : public tGroupManagerMessage {
 public:
  explicit tWindowGroupManagerMessage(const tWindowId& window)
      : tGroupManagerMessage(Code), window(window) {}
  tWindowId window;
};
using tOpenWindowMessage = tWindowGroupManagerMessage<kOpenWindowCode>;
using tCloseWindowMessage = tWindowGroupManagerMessage<kCloseWindowCode>;

// The requests that switch something of one window on or off.
template <int16_t Code>
class tWindowFlagGroupManagerMessage : public tGroupManagerMessage {
 public:
  tWindowFlagGroupManagerMessage(const tWindowId& window, uint8_t on)
      : tGroupManagerMessage(Code), window(window), on(on) {}
  tWindowId window;
  uint8_t on;
};
using tSetWindowShownMessage = tWindowFlagGroupManagerMessage<kSetWindowShownCode>;  // shown
using tSetMultiKeyMessage = tWindowFlagGroupManagerMessage<kSetMultiKeyCode>;

// The requests that carry one value.
template <int16_t Code, class tValue>
class tValueGroupManagerMessage : public tGroupManagerMessage {
 public:
  explicit tValueGroupManagerMessage(tValue value) : tGroupManagerMessage(Code), value(value) {}
  tValue value;
};
using tSetWindowsFlagMessage = tValueGroupManagerMessage<kSetWindowsFlagCode, uint8_t>;  // shown
using tRequestUpdateMessage = tValueGroupManagerMessage<kRequestUpdateCode, int32_t>;  // level
using tSavePopupHelpSettingMessage =
    tValueGroupManagerMessage<kSavePopupHelpSettingCode, uint8_t>;  // on
using tSendKeyEventMessage = tValueGroupManagerMessage<kSendKeyEventCode, int32_t>;  // event code
using tSaveLanguageSettingMessage =
    tValueGroupManagerMessage<kSaveLanguageSettingCode, int32_t>;  // language index

class tShowPageMessage : public tGroupManagerMessage {
 public:
  tShowPageMessage(int32_t group, int32_t layout)
      : tGroupManagerMessage(kShowPageCode), group(group), layout(layout) {}
  int32_t group;
  int32_t layout;
};

class tOpenWindowWithParamsMessage : public tGroupManagerMessage {
 public:
  tOpenWindowWithParamsMessage(const tWindowId& window, const tWindowParams& params)
      : tGroupManagerMessage(kOpenWindowWithParamsCode), window(window), params(params) {}
  tWindowId window;
  tWindowParams params;
};

class tPushWindowMessage : public tGroupManagerMessage {
 public:
  tPushWindowMessage(const tWindowId& window, const tWindowRef& ref, uint8_t opaque)
      : tGroupManagerMessage(kPushWindowCode), window(window), ref(ref), opaque(opaque) {}
  tWindowId window;
  tWindowRef ref;
  uint8_t opaque;
};

class tConfigureWindowAtMessage : public tGroupManagerMessage {
 public:
  tConfigureWindowAtMessage(int16_t x, int16_t y)
      : tGroupManagerMessage(kConfigureWindowAtCode), x(x), y(y) {}
  int16_t x;
  int16_t y;
};

// The three 32-bit words of the sound settings record.
class tSetSoundSettingsMessage : public tGroupManagerMessage {
 public:
  explicit tSetSoundSettingsMessage(const int32_t (&words)[3])
      : tGroupManagerMessage(kSetSoundSettingsCode), words{words[0], words[1], words[2]} {}
  int32_t words[3];
};

class tSetKeyRepeatMessage : public tGroupManagerMessage {
 public:
  tSetKeyRepeatMessage(const tWindowId& window, int32_t key, uint8_t on, int32_t intervalMs)
      : tGroupManagerMessage(kSetKeyRepeatCode),
        window(window),
        key(key),
        on(on),
        intervalMs(intervalMs) {}
  tWindowId window;
  int32_t key;
  uint8_t on;
  int32_t intervalMs;
};

class tUpdateWindowMessage : public tGroupManagerMessage {
 public:
  tUpdateWindowMessage(const tWindowKey& key, int32_t level)
      : tGroupManagerMessage(kUpdateWindowCode), key(key), level(level) {}
  tWindowKey key;
  int32_t level;
};

}  // namespace ui::framework
