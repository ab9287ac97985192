// The icon collection's pieces that stand on their own: the two folder scans behind
// TDesktopWindow::ScanFolder and TDesktopWindow::ScanTree, and the loading of the files found.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "bitmap.h"
#include "imagelist.h"

namespace hoverkin {

// SlotIcon is 16-bit: the flights pick from the first 32768 icons only, so no more are kept.
inline constexpr int kFlyableIcons = 32768;

// Where a scan puts each path it finds, in order; returning false ends the scan early (nothing
// more is wanted).
using FoundPath = std::function<bool(std::string&& path)>;
// A FoundPath that appends to `list` and never ends a scan.
FoundPath AppendTo(std::vector<std::string>& list);

// The name test: the last three characters (the whole name when shorter) are "ico" or "ICO".
bool HasIconName(std::string_view name);

// Gives `path` + name for every entry of the folder `path` + "*.*" that is not "." or "..", whose
// attribute word is not exactly faDirectory, and that passes the name test, in listing order.
void ScanIconFolder(const std::string& path, const FoundPath& found);

// The same, except that an entry whose word is exactly faDirectory is searched at once, as
// `path` + name + "/", before the rest of its folder: depth first, in listing order. The walk keeps
// its own stack, so depth is limited only by memory; links and other file systems are never entered
// (their words are not exactly faDirectory).
void ScanIconTree(const std::string& path, const FoundPath& found);

inline void ScanIconFolder(const std::string& path, std::vector<std::string>& list) {
  ScanIconFolder(path, AppendTo(list));
}
inline void ScanIconTree(const std::string& path, std::vector<std::string>& list) {
  ScanIconTree(path, AppendTo(list));
}

// Gives the file's icon; an empty TIcon, or EInvalidGraphic, for a file that is no usable icon.
using IconFileLoader = std::function<TIcon(const std::string&)>;

// Loads every path in turn with `load` and adds the icon to `list`, stopping once the list holds
// `limit` icons. A file whose load or add raises adds nothing; the next good file takes the next
// index. A file that is no usable icon (EInvalidGraphic) says nothing; any other error is reported
// on stderr with the path and its reason. `load` may run on several threads at once.
void AddIconFiles(TImageList& list, const std::vector<std::string>& paths,
                  const IconFileLoader& load, int limit = kFlyableIcons);

}  // namespace hoverkin
