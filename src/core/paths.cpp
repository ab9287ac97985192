#include "paths.h"

#include <vector>

namespace hoverkin {

std::string ChildPath(const std::string& folder, const std::string& name) {
  std::string path = folder;
  if (path != "/") path.push_back('/');
  return path.append(name);
}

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

}  // namespace hoverkin
