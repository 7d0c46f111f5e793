// Where vidava-record is told to put a recording, as an operator writes it into a service's
// options: the broker's address and the record file's name pattern.
#include <string>

#include "fuzz/FuzzCheck.h"
#include "record/MqttMessages.h"
#include "record/RecordRotation.h"

using namespace vidava;
using namespace vidava::recorder;

namespace {

// An address that was accepted, written out again, reads back the same.
void CheckUrl(std::string_view text) {
  const std::optional<MqttTarget> target = ParseMqttUrl(text);
  if (!target) return;
  FUZZ_REQUIRE(!target->host.empty());
  FUZZ_REQUIRE(target->port >= 1 && target->port <= 65535);
  FUZZ_REQUIRE(!target->prefix.empty());
  FUZZ_REQUIRE(target->prefix.find_first_of("+#") == std::string::npos);
  FUZZ_REQUIRE(target->prefix.find('\0') == std::string::npos);
  FUZZ_REQUIRE(target->user.find_first_of("@:/") == std::string::npos);
  const std::optional<MqttTarget> read = ParseMqttUrl(MqttUrlText(*target) + "/" + target->prefix);
  FUZZ_REQUIRE(read && read->host == target->host && read->port == target->port &&
               read->prefix == target->prefix && read->user == target->user &&
               read->tls == target->tls);
}

// A pattern that passes the check for its rotation names the files of a year's periods apart,
// and one without time fields names its one file.
void CheckPattern(std::string_view pattern) {
  const QDateTime morning(QDate(2026, 12, 13), QTime(8, 0, 0));
  const std::string name = RecordFileName(pattern, morning);
  if (pattern.find('%') == std::string_view::npos) FUZZ_REQUIRE(name == pattern);
  if (UnknownTimeField(pattern)) return;
  if (!HasTimeFields(pattern)) FUZZ_REQUIRE(name == RecordFileName(pattern, morning.addDays(1)));
  for (const QDateTime& later :
       {morning.addSecs(3600), morning.addDays(1), morning.addMonths(1), morning.addDays(364)}) {
    if (MissingTimeFields(pattern, Rotation::Hourly).empty())
      FUZZ_REQUIRE(name != RecordFileName(pattern, later));
    if (MissingTimeFields(pattern, Rotation::Daily).empty() && later.date() != morning.date())
      FUZZ_REQUIRE(name != RecordFileName(pattern, later));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::AsText(data, size);
  CheckUrl(text);
  CheckPattern(text);
  return 0;
}
