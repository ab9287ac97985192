// Folder paths as the dialog and the scans spell them: absolute, "/"-separated, no trailing "/"
// except for the root.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hoverkin {

// The separator the icon scans join folder and entry names with: '/' on POSIX, '\\' on Windows.
extern const char kPathDelimiter;

// `name` inside `folder`: "/" + name for the root, folder + "/" + name otherwise.
std::string ChildPath(const std::string& folder, const std::string& name);

// `path` made absolute against `base` (itself absolute) with "." and ".." resolved by name, no
// doubled and no trailing "/" (except the root).
std::string NormalFolderPath(const std::string& base, const std::string& path);

// True when `path` is `folder` or lies below it, name by name: "/a/b" and "/a/b/c" are under "/a/b"
// (or "/a/b/"), "/a/bc" is not. Every absolute path is under "/"; nothing is under "". Compares
// the text only: no "." or ".." is resolved and no link followed.
bool IsPathUnder(std::string_view path, std::string_view folder);

// Where a program named `name` may be, in the order a search of `search_path` (a PATH value:
// folders separated by ":") tries them. Only absolute folders count: an empty or relative entry
// ("", ".", "bin") would run whatever file of that name the working folder holds.
std::vector<std::string> ProgramCandidates(std::string_view name, std::string_view search_path);

}  // namespace hoverkin
