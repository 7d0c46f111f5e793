#include "recording/RecordFormat.h"

#include <QLocale>
#include <QString>
#include <QTime>
#include <charconv>
#include <cstdio>

#include "protocol/Frame.h"

namespace vidava::recorder {

namespace {

constexpr int MaxFileSampleTime = 0x78;

// Decimal text, a space, and spaces up to the field's width.
std::string ValueField(int value) {
  std::string text = std::to_string(value) + ' ';
  if (text.size() < ValueFieldLength) text.append(ValueFieldLength - text.size(), ' ');
  return text;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Two digits at text[at], or -1.
int TwoDigits(std::string_view text, size_t at) {
  if (at + 2 > text.size() || !IsDigit(text[at]) || !IsDigit(text[at + 1])) return -1;
  return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

// "h:mm:ss AM" / "hh:mm:ss PM", as this program writes it.
std::optional<int> ReadUsTime(std::string_view text) {
  const size_t colon = text.find(':');
  if (colon != 1 && colon != 2) return std::nullopt;
  int hour = 0;
  for (size_t i = 0; i < colon; ++i) {
    if (!IsDigit(text[i])) return std::nullopt;
    hour = hour * 10 + (text[i] - '0');
  }
  const size_t rest = colon + 1;  // "mm:ss AM"
  if (text.size() != rest + 8 || text[rest + 2] != ':' || text[rest + 5] != ' ') {
    return std::nullopt;
  }
  const int minute = TwoDigits(text, rest);
  const int second = TwoDigits(text, rest + 3);
  const std::string_view half = text.substr(rest + 6);
  if (hour < 1 || hour > 12 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
      (half != "AM" && half != "PM")) {
    return std::nullopt;
  }
  const int hour24 = hour % 12 + (half == "PM" ? 12 : 0);
  return hour24 * 3600 + minute * 60 + second;
}

std::optional<int> ReadSystemTime(std::string_view text) {
  const QString qtext = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
  const QLocale locale = QLocale::system();
  for (QLocale::FormatType format : {QLocale::LongFormat, QLocale::ShortFormat}) {
    const QTime time = locale.toTime(qtext, format);
    if (time.isValid()) return time.msecsSinceStartOfDay() / 1000;
  }
  return std::nullopt;
}

// A value text: an optional minus and one or more decimal digits.
std::optional<int32_t> ReadValue(std::string_view text) {
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::string HeaderLine(const std::array<int, TraceSlots>& addresses, int sampleSeconds) {
  std::string line;
  for (int address : addresses) line += HexByte(address) + "  ";
  return line + HexByte(sampleSeconds);
}

std::optional<RecordHeader> CheckHeader(std::string_view line) {
  if (line.size() != HeaderLength) return std::nullopt;
  // Two hex digits per slot and two spaces after each: any other character would read as a
  // station number nobody typed.
  for (size_t i = 0; i < HeaderLength; ++i) {
    const bool separator = i < 32 && i % 4 >= 2;
    if (separator ? line[i] != ' ' : !IsHexDigit(line[i])) return std::nullopt;
  }
  RecordHeader header;
  for (int n = 0; n < TraceSlots; ++n) {
    const int address = HexPairValue(line[4 * n], line[4 * n + 1]);
    header.FileTraceAddress[n] = address;
    if (address != 0) ++header.FileTraceCount;
  }
  header.FileSampleTime = HexPairValue(line[32], line[33]);
  // 0 gives no step to thin by, and above 120 s the sample time box has no valid range.
  if (header.FileSampleTime == 0 || header.FileSampleTime > MaxFileSampleTime) {
    return std::nullopt;
  }
  return header;
}

std::string SampleFields(int slot, int pv, int sv) {
  return std::string(1, static_cast<char>('0' + slot - 1)) + ' ' + ValueField(pv) + ValueField(sv);
}

std::string TimeStamp(int secondsOfDay) {
  const int hour24 = secondsOfDay / 3600 % 24;
  const int hour = hour24 % 12 == 0 ? 12 : hour24 % 12;
  char text[16];
  std::snprintf(text, sizeof text, "%d:%02d:%02d %s", hour, secondsOfDay / 60 % 60,
                secondsOfDay % 60, hour24 < 12 ? "AM" : "PM");
  std::string stamp = text;
  return std::string(TimeStampLength - stamp.size(), ' ') + stamp;
}

std::optional<int> ReadTimeOfDay(std::string_view text) {
  if (auto time = ReadUsTime(text)) return time;
  return ReadSystemTime(text);
}

DataLine ParseDataLine(std::string_view line, const RecordHeader& header) {
  DataLine result;
  if (line.empty() || line == EndLine) {
    result.kind = DataLine::End;
    return result;
  }
  const size_t groupsEnd = FieldGroupLength * static_cast<size_t>(header.FileTraceCount);
  if (line.size() < groupsEnd) return result;
  // Read into a copy: a line broken in a later group hands back none of its values.
  std::array<int32_t, TraceSlots> values{};
  std::array<int32_t, TraceSlots> setValues{};
  for (int k = 0; k < header.FileTraceCount; ++k) {
    const std::string_view group = line.substr(FieldGroupLength * k, FieldGroupLength);
    if (group[1] != ' ') return result;
    // The value ends at the first space of its field; a field without one is not ours.
    const std::string_view field = group.substr(2, ValueFieldLength);
    const size_t space = field.find(' ');
    if (space == std::string_view::npos) return result;
    const std::optional<int32_t> value = ReadValue(field.substr(0, space));
    if (!value) return result;
    values[k] = *value;
    const std::string_view setField = group.substr(2 + ValueFieldLength, ValueFieldLength);
    const std::optional<int32_t> setValue = ReadValue(setField.substr(0, setField.find(' ')));
    setValues[k] = setValue.value_or(NoData);
  }
  result.values = values;
  result.setValues = setValues;
  std::string_view rest = line.substr(groupsEnd);
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  result.timeText = rest;
  result.kind = DataLine::Good;
  return result;
}

}  // namespace vidava::recorder
