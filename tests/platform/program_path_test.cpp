/*
 * Checks that ExecutablePath names the running test binary by an absolute path free of symlinks,
 * comparing it with the canonical location of test_platform under the build directory.
 */
#include "platform/program_path.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(ProgramPath, IsTheRealPathOfThisTestProgram) {
  const std::string path = platform::ExecutablePath();
  ASSERT_FALSE(path.empty());
  const std::filesystem::path p(path);
  EXPECT_TRUE(p.is_absolute());
  EXPECT_EQ(p.filename(), "test_platform");
  EXPECT_TRUE(std::filesystem::is_regular_file(p));
  EXPECT_FALSE(std::filesystem::is_symlink(p));
  EXPECT_EQ(p,
            std::filesystem::canonical(std::filesystem::path(UNIT_BINARY_DIR) / "test_platform"));
}

}  // namespace
