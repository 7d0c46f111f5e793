// The viewer's block loader: whatever the record file holds, it opens only a file with a header
// and a good first line, stores values only at the indices it reports and only for recorded
// slots, and every value stored is the one its line holds; it stops at the first broken line.
//
// Input: the first byte chooses the step (1 + byte % 8), the second the first line; the rest is
// the file.
#include <QDir>
#include <QTemporaryDir>
#include <fstream>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "recording/RecordReader.h"

using namespace vidava;
using namespace vidava::recorder;

namespace {

constexpr int32_t Untouched = -123456789;

const std::string& ScratchFile() {
  // In memory where the system offers it: the target writes and reads a file per input.
  static QTemporaryDir dir(QDir("/dev/shm").exists() ? "/dev/shm/vidava-fuzz-XXXXXX"
                                                     : QDir::tempPath() + "/vidava-fuzz-XXXXXX");
  static const std::string path = QDir(dir.path()).filePath("record.rec").toStdString();
  return path;
}

struct Columns {
  std::vector<int32_t> storage = std::vector<int32_t>(TraceSlots * BlockPoints, Untouched);
  TraceColumns spans;
  Columns() {
    for (int n = 0; n < TraceSlots; ++n)
      spans[n] = std::span<int32_t>(storage).subspan(n * BlockPoints, BlockPoints);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int k = 1 + data[0] % 8;
  const std::string_view file = fuzz::AsText(data + 2, size - 2);
  const std::string& path = ScratchFile();
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(file.data(), static_cast<std::streamsize>(file.size()));

  RecordReader reader;
  if (!reader.Open(path)) return 0;
  const int64_t length = reader.RecordLength();
  const int64_t count = reader.RecordCount();
  FUZZ_REQUIRE(length >= 2 && count > 0);
  FUZZ_REQUIRE(HeaderBytes + count * length <= static_cast<int64_t>(file.size()));
  const RecordHeader& header = reader.Header();

  const int64_t first = data[1] % count;
  Columns columns;
  const RecordReader::Block block = reader.ReadBlock(first, k, columns.spans);
  FUZZ_REQUIRE(block.points >= 0 && block.points <= BlockPoints);
  FUZZ_REQUIRE(block.points <= (count - first + k - 1) / k);

  auto line = [&](int64_t index) {
    return file.substr(static_cast<size_t>(HeaderBytes + index * length),
                       static_cast<size_t>(length));
  };
  for (int i = 0; i < BlockPoints; ++i) {
    const bool stored = i < block.points;
    std::array<int32_t, TraceSlots> values{};
    if (stored) {
      const std::string_view record = line(first + int64_t{i} * k);
      FUZZ_REQUIRE(record.ends_with("\r\n"));
      const DataLine parsed = ParseDataLine(record.substr(0, record.size() - 2), header);
      FUZZ_REQUIRE(parsed.kind == DataLine::Good);
      values = parsed.values;
    }
    int group = 0;
    for (int n = 0; n < TraceSlots; ++n) {
      const bool recorded = header.FileTraceAddress[n] != 0;
      FUZZ_REQUIRE(columns.spans[n][i] == (stored && recorded ? values[group] : Untouched));
      if (recorded) ++group;
    }
  }
  // Stopped early only at the data's end, the end line or a broken line, and says which.
  const int64_t next = first + int64_t{block.points} * k;
  if (block.points < BlockPoints && next < count) {
    const std::string_view record = line(next);
    const bool good =
        record.ends_with("\r\n") &&
        ParseDataLine(record.substr(0, record.size() - 2), header).kind == DataLine::Good;
    FUZZ_REQUIRE(!good);
    if (block.broken)
      FUZZ_REQUIRE(!record.ends_with("\r\n") ||
                   ParseDataLine(record.substr(0, record.size() - 2), header).kind ==
                       DataLine::Broken);
  }
  return 0;
}
