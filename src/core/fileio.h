// Whole-file access to the small untrusted files the program reads and writes: icon files and the
// settings file. One implementation per platform (linux/fileio.cpp, windows/fileio.cpp). Paths are
// UTF-8; failures leave errno set to the reason.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace hoverkin {

// The whole content of the regular file at `path`. Nothing when it is missing (ENOENT), is a
// folder (EISDIR) or anything else that is no regular file (EINVAL: never opened, so a pipe or a
// device cannot block or act), is larger than `max_bytes` (EFBIG, also when it grows past that
// while being read) or cannot be read.
std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t max_bytes);

// As ReadRegularFile, for the files a folder search finds, read one after another on each thread:
// each is opened relative to its folder, which the thread keeps open until it reads a file of
// another folder. So a file deeper than the longest path the system takes in one call opens as
// well as any, and a run of files of one folder costs one walk along the folder's path, not one
// per file.
std::optional<std::string> ReadFoundFile(const std::string& path, std::size_t max_bytes);

// As ReadRegularFile, for a file that RewriteFile changes: never sees a rewrite half way (it waits
// for one that is going on).
std::optional<std::string> ReadRewrittenFile(const std::string& path, std::size_t max_bytes);

// Rewrites the file at `path`: its current text (empty when it is missing; its folders are then
// created) goes through `update`, and the result replaces the file as one unit: written to a new
// file beside it, flushed to disk and moved over it, so a crash or a full disk never leaves a torn
// or empty file. Where the folder takes no new file but the file itself is writable, the file is
// rewritten in place instead, with room for the new text reserved first. Writers of one file take
// turns (on POSIX a lock on the file, on Windows a mutex named after it), so that no change is
// lost. The new file keeps the old one's permissions (on POSIX, a file reached through symbolic
// links also stays linked, and stale temporary files of killed writers are removed). A read-only
// file (on POSIX: its owner's write permission gone, also for root) is refused. False, with the old
// file as it was, when the old file cannot be read (as ReadRegularFile with `max_bytes`), is
// read-only, or the new text cannot be written.
// With Oversized::Replace, an old file larger than `max_bytes` is no reason to fail: `update` gets
// the empty text, and its result replaces the whole file.
enum class Oversized { Refuse, Replace };
bool RewriteFile(const std::string& path, std::size_t max_bytes,
                 const std::function<std::string(std::string_view old_text)>& update,
                 Oversized oversized = Oversized::Refuse);

}  // namespace hoverkin
