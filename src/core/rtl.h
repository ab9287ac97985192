// Run-time helpers the program relies on: integer text conversion, the random generator and the
// millisecond tick count. Both sources are interfaces so that tests can script them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hoverkin {

// Text to a signed 32-bit integer: optional leading blanks (spaces and control characters up to
// space), then either "$" and one or more hexadecimal digits (any number of leading zeros, at most
// 32 significant bits, taken as the 32-bit pattern so "$FFFFFFFF" is -1), or an optional "+"/"-"
// and one or more decimal digits within the signed 32-bit range; nothing may follow the digits.
// Returns nothing for every other text, the empty text included.
std::optional<std::int32_t> TryStrToInt(std::string_view text);

// TryStrToInt, but a failure raises EConvertError with "'<text>' は整数ではありません".
std::int32_t StrToInt(std::string_view text);

// The settings file's integer rule: a text longer than two characters that begins with "0x" or
// "0X" has those two characters replaced by "$", then TryStrToInt.
std::optional<std::int32_t> TryIniTextToInt(std::string_view text);

// Plain decimal text: "-" for negatives, no "+", no leading zeros.
std::string IntToStr(std::int64_t value);

// The program's one random generator.
class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // Seeds the generator from the clock, so that every run differs.
  virtual void Randomize() = 0;
  // A uniform integer from 0 to n - 1; Random(0) (and any n <= 0) yields 0.
  virtual std::int32_t Random(std::int32_t n) = 0;
};

// The real generator: a small fast PRNG, unbiased over 0..n-1.
class SystemRandom final : public RandomSource {
 public:
  explicit SystemRandom(std::uint64_t seed = 0x853c49e6748fea9bULL) : state_(seed) {}
  void Randomize() override;
  std::int32_t Random(std::int32_t n) override;

 private:
  std::uint64_t Next();
  std::uint64_t state_;
};

// Milliseconds on a monotonic clock, as an unsigned 32-bit number that wraps back to 0.
class TickSource {
 public:
  virtual ~TickSource() = default;
  virtual std::uint32_t GetTickCount() = 0;
};

class SystemTicks final : public TickSource {
 public:
  std::uint32_t GetTickCount() override;
};

// (now - start) modulo 2^32, read as a signed 32-bit number: the true elapsed time across a wrap.
inline std::int32_t TicksElapsed(std::uint32_t start, std::uint32_t now) {
  return static_cast<std::int32_t>(now - start);
}

}  // namespace hoverkin
