#include "host/emulator_window.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/headless_backend.h"
#include "host/ini_file.h"
#include "kernel/system_lock.h"

using namespace host;

namespace {

struct tKeyEvent {
  char what;  // 'p' press, 'r' release
  int32_t key;
  bool operator==(const tKeyEvent& o) const { return what == o.what && key == o.key; }
};

std::ostream& operator<<(std::ostream& os, const tKeyEvent& e) {
  return os << e.what << e.key;
}

class tRecordingKeys : public tKeySink {
 public:
  tRecordingKeys() { events.reserve(64); }
  void KeyPressed(int32_t key) override { Record('p', key); }
  void KeyReleased(int32_t key) override { Record('r', key); }
  std::vector<tKeyEvent> events;
  bool allInsideBracket = true;

 private:
  void Record(char what, int32_t key) {
    // The bracket holds the system lock while the firmware is called.
    if (!SystemLockHeldByMe()) allInsideBracket = false;
    events.push_back({what, key});
  }
};

class tRecordingUnit : public tUnitControl {
 public:
  void RequestPowerOff() override { ++powerOffs; }
  void RequestRedraw(int32_t level) override { redraws.push_back(level); }
  int powerOffs = 0;
  std::vector<int32_t> redraws;
};

class tRecordingClipboard : public tImageClipboard {
 public:
  bool OfferImage(std::vector<uint8_t> p, std::vector<uint8_t> b) override {
    png = std::move(p);
    bmp = std::move(b);
    ++offers;
    return true;
  }
  void Serve() override { ++serves; }
  std::vector<uint8_t> png, bmp;
  int offers = 0, serves = 0;
};

tHostEvent Key(tHostEventKind kind, int32_t pcKey, bool ctrl = false, bool repeat = false) {
  tHostEvent e;
  e.kind = kind;
  e.pcKey = pcKey;
  e.ctrl = ctrl;
  e.repeat = repeat;
  return e;
}

tHostEvent Mouse(tHostEventKind kind, int x, int y, int clicks = 1) {
  tHostEvent e;
  e.kind = kind;
  e.x = x;
  e.y = y;
  e.clicks = clicks;
  return e;
}

tHostEvent Simple(tHostEventKind kind, int x = 0, int y = 0) {
  tHostEvent e;
  e.kind = kind;
  e.x = x;
  e.y = y;
  return e;
}

class EmulatorWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearHostExit();
    EnableSystemLock(true);
    dir_ = std::string(::testing::TempDir()) + "/win_" + std::to_string(getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    mkdir(dir_.c_str(), 0700);
    config_.settingsPath = dir_ + "/Unit.ini";
    config_.screenCopyPath = dir_ + "/Unit-screen.bmp";
    config_.programFileName = "Trail250";
    config_.family = 0;
    config_.modelName = "Trail250";
  }
  void TearDown() override {
    window_.Finish();
    EnableSystemLock(false);
    ClearHostExit();
    unlink(config_.settingsPath.c_str());
    unlink(config_.screenCopyPath.c_str());
    rmdir(dir_.c_str());
  }
  bool Step() { return window_.Step(0); }
  void Push(const tHostEvent& e) { backend_.Push(e); }
  // A key's centre in client pixels (shaped: face pixels).
  std::pair<int, int> Centre(int row) {
    const tKeyButton& k = window_.Keys()[row];
    return {k.X + k.Width / 2, k.Y + k.Height / 2};
  }
  void Click(int x, int y) {
    Push(Mouse(tHostEventKind::kMouseDown, x, y));
    Push(Mouse(tHostEventKind::kMouseUp, x, y));
    Step();
  }
  // Whether the presented face shows the key's pressed cap.
  bool ShownDown(int row) {
    const tKeyButton& k = window_.Keys()[row];
    const tRgbImage& down = window_.KeyBitmap(row, true);
    const tRgbImage& shown = backend_.Shown();
    for (int y = 0; y < k.Height; ++y) {
      for (int x = 0; x < k.Width; ++x) {
        if (shown.At(k.X + x, k.Y + y) != down.At(x, y)) return false;
      }
    }
    return true;
  }

  std::string dir_;
  tEmulatorWindowConfig config_;
  tHeadlessBackend backend_;
  tScreenImage screen_;
  tRecordingKeys keys_;
  tRecordingUnit unit_;
  tEmulatorWindow window_{backend_, screen_, &keys_, nullptr};
};

