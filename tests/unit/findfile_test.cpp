/*
 * Checks the folder search: which entries a pattern hands out, with which attribute bits, in which
 * order, and how searches behave while others are open. Most tests collect a whole search into a
 * list of names and words, then compare it with what a freshly filled folder must give. A search
 * starts with FindFirst, goes on with FindNext until that returns nonzero, and ends with
 * FindClose. The later tests aim at state shared between open searches: a new one may be opened
 * relative to another's folder, and together they may hold one handle at most.
 */
#include "findfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "scan_fixture.h"

namespace hoverkin {
namespace {

using testing::ListingOrder;
using testing::MakeChain;
using testing::MakeFolder;
using testing::MakeLink;
using testing::TempDir;
using testing::WriteText;

// Every (name, word) that a search for `pattern` hands out, in order.
std::vector<std::pair<std::string, int>> Walk(const std::string& pattern, int attr = faAnyFile,
                                              Examine examine = Examine::AllEntries) {
  std::vector<std::pair<std::string, int>> out;
  TSearchRec rec;
  if (FindFirst(pattern, attr, rec, examine) == 0) {
    // A successful FindFirst has already put the first entry in the record, so the body must run
    // before the first FindNext, or that entry would be lost.
    do out.emplace_back(rec.Name, rec.Attr);
    while (FindNext(rec) == 0);
  }
  // Reached after a failed start as well, so closing a record whose search did not start has to
  // work.
  FindClose(rec);
  return out;
}

// Drops order and duplicates, so a comparison through this shows membership only; the listing test
// checks the other two itself.
std::set<std::string> Names(const std::vector<std::pair<std::string, int>>& walk) {
  std::set<std::string> names;
  for (const auto& [name, attr] : walk) names.insert(name);
  return names;
}

// Fills a new folder for each test with one entry for each case the attribute word tells apart:
// files, folders and links, hidden or not, with and without write permission.
class FindFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string& d = dir_.path();
    WriteText(d + "/plain.txt", "x");
    WriteText(d + "/rofile", "x");
    ASSERT_EQ(::chmod((d + "/rofile").c_str(), 0444), 0);
    WriteText(d + "/.dot", "x");
    MakeFolder(d + "/dir");
    MakeFolder(d + "/rodir", 0555);
    MakeFolder(d + "/.hdir");
    MakeFolder(d + "/wonly", 0200);  // owner may write, nobody may search: still a plain folder
    MakeLink("plain.txt", d + "/link");
    MakeLink("dir", d + "/dirlink");
    MakeLink("plain.txt", d + "/.hlink");
    // The target does not exist, so following the link fails; the entry must be listed as a link
    // all the same.
    MakeLink("nowhere", d + "/dangling");
    // Opening a FIFO for reading normally blocks until a writer comes, so a search that opened
    // entries to examine them would hang here.
    ASSERT_EQ(::mkfifo((d + "/fifo").c_str(), 0644), 0);
  }
  TempDir dir_;
};

TEST_F(FindFileTest, ListsEveryEntryOnceWithItsWordInListingOrder) {
  const auto walk = Walk(dir_.path() + "/*.*");
  // A leading dot gives faHidden, except for "." and "..". Links are not followed: "dirlink"
  // points at a folder but carries no faDirectory. A FIFO has no bit of its own and looks like a
  // plain file.
  const std::map<std::string, int> want = {
      {".", faDirectory},
      {"..", faDirectory},
      {"plain.txt", 0},
      {"rofile", faReadOnly},
      {".dot", faHidden},
      {"dir", faDirectory},
      {"rodir", faDirectory | faReadOnly},
      {".hdir", faDirectory | faHidden},
      {"wonly", faDirectory},
      {"link", faSymLink},
      {"dirlink", faSymLink},
      {".hlink", faSymLink | faHidden},
      {"dangling", faSymLink},
      {"fifo", 0},
  };
  std::map<std::string, int> got;
  std::vector<std::string> order;
  for (const auto& [name, attr] : walk) {
    // The map refuses a second entry of the same name, which is how a duplicate shows up.
    EXPECT_TRUE(got.emplace(name, attr).second) << "listed twice: " << name;
    // The map sorts by name, so the listing order is kept apart, without the two dot entries, for
    // the comparison with ListingOrder.
    if (name != "." && name != "..") order.push_back(name);
  }
  EXPECT_EQ(got, want);
  EXPECT_EQ(order, ListingOrder(dir_.path()));

  // Not examining files costs them their read-only flag and nothing else.
  auto folders_only = want;
  // "rodir" keeps its faReadOnly in this mode, since folders are still examined.
  folders_only["rofile"] = 0;
  const auto quick = Walk(dir_.path() + "/*.*", faAnyFile, Examine::FoldersOnly);
  const std::map<std::string, int> quick_words(quick.begin(), quick.end());
  EXPECT_EQ(quick_words, folders_only);
}

