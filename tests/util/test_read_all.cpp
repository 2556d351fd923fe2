// Whole-file reads on both sides of the mapping size, and refused files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "util/zmr_util_local.h"
#include "../common/scratch_dir.h"

namespace {

class WholeFile : public ::testing::Test {
 protected:
  std::string Write(const std::vector<BYTE>& bytes) {
    std::string path = scratch / ("f" + std::to_string(bytes.size()));
    WriteBytes(path, bytes);
    return path;
  }

  ScratchDir scratch;
};

// Both sides of the size at which files are mapped instead of read come back whole.
TEST_F(WholeFile, EverySizeComesBackWhole) {
  for (size_t size :
       {(size_t)0, (size_t)1, (size_t)(4u << 20) - 1, (size_t)(4u << 20), (size_t)(5u << 20) + 3}) {
    std::vector<BYTE> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = (BYTE)(i * 2654435761u >> 13);
    std::string path = Write(bytes);

    ZmrFileMap map;
    ASSERT_EQ(map.Open(path.c_str(), size), 0) << size;
    ASSERT_EQ(map.Size(), size);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), map.Data())) << size;

    std::vector<BYTE> read(7, 1);
    ASSERT_EQ(ZmrFile_ReadAll(path.c_str(), &read, size), 0) << size;
    EXPECT_EQ(read, bytes) << size;
  }
}

TEST_F(WholeFile, RefusesWhatItCannotRead) {
  std::string big = Write(std::vector<BYTE>((4u << 20) + 1));
  struct Case {
    std::string path;
    size_t max;
  } cases[] = {
      {scratch / "missing", 100},
      {scratch.Dir(), 1u << 30},  // a directory
      {big, (4u << 20)},          // one byte over the limit
  };
  for (const Case& c : cases) {
    ZmrFileMap map;
    EXPECT_EQ(map.Open(c.path.c_str(), c.max), -1) << c.path;
    EXPECT_EQ(map.Size(), 0u);
    std::vector<BYTE> out(3, 1);
    EXPECT_EQ(ZmrFile_ReadAll(c.path.c_str(), &out, c.max), -1) << c.path;
    EXPECT_TRUE(out.empty());
  }
  ZmrFileMap map;
  EXPECT_EQ(map.Open(nullptr, 1), -1);
}

}  // namespace
