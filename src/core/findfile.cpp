// STUB: replaced by the scan work.
#include "findfile.h"

namespace hoverkin {
int FindFirst(const std::string&, int, TSearchRec&) { return 1; }
int FindNext(TSearchRec&) { return 1; }
void FindClose(TSearchRec& rec) { rec.entries.clear(); }
}  // namespace hoverkin
