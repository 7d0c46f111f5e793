/*
 * Writes a synthetic record file: the header, then record.lines data lines, each with one group
 * per non-zero address and a time stamp, then the optional "End" line and the raw tail. The text
 * is built in memory and flushed whenever it passes 1 MiB, and failing to create or write the file
 * throws std::runtime_error.
 */
#include "tests/recorder/RecordGenerator.h"

#include <fstream>
#include <stdexcept>

namespace vidava::testing {

int32_t GeneratedValue(int64_t line, int n) {
  return static_cast<int32_t>((line + int64_t{n} * 1000) % 30000) - (n % 2 ? 15000 : 0);
}

void GenerateRecord(const std::string& path, const GeneratedRecord& record) {
  std::ofstream out(path, std::ios::binary);
  if (!out) throw std::runtime_error("cannot create " + path);
  std::string text = HeaderLine(record.addresses, record.sampleTime) + "\r\n";
  for (int64_t line = 0; line < record.lines; ++line) {
    for (int n = 0; n < TraceSlots; ++n) {
      if (record.addresses[n] == 0) continue;
      const int32_t pv = GeneratedValue(line, n);
      text += SampleFields(n + 1, pv, pv + 5);
    }
    // Stamps advance by stampStep, or by the sample time when stampStep is 0, and wrap at 86400 s
    // into the next day.
    const int step = record.stampStep != 0 ? record.stampStep : record.sampleTime;
    text += TimeStamp(static_cast<int>((record.startSeconds + line * step) % 86400));
    text += "\r\n";
    if (text.size() > (1 << 20)) {
      out << text;
      text.clear();
    }
  }
  if (record.finished) text += std::string(EndLine) + "\r\n";
  out << text << record.tail;
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace vidava::testing
