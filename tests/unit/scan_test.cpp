// The icon collection: which paths the two scans list, in which order, and what the icon list
// holds for each source setting.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "desktop.h"
#include "errors.h"
#include "fake_host.h"
#include "ico.h"
#include "icon_fixtures.h"
#include "iconcollection.h"
#include "scan_fixture.h"

namespace hoverkin {
namespace {

using testing::FakeHost;
using testing::FakeTicks;
using testing::ListingOrder;
using testing::MakeChain;
using testing::MakeFolder;
using testing::MakeLink;
using testing::ScriptedRandom;
using testing::SolidIcon;
using testing::TempDir;
using testing::TinyIco;
using testing::WriteBytes;
using testing::WriteText;

// The tree every scan test walks. Names are unique across the tree, so one set per role says how
// each entry must be treated wherever it stands.
//   tree/ a.ico B.ICO xico ico .h.ico rofile.ico   good icons that pass the name test
//         e.ico -> a.ico                            a link to a good icon (listed, loads)
//         c.Ico co d.icon notes.txt                 fail the name test
//         broken.ico self.ico -> self.ico           pass, do not load
//         lnk.ico -> sub  loop -> .  up -> ..       links: never entered
//         .hidden/h.ico  ro.ico/r.ico (read-only)   folders with more than the folder flag
//         x.ico/y.ico                               a plain folder named like an icon
//         sub/d.ico sub/empty.ico sub/deeper/z.ICO  nested plain folders
const std::map<std::string, std::uint32_t> kColour = {
    {"a.ico", 0x110000},  {"B.ICO", 0x220000},      {"xico", 0x330000},  {"ico", 0x440000},
    {".h.ico", 0x550000}, {"rofile.ico", 0x660000}, {"c.Ico", 0x770000}, {"co", 0x880000},
    {"d.icon", 0x990000}, {"h.ico", 0xAA0000},      {"r.ico", 0xBB0000}, {"y.ico", 0x001100},
    {"d.ico", 0x002200},  {"z.ICO", 0x003300},
};
// Entries that pass the name test and are not plain folders: listed by both scans.
const std::set<std::string> kListed = {"a.ico",      "B.ICO", "xico",       "ico",       ".h.ico",
                                       "rofile.ico", "e.ico", "broken.ico", "self.ico",  "lnk.ico",
                                       "ro.ico",     "y.ico", "d.ico",      "empty.ico", "z.ICO"};
// Plain folders: skipped by ScanFolder, entered by ScanTree.
const std::set<std::string> kEntered = {"x.ico", "sub", "deeper"};
// The colour each listed name loads as; absent: does not load.
std::map<std::string, std::uint32_t> LoadsAs() {
  std::map<std::string, std::uint32_t> loads;
  for (const auto& [name, colour] : kColour) {
    if (kListed.contains(name)) loads[name] = colour;
  }
  loads["e.ico"] = kColour.at("a.ico");
  return loads;
}

void BuildTree(const std::string& t) {
  for (const char* folder : {"", "/sub", "/sub/deeper", "/.hidden", "/ro.ico", "/x.ico"}) {
    MakeFolder(t + folder);
  }
  const std::map<std::string, std::string> folder_of = {{"h.ico", "/.hidden"},
                                                        {"r.ico", "/ro.ico"},
                                                        {"y.ico", "/x.ico"},
                                                        {"d.ico", "/sub"},
                                                        {"z.ICO", "/sub/deeper"}};
  for (const auto& [name, colour] : kColour) {
    const auto in = folder_of.find(name);
    WriteBytes(t + (in == folder_of.end() ? "" : in->second) + "/" + name, TinyIco(colour));
  }
  ASSERT_EQ(::chmod((t + "/ro.ico").c_str(), 0555), 0);
  ASSERT_EQ(::chmod((t + "/rofile.ico").c_str(), 0444), 0);
  WriteText(t + "/notes.txt", "not an icon");
  WriteText(t + "/broken.ico", "not an icon either");
  WriteText(t + "/sub/empty.ico", "");
  MakeLink("a.ico", t + "/e.ico");
  MakeLink("self.ico", t + "/self.ico");
  MakeLink("sub", t + "/lnk.ico");
  MakeLink(".", t + "/loop");
  MakeLink("..", t + "/up");
}

// What ScanTree must give for `folder`, its entries joined to `prefix`: the file system's listing
// order, each plain folder's entries right after the folder itself.
void ExpectTree(const std::string& folder, const std::string& prefix,
                std::vector<std::string>& out) {
  for (const std::string& name : ListingOrder(folder)) {
    if (kEntered.contains(name)) {
      ExpectTree(folder + "/" + name, prefix + name + "/", out);
    } else if (kListed.contains(name)) {
      out.push_back(prefix + name);
    }
  }
}

std::vector<std::string> ExpectFolder(const std::string& folder, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& name : ListingOrder(folder)) {
    if (kListed.contains(name)) out.push_back(prefix + name);
  }
  return out;
}

std::string BaseName(const std::string& path) {
  return path.substr(path.rfind('/') + 1);
}

std::uint32_t ColourOf(const TImageList& list, int index) {
  if (index < 0 || index >= list.Count()) return 0xDEADBEEF;
  TBitmap drawn(list.Width(), list.Height());
  drawn.Fill(kBlack);
  list.Draw(drawn, 0, 0, index);
  return drawn.At(list.Width() / 2, list.Height() / 2) & kColourBits;
}

class CurrentFolder {
 public:
  explicit CurrentFolder(const std::string& folder) : old_(::getcwd(nullptr, 0)) {
    EXPECT_EQ(::chdir(folder.c_str()), 0);
  }
  ~CurrentFolder() {
    EXPECT_EQ(::chdir(old_), 0);
    std::free(old_);
  }
  CurrentFolder(const CurrentFolder&) = delete;
  CurrentFolder& operator=(const CurrentFolder&) = delete;

