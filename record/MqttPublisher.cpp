#include "record/MqttPublisher.h"

#include <mosquitto.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <ostream>
#include <stdexcept>

#include "recording/ChartScale.h"

namespace vidava::recorder {
namespace {

constexpr int Qos = 1;
constexpr int KeepAliveSeconds = 30;
// Pauses between attempts double from 1 s up to 30 s; only a connection that lasted resets
// them, so a broker that takes every connection and drops it is not asked every second.
constexpr std::chrono::seconds FirstPause(1);
constexpr std::chrono::seconds LongestPause(30);
constexpr std::chrono::seconds LastingConnection(60);
// A refused login or a failed TLS handshake does not mend by itself: asked again rarely.
constexpr std::chrono::seconds RefusalPause(300);
// How long after connecting the prefix's retained station states are read.
constexpr std::chrono::seconds ListenTime(3);
// How long one pass of the network loop may wait for the socket; publishing wakes it anyway.
constexpr int LoopMilliseconds = 1000;
// A broker that takes messages slower than they come is not given more: the values are
// superseded at the next cycle, and the queue must not grow without bound.
constexpr int MostUnacknowledged = 200;
constexpr size_t MaxTopicBytes = 65535;
// Debian's store of the certificate authorities the system trusts.
constexpr const char* SystemCertificates = "/etc/ssl/certs";

constexpr const char* Online = "online";
constexpr const char* Offline = "offline";
constexpr const char* Lost = "lost";

std::string Reason(int rc, int error) {
  return rc == MOSQ_ERR_ERRNO ? std::strerror(error) : mosquitto_strerror(rc);
}

std::string Unreadable(const std::string& option, const std::string& path) {
  if (path.empty() || std::ifstream(path)) return "";
  return option + " names " + path + ", which cannot be read: " + std::strerror(errno);
}

// The first line of the file, without its line end.
std::string ReadPassword(const std::string& path) {
  std::ifstream file(path);
  if (!file) throw std::runtime_error("cannot read the MQTT password file " + path);
  std::string password;
  std::getline(file, password);
  if (password.ends_with('\r')) password.pop_back();
  return password;
}

std::string HostName() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0) return "localhost";
  return name;
}

}  // namespace

std::string MqttPublisher::SetupProblem(const MqttTarget& target, const MqttLogin& login) {
  // The broker protocol's own rules, as the client library checks them when publishing.
  const std::string sample = StationTopic(target, 255, "state");
  if (sample.size() > MaxTopicBytes)
    return "the --mqtt PREFIX is too long: a topic has at most 65535 bytes";
  if (mosquitto_validate_utf8(target.prefix.data(), static_cast<int>(target.prefix.size())) !=
      MOSQ_ERR_SUCCESS)
    return "the --mqtt PREFIX is not valid UTF-8 text";
  if (mosquitto_pub_topic_check2(sample.data(), sample.size()) != MOSQ_ERR_SUCCESS)
    return "the --mqtt PREFIX is no topic a broker takes";
  for (const auto& [option, path] : {std::pair{"--mqtt-password-file", login.passwordFile},
                                     {"--mqtt-ca", login.caFile},
                                     {"--mqtt-cert", login.certFile},
                                     {"--mqtt-key", login.keyFile}}) {
    if (std::string why = Unreadable(option, path); !why.empty()) return why;
  }
  return "";
}

MqttPublisher::MqttPublisher(MqttTarget target, MqttLogin login, const std::vector<int>& addresses,
                             int interval, std::ostream& errors)
    : target_(std::move(target)), login_(std::move(login)), interval_(interval), errors_(errors) {
  for (int address : addresses) stations_.push_back({address, {}, {}, false, {}, {}});
  mosquitto_lib_init();
}

MqttPublisher::~MqttPublisher() {
  if (client_) Stop(std::chrono::milliseconds(0));
  mosquitto_lib_cleanup();
}

void MqttPublisher::Start() {
  const std::string id =
      login_.clientId.empty() ? MqttClientId(HostName(), target_) : login_.clientId;
  client_ = mosquitto_new(id.c_str(), true, this);
  if (!client_)
    throw std::runtime_error("cannot set up the MQTT client: " + std::string(strerror(errno)));
  SetUpClient();
  network_ = std::thread([this] { Run(); });
}

