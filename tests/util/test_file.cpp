// Directory listings, file time texts and the file operations.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "ZMR_Util.h"
#include "../common/scratch_dir.h"

namespace {

// Checks the directory walks, the time texts and the file operations against a real scratch tree.
// The listing calls build a linked list of nodes: KzFile_CreateTreeList starts one, and the
// searches append after the tail node they are given and move that tail on. Tests copy the nodes
// into Entry values, look them up by path, and release the list through its head. Since the system
// returns directory entries in no fixed order, the checks rely on position only where the walk
// itself fixes it.
struct Entry {
  INT type;
  std::string text;
  INT size;
};

// Copies a list into a vector and checks each node on the way: the text size is a multiple of 4
// and leaves room for the terminating null.
std::vector<Entry> Collect(const KZFILE_NODE* head) {
  std::vector<Entry> out;
  for (; head; head = head->next) {
    EXPECT_EQ(head->textSize % 4, 0);
    EXPECT_GT((size_t)head->textSize, strlen(head->text));
    out.push_back({head->type, head->text, head->size});
  }
  return out;
}

// A scratch tree, removed after each test.
class KzFileTree : public ::testing::Test {
 protected:
  // The assertion leaves only this helper, not the test. A parent directory is made by an earlier
  // call.
  void Dir(const std::string& rel) { ASSERT_EQ(KzFile_MakeDir((root + "/" + rel).c_str()), 0); }
  void File(const std::string& rel, size_t bytes = 3) {
    const std::string text(bytes, 'x');
    WriteBytes(root + "/" + rel, text.data(), text.size());
  }

  ScratchDir scratch;
  // Initialised from scratch, so it has to be declared after it.
  const std::string root = scratch.Dir();
};

// Several callers ignore the result and use the call only to check that an entry is present.
size_t IndexOf(const std::vector<Entry>& list, const std::string& text) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].text == text) return i;
  ADD_FAILURE() << "missing " << text;
  return list.size();
}

}  // namespace

TEST_F(KzFileTree, TreeListPutsEachDirectoryBeforeItsContents) {
  File("f", 5);
  Dir("d");
  File("d/g", 7);
  Dir("d/e");
  File("d/e/h");
  File(".hidden");
  Dir(".git");
  File(".git/x");

  KZFILE_NODE* head = nullptr;
  KZFILE_NODE* ret = KzFile_CreateTreeList(&head, root.c_str());
  ASSERT_EQ(ret, head);
  std::vector<Entry> list = Collect(head);

  // The six are the root, f, d, d/g, d/e and d/e/h. Names that begin with a dot are left out, and
  // .git is not entered either.
  ASSERT_EQ(list.size(), 6u);
  EXPECT_EQ(list[0].type, KZFILE_DIR);
  EXPECT_EQ(list[0].text, root);
  EXPECT_EQ(list[0].size, 0);
  EXPECT_EQ(head->time, 0);

  size_t d = IndexOf(list, root + "/d");
  size_t e = IndexOf(list, root + "/d/e");
  EXPECT_EQ(list[d].type, KZFILE_DIR);
  EXPECT_EQ(list[e].type, KZFILE_DIR);
  // The subdirectory's three entries follow it directly, in any order among themselves.
  EXPECT_EQ(IndexOf(list, root + "/d/e/h"), e + 1);
  size_t g = IndexOf(list, root + "/d/g");
  // If g is read before e it comes right after d. If e is read first, e and its h come between
  // them and g lands at d + 3.
  EXPECT_TRUE(g == d + 1 || g == d + 3) << g;
  EXPECT_GT(e, d);
  EXPECT_LE(e, d + 2);

  size_t f = IndexOf(list, root + "/f");
  EXPECT_EQ(list[f].type, KZFILE_FILE);
  EXPECT_EQ(list[f].size, 5);
  struct stat st;
  ASSERT_EQ(stat((root + "/f").c_str(), &st), 0);
  const KZFILE_NODE* node = head;
  // Entry does not carry the time, so the list is walked again to the node at index f.
  for (size_t i = 0; i < f; ++i) node = node->next;
  EXPECT_EQ(node->time, (INT)st.st_mtime);

  KzFile_DestroyList(&head);
  EXPECT_EQ(head, nullptr);
  KzFile_DestroyList(&head);  // empty list: only the null pointer
  EXPECT_EQ(head, nullptr);
}

