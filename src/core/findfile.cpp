// The part of the file search that is the same on every platform: handing out the entries that
// FindFirst listed (linux/findfile.cpp, windows/findfile.cpp).
#include "findfile.h"

#include <cerrno>
#include <utility>

namespace hoverkin {

int FindNext(TSearchRec& rec) {
  if (rec.next >= rec.entries.size()) return ENOENT;
  // Each entry is handed out once, so its name can move into the record.
  TSearchRec::Entry& entry = rec.entries[rec.next++];
  rec.Name = std::move(entry.name);
  rec.Attr = entry.attr;
  return 0;
}

}  // namespace hoverkin
