#include "recorder/MqttPublisher.h"

#include <mosquitto.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <stdexcept>

#include "recorder/ChartScale.h"

namespace vidava {
namespace {

constexpr int Qos = 1;
constexpr int KeepAliveSeconds = 30;
// Pauses between attempts grow as 1, 4, 9, 16, 25 s, then stay at 30 s.
constexpr unsigned FirstPauseSeconds = 1;
constexpr unsigned LongestPauseSeconds = 30;
// A broker that takes messages slower than they come is not given more: the values are
// superseded at the next cycle, and the queue must not grow without bound.
constexpr int MostUnacknowledged = 200;

constexpr const char* Online = "online";
constexpr const char* Offline = "offline";
constexpr const char* Lost = "lost";

}  // namespace

MqttPublisher::MqttPublisher(MqttTarget target, const std::vector<int>& addresses, int interval,
                             std::ostream& errors)
    : target_(std::move(target)), interval_(interval), errors_(errors) {
  for (int address : addresses) stations_.push_back({address, {}, {}, false});
  mosquitto_lib_init();
}

MqttPublisher::~MqttPublisher() {
  if (client_) Stop(std::chrono::milliseconds(0));
  mosquitto_lib_cleanup();
}

void MqttPublisher::Start() {
  client_ = mosquitto_new(nullptr, true, this);
  if (!client_)
    throw std::runtime_error("cannot set up the MQTT client: " + std::string(strerror(errno)));
  const std::string status = StatusTopic(target_);
  mosquitto_will_set(client_, status.c_str(), static_cast<int>(strlen(Offline)), Offline, Qos,
                     true);
  mosquitto_reconnect_delay_set(client_, FirstPauseSeconds, LongestPauseSeconds, true);
  mosquitto_connect_callback_set(client_, OnConnect);
  mosquitto_disconnect_callback_set(client_, OnDisconnect);
  mosquitto_publish_callback_set(client_, OnPublish);
  // A refused or failed first attempt is an outage like any other: the thread tries again.
  const int rc =
      mosquitto_connect_async(client_, target_.host.c_str(), target_.port, KeepAliveSeconds);
  if (rc != MOSQ_ERR_SUCCESS) {
    std::lock_guard lock(mutex_);
    BeginOutage(rc == MOSQ_ERR_ERRNO ? strerror(errno) : mosquitto_strerror(rc));
  }
  if (mosquitto_loop_start(client_) != MOSQ_ERR_SUCCESS) {
    mosquitto_destroy(client_);
    client_ = nullptr;
    throw std::runtime_error("cannot start the MQTT client's thread");
  }
  std::lock_guard lock(mutex_);
  ReportOutage();
}

void MqttPublisher::PublishCycle(const QDateTime& time,
                                 const std::vector<StationReading>& readings) {
  std::lock_guard lock(mutex_);
  ReportOutage();
  const bool sending = connected_ && unacknowledged_ <= MostUnacknowledged;
  for (const StationReading& reading : readings) {
    if (!reading.pv || !reading.sv) continue;
    for (Station& station : stations_) {
      if (station.address != reading.address) continue;
      station.pv = reading.pv;
      station.sv = reading.sv;
      if (sending) PublishValues(station);
    }
  }
  if (sending) Publish(CycleTopic(target_), CyclePayload(time, interval_, readings), false);
}

void MqttPublisher::StationLost(int address) {
  std::lock_guard lock(mutex_);
  for (Station& station : stations_) {
    if (station.address != address) continue;
    station.lost = true;
    if (connected_) Publish(StationTopic(target_, address, "state"), Lost, true);
  }
}

void MqttPublisher::Stop(std::chrono::milliseconds wait) {
  if (!client_) return;
  {
    std::unique_lock lock(mutex_);
    if (connected_) {
      const int mid = Publish(StatusTopic(target_), Offline, true);
      acknowledged_.wait_for(lock, wait, [&] { return acknowledgedMid_ == mid || !connected_; });
    }
  }
  const bool wasConnected = mosquitto_disconnect(client_) == MOSQ_ERR_SUCCESS;
  // Without a connection the thread may sit in a connection attempt to a host that does not
  // answer; that is not waited for.
  mosquitto_loop_stop(client_, !wasConnected);
  mosquitto_destroy(client_);
  client_ = nullptr;
}

int MqttPublisher::Publish(const std::string& topic, const std::string& payload, bool retain) {
  int mid = 0;
  const int rc = mosquitto_publish(client_, &mid, topic.c_str(), static_cast<int>(payload.size()),
                                   payload.data(), Qos, retain);
  if (rc != MOSQ_ERR_SUCCESS) return 0;
  ++unacknowledged_;
  return mid;
}

void MqttPublisher::PublishValues(const Station& station) {
  Publish(StationTopic(target_, station.address, "pv"), ValueText(*station.pv), true);
  Publish(StationTopic(target_, station.address, "sv"), ValueText(*station.sv), true);
}

void MqttPublisher::PublishStation(const Station& station) {
  Publish(StationTopic(target_, station.address, "state"), station.lost ? Lost : Online, true);
  if (!station.lost && station.pv) PublishValues(station);
}

void MqttPublisher::BeginOutage(const std::string& reason) {
  if (inOutage_) return;
  inOutage_ = true;
  ++outages_;
  outageReason_ = reason;
}

void MqttPublisher::ReportOutage() {
  if (outagesReported_ == outages_) return;
  outagesReported_ = outages_;
  errors_ << "vidava-record: cannot publish to mqtt://" + target_.host + ":" +
                 std::to_string(target_.port) + " (" + outageReason_ +
                 "); the recording goes on, publishing resumes when the broker is back\n"
          << std::flush;
}

// The callbacks run on libmosquitto's thread.

void MqttPublisher::OnConnect(mosquitto*, void* self, int rc) {
  auto& p = *static_cast<MqttPublisher*>(self);
  std::lock_guard lock(p.mutex_);
  if (rc != 0) return p.BeginOutage(mosquitto_connack_string(rc));
  p.connected_ = true;
  p.inOutage_ = false;
  // Whatever was waiting from before is superseded by the current values.
  p.unacknowledged_ = 0;
  p.Publish(StatusTopic(p.target_), Online, true);
  for (const Station& station : p.stations_) p.PublishStation(station);
}

void MqttPublisher::OnDisconnect(mosquitto*, void* self, int rc) {
  auto& p = *static_cast<MqttPublisher*>(self);
  std::lock_guard lock(p.mutex_);
  p.connected_ = false;
  if (rc != 0) p.BeginOutage(mosquitto_strerror(rc));
  p.acknowledged_.notify_all();
}

void MqttPublisher::OnPublish(mosquitto*, void* self, int mid) {
  auto& p = *static_cast<MqttPublisher*>(self);
  std::lock_guard lock(p.mutex_);
  if (p.unacknowledged_ > 0) --p.unacknowledged_;
  p.acknowledgedMid_ = mid;
  p.acknowledged_.notify_all();
}

}  // namespace vidava
