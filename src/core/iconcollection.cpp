// The icon list of the saver window: the built-in icons, then the icon files the settings ask for.
#include "iconcollection.h"

#include "cmdline.h"
#include "desktop.h"
#include "driveroot.h"
#include "findfile.h"
#include "ico.h"
#include "iconloader.h"
#include "paths.h"

namespace hoverkin {

namespace {

// The scans ask of each entry only whether its word is exactly faDirectory, which a file's word
// never is, read-only or not: so files are not examined one by one.
int FindFirstForScan(const std::string& pattern, TSearchRec& rec) {
  return FindFirst(pattern, faAnyFile, rec, Examine::FoldersOnly);
}

}  // namespace

FoundPath AppendTo(std::vector<std::string>& list) {
  return [&list](std::string&& path) {
    list.push_back(std::move(path));
    return true;
  };
}

bool HasIconName(std::string_view name) {
  const std::string_view tail = name.size() > 3 ? name.substr(name.size() - 3) : name;
  return tail == "ico" || tail == "ICO";
}

void ScanIconFolder(const std::string& path, const FoundPath& found) {
  TSearchRec rec;
  if (FindFirstForScan(path + "*.*", rec) == 0) {
    do {
      if (rec.Name == "." || rec.Name == "..") continue;
      if (rec.Attr == faDirectory) continue;
      if (!HasIconName(rec.Name)) continue;
      if (!found(path + rec.Name)) break;
    } while (FindNext(rec) == 0);
  }
  FindClose(rec);
}

void ScanIconTree(const std::string& path, const FoundPath& found) {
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
    if (HasIconName(name) && !found(prefix + name)) {
      for (Level& l : stack) FindClose(l.rec);
      return;
    }
  }
}

void AddIconFiles(TImageList& list, const std::vector<std::string>& paths,
                  const IconFileLoader& load, int limit) {
  IconLoadQueue queue(list, load, limit);
  for (const std::string& path : paths) {
    if (!queue.Add(path)) break;
  }
  queue.Finish();
}

void TDesktopWindow::BuildIconList() {
  const bool preview = rules_.builtin_icons_only;
  const int size = kIconSize * scale_;
  IconList = std::make_unique<TImageList>();
  IconList->SetWidth(size);
  IconList->SetHeight(size);

  for (char digit = '0'; digit <= '9'; ++digit) {
    const TImage* image = FindComponent(std::string("Image") + digit);
    // A build without its built-in artwork has empty pictures; they take no entry. The pixel art
    // grows by whole pixels.
    if (image != nullptr && !image->Picture.Empty()) {
      IconList->AddIcon(ScaleIcon(image->Picture, size));
    }
  }

  // The files are loaded while the search goes on, and the search ends once no further icon could
  // ever fly.
  IconLoadQueue queue(
      *IconList, [size](const std::string& path) { return LoadIconFileIfAny(path, size); },
      kFlyableIcons);
  const FoundPath found = [&queue](std::string&& path) { return queue.Add(std::move(path)); };
  if (!preview) {
    if (IconSelect == 1) {
      ScanFolder(IconDir + kPathDelimiter, found);
    } else if (IconSelect == 2) {
      IconDir = DriveRoot(IconDir);
      ScanTree(IconDir, found);
    }
  }
  queue.Finish();
}

void TDesktopWindow::ScanTree(const std::string& Path, const FoundPath& List) {
  ScanIconTree(Path, List);
}

void TDesktopWindow::ScanFolder(const std::string& Path, const FoundPath& List) {
  ScanIconFolder(Path, List);
}

}  // namespace hoverkin
