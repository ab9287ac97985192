// Whole-file access on Windows, through the UTF-16 file functions.
#include "fileio.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cwctype>
#include <string>

#include "widetext.h"

namespace hoverkin {

namespace {

using win32::ErrnoFromWin32;
using win32::Widen;

class Handle {
 public:
  explicit Handle(HANDLE h) : h_(h) {}
  ~Handle() {
    if (valid()) ::CloseHandle(h_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  bool valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
  HANDLE get() const { return h_; }
  bool close() {
    const bool ok = ::CloseHandle(h_) != 0;
    h_ = INVALID_HANDLE_VALUE;
    return ok;
  }

 private:
  HANDLE h_;
};

bool Fail(DWORD error) {
  errno = ErrnoFromWin32(error);
  return false;
}

// A file that could not be opened: a name Windows reports no known reason for (a device such as
// "CON") is no file, not a fault of the disk (EIO stays for a file that fails while being read).
void NoFile(DWORD error) {
  Fail(error);
  if (errno == EIO) errno = EINVAL;
}

// The whole file and its attributes, or nothing (errno set) as ReadRegularFile says.
std::optional<std::string> ReadWholeFile(const std::wstring& path, std::size_t max_bytes,
                                         DWORD* attributes_out = nullptr) {
  // Only a plain disk file is opened: a folder or a device name ("NUL", "COM1", a pipe) is not.
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    NoFile(::GetLastError());
    return std::nullopt;
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    errno = EISDIR;
    return std::nullopt;
  }
  if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0 || path.starts_with(L"\\\\.\\")) {
    errno = EINVAL;
    return std::nullopt;
  }
  Handle file(::CreateFileW(path.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) {
    NoFile(::GetLastError());
    return std::nullopt;
  }
  if (::GetFileType(file.get()) != FILE_TYPE_DISK) {
    errno = EINVAL;
    return std::nullopt;
  }
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(file.get(), &size)) {
    Fail(::GetLastError());
    return std::nullopt;
  }
  if (size.QuadPart < 0 || static_cast<std::uint64_t>(size.QuadPart) > max_bytes) {
    errno = EFBIG;
    return std::nullopt;
  }
  std::string content;
  content.reserve(static_cast<std::size_t>(size.QuadPart));
  char buffer[65536];
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr)) {
      Fail(::GetLastError());
      return std::nullopt;
    }
    if (got == 0) break;
    content.append(buffer, got);
    // The size is checked as the file is read too: it may be growing.
    if (content.size() > max_bytes) {
      errno = EFBIG;
      return std::nullopt;
    }
  }
  if (attributes_out) *attributes_out = attributes;
  return content;
}

// The folder part of a path (both separators count), or "" when it has none.
std::wstring FolderOf(const std::wstring& path) {
  const auto cut = path.find_last_of(L"\\/");
  if (cut == std::wstring::npos) return {};
  // "C:\" and "\" keep their separator: they are roots.
  if (cut == 0 || (cut == 2 && path[1] == L':')) return path.substr(0, cut + 1);
  return path.substr(0, cut);
}

// Every missing folder on the way.
bool MakeFolders(const std::wstring& folder) {
  if (folder.empty()) return true;
  const DWORD attributes = ::GetFileAttributesW(folder.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return true;
    errno = ENOTDIR;
    return false;
  }
  const DWORD error = ::GetLastError();
  if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) return Fail(error);
  const std::wstring parent = FolderOf(folder);
  if (!parent.empty() && parent != folder && !MakeFolders(parent)) return false;
  if (::CreateDirectoryW(folder.c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS) {
    return true;
  }
  return Fail(::GetLastError());
}

// Writes `content` to a new file beside `target`, flushes it and moves it over `target`. On
// failure the new file is gone and errno tells why.
bool ReplaceWholeFile(const std::wstring& target, std::string_view content, DWORD old_attributes) {
  const std::wstring folder = FolderOf(target);
  std::wstring prefix = folder;
  if (!prefix.empty() && prefix.back() != L'\\' && prefix.back() != L'/') prefix += L'\\';
  const std::wstring base = target.substr(target.find_last_of(L"\\/") + 1);
  // A name no other writer uses at the same time: this process, and a count within it.
  static unsigned serial = 0;
  std::wstring temp;
  HANDLE h = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 100 && h == INVALID_HANDLE_VALUE; ++attempt) {
    temp = prefix + base + L"." + std::to_wstring(::GetCurrentProcessId()) + L"." +
           std::to_wstring(++serial) + L".tmp";
    h = ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                      nullptr);
    if (h == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) {
      return Fail(::GetLastError());
    }
  }
  if (h == INVALID_HANDLE_VALUE) return Fail(ERROR_FILE_EXISTS);
  Handle file(h);
  DWORD error = 0;
  while (!content.empty() && error == 0) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(content.size(), 1u << 20));
    DWORD written = 0;
    if (!::WriteFile(file.get(), content.data(), chunk, &written, nullptr)) {
      error = ::GetLastError();
    } else {
      content.remove_prefix(written);
    }
  }
  if (error == 0 && !::FlushFileBuffers(file.get())) error = ::GetLastError();
  if (!file.close() && error == 0) error = ::GetLastError();
  if (error == 0 && !::MoveFileExW(temp.c_str(), target.c_str(),
                                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error = ::GetLastError();
  }
  if (error != 0) {
    ::DeleteFileW(temp.c_str());
    return Fail(error);
  }
  // The old file's own flags (hidden, archive...) stay with the name.
  if (old_attributes != INVALID_FILE_ATTRIBUTES) {
    ::SetFileAttributesW(target.c_str(), old_attributes & ~FILE_ATTRIBUTE_NORMAL);
  }
  return true;
}

