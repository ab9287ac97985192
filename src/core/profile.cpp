// The INI text, parsed line by line on every call; see profile.h for the rules.
#include "profile.h"

#include <cerrno>
#include <climits>
#include <cstdint>

#include "fileio.h"

namespace hoverkin {

namespace {

// Blanks around names and values: space, tab, vertical tab, form feed, and a stray carriage return.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

char FoldAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

// One line of the file: [begin, end) is its text without the line end, `next` where the next
// line starts (the end of the file for an unterminated last line).
struct Line {
  std::size_t begin, end, next;
};

enum class LineKind { Blank, Comment, Header, Entry };

struct Parsed {
  LineKind kind;
  std::string_view name;   // Header: the section name; Entry: the key (empty without "=")
  std::string_view value;  // Entry: the raw value, blanks stripped, quotes kept
  bool has_equals = false;
};

Parsed ParseLine(std::string_view text) {
  const std::string_view t = Trim(text);
  if (t.empty()) return {LineKind::Blank, {}, {}};
  if (t.front() == '[') {
    std::string_view name = t.substr(1);
    if (auto close = name.find(']'); close != std::string_view::npos) name = name.substr(0, close);
    return {LineKind::Header, Trim(name), {}};
  }
  if (t.front() == ';') return {LineKind::Comment, {}, {}};
  const auto eq = t.find('=');
  if (eq == std::string_view::npos) return {LineKind::Entry, {}, {}, false};
  return {LineKind::Entry, Trim(t.substr(0, eq)), Trim(t.substr(eq + 1)), true};
}

// Editors on some systems put a UTF-8 byte-order mark before the first line; it is no part of
// that line, and a rewrite keeps it where it is.
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Where the first line starts.
std::size_t TextStart(std::string_view content) {
  return content.starts_with(kUtf8Bom) ? kUtf8Bom.size() : 0;
}

// Calls `visit(line, parsed)` for each line in order until it returns false.
template <typename Visit>
void ForEachLine(std::string_view content, Visit visit) {
  std::size_t pos = TextStart(content);
  while (pos < content.size()) {
    const auto lf = content.find('\n', pos);
    const std::size_t next = lf == std::string_view::npos ? content.size() : lf + 1;
    std::size_t end = lf == std::string_view::npos ? content.size() : lf;
    if (end > pos && content[end - 1] == '\r') --end;
    const Line line{pos, end, next};
    if (!visit(line, ParseLine(content.substr(pos, end - pos)))) return;
    pos = next;
  }
}

std::string_view Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
    return v.substr(1, v.size() - 2);
  }
  return v;
}

// Where a key stands in the file, as the reader sees it: the first section of that name and the
// first entry of that key in it.
struct Location {
  bool section_found = false;
  std::size_t header_next = 0;     // just after the section's header line
  std::optional<Line> key_line;    // the key's line, if present
  std::optional<Line> last_entry;  // the section's last entry, if any
  std::string_view raw_value;      // the key's value, blanks stripped, quotes kept
};

Location Locate(std::string_view content, std::string_view section, std::string_view key) {
  Location loc;
  bool inside = false;
  ForEachLine(content, [&](const Line& line, const Parsed& p) {
    if (p.kind == LineKind::Header) {
      if (inside) return false;  // only the first section of the name counts
      if (SameName(p.name, section)) {
        inside = true;
        loc.section_found = true;
        loc.header_next = line.next;
      }
      return true;
    }
    if (!inside || p.kind != LineKind::Entry) return true;
    loc.last_entry = line;
    if (!loc.key_line && p.has_equals && SameName(p.name, key)) {
      loc.key_line = line;
      loc.raw_value = p.value;
    }
    return true;
  });
  return loc;
}

bool HasLineBreak(std::string_view s) {
  return s.find_first_of("\r\n") != std::string_view::npos;
}

// The value as it goes into the file: quoted when the reader would otherwise strip something
// from it (outer blanks, or an outer pair of quotes), so that it reads back unchanged.
std::string FileValue(std::string_view value) {
  const bool outer_blank = !value.empty() && (IsBlank(value.front()) || IsBlank(value.back()));
  if (outer_blank || Unquote(value).size() != value.size()) {
    return std::string(1, '"').append(value).append(1, '"');
  }
  return std::string(value);
}