 private:
  char* old_;
};

// A saver window with ten built-in icons of known colours (entry i is colour 0x0000i1).
struct Saver {
  explicit Saver(const std::string& settings, const std::string& argument = "/s")
      : window(host, random, ticks, settings, RunModeFromFirstArgument(argument)) {
    TImage* images[] = {&window.Image0, &window.Image1, &window.Image2, &window.Image3,
                        &window.Image4, &window.Image5, &window.Image6, &window.Image7,
                        &window.Image8, &window.Image9};
    for (std::uint32_t i = 0; i < 10; ++i) images[i]->Picture = SolidIcon(i * 16 + 1);
  }
  FakeHost host;
  ScriptedRandom random;
  FakeTicks ticks;
  TDesktopWindow window;
};

class IconCollectionTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(BuildTree(tree_)); }
  std::string settings() const { return dir_.path() + "/Hoverkin.INI"; }
  TempDir dir_;
  const std::string tree_ = dir_.path() + "/tree";
};

TEST_F(IconCollectionTest, ScanFolderListsIconNamesOfOneFolderInListingOrder) {
  Saver saver(settings());
  std::vector<std::string> list = {"kept"};
  saver.window.ScanFolder(tree_ + "/", AppendTo(list));
  std::vector<std::string> want = {"kept"};
  for (auto& path : ExpectFolder(tree_, tree_ + "/")) want.push_back(path);
  EXPECT_EQ(list, want);

  // The path is joined as given: a doubled separator stays doubled, a missing one stays missing.
  list.clear();
  saver.window.ScanFolder(tree_ + "//", AppendTo(list));
  EXPECT_EQ(list, ExpectFolder(tree_, tree_ + "//"));
  list.clear();
  saver.window.ScanFolder(tree_ + "/sub/deeper/z", AppendTo(list));
  EXPECT_EQ(list, std::vector<std::string>{});
  saver.window.ScanFolder(tree_ + "/missing/", AppendTo(list));
  saver.window.ScanFolder(tree_ + "/a.ico/", AppendTo(list));
  EXPECT_EQ(list, std::vector<std::string>{});
}

