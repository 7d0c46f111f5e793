#include "recorder/MqttMessages.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <charconv>

#include "recorder/ChartScale.h"

namespace vidava::recorder {
namespace {

constexpr std::string_view Scheme = "mqtt://";

// A prefix fit for publishing has no "+" or "#" wildcard, no control character and no empty level,
// which a leading, trailing or doubled "/" would make.
bool PlainTopic(std::string_view topic) {
  if (topic.empty() || topic.find_first_of("+#") != std::string_view::npos) return false;
  for (char c : topic) {
    if (static_cast<unsigned char>(c) < 0x20) return false;
  }
  return topic.front() != '/' && topic.back() != '/' && topic.find("//") == std::string_view::npos;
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
  // Without a "%" the position is npos and substr keeps the whole text; the zone after a "%" must
  // read as a host name, so "fe80::1%eth0" passes and "fe80::1%" fails.
  const size_t percent = host.find('%');
  const std::string address(host.substr(0, percent));
  in6_addr parsed{};
  if (inet_pton(AF_INET6, address.c_str(), &parsed) != 1) return false;
  return percent == std::string_view::npos || HostName(host.substr(percent + 1));
}

std::optional<int> PortNumber(std::string_view text) {
  int port = 0;
  const char* end = text.data() + text.size();
  const auto [stop, ec] = std::from_chars(text.data(), end, port);
  // from_chars takes no leading space or "+", and a trailing character leaves stop short of end,
  // so " 80" and "80x" fail; the range check turns away 0 and negatives.
  if (text.empty() || ec != std::errc() || stop != end || port < 1 || port > 65535)
    return std::nullopt;
  return port;
}

}  // namespace

std::optional<MqttTarget> ParseMqttUrl(std::string_view url) {
  if (!url.starts_with(Scheme)) return std::nullopt;
  url.remove_prefix(Scheme.size());
  const size_t slash = url.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  std::string_view authority = url.substr(0, slash);
  MqttTarget target;
  target.prefix = std::string(url.substr(slash + 1));
  if (!PlainTopic(target.prefix)) return std::nullopt;

  // An IPv6 address is bracketed, so its colons are not taken for the port's.
  const bool bracketed = authority.starts_with('[');
  // Unbracketed, the last colon starts the port: "host:1884" gives host "host", and with no colon
  // substr takes the whole authority and the default port stays.
  size_t hostEnd = authority.rfind(':');
  if (bracketed) {
    const size_t close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    target.host = std::string(authority.substr(1, close - 1));
    // For "[::1]:1884" close is 4 and hostEnd 5, the colon; "[::1]" alone ends at the bracket so
    // no port is read, and any character after it other than a colon is refused.
    hostEnd = close + 1 < authority.size() ? close + 1 : std::string_view::npos;
    if (hostEnd != std::string_view::npos && authority[hostEnd] != ':') return std::nullopt;
  } else {
    target.host = std::string(authority.substr(0, hostEnd));
  }
  if (!(bracketed ? Ipv6Address(target.host) : HostName(target.host))) return std::nullopt;
  if (hostEnd != std::string_view::npos) {
    const std::optional<int> port = PortNumber(authority.substr(hostEnd + 1));
    if (!port) return std::nullopt;
    target.port = *port;
  }
  return target;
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
  // offsetFromUtc is in seconds: -5400 gives 90 minutes, written as "-01:30".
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
    json += (i == 0 ? "\"" : ", \"") + std::to_string(s.address) + "\": ";
    // A station lacking either value is written as null rather than with only one of them.
    json += s.pv && s.sv ? "{\"pv\": " + ValueText(*s.pv) + ", \"sv\": " + ValueText(*s.sv) + "}"
                         : "null";
  }
  return json + "}}";
}

}  // namespace vidava::recorder
