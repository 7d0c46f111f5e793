/*
 * Renders a finished scan as JSON or as lines for a person. Both list the found controllers in the
 * order held, then the unreadable addresses, then the elapsed seconds to one decimal. Line
 * settings are turned from dialog indexes into baud, parity, data bits and stop bits, and the PV
 * from tenths into degrees.
 */
#include "scan/ScanReport.h"

#include <cstdio>
#include <cstdlib>

#include "scan/ScanPlan.h"

namespace vidava::scan {

namespace {

const char* ParityName(const LineChoice& line) {
  // Parity index 0 is none, 1 is even, and any other value is odd.
  return line.ComParity == 0 ? "none" : line.ComParity == 1 ? "even" : "odd";
}

// The texts a report quotes are value-list names and digits; anything else is escaped.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", seconds);
  return text;
}

}  // namespace

// The sign is taken off before splitting, so -5 tenths gives "-0.5" and -123 gives "-12.3".
std::string DegreesText(int tenths) {
  const int whole = std::abs(tenths) / 10;
  return (tenths < 0 ? "-" : "") + std::to_string(whole) + "." +
         std::to_string(std::abs(tenths) % 10);
}

std::string ReportJson(const ScanReport& report) {
  std::string json = "{\"found\": [";
  for (size_t i = 0; i < report.found.size(); ++i) {
    const FoundController& f = report.found[i];
    // The separator goes before every object but the first, so there is no trailing comma. The PV
    // is written as a bare number.
    json += (i ? ", " : "") + std::string("{\"address\": ") + std::to_string(f.address) +
            ", \"baud\": " + std::to_string(BaudOf(f.line)) + ", \"parity\": \"" +
            ParityName(f.line) + "\", \"data_bits\": " + std::to_string(f.line.ComBitLen + 7) +
            ", \"stop_bits\": " + std::to_string(f.line.ComStopBit + 1) +
            ", \"firmware\": " + Quoted(FirmwareText(f.firmware)) +
            ", \"input_type\": " + Quoted(InputTypeText(f.inputType)) +
            ", \"pv\": " + DegreesText(f.pv) + "}";
  }
  json += "], \"unreadable\": [";
  for (size_t i = 0; i < report.unreadable.size(); ++i) {
    json += (i ? ", " : "") + std::to_string(report.unreadable[i]);
  }
  return json + "], \"seconds\": " + Seconds(report.seconds) + "}\n";
}

std::string ReportText(const ScanReport& report) {
  std::string text;
  for (const FoundController& f : report.found) {
    text += "address " + std::to_string(f.address) + ": " + LineText(f.line) + ", firmware " +
            FirmwareText(f.firmware) + ", " + InputTypeText(f.inputType) + ", PV " +
            DegreesText(f.pv) + "\n";
  }
  for (const int address : report.unreadable) {
    text += "address " + std::to_string(address) + ": answers, unreadable\n";
  }
  // The word "controller" is singular only when exactly one is found.
  text += std::to_string(report.found.size()) +
          (report.found.size() == 1 ? " controller" : " controllers") + " found, " +
          std::to_string(report.unreadable.size()) + " unreadable, in " + Seconds(report.seconds) +
          " s\n";
  return text;
}

}  // namespace vidava::scan