constexpr int kEnter = 6;  // row of ENTER in both sets

TEST_F(EmulatorWindowTest, OpensShapedAtFaceSizeCentredWithoutSavedPosition) {
  ASSERT_TRUE(window_.Open(config_));
  EXPECT_FALSE(window_.FrameMode());
  EXPECT_EQ(backend_.Width(), 279);
  EXPECT_EQ(backend_.Height(), 618);
  EXPECT_FALSE(backend_.Setup().frame);
  EXPECT_TRUE(backend_.Shaped());
  EXPECT_FALSE(backend_.Shape().empty());
  EXPECT_EQ(backend_.Setup().title, "Trail250 Emulator (Hold down power key to exit)");
  EXPECT_EQ(backend_.X(), (1280 - 279) / 2);
  EXPECT_EQ(backend_.Y(), (1024 - 618) / 2);
  ASSERT_EQ(backend_.Shown().width, 279);
  ASSERT_EQ(backend_.Shown().height, 618);
  // The screen starts black, the outside keeps the key colour for the outline.
  EXPECT_EQ(backend_.Shown().At(45 + 90, 169 + 120), 0u);
  EXPECT_EQ(backend_.Shown().At(0, 0), kFaceKeyColour);
}

TEST_F(EmulatorWindowTest, StretchInTheNameOpensAFrame) {
  config_.programFileName = "Trail250Stretch";
  ASSERT_TRUE(window_.Open(config_));
  EXPECT_TRUE(window_.FrameMode());
  EXPECT_TRUE(backend_.Setup().frame);
  EXPECT_FALSE(backend_.Shaped());
  EXPECT_EQ(backend_.Setup().title, "Trail250Stretch Emulator");
  // In a frame the background takes the key colour's place.
  EXPECT_EQ(backend_.Shown().At(0, 0), kWindowBackground);
}

TEST_F(EmulatorWindowTest, StretchOnlyInSmallLettersKeepsTheOutline) {
  config_.programFileName = "Trail250stretch";
  ASSERT_TRUE(window_.Open(config_));
  EXPECT_FALSE(window_.FrameMode());
}

TEST_F(EmulatorWindowTest, WithoutShapingTheWindowKeepsAPlainFrame) {
  backend_.SetCanShape(false);
  ASSERT_TRUE(window_.Open(config_));
  EXPECT_TRUE(window_.FrameMode());
  EXPECT_TRUE(backend_.Framed());
  EXPECT_FALSE(backend_.Shaped());
  Push(Mouse(tHostEventKind::kMouseDown, 140, 80, 2));
  Step();
  EXPECT_TRUE(window_.FrameMode());
}

TEST_F(EmulatorWindowTest, PcKeysPressAndReleaseOnceWhileHeld) {
  ASSERT_TRUE(window_.Open(config_));
  Push(Key(tHostEventKind::kKeyDown, kPcKeyEnter));
  Step();
  EXPECT_TRUE(window_.ShownPressed(kEnter));
  EXPECT_TRUE(window_.HeldByKeyboard(kEnter));
  EXPECT_TRUE(ShownDown(kEnter));
  for (int i = 0; i < 5; ++i) Push(Key(tHostEventKind::kKeyDown, kPcKeyEnter, false, true));
  Push(Key(tHostEventKind::kKeyUp, kPcKeyEnter));
  Step();
  EXPECT_FALSE(window_.ShownPressed(kEnter));
  EXPECT_FALSE(ShownDown(kEnter));
  EXPECT_EQ(keys_.events, (std::vector<tKeyEvent>{{'p', 6}, {'r', 6}}));
  EXPECT_TRUE(keys_.allInsideBracket);
}

TEST_F(EmulatorWindowTest, BothPcKeysOfZoomActAlike) {
  ASSERT_TRUE(window_.Open(config_));
  for (int32_t pc : {kPcKeyNumpadMinus, kPcKeyA, kPcKeyNumpadPlus, kPcKeyZ, kPcKeyF1, kPcKeyEnd}) {
    Push(Key(tHostEventKind::kKeyDown, pc));
    Push(Key(tHostEventKind::kKeyUp, pc));
  }
  // Keys without a row do nothing.
  Push(Key(tHostEventKind::kKeyDown, kPcKeySpace));
  Push(Key(tHostEventKind::kKeyUp, kPcKeySpace));
  Step();
  EXPECT_EQ(keys_.events, (std::vector<tKeyEvent>{{'p', 9},
                                                  {'r', 9},
                                                  {'p', 9},
                                                  {'r', 9},
                                                  {'p', 10},
                                                  {'r', 10},
                                                  {'p', 10},
                                                  {'r', 10},
                                                  {'p', 8},
                                                  {'r', 8},
                                                  {'p', 11},
                                                  {'r', 11}}));
}