TEST_F(KzFileTree, FindByExtMatchesAnyCaseAndCutsTrailingSlash) {
  Dir("media");
  Dir("media/sub");
  File("media/a.png");
  File("media/sub/b.Png");
  File("media/c.jpg");
  File("media/png");  // no dot: no match
  File("media/x.png.bak");
  Dir("media/dir.png");  // directories are searched, never listed

  // The list grows through its tail, after a head node kept by the caller.
  KZFILE_NODE* head = KzFile_CreateTreeList(&head, "start");
  ASSERT_NE(head, nullptr);
  KZFILE_NODE* cur = head;
  // The search moves cur to the last node it adds, while head stays put for reading and releasing
  // the list.
  ASSERT_EQ(KzFile_FindByExt(&cur, (root + "/media/").c_str(), ".PNG"), 0);
  std::vector<Entry> list = Collect(head->next);
  ASSERT_EQ(list.size(), 2u);
  IndexOf(list, root + "/media/a.png");
  IndexOf(list, root + "/media/sub/b.Png");
  for (const Entry& e : list) EXPECT_EQ(e.type, KZFILE_FILE);
  EXPECT_EQ(cur->next, nullptr);
  EXPECT_EQ(cur->text, list.back().text);

  KzFile_DestroyList(&head);
}

TEST_F(KzFileTree, FindByNameFormatsDateSizeDirAndName) {
  Dir("sub");
  File("sub/Mong.ASE", 1234);
  File("mong.asb");

  KZFILE_NODE* head = KzFile_CreateTreeList(&head, "start");
  KZFILE_NODE* tail = head;
  ASSERT_EQ(KzFile_FindByName(&tail, root.c_str(), "mong.ase"), 0);
  ASSERT_NE(head->next, nullptr);
  ASSERT_EQ(head->next->next, nullptr);

  struct stat st;
  ASSERT_EQ(stat((root + "/sub/Mong.ASE").c_str(), &st), 0);
  char all[KZFILE_TIME_ALL_MAX];
  // The expected date comes from the same formatter and the file's real time, so the test holds in
  // any time zone.
  KzFile_TimeText(all, nullptr, nullptr, nullptr, nullptr, (INT)st.st_mtime);
  char expect[400];
  // The folder and the name are separate fields here, and the name keeps its case on disk although
  // the search was in lower case.
  snprintf(expect, sizeof(expect), "%s        1234 %s/sub Mong.ASE", all, root.c_str());
  EXPECT_STREQ(head->next->text, expect);
  EXPECT_EQ(head->next->type, KZFILE_FILE);
  EXPECT_EQ(head->next->size, 1234);
  KzFile_DestroyList(&head);
}

TEST_F(KzFileTree, UnreadableRootFailsAndSymlinkLoopsEnd) {
  KZFILE_NODE* head = KzFile_CreateTreeList(&head, "start");
  KZFILE_NODE* tail = head;
  EXPECT_EQ(KzFile_FindByName(&tail, (root + "/none").c_str(), "x"), -1);
  EXPECT_EQ(KzFile_FindByExt(&tail, (root + "/none").c_str(), ".x"), -1);
  // A failed search appends nothing and leaves the tail where it was.
  EXPECT_EQ(tail, head);
  KzFile_DestroyList(&head);

  Dir("a");
  File("a/f.txt");
  // The target ".." is resolved from a, so this link leads to the root, as the absolute one below
  // does. The third points to nothing.
  ASSERT_EQ(symlink("..", (root + "/a/up").c_str()), 0);
  ASSERT_EQ(symlink(root.c_str(), (root + "/a/abs").c_str()), 0);
  ASSERT_EQ(symlink("missing", (root + "/a/dangling").c_str()), 0);

  KzFile_CreateTreeList(&head, root.c_str());
  std::vector<Entry> list = Collect(head);
  // Links back to an ancestor are listed as directories but not entered again.
  EXPECT_EQ(list.size(), 5u);
  IndexOf(list, root + "/a/up");
  IndexOf(list, root + "/a/abs");
  KzFile_DestroyList(&head);

  head = KzFile_CreateTreeList(&head, "start");
  tail = head;
  ASSERT_EQ(KzFile_FindByExt(&tail, root.c_str(), ".TXT"), 0);
  // The file can also be reached through both links, but it must be found once.
  EXPECT_EQ(Collect(head->next).size(), 1u);
  KzFile_DestroyList(&head);
}

TEST_F(KzFileTree, LongPathsAreCutInTexts) {
  std::string rel;
  // Eight nested names of 60 letters, from a to h, make a relative path of 8 * 60 + 7 = 487 bytes,
  // longer than a node's text may be.
  for (int i = 0; i < 8; ++i) {
    rel += (i ? "/" : "") + std::string(60, 'a' + i);
    Dir(rel);
  }
  File(rel + "/deep.txt");

  KZFILE_NODE* head = nullptr;
  KzFile_CreateTreeList(&head, root.c_str());
  std::vector<Entry> list = Collect(head);
  // The ten are the root, eight directories and the file. Each directory holds a single entry, so
  // the order is fixed and the file comes last.
  ASSERT_EQ(list.size(), 10u);  // the walk still reaches the deepest file
  for (const Entry& e : list) EXPECT_LE(e.text.size(), 319u);
  EXPECT_EQ(list.back().type, KZFILE_FILE);
  KzFile_DestroyList(&head);
}