void MqttPublisher::SetUpClient() {
  const std::string status = StatusTopic(target_);
  const auto check = [](int rc, const std::string& what) {
    if (rc != MOSQ_ERR_SUCCESS)
      throw std::runtime_error("cannot set up the MQTT client's " + what + ": " +
                               mosquitto_strerror(rc));
  };
  check(mosquitto_will_set(client_, status.c_str(), static_cast<int>(strlen(Offline)), Offline, Qos,
                           true),
        "last will");
  if (!target_.user.empty()) {
    const std::string password =
        login_.passwordFile.empty() ? "" : ReadPassword(login_.passwordFile);
    check(mosquitto_username_pw_set(client_, target_.user.c_str(),
                                    login_.passwordFile.empty() ? nullptr : password.c_str()),
          "login");
  }
  if (target_.tls) {
    const char* ca = login_.caFile.empty() ? nullptr : login_.caFile.c_str();
    check(mosquitto_tls_set(client_, ca, ca ? nullptr : SystemCertificates,
                            login_.certFile.empty() ? nullptr : login_.certFile.c_str(),
                            login_.keyFile.empty() ? nullptr : login_.keyFile.c_str(), nullptr),
          "TLS (check --mqtt-ca, --mqtt-cert and --mqtt-key)");
  }
  mosquitto_connect_callback_set(client_, OnConnect);
  mosquitto_disconnect_callback_set(client_, OnDisconnect);
  mosquitto_publish_callback_set(client_, OnPublish);
  mosquitto_message_callback_set(client_, OnMessage);
  // Publishing from the recording's thread only queues; the network thread sends.
  mosquitto_threaded_set(client_, true);
}

// The network thread: libmosquitto's loop on a connection made without blocking, and after
// any end of it (refused, lost, a protocol error) a pause and the next attempt. Its own
// thread rather than libmosquitto's, which never retries a first attempt refused at once,
// gives up for good after some errors and reconnects with blocking calls.
void MqttPublisher::Run() {
  bool first = true;
  while (true) {
    int rc = first ? mosquitto_connect_async(client_, target_.host.c_str(), target_.port,
                                             KeepAliveSeconds)
                   : mosquitto_reconnect_async(client_);
    int error = errno;
    first = false;
    if (rc == MOSQ_ERR_SUCCESS) {
      while ((rc = mosquitto_loop(client_, LoopMilliseconds, 1)) == MOSQ_ERR_SUCCESS) {
        std::lock_guard lock(mutex_);
        if (stopping_ && (!connected_ || std::chrono::steady_clock::now() > stopBy_)) break;
        if (listening_ && std::chrono::steady_clock::now() - connectedAt_ > ListenTime) {
          listening_ = false;
          mosquitto_unsubscribe(client_, nullptr, (target_.prefix + "/+/state").c_str());
        }
      }
      error = errno;
    }
    std::unique_lock lock(mutex_);
    if (rc != MOSQ_ERR_SUCCESS && !connected_ && !stopping_)
      BeginOutage(rc == MOSQ_ERR_TLS ? Trouble::Tls : Trouble::Away, Reason(rc, error));
    if (stopping_) return;
    ChoosePause();
    wake_.wait_for(lock, pause_, [this] { return stopping_; });
    if (stopping_) return;
  }
}

