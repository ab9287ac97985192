#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "errors.h"
#include "fileio.h"
#include "inifile.h"
#include "input_checks.h"
#include "profile.h"
#include "rtl.h"

namespace hoverkin::fuzzing {

namespace {

// A fresh folder for each input, removed at its end, so that nothing outlives the run.
class Folder {
 public:
  Folder() {
    std::string pattern = (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
    pattern += "/fuzz_profile-XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  ~Folder() {
    if (path_.empty()) return;
    if (DIR* dir = opendir(path_.c_str())) {
      while (const dirent* e = readdir(dir)) {
        const std::string_view name = e->d_name;
        if (name != "." && name != "..") unlink((path_ + "/" + e->d_name).c_str());
      }
      closedir(dir);
    }
    rmdir(path_.c_str());
  }
  const std::string& Path() const { return path_; }
  // The writers' temporary files are the hidden ones.
  int Temporaries() const {
    int count = 0;
    if (DIR* dir = opendir(path_.c_str())) {
      while (const dirent* e = readdir(dir)) {
        const std::string_view name = e->d_name;
        if (name.starts_with('.') && name != "." && name != "..") ++count;
      }
      closedir(dir);
    }
    return count;
  }
  int Entries() const {
    int count = 0;
    if (DIR* dir = opendir(path_.c_str())) {
      while (const dirent* e = readdir(dir)) {
        const std::string_view name = e->d_name;
        if (name != "." && name != "..") ++count;
      }
      closedir(dir);
    }
    return count;
  }

 private:
  std::string path_;
};

std::optional<std::string> Slurp(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return std::nullopt;
  std::string out;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
  std::fclose(f);
  return out;
}

bool Spew(const std::string& path, std::string_view text) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

// The reader's rule for names, written out again: blanks at the ends do not count, nor ASCII case.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool SameName(std::string_view a, std::string_view b) {
  a = Trim(a);
  b = Trim(b);
  if (a.size() != b.size()) return false;
  auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

// What the writer must refuse by its documented rule, as the errno it gives: EINVAL for what
// could not be read back as this one key, ENAMETOOLONG for a value longer than a read returns
// whole; 0 for a write it must accept.
int Refusal(std::string_view section, std::string_view key, std::string_view value) {
  section = Trim(section);
  key = Trim(key);
  const auto has = [](std::string_view s, std::string_view chars) {
    return s.find_first_of(chars) != std::string_view::npos;
  };
  if (has(section, "\r\n]") || key.empty() || has(key, "\r\n=") || key.front() == ';' ||
      key.front() == '[' || has(value, "\r\n")) {
    return EINVAL;
  }
  return value.size() > kMaxValueBytes ? ENAMETOOLONG : 0;
}

struct Name {
  std::string section, key;
};

// The integer rule agrees with itself: what converts goes back through plain decimal unchanged.
std::string CheckIntegerRule(std::string_view text) {
  if (auto v = TryStrToInt(text); v && TryStrToInt(IntToStr(*v)) != v) return "decimal round trip";
  if (auto v = TryIniTextToInt(text); v && TryIniTextToInt(IntToStr(*v)) != v) {
    return "ini round trip";
  }
  if (text.size() <= 2 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) {
    if (TryIniTextToInt(text) != TryStrToInt(text)) return "ini rule without 0x";
  }
  return "";
}

// A file this large is no settings file: it reads as missing, and single writes refuse it.
bool TooLarge(const std::optional<std::string>& text) {
  return text && text->size() > kMaxProfileBytes;
}

// Every reader on every name: they agree with each other, and reading leaves the file as it is.
std::string CheckReaders(const std::string& path, const std::vector<Name>& names,
                         std::vector<std::optional<std::string>>& values) {
  const auto before = Slurp(path);
  const TIniFile ini(path);
  values.clear();
  for (const Name& n : names) {
    values.push_back(GetPrivateProfileString(n.section, n.key, path, std::string::npos));
    const auto& whole = values.back();
    // Readers that cut long values give the value's start.
    const auto starts = [&](const std::string& part) { return whole->starts_with(part); };
    const auto cut = GetPrivateProfileString(n.section, n.key, path);
    if (whole.has_value() != cut.has_value()) return "a cut read disagrees on presence";
    if (cut && !starts(*cut)) return "a cut read is not the value's start";
    const std::string text = ini.ReadString(n.section, n.key, "\x01");
    if (whole ? !starts(text) : text != "\x01") return "ReadString disagrees with the profile";
    const auto number = ini.ReadInteger(n.section, n.key, 60);
    if (number != TryIniTextToInt(whole ? text : "").value_or(60)) return "ReadInteger";
    if (ini.ReadBool(n.section, n.key, true) != (ini.ReadInteger(n.section, n.key, 1) != 0)) {
      return "ReadBool";
    }
  }
  if (Slurp(path) != before) return "reading changed the file";
  if (TooLarge(before)) {
    for (const auto& v : values) {
      if (v) return "a file too large to be a settings file was read";
    }
  }
  return "";
}

std::vector<std::string_view> SplitAtNul(std::string_view text) {
  std::vector<std::string_view> parts;
  for (;;) {
    const auto nul = text.find('\0');
    parts.push_back(text.substr(0, nul));
    if (nul == std::string_view::npos) return parts;
    text.remove_prefix(nul + 1);
  }
}

// The same writes as one batch, from the same start: refused as a whole when any one of them is
// refused (the first one's reason) or the file is too large, else the very bytes the writes one by
// one left (`singly`, when each of them was written); a file too large is replaced on request
// with the batch's writes into no file.
std::string CheckBatch(const Folder& folder, const std::optional<std::string>& start,
                       const std::vector<ProfileWrite>& batch,
                       const std::optional<std::string>& singly) {
  if (batch.empty()) return "";
  const std::string path = folder.Path() + "/Batch.INI";
  if (start && !Spew(path, *start)) return "create the batch's file";
  int refusal = 0;
  for (const ProfileWrite& w : batch) {
    if (refusal == 0) refusal = Refusal(w.section, w.key, w.value);
  }
  if (refusal == 0 && TooLarge(start)) refusal = EFBIG;
  errno = 0;
  const bool written = WritePrivateProfileStrings(batch, path);
  const int error = errno;
  const auto now = Slurp(path);
  if (written != (refusal == 0))
    return written ? "a batch to refuse was written" : "a batch failed";
  if (!written && error != refusal) return "a batch refused for another reason";
  if (!written && now != start) return "a refused batch changed the file";
  if (written && singly && now != singly) return "a batch differs from its writes one by one";

  if (refusal == EFBIG) {
    if (!WritePrivateProfileStrings(batch, path, Oversized::Replace)) return "no replacement";
    const std::string fresh = folder.Path() + "/Fresh.INI";
    for (const ProfileWrite& w : batch) {
      if (!WritePrivateProfileString(w.section, w.key, w.value, fresh)) return "a fresh write";
    }
    if (Slurp(path) != Slurp(fresh)) return "a replacement differs from the writes into no file";
  }
  if (folder.Temporaries() != 0) return "a batch left a temporary file behind";
  return "";
}

}  // namespace

std::string CheckProfileInput(Input data) {
  const std::string_view input(reinterpret_cast<const char*>(data.data()), data.size());
  auto parts = SplitAtNul(input);
  // Eight writes at most: each probes every name written before it.
  if (parts.size() > 1 + 3 * 8) parts.resize(1 + 3 * 8);
  const std::string_view content = parts[0];
  if (auto failed = CheckIntegerRule(content.substr(0, 64)); !failed.empty()) return failed;

  const Folder folder;
  if (folder.Path().empty()) return "mkdtemp";
  const std::string path = folder.Path() + "/Hoverkin.INI";
  if (!content.empty() || parts.size() == 1) {  // a file that starts with NUL: none at all
    if (!Spew(path, content)) return "create the input file";
  }

  // The names probed: the program's own, the file's look-alikes, and every name written.
  std::vector<Name> names = {
      {"Hoverkin", "Speed"}, {"hoverkin", "IconDir"}, {"", "A"}, {"Other", " StopOnKey "}};
  for (std::size_t i = 1; i + 1 < parts.size(); i += 3) {
    names.push_back({std::string(parts[i]), std::string(parts[i + 1])});
  }
  std::vector<std::optional<std::string>> values;
  if (auto failed = CheckReaders(path, names, values); !failed.empty()) return failed;

  const auto start = Slurp(path);
  std::vector<ProfileWrite> batch;
  bool all_written = true;
  for (std::size_t i = 1; i + 1 < parts.size(); i += 3) {
    const std::string_view section = parts[i], key = parts[i + 1];
    const std::string_view value = i + 2 < parts.size() ? parts[i + 2] : std::string_view();
    batch.push_back({std::string(section), std::string(key), std::string(value)});
    const auto old = Slurp(path);
    // Every other write goes through TIniFile, whose failure is an exception instead.
    errno = 0;
    bool written = true;
    int error = 0;
    if (i % 2 == 1) {
      written = WritePrivateProfileString(section, key, value, path);
      error = errno;
    } else {
      try {
        TIniFile(path).WriteString(section, key, value);
      } catch (const EIniFileError&) {
        written = false;
        error = EINVAL;  // the reason is not kept; the rule below still has to call for refusal
      }
    }
    if (folder.Entries() != (old || written ? 1 : 0)) return "a temporary file was left behind";
    const auto now = Slurp(path);
    if (!written) {
      all_written = false;
      // The names and the value are looked at first, then the file.
      int refusal = Refusal(section, key, value);
      if (refusal == 0 && TooLarge(old)) refusal = EFBIG;
      if (refusal == 0 || error != (i % 2 == 1 ? refusal : EINVAL)) return "a sound write failed";
      if (now != old) return "a refused write changed the file";
      continue;
    }
    if (Refusal(section, key, value) != 0) return "a write that cannot read back was accepted";
    if (TooLarge(old)) return "a write to a file too large to be a settings file was accepted";
    if (!now) return "the written file is missing";

    // The change is one line: the old text differs from the new in at most one line's content.
    const std::string before_text = old.value_or("");
    const std::string_view before = before_text, after = *now;
    std::size_t prefix = 0;
    while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix]) {
      ++prefix;
    }
    std::size_t suffix = 0;
    while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) {
      ++suffix;
    }
    if (before.substr(prefix, before.size() - prefix - suffix).find('\n') !=
        std::string_view::npos) {
      return "more than one old line changed";
    }

    // The one read that tells each key's value; every reader once all writes are done.
    const auto previous = values;
    for (std::size_t n = 0; n < names.size(); ++n) {
      values[n] = GetPrivateProfileString(names[n].section, names[n].key, path, std::string::npos);
    }
    if (TooLarge(now)) {  // the write took the file past the limit: it reads as missing now
      for (const auto& v : values) {
        if (v) return "a file too large to be a settings file was read";
      }
      continue;
    }
    for (std::size_t n = 0; n < names.size(); ++n) {
      if (SameName(names[n].section, section) && SameName(names[n].key, key)) {
        if (values[n] != std::string(value)) return "the written value does not read back";
      } else if (values[n] != previous[n]) {
        return "another key changed";
      }
    }
  }
  if (parts.size() > 2) {
    const auto last = values;
    if (auto failed = CheckReaders(path, names, values); !failed.empty()) return failed;
    if (values != last) return "the values changed without a write";
  }
  return CheckBatch(folder, start, batch, all_written ? Slurp(path) : std::nullopt);
}

}  // namespace hoverkin::fuzzing
