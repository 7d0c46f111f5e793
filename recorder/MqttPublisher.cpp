#include "recorder/MqttPublisher.h"

#include <mosquitto.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ostream>
#include <stdexcept>

#include "recorder/ChartScale.h"

namespace vidava::recorder {
namespace {

constexpr int Qos = 1;
constexpr int KeepAliveSeconds = 30;
// Pauses between attempts double from 1 s up to 30 s; a connection resets them.
constexpr std::chrono::seconds FirstPause(1);
constexpr std::chrono::seconds LongestPause(30);
// How long one pass of the network loop may wait for the socket; publishing wakes it anyway.
constexpr int LoopMilliseconds = 1000;
// A broker that takes messages slower than they come is not given more: the values are
// superseded at the next cycle, and the queue must not grow without bound.
constexpr int MostUnacknowledged = 200;

constexpr const char* Online = "online";
constexpr const char* Offline = "offline";
constexpr const char* Lost = "lost";

std::string Reason(int rc, int error) {
  return rc == MOSQ_ERR_ERRNO ? std::strerror(error) : mosquitto_strerror(rc);
}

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
  mosquitto_connect_callback_set(client_, OnConnect);
  mosquitto_disconnect_callback_set(client_, OnDisconnect);
  mosquitto_publish_callback_set(client_, OnPublish);
  // Publishing from the recording's thread only queues; the network thread sends.
  mosquitto_threaded_set(client_, true);
  network_ = std::thread([this] { Run(); });
}

// The network thread: libmosquitto's loop on a connection made without blocking, and after
// any end of it (refused, lost, a protocol error) a pause and the next attempt. Its own
// thread rather than libmosquitto's, which never retries a first attempt refused at once,
// gives up for good after some errors and reconnects with blocking calls.
void MqttPublisher::Run() {
  bool first = true;
  while (true) {
    const int rc = first ? mosquitto_connect_async(client_, target_.host.c_str(), target_.port,
                                                   KeepAliveSeconds)
                         : mosquitto_reconnect_async(client_);
    const int error = errno;
    first = false;
    if (rc == MOSQ_ERR_SUCCESS) {
      while (mosquitto_loop(client_, LoopMilliseconds, 1) == MOSQ_ERR_SUCCESS) {
        std::lock_guard lock(mutex_);
        if (stopping_ && (!connected_ || std::chrono::steady_clock::now() > stopBy_)) break;
      }
    }
    std::unique_lock lock(mutex_);
    if (rc != MOSQ_ERR_SUCCESS) BeginOutage(Reason(rc, error));
    if (stopping_) return;
    wake_.wait_for(lock, pause_, [this] { return stopping_; });
    if (stopping_) return;
    pause_ = std::min(pause_ * 2, LongestPause);
  }
}

void MqttPublisher::PublishCycle(const QDateTime& time,
                                 const std::vector<StationReading>& readings) {
  std::lock_guard lock(mutex_);
  ReportOutage();
  ReportResumed();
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

void MqttPublisher::StationState(int address, bool lost) {
  std::lock_guard lock(mutex_);
  for (Station& station : stations_) {
    if (station.address != address) continue;
    station.lost = lost;
    if (connected_) Publish(StationTopic(target_, address, "state"), lost ? Lost : Online, true);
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
    stopping_ = true;
    stopBy_ = std::chrono::steady_clock::now() + wait;
  }
  wake_.notify_all();
  // The network thread sends the goodbye and ends with the connection.
  mosquitto_disconnect(client_);
  network_.join();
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

void MqttPublisher::ReportResumed() {
  if (resumesReported_ == outagesReported_ || !connected_) return;
  resumesReported_ = outagesReported_;
  errors_ << "vidava-record: publishing to mqtt://" + target_.host + ":" +
                 std::to_string(target_.port) + " again\n"
          << std::flush;
}

// The callbacks run on libmosquitto's thread.

void MqttPublisher::OnConnect(mosquitto*, void* self, int rc) {
  auto& p = *static_cast<MqttPublisher*>(self);
  std::lock_guard lock(p.mutex_);
  if (rc != 0) return p.BeginOutage(mosquitto_connack_string(rc));
  p.connected_ = true;
  p.inOutage_ = false;
  p.pause_ = FirstPause;
  // Whatever was waiting from before is superseded by the current values.
  p.unacknowledged_ = 0;
  p.Publish(StatusTopic(p.target_), Online, true);
  for (const Station& station : p.stations_) p.PublishStation(station);
}

void MqttPublisher::OnDisconnect(mosquitto*, void* self, int rc) {
  auto& p = *static_cast<MqttPublisher*>(self);
  std::lock_guard lock(p.mutex_);
  p.connected_ = false;
  if (rc != 0 && !p.stopping_) p.BeginOutage(mosquitto_strerror(rc));
  p.acknowledged_.notify_all();
}

void MqttPublisher::OnPublish(mosquitto*, void* self, int mid) {
  auto& p = *static_cast<MqttPublisher*>(self);
  std::lock_guard lock(p.mutex_);
  if (p.unacknowledged_ > 0) --p.unacknowledged_;
  p.acknowledgedMid_ = mid;
  p.acknowledged_.notify_all();
}

}  // namespace vidava::recorder