// Rewrites the existing file `target` where it stands: for a file we may write in a folder where
// we may not make new files. Nobody else may open it meanwhile, so no reader sees it half way;
// room for a longer text is reserved first, so that a full disk fails before the old text is
// touched.
bool RewriteInPlace(const std::wstring& target, std::string_view content) {
  Handle file(::CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return Fail(::GetLastError());
  LARGE_INTEGER old_size{}, new_size{}, start{};
  new_size.QuadPart = static_cast<LONGLONG>(content.size());
  if (!::GetFileSizeEx(file.get(), &old_size)) return Fail(::GetLastError());
  if (new_size.QuadPart > old_size.QuadPart &&
      (!::SetFilePointerEx(file.get(), new_size, nullptr, FILE_BEGIN) ||
       !::SetEndOfFile(file.get()))) {
    const DWORD error = ::GetLastError();
    if (::SetFilePointerEx(file.get(), old_size, nullptr, FILE_BEGIN)) ::SetEndOfFile(file.get());
    return Fail(error);
  }
  if (!::SetFilePointerEx(file.get(), start, nullptr, FILE_BEGIN)) return Fail(::GetLastError());
  while (!content.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(content.size(), 1u << 20));
    DWORD written = 0;
    if (!::WriteFile(file.get(), content.data(), chunk, &written, nullptr)) {
      return Fail(::GetLastError());
    }
    content.remove_prefix(written);
  }
  if (!::SetFilePointerEx(file.get(), new_size, nullptr, FILE_BEGIN) ||
      !::SetEndOfFile(file.get()) || !::FlushFileBuffers(file.get()) || !file.close()) {
    return Fail(::GetLastError());
  }
  return true;
}

// Writers of one file take turns: a named mutex of this session, named after the file's full path
// (case aside, as Windows compares names), held from before the file is read until its new text is
// in place. A writer that died holding it leaves it abandoned, which the next one simply takes.
class WriterTurn {
 public:
  explicit WriterTurn(const std::wstring& path) {
    std::wstring full(32768, L'\0');
    const DWORD n =
        ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    full.resize(n > 0 && n < full.size() ? n : 0);
    if (full.empty()) full = path;
    // A mutex name takes no backslash: the path goes in as a hash (FNV-1a, 64 bits).
    std::uint64_t hash = 14695981039346656037ull;
    for (const wchar_t c : full) {
      hash = (hash ^ static_cast<std::uint16_t>(std::towlower(c))) * 1099511628211ull;
    }
    const std::wstring name = L"Local\\Hoverkin.writer." + std::to_wstring(hash);
    mutex_ = ::CreateMutexW(nullptr, FALSE, name.c_str());
    // Without the mutex (no such objects for us) the write goes on alone.
    if (mutex_ != nullptr) {
      const DWORD got = ::WaitForSingleObject(mutex_, INFINITE);
      held_ = got == WAIT_OBJECT_0 || got == WAIT_ABANDONED;
    }
  }
  ~WriterTurn() {
    if (held_) ::ReleaseMutex(mutex_);
    if (mutex_ != nullptr) ::CloseHandle(mutex_);
  }
  WriterTurn(const WriterTurn&) = delete;
  WriterTurn& operator=(const WriterTurn&) = delete;

 private:
  HANDLE mutex_ = nullptr;
  bool held_ = false;
};

}  // namespace

std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t max_bytes) {
  if (path.empty()) {
    errno = ENOENT;
    return std::nullopt;
  }
  return ReadWholeFile(Widen(path), max_bytes);
}

std::optional<std::string> ReadFoundFile(const std::string& path, std::size_t max_bytes) {
  return ReadRegularFile(path, max_bytes);
}

std::optional<std::string> ReadRewrittenFile(const std::string& path, std::size_t max_bytes) {
  // A rewrite in place holds the file to itself for a moment: the read waits for it (a second at
  // most, then reports the file as unreadable).
  for (int attempt = 0;; ++attempt) {
    auto content = ReadRegularFile(path, max_bytes);
    if (content || attempt == 100 || ::GetLastError() != ERROR_SHARING_VIOLATION) return content;
    ::Sleep(10);
  }
}

bool RewriteFile(const std::string& path, std::size_t max_bytes,
                 const std::function<std::string(std::string_view old_text)>& update,
                 Oversized oversized) {
  const std::wstring target = Widen(path);
  const WriterTurn turn(target);
  DWORD attributes = INVALID_FILE_ATTRIBUTES;
  std::string content;
  auto old = ReadWholeFile(target, max_bytes, &attributes);
  if (!old && errno == EFBIG && oversized == Oversized::Replace) {
    // Its text is not wanted, only its flags.
    attributes = ::GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) old.emplace();
  }
  if (old) {
    content = std::move(*old);
    // A file marked read-only is refused, as Windows refuses to replace it.
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
      errno = EACCES;
      return false;
    }
  } else if (errno != ENOENT) {
    return false;
  } else if (!MakeFolders(FolderOf(target))) {
    return false;
  }
  const std::string text = update(content);
  if (ReplaceWholeFile(target, text, attributes)) return true;
  // No new file can go into the folder, but the file there may be writable: it takes the text.
  if (errno == EACCES && attributes != INVALID_FILE_ATTRIBUTES) {
    const int replace_error = errno;
    if (RewriteInPlace(target, text)) return true;
    errno = replace_error;
  }
  return false;
}

}  // namespace hoverkin
