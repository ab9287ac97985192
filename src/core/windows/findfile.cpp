// The folder search on Windows: FindFirstFileExW over the whole folder at once; the attribute word
// is the file system's own.
#include "findfile.h"

#include <windows.h>

#include <cerrno>
#include <string_view>

#include "widetext.h"

namespace hoverkin {

namespace {

constexpr std::string_view kAllEntries = "*.*";
// The flags a search mask can leave out; every other entry is always listed.
constexpr int kExcludable = faHidden | faSysFile | faVolumeID | faDirectory;

}  // namespace

int FindFirst(const std::string& pattern, int attr, TSearchRec& rec, Examine) {
  FindClose(rec);
  if (!std::string_view(pattern).ends_with(kAllEntries)) return ENOENT;
  WIN32_FIND_DATAW data{};
  const HANDLE search =
      ::FindFirstFileExW(win32::Widen(pattern).c_str(), FindExInfoBasic, &data,
                         FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (search == INVALID_HANDLE_VALUE) return win32::ErrnoFromWin32(::GetLastError());
  const int excluded = ~attr & kExcludable;
  do {
    const int word = static_cast<int>(data.dwFileAttributes);
    if ((word & excluded) == 0) rec.entries.push_back({win32::Narrow(data.cFileName), word});
  } while (::FindNextFileW(search, &data));
  ::FindClose(search);
  const int result = FindNext(rec);
  if (result != 0) FindClose(rec);
  return result;
}

void FindClose(TSearchRec& rec) {
  rec.serial = 0;
  rec.entries.clear();
  rec.entries.shrink_to_fit();
  rec.next = 0;
}

}  // namespace hoverkin
