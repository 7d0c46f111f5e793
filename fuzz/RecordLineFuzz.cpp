// The record file's header check and data line parser: an accepted header is one this program
// writes; a data line is good, the end, or broken, and a broken one holds no values; a good
// one's values and time text come from the line itself.
//
// Input: lines split at line feeds. The first is tried as a header; when it is rejected, its
// first byte chooses the recorded slots (bit n: slot n + 1). Every further line is a data line.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "recording/RecordFormat.h"

using namespace vidava;
using namespace vidava::recorder;

namespace {

RecordHeader HeaderOrMask(std::string_view line) {
  if (const std::optional<RecordHeader> header = CheckHeader(line)) {
    FUZZ_REQUIRE(HeaderLine(header->FileTraceAddress, header->FileSampleTime) == line);
    FUZZ_REQUIRE(header->FileSampleTime >= 1 && header->FileSampleTime <= MaxSampleSeconds);
    FUZZ_REQUIRE(header->FileTraceCount == std::count_if(header->FileTraceAddress.begin(),
                                                         header->FileTraceAddress.end(),
                                                         [](int a) { return a != 0; }));
    return *header;
  }
  RecordHeader header;
  const int mask = line.empty() ? 0 : static_cast<uint8_t>(line[0]);
  for (int n = 0; n < TraceSlots; ++n) {
    header.FileTraceAddress[n] = (mask >> n & 1) ? n + 1 : 0;
    if (mask >> n & 1) ++header.FileTraceCount;
  }
  return header;
}

// The value at the start of group k, read on its own.
int32_t GroupValue(std::string_view line, int k) {
  const std::string_view field = line.substr(FieldGroupLength * k + 2, ValueFieldLength);
  int32_t value = 0;
  std::from_chars(field.data(), field.data() + field.size(), value);
  return value;
}

void CheckDataLine(std::string_view line, const RecordHeader& header) {
  const DataLine parsed = ParseDataLine(line, header);
  const auto& v = parsed.values;
  switch (parsed.kind) {
    case DataLine::End:
      FUZZ_REQUIRE(line.empty() || line == EndLine);
      break;
    case DataLine::Broken:
      FUZZ_REQUIRE(std::all_of(v.begin(), v.end(), [](int32_t x) { return x == 0; }));
      FUZZ_REQUIRE(parsed.timeText.empty());
      break;
    case DataLine::Good: {
      const size_t groupsEnd = FieldGroupLength * header.FileTraceCount;
      FUZZ_REQUIRE(line.size() >= groupsEnd);
      FUZZ_REQUIRE(parsed.timeText.data() + parsed.timeText.size() == line.data() + line.size());
      FUZZ_REQUIRE(parsed.timeText.data() >= line.data() + groupsEnd);
      for (int k = 0; k < header.FileTraceCount; ++k) FUZZ_REQUIRE(v[k] == GroupValue(line, k));
      for (int k = header.FileTraceCount; k < TraceSlots; ++k) FUZZ_REQUIRE(v[k] == 0);
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text = fuzz::AsText(data, size);
  const size_t headerEnd = std::min(text.find('\n'), text.size());
  const RecordHeader header = HeaderOrMask(text.substr(0, headerEnd));
  text.remove_prefix(std::min(headerEnd + 1, text.size()));
  while (!text.empty()) {
    const size_t end = std::min(text.find('\n'), text.size());
    // Each line in a buffer of its own, so that reading past it is caught.
    const std::string line(text.substr(0, end));
    CheckDataLine(line, header);
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return 0;
}