TEST_F(EmulatorWindowTest, ReleaseWithoutPressAndFocusLoss) {
  ASSERT_TRUE(window_.Open(config_));
  // A key that went down before the window had the focus sends nothing on release.
  Push(Key(tHostEventKind::kKeyUp, kPcKeyEscape));
  // A key held while the focus goes elsewhere is released then.
  Push(Key(tHostEventKind::kKeyDown, kPcKeyF2));
  Push(Simple(tHostEventKind::kFocusLost));
  Push(Key(tHostEventKind::kKeyUp, kPcKeyF2));
  Step();
  EXPECT_EQ(keys_.events, (std::vector<tKeyEvent>{{'p', 4}, {'r', 4}}));
  EXPECT_FALSE(window_.ShownPressed(4));
}

TEST_F(EmulatorWindowTest, ClickOnAKeyPressesAndReleases) {
  ASSERT_TRUE(window_.Open(config_));
  auto [x, y] = Centre(kEnter);
  Push(Mouse(tHostEventKind::kMouseDown, x, y));
  Step();
  EXPECT_TRUE(backend_.MouseCaptured());
  EXPECT_TRUE(ShownDown(kEnter));
  Push(Mouse(tHostEventKind::kMouseUp, x, y));
  Step();
  EXPECT_FALSE(backend_.MouseCaptured());
  EXPECT_FALSE(ShownDown(kEnter));
  EXPECT_EQ(keys_.events, (std::vector<tKeyEvent>{{'p', 6}, {'r', 6}}));
  EXPECT_TRUE(keys_.allInsideBracket);
  // Every key of the panel reaches its unit key.
  keys_.events.clear();
  for (int row = 0; row < kKeyButtonCount; ++row) {
    auto [kx, ky] = Centre(row);
    Click(kx, ky);
  }
  ASSERT_EQ(keys_.events.size(), 24u);
  for (int row = 0; row < kKeyButtonCount; ++row) {
    EXPECT_EQ(keys_.events[2 * row], (tKeyEvent{'p', window_.Keys()[row].UnitKey1}));
  }
}

TEST_F(EmulatorWindowTest, DraggingOffAKeyReleasesItAtOnce) {
  ASSERT_TRUE(window_.Open(config_));
  const tKeyButton& k = window_.Keys()[kEnter];
  Push(Mouse(tHostEventKind::kMouseDown, k.X + 3, k.Y + 3));
  // The far border still counts as on the key.
  Push(Mouse(tHostEventKind::kMouseMove, k.X + k.Width, k.Y + k.Height));
  Step();
  EXPECT_EQ(keys_.events, (std::vector<tKeyEvent>{{'p', 6}}));
  Push(Mouse(tHostEventKind::kMouseMove, k.X + k.Width + 1, k.Y + 3));
  Step();
  EXPECT_EQ(keys_.events, (std::vector<tKeyEvent>{{'p', 6}, {'r', 6}}));
  EXPECT_FALSE(window_.ShownPressed(kEnter));
  EXPECT_FALSE(backend_.MouseCaptured());
  Push(Mouse(tHostEventKind::kMouseMove, k.X + 3, k.Y + 3));
  Push(Mouse(tHostEventKind::kMouseUp, k.X + 3, k.Y + 3));
  Step();
  EXPECT_EQ(keys_.events.size(), 2u);
}

TEST_F(EmulatorWindowTest, ProductButtonTakesAClickAndSendsNothing) {
  ASSERT_TRUE(window_.Open(config_));
  Push(Mouse(tHostEventKind::kMouseDown, 1, 1));
  Step();
  EXPECT_TRUE(backend_.MouseCaptured());
  Push(Mouse(tHostEventKind::kMouseUp, 1, 1));
  Step();
  EXPECT_TRUE(keys_.events.empty());
  EXPECT_EQ(backend_.X(), (1280 - 279) / 2);  // no drag either
}

