// STUB: replaced by the settings work.
#include "rtl.h"

#include <chrono>

#include "errors.h"

namespace hoverkin {

std::optional<std::int32_t> TryStrToInt(std::string_view) { return std::nullopt; }
std::int32_t StrToInt(std::string_view text) {
  if (auto v = TryStrToInt(text)) return *v;
  throw EConvertError("'" + std::string(text) + "' は整数ではありません");
}
std::optional<std::int32_t> TryIniTextToInt(std::string_view text) { return TryStrToInt(text); }
std::string IntToStr(std::int64_t value) { return std::to_string(value); }

void SystemRandom::Randomize() {
  state_ ^= static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}
std::uint64_t SystemRandom::Next() {
  state_ += 0x9E3779B97F4A7C15ULL;
  std::uint64_t z = state_;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}
std::int32_t SystemRandom::Random(std::int32_t n) {
  if (n <= 0) return 0;
  return static_cast<std::int32_t>(Next() % static_cast<std::uint64_t>(n));
}

std::uint32_t SystemTicks::GetTickCount() {
  using namespace std::chrono;
  return static_cast<std::uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace hoverkin
