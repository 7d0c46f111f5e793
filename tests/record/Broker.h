#pragma once

#include <sys/types.h>

#include <map>
#include <string>

// A Mosquitto broker of the test's own on 127.0.0.1, and subscribers that read it back.
namespace vidava::testing {

// What the broker asks of its clients beyond the plain listener.
struct BrokerSetup {
  bool anonymous = true;       // false: a client without a login is refused
  std::string passwordFile{};  // made by mosquitto_passwd; a client whose login fails is refused
  // A second listener speaking TLS with this authority's certificate and key (PEM files).
  std::string caFile{}, certFile{}, keyFile{};
};

class Broker {
 public:
  // Picks free ports; the broker keeps them across Stop and Start. The test's own readers
  // use the plain listener without a login, where anonymous clients are allowed.
  explicit Broker(const std::string& folder, BrokerSetup setup = {});
  ~Broker();

  // Starts the broker and waits until it takes connections.
  void Start();
  // Ends it (SIGTERM) and waits for it. Retained messages go with it.
  void Stop();
  int Port() const { return port_; }
  int TlsPort() const { return tlsPort_; }
  // What the broker logged so far (connections with their client ids, refusals).
  std::string Log() const;

  // Every retained message under topics (a filter like "plant/#"), topic -> payload.
  std::map<std::string, std::string> Retained(const std::string& topics) const;
  // Starts mosquitto_sub printing "topic payload" lines of topics into path (absolute).
  pid_t Subscribe(const std::string& topics, const std::string& path) const;

 private:
  std::string folder_;
  std::string config_;
  int port_ = 0;
  int tlsPort_ = 0;
  pid_t pid_ = -1;
};

}  // namespace vidava::testing