TEST_F(EmulatorWindowTest, OtherFamiliesUseTheSecondKeyLayout) {
  config_.family = 2;
  ASSERT_TRUE(window_.Open(config_));
  EXPECT_EQ(backend_.Width(), 279);
  EXPECT_EQ(backend_.Height(), 618);
  EXPECT_EQ(window_.Keys(), KeyButtonSet(2));
  Click(27 + 5, 522 + 5);     // ENTER of the second layout
  Click(106 + 30, 428 + 10);  // its UP arrow
  EXPECT_EQ(keys_.events, (std::vector<tKeyEvent>{{'p', 6}, {'r', 6}, {'p', 0}, {'r', 0}}));
}

TEST_F(EmulatorWindowTest, AviationFaceHasItsOwnSize) {
  config_.family = 4;
  config_.programFileName = "Aero620";
  ASSERT_TRUE(window_.Open(config_));
  EXPECT_EQ(backend_.Width(), 277);
  EXPECT_EQ(backend_.Height(), 610);
  EXPECT_EQ(window_.Keys(), KeyButtonSet(2));
}

// The move comes from the motion events' own coordinates, which are relative
// to the window where it stands: nothing asks where the pointer is on the
// desktop (a server without a window manager may never say).
TEST_F(EmulatorWindowTest, DraggingTheFaceMovesTheWindowByTheMotionEventsCoordinates) {
  ASSERT_TRUE(window_.Open(config_));
  const int x0 = backend_.X(), y0 = backend_.Y();
  Push(Mouse(tHostEventKind::kMouseDown, 140, 80));
  Step();
  EXPECT_TRUE(backend_.MouseCaptured());
  // 50 left of and 30 below the grabbed pixel: the window follows by as much.
  Push(Mouse(tHostEventKind::kMouseMove, 90, 110));
  Step();
  EXPECT_EQ(backend_.X(), x0 - 50);
  EXPECT_EQ(backend_.Y(), y0 + 30);
  // The next motion is seen from the moved window: 5 more to the right.
  Push(Mouse(tHostEventKind::kMouseMove, 145, 80));
  Step();
  EXPECT_EQ(backend_.X(), x0 - 45);
  EXPECT_EQ(backend_.Y(), y0 + 30);
  // A window manager puts the window elsewhere: motion counts from there.
  Push(Simple(tHostEventKind::kMoved, 500, 300));
  Push(Mouse(tHostEventKind::kMouseMove, 130, 90));
  Step();
  EXPECT_EQ(backend_.X(), 490);
  EXPECT_EQ(backend_.Y(), 310);
  // An event that tells the pointer's place on the desktop puts the grabbed
  // pixel right under it, whatever came before.
  tHostEvent onScreen = Mouse(tHostEventKind::kMouseMove, 3, 4);
  onScreen.onScreen = true;
  onScreen.screenX = 700;
  onScreen.screenY = 400;
  Push(onScreen);
  Step();
  EXPECT_EQ(backend_.X(), 700 - 140);
  EXPECT_EQ(backend_.Y(), 400 - 80);
  Push(Mouse(tHostEventKind::kMouseUp, 140, 80));
  Step();
  EXPECT_FALSE(backend_.MouseCaptured());
  EXPECT_EQ(window_.SavedX(), 560);
  EXPECT_EQ(window_.SavedY(), 320);
  // Released: motion moves nothing any more.
  Push(Mouse(tHostEventKind::kMouseMove, 10, 10));
  Step();
  EXPECT_EQ(backend_.X(), 560);
  EXPECT_TRUE(keys_.events.empty());
}

TEST_F(EmulatorWindowTest, DoubleClickSwitchesBetweenOutlineAndFrame) {
  ASSERT_TRUE(window_.Open(config_));
  Push(Mouse(tHostEventKind::kMouseDown, 140, 80, 1));
  Push(Mouse(tHostEventKind::kMouseUp, 140, 80, 1));
  Push(Mouse(tHostEventKind::kMouseDown, 140, 80, 2));
  Push(Mouse(tHostEventKind::kMouseUp, 140, 80, 2));
  Step();
  EXPECT_TRUE(window_.FrameMode());
  EXPECT_TRUE(backend_.Framed());
  EXPECT_FALSE(backend_.Shaped());
  EXPECT_EQ(backend_.Shown().At(0, 0), kWindowBackground);
  // The frame is moved and resized; going back restores the face at the
  // saved place.
  Push(Simple(tHostEventKind::kMoved, 10, 40));
  Push(Simple(tHostEventKind::kResized, 400, 900));
  Step();
  Push(Mouse(tHostEventKind::kMouseDown, 5, 5, 2));
  Step();
  EXPECT_FALSE(window_.FrameMode());
  EXPECT_TRUE(backend_.Shaped());
  EXPECT_FALSE(backend_.Framed());
  EXPECT_EQ(backend_.Width(), 279);
  EXPECT_EQ(backend_.Height(), 618);
  EXPECT_EQ(backend_.X(), 10);
  EXPECT_EQ(backend_.Y(), 40);
  // A double click on a key is two presses, not a switch.
  auto [x, y] = Centre(kEnter);
  Push(Mouse(tHostEventKind::kMouseDown, x, y, 1));
  Push(Mouse(tHostEventKind::kMouseUp, x, y, 1));
  Push(Mouse(tHostEventKind::kMouseDown, x, y, 2));
  Push(Mouse(tHostEventKind::kMouseUp, x, y, 2));
  Step();
  EXPECT_FALSE(window_.FrameMode());
  EXPECT_EQ(keys_.events.size(), 4u);
}