TEST_F(IconCollectionTest, ScanTreeListsSubfolderFilesRightAfterTheirFolder) {
  Saver saver(settings());
  std::vector<std::string> want;
  ExpectTree(tree_, tree_ + "/", want);
  // The fixture must really nest: y.ico, d.ico and z.ICO come from plain subfolders.
  ASSERT_EQ(want.size(), kListed.size());

  std::vector<std::string> list;
  saver.window.ScanTree(tree_ + "/", AppendTo(list));  // links "loop" and "up" are never followed
  EXPECT_EQ(list, want);
}

TEST_F(IconCollectionTest, ScanTreeFromTheCurrentFolderListsBareNames) {
  Saver saver(settings());
  std::vector<std::string> want;
  ExpectTree(tree_, "", want);
  std::vector<std::string> list;
  {
    CurrentFolder here(tree_);
    saver.window.ScanTree("", AppendTo(list));
  }
  EXPECT_EQ(list, want);
}

TEST(ScanTree, TenThousandLevelsDeepFinishes) {
  TempDir dir(testing::FastTempBase());
  const int depth = 10000;
  MakeChain(dir.path(), depth, "d", "deep.ico");
  std::string want = dir.path() + "/";
  for (int i = 0; i < depth; ++i) want += "d/";
  want += "deep.ico";

  std::vector<std::string> list;
  ScanIconTree(dir.path() + "/", list);
  EXPECT_EQ(list, std::vector<std::string>{want});
}

TEST(ScanTree, LinksIntoEachOtherFinish) {
  TempDir dir;
  const std::string& d = dir.path();
  MakeFolder(d + "/a");
  MakeFolder(d + "/b");
  MakeLink("../b", d + "/a/to_b.ico");
  MakeLink("../a", d + "/b/to_a.ico");
  MakeLink("/", d + "/b/root");
  std::vector<std::string> list;
  ScanIconTree(d + "/", list);
  EXPECT_EQ(std::set<std::string>(list.begin(), list.end()),
            (std::set<std::string>{d + "/a/to_b.ico", d + "/b/to_a.ico"}));
}

TEST_F(IconCollectionTest, BuiltInIconsComeFirstImage0ToImage9) {
  Saver saver(settings());
  saver.window.IconSelect = 0;
  saver.window.FormShow();
  ASSERT_EQ(saver.window.IconList->Count(), 10);
  EXPECT_EQ(saver.window.IconList->Width(), 32);
  EXPECT_EQ(saver.window.IconList->Height(), 32);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(ColourOf(*saver.window.IconList, i), static_cast<std::uint32_t>(i * 16 + 1));
  }
}

TEST_F(IconCollectionTest, EmptyBuiltInPictureTakesNoEntry) {
  Saver saver(settings());
  saver.window.Image5.Picture = TIcon{};
  saver.window.FormShow();
  ASSERT_EQ(saver.window.IconList->Count(), 9);
  EXPECT_EQ(ColourOf(*saver.window.IconList, 5), 6u * 16 + 1);
}

TEST_F(IconCollectionTest, NoSearchForOtherSelectionsOrInPreview) {
  struct Case {
    std::int32_t icon_select;
    const char* argument;
  };
  const Case cases[] = {{0, "/s"}, {3, "/s"}, {-1, "/s"}, {100, ""},
                        {1, "/p"}, {2, "/p"}, {1, "-p"},  {2, "-p"}};
  for (const Case& c : cases) {
    Saver saver(settings(), c.argument);
    saver.window.IconSelect = c.icon_select;
    saver.window.IconDir = tree_;
    {
      CurrentFolder here(tree_);
      saver.window.FormShow();
    }
    EXPECT_EQ(saver.window.IconList->Count(), 10) << c.icon_select << " " << c.argument;
    EXPECT_EQ(saver.window.IconDir, tree_) << c.icon_select << " " << c.argument;
  }
}

