#pragma once

#include <sys/types.h>

#include <map>
#include <string>

// A Mosquitto broker of the test's own on 127.0.0.1, and subscribers that read it back.
namespace vidava::testing {

class Broker {
 public:
  // Picks a free port; the broker keeps it across Stop and Start. A broker that is not open
  // refuses every client (none has a password).
  explicit Broker(const std::string& folder, bool open = true);
  ~Broker();

  // Starts the broker and waits until it takes connections.
  void Start();
  // Ends it (SIGTERM) and waits for it. Retained messages go with it.
  void Stop();
  int Port() const { return port_; }

  // Every retained message under topics (a filter like "plant/#"), topic -> payload.
  std::map<std::string, std::string> Retained(const std::string& topics) const;
  // Starts mosquitto_sub printing "topic payload" lines of topics into path (absolute).
  pid_t Subscribe(const std::string& topics, const std::string& path) const;

 private:
  std::string folder_;
  std::string config_;
  int port_ = 0;
  pid_t pid_ = -1;
};

}  // namespace vidava::testing