TEST_F(EmulatorWindowTest, FrameKeepsTheFaceProportionsAndMapsClicks) {
  config_.programFileName = "Trail250Stretch";
  ASSERT_TRUE(window_.Open(config_));
  // The user makes the window taller: the width follows.
  backend_.Resize(279, 618 * 2);
  Step();
  EXPECT_EQ(backend_.Height(), 1236);
  EXPECT_EQ(backend_.Width(), 558);
  // A click lands on the key under it in the scaled face.
  auto [x, y] = Centre(kEnter);
  Click(2 * x, 2 * y);
  EXPECT_EQ(keys_.events, (std::vector<tKeyEvent>{{'p', 6}, {'r', 6}}));
}

TEST(FaceFitting, FitAndAspectRules) {
  tRect r = FitFace(279, 618, 279, 618);
  EXPECT_EQ(r.x, 0);
  EXPECT_EQ(r.w, 279);
  r = FitFace(279, 618, 1000, 618);
  EXPECT_EQ(r.h, 618);
  EXPECT_EQ(r.w, 279);
  EXPECT_EQ(r.x, (1000 - 279) / 2);
  r = FitFace(279, 618, 558, 2000);
  EXPECT_EQ(r.w, 558);
  EXPECT_EQ(r.h, 1236);
  EXPECT_EQ(r.y, (2000 - 1236) / 2);
  // Height changed: the width follows; width changed only: the height follows.
  int w = 279, h = 800;
  KeepFaceAspect(279, 618, 279, 618, w, h);
  EXPECT_EQ(w, int(800 * (279.0 / 618)));
  EXPECT_EQ(h, 800);
  w = 400, h = 618;
  KeepFaceAspect(279, 618, 279, 618, w, h);
  EXPECT_EQ(h, int(400 / (279.0 / 618)));
  // A wide face tests the width first.
  w = 300, h = 150;
  KeepFaceAspect(200, 100, 200, 100, w, h);
  EXPECT_EQ(h, 150);
  EXPECT_EQ(w, 300);
}

TEST_F(EmulatorWindowTest, SavedPositionIsRestoredAndFarAwayRecentres) {
  ASSERT_TRUE(WriteWindowPosition(config_.settingsPath, 300, 200));
  ASSERT_TRUE(window_.Open(config_));
  EXPECT_EQ(backend_.X(), 300);
  EXPECT_EQ(backend_.Y(), 200);
  window_.Finish();

  struct Case {
    int x, y;
    bool kept;
  } cases[] = {
      {-32000, -32000, false},  // a minimised window's position
      {-279, 200, true},        // touches the left edge of the work area
      {-280, 200, false},      {1280, 200, true},  {1281, 200, false},     {300, 32 - 618, true},
      {300, 31 - 618, false},  {300, 1025, false}, {2147483647, 0, false},
  };
  for (const Case& c : cases) {
    int x = 0, y = 0;
    PlaceWindow(true, c.x, c.y, 279, 618, tRect{0, 32, 1280, 992}, tRect{0, 0, 1280, 1024}, x, y);
    if (c.kept) {
      EXPECT_EQ(x, c.x);
      EXPECT_EQ(y, c.y);
    } else {
      EXPECT_EQ(x, (1280 - 279) / 2) << c.x << "," << c.y;
      EXPECT_EQ(y, (1024 - 618) / 2) << c.x << "," << c.y;
    }
  }
}

