/*
 * Turns the --mqtt address text into an MqttTarget and back into printable text without a
 * password, and builds the topic names and the JSON cycle payload under the target's prefix.
 * ParseMqttUrl strips the scheme, splits the prefix off at the first slash, then the user at the
 * last "@", then the host and port, and every failed check stops it with a reason through Fail.
 * StationOfTopic is the reverse of StationTopic. Nothing here keeps state between calls.
 */
#include "record/MqttMessages.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <charconv>

#include "recording/ChartScale.h"

namespace vidava::recorder {
namespace {

constexpr std::string_view Scheme = "mqtt://";
constexpr std::string_view TlsScheme = "mqtts://";

// What is wrong with a prefix; empty when it is a plain topic.
std::string PrefixProblem(std::string_view topic) {
  // The checks run in order and the first failure is the one reported, so "$a/+" is reported for
  // its wildcard, not for its "$".
  if (topic.empty()) return "the PREFIX after the host is missing";
  if (topic.find_first_of("+#") != std::string_view::npos)
    return "the PREFIX may not hold the wildcards + and #";
  for (char c : topic) {
    if (static_cast<unsigned char>(c) < 0x20) return "the PREFIX holds a control character";
  }
  // Brokers keep topics under "$" for themselves ($SYS); clients may not publish there.
  if (topic.front() == '$')
    return "the PREFIX may not start with $, which brokers keep for themselves";
  // "plant/line" passes, while "plant//line", "/plant" and "plant/" each hold an empty level and
  // are refused.
  if (topic.front() == '/' || topic.back() == '/' || topic.find("//") != std::string_view::npos)
    return "the PREFIX may not have an empty level (a / at either end, or //)";
  return "";
}

// Sets the reason only when the caller passed somewhere to put it, so a null problem pointer just
// yields the failure.
bool Fail(std::string* problem, std::string text) {
  if (problem) *problem = std::move(text);
  return false;
}

bool HostNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
}

bool HostName(std::string_view host) {
  return !host.empty() && std::all_of(host.begin(), host.end(), HostNameChar);
}

// In brackets only an IPv6 address, with an interface's zone after "%" (fe80::1%eth0): other
// text there would be written out again without the brackets and read back differently.
bool Ipv6Address(std::string_view host) {
  // For "fe80::1%eth0" the address is "fe80::1" and the zone "eth0"; without "%" the substring is
  // the whole host.
  const size_t percent = host.find('%');
  const std::string address(host.substr(0, percent));
  in6_addr parsed{};
  if (inet_pton(AF_INET6, address.c_str(), &parsed) != 1) return false;
  return percent == std::string_view::npos || HostName(host.substr(percent + 1));
}

std::optional<int> PortNumber(std::string_view text) {
  int port = 0;
  const char* end = text.data() + text.size();
  // from_chars skips no spaces and takes no "+", and stop must reach the end, so " 80", "+80" and
  // "80x" fail, as do "0" and "65536" by range.
  const auto [stop, ec] = std::from_chars(text.data(), end, port);
  if (text.empty() || ec != std::errc() || stop != end || port < 1 || port > 65535)
    return std::nullopt;
  return port;
}

}  // namespace

std::optional<MqttTarget> ParseMqttUrl(std::string_view url, std::string* problem) {
  MqttTarget target;
  target.tls = url.starts_with(TlsScheme);
  if (!target.tls && !url.starts_with(Scheme)) {
    Fail(problem, "it must start with mqtt:// or mqtts://");
    return std::nullopt;
  }
  url.remove_prefix(target.tls ? TlsScheme.size() : Scheme.size());
  // The port otherwise stays MqttTarget's default of 1883; an explicit port given later overrides
  // either.
  if (target.tls) target.port = MqttTlsPort;
  const size_t slash = url.find('/');
  if (slash == std::string_view::npos) {
    Fail(problem, "the /PREFIX after the host is missing");
    return std::nullopt;
  }
  std::string_view authority = url.substr(0, slash);
  target.prefix = std::string(url.substr(slash + 1));
  if (const std::string why = PrefixProblem(target.prefix); !why.empty()) {
    Fail(problem, why);
    return std::nullopt;
  }
  if (const size_t at = authority.rfind('@'); at != std::string_view::npos) {
    const std::string_view user = authority.substr(0, at);
    if (user.find(':') != std::string_view::npos) {
      Fail(problem, "a password has no place in the address: give it in --mqtt-password-file");
      return std::nullopt;
    }
    if (!HostName(user)) {
      Fail(problem, "the USER before @ must be a plain name (letters, digits, . - _)");
      return std::nullopt;
    }
    target.user = std::string(user);
    authority.remove_prefix(at + 1);
  }

  // An IPv6 address is bracketed, so its colons are not taken for the port's.
  const bool bracketed = authority.starts_with('[');
  size_t hostEnd = authority.rfind(':');
  if (bracketed) {
    const size_t close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    target.host = std::string(authority.substr(1, close - 1));
    // After "]" there must be nothing or ":PORT": in "[::1]:1884" the "]" is at 4, so hostEnd is 5
    // and the port text is "1884".
    hostEnd = close + 1 < authority.size() ? close + 1 : std::string_view::npos;
    if (hostEnd != std::string_view::npos && authority[hostEnd] != ':') return std::nullopt;
  } else {
    // Without a colon hostEnd is npos and the whole authority becomes the host.
    target.host = std::string(authority.substr(0, hostEnd));
  }
  if (!(bracketed ? Ipv6Address(target.host) : HostName(target.host))) {
    Fail(problem, "the HOST must be a name, an IPv4 address or an IPv6 address in brackets");
    return std::nullopt;
  }
  if (hostEnd != std::string_view::npos) {
    const std::optional<int> port = PortNumber(authority.substr(hostEnd + 1));
    if (!port) {
      Fail(problem, "the PORT must be a number from 1 to 65535");
      return std::nullopt;
    }
    target.port = *port;
  }
  return target;
}