TEST_F(IconCollectionTest, WholeDriveSearchStartsAtTheMountPoint) {
  struct Case {
    const char* icon_dir;
    const char* searched;
  };
  // /proc is its own file system with read-only folders: a quick whole-drive search.
  const Case cases[] = {{"/proc/self/fd", "/proc/"}, {"/proc", "/proc/"}, {"C:\\icons", "C:\\"}};
  for (const Case& c : cases) {
    Saver saver(settings());
    saver.window.IconSelect = 2;
    saver.window.IconDir = c.icon_dir;
    saver.window.FormShow();
    EXPECT_EQ(saver.window.IconDir, c.searched);
    EXPECT_EQ(saver.window.IconList->Count(), 10) << c.icon_dir;
  }
  // A Windows folder for a one-folder search finds nothing either.
  Saver saver(settings());
  saver.window.IconSelect = 1;
  saver.window.IconDir = "C:\\icons";
  saver.window.FormShow();
  EXPECT_EQ(saver.window.IconDir, "C:\\icons");
  EXPECT_EQ(saver.window.IconList->Count(), 10);
}

// Needs the icon decoder: every good file found is added, in the order listed, after the ten
// built-in icons; bad ones take no index.
TEST_F(IconCollectionTest, FolderAndTreeAddTheirGoodIconsInListOrder) {
  const auto loads = LoadsAs();
  struct Case {
    std::int32_t icon_select;
    std::string icon_dir;
    std::vector<std::string> listed;
  };
  std::vector<std::string> tree;
  ExpectTree(tree_, "", tree);
  const Case cases[] = {{1, tree_, ExpectFolder(tree_, "")}, {2, "", tree}};
  for (const Case& c : cases) {
    std::vector<std::uint32_t> want;
    for (const auto& path : c.listed) {
      if (loads.contains(BaseName(path))) want.push_back(loads.at(BaseName(path)));
    }
    Saver saver(settings());
    saver.window.IconSelect = c.icon_select;
    saver.window.IconDir = c.icon_dir;
    {
      CurrentFolder here(tree_);
      saver.window.FormShow();
    }
    const TImageList& list = *saver.window.IconList;
    ASSERT_EQ(list.Count(), 10 + static_cast<int>(want.size())) << "IconSelect " << c.icon_select;
    for (std::size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(ColourOf(list, 10 + static_cast<int>(i)), want[i]) << "entry " << 10 + i;
    }
  }
}

TEST(AddIconFiles, AFileThatFailsTakesNoIndex) {
  const auto load = [](const std::string& path) -> TIcon {
    if (path == "bad") throw EInvalidGraphic("not an icon");
    if (path == "odd") throw std::runtime_error("cannot open");
    if (path == "small") return SolidIcon(0x0F, 16);  // refused by the list
    if (path == "empty") return TIcon{};
    return SolidIcon(static_cast<std::uint32_t>(std::stoul(path)));
  };
  TImageList list;
  list.AddIcon(SolidIcon(0x99));
  AddIconFiles(list, {"bad", "1", "small", "odd", "2", "empty", "bad", "3"}, load);
  ASSERT_EQ(list.Count(), 4);
  EXPECT_EQ(ColourOf(list, 0), 0x99u);
  EXPECT_EQ(ColourOf(list, 1), 1u);
  EXPECT_EQ(ColourOf(list, 2), 2u);
  EXPECT_EQ(ColourOf(list, 3), 3u);
  AddIconFiles(list, {}, load);
  EXPECT_EQ(list.Count(), 4);
}