TEST_F(EmulatorWindowTest, CloseEndsTheLoopAndSavesThePosition) {
  ASSERT_TRUE(window_.Open(config_));
  Push(Simple(tHostEventKind::kMoved, 123, 45));
  EXPECT_TRUE(Step());
  Push(Simple(tHostEventKind::kCloseRequest));
  EXPECT_FALSE(Step());
  window_.Finish();
  EXPECT_FALSE(backend_.IsOpen());
  int x = 0, y = 0;
  ASSERT_TRUE(ReadWindowPosition(config_.settingsPath, x, y));
  EXPECT_EQ(x, 123);
  EXPECT_EQ(y, 45);
  tScreenSnapshot s;
  EXPECT_FALSE(screen_.Snapshot(s));
}

// The help is part of the window's picture: the loop, the unit's frames and
// the end of the program go on while it is shown.
TEST_F(EmulatorWindowTest, KeyHelpIsDrawnOverTheFaceWithoutStoppingTheLoop) {
  ASSERT_TRUE(window_.Open(config_));
  const tRgbImage plain = backend_.Shown();
  // ENTER is held while the help opens.
  Push(Key(tHostEventKind::kKeyDown, kPcKeyEnter));
  Push(Key(tHostEventKind::kKeyDown, kPcKeyK, true));
  EXPECT_TRUE(Step());
  EXPECT_TRUE(window_.KeyHelpShown());
  const tRgbImage& shown = backend_.Shown();
  ASSERT_EQ(shown.pixels.size(), plain.pixels.size());
  int changed = 0, changedOutside = 0;
  for (int y = 0; y < shown.height; ++y) {
    for (int x = 0; x < shown.width; ++x) {
      if (shown.At(x, y) == plain.At(x, y)) continue;
      ++changed;
      const tKeyButton& enter = window_.Keys()[kEnter];
      const bool onEnter = x >= enter.X && x < enter.X + enter.Width && y >= enter.Y &&
                           y < enter.Y + enter.Height;
      if (!onEnter && (x < 8 || x >= shown.width - 8)) ++changedOutside;
    }
  }
  EXPECT_GT(changed, shown.width * shown.height / 4);  // a panel over the middle
  EXPECT_EQ(changedOutside, 0);                        // the outline stays
  EXPECT_EQ(shown.At(0, 0), kFaceKeyColour);

  // The unit's frames are still shown, and the held key is released.
  std::vector<uint8_t> frame(kFrameBytes, 0x55);
  screen_.CopyLcdToDib(frame.data());
  const int presents = backend_.PresentCount();
  Push(Key(tHostEventKind::kKeyUp, kPcKeyEnter));
  EXPECT_TRUE(Step());
  EXPECT_GT(backend_.PresentCount(), presents);
  EXPECT_EQ(keys_.events, (std::vector<tKeyEvent>{{'p', 6}, {'r', 6}}));
  keys_.events.clear();

  // Any key closes it and does nothing else.
  Push(Key(tHostEventKind::kKeyDown, kPcKeyF1));
  Push(Key(tHostEventKind::kKeyUp, kPcKeyF1));
  Step();
  EXPECT_FALSE(window_.KeyHelpShown());
  EXPECT_TRUE(keys_.events.empty());
  // Ctrl+K toggles it: Control alone leaves it open.
  Push(Key(tHostEventKind::kKeyDown, kPcKeyK, true));
  Push(Key(tHostEventKind::kKeyDown, kPcKeyControl, true));
  Step();
  EXPECT_TRUE(window_.KeyHelpShown());
  Push(Key(tHostEventKind::kKeyDown, kPcKeyK, true));
  Step();
  EXPECT_FALSE(window_.KeyHelpShown());
  // A key the unit has no use for closes it too; so does a click, even on a key.
  Push(Key(tHostEventKind::kKeyDown, kPcKeyK, true));
  Push(Key(tHostEventKind::kKeyDown, kPcKeyNone));
  Step();
  EXPECT_FALSE(window_.KeyHelpShown());
  Push(Key(tHostEventKind::kKeyDown, kPcKeyK, true));
  Step();
  ASSERT_TRUE(window_.KeyHelpShown());
  auto [x, y] = Centre(kEnter);
  Click(x, y);
  EXPECT_FALSE(window_.KeyHelpShown());
  EXPECT_TRUE(keys_.events.empty());
  EXPECT_FALSE(backend_.MouseCaptured());

  // Open again, the program's end still ends the loop.
  Push(Key(tHostEventKind::kKeyDown, kPcKeyK, true));
  EXPECT_TRUE(Step());
  RequestHostExit();
  EXPECT_FALSE(Step());
}

