#pragma once

#include <QDateTime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What vidava-record tells a broker: where it is, the topics under the prefix and the payloads.
// Pure functions, no I/O.
namespace vidava::recorder {

inline constexpr int MqttDefaultPort = 1883;

struct MqttTarget {
  std::string host;
  int port = MqttDefaultPort;
  std::string prefix;  // topics are prefix + "/status" etc.
};

// "mqtt://HOST[:PORT]/PREFIX" ("[::1]" for an IPv6 host); nothing when the text is not such an
// address: a host of other characters than a name's, or a prefix that is not a plain topic
// (empty, a wildcard, an empty level, a control character).
std::optional<MqttTarget> ParseMqttUrl(std::string_view url);

// One station's values of a completed cycle; none when it gave no reply (lost, or missed once).
struct StationReading {
  int address = 0;
  std::optional<int> pv;  // tenths
  std::optional<int> sv;
};

std::string StatusTopic(const MqttTarget& target);
std::string CycleTopic(const MqttTarget& target);
// PREFIX/<address in decimal>/<leaf>, leaf one of "pv", "sv", "state".
std::string StationTopic(const MqttTarget& target, int address, std::string_view leaf);

// The local time with date and UTC offset: "2026-12-13T08:15:00+01:00".
std::string IsoLocalTime(const QDateTime& time);
// {"time": "...", "interval": 5, "stations": {"1": {"pv": 25.0, "sv": 30.0}, "2": null}}
std::string CyclePayload(const QDateTime& time, int interval,
                         const std::vector<StationReading>& stations);

}  // namespace vidava::recorder