// The mask adds entries and does not filter by what was asked: mask 0 still lists the read-only
// file. An entry needs each of its hidden and folder bits in the mask, so ".hdir" fails both
// single-bit masks and shows up under faAnyFile. "dirlink" counts as a link, not a folder, and is
// listed under every mask.
TEST_F(FindFileTest, MaskLeavesOutHiddenAndFolderEntriesUnlessAsked) {
  const std::set<std::string> always = {"plain.txt", "rofile",   "link",
                                        "dirlink",   "dangling", "fifo"};
  const std::set<std::string> folders = {".", "..", "dir", "rodir", "wonly"};
  const std::set<std::string> hidden = {".dot", ".hlink"};
  const auto join = [](std::initializer_list<std::set<std::string>> sets) {
    std::set<std::string> all;
    for (const auto& s : sets) all.insert(s.begin(), s.end());
    return all;
  };
  struct Case {
    int mask;
    std::set<std::string> want;
  };
  const Case cases[] = {
      {0, always},
      {faReadOnly | faArchive, always},
      {faDirectory, join({always, folders})},
      {faHidden, join({always, hidden})},
      {faAnyFile, join({always, folders, hidden, {".hdir"}})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Names(Walk(dir_.path() + "/*.*", c.mask)), c.want) << "mask " << c.mask;
  }
}

TEST_F(FindFileTest, NothingToListIsAFailedStart) {
  const std::string d = dir_.path();
  // In turn: a folder that does not exist, a file used as a folder, two patterns that do not end
  // in "*.*", an empty pattern, a link to a file, and a name longer than Linux file systems allow.
  for (const std::string& pattern :
       {d + "/missing/*.*", d + "/plain.txt/*.*", d + "/dir/*", d + "/dir/", std::string(),
        d + "/link/*.*", std::string(5000, 'x') + "/*.*"}) {
    TSearchRec rec;
    EXPECT_NE(FindFirst(pattern, faAnyFile, rec), 0) << pattern.substr(0, 80);
    // A record whose start failed must also refuse to go on, and must still accept a close.
    EXPECT_NE(FindNext(rec), 0);
    FindClose(rec);
  }
  // Nothing left after the last entry, however often asked; closing twice is harmless.
  TSearchRec rec;
  ASSERT_EQ(FindFirst(d + "/dir/*.*", faAnyFile, rec), 0);
  while (FindNext(rec) == 0) {
  }
  EXPECT_NE(FindNext(rec), 0);
  FindClose(rec);
  FindClose(rec);
}

TEST_F(FindFileTest, BarePatternListsTheCurrentFolder) {
  // With a null buffer glibc allocates the result, hence the free below.
  char* old = ::getcwd(nullptr, 0);
  ASSERT_NE(old, nullptr);
  ASSERT_EQ(::chdir(dir_.path().c_str()), 0);
  // Has to run while the test folder is current; the comparison comes after the switch back,
  // through the absolute path.
  const auto bare = Walk("*.*");
  const auto doubled = Walk(dir_.path() + "//*.*");
  EXPECT_EQ(::chdir(old), 0);
  std::free(old);
  EXPECT_EQ(bare, Walk(dir_.path() + "/*.*"));
  EXPECT_EQ(doubled, bare);
}

// Counts the iterator's own handle on /proc/self/fd too. That is the same in each call, so only
// differences between two counts mean anything.
int OpenHandles() {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    (void)entry;
    ++count;
  }
  return count;
}

// Keeps up to three searches open while others run to their end above, below and beside them. None
// may list another's folder or move another's place.
TEST_F(FindFileTest, SearchesInProgressEachListTheirOwnFolder) {
  const std::string d = dir_.path();
  MakeFolder(d + "/ab");
  MakeFolder(d + "/abc");
  WriteText(d + "/ab/in_ab", "x");
  WriteText(d + "/abc/in_abc", "x");
  WriteText(d + "/dir/in_dir", "x");
  const std::set<std::string> ab = {".", "..", "in_ab"}, abc = {".", "..", "in_abc"};

  TSearchRec outer, inner, other;
  ASSERT_EQ(FindFirst(d + "/ab*.*", faAnyFile, outer), 0);  // the folder "ab", no separator
  EXPECT_EQ(Names(Walk(d + "/abc/*.*")), abc);              // not "ab" + "/c/"
  EXPECT_EQ(Names(Walk(d + "/ab/*.*")), ab);
  ASSERT_EQ(FindFirst(d + "/*.*", faAnyFile, inner), 0);
  EXPECT_EQ(Names(Walk(d + "/dir/*.*")), (std::set<std::string>{".", "..", "in_dir"}));
  EXPECT_EQ(Names(Walk(d + "/dir/../abc/*.*")), abc);
  EXPECT_EQ(Names(Walk(d + "/ab/*.*")), ab);
  {
    char* old = ::getcwd(nullptr, 0);
    ASSERT_EQ(::chdir((d + "/abc").c_str()), 0);
    // A relative pattern depends on the current folder, not on the absolute folders already open.
    // This search also stays open across the change back.
    ASSERT_EQ(FindFirst("*.*", faAnyFile, other), 0);  // relative, then absolute, then relative
    EXPECT_EQ(Names(Walk(d + "/ab/*.*")), ab);
    EXPECT_EQ(Names(Walk("../ab/*.*")), ab);
    EXPECT_EQ(::chdir(old), 0);
    std::free(old);
  }
  // The first name still stands in the record from FindFirst, although many searches ran since.
  // The set is complete only if neither that name nor the place in the listing was disturbed.
  std::set<std::string> rest = {outer.Name};
  while (FindNext(outer) == 0) rest.insert(outer.Name);
  EXPECT_EQ(rest, ab);
  FindClose(other);
  FindClose(inner);
  FindClose(outer);
}

