#pragma once

#include <memory>
#include <optional>
#include <string>

#include "serial/SerialDevice.h"

namespace vidava {

// A serial line behind a device server or ser2net, named tcp://HOST:PORT (the line's bytes,
// nothing else) or rfc2217://HOST:PORT (Telnet with the COM port control option).
struct NetworkAddress {
  bool telnet = false;
  std::string host;
  std::string port;
};

// The address a COMn name stands for; none when it names no network port. A name with the
// scheme but without a host or a port yields an address with an empty host or port.
std::optional<NetworkAddress> ParseNetworkAddress(const std::string& name);
bool IsNetworkAddress(const std::string& name);

std::unique_ptr<SerialDevice> MakeNetworkSerialDevice();

// Why name, a network port, lacks what an opening needs ("tcp://box needs a host and a port:
// ..."); "" when it has a host and a port, or names no network port. For where names are read.
std::string NetworkAddressProblem(const std::string& name);

// Connects to the address and closes again at once, within the time an opening takes: "" when
// something answers there, else a short reason ("does not answer", "unknown name"). The
// device server sees a connection that says nothing.
std::string NetworkPortProblem(const std::string& name);

}  // namespace vidava