void MqttPublisher::ChoosePause() {
  const auto now = std::chrono::steady_clock::now();
  const bool lasted = connectedAt_ != std::chrono::steady_clock::time_point() &&
                      now - connectedAt_ >= LastingConnection;
  connectedAt_ = {};
  if (inOutage_ && trouble_ != Trouble::Away) {
    pause_ = RefusalPause;
  } else if (lasted) {
    pause_ = FirstPause;
  } else {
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
      if (reading.unit) station.unit = reading.unit;
      if (sending) PublishUnit(station);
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
      // Each station's own state first: a consumer that reads only its station's topics
      // does not take the last values for live ones.
      for (const Station& station : stations_)
        Publish(StationTopic(target_, station.address, "state"), Offline, true);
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
  if (rc != MOSQ_ERR_SUCCESS) {
    // Not connected is an outage, said as one; anything else is the client refusing this
    // message, said once per connection.
    if (rc != MOSQ_ERR_NO_CONN && !publishRefusalTold_) {
      publishRefusalTold_ = true;
      refusedPublish_ = topic + " (" + mosquitto_strerror(rc) + ")";
    }
    return 0;
  }
  ++unacknowledged_;
  return mid;
}

void MqttPublisher::PublishValues(const Station& station) {
  Publish(StationTopic(target_, station.address, "pv"), ValueText(*station.pv), true);
  Publish(StationTopic(target_, station.address, "sv"), ValueText(*station.sv), true);
}

void MqttPublisher::PublishUnit(Station& station) {
  if (!station.unit || station.unit == station.unitSaid) return;
  if (Publish(StationTopic(target_, station.address, "unit"),
              std::string(UnitSymbol(*station.unit)), true) != 0)
    station.unitSaid = station.unit;
}

void MqttPublisher::PublishStation(Station& station) {
  Publish(StationTopic(target_, station.address, "state"), station.lost ? Lost : Online, true);
  station.unitSaid.reset();
  PublishUnit(station);
  if (!station.lost && station.pv) PublishValues(station);
}

void MqttPublisher::ClearStation(int address) {
  if (std::find(cleared_.begin(), cleared_.end(), address) != cleared_.end()) return;
  cleared_.push_back(address);
  // An empty retained message removes the retained one.
  for (std::string_view leaf : StationLeaves)
    Publish(StationTopic(target_, address, leaf), "", true);
}

void MqttPublisher::BeginOutage(Trouble trouble, const std::string& reason) {
  if (inOutage_) return;
  inOutage_ = true;
  ++outages_;
  trouble_ = trouble;
  outageReason_ = reason;
}

void MqttPublisher::ReportOutage() {
  if (!refusedPublish_.empty()) {
    errors_ << "vidava-record: the MQTT client refused to publish " << refusedPublish_
            << "; the recording goes on\n"
            << std::flush;
    refusedPublish_.clear();
  }
  if (outagesReported_ == outages_) return;
  outagesReported_ = outages_;
  const std::string url = MqttUrlText(target_);
  switch (trouble_) {
    case Trouble::Away:
      errors_ << "vidava-record: cannot publish to " << url << " (" << outageReason_
              << "); the recording goes on, publishing resumes when the broker is back\n";
      break;
    case Trouble::Login:
      errors_ << "vidava-record: cannot publish to " << url << ": the broker refused the login ("
              << outageReason_
              << "); check the user in --mqtt and the password in --mqtt-password-file. The "
                 "recording goes on; the login is tried again every 5 minutes\n";
      break;
    case Trouble::Tls:
      errors_ << "vidava-record: cannot publish to " << url << ": TLS failed (" << outageReason_
              << "); check that --mqtt-ca names the authority that signed the broker's "
                 "certificate, and the host name it was issued for. The recording goes on; it "
                 "is tried again every 5 minutes\n";
      break;
  }
  errors_ << std::flush;
}

void MqttPublisher::ReportResumed() {
  if (resumesReported_ == outagesReported_ || !connected_) return;
  resumesReported_ = outagesReported_;
  errors_ << "vidava-record: publishing to " << MqttUrlText(target_) << " again\n" << std::flush;
}

// The callbacks run on libmosquitto's thread.

void MqttPublisher::OnConnect(mosquitto*, void* self, int rc) {
  auto& p = *static_cast<MqttPublisher*>(self);
  std::lock_guard lock(p.mutex_);
  if (rc != 0) {
    // 4 and 5: a bad user name or password, or not authorised.
    const bool login = rc == 4 || rc == 5;
    return p.BeginOutage(login ? Trouble::Login : Trouble::Away, mosquitto_connack_string(rc));
  }
  p.connected_ = true;
  p.connectedAt_ = std::chrono::steady_clock::now();
  p.inOutage_ = false;
  p.publishRefusalTold_ = false;
  // Whatever was waiting from before is superseded by the current values.
  p.unacknowledged_ = 0;
  p.Publish(StatusTopic(p.target_), Online, true);
  for (Station& station : p.stations_) p.PublishStation(station);
  // The broker sends what is retained under the prefix at once; stations not recorded now
  // are cleared as their states arrive.
  p.listening_ = mosquitto_subscribe(p.client_, nullptr, (p.target_.prefix + "/+/state").c_str(),
                                     0) == MOSQ_ERR_SUCCESS;
}

void MqttPublisher::OnDisconnect(mosquitto*, void* self, int rc) {
  auto& p = *static_cast<MqttPublisher*>(self);
  std::lock_guard lock(p.mutex_);
  p.connected_ = false;
  p.listening_ = false;
  if (rc != 0 && !p.stopping_) p.BeginOutage(Trouble::Away, mosquitto_strerror(rc));
  p.acknowledged_.notify_all();
}

void MqttPublisher::OnPublish(mosquitto*, void* self, int mid) {
  auto& p = *static_cast<MqttPublisher*>(self);
  std::lock_guard lock(p.mutex_);
  if (p.unacknowledged_ > 0) --p.unacknowledged_;
  p.acknowledgedMid_ = mid;
  p.acknowledged_.notify_all();
}

void MqttPublisher::OnMessage(mosquitto*, void* self, const mosquitto_message* message) {
  auto& p = *static_cast<MqttPublisher*>(self);
  // Only what the broker kept: our own states echoed back are not retained deliveries.
  if (!message->retain || message->payloadlen == 0) return;
  std::lock_guard lock(p.mutex_);
  const std::optional<int> address = StationOfTopic(p.target_, message->topic);
  if (!address) return;
  const bool recorded = std::any_of(p.stations_.begin(), p.stations_.end(),
                                    [&](const Station& s) { return s.address == *address; });
  if (!recorded) p.ClearStation(*address);
}

}  // namespace vidava::recorder
