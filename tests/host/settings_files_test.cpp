/*
 * Checks how the window position is read from and saved to an INI file, and how file names and the
 * program's path are worked out. Each SettingsFileTest has a folder of its own, so it can compare
 * the whole file and look for leftovers beside it. The program path test changes PATH and the
 * current folder, which belong to the whole process, and puts both back.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "host/ini_file.h"
#include "host/program_files.h"
#include "platform/program_path.h"

using namespace host;

namespace {

class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep test programs running at the same time out of each
    // other's folders.
    dir_ = std::string(::testing::TempDir()) + "/ini_" + std::to_string(getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    mkdir(dir_.c_str(), 0700);
    path_ = dir_ + "/Unit.ini";
  }
  void TearDown() override {
    unlink(path_.c_str());
    // rmdir removes only an empty folder, so the file has to go first.
    rmdir(dir_.c_str());
  }
  // The temporary stream closes at the end of the statement, so the text is in the file before the
  // next call reads it.
  void Write(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }
  std::string Read() {
    std::ifstream in(path_, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string dir_, path_;
};

TEST_F(SettingsFileTest, MissingFileHasNoPosition) {
  // Values other than zero show that a failed read leaves both outputs untouched.
  int x = 1, y = 2;
  EXPECT_FALSE(ReadWindowPosition(path_, x, y));
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 2);
}

TEST_F(SettingsFileTest, PositionRoundTripsAndCreatesTheFile) {
  ASSERT_TRUE(WriteWindowPosition(path_, -120, 75));
  EXPECT_EQ(Read(), "[WINDOW POSITION]\nX=-120\nY=75\n");
  int x = 0, y = 0;
  ASSERT_TRUE(ReadWindowPosition(path_, x, y));
  EXPECT_EQ(x, -120);
  EXPECT_EQ(y, 75);
}

TEST_F(SettingsFileTest, ReadsOtherLetterCaseSpacesAndWindowsLineEnds) {
  // X=5 belongs to another section and must not be taken for the window's x.
  Write("; saved\r\n[Other]\r\nX=5\r\n[window position]\r\n  x = 300 \r\ny=-4\r\n");
  int x = 0, y = 0;
  ASSERT_TRUE(ReadWindowPosition(path_, x, y));
  EXPECT_EQ(x, 300);
  EXPECT_EQ(y, -4);
}

TEST_F(SettingsFileTest, WritingKeepsOtherSectionsAndLines) {
  Write("[Other]\nName=unit\n; note\n\n[WINDOW POSITION]\nX=1\nWidth=9\n\n[Last]\nA=1\n");
  ASSERT_TRUE(WriteWindowPosition(path_, 44, 55));
  // X is replaced where it stands. The missing Y goes in after Width=9, ahead of the blank line
  // that parts the section from [Last].
  EXPECT_EQ(
      Read(),
      "[Other]\nName=unit\n; note\n\n[WINDOW POSITION]\nX=44\nWidth=9\nY=55\n\n[Last]\nA=1\n");
}

TEST_F(SettingsFileTest, UnusableValuesCountAsMissing) {
  // 2147483648 is one more than a 32-bit int holds. One bad or missing coordinate fails the whole
  // read, even when the other is fine.
  for (const char* text :
       {"[WINDOW POSITION]\nX=2147483648\nY=0\n", "[WINDOW POSITION]\nX=12px\nY=0\n",
        "[WINDOW POSITION]\nX=\nY=0\n", "[WINDOW POSITION]\nY=0\n", "[POSITION]\nX=1\nY=1\n"}) {
    Write(text);
    int x = 0, y = 0;
    EXPECT_FALSE(ReadWindowPosition(path_, x, y)) << text;
  }
}

// Both failures reach root as well as anyone: a file-size limit binds every
// user, and no one can open a folder as a file.
TEST_F(SettingsFileTest, AFailedWriteLeavesTheOldFileWhole) {
  const std::string old = "[Other]\nName=a long enough line to pass the limit\n"
                          "[WINDOW POSITION]\nX=1\nY=2\n";
  Write(old);
  {
    // The disk fills up part-way through the new file.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
    // the write fail with an error instead.
    void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // 16 bytes is less than the new text needs. Only the soft limit is lowered, so it can be
    // raised again without privileges.
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = WriteWindowPosition(path_, 9, 9);
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(Read(), old);
    EXPECT_NE(access((path_ + ".tmp").c_str(), F_OK), 0) << "the partial file is left behind";
  }
  {
    // The new file cannot even be made.
    const std::string blocker = path_ + ".tmp";
    // A folder under the temporary file's name makes opening that name for writing fail.
    ASSERT_EQ(mkdir(blocker.c_str(), 0700), 0);
    const bool written = WriteWindowPosition(path_, 9, 9);
    rmdir(blocker.c_str());
    EXPECT_FALSE(written);
    EXPECT_EQ(Read(), old);
  }
}

// Only a dot in the last path part counts, and not one that begins the name: "a.b" and ".hidden"
// stay whole, while "Emu.x.y" loses just ".y".
TEST(ProgramFiles, UnitFileNamesReplaceOnlyTheFileExtension) {
  EXPECT_EQ(UnitFileName("/opt/units/Demo100", ".ini"), "/opt/units/Demo100.ini");
  EXPECT_EQ(UnitFileName("/opt/units/Demo100.bin", ".dat"), "/opt/units/Demo100.dat");
  EXPECT_EQ(UnitFileName("/home/a.b/Emu", ".fl0"), "/home/a.b/Emu.fl0");
  EXPECT_EQ(UnitFileName("/home/a.b/.hidden", ".ini"), "/home/a.b/.hidden.ini");
  EXPECT_EQ(UnitFileName("Emu.x.y", ".ini"), "Emu.x.ini");
  EXPECT_EQ(FileNameWithoutExtension("/opt/a.b/Aero640Stretch.ini"), "Aero640Stretch");
  EXPECT_EQ(FileNameWithoutExtension("Plain"), "Plain");
}

TEST(ProgramFiles, ProgramPathIsTheNameItWasStartedAs) {
  const std::string made = std::string(::testing::TempDir()) + "/prog_" + std::to_string(getpid());
  mkdir(made.c_str(), 0700);
  // The temporary folder's path may itself contain links. Resolving it first lets the expected
  // path match what getcwd reports after the chdir below.
  char* real = realpath(made.c_str(), nullptr);
  ASSERT_NE(real, nullptr);
  const std::string dir = real;
  free(real);
  const std::string target = dir + "/real";
  const std::string link = dir + "/Coast350";
  { std::ofstream(target) << "x"; }
  chmod(target.c_str(), 0700);
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  // Through a symbolic link the link's own name counts.
  EXPECT_EQ(ResolveProgramPath(link.c_str()), link);
  // A bare name is looked up in PATH.
  const char* oldPath = std::getenv("PATH");
  // Copied because setenv may invalidate the pointer that getenv returned.
  const std::string saved = oldPath ? oldPath : "";
  setenv("PATH", ("/nonexistent:" + dir).c_str(), 1);
  EXPECT_EQ(ResolveProgramPath("Coast350"), dir + "/Coast350");
  setenv("PATH", saved.c_str(), 1);
  // Relative names are taken from the current folder.
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(dir.c_str()), 0);
  // The folder and the name are simply joined, so the "./" stays in the result.
  EXPECT_EQ(ResolveProgramPath("./real"), dir + "/./real");
  ASSERT_EQ(chdir(cwd), 0);
  // A name that names nothing falls back to the running executable.
  EXPECT_EQ(ResolveProgramPath("/nonexistent/prog"), platform::ExecutablePath());
  EXPECT_EQ(ResolveProgramPath(nullptr), platform::ExecutablePath());
  EXPECT_FALSE(platform::ExecutablePath().empty());
  unlink(link.c_str());
  unlink(target.c_str());
  rmdir(dir.c_str());
}

}  // namespace
