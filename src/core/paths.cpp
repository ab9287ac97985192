/*
 * Builds and compares paths purely as text, without asking the file system whether anything
 * exists.
 */
#include "paths.h"

#include <vector>

namespace hoverkin {

std::string ChildPath(const std::string& folder, const std::string& name) {
  std::string path = folder;
  if (path != "/") path.push_back('/');
  return path.append(name);
}

// With base "/a/b", "../c//d" becomes "/a/b/../c//d": ".." drops "b", the empty name is skipped,
// and "/a/c/d" remains. A ".." at the root has nothing to drop, and an empty path gives the base
// itself.
std::string NormalFolderPath(const std::string& base, const std::string& path) {
  std::string whole = path;
  if (whole.empty() || whole.front() != '/') whole = ChildPath(base, path);
  std::vector<std::string> names;
  std::size_t pos = 0;
  while (pos <= whole.size()) {
    std::size_t end = whole.find('/', pos);
    if (end == std::string::npos) end = whole.size();
    const std::string name = whole.substr(pos, end - pos);
    if (name == "..") {
      if (!names.empty()) names.pop_back();
    } else if (!name.empty() && name != ".") {
      names.push_back(name);
    }
    pos = end + 1;
  }
  std::string out;
  for (const auto& name : names) out.append(1, '/').append(name);
  return out.empty() ? "/" : out;
}

bool IsPathUnder(std::string_view path, std::string_view folder) {
  if (folder.empty()) return false;
  while (folder.size() > 1 && folder.back() == '/') folder.remove_suffix(1);
  if (folder == "/") return path.starts_with('/');
  // Equal sizes are tested first, so the index stays in range. For "/a/bc" under "/a/b", the
  // character at 4 is "c", not "/", so the match fails.
  return path.starts_with(folder) && (path.size() == folder.size() || path[folder.size()] == '/');
}

std::vector<std::string> ProgramCandidates(std::string_view name, std::string_view search_path) {
  std::vector<std::string> candidates;
  for (;;) {
    const auto end = search_path.find(':');
    const std::string_view folder = search_path.substr(0, end);
    if (folder.starts_with('/')) {
      std::string candidate(folder);
      if (candidate.back() != '/') candidate.push_back('/');
      candidates.push_back(candidate.append(name));
    }
    if (end == std::string_view::npos) return candidates;
    // After a trailing ":" this leaves an empty entry, which the next pass skips before returning.
    search_path.remove_prefix(end + 1);
  }
}

}  // namespace hoverkin
