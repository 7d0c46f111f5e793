// The operator's decimal entry: four upper-case hex digits for a write frame, or "Err".
#include <optional>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "protocol/Frame.h"

using namespace vidava;

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The value a plain entry (blanks, an optional minus, digits) must come out as: whole units,
// in tenths when TenthsEntry is set, modulo 65536.
std::optional<unsigned> PlainValue(std::string_view text, bool tenths) {
  size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) return std::nullopt;
  const bool negative = text[i] == '-';
  if (negative) ++i;
  if (i == text.size()) return std::nullopt;
  unsigned v = 0;
  for (; i < text.size(); ++i) {
    if (!IsDigit(text[i])) return std::nullopt;
    v = (v * 10 + static_cast<unsigned>(text[i] - '0')) & 0xFFFF;
  }
  if (tenths) v = (v * 10) & 0xFFFF;
  return negative ? (0x10000 - v) & 0xFFFF : v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte chooses the flag, the rest is what the operator typed.
  const bool tenths = data[0] & 1;
  const std::string_view text = fuzz::AsText(data + 1, size - 1);
  const std::string result = ParseEntry(text, tenths);

  if (result == "Err") {
    FUZZ_REQUIRE(!PlainValue(text, tenths));
    return 0;
  }
  FUZZ_REQUIRE(result.size() == 4);
  for (char c : result) FUZZ_REQUIRE(IsHexDigit(c));
  // Only what the operator typed may be sent: an entry without a digit is refused, except the
  // lone minus in tenths, which the scaling makes 0.
  if (text.find_first_of("0123456789") == std::string_view::npos) {
    FUZZ_REQUIRE(tenths && text.substr(text.find_first_not_of(' ')) == "-" && result == "0000");
  }
  if (const auto plain = PlainValue(text, tenths)) {
    FUZZ_REQUIRE(static_cast<unsigned>(std::stoul(result, nullptr, 16)) == *plain);
  }
  return 0;
}