TEST(KzFileTimeText, DateFromUtcTimeFromLocal) {
  setenv("TZ", "UTC", 1);
  tzset();
  char all[KZFILE_TIME_ALL_MAX], y[KZFILE_TIME_YEAR_MAX], m[KZFILE_TIME_MDAY_MAX],
      d[KZFILE_TIME_MDAY_MAX], t[KZFILE_TIME_HMS_MAX];
  KzFile_TimeText(all, y, m, d, t, 1000000000);  // 2001-09-09 01:46:40 UTC
  EXPECT_STREQ(all, "2001 09 09 01:46:40");
  EXPECT_STREQ(y, "2001");
  EXPECT_STREQ(m, "09");
  EXPECT_STREQ(d, "09");
  EXPECT_STREQ(t, "01:46:40");

  // In a POSIX zone text the sign is reversed: JST-9 lies nine hours ahead of UTC, which turns
  // 01:46:40 into 10:46:40.
  setenv("TZ", "JST-9", 1);
  tzset();
  // Null may be passed for parts that are not wanted.
  KzFile_TimeText(all, nullptr, nullptr, nullptr, nullptr, 1000000000);
  EXPECT_STREQ(all, "2001 09 09 10:46:40");
}

TEST(KzFileOps, MakeDirAndRemoveReportTheSystemResult) {
  ScratchDir scratch;
  const std::string dir = scratch / "d", file = scratch / "f";
  EXPECT_EQ(KzFile_MakeDir(dir.c_str()), 0);
  // A directory that already exists counts as a failure, as does removing a file that is already
  // gone.
  EXPECT_EQ(KzFile_MakeDir(dir.c_str()), -1);
  WriteBytes(file, "", 0);
  EXPECT_EQ(KzFile_Remove(file.c_str()), 0);
  EXPECT_EQ(KzFile_Remove(file.c_str()), -1);
}

// A list grows after its tail node; given none, a listing would make each new node the
// tail in turn and lose all but the last. It is refused instead, with nothing appended.
TEST_F(KzFileTree, ListingsRefuseANullTail) {
  File("a.ase");
  File("b.ase");
  struct {
    const char* what;
    INT (*list)(KZFILE_NODE**, const char*);
  } cases[] = {
      {"FindByExt", [](KZFILE_NODE** t, const char* d) { return KzFile_FindByExt(t, d, ".ase"); }},
      {"FindByName",
       [](KZFILE_NODE** t, const char* d) { return KzFile_FindByName(t, d, "a.ase"); }},
      {"WalkTree",
       [](KZFILE_NODE** t, const char* d) {
         KzFile_WalkTree(t, d);
         return -1;  // it has no result: the tail shows the refusal
       }},
  };
  for (const auto& c : cases) {
    // Two refusals are tested: a tail variable that holds null, and further down no tail variable
    // at all.
    KZFILE_NODE* tail = nullptr;
    testing::internal::CaptureStdout();
    EXPECT_EQ(c.list(&tail, root.c_str()), -1) << c.what;
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("Err: ", 0), 0u) << out;
    EXPECT_NE(out.find(std::string("KzFile_") + c.what + ": no list to append to.\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(tail, nullptr) << c.what;
    EXPECT_EQ(c.list(nullptr, root.c_str()), -1) << c.what;
  }
}

// A directory argument longer than the path buffer is refused, not cut to a name that
// may be another directory.
TEST_F(KzFileTree, FindByExtRefusesADirectoryTooLongToHold) {
  // An existing directory whose path is exactly 1023 bytes, the most the buffer holds.
  std::string rel;
  // Single names must stay short, so the length is built from 199-letter directories, each adding
  // 200 bytes with its separator.
  while (root.size() + 1 + rel.size() + 200 < 1023) {
    rel += (rel.empty() ? "" : "/") + std::string(199, 'd');
    Dir(rel);
  }
  // The last name takes up what is left; the 2 stands for the separators after the root and before
  // this name. With a 20-byte root, the loop ends with rel at 999 bytes, and 1023 - 20 - 2 - 999 =
  // 2 letters remain.
  rel += "/" + std::string(1023 - root.size() - 2 - rel.size(), 'e');
  Dir(rel);
  const std::string dir = root + "/" + rel;
  ASSERT_EQ(dir.size(), 1023u);

  KZFILE_NODE* head = KzFile_CreateTreeList(&head, "start");
  KZFILE_NODE* tail = head;
  struct {
    std::string dir;
    INT result;
  } cases[] = {
      {dir, 0},
      {dir + "/", 0},  // the trailing separator is cut first
      {dir + "x", -1},
      {dir + "/missing", -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(KzFile_FindByExt(&tail, c.dir.c_str(), ".ase"), c.result) << c.dir.size();
  // The directory is empty, so even the accepted searches append nothing.
  EXPECT_EQ(tail, head);
  KzFile_DestroyList(&head);
}
