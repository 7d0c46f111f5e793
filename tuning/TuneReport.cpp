/*
 * Formats a step test's StepReport and a recording's StepMetrics list either as fixed-column text
 * or as one JSON object, each ending in a newline. Fixed and Optional do all the number
 * formatting, so text and JSON round values alike and print an absent optional value as a
 * placeholder the caller picks. The JSON is built by hand: only rule names pass through
 * JsonString, and every other value is a number from Fixed or an integer field.
 */
#include "tuning/TuneReport.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace vidava::tuning {

namespace {

std::string Fixed(double value, int decimals) {
  char text[64];
  // Values within 1e-9 of zero print as plain zero, so Fixed(-1e-12, 3) gives "0.000" rather than
  // "-0.000".
  std::snprintf(text, sizeof text, "%.*f", decimals, std::abs(value) < 1e-9 ? 0.0 : value);
  return text;
}

std::string Optional(const std::optional<double>& value, int decimals, const char* none) {
  // none is the placeholder text: "-" or "not settled" in the tables, "null" in JSON, where it
  // stands as a bare literal.
  return value ? Fixed(*value, decimals) : none;
}

// Rule names are ours, but a name with a quote or backslash must not break the object.
std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    // Each quote or backslash gets one backslash before it, so a"b becomes "a\"b".
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

std::string StepText(const StepReport& r) {
  std::ostringstream out;
  out << "station " << r.station << ", output " << Fixed(r.from, 0) << " % to " << Fixed(r.to, 0)
      << " %\n"
      << "model: gain " << Fixed(r.model.gain, 3) << " degrees/%, time constant "
      << Fixed(r.model.tau, 1) << " s, dead time " << Fixed(r.model.dead, 1) << " s\n"
      << "fit: RMS residual " << Fixed(r.model.rms, 2) << " degrees\n";
  // Printed only when the response had not settled before the time was up, as a caution beside the
  // model above.
  if (!r.steady) out << "note: the PV was not yet steady when the time was up\n";
  if (r.suggestions.empty()) {
    // SuggestSettings returns an empty list when every rule fails its overshoot check, or when the
    // gain, time constant or step is zero. This line states the limit as 10 % itself, so it must
    // follow MaxOvershootPct if that changes.
    out << "no rule keeps a set-value step within 10 % overshoot on this model\n";
  } else {
    out << "                                                       predicted SV step\n"
        << "rule        band (deg)  ti (s)  td (s)     KP     KI     KD  overshoot  settling\n";
    for (const Suggestion& s : r.suggestions) {
      char line[160];
      // The ti and td columns print ki and kd, the rounded whole-second register words. KP is the
      // band in tenths, so a band of 12.3 degrees shows as 12.3 and 123.
      std::snprintf(line, sizeof line, "%-10s %11.1f %7d %7d %6d %6d %6d %9.1f%% %8s s\n",
                    s.rule.c_str(), s.settings.band, s.ki, s.kd, s.kp, s.ki, s.kd,
                    s.predicted.overshootPct, Optional(s.predicted.settling, 0, "-").c_str());
      out << line;
    }
  }
  // Printed in every report, so the user always sees whether the controller was left as found.
  out << (r.restored ? "restored: control method and output as found\n"
                     : "NOT restored: check the control method and output of the controller\n");
  return out.str();
}

std::string StepJson(const StepReport& r) {
  std::ostringstream out;
  out << "{\"station\": " << r.station << ", \"output\": [" << Fixed(r.from, 0) << ", "
      << Fixed(r.to, 0) << "], \"model\": {\"gain\": " << Fixed(r.model.gain, 4)
      << ", \"tau\": " << Fixed(r.model.tau, 2) << ", \"dead\": " << Fixed(r.model.dead, 2)
      << ", \"rms\": " << Fixed(r.model.rms, 3) << "}, \"suggestions\": [";
  // (i ? ", " : "") puts a comma before every object but the first.
  for (size_t i = 0; i < r.suggestions.size(); ++i) {
    const Suggestion& s = r.suggestions[i];
    out << (i ? ", " : "") << "{\"rule\": " << JsonString(s.rule)
        << ", \"band\": " << Fixed(s.settings.band, 1) << ", \"ti\": " << s.ki
        << ", \"td\": " << s.kd << ", \"kp\": " << s.kp << ", \"ki\": " << s.ki
        << ", \"kd\": " << s.kd << "}";
  }
  // A newline follows the closing brace, so each call writes exactly one JSON line.
  out << "], \"restored\": " << (r.restored ? "true" : "false") << "}\n";
  return out.str();
}

std::string AnalysisText(int address, const std::vector<StepMetrics>& steps) {
  std::ostringstream out;
  // The plural follows the count: 1 reads "1 set-value change", while 0 or 2 read "changes".
  out << "station " << address << ": " << steps.size() << " set-value change"
      << (steps.size() == 1 ? "" : "s") << "\n";
  // With no steps only the count line is returned, without the column header.
  if (steps.empty()) return out.str();
  out << "    at     from       to  rise (s)  overshoot         settling (s)  steady error"
         "      IAE\n";
  for (const StepMetrics& m : steps) {
    char line[200];
    // A missing rise time shows "-" and a missing settling time shows "not settled", each
    // right-aligned in its column.
    std::snprintf(line, sizeof line, "%6ld %8.1f %8.1f %9s %6.1f (%5.1f%%) %12s %13.2f %8.1f\n",
                  m.at, m.from, m.to, Optional(m.rise, 0, "-").c_str(), m.overshoot, m.overshootPct,
                  Optional(m.settling, 0, "not settled").c_str(), m.steadyError, m.iae);
    out << line;
  }
  return out.str();
}

std::string AnalysisJson(int address, const std::vector<StepMetrics>& steps) {
  std::ostringstream out;
  out << "{\"address\": " << address << ", \"steps\": [";
  for (size_t i = 0; i < steps.size(); ++i) {
    const StepMetrics& m = steps[i];
    // rise and settling print as JSON null when absent; every other field always prints as a
    // number.
    out << (i ? ", " : "") << "{\"at\": " << m.at << ", \"from\": " << Fixed(m.from, 1)
        << ", \"to\": " << Fixed(m.to, 1) << ", \"rise\": " << Optional(m.rise, 1, "null")
        << ", \"overshoot\": " << Fixed(m.overshoot, 1)
        << ", \"overshoot_pct\": " << Fixed(m.overshootPct, 1)
        << ", \"settling\": " << Optional(m.settling, 1, "null")
        << ", \"steady_error\": " << Fixed(m.steadyError, 2) << ", \"iae\": " << Fixed(m.iae, 1)
        << "}";
  }
  out << "]}\n";
  return out.str();
}

}  // namespace vidava::tuning
