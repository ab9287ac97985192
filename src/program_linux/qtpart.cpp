#include "qtpart.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "programfile.h"

namespace hoverkin {

QtPart& QtPartLoader::operator()() {
  if (part_) return *part_;
  const std::string folder = ProgramFolder();
  std::string tried;
  // Beside the program in the build tree; installed, at the path the build was configured with.
  for (const std::string& path :
       {folder + "/hoverkin-qt.so", folder + "/" HOVERKIN_QT_PART_FROM_PROGRAM}) {
    if (access(path.c_str(), F_OK) != 0) continue;
    // Its symbols are its own; ours it takes from the program (which exports them).
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    const auto entry =
        module ? reinterpret_cast<decltype(&HoverkinQtPart)>(dlsym(module, "HoverkinQtPart"))
               : nullptr;
    if (entry) {
      part_.reset(entry(argc_, argv_));
      return *part_;
    }
    const char* reason = dlerror();
    tried += "\n  " + path + ": " + (reason ? reason : "no entry");
  }
  if (tried.empty()) tried = "\n  " + folder + "/" HOVERKIN_QT_PART_FROM_PROGRAM ": not found";
  std::fprintf(stderr, "hoverkin: cannot load the program's Qt part:%s\n", tried.c_str());
  std::exit(1);
}

}  // namespace hoverkin
