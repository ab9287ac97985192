// The settings file as untrusted input: any bytes as the file, read with every reader, then one
// key written. Besides never crashing, a write must change that key alone: every other line stays
// byte for byte, every other key reads as before, the key reads back as written, and no temporary
// file is left behind.
#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "inifile.h"
#include "profile.h"
#include "rtl.h"

namespace {

using namespace hoverkin;

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "fuzz_profile: %s\n", what);
    std::abort();
  }
}

// A fresh folder for each input, removed at its end, so that nothing outlives the run.
std::string MakeFolder() {
  std::string pattern = (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
  pattern += "/fuzz_profile-XXXXXX";
  Check(mkdtemp(pattern.data()) != nullptr, "mkdtemp");
  return pattern;
}

int EntriesInFolder(const std::string& folder) {
  int count = 0;
  DIR* dir = opendir(folder.c_str());
  Check(dir != nullptr, "opendir");
  while (const dirent* e = readdir(dir)) {
    const std::string_view name = e->d_name;
    if (name != "." && name != "..") ++count;
  }
  closedir(dir);
  return count;
}

std::string Slurp(const std::string& path) {
  std::string out;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
    std::fclose(f);
  }
  return out;
}

bool SameAscii(std::string_view a, std::string_view b) {
  auto trim = [](std::string_view s) {
    while (!s.empty() && (s.front() == ' ')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ')) s.remove_suffix(1);
    return s;
  };
  a = trim(a);
  b = trim(b);
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

constexpr std::string_view kSections[] = {"Hoverkin", "Other", "", "hoverkin"};
constexpr std::string_view kKeys[] = {"Speed",      "SpeedGear", "StopOnKey", "IconDir",
                                      "ActivePage", "speed",     "A",         " Footmark "};
constexpr std::string_view kValues[] = {"42", "", " padded ", "\"quoted\"", "'", "=;[]", "ホ"};

// The integer rule agrees with itself: what converts goes back through plain decimal unchanged.
void CheckIntegerRule(std::string_view text) {
  if (auto v = TryStrToInt(text)) Check(TryStrToInt(IntToStr(*v)) == v, "decimal round trip");
  if (auto v = TryIniTextToInt(text)) Check(TryIniTextToInt(IntToStr(*v)) == v, "ini round trip");
  if (text.size() <= 2 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) {
    Check(TryIniTextToInt(text) == TryStrToInt(text), "ini rule without 0x");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // The first byte picks what to write; the rest is the file.
  const std::uint8_t pick = data[0];
  const std::string content(reinterpret_cast<const char*>(data + 1), size - 1);
  CheckIntegerRule(std::string_view(content).substr(0, 64));

  const std::string folder = MakeFolder();
  const std::string path = folder + "/Hoverkin.INI";
  {
    FILE* f = std::fopen(path.c_str(), "wb");
    Check(f != nullptr, "create input file");
    Check(std::fwrite(content.data(), 1, content.size(), f) == content.size(), "write input");
    std::fclose(f);
  }

  // Every reader, on every probe.
  std::optional<std::string> before[std::size(kSections)][std::size(kKeys)];
  TIniFile ini(path);
  for (std::size_t s = 0; s < std::size(kSections); ++s) {
    for (std::size_t k = 0; k < std::size(kKeys); ++k) {
      before[s][k] = GetPrivateProfileString(kSections[s], kKeys[k], path);
      const std::string text = ini.ReadString(kSections[s], kKeys[k], "\x01");
      Check(before[s][k] ? text == *before[s][k] : text == "\x01", "ReadString vs profile");
      Check(text.size() <= 1023, "ReadString longer than 1023 bytes");
      const auto n = ini.ReadInteger(kSections[s], kKeys[k], 60);
      Check(n == TryIniTextToInt(before[s][k].value_or("")).value_or(60), "ReadInteger");
      Check(ini.ReadBool(kSections[s], kKeys[k], true) ==
                (ini.ReadInteger(kSections[s], kKeys[k], 1) != 0),
            "ReadBool");
    }
  }
  Check(Slurp(path) == content, "reading changed the file");

  const std::string_view section = kSections[pick % std::size(kSections)];
  const std::string_view key = kKeys[(pick / 4) % std::size(kKeys)];
  const std::string_view value = kValues[(pick / 32) % std::size(kValues)];
  Check(WritePrivateProfileString(section, key, value, path), "write failed");
  Check(EntriesInFolder(folder) == 1, "a temporary file was left behind");
  const std::string after = Slurp(path);

  // The change is one line: the old text differs from the new in at most one line's content.
  std::size_t prefix = 0;
  while (prefix < content.size() && prefix < after.size() && content[prefix] == after[prefix]) {
    ++prefix;
  }
  std::size_t suffix = 0;
  while (suffix < content.size() - prefix && suffix < after.size() - prefix &&
         content[content.size() - 1 - suffix] == after[after.size() - 1 - suffix]) {
    ++suffix;
  }
  const std::string_view removed =
      std::string_view(content).substr(prefix, content.size() - prefix - suffix);
  Check(removed.find('\n') == std::string_view::npos, "more than one old line changed");

  Check(GetPrivateProfileString(section, key, path) == std::string(value), "no read back");
  for (std::size_t s = 0; s < std::size(kSections); ++s) {
    for (std::size_t k = 0; k < std::size(kKeys); ++k) {
      if (SameAscii(kSections[s], section) && SameAscii(kKeys[k], key)) continue;
      Check(GetPrivateProfileString(kSections[s], kKeys[k], path) == before[s][k],
            "another key changed");
    }
  }
  unlink(path.c_str());
  rmdir(folder.c_str());
  return 0;
}