// The line end the file already uses, that of its first line; LF for a file without one.
std::string_view LineEndOf(std::string_view content) {
  const auto lf = content.find('\n');
  return lf != std::string_view::npos && lf > 0 && content[lf - 1] == '\r' ? "\r\n" : "\n";
}

// What ends the line before `at` when a new line is put there: nothing after a complete line,
// the rest of a CRLF after a lone CR, else a whole line end.
std::string_view LineBreakBefore(std::string_view content, std::size_t at, std::string_view eol) {
  if (at <= TextStart(content) || content[at - 1] == '\n') return "";
  if (content[at - 1] == '\r' && eol == "\r\n") return "\n";
  return eol;
}

// `content` with `key` set to `value` in `section`: the key's line replaced where it stands, else
// a new line after the section's last entry, else the section appended at the end. New lines end
// as the file's lines do.
std::string WithEntry(std::string_view content, std::string_view section, std::string_view key,
                      std::string_view value) {
  const std::string entry = std::string(key) + "=" + FileValue(value);
  const std::string_view eol = LineEndOf(content);
  const Location loc = Locate(content, section, key);
  std::string updated;
  if (loc.key_line) {
    updated.append(content.substr(0, loc.key_line->begin)).append(entry);
    updated.append(content.substr(loc.key_line->end));
  } else if (loc.section_found) {
    // After the section's last entry, or right after its header when it has none.
    const std::size_t at = loc.last_entry ? loc.last_entry->next : loc.header_next;
    updated.append(content.substr(0, at)).append(LineBreakBefore(content, at, eol));
    updated.append(entry).append(eol).append(content.substr(at));
  } else {
    updated.append(content).append(LineBreakBefore(content, content.size(), eol));
    updated.append("[").append(section).append("]").append(eol).append(entry).append(eol);
  }
  return updated;
}

// Why a write could not be read back as this one key (errno), or 0: a line break would start a
// new line (a new key or section), "]" would end the section name early, "=" would end the key
// early, a key starting with ";" or "[" would be a comment or a section header, and a value longer
// than a read returns would come back cut.
int RefusalOf(std::string_view section, std::string_view key, std::string_view value) {
  if (HasLineBreak(section) || section.find(']') != std::string_view::npos || key.empty() ||
      HasLineBreak(key) || key.find('=') != std::string_view::npos || key.front() == ';' ||
      key.front() == '[' || HasLineBreak(value)) {
    return EINVAL;
  }
  if (value.size() > kMaxValueBytes) return ENAMETOOLONG;
  return 0;
}

}  // namespace

std::optional<std::string> GetPrivateProfileString(std::string_view section, std::string_view key,
                                                   const std::string& path, std::size_t max_bytes,
                                                   int* file_error) {
  const auto content = ReadRewrittenFile(path, kMaxProfileBytes);
  if (file_error) *file_error = content || errno == ENOENT || errno == ENOTDIR ? 0 : errno;
  if (!content) return std::nullopt;
  const Location loc = Locate(*content, Trim(section), Trim(key));
  if (!loc.key_line) return std::nullopt;
  std::string_view value = Unquote(loc.raw_value);
  if (value.size() > max_bytes) value = value.substr(0, max_bytes);
  return std::string(value);
}

bool WritePrivateProfileString(std::string_view section, std::string_view key,
                               std::string_view value, const std::string& path) {
  const ProfileWrite write{std::string(section), std::string(key), std::string(value)};
  return WritePrivateProfileStrings({&write, 1}, path);
}

bool WritePrivateProfileStrings(std::span<const ProfileWrite> writes, const std::string& path,
                                Oversized oversized) {
  for (const ProfileWrite& w : writes) {
    if (const int refusal = RefusalOf(Trim(w.section), Trim(w.key), w.value); refusal != 0) {
      errno = refusal;
      return false;
    }
  }
  if (path.empty()) {
    errno = EINVAL;
    return false;
  }
  if (writes.empty()) return true;  // nothing to change: no file is made or touched
  return RewriteFile(
      path, kMaxProfileBytes,
      [&](std::string_view old_text) {
        std::string text(old_text);
        for (const ProfileWrite& w : writes) {
          text = WithEntry(text, Trim(w.section), Trim(w.key), w.value);
        }
        return text;
      },
      oversized);
}

}  // namespace hoverkin
