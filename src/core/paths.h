// Folder paths as the dialog and the scans spell them: absolute, "/"-separated, no trailing "/"
// except for the root.
#pragma once

#include <string>

namespace hoverkin {

// The separator the icon scans join folder and entry names with: '/' on POSIX, '\\' on Windows.
extern const char kPathDelimiter;

// `name` inside `folder`: "/" + name for the root, folder + "/" + name otherwise.
std::string ChildPath(const std::string& folder, const std::string& name);

// `path` made absolute against `base` (itself absolute) with "." and ".." resolved by name, no
// doubled and no trailing "/" (except the root).
std::string NormalFolderPath(const std::string& base, const std::string& path);

}  // namespace hoverkin