TEST_F(EmulatorWindowTest, ExitShortcutEndsTheLoop) {
  ASSERT_TRUE(window_.Open(config_));
  Push(Key(tHostEventKind::kKeyDown, kPcKeyQ, true));
  EXPECT_FALSE(Step());
  EXPECT_TRUE(keys_.events.empty());
}

TEST(KeyHelpLayout, RowsShareTheirSecondColumnAndEveryLineFits) {
  constexpr int kWidth = 41;
  const std::vector<std::string> lines = LayOutKeyHelp(kKeyHelpText, kWidth);
  std::string words;
  for (const std::string& line : lines) {
    EXPECT_LE(line.size(), size_t{kWidth}) << line;
    EXPECT_EQ(line.find('\t'), std::string::npos) << line;
    words += line + ' ';
  }
  // Every row's second column starts at the same character.
  std::vector<size_t> columns;
  for (const char* name : {"ENT ", "EXIT ", "PAGES ", "MENU ", "WPT ", "ZOUT ", "ZIN ", "PWR ",
                           "Screen Copy ", "Keys ", "Exit "}) {
    auto row = std::find_if(lines.begin(), lines.end(),
                            [&](const std::string& l) { return l.rfind(name, 0) == 0; });
    ASSERT_NE(row, lines.end()) << name;
    columns.push_back(row->find_first_not_of(' ', std::string(name).size()));
  }
  EXPECT_EQ(std::count(columns.begin(), columns.end(), columns[0]), long(columns.size()));
  EXPECT_EQ(columns[0], std::string("Screen Copy  ").size());
  // Nothing is lost: the same words in the same order.
  auto split = [](std::string text) {
    std::replace(text.begin(), text.end(), '\t', ' ');
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
  };
  EXPECT_EQ(split(words), split(kKeyHelpText));
}

TEST(KeyHelpLayout, WrapsUnderTheSecondColumnAndCutsWordsLongerThanALine) {
  EXPECT_EQ(LayOutKeyHelp("A\tone two three four\n\nabcdefghij", 8),
            (std::vector<std::string>{"A  one", "   two", "   three", "   four", "", "abcdefgh",
                                      "ij"}));
}

TEST_F(EmulatorWindowTest, OpenFailureEndsWithAnError) {
  backend_.SetFailOpen(true);
  EXPECT_EQ(window_.Run(config_), 1);
  tScreenSnapshot s;
  EXPECT_FALSE(screen_.Snapshot(s));
}

// A task that presents a frame wakes the window thread once; the window looks
// at the screen no more often than the frame interval, but shows what the
// user does at once.
TEST_F(EmulatorWindowTest, AChangedScreenWakesTheLoopOnceAndFramesAreSpaced) {
  config_.frameIntervalMs = 60 * 60 * 1000;
  ASSERT_TRUE(window_.Open(config_));
  std::vector<uint8_t> dark(kFrameBytes, 0x11), light(kFrameBytes, 0xEE);
  EXPECT_EQ(backend_.Wakes(), 0);
  screen_.CopyLcdToDib(dark.data());
  EXPECT_EQ(backend_.Wakes(), 1);
  screen_.CopyLcdToDib(dark.data());
  EXPECT_EQ(backend_.Wakes(), 1);  // until the loop has looked
  const int before = backend_.PresentCount();
  Step();  // the unit's first frame shows at once
  EXPECT_EQ(backend_.PresentCount(), before + 1);
  const uint32_t darkPixel = backend_.Shown().At(45 + 10, 169 + 10);

  screen_.CopyLcdToDib(light.data());
  EXPECT_EQ(backend_.Wakes(), 2);
  Step();
  EXPECT_EQ(backend_.PresentCount(), before + 1);  // too soon after the last one
  Push(Key(tHostEventKind::kKeyDown, kPcKeyEnter));
  Step();
  EXPECT_EQ(backend_.PresentCount(), before + 2);
  EXPECT_NE(backend_.Shown().At(45 + 10, 169 + 10), darkPixel);

  // Once the window has gone, frames wake nothing.
  window_.Finish();
  screen_.Create();
  screen_.CopyLcdToDib(dark.data());
  EXPECT_EQ(backend_.Wakes(), 2);
}

