// The icon list of the saver window: the built-in icons, then the icon files the settings ask for.
#include "iconcollection.h"

#include <exception>

#include "Desktop.h"
#include "cmdline.h"
#include "drive.h"
#include "findfile.h"
#include "ico.h"
#include "paths.h"

namespace hoverkin {

namespace {

// The scans ask of each entry only whether its word is exactly faDirectory, which a file's word
// never is, read-only or not: so files are not examined one by one.
int FindFirstForScan(const std::string& pattern, TSearchRec& rec) {
  return FindFirst(pattern, faAnyFile, rec, Examine::FoldersOnly);
}

}  // namespace

bool HasIconName(std::string_view name) {
  const std::string_view tail = name.size() > 3 ? name.substr(name.size() - 3) : name;
  return tail == "ico" || tail == "ICO";
}

void ScanIconFolder(const std::string& path, std::vector<std::string>& list) {
  TSearchRec rec;
  if (FindFirstForScan(path + "*.*", rec) == 0) {
    do {
      if (rec.Name == "." || rec.Name == "..") continue;
      if (rec.Attr == faDirectory) continue;
      if (!HasIconName(rec.Name)) continue;
      list.push_back(path + rec.Name);
    } while (FindNext(rec) == 0);
  }
  FindClose(rec);
}

void ScanIconTree(const std::string& path, std::vector<std::string>& list) {
  // One search per folder on the way down; `prefix` holds the innermost folder's path, and each
  // level remembers how long its own prefix is.
  struct Level {
    TSearchRec rec;
    std::size_t prefix_length;
    bool pending;  // rec holds an entry not yet handled
  };
  std::vector<Level> stack;
  std::string prefix = path;
  const auto enter = [&stack, &prefix] {
    Level& level = stack.emplace_back(Level{{}, prefix.size(), false});
    if (FindFirstForScan(prefix + "*.*", level.rec) == 0) {
      level.pending = true;
    } else {
      FindClose(level.rec);
      stack.pop_back();
    }
  };

  enter();
  while (!stack.empty()) {
    Level& level = stack.back();
    if (!level.pending) {
      if (FindNext(level.rec) == 0) {
        level.pending = true;
      } else {
        FindClose(level.rec);
        stack.pop_back();
      }
      continue;
    }
    level.pending = false;
    const std::string& name = level.rec.Name;
    if (name == "." || name == "..") continue;
    prefix.resize(level.prefix_length);
    if (level.rec.Attr == faDirectory) {
      prefix += name;
      prefix += kPathDelimiter;
      enter();  // `level` and `name` are not used past this point
      continue;
    }
    if (HasIconName(name)) list.push_back(prefix + name);
  }
}

void AddIconFiles(TImageList& list, const std::vector<std::string>& paths,
                  const IconFileLoader& load) {
  TIcon scratch;
  for (const std::string& path : paths) {
    try {
      scratch = load(path);
      list.AddIcon(scratch);
    } catch (const std::exception&) {
      // A file that is not a usable icon is simply left out.
    }
  }
}

void TDesktopWindow::BuildIconList() {
  const bool preview = IsPreviewArgument(first_argument_);
  std::vector<std::string> files;
  IconList = std::make_unique<TImageList>();
  IconList->SetWidth(32);
  IconList->SetHeight(32);

  for (char digit = '0'; digit <= '9'; ++digit) {
    const TImage* image = FindComponent(std::string("Image") + digit);
    // A build without its built-in artwork has empty pictures; they take no entry.
    if (image != nullptr && !image->Picture.Empty()) IconList->AddIcon(image->Picture);
  }

  if (!preview) {
    if (IconSelect == 1) {
      ScanFolder(IconDir + kPathDelimiter, files);
    } else if (IconSelect == 2) {
      IconDir = DriveRoot(IconDir);
      ScanTree(IconDir, files);
    }
  }

  AddIconFiles(*IconList, files, LoadIconFromFile);
}

void TDesktopWindow::ScanTree(const std::string& Path, std::vector<std::string>& List) {
  ScanIconTree(Path, List);
}

void TDesktopWindow::ScanFolder(const std::string& Path, std::vector<std::string>& List) {
  ScanIconFolder(Path, List);
}

}  // namespace hoverkin