// A search started while another is open is opened from that one's folder; however the two paths
// are spelled, it lists its own folder and never the root.
TEST_F(FindFileTest, SearchBelowAnOpenOneListsItsOwnFolder) {
  const std::string d = dir_.path();
  MakeFolder(d + "/ab");
  WriteText(d + "/ab/in_ab", "x");
  WriteText(d + "/dir/in_dir", "x");
  const std::set<std::string> ab = {".", "..", "in_ab"}, in_dir = {".", "..", "in_dir"};
  struct Case {
    std::string open, then;
    std::set<std::string> want;
  };
  // In the first row the open folder ends in "/ab" and the new one in "/ab/": cutting off the
  // common start leaves "/", which opened as it stands would be the root. In the third row the
  // same cut leaves "/dir/", an absolute path to some other place.
  const Case cases[] = {
      {d + "/ab*.*", d + "/ab/*.*", ab},      // the open folder written without its separator
      {d + "/ab*.*", d + "/ab//*.*", ab},     // ... and the new one with a doubled one
      {d + "/*.*", d + "//dir/*.*", in_dir},  // a doubled separator right below the open folder
      {d + "/*.*", d + "/dir//*.*", in_dir},
  };
  for (const Case& c : cases) {
    TSearchRec open;
    ASSERT_EQ(FindFirst(c.open, faAnyFile, open), 0) << c.open;
    EXPECT_EQ(Names(Walk(c.then)), c.want) << c.open << " then " << c.then;
    FindClose(open);
  }
}

// Fifty open searches may cost one handle between them, so a scan of deeply nested folders does
// not run out. Closing them all gives it back, and a failed start holds none even without a close.
TEST_F(FindFileTest, SearchesKeepAtMostOneHandle) {
  const int before = OpenHandles();
  std::vector<TSearchRec> open(50);
  for (auto& rec : open) ASSERT_EQ(FindFirst(dir_.path() + "/dir/*.*", faAnyFile, rec), 0);
  EXPECT_LE(OpenHandles(), before + 1);
  for (auto& rec : open) FindClose(rec);
  EXPECT_EQ(OpenHandles(), before);
  TSearchRec failed;
  EXPECT_NE(FindFirst(dir_.path() + "/none/*.*", faAnyFile, failed), 0);
  EXPECT_EQ(OpenHandles(), before);
}

TEST(FindFile, FoldersOnOtherFileSystemsAreMarked) {
  struct stat root {
  }, proc{}, etc{};
  ASSERT_EQ(::stat("/", &root), 0);
  // A differing st_dev is what makes /proc a mount point; without it there is nothing to mark.
  if (::stat("/proc", &proc) != 0 || proc.st_dev == root.st_dev) {
    GTEST_SKIP() << "/proc is not a file system of its own here";
  }
  const auto walk = Walk("/*.*");
  const std::map<std::string, int> words(walk.begin(), walk.end());
  ASSERT_TRUE(words.contains("proc"));
  // Masked to two bits, because the folder's permissions may add faReadOnly.
  EXPECT_EQ(words.at("proc") & (faDirectory | faMountPoint), faDirectory | faMountPoint);
  if (::stat("/etc", &etc) == 0 && etc.st_dev == root.st_dev) {
    EXPECT_EQ(words.at("etc") & faMountPoint, 0);
  }
  // The root is itself a mount point, yet its "." entry carries no such mark.
  EXPECT_EQ(words.at("."), faDirectory);
}

TEST(FindFile, FoldersBeyondPathMaxAreListed) {
  TempDir dir(testing::FastTempBase());
  const std::string name(60, 'n');
  // Each level adds 61 characters, a separator and 60 letters, so 100 levels add 6100, above the
  // 4096 of PATH_MAX on Linux.
  const int depth = 100;  // about 6100 characters: more than one path walk allows
  MakeChain(dir.path(), depth, name, "leaf.ico");
  std::string folder = dir.path();
  for (int i = 0; i < depth; ++i) folder += "/" + name;
  // Guards the test itself: a shorter path would open in one call and prove nothing.
  ASSERT_GT(folder.size(), static_cast<std::size_t>(PATH_MAX));

  EXPECT_EQ(Names(Walk(folder + "/*.*")), (std::set<std::string>{".", "..", "leaf.ico"}));
  EXPECT_EQ(Names(Walk(folder + "//*.*")), (std::set<std::string>{".", "..", "leaf.ico"}));
  EXPECT_EQ(Names(Walk(folder + "/missing/*.*")), std::set<std::string>{});
}

}  // namespace
}  // namespace hoverkin