TEST_F(EmulatorWindowTest, PresentedFramesAppearInTheScreenArea) {
  ASSERT_TRUE(window_.Open(config_));
  screen_.SetBacklight(true);
  std::vector<uint8_t> frame(kFrameBytes, 0xFF);  // white everywhere
  frame[0] = 0x0F;  // line 0, pixel 0 black: bottom-left corner of the screen
  screen_.CopyLcdToDib(frame.data());
  const int before = backend_.PresentCount();
  Step();
  EXPECT_GT(backend_.PresentCount(), before);
  const tRgbImage& shown = backend_.Shown();
  EXPECT_EQ(shown.At(45, 169 + 239), 0x000000u);
  EXPECT_EQ(shown.At(45, 169 + 238), 0xFFFFFFu);
  EXPECT_EQ(shown.At(45 + 179, 169), 0xFFFFFFu);
  // Nothing new: nothing presented.
  const int after = backend_.PresentCount();
  Step();
  EXPECT_EQ(backend_.PresentCount(), after);
}

class ScreenCopyTest : public EmulatorWindowTest {};

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST_F(ScreenCopyTest, WithoutClipboardTheCopyIsABmpFile) {
  ASSERT_TRUE(window_.Open(config_));
  std::vector<uint8_t> frame(kFrameBytes, 0x77);
  screen_.CopyLcdToDib(frame.data());
  Push(Key(tHostEventKind::kKeyDown, kPcKeyC, true));
  Step();
  const std::vector<uint8_t> bmp = ReadAll(config_.screenCopyPath);
  ASSERT_EQ(bmp.size(), 54u + 1024 + 43200);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[18], 180);  // width
  EXPECT_EQ(bmp[22], 240);  // height, bottom-up
  EXPECT_EQ(bmp[54 + 1024], 7);
  EXPECT_TRUE(keys_.events.empty());  // Ctrl+C is no unit key
}

TEST_F(ScreenCopyTest, ClipboardGetsPngAndBmp) {
  tRecordingClipboard clipboard;
  backend_.SetClipboard(&clipboard);
  ASSERT_TRUE(window_.Open(config_));
  Push(Key(tHostEventKind::kKeyDown, kPcKeyC, true));
  Step();
  ASSERT_EQ(clipboard.offers, 1);
  ASSERT_GT(clipboard.png.size(), 8u);
  EXPECT_EQ(clipboard.png[1], 'P');
  EXPECT_EQ(clipboard.bmp.size(), 54u + 1024 + 43200);
  EXPECT_GT(clipboard.serves, 0);
  EXPECT_NE(access(config_.screenCopyPath.c_str(), F_OK), 0);
}

class UnitWindowTest : public EmulatorWindowTest {
 protected:
  tEmulatorWindow unitWindow_{backend_, screen_, &keys_, &unit_};
  void TearDown() override {
    unitWindow_.Finish();
    EmulatorWindowTest::TearDown();
  }
};

TEST_F(UnitWindowTest, CopyWaitsForTheUnitsNextFrame) {
  tRecordingClipboard clipboard;
  backend_.SetClipboard(&clipboard);
  ASSERT_TRUE(unitWindow_.Open(config_));
  std::vector<uint8_t> before(kFrameBytes, 0x33), after(kFrameBytes, 0x99);
  screen_.CopyLcdToDib(before.data());
  Push(Key(tHostEventKind::kKeyDown, kPcKeyC, true));
  unitWindow_.Step(0);
  EXPECT_EQ(unit_.redraws, (std::vector<int32_t>{2}));
  EXPECT_EQ(clipboard.offers, 0);
  screen_.CopyLcdToDib(after.data());
  unitWindow_.Step(0);
  ASSERT_EQ(clipboard.offers, 1);
  EXPECT_EQ(clipboard.bmp[54 + 1024], 3);  // the picture before the new frame
}

TEST_F(UnitWindowTest, CloseAsksTheUnitToPowerOff) {
  ASSERT_TRUE(unitWindow_.Open(config_));
  Push(Simple(tHostEventKind::kCloseRequest));
  EXPECT_TRUE(unitWindow_.Step(0));
  EXPECT_EQ(unit_.powerOffs, 1);
  Push(Key(tHostEventKind::kKeyDown, kPcKeyQ, true));
  EXPECT_TRUE(unitWindow_.Step(0));
  EXPECT_EQ(unit_.powerOffs, 2);
  // The unit has finished powering off.
  RequestHostExit();
  EXPECT_FALSE(unitWindow_.Step(0));
}

}  // namespace
