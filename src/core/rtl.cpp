#include "rtl.h"

#include <chrono>
#include <limits>

#include "errors.h"

namespace hoverkin {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsDecimalDigit(char c) {
  return c >= '0' && c <= '9';
}

// "$" already consumed: one or more hex digits, at most 32 significant bits.
std::optional<std::int32_t> ParseHex(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : digits) {
    const int d = HexDigit(c);
    if (d < 0) return std::nullopt;
    // Leading zeros never overflow; any digit shifted out of the top 4 bits does.
    if ((value >> 28) != 0) return std::nullopt;
    value = (value << 4) | static_cast<std::uint32_t>(d);
  }
  return static_cast<std::int32_t>(value);  // the bit pattern: "$FFFFFFFF" is -1
}

// Sign already consumed: one or more decimal digits whose value, with the sign, fits in int32.
std::optional<std::int32_t> ParseDecimal(std::string_view digits, bool negative) {
  if (digits.empty()) return std::nullopt;
  const std::int64_t limit =
      negative ? -static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min())
               : std::numeric_limits<std::int32_t>::max();
  std::int64_t magnitude = 0;
  for (char c : digits) {
    if (!IsDecimalDigit(c)) return std::nullopt;
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > limit) return std::nullopt;  // also keeps long texts from overflowing
  }
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

}  // namespace

std::optional<std::int32_t> TryStrToInt(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ') ++i;
  text.remove_prefix(i);
  if (text.empty()) return std::nullopt;
  if (text.front() == '$') return ParseHex(text.substr(1));
  bool negative = false;
  if (text.front() == '+' || text.front() == '-') {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  return ParseDecimal(text, negative);
}

std::int32_t StrToInt(std::string_view text) {
  if (auto v = TryStrToInt(text)) return *v;
  throw EConvertError("'" + std::string(text) + "' は整数ではありません");
}

std::optional<std::int32_t> TryIniTextToInt(std::string_view text) {
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    std::string hex = "$";
    hex.append(text.substr(2));
    return TryStrToInt(hex);
  }
  return TryStrToInt(text);
}

std::string IntToStr(std::int64_t value) {
  return std::to_string(value);
}

void SystemRandom::Randomize() {
  const auto wall = std::chrono::system_clock::now().time_since_epoch().count();
  const auto mono = std::chrono::steady_clock::now().time_since_epoch().count();
  state_ ^= static_cast<std::uint64_t>(wall) ^ (static_cast<std::uint64_t>(mono) << 17);
}

// SplitMix64: tiny, fast, and good enough to scatter icons.
std::uint64_t SystemRandom::Next() {
  state_ += 0x9E3779B97F4A7C15ULL;
  std::uint64_t z = state_;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

std::int32_t SystemRandom::Random(std::int32_t n) {
  if (n <= 0) return 0;
  const auto range = static_cast<std::uint64_t>(n);
  // Draws below 2^64 mod n would favour the low results; redraw them (rarely: < n / 2^64).
  const std::uint64_t threshold = (0 - range) % range;
  std::uint64_t x = Next();
  while (x < threshold) x = Next();
  return static_cast<std::int32_t>(x % range);
}

std::uint32_t SystemTicks::GetTickCount() {
  using namespace std::chrono;
  return static_cast<std::uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace hoverkin
