#pragma once

#include <QDateTime>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <iosfwd>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "record/MqttMessages.h"

struct mosquitto;
struct mosquitto_message;

namespace vidava::recorder {

// Publishes a recording's values to an MQTT broker (QoS 1) without ever holding up the
// recording: a network thread connects, reconnects with growing pauses and sends, and a
// cycle while the broker is away is not queued, only remembered as the latest values, which
// go out again when the connection is back. Called from the recording's thread.
class MqttPublisher {
 public:
  // What keeps the publisher from starting at all, for a usage message: a prefix that the
  // broker protocol does not allow, or a file of the login that cannot be read. Empty: none.
  static std::string SetupProblem(const MqttTarget& target, const MqttLogin& login);

  // errors receives one line per outage, written from the caller's thread.
  MqttPublisher(MqttTarget target, MqttLogin login, const std::vector<int>& addresses, int interval,
                std::ostream& errors);
  ~MqttPublisher();
  MqttPublisher(const MqttPublisher&) = delete;
  MqttPublisher& operator=(const MqttPublisher&) = delete;

  // Starts connecting in the background; a broker that is away is only reported. Throws
  // std::runtime_error when the client cannot be set up at all.
  void Start();
  // A completed cycle: its JSON object, and the values of the stations that gave them.
  void PublishCycle(const QDateTime& time, const std::vector<StationReading>& readings);
  // The station stopped answering and was dropped from the recording (lost), or answers again.
  void StationState(int address, bool lost);
  // Publishes "offline" for each station, then for the recorder, waits at most wait for the
  // broker to take them, and disconnects.
  void Stop(std::chrono::milliseconds wait = std::chrono::seconds(2));

 private:
  struct Station {
    int address;
    std::optional<int> pv;
    std::optional<int> sv;
    bool lost = false;
    std::optional<TemperatureUnit> unit;
    std::optional<TemperatureUnit> unitSaid;  // retained at the broker in this connection
  };

  // Why publishing stopped: the broker away, or a refusal that waiting does not mend.
  enum class Trouble { Away, Login, Tls };

  void SetUpClient();
  void Run();
  static void OnConnect(mosquitto*, void* self, int rc);
  static void OnDisconnect(mosquitto*, void* self, int rc);
  static void OnPublish(mosquitto*, void* self, int mid);
  static void OnMessage(mosquitto*, void* self, const mosquitto_message* message);

  // All under mutex_.
  int Publish(const std::string& topic, const std::string& payload, bool retain);
  void PublishValues(const Station& station);
  // Retained, so said only when it is news to this connection.
  void PublishUnit(Station& station);
  // Its state, and its latest values while it is recorded.
  void PublishStation(Station& station);
  void BeginOutage(Trouble trouble, const std::string& reason);
  void ReportOutage();
  // Once the broker takes messages again after an outage that was told.
  void ReportResumed();
  // After a connection ends: how long to wait before the next attempt.
  void ChoosePause();
  // Retained topics of a station this recording does not record are a station that was
  // recorded once; emptied, so consumers do not take it for a live one.
  void ClearStation(int address);

  MqttTarget target_;
  MqttLogin login_;
  int interval_;
  std::ostream& errors_;
  mosquitto* client_ = nullptr;
  std::thread network_;

  std::mutex mutex_;
  std::condition_variable acknowledged_;
  std::condition_variable wake_;  // ends the network thread's pause
  bool stopping_ = false;
  std::chrono::steady_clock::time_point stopBy_;
  std::chrono::seconds pause_{1};  // before the next attempt
  std::vector<Station> stations_;
  bool connected_ = false;
  std::chrono::steady_clock::time_point connectedAt_;
  bool listening_ = false;  // to the prefix's retained station states, for a while
  std::vector<int> cleared_;
  bool inOutage_ = false;
  int outages_ = 0;          // begun so far
  int outagesReported_ = 0;  // of them told on errors_
  int resumesReported_ = 0;  // outages told whose end was told too
  Trouble trouble_ = Trouble::Away;
  std::string outageReason_;
  std::string refusedPublish_;       // a publish the client refused, not yet told
  bool publishRefusalTold_ = false;  // in this connection
  int unacknowledged_ = 0;           // QoS 1 messages the broker has not confirmed
  int acknowledgedMid_ = 0;
};

}  // namespace vidava::recorder