std::string MqttUrlText(const MqttTarget& target) {
  // Only an IPv6 host can hold a colon, so it gets its brackets back; the port is always written,
  // even when it is the default.
  const bool ipv6 = target.host.find(':') != std::string::npos;
  return std::string(target.tls ? TlsScheme : Scheme) +
         (target.user.empty() ? "" : target.user + "@") +
         (ipv6 ? "[" + target.host + "]" : target.host) + ":" + std::to_string(target.port);
}

std::string MqttClientId(const std::string& hostName, const MqttTarget& target) {
  return "vidava-record-" + hostName + "-" + target.prefix;
}

std::optional<int> StationOfTopic(const MqttTarget& target, std::string_view topic) {
  // The slash is part of the match, so prefix "plant" does not take "plantX/3/pv".
  if (!topic.starts_with(target.prefix + "/")) return std::nullopt;
  topic.remove_prefix(target.prefix.size() + 1);
  const size_t slash = topic.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::string_view leaf = topic.substr(slash + 1);
  // The leaf is everything after the address, so "plant/3/pv/x" has leaf "pv/x" and is refused.
  if (std::find(std::begin(StationLeaves), std::end(StationLeaves), leaf) ==
      std::end(StationLeaves))
    return std::nullopt;
  int address = 0;
  const char* end = topic.data() + slash;
  const auto [stop, ec] = std::from_chars(topic.data(), end, address);
  // slash == 0 is an empty address level, as in "plant//pv"; leading zeros pass, so "plant/007/pv"
  // gives 7.
  if (slash == 0 || ec != std::errc() || stop != end || address < 1 || address > 255)
    return std::nullopt;
  return address;
}

std::string StatusTopic(const MqttTarget& target) {
  return target.prefix + "/status";
}

std::string CycleTopic(const MqttTarget& target) {
  return target.prefix + "/cycle";
}

std::string StationTopic(const MqttTarget& target, int address, std::string_view leaf) {
  return target.prefix + "/" + std::to_string(address) + "/" + std::string(leaf);
}

std::string IsoLocalTime(const QDateTime& time) {
  // Written from the offset itself: a local time's own ISO text may leave the offset out.
  const int offset = time.offsetFromUtc();
  // offsetFromUtc is in seconds: -16200 is 270 minutes, written "-04:30"; leftover seconds are
  // dropped.
  const int minutes = std::abs(offset) / 60;
  const QString zone = QString("%1%2:%3")
                           .arg(offset < 0 ? '-' : '+')
                           .arg(minutes / 60, 2, 10, QChar('0'))
                           .arg(minutes % 60, 2, 10, QChar('0'));
  return (time.toString("yyyy-MM-ddTHH:mm:ss") + zone).toStdString();
}

std::string CyclePayload(const QDateTime& time, int interval,
                         const std::vector<StationReading>& stations) {
  std::string json = "{\"time\": \"" + IsoLocalTime(time) +
                     "\", \"interval\": " + std::to_string(interval) + ", \"stations\": {";
  for (size_t i = 0; i < stations.size(); ++i) {
    const StationReading& s = stations[i];
    // Keys are the addresses as strings; only the first entry goes without the leading comma.
    json += (i == 0 ? "\"" : ", \"") + std::to_string(s.address) + "\": ";
    // A station lacking either value is written as null, even when its unit is known.
    if (!s.pv || !s.sv) {
      json += "null";
      continue;
    }
    json += "{\"pv\": " + ValueText(*s.pv) + ", \"sv\": " + ValueText(*s.sv);
    if (s.unit) json += ", \"unit\": \"" + std::string(UnitSymbol(*s.unit)) + "\"";
    json += "}";
  }
  return json + "}}";
}

}  // namespace vidava::recorder
