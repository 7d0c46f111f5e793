// The reply parser: a line from the bus, taken apart without reading past its end.
#include "fuzz/FuzzCheck.h"
#include "protocol/Frame.h"

using namespace vidava;

namespace {

bool AllHex(std::string_view text) {
  for (char c : text)
    if (!IsHexDigit(c)) return false;
  return true;
}

// A valid read reply is exactly what its text says: every byte it holds is a hex pair of the
// text, and the sum over them and the LRC is 0.
void CheckValidRead(std::string_view text, const Reply& r) {
  const size_t lrc = 7 + 2 * static_cast<size_t>(r.byteCount);
  FUZZ_REQUIRE(r.byteCount >= 0 && r.byteCount <= 255);
  FUZZ_REQUIRE(text.size() >= lrc + 2);  // never more data than its text
  FUZZ_REQUIRE(AllHex(text.substr(1, lrc + 1)));
  int sum = 0;
  for (size_t i = 1; i < lrc + 2; i += 2) sum += HexPairValue(text[i], text[i + 1]);
  FUZZ_REQUIRE(sum % 256 == 0);
  for (int i = 0; i < r.byteCount; ++i)
    FUZZ_REQUIRE(r.data[i] == HexPairValue(text[7 + 2 * i], text[8 + 2 * i]));
  FUZZ_REQUIRE(r.WordCount() == static_cast<size_t>(r.byteCount) / 2);
  for (size_t k = 0; k < r.WordCount(); ++k)
    FUZZ_REQUIRE(r.Word(k) == (r.data[2 * k] << 8 | r.data[2 * k + 1]));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::AsText(data, size);
  const Reply r = ParseReply(text);

  FUZZ_REQUIRE(r.hasColon == (!text.empty() && text[0] == ':'));
  // A field is read only when the text holds it; hex digits give its byte.
  if (text.size() < 3) FUZZ_REQUIRE(r.address == -1);
  if (text.size() < 5) FUZZ_REQUIRE(r.function == -1);
  if (text.size() < 7) FUZZ_REQUIRE(r.exceptionCode == -1);
  if (text.size() >= 3 && AllHex(text.substr(1, 2)))
    FUZZ_REQUIRE(r.address == HexPairValue(text[1], text[2]) && r.address <= 0xFF);
  if (r.valid) {
    FUZZ_REQUIRE(r.function == FunctionRead);
    CheckValidRead(text, r);
  } else {
    FUZZ_REQUIRE(r.WordCount() == 0);
  }
  // Words beyond those held read as 0, however far the caller asks.
  for (size_t k = r.WordCount(); k < r.WordCount() + 4; ++k) FUZZ_REQUIRE(r.Word(k) == 0);
  FUZZ_REQUIRE(r.Word(static_cast<size_t>(-1)) == 0);
  return 0;
}
