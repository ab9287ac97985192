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

// The name test: the last three characters (the whole name when shorter) are "ico" or "ICO".
bool HasIconName(std::string_view name);

// Appends `path` + name for every entry of the folder `path` + "*.*" that is not "." or "..", whose
// attribute word is not exactly faDirectory, and that passes the name test, in listing order.
void ScanIconFolder(const std::string& path, std::vector<std::string>& list);

// The same, except that an entry whose word is exactly faDirectory is searched at once, as
// `path` + name + "/", before the rest of its folder: depth first, in listing order. The walk keeps
// its own stack, so depth is limited only by memory; links and other file systems are never entered
// (their words are not exactly faDirectory).
void ScanIconTree(const std::string& path, std::vector<std::string>& list);

using IconFileLoader = std::function<TIcon(const std::string&)>;

// Loads every path in turn with `load` and adds the icon to `list`. A file whose load or add
// raises adds nothing and says nothing; the next good file takes the next index.
void AddIconFiles(TImageList& list, const std::vector<std::string>& paths,
                  const IconFileLoader& load);

}  // namespace hoverkin
