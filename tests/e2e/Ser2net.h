#pragma once

#include <sys/types.h>

#include <string>

namespace vidava::e2e {

// Debian's ser2net serving a serial device on 127.0.0.1, as a plant's Linux box offers a bus:
// raw TCP, or Telnet with RFC 2217. The port is one that was free when it was created.
class Ser2net {
 public:
  Ser2net(std::string device, bool telnet);
  ~Ser2net();
  Ser2net(const Ser2net&) = delete;
  Ser2net& operator=(const Ser2net&) = delete;

  static bool Installed();
  // Starts it and waits until it listens; false when it does not within a few seconds.
  bool Start();
  void Stop();
  // What VIDAVA_COM<n> names for it: tcp://127.0.0.1:PORT or rfc2217://127.0.0.1:PORT.
  std::string Address() const;

 private:
  std::string device_;
  bool telnet_;
  int port_;
  pid_t pid_ = -1;
};

}  // namespace vidava::e2e
