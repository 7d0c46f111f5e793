#pragma once

#include <QDateTime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "recording/TemperatureUnit.h"

// What vidava-record tells a broker: where it is, the topics under the prefix and the payloads.
// Pure functions, no I/O.
namespace vidava::recorder {

inline constexpr int MqttDefaultPort = 1883;
inline constexpr int MqttTlsPort = 8883;

struct MqttTarget {
  std::string host{};
  int port = MqttDefaultPort;
  std::string prefix{};  // topics are prefix + "/status" etc.
  bool tls = false;      // mqtts://
  std::string user{};    // the login's user name; empty: no login
};

// What the broker may ask besides the address: files named on the command line, read when the
// publisher starts, so no secret stands in the process's arguments.
struct MqttLogin {
  std::string passwordFile{};  // its first line is the password of target.user
  std::string caFile{};        // empty: the system's certificate store
  std::string certFile{};      // a client certificate and its key, both or neither
  std::string keyFile{};
  std::string clientId{};  // empty: MqttClientId's
};

// "mqtt[s]://[USER@]HOST[:PORT]/PREFIX" ("[::1]" for an IPv6 host; port 1883, or 8883 for
// mqtts); nothing when the text is not such an address, with what is wrong in problem: a
// host of other characters than a name's, a password in the address, or a prefix that is not
// a plain topic (empty, a wildcard, an empty level, a control character, "$" first).
std::optional<MqttTarget> ParseMqttUrl(std::string_view url, std::string* problem = nullptr);
// "mqtts://user@broker:8883" for messages; never a password.
std::string MqttUrlText(const MqttTarget& target);
// The same on every run of one recording, so broker ACLs can name it:
// "vidava-record-HOSTNAME-PREFIX".
std::string MqttClientId(const std::string& hostName, const MqttTarget& target);

// One station's values of a completed cycle; none when it gave no reply (lost, or missed once).
struct StationReading {
  int address = 0;
  std::optional<int> pv;  // tenths
  std::optional<int> sv;
  std::optional<TemperatureUnit> unit;  // none until the station has told it
};

std::string StatusTopic(const MqttTarget& target);
std::string CycleTopic(const MqttTarget& target);
// PREFIX/<address in decimal>/<leaf>, leaf one of StationLeaves.
std::string StationTopic(const MqttTarget& target, int address, std::string_view leaf);
inline constexpr std::string_view StationLeaves[] = {"pv", "sv", "state", "unit"};
// The station address of PREFIX/<address>/<leaf>; nothing for any other topic.
std::optional<int> StationOfTopic(const MqttTarget& target, std::string_view topic);

// The local time with date and UTC offset: "2026-12-13T08:15:00+01:00".
std::string IsoLocalTime(const QDateTime& time);
// {"time": "...", "interval": 5, "stations": {"1": {"pv": 25.0, "sv": 30.0, "unit": "°C"},
// "2": null}}; "unit" only where the station has told it.
std::string CyclePayload(const QDateTime& time, int interval,
                         const std::vector<StationReading>& stations);

}  // namespace vidava::recorder