// The loading thread keeps the folder of its last file open: a folder removed and made again under
// the same name meanwhile is the new one, not the one kept.
TEST(IconCollection, AFolderMadeAgainLoadsItsNewFiles) {
  TempDir dir;
  const std::string folder = dir.path() + "/icons";
  for (const std::uint32_t colour : {0x112233u, 0x445566u}) {
    testing::RemoveTree(folder);
    MakeFolder(folder);
    WriteBytes(folder + "/a.ico", TinyIco(colour));
    const TIcon icon = LoadIconFileIfAny(folder + "/a.ico");
    ASSERT_FALSE(icon.Empty()) << std::hex << colour;
    EXPECT_EQ(icon.Image.At(0, 0) & kColourBits, colour);
  }
}

// Icons below the longest path the system takes in one call: the scan walks down to them, and
// each loads, opened relative to its folder (two in the deepest folder, one half way down, one in
// a folder beside the path taken).
TEST(IconCollection, IconsDeeperThanThePathLimitLoad) {
  TempDir dir(testing::FastTempBase());
  const std::string name(60, 'n');
  const int depth = 100;  // about 6100 characters
  MakeChain(dir.path(), depth, name, "");
  const std::vector<std::pair<int, std::string>> icons = {
      {50, "half.ico"}, {99, "beside/b.ico"}, {100, "deep1.ico"}, {100, "deep2.ico"}};
  for (const auto& [level, file] : icons) {
    UniqueFd fd(::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (int i = 0; i < level; ++i) {
      fd = UniqueFd(::openat(fd.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    }
    std::string leaf = file;
    if (const auto slash = file.find('/'); slash != std::string::npos) {
      ::mkdirat(fd.get(), file.substr(0, slash).c_str(), 0755);
      fd = UniqueFd(::openat(fd.get(), file.substr(0, slash).c_str(), O_RDONLY | O_DIRECTORY));
      leaf = file.substr(slash + 1);
    }
    ASSERT_TRUE(fd) << file;
    const auto bytes = TinyIco(0x102030);
    const UniqueFd out(::openat(fd.get(), leaf.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    ASSERT_TRUE(out) << file;
    ASSERT_EQ(::write(out.get(), bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  std::vector<std::string> list;
  ScanIconTree(dir.path() + "/", list);
  ASSERT_EQ(list.size(), icons.size());
  std::size_t beyond = 0;
  for (const std::string& path : list) beyond += path.size() > PATH_MAX ? 1 : 0;
  EXPECT_EQ(beyond, 3u);
  TImageList loaded;
  AddIconFiles(loaded, list, [](const std::string& path) { return LoadIconFileIfAny(path); });
  EXPECT_EQ(loaded.Count(), static_cast<int>(icons.size()));
}

// Any name can stand in a folder: a pipe named like an icon must be tried and dropped, not waited
// on. Should a load block on it, a watchdog opens the other end so the test fails instead of
// hanging.
TEST(IconCollection, PipeNamedLikeAnIconIsDroppedWithoutWaiting) {
  TempDir dir;
  const std::string pipe = dir.path() + "/pipe.ico";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  WriteBytes(dir.path() + "/good.ico", TinyIco(0x123456));

  std::atomic<bool> done = false, rescued = false;
  std::thread watchdog([&] {
    for (int i = 0; i < 200 && !done; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (done) return;
    rescued = true;
    const UniqueFd writer(::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
  });
  std::vector<std::string> list;
  ScanIconFolder(dir.path() + "/", list);
  TImageList icons;
  AddIconFiles(icons, list, [](const std::string& path) { return LoadIconFromFile(path); });
  done = true;
  watchdog.join();
  EXPECT_EQ(list.size(), 2u);
  EXPECT_FALSE(rescued) << "loading a pipe blocked until its other end was opened";
  EXPECT_EQ(icons.Count(), 1);  // needs the icon decoder: good.ico loads
}

}  // namespace
}  // namespace hoverkin
