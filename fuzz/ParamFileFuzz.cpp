// The parameter file reader: fed in pieces of any size it reads the same as in one go, it never
// counts past one pair too many, entries the file did not reach stay 0, and a complete file
// writes back to a file that reads the same.
//
// Input: the first byte chooses the piece size (1 + byte); the rest is the file's text.
#include <algorithm>

#include "fuzz/FuzzCheck.h"
#include "monitor/ParamFile.h"

using namespace vidava;
using namespace vidava::monitor;

namespace {

ParamFileParser Parse(std::string_view text, size_t piece) {
  ParamFileParser parser;
  for (size_t at = 0; at < text.size(); at += piece) parser.Feed(text.substr(at, piece));
  return parser;
}

bool Same(const ParamFileParser& a, const ParamFileParser& b) {
  return a.Pairs() == b.Pairs() && a.AllHex() == b.AllHex() && a.Values() == b.Values();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t piece = 1 + data[0];
  const std::string_view text = fuzz::AsText(data + 1, size - 1);

  const ParamFileParser whole = Parse(text, std::max<size_t>(text.size(), 1));
  FUZZ_REQUIRE(Same(whole, Parse(text, piece)));
  FUZZ_REQUIRE(whole.Pairs() >= 0 && whole.Pairs() <= ParamPairs + 1);
  FUZZ_REQUIRE(static_cast<size_t>(whole.Pairs()) * 2 <= text.size());

  // Entries the file did not reach stay 0.
  const auto& values = whole.Values();
  for (int n = std::min(whole.Pairs(), ParamPairs); n < ParamPairs; ++n)
    FUZZ_REQUIRE(values[n] == 0);

  // A complete file written back reads the same.
  if (whole.AllHex() && whole.Pairs() == ParamPairs) {
    ParamBytes buffer{};
    std::copy_n(values.begin(), ParamEntries, buffer.begin());
    const std::string written = FormatParamFile(buffer, values[ParamEntries]);
    FUZZ_REQUIRE(written.size() == ParamFileBytes);
    FUZZ_REQUIRE(Same(Parse(written, written.size()), whole));
  }
  return 0;
}
